// Military_rule_engine: the central icon id of an identifier and its cached
// test against the symbol dictionary database.
#include "military/dictionary/military_rule_engine.h"

#include "military/dictionary/dictionary_data_provider.h"
#include "military/dictionary/military_constants.h"
#include "platform/log/android_log.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

// Turns an identifier into a central icon id and checks that id against the dictionary, as the
// common ground of the geometry families. The id is normalised first, then looked up in the
// engine's id table and, on a miss there, in the database through the family's SQL. Geometry tests
// and id lists both go through this lookup, so they share its cached answers. A provider has to be
// set before ids not yet in the table can be found.
std::vector<std::string> Military_rule_engine::get_json_ids(const std::string& symbol_id) {
  std::vector<std::string> ids;
  add_central_icon_id(symbol_id, ids);
  return ids;
}

std::string Military_rule_engine::get_geometry_type(const std::string& symbol_id) {
  if (is_point(symbol_id)) return Military::point_geometry;
  if (is_line(symbol_id)) return Military::line_geometry;
  if (is_area(symbol_id)) return Military::area_geometry;
  return Military::point_geometry;
}

std::string Military_rule_engine::get_geometry_conversion_type(const std::string& symbol_id) {
  if (is_point(symbol_id)) return Military::gct_point;
  if (is_line(symbol_id)) return Military::gct_polyline;
  if (is_area(symbol_id)) return Military::gct_polygon;
  return Military::gct_point;
}

bool Military_rule_engine::is_point(const std::string&) { return false; }
bool Military_rule_engine::is_line(const std::string&) { return false; }
bool Military_rule_engine::is_area(const std::string&) { return false; }
bool Military_rule_engine::is_symbol_id_valid_for_engine(const std::string&) { return false; }

std::string Military_rule_engine::symbold_id_to_central_icon_id(const std::string& symbol_id) {
  // Modifiers from position 11 on are dropped here, so they never affect the icon lookup.
  std::string id = symbol_id.substr(0, 10);
  for (char& c : id) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  if (id.size() >= 2) id[1] = replace_second_character(symbol_id[1]);
  if (id.size() >= 4) id[3] = replace_fourth_character(symbol_id[3]);
  // "SKGAUCI---" is tried as "SHGPUCI---"; if that is missing, "SFGPUCI---" is returned. The
  // fallback id is not tested here, so callers must check it themselves.
  if (!has_central_icon(id)) {
    if (id.size() >= 2) id[1] = 'F';
    if (id.size() >= 4) id[3] = 'P';
  }
  return id;
}

void Military_rule_engine::set_data_provider(Dictionary_data_provider* provider) {
  data_provider_ = provider;
  if (provider == nullptr)
    Platform::android_log_write(Platform::Android_log_priority::error, Military::log_tag,
                                "Data Provider not set in the Rule Engine!!");
}

std::string Military_rule_engine::base_rule_engine_geometry() const { return Military::base_geometry; }

std::string Military_rule_engine::unknown_symbol_json_id() const { return Military::unknown_point_json_id; }

void Military_rule_engine::add_central_icon_id(const std::string& symbol_id, std::vector<std::string>& ids) {
  const std::string id = symbold_id_to_central_icon_id(symbol_id);
  // Tests again because the id may be the untested friendly fallback. One entry is appended either
  // way, so the list never stays empty after this call.
  ids.push_back(has_central_icon(id) ? id : unknown_symbol_json_id());
}

std::string Military_rule_engine::name() const {
  return std::string(Military::standard_name) + Military::rule_engine_suffix;
}

char Military_rule_engine::replace_second_character(char c) const {
  switch (c) {
    case 'A': case 'D': case 'F': case 'M': return 'F';
    case 'H': case 'J': case 'K': case 'S': return 'H';
    case 'L': case 'N': return 'N';
    default: return 'U';
  }
}

char Military_rule_engine::replace_fourth_character(char) const { return 'P'; }

bool Military_rule_engine::has_central_icon(const std::string& central_icon_id) {
  auto& table = main_id_table();
  bool found = false;
  if (table.find(central_icon_id, found)) return found;
  // Returns before the insert: a "no" stored without a provider would outlast the moment a
  // provider is set.
  if (data_provider_ == nullptr) return false;
  found = !data_provider_->get_scalar_value(central_icon_query(central_icon_id), {central_icon_id}).empty();
  // Negative answers are stored too, so a missing id is not queried again.
  table.insert(central_icon_id, found);
  // Another thread may have answered first; its answer is the one kept.
  table.find(central_icon_id, found);
  return found;
}

bool Military_rule_engine::geometry_test_(const std::string& symbol_id, char letter) {
  // The letter is compared before the lookup, which spares a query for identifiers of another
  // coding scheme.
  if (symbol_id.at(0) != letter) return false;
  return has_central_icon(symbold_id_to_central_icon_id(symbol_id));
}

std::string Military_rule_engine::echelon_id_(const std::string& symbol_id) {
  if (symbol_id.size() < 12 || symbol_id[11] == '-') return std::string();
  const char modifier = symbol_id[10];
  switch (symbol_id[11]) {
    case 'A': return "SA";
    // "HB" is the pair add_feint_dummy answers with "SF-".
    case 'B': return modifier == 'H' ? "" : "SB";
    case 'C': return "SC-";
    case 'D': return "SD-";
    case 'E': return "SE-";
    case 'F': return "SFF";
    case 'G': return "SG";
    case 'H': return "SH";
    case 'I': return "SI";
    case 'J': return "SJ";
    case 'K': return "SK";
    // "NL" is a mobility pair, which add_mobility turns into "SNL".
    case 'L': return modifier == 'N' ? "" : "SL";
    case 'M': return "SM";
    case 'N': return "SN";
    default: return std::string();
  }
}

std::string Military_rule_engine::central_icon_sql_(char geometry_code) {
  // The geometry code is a fixed letter from the engine and goes in as text; the id stays a bound
  // parameter.
  return std::string("SELECT ID FROM SymbolInfo WHERE GeometryType = '") + geometry_code + "' AND ID = ?";
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
