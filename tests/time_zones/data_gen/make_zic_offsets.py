#!/usr/bin/env python3
"""Writes tests/time_zones/data/zic_offsets.txt: the offsets that zic gives
every zone of the engine's zone list, and every IANA name of the Windows
table that the list does not hold, from 1970 through 2037, compiled from the
same release the engine's rules are generated from.

    python3 tests/time_zones/data_gen/make_zic_offsets.py

Needs zic and zdump (Debian's libc-bin) and Python's zoneinfo. The release
(scripts/tzdata/tzdata.zi) is compiled with zic into a private directory;
the zone names are read from time_zones/data/zone_data.cpp and the Windows
table from time_zones/rules/zone_names.cpp. Nothing else of the engine's
generator is used: the expected offsets come from zic alone.

Layout, one record a line:
  Z <code> <name>                 a zone; its samples follow
  W <name> <Windows name>         an IANA name outside the list, given to a
                                  Windows name; its samples follow
  <instant> <gmtoff> <isdst>      UTC seconds, total offset east of UTC,
                                  1 when zic marks the time daylight saving
The first sample of a zone is its state at 1970-01-01 00:00:00 UTC (from
zoneinfo); then one for every transition zic makes in 1970-2037 (as zdump
lists them), at its instant. From each sample up to one second before the
next the offset is that of the sample.
"""

import datetime
import os
import re
import subprocess
import sys
import tempfile
import zoneinfo

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
SOURCE = os.path.join(ROOT, "scripts", "tzdata", "tzdata.zi")
NAMES = os.path.join(ROOT, "time_zones", "data", "zone_data.cpp")
WINDOWS = os.path.join(ROOT, "time_zones", "rules", "zone_names.cpp")
OUTPUT = os.path.join(ROOT, "tests", "time_zones", "data", "zic_offsets.txt")
END_OF_DATA = 2145916800
LINE = re.compile(r"  (\w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d -?\d+) UT = .* isdst=(\d) gmtoff=(-?\d+)$")


def table(path, opening, pattern, count):
    """The rows matching `pattern` in the C++ array that starts at `opening`."""
    text = open(path, encoding="ascii").read()
    block = text.split(opening, 1)[1].split("};", 1)[0]
    rows = re.findall(pattern, block)
    if len(rows) != count:
        sys.exit("expected %d rows in %s, found %d" % (count, path, len(rows)))
    return rows


def zone_names():
    return table(NAMES, "zone_names[zone_count] = {", r'"([^"]+)"', 407)


def windows_rows():
    return table(WINDOWS, "windows_zone_table[windows_zone_count] = {",
                 r'\{"([^"]+)", "([^"]+)"\}', 99)


def samples_of(path, name):
    """The sample lines of one compiled zone."""
    with open(path, "rb") as tzif:
        zone = zoneinfo.ZoneInfo.from_file(tzif, key=name)
    start = datetime.datetime.fromtimestamp(0, zone)
    out = ["0 %d %d" % (start.utcoffset().total_seconds(), 1 if start.dst() else 0)]
    dump = subprocess.run(["zdump", "-v", "-c", "1970,2038", path], check=True,
                          capture_output=True, text=True).stdout
    samples = []
    for line in dump.splitlines():
        match = LINE.search(line)
        if not match:
            continue
        when = datetime.datetime.strptime(match.group(1), "%a %b %d %H:%M:%S %Y")
        instant = int(when.replace(tzinfo=datetime.timezone.utc).timestamp())
        samples.append((instant, match.group(3), match.group(2)))
    # zdump shows each transition one second before and at it.
    instants = set(sample[0] for sample in samples)
    for instant, gmtoff, isdst in samples:
        if 0 < instant < END_OF_DATA and instant + 1 not in instants:
            out.append("%d %s %s" % (instant, gmtoff, isdst))
    return out


def main():
    version = open(SOURCE, encoding="ascii").readline().split()[-1]
    with tempfile.TemporaryDirectory() as compiled:
        subprocess.run(["zic", "-d", compiled, SOURCE], check=True)
        out = ["# zic offsets of the zone list, release %s; written by" % version,
               "# tests/time_zones/data_gen/make_zic_offsets.py, do not edit."]
        listed = zone_names()
        for code, name in enumerate(listed, 1):
            out.append("Z %d %s" % (code, name))
            out += samples_of(os.path.join(compiled, name), name)
        for windows_name, name in windows_rows():
            if name not in listed:
                out.append("W %s %s" % (name, windows_name))
                out += samples_of(os.path.join(compiled, name), name)
    with open(OUTPUT, "w", encoding="ascii") as output:
        output.write("\n".join(out) + "\n")
    print("wrote %s, %d lines" % (OUTPUT, len(out)))


if __name__ == "__main__":
    main()
