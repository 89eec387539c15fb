#!/usr/bin/env python3
"""Writes time_zones/data/zone_data.cpp, the engine's constant time-zone
rules for 1970 through 2037, from a zic input file of the IANA time-zone
database.

    python3 scripts/generate_time_zone_rules.py [path/to/tzdata.zi]

The default input is scripts/tzdata/tzdata.zi, checked in beside this script
(public-domain data), so neither the build nor this script needs the
network. The output is checked in too; run this again after replacing the
input to follow another release. tests/time_zones/data_gen/ compiles the same
input with zic and writes the offsets the tests expect.

What is generated:
  - the 407 zone names, numbered 1 to 407 in the order of ZONE_NAMES below;
    a name that the release keeps only as a link takes its target's history;
  - per zone, its eras: the zone lines in force from the one in force at
    1970-01-01 00:00 UTC (the one ending exactly then, if one does) to the
    last one starting before 2038, each with its start in UTC, standard
    offset, rule set or fixed save, and the largest save of its rule set;
    where zic merges a transition into the one before it (the second does
    not move the local clock past the local time of the first, as when a
    zone changes its standard offset and starts daylight saving in one
    night), a fixed era holds the merged offsets between the two, so the
    eras give what zic compiles;
  - for each IANA name of the Windows table (time_zones/rules/zone_names.cpp)
    that the list does not hold, the listed zone that stands for it: the
    listed name the release links it to, else the first listed zone whose
    eras are the same as its own (a name the release keeps as a zone before
    one it keeps only as a link); a name no listed zone matches is left out;
  - every rule set of the release, numbered in the order in which the
    release first names it; per set and year 1970-2038 the save carried into
    the year (that of the set's last transition in the years before, by
    calendar) and the year's rules in the order of their transitions.
Day fields become the five day strings of the runtime ("x1", "xx21", "y0",
"z0>=8", "zz0>=15"): "Sun<=d" becomes "Sun>=d-6"; a day or time that leaves
its month (a weekday search past the month's end, a time past 24:00, a
"<=" that reaches back into the previous month) becomes that year's fixed
day in the month where it falls. Times keep the clock the release names
(wall clock, local standard time, UTC); 24:00 stays 24:00.
"""

import os
import re
import sys
from datetime import date

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
DEFAULT_INPUT = os.path.join(HERE, "tzdata", "tzdata.zi")
OUTPUT = os.path.join(ROOT, "time_zones", "data", "zone_data.cpp")
WINDOWS_TABLE = os.path.join(ROOT, "time_zones", "rules", "zone_names.cpp")
WINDOWS_ROWS = 99

FIRST_YEAR = 1970
LAST_YEAR = 2038  # the first hours of 2038 still read the rules (shifted local times)
END_OF_DATA = 2145916800  # 2038-01-01 00:00:00 UTC

# The zone codes: position in this list plus one.
ZONE_NAMES = """
Africa/Algiers Africa/Luanda Africa/Porto-Novo Africa/Gaborone Africa/Ouagadougou
Africa/Bujumbura Africa/Douala Atlantic/Cape_Verde Africa/Bangui Africa/Ndjamena
Indian/Comoro Africa/Kinshasa Africa/Lubumbashi Africa/Brazzaville Africa/Abidjan
Africa/Djibouti Africa/Cairo Africa/Malabo Africa/Asmara Africa/Addis_Ababa
Africa/Libreville Africa/Banjul Africa/Accra Africa/Conakry Africa/Bissau
Africa/Nairobi Africa/Maseru Africa/Monrovia Africa/Tripoli Indian/Antananarivo
Africa/Blantyre Africa/Bamako Africa/Nouakchott Indian/Mauritius Indian/Mayotte
Africa/Casablanca Africa/El_Aaiun Africa/Maputo Africa/Windhoek Africa/Niamey
Africa/Lagos Indian/Reunion Africa/Kigali Atlantic/St_Helena Africa/Sao_Tome
Africa/Dakar Indian/Mahe Africa/Freetown Africa/Mogadishu Africa/Johannesburg
Africa/Khartoum Africa/Juba Africa/Mbabane Africa/Dar_es_Salaam Africa/Lome
Africa/Tunis Africa/Kampala Africa/Lusaka Africa/Harare Antarctica/Casey
Antarctica/Davis Antarctica/Mawson Antarctica/Macquarie Indian/Kerguelen
Antarctica/DumontDUrville Antarctica/Syowa Antarctica/Vostok Antarctica/Rothera
Antarctica/Palmer Antarctica/McMurdo Asia/Kabul Asia/Yerevan Asia/Baku
Asia/Bahrain Asia/Dhaka Asia/Thimphu Indian/Chagos Asia/Brunei Asia/Rangoon
Asia/Phnom_Penh Asia/Harbin Asia/Shanghai Asia/Chongqing Asia/Urumqi Asia/Kashgar
Asia/Hong_Kong Asia/Taipei Asia/Macau Asia/Nicosia Asia/Tbilisi Asia/Dili
Asia/Kolkata Asia/Jakarta Asia/Pontianak Asia/Makassar Asia/Jayapura Asia/Tehran
Asia/Baghdad Asia/Jerusalem Asia/Tokyo Asia/Amman Asia/Almaty Asia/Qyzylorda
Asia/Aqtobe Asia/Aqtau Asia/Oral Asia/Bishkek Asia/Seoul Asia/Pyongyang
Asia/Kuwait Asia/Vientiane Asia/Beirut Asia/Kuala_Lumpur Asia/Kuching
Indian/Maldives Asia/Hovd Asia/Ulaanbaatar Asia/Choibalsan Asia/Kathmandu
Asia/Muscat Asia/Karachi Asia/Gaza Asia/Hebron Asia/Manila Asia/Qatar Asia/Riyadh
Asia/Singapore Asia/Colombo Asia/Damascus Asia/Dushanbe Asia/Bangkok
Asia/Ashgabat Asia/Dubai Asia/Samarkand Asia/Tashkent Asia/Ho_Chi_Minh Asia/Aden
Australia/Darwin Australia/Perth Australia/Eucla Australia/Brisbane
Australia/Lindeman Australia/Adelaide Australia/Hobart Australia/Currie
Australia/Melbourne Australia/Sydney Australia/Broken_Hill Australia/Lord_Howe
Indian/Christmas Pacific/Rarotonga Indian/Cocos Pacific/Fiji Pacific/Gambier
Pacific/Marquesas Pacific/Tahiti Pacific/Guam Pacific/Tarawa Pacific/Enderbury
Pacific/Kiritimati Pacific/Saipan Pacific/Majuro Pacific/Kwajalein Pacific/Chuuk
Pacific/Pohnpei Pacific/Kosrae Pacific/Nauru Pacific/Noumea Pacific/Auckland
Pacific/Chatham Pacific/Niue Pacific/Norfolk Pacific/Palau Pacific/Port_Moresby
Pacific/Pitcairn Pacific/Pago_Pago Pacific/Apia Pacific/Guadalcanal
Pacific/Fakaofo Pacific/Tongatapu Pacific/Funafuti Pacific/Johnston
Pacific/Midway Pacific/Wake Pacific/Efate Pacific/Wallis Europe/London
Europe/Dublin WET CET MET EET Europe/Tirane Europe/Andorra Europe/Vienna
Europe/Minsk Europe/Brussels Europe/Sofia Europe/Prague Europe/Copenhagen
Atlantic/Faroe America/Danmarkshavn America/Scoresbysund America/Godthab
America/Thule Europe/Tallinn Europe/Helsinki Europe/Paris Europe/Berlin
Europe/Gibraltar Europe/Athens Europe/Budapest Atlantic/Reykjavik Europe/Rome
Europe/Riga Europe/Vaduz Europe/Vilnius Europe/Luxembourg Europe/Malta
Europe/Chisinau Europe/Monaco Europe/Amsterdam Europe/Oslo Europe/Warsaw
Europe/Lisbon Atlantic/Azores Atlantic/Madeira Europe/Bucharest
Europe/Kaliningrad Europe/Moscow Europe/Volgograd Europe/Samara
Asia/Yekaterinburg Asia/Omsk Asia/Novosibirsk Asia/Novokuznetsk Asia/Krasnoyarsk
Asia/Irkutsk Asia/Yakutsk Asia/Vladivostok Asia/Sakhalin Asia/Magadan
Asia/Kamchatka Asia/Anadyr Europe/Belgrade Europe/Madrid Africa/Ceuta
Atlantic/Canary Europe/Stockholm Europe/Zurich Europe/Istanbul Europe/Kiev
Europe/Uzhgorod Europe/Zaporozhye Europe/Simferopol EST MST HST EST5EDT CST6CDT
MST7MDT PST8PDT America/New_York America/Chicago America/North_Dakota/Center
America/North_Dakota/New_Salem America/North_Dakota/Beulah America/Denver
America/Los_Angeles America/Juneau America/Sitka America/Metlakatla
America/Yakutat America/Anchorage America/Nome America/Adak Pacific/Honolulu
America/Phoenix America/Boise America/Indiana/Indianapolis America/Indiana/Marengo
America/Indiana/Vincennes America/Indiana/Tell_City America/Indiana/Petersburg
America/Indiana/Knox America/Indiana/Winamac America/Indiana/Vevay
America/Kentucky/Louisville America/Kentucky/Monticello America/Detroit
America/Menominee America/St_Johns America/Goose_Bay America/Halifax
America/Glace_Bay America/Moncton America/Blanc-Sablon America/Montreal
America/Toronto America/Thunder_Bay America/Nipigon America/Rainy_River
America/Atikokan America/Winnipeg America/Regina America/Swift_Current
America/Edmonton America/Vancouver America/Dawson_Creek America/Creston
America/Pangnirtung America/Iqaluit America/Resolute America/Rankin_Inlet
America/Cambridge_Bay America/Yellowknife America/Inuvik America/Whitehorse
America/Dawson America/Cancun America/Merida America/Matamoros America/Monterrey
America/Mexico_City America/Ojinaga America/Chihuahua America/Hermosillo
America/Mazatlan America/Bahia_Banderas America/Tijuana America/Santa_Isabel
America/Anguilla America/Antigua America/Nassau America/Barbados America/Belize
Atlantic/Bermuda America/Cayman America/Costa_Rica America/Havana
America/Dominica America/Santo_Domingo America/El_Salvador America/Grenada
America/Guadeloupe America/Guatemala America/Port-au-Prince America/Tegucigalpa
America/Jamaica America/Martinique America/Montserrat America/Managua
America/Panama America/Puerto_Rico America/St_Kitts America/St_Lucia
America/Miquelon America/St_Vincent America/Grand_Turk America/Tortola
America/St_Thomas America/Argentina/Buenos_Aires America/Argentina/Cordoba
America/Argentina/Salta America/Argentina/Tucuman America/Argentina/La_Rioja
America/Argentina/San_Juan America/Argentina/Jujuy America/Argentina/Catamarca
America/Argentina/Mendoza America/Argentina/San_Luis
America/Argentina/Rio_Gallegos America/Argentina/Ushuaia America/Aruba
America/La_Paz America/Noronha America/Belem America/Santarem America/Fortaleza
America/Recife America/Araguaina America/Maceio America/Bahia America/Sao_Paulo
America/Campo_Grande America/Cuiaba America/Porto_Velho America/Boa_Vista
America/Manaus America/Eirunepe America/Rio_Branco America/Santiago
Pacific/Easter America/Bogota America/Curacao America/Guayaquil
Pacific/Galapagos Atlantic/Stanley America/Cayenne America/Guyana
America/Asuncion America/Lima Atlantic/South_Georgia America/Paramaribo
America/Port_of_Spain America/Montevideo America/Caracas
""".split()

MONTHS = ["january", "february", "march", "april", "may", "june", "july",
          "august", "september", "october", "november", "december"]
WEEKDAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"]
WALL, STANDARD, UTC = 0, 1, 2
REFERENCE_NAMES = {WALL: "wall_clock", STANDARD: "standard", UTC: "utc"}
DAY = 86400


def by_prefix(word, names, what):
    hits = [i for i, n in enumerate(names) if n.startswith(word.lower())]
    if len(hits) != 1:
        raise ValueError("ambiguous or unknown %s %r" % (what, word))
    return hits[0]


def parse_hms(text):
    """Seconds of "[-]h[:mm[:ss]]" ("-" alone is 0)."""
    if text == "-":
        return 0
    sign = -1 if text.startswith("-") else 1
    parts = text.lstrip("-").split(":")
    seconds = 0
    for part, scale in zip(parts, (3600, 60, 1)):
        seconds += int(part) * scale
    return sign * seconds


def parse_at(text):
    """(seconds, reference) of a time field with its optional clock suffix."""
    reference = WALL
    if text and text[-1] in "wsugz":
        reference = {"w": WALL, "s": STANDARD, "u": UTC, "g": UTC, "z": UTC}[text[-1]]
        text = text[:-1]
    return parse_hms(text), reference


def parse_save(text):
    if text and text[-1] in "sd":
        text = text[:-1]
    return parse_hms(text)


def epoch_day(y, m, d):
    """Days from 1970-01-01 of year y, 0-based month m, 1-based day d."""
    return (date(y, m + 1, 1) - date(1970, 1, 1)).days + d - 1


def month_length(y, m):
    return (date(y + (m == 11), (m + 1) % 12 + 1, 1) - date(y, m + 1, 1)).days


def weekday(day):
    return (day - 3) % 7  # 1970-01-04 was a Sunday


def resolve_on(on, y, m):
    """Epoch day of a day field in year y, month m."""
    if on.startswith("last"):
        w = by_prefix(on[4:], WEEKDAYS, "weekday")
        day = epoch_day(y, m, month_length(y, m))
        while weekday(day) != w:
            day -= 1
        return day
    for op in (">=", "<="):
        if op in on:
            w_text, d_text = on.split(op)
            w = by_prefix(w_text, WEEKDAYS, "weekday")
            day = epoch_day(y, m, int(d_text))
            step = 1 if op == ">=" else -1
            while weekday(day) != w:
                day += step
            return day
    return epoch_day(y, m, int(on))


def civil(day):
    d = date(1970, 1, 1).toordinal() + day
    c = date.fromordinal(d)
    return c.year, c.month - 1, c.day


class Rule:
    def __init__(self, fields):
        _, self.name, first, last, _, month, self.on, at, save = fields[:9]
        self.first = int(first)
        self.last = self.first if last.startswith("o") else (9999 if last.startswith("ma") else int(last))
        self.month = by_prefix(month, MONTHS, "month")
        self.at, self.reference = parse_at(at)
        self.save = parse_save(save)
        self.letter = fields[9] if len(fields) > 9 and fields[9] != "-" else ""

    def instance(self, y):
        """The rule's transition in year y: (epoch day, seconds of day, reference)."""
        return resolve_on(self.on, y, self.month) * DAY + self.at, self.reference


class Line:
    def __init__(self, fields):
        self.stdoff = parse_hms(fields[0])
        self.format = fields[2]
        rules = fields[1]
        self.rule_set = None
        self.fixed_save = 0
        if rules != "-":
            if rules[0].isdigit() or rules[0] == "-":
                self.fixed_save = parse_save(rules)
            else:
                self.rule_set = rules
        self.until = None  # (local seconds since the epoch, reference)
        until = fields[3:]
        if until:
            y = int(until[0])
            m = by_prefix(until[1], MONTHS, "month") if len(until) > 1 else 0
            day = resolve_on(until[2], y, m) if len(until) > 2 else epoch_day(y, m, 1)
            at, reference = parse_at(until[3]) if len(until) > 3 else (0, WALL)
            self.until = (day * DAY + at, reference)


def read_source(path):
    rules, zones, links, version = {}, {}, {}, "unknown"
    set_order = []
    current = None
    with open(path, encoding="ascii") as source:
        for raw in source:
            if raw.startswith("# version"):
                version = raw.split()[2]
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            kind = line[0]
            if kind == "R":
                rule = Rule(line)
                if rule.name not in rules:
                    rules[rule.name] = []
                    set_order.append(rule.name)
                rules[rule.name].append(rule)
                current = None
            elif kind == "Z":
                current = zones.setdefault(line[1], [])
                current.append(Line(line[2:]))
            elif kind == "L":
                links[line[2]] = line[1]
                current = None
            else:
                current.append(Line(line))
    return rules, set_order, zones, links, version


class Rule_set_history:
    """The transitions of one rule set in UTC under one standard offset, as
    zic computes them: a wall-clock time is read with the save in force just
    before the transition."""

    def __init__(self, rules, stdoff):
        instances = []
        for rule in rules:
            for y in range(max(rule.first, 1800), min(rule.last, LAST_YEAR + 1) + 1):
                local, reference = rule.instance(y)
                instances.append((local, reference, rule.save, rule.letter))
        instances.sort(key=lambda item: item[0])
        self.transitions = []
        save = 0
        for local, reference, new_save, letter in instances:
            utc = local - stdoff - (save if reference == WALL else 0) if reference != UTC else local
            self.transitions.append((utc, new_save, letter))
            save = new_save

    def state_before(self, utc):
        """(save, letter) of the last transition before `utc`; without one,
        save 0 with the letter of the first rule that has save 0."""
        state = None
        for instant, new_save, letter in self.transitions:
            if instant >= utc:
                break
            state = (new_save, letter)
        if state is None:
            letters = [t[2] for t in self.transitions if t[1] == 0]
            state = (0, letters[0] if letters else "")
        return state

    def save_before(self, utc):
        return self.state_before(utc)[0]


def until_utc(line, rules):
    local, reference = line.until
    if reference == UTC:
        return local
    if reference == STANDARD:
        return local - line.stdoff
    if line.rule_set is None:
        return local - line.stdoff - line.fixed_save
    history = Rule_set_history(rules[line.rule_set], line.stdoff)
    save = 0
    for _ in range(3):
        save = history.save_before(local - line.stdoff - save)
    return local - line.stdoff - save


def fixed_day(day):
    """The fixed-day string of an epoch day."""
    d = civil(day)[2]
    return ("x%d" % d) if d < 10 else ("xx%d" % d)


def day_string(rule, y, day):
    """The runtime's day string of a rule's transition on an epoch day of
    year y in the rule's month, and whether it stands for every year of the
    rule (a weekday search that could leave the month is written as that
    year's fixed day)."""
    on = rule.on
    if on.startswith("last"):
        return "y%d" % by_prefix(on[4:], WEEKDAYS, "weekday"), True
    for op in (">=", "<="):
        if op in on:
            w_text, d_text = on.split(op)
            w = by_prefix(w_text, WEEKDAYS, "weekday")
            start = int(d_text) if op == ">=" else int(d_text) - 6
            if start < 1 or start + 6 > month_length(y, rule.month):
                return fixed_day(day), False
            return ("z%d>=%d" % (w, start)) if start < 10 else ("zz%d>=%d" % (w, start)), True
    return fixed_day(day), True


def rule_records(rules, y):
    """The rules of a set in year y, in the order of their transitions:
    (record, sort key) with record = (first, last, month, day string, hour,
    minute, reference, save)."""
    out = []
    for rule in rules:
        if not rule.first <= y <= rule.last:
            continue
        local, reference = rule.instance(y)
        day, seconds = divmod(local, DAY)
        if seconds == 0 and rule.at == DAY:
            day, seconds = day - 1, DAY  # 24:00 stays 24:00 of its own day
        cy, cm, _ = civil(day)
        if cy != y:
            raise ValueError("rule %s %d leaves its year" % (rule.name, y))
        if cm != rule.month or rule.at != seconds:
            # The day or the time left the rule's month or day: that year's fixed day.
            text, general = fixed_day(day), False
        else:
            text, general = day_string(rule, y, day)
        if seconds % 60:
            raise ValueError("rule %s %d has seconds" % (rule.name, y))
        first, last = (rule.first, min(rule.last, 2037)) if general else (y, y)
        record = (first, last, cm, text, seconds // 3600, seconds % 3600 // 60, reference, rule.save)
        out.append((record, local))
    out.sort(key=lambda item: item[1])
    return out


def carried_save(rules, y):
    """The save of the set's last transition, by calendar, in the years before y."""
    best = None
    for rule in rules:
        last = min(rule.last, y - 1)
        if last < rule.first:
            continue
        local, _ = rule.instance(last)
        key = (last, local)
        if best is None or key > best[0]:
            best = (key, rule.save)
    return best[1] if best else 0


class Era:
    def __init__(self, start, line):
        self.start = start  # None: the first era, also before every start
        self.line = line
        self.stdoff = line.stdoff
        self.rule_set = line.rule_set
        self.fixed_save = line.fixed_save


def zone_eras(lines, rules):
    """The zone lines in force from the one in force at 1970-01-01 00:00 UTC
    (the one ending exactly then, if one does) to the last starting before
    2038."""
    eras = []
    start = None
    for line in lines:
        end = until_utc(line, rules) if line.until else None
        if end is not None and end < 0:
            start = end
            continue
        if start is not None and start >= END_OF_DATA:
            break
        eras.append(Era(start if eras else None, line))
        start = end
        if end is None:
            break
    return eras


def abbreviation(line, save, letter):
    fmt = line.format
    if "/" in fmt:
        return fmt.split("/")[1 if save else 0]
    if "%z" in fmt:
        return "%z" + str(line.stdoff + save)
    return fmt.replace("%s", letter)


def raw_transitions(eras, rules):
    """What zic writes before it optimizes: (instant, standard offset, save,
    abbreviation) at every era start and every rule transition inside an
    era, and the state before the first."""
    out = []
    simulated_start = -2 * 365 * DAY  # early enough to settle the first era
    for i, era in enumerate(eras):
        start = era.start if era.start is not None else simulated_start
        end = eras[i + 1].start if i + 1 < len(eras) else END_OF_DATA + 2 * DAY
        if era.rule_set is None:
            out.append((start, era.stdoff, era.fixed_save,
                        abbreviation(era.line, era.fixed_save, "")))
            continue
        history = Rule_set_history(rules[era.rule_set], era.stdoff)
        save, letter = history.state_before(start + 1)
        out.append((start, era.stdoff, save, abbreviation(era.line, save, letter)))
        for instant, new_save, letter in history.transitions:
            if start < instant < end:
                out.append((instant, era.stdoff, new_save, abbreviation(era.line, new_save, letter)))
    return out


def zic_optimized(raw):
    """zic's optimization of a transition list: a transition that does not
    move the local clock past the local time of the one before it is merged
    into that one (which takes its offsets); a transition that changes
    nothing is dropped. Returns (instant, standard offset, save, absorbed),
    absorbed being the instant of the last transition merged into it."""
    kept = []
    for at, stdoff, save, abbr in raw:
        utoff = stdoff + save
        if len(kept) >= 2:
            prev = kept[-1]
            before = kept[-2]
            if at + prev[1] + prev[2] <= prev[0] + before[1] + before[2]:
                kept[-1] = (prev[0], stdoff, save, abbr, at)
                continue
        if not kept or (kept[-1][1] + kept[-1][2], kept[-1][2] != 0, kept[-1][3]) != (utoff, save != 0, abbr):
            kept.append((at, stdoff, save, abbr, at))
    return [(at, stdoff, save, absorbed) for at, stdoff, save, _, absorbed in kept]


def merged_eras(eras, rules):
    """The eras with zic's merges written in: where zic gives an era start or
    a transition the offsets of a transition that follows it without moving
    the local clock on, a fixed era holds those offsets from the first to the
    second, and the era in force resumes there."""
    patches = []
    for at, stdoff, save, absorbed in zic_optimized(raw_transitions(eras, rules)):
        if absorbed != at and absorbed > 0 and at < END_OF_DATA:
            patches.append((at, absorbed, stdoff, save))
    for at, absorbed, stdoff, save in patches:
        fixed = Era(at, eras[0].line)
        fixed.stdoff, fixed.rule_set, fixed.fixed_save = stdoff, None, save
        in_force = [e for e in eras if e.start is None or e.start <= absorbed][-1]
        resumed = Era(absorbed, in_force.line)
        resumed.stdoff, resumed.rule_set, resumed.fixed_save = (
            in_force.stdoff, in_force.rule_set, in_force.fixed_save)
        eras = ([e for e in eras if e.start is None or e.start < at] + [fixed, resumed] +
                [e for e in eras if e.start is not None and e.start > absorbed])
    return eras


def windows_iana_names():
    """The IANA column of the Windows table, in its order."""
    text = open(WINDOWS_TABLE, encoding="ascii").read()
    block = text.split("windows_zone_table[windows_zone_count] = {", 1)[1].split("};", 1)[0]
    rows = re.findall(r'\{"[^"]+", "([^"]+)"\}', block)
    if len(rows) != WINDOWS_ROWS:
        sys.exit("expected %d rows in %s, found %d" % (WINDOWS_ROWS, WINDOWS_TABLE, len(rows)))
    return rows


def source_of(name, zones, links):
    while name not in zones:
        name = links[name]
    return name


def stand_ins(names, era_rows_of, zones, links):
    """(name, code, why) for each name outside the zone list that a listed
    zone stands for."""
    listed = {name: code for code, name in enumerate(ZONE_NAMES, 1)}
    found = []
    for name in names:
        if name in listed:
            continue
        target = name
        while target not in zones and target not in listed:
            target = links[target]
        if target in listed:
            found.append((name, listed[target], "linked to " + target))
            continue
        own = era_rows_of(source_of(name, zones, links))
        same = [(name_ not in zones, code, name_) for name_, code in listed.items()
                if era_rows_of(source_of(name_, zones, links)) == own]
        if same:
            _, code, match = min(same)
            found.append((name, code, "the eras of " + match))
    return found


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_INPUT
    rules, set_order, zones, links, version = read_source(path)
    set_numbers = {name: i for i, name in enumerate(set_order)}
    used_sets = set()

    def era_rows_of(source_name):
        rows = []
        for era in merged_eras(zone_eras(zones[source_name], rules), rules):
            number, largest = -1, 0
            if era.rule_set is not None:
                number = set_numbers[era.rule_set]
                largest = max(rule.save for rule in rules[era.rule_set])
            rows.append((era.start, era.stdoff, number, era.fixed_save, largest))
        return rows

    zone_rows, era_rows = [], []
    linked = []
    for code, name in enumerate(ZONE_NAMES, 1):
        source_name = source_of(name, zones, links)
        if source_name != name:
            linked.append("%s -> %s" % (name, source_name))
        zone_rows.append((len(era_rows), name, source_name))
        for row in era_rows_of(source_name):
            if row[2] >= 0:
                used_sets.add(row[2])
            era_rows.append(row)
    other_names = stand_ins(windows_iana_names(), era_rows_of, zones, links)

    dst_rules, rule_index, year_rules, set_years = [], {}, [], []
    largest_counts = {}
    for number, name in enumerate(set_order):
        largest = max(rule.save for rule in rules[name])
        if number in used_sets:
            largest_counts[largest] = largest_counts.get(largest, 0) + 1
        years = []
        for y in range(FIRST_YEAR, LAST_YEAR + 1):
            first = len(year_rules)
            for record, _ in rule_records(rules[name], y):
                if record not in rule_index:
                    rule_index[record] = len(dst_rules)
                    dst_rules.append(record)
                year_rules.append(rule_index[record])
            years.append((carried_save(rules[name], y), first, len(year_rules) - first))
        set_years.append(years)

    out = []
    w = out.append
    w("// Generated by scripts/generate_time_zone_rules.py from the IANA time-zone database")
    w("// release %s (%s); do not edit." % (version, os.path.relpath(path, ROOT)))
    w("// Zones 407, eras %d, rule sets %d (%d named by an era), rules %d." %
      (len(era_rows), len(set_order), len(used_sets), len(dst_rules)))
    w("// Largest saves of the sets named by an era: %s." %
      ", ".join("%d: %d" % (k, largest_counts[k]) for k in sorted(largest_counts)))
    w("// Names kept by the release only as links, with the zone whose history they take:")
    for i in range(0, len(linked), 3):
        w("//   " + ", ".join(linked[i:i + 3]))
    w('#include "time_zones/data/zone_data.h"')
    w("")
    w("namespace Kaldo_pelltide {")
    w("namespace Time_zones {")
    w("namespace Data {")
    w("")
    w("const std::string_view zone_names[zone_count] = {")
    for _, name, _ in zone_rows:
        w('    "%s",' % name)
    w("};")
    w("")
    w("const int other_name_count = %d;" % len(other_names))
    w("")
    w("const Other_name other_names[] = {")
    for name, code, why in other_names:
        w('    {"%s", %d},  // %s' % (name, code, why))
    w("};")
    w("")
    w("const std::uint16_t zone_first_era[zone_count + 1] = {")
    starts = [row[0] for row in zone_rows] + [len(era_rows)]
    for i in range(0, len(starts), 12):
        w("    " + " ".join("%d," % s for s in starts[i:i + 12]))
    w("};")
    w("")
    w("// start, standard offset, rule set, fixed save, largest save")
    w("const Zone_era zone_eras[] = {")
    for code, (first, name, source_name) in enumerate(zone_rows, 1):
        last = starts[code]
        w("    // %d %s%s" % (code, name, "" if name == source_name else " (" + source_name + ")"))
        for era in era_rows[first:last]:
            start = "first_era_start" if era[0] is None else str(era[0])
            w("    {%s, %d, %d, %d, %d}," % (start, era[1], era[2], era[3], era[4]))
    w("};")
    w("")
    w("// first year, last year, month, day, hour, minute, clock, save")
    w("const Dst_rule dst_rules[] = {")
    for record in dst_rules:
        first, last, month, text, hour, minute, reference, save = record
        w('    {%d, %d, %d, "%s", %d, %d, Time_reference::%s, %d},' %
          (first, last, month, text, hour, minute, REFERENCE_NAMES[reference], save))
    w("};")
    w("")
    w("const std::uint16_t year_rules[] = {")
    for i in range(0, len(year_rules), 16):
        w("    " + " ".join("%d," % r for r in year_rules[i:i + 16]))
    w("};")
    w("")
    w("const int rule_set_count = %d;" % len(set_order))
    w("")
    w("const std::int32_t rule_set_largest_saves[] = {")
    largest = [max(rule.save for rule in rules[name]) for name in set_order]
    for i in range(0, len(largest), 12):
        w("    " + " ".join("%d," % v for v in largest[i:i + 12]))
    w("};")
    w("")
    w("// Per set and year from %d: carried save, first of year_rules, count" % FIRST_YEAR)
    w("const Rule_set_year rule_set_years[] = {")
    for number, name in enumerate(set_order):
        w("    // %d %s%s" % (number, name, "" if number in used_sets else " (named by no era)"))
        years = set_years[number]
        for i in range(0, len(years), 6):
            w("    " + " ".join("{%d, %d, %d}," % row for row in years[i:i + 6]))
    w("};")
    w("")
    w("}  // namespace Data")
    w("}  // namespace Time_zones")
    w("}  // namespace Kaldo_pelltide")
    text = "\n".join(out) + "\n"
    with open(OUTPUT, "w", encoding="ascii") as output:
        output.write(text)
    print("wrote %s: %d eras, %d rule sets (%d used), %d rules, %d year rules; "
          "rule_set_count %d" % (OUTPUT, len(era_rows), len(set_order), len(used_sets),
                                 len(dst_rules), len(year_rules), len(set_order)))


if __name__ == "__main__":
    main()
