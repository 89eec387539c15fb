// Zone codes from IANA and Windows time-zone names: linear scans over the
// zone list and the Windows table, run once per row of a network's
// time-zone table when it opens, never per time conversion.
#include "time_zones/rules/zone_names.h"

#include "time_zones/data/zone_data.h"

namespace Kaldo_pelltide {
namespace Time_zones {

// Nine rows name a zone the list does not hold ("Etc/GMT+12", "Etc/GMT+11",
// "America/Indianapolis", "America/Buenos_Aires", "Etc/GMT+2", "Etc/GMT",
// "Asia/Calcutta", "Asia/Katmandu", "Etc/GMT-12"): their Windows names reach
// the listed zone that stands for that name (Data::other_names), all but
// "Dateline Standard Time", whose UTC-12 no listed zone keeps, which gives 0.
const std::pair<std::string_view, std::string_view> windows_zone_table[windows_zone_count] = {
    {"Dateline Standard Time", "Etc/GMT+12"},
    {"UTC-11", "Etc/GMT+11"},
    {"Hawaiian Standard Time", "Pacific/Honolulu"},
    {"Alaskan Standard Time", "America/Anchorage"},
    {"Pacific Standard Time (Mexico)", "America/Santa_Isabel"},
    {"Pacific Standard Time", "America/Los_Angeles"},
    {"US Mountain Standard Time", "America/Phoenix"},
    {"Mountain Standard Time (Mexico)", "America/Chihuahua"},
    {"Mountain Standard Time", "America/Denver"},
    {"Central America Standard Time", "America/Guatemala"},
    {"Central Standard Time", "America/Chicago"},
    {"Central Standard Time (Mexico)", "America/Mexico_City"},
    {"Canada Central Standard Time", "America/Regina"},
    {"SA Pacific Standard Time", "America/Bogota"},
    {"Eastern Standard Time", "America/New_York"},
    {"US Eastern Standard Time", "America/Indianapolis"},
    {"Venezuela Standard Time", "America/Caracas"},
    {"Paraguay Standard Time", "America/Asuncion"},
    {"Atlantic Standard Time", "America/Halifax"},
    {"Central Brazilian Standard Time", "America/Cuiaba"},
    {"SA Western Standard Time", "America/La_Paz"},
    {"Pacific SA Standard Time", "America/Santiago"},
    {"Newfoundland Standard Time", "America/St_Johns"},
    {"E. South America Standard Time", "America/Sao_Paulo"},
    {"Argentina Standard Time", "America/Buenos_Aires"},
    {"SA Eastern Standard Time", "America/Cayenne"},
    {"Greenland Standard Time", "America/Godthab"},
    {"Montevideo Standard Time", "America/Montevideo"},
    {"Bahia Standard Time", "America/Bahia"},
    {"UTC-02", "Etc/GMT+2"},
    {"Azores Standard Time", "Atlantic/Azores"},
    {"Cape Verde Standard Time", "Atlantic/Cape_Verde"},
    {"Morocco Standard Time", "Africa/Casablanca"},
    {"UTC", "Etc/GMT"},
    {"GMT Standard Time", "Europe/London"},
    {"Greenwich Standard Time", "Atlantic/Reykjavik"},
    {"W. Europe Standard Time", "Europe/Berlin"},
    {"Central Europe Standard Time", "Europe/Budapest"},
    {"Romance Standard Time", "Europe/Paris"},
    {"Central European Standard Time", "Europe/Warsaw"},
    {"W. Central Africa Standard Time", "Africa/Lagos"},
    {"Namibia Standard Time", "Africa/Windhoek"},
    {"Jordan Standard Time", "Asia/Amman"},
    {"GTB Standard Time", "Europe/Bucharest"},
    {"Middle East Standard Time", "Asia/Beirut"},
    {"Egypt Standard Time", "Africa/Cairo"},
    {"Syria Standard Time", "Asia/Damascus"},
    {"E. Europe Standard Time", "Asia/Nicosia"},
    {"South Africa Standard Time", "Africa/Johannesburg"},
    {"FLE Standard Time", "Europe/Kiev"},
    {"Turkey Standard Time", "Europe/Istanbul"},
    {"Israel Standard Time", "Asia/Jerusalem"},
    {"Arabic Standard Time", "Asia/Baghdad"},
    {"Kaliningrad Standard Time", "Europe/Kaliningrad"},
    {"Arab Standard Time", "Asia/Riyadh"},
    {"E. Africa Standard Time", "Africa/Nairobi"},
    {"Iran Standard Time", "Asia/Tehran"},
    {"Arabian Standard Time", "Asia/Dubai"},
    {"Azerbaijan Standard Time", "Asia/Baku"},
    {"Russian Standard Time", "Europe/Moscow"},
    {"Mauritius Standard Time", "Indian/Mauritius"},
    {"Georgian Standard Time", "Asia/Tbilisi"},
    {"Caucasus Standard Time", "Asia/Yerevan"},
    {"Afghanistan Standard Time", "Asia/Kabul"},
    {"Pakistan Standard Time", "Asia/Karachi"},
    {"West Asia Standard Time", "Asia/Tashkent"},
    {"India Standard Time", "Asia/Calcutta"},
    {"Sri Lanka Standard Time", "Asia/Colombo"},
    {"Nepal Standard Time", "Asia/Katmandu"},
    {"Central Asia Standard Time", "Asia/Almaty"},
    {"Bangladesh Standard Time", "Asia/Dhaka"},
    {"Ekaterinburg Standard Time", "Asia/Yekaterinburg"},
    {"Myanmar Standard Time", "Asia/Rangoon"},
    {"SE Asia Standard Time", "Asia/Bangkok"},
    {"N. Central Asia Standard Time", "Asia/Novosibirsk"},
    {"China Standard Time", "Asia/Shanghai"},
    {"North Asia Standard Time", "Asia/Krasnoyarsk"},
    {"Singapore Standard Time", "Asia/Singapore"},
    {"W. Australia Standard Time", "Australia/Perth"},
    {"Taipei Standard Time", "Asia/Taipei"},
    {"Ulaanbaatar Standard Time", "Asia/Ulaanbaatar"},
    {"North Asia East Standard Time", "Asia/Irkutsk"},
    {"Tokyo Standard Time", "Asia/Tokyo"},
    {"Korea Standard Time", "Asia/Seoul"},
    {"Cen. Australia Standard Time", "Australia/Adelaide"},
    {"AUS Central Standard Time", "Australia/Darwin"},
    {"E. Australia Standard Time", "Australia/Brisbane"},
    {"AUS Eastern Standard Time", "Australia/Sydney"},
    {"West Pacific Standard Time", "Pacific/Port_Moresby"},
    {"Tasmania Standard Time", "Australia/Hobart"},
    {"Yakutsk Standard Time", "Asia/Yakutsk"},
    {"Central Pacific Standard Time", "Pacific/Guadalcanal"},
    {"Vladivostok Standard Time", "Asia/Vladivostok"},
    {"New Zealand Standard Time", "Pacific/Auckland"},
    {"UTC+12", "Etc/GMT-12"},
    {"Fiji Standard Time", "Pacific/Fiji"},
    {"Magadan Standard Time", "Asia/Magadan"},
    {"Tonga Standard Time", "Pacific/Tongatapu"},
    {"Samoa Standard Time", "Pacific/Apia"},
};

namespace {

// Shared by both public lookups. The result is the name's position in Data::zone_names plus one,
// so the third name yields 3. get_offset_helper reads Data::zone_first_era with the same code - 1,
// so the names and the eras must stay in the same order: moving a name alone would give its zone
// another zone's offsets.
int code_of(std::string_view name) {
  // The bound is inclusive because codes start at 1: the last pass, with code equal to zone_count,
  // reads element zone_count - 1. Starting at 1 keeps 0 free to mean that nothing matched.
  for (int code = 1; code <= Data::zone_count; ++code) {
    if (Data::zone_names[code - 1] == name) {
      return code;
    }
  }
  return 0;
}

}  // namespace

// The string is viewed, not copied, for the length of the call. Data::other_names is not consulted
// here, so "Asia/Calcutta" gives 0 although "India Standard Time", whose row holds that very name,
// reaches a code through windows_string_to_switch_code.
int olson_string_to_switch_code(std::string const& name) { return code_of(name); }

int windows_string_to_switch_code(std::string const& name) {
  const std::string_view wanted(name);
  for (const auto& row : windows_zone_table) {
    // Whole names have to match, since some rows begin with another row's name: a prefix test for
    // "UTC" would stop at "UTC-11", and "Central Standard Time" is also the start of "Central
    // Standard Time (Mexico)". Only the Windows column is compared, so passing "Europe/London"
    // matches no row.
    if (row.first == wanted) {
      const int code = code_of(row.second);
      if (code != 0) {
        return code;
      }
      // The search key is the row's IANA name, not the Windows name the caller passed. The code
      // found is returned without a range check, so each entry must use the numbering of code_of,
      // 1 to zone_count; get_offset_helper answers a code outside it with zero offsets.
      for (int i = 0; i < Data::other_name_count; ++i) {
        if (Data::other_names[i].name == row.second) {
          return Data::other_names[i].code;
        }
      }
      // The matching row settles the answer, and later rows are not tried. "Dateline Standard
      // Time" ends here: "Etc/GMT+12" is in neither list.
      return 0;
    }
  }
  // A caller cannot tell this 0 from the one for a known Windows name without a zone. Passed on to
  // get_offset_for_tz, either sets both offsets to 0, so the local time equals UTC.
  return 0;
}

}  // namespace Time_zones
}  // namespace Kaldo_pelltide
