/*
 * Answers a result expression's property reads from the parse bound by set_parser_state: child
 * values and candidate lists come from the parser, while writes and key listing go to the inner
 * set. The binding must come first, since get_property checks for it before it looks at the name.
 */
#include "geocoding/grammar/parser_property_set.h"

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

bool Parser_property_set::get_property(const std::string& name, Variant& value) {
  if (!parser_) throw Geocode_exception(Geocode_error::cannot_compute);
  if (!name.empty() && name[0] == '.') {
    // "..street" searches for "street" with original set, ".street" searches for the same name
    // without it.
    const bool original = name.size() > 1 && name[1] == '.';
    std::vector<std::shared_ptr<Candidate>> candidates;
    parser_->get_candidates(name.substr(original ? 2 : 1), original, candidates);
    std::vector<Variant> items;
    items.reserve(candidates.size());
    for (auto& c : candidates) items.emplace_back(std::move(c));
    value = Variant(std::move(items));
    return true;
  }
  if (!name.empty() && name[0] == '_') {
    // "_12" asks for child 12. Text that leaves n at 0 or below falls through to false, because
    // children count from 1.
    int n = 0;
    Common::String_utils::str_to_int32(name.c_str() + 1, static_cast<unsigned>(name.size() - 1), n);
    if (n > 0) return parser_->get_parsed_terminal(state_index_, static_cast<unsigned>(n), value);
  }
  return false;
}

void Parser_property_set::set_property(const std::string& name, const Variant& value) {
  // The refusal comes before the inner_ test, so it holds without an inner set too; other names
  // are then dropped silently.
  if (!name.empty() && name[0] == '_') throw Geocode_exception(Geocode_error::cannot_compute);
  if (inner_) inner_->set_property(name, value);
}

void Parser_property_set::set_property(const std::string& name, Variant&& value) {
  if (!name.empty() && name[0] == '_') throw Geocode_exception(Geocode_error::cannot_compute);
  if (inner_) inner_->set_property(name, std::move(value));
}

void Parser_property_set::get_property_keys(std::vector<std::string>& keys) {
  if (inner_) inner_->get_property_keys(keys);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
