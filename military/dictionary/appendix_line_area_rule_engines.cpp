// The line and area engines of appendixes C and B.
#include "military/dictionary/appendix_line_area_rule_engines.h"

#include "military/dictionary/dictionary_data_provider.h"
#include "military/dictionary/military_constants.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

namespace {

std::string appendix_line_area_name_(const std::string& appendix, const char* geometry) {
  // Starting from a std::string makes each + a concatenation. The names differ only in the
  // appendix and geometry parts.
  return std::string(Military::standard_name) + appendix + geometry + Military::rule_engine_suffix;
}

// The exception of positions 3 to 10, or `fallback`.
std::string appendix_line_area_kind_(const Shared_id_table<std::string>& exceptions, const std::string& symbol_id,
                                     const char* fallback) {
  std::string kind;
  // The size check comes first because substr throws when its start lies past the end. An id such
  // as GFGPGLB----K--- gives the key GPGLB---, so ids that differ only in the first two characters
  // or after the tenth share an exception. A shorter id gives a shorter key.
  if (symbol_id.size() > 2 && exceptions.find(symbol_id.substr(2, 8), kind)) return kind;
  return fallback;
}

}  // namespace

// The area engine passes the same letter, so the letter alone does not tell lines from areas.
bool Appendix_c_line_rule_engine::is_line(const std::string& symbol_id) { return geometry_test_(symbol_id, 'W'); }
bool Appendix_c_line_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  // The empty test must come first, as there is no first character to compare. The letter and the
  // line test must both hold.
  return !symbol_id.empty() && symbol_id[0] == 'W' && is_line(symbol_id);
}
std::string Appendix_c_line_rule_engine::appendix_string() const { return Military::appendix_c; }
std::string Appendix_c_line_rule_engine::name() const {
  return appendix_line_area_name_(appendix_string(), Military::line_geometry);
}
// Positions 2 and 4 keep the character they are given, in both engines of appendix C.
char Appendix_c_line_rule_engine::replace_second_character(char c) const { return c; }
char Appendix_c_line_rule_engine::replace_fourth_character(char c) const { return c; }
Shared_id_table<bool>& Appendix_c_line_rule_engine::main_id_table() {
  // A reference to the provider's table, not a copy, so a change made through it is seen by every
  // other user of that table.
  return Dictionary_data_provider::s_appendix_c_line_ids;
}
// Adds nothing: the vector is left as it came in, whatever the symbol id.
void Appendix_c_line_rule_engine::add_echelon(const std::string&, std::vector<std::string>&) {}

bool Appendix_c_area_rule_engine::is_area(const std::string& symbol_id) { return geometry_test_(symbol_id, 'W'); }
bool Appendix_c_area_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  // Same order as in the line engine: not empty, then the letter, then the geometry test.
  return !symbol_id.empty() && symbol_id[0] == 'W' && is_area(symbol_id);
}
std::string Appendix_c_area_rule_engine::appendix_string() const { return Military::appendix_c; }
std::string Appendix_c_area_rule_engine::name() const {
  return appendix_line_area_name_(appendix_string(), Military::area_geometry);
}
char Appendix_c_area_rule_engine::replace_second_character(char c) const { return c; }
char Appendix_c_area_rule_engine::replace_fourth_character(char c) const { return c; }
Shared_id_table<bool>& Appendix_c_area_rule_engine::main_id_table() {
  // Areas have their own table, apart from the lines of the same appendix.
  return Dictionary_data_provider::s_appendix_c_area_ids;
}
// As for appendix C lines, no echelon entry is added for areas.
void Appendix_c_area_rule_engine::add_echelon(const std::string&, std::vector<std::string>&) {}

bool Appendix_b_line_rule_engine::is_line(const std::string& symbol_id) { return geometry_test_(symbol_id, 'G'); }
bool Appendix_b_line_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  // Differs from the appendix C check only in the letter, so an id starting with W is turned down
  // before is_line is called.
  return !symbol_id.empty() && symbol_id[0] == 'G' && is_line(symbol_id);
}
std::string Appendix_b_line_rule_engine::appendix_string() const { return Military::appendix_b; }
std::string Appendix_b_line_rule_engine::name() const {
  return appendix_line_area_name_(appendix_string(), Military::line_geometry);
}
Shared_id_table<bool>& Appendix_b_line_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_b_line_ids;
}
std::string Appendix_b_line_rule_engine::get_geometry_conversion_type(const std::string& symbol_id) {
  // Tests the geometry only and not the first letter, so it can differ from
  // is_symbol_id_valid_for_engine. An id that fails never reaches the exception table.
  if (!is_line(symbol_id)) return Military::gct_indeterminate;
  // A line is a polyline unless its positions 3 to 10 are listed with another type; the listed
  // type wins.
  return appendix_line_area_kind_(Dictionary_data_provider::s_appendix_b_line_exceptions, symbol_id,
                                  Military::gct_polyline);
}

bool Appendix_b_area_rule_engine::is_area(const std::string& symbol_id) { return geometry_test_(symbol_id, 'G'); }
bool Appendix_b_area_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'G' && is_area(symbol_id);
}
std::string Appendix_b_area_rule_engine::appendix_string() const { return Military::appendix_b; }
std::string Appendix_b_area_rule_engine::name() const {
  return appendix_line_area_name_(appendix_string(), Military::area_geometry);
}
Shared_id_table<bool>& Appendix_b_area_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_b_area_ids;
}
std::string Appendix_b_area_rule_engine::get_geometry_conversion_type(const std::string& symbol_id) {
  // Must precede the lookup, whose fallback would otherwise report a polygon for an id that is no
  // area.
  if (!is_area(symbol_id)) return Military::gct_indeterminate;
  // Uses the area exceptions, so an entry for a line has no effect here; without an entry the
  // result is a polygon.
  return appendix_line_area_kind_(Dictionary_data_provider::s_appendix_b_area_exceptions, symbol_id,
                                  Military::gct_polygon);
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
