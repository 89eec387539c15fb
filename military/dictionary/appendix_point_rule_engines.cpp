// The point engines of appendixes A, E, G, D, C and B.
#include "military/dictionary/appendix_point_rule_engines.h"

#include "military/dictionary/dictionary_data_provider.h"
#include "military/dictionary/military_constants.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

namespace {

// Sorts point symbol identifiers by their first character and builds, for an accepted one, the
// ordered list of ids that make up the symbol. The A, G and D engines pass one vector through a
// fixed run of add_ steps, E inherits the run of A, and C and B leave get_json_ids to their base
// class. Each engine also names the table in Dictionary_data_provider that goes with its letter;
// those tables are static, so engines of different dictionaries share the entries. Acceptance is a
// check of the letter alone for A, E, G and D, while C and B also need is_point to hold.
std::string appendix_point_name_(const char* appendix) {
  return std::string(Military::standard_name) + appendix + Military::point_geometry + Military::rule_engine_suffix;
}

}  // namespace

// The steps share one vector, so their order here sets the order of the ids: central icon first,
// echelon last. Appendix_e_point_rule_engine inherits this method, so a step added or moved here
// changes "O" symbols as well as "S" symbols.
std::vector<std::string> Appendix_a_point_rule_engine::get_json_ids(const std::string& symbol_id) {
  std::vector<std::string> ids;
  add_central_icon_id(symbol_id, ids);
  add_frame_modifier(symbol_id, ids);
  add_damaged(symbol_id, ids);
  add_feint_dummy(symbol_id, ids);
  add_task_force(symbol_id, ids);
  add_head_quarters(symbol_id, ids);
  add_mobility(symbol_id, ids);
  add_installation(symbol_id, ids);
  add_echelon(symbol_id, ids);
  return ids;
}
bool Appendix_a_point_rule_engine::is_point(const std::string& symbol_id) { return geometry_test_(symbol_id, 'S'); }
// Does not consult is_point, so an identifier is accepted even when no central icon is known for
// it: "SX" passes, while "sx" and the empty string fail.
bool Appendix_a_point_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'S';
}
std::string Appendix_a_point_rule_engine::appendix_string() const { return Military::appendix_a; }
// Goes through the virtual appendix_string(), which is why the appendix E engine gets its own name
// without overriding this method.
std::string Appendix_a_point_rule_engine::name() const { return appendix_point_name_(appendix_string().c_str()); }
Shared_id_table<bool>& Appendix_a_point_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_a_icon_ids;
}

bool Appendix_e_point_rule_engine::is_point(const std::string& symbol_id) { return geometry_test_(symbol_id, 'O'); }
bool Appendix_e_point_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'O';
}
std::string Appendix_e_point_rule_engine::appendix_string() const { return Military::appendix_e; }
// Keeps the entries for "O" identifiers apart from those of appendix A, although both engines run
// the same get_json_ids.
Shared_id_table<bool>& Appendix_e_point_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_e_icon_ids;
}

// Installation comes before mobility here, the reverse of appendix A, so the two sequences cannot
// be merged without changing the order of the ids.
std::vector<std::string> Appendix_g_point_rule_engine::get_json_ids(const std::string& symbol_id) {
  std::vector<std::string> ids;
  add_central_icon_id(symbol_id, ids);
  add_frame_modifier(symbol_id, ids);
  add_installation(symbol_id, ids);
  add_mobility(symbol_id, ids);
  return ids;
}
bool Appendix_g_point_rule_engine::is_point(const std::string& symbol_id) { return geometry_test_(symbol_id, 'E'); }
bool Appendix_g_point_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'E';
}
std::string Appendix_g_point_rule_engine::appendix_string() const { return Military::appendix_g; }
std::string Appendix_g_point_rule_engine::name() const { return appendix_point_name_(appendix_string().c_str()); }
Shared_id_table<bool>& Appendix_g_point_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_g_icon_ids;
}

std::vector<std::string> Appendix_d_point_rule_engine::get_json_ids(const std::string& symbol_id) {
  std::vector<std::string> ids;
  add_central_icon_id(symbol_id, ids);
  add_frame_modifier(symbol_id, ids);
  add_damaged(symbol_id, ids);
  return ids;
}
bool Appendix_d_point_rule_engine::is_point(const std::string& symbol_id) { return geometry_test_(symbol_id, 'I'); }
bool Appendix_d_point_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'I';
}
std::string Appendix_d_point_rule_engine::appendix_string() const { return Military::appendix_d; }
std::string Appendix_d_point_rule_engine::name() const { return appendix_point_name_(appendix_string().c_str()); }
Shared_id_table<bool>& Appendix_d_point_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_d_icon_ids;
}

bool Appendix_c_point_rule_engine::is_point(const std::string& symbol_id) { return geometry_test_(symbol_id, 'W'); }
// The letter is not enough here, because line and area symbols of appendix C begin with 'W' too;
// is_point leaves those to their own engines. It runs last, so it is asked only about identifiers
// with the right letter.
bool Appendix_c_point_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'W' && is_point(symbol_id);
}
std::string Appendix_c_point_rule_engine::appendix_string() const { return Military::appendix_c; }
std::string Appendix_c_point_rule_engine::name() const { return appendix_point_name_(appendix_string().c_str()); }
char Appendix_c_point_rule_engine::replace_second_character(char c) const { return c; }
char Appendix_c_point_rule_engine::replace_fourth_character(char c) const { return c; }
Shared_id_table<bool>& Appendix_c_point_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_c_icon_ids;
}

bool Appendix_b_point_rule_engine::is_point(const std::string& symbol_id) { return geometry_test_(symbol_id, 'G'); }
// Tactical lines and areas share the letter 'G', so is_point has to tell the point graphics from
// them.
bool Appendix_b_point_rule_engine::is_symbol_id_valid_for_engine(const std::string& symbol_id) {
  return !symbol_id.empty() && symbol_id[0] == 'G' && is_point(symbol_id);
}
std::string Appendix_b_point_rule_engine::appendix_string() const { return Military::appendix_b; }
std::string Appendix_b_point_rule_engine::name() const { return appendix_point_name_(appendix_string().c_str()); }
// Replaces the fallback id for tactical points only; the other point engines here keep the one
// they inherit.
std::string Appendix_b_point_rule_engine::unknown_symbol_json_id() const {
  return Military::unknown_tactical_point_json_id;
}
Shared_id_table<bool>& Appendix_b_point_rule_engine::main_id_table() {
  return Dictionary_data_provider::s_appendix_b_icon_ids;
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
