// The line and area families of the rule engines.
#include "military/dictionary/military_line_area_rule_engines.h"

#include "military/dictionary/military_constants.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

// Builds the id lists of line and area symbols from the shared base logic, with one letter of
// difference per family. get_json_ids puts the central icon id, or the family's unknown-symbol id,
// first and the echelon id after it when the modifiers give one. The base's icon test runs the SQL
// from central_icon_query, so an id counts as found only in rows of the family's own geometry.
std::vector<std::string> Military_line_rule_engine::get_json_ids(const std::string& symbol_id) {
  std::vector<std::string> ids;
  add_central_icon_id(symbol_id, ids);
  add_echelon(symbol_id, ids);
  return ids;
}

std::string Military_line_rule_engine::base_rule_engine_geometry() const { return Military::line_geometry; }

std::string Military_line_rule_engine::unknown_symbol_json_id() const { return Military::unknown_line_json_id; }

std::string Military_line_rule_engine::name() const {
  return std::string(Military::standard_name) + Military::line_geometry + Military::rule_engine_suffix;
}

std::string Military_line_rule_engine::central_icon_query(const std::string&) const { return central_icon_sql_('L'); }

void Military_line_rule_engine::add_echelon(const std::string& symbol_id, std::vector<std::string>& ids) {
  const std::string id = echelon_id_(symbol_id);
  // Position 12 of 'D' gives "SD-" and so "SD-/L"; without an echelon the list keeps its central
  // entry alone.
  if (!id.empty()) ids.push_back(id + "/L");
}

std::vector<std::string> Military_area_rule_engine::get_json_ids(const std::string& symbol_id) {
  std::vector<std::string> ids;
  add_central_icon_id(symbol_id, ids);
  add_echelon(symbol_id, ids);
  return ids;
}

std::string Military_area_rule_engine::base_rule_engine_geometry() const { return Military::area_geometry; }

std::string Military_area_rule_engine::unknown_symbol_json_id() const { return Military::unknown_area_json_id; }

std::string Military_area_rule_engine::name() const {
  return std::string(Military::standard_name) + Military::area_geometry + Military::rule_engine_suffix;
}

std::string Military_area_rule_engine::central_icon_query(const std::string&) const { return central_icon_sql_('A'); }

void Military_area_rule_engine::add_echelon(const std::string& symbol_id, std::vector<std::string>& ids) {
  const std::string id = echelon_id_(symbol_id);
  // The emptiness test keeps a bare "/A" out of the list when echelon_id_ finds nothing.
  if (!id.empty()) ids.push_back(id + "/A");
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
