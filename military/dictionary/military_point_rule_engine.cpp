// Military_point_rule_engine: the modifier rules of point symbols.
#include "military/dictionary/military_point_rule_engine.h"

#include <cstring>

#include "military/dictionary/military_constants.h"

namespace Kaldo_pelltide {
namespace Cim_rule_engine {

namespace {

// Whether the identifier has position `position` (from 1) and it is one of `set`.
bool point_rule_at_(const std::string& symbol_id, std::size_t position, const char* set) {
  // The size test comes first so that the index stays in range. strchr also matches the terminator
  // of the set, so a '\0' inside the identifier has to be ruled out separately.
  return symbol_id.size() >= position && std::strchr(set, symbol_id[position - 1]) != nullptr &&
         symbol_id[position - 1] != '\0';
}

}  // namespace

std::string Military_point_rule_engine::base_rule_engine_geometry() const { return Military::point_geometry; }

std::string Military_point_rule_engine::name() const {
  return std::string(Military::standard_name) + Military::point_geometry + Military::rule_engine_suffix;
}

std::string Military_point_rule_engine::central_icon_query(const std::string&) const {
  return central_icon_sql_('P');
}

void Military_point_rule_engine::add_mobility(const std::string& symbol_id, std::vector<std::string>& ids) {
  // Both characters go into the id: "MO" in positions 11 and 12 gives "SMO", and "NL" gives "SNL",
  // for which echelon_id_ returns nothing.
  if (symbol_id.size() >= 12 && point_rule_at_(symbol_id, 11, "MN") && point_rule_at_(symbol_id, 1, "SIOE"))
    ids.push_back(std::string("S") + symbol_id[10] + symbol_id[11]);
}

void Military_point_rule_engine::add_damaged(const std::string& symbol_id, std::vector<std::string>& ids) {
  // Reads the status from the identifier itself, because the central icon id has it mapped to 'P'.
  // A status of 'D' gives "SD"; 'P' or 'A' adds nothing.
  if (symbol_id.size() >= 4 && point_rule_at_(symbol_id, 1, "SIO") && point_rule_at_(symbol_id, 4, "CDFX"))
    ids.push_back(std::string("S") + symbol_id[3]);
}

void Military_point_rule_engine::add_echelon(const std::string& symbol_id, std::vector<std::string>& ids) {
  const std::string id = echelon_id_(symbol_id);
  if (!id.empty()) ids.push_back(id);
}

void Military_point_rule_engine::add_task_force(const std::string& symbol_id, std::vector<std::string>& ids) {
  // The position 11 sets of this rule, the feint rule and the headquarters rule overlap: 'D' is in
  // all three, so one identifier can receive "SE", "SF-" and an "HQ_" id.
  if (symbol_id.size() >= 12 && point_rule_at_(symbol_id, 1, "SIO") && point_rule_at_(symbol_id, 11, "BDEG"))
    ids.push_back("SE");
}

void Military_point_rule_engine::add_feint_dummy(const std::string& symbol_id, std::vector<std::string>& ids) {
  if (symbol_id.size() < 12 || !point_rule_at_(symbol_id, 1, "SIO")) return;
  // 'H' alone belongs to add_installation; only "HB" counts here, and echelon_id_ leaves that pair
  // out so that its 'B' is not taken for an echelon.
  if (point_rule_at_(symbol_id, 11, "CDFG") || (symbol_id[10] == 'H' && symbol_id[11] == 'B')) ids.push_back("SF-");
}

void Military_point_rule_engine::add_head_quarters(const std::string& symbol_id, std::vector<std::string>& ids) {
  if (symbol_id.size() < 12 || !point_rule_at_(symbol_id, 1, "SIO") || !point_rule_at_(symbol_id, 11, "ABCD")) return;
  // The mapping folds the identities into four letters, so 'K' becomes 'H' and yields "HQ_H". The
  // test after it matters only if an override returns some other letter.
  const char identity = replace_second_character(symbol_id[1]);
  if (identity == 'F' || identity == 'H' || identity == 'N' || identity == 'U')
    ids.push_back(std::string("HQ_") + identity);
}

void Military_point_rule_engine::add_installation(const std::string& symbol_id, std::vector<std::string>& ids) {
  // Eleven characters are enough because position 12 is not read.
  if (symbol_id.size() < 11 || !point_rule_at_(symbol_id, 1, "SOE") || symbol_id[10] != 'H') return;
  const char identity = replace_second_character(symbol_id[1]);
  if (identity == 'F' || identity == 'H' || identity == 'N' || identity == 'U')
    ids.push_back(std::string("SINSTALL") + identity);
}

void Military_point_rule_engine::add_frame_modifier(const std::string& symbol_id, std::vector<std::string>& ids) {
  if (symbol_id.size() < 2 || !point_rule_at_(symbol_id, 1, "SIOE")) return;
  // Switches on the unmapped letter: replace_second_character turns both 'J' and 'K' into 'H',
  // which would lose the difference between "JOKER" and "FAKER".
  switch (symbol_id[1]) {
    case 'D': case 'G': case 'L': case 'M': case 'W': ids.push_back("EX_F"); break;
    case 'J': ids.push_back("JOKER"); break;
    case 'K': ids.push_back("FAKER"); break;
    default: break;
  }
}

}  // namespace Cim_rule_engine
}  // namespace Kaldo_pelltide
