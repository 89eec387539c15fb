/*
 * Produces the text a direction string shows for cross roads, signposts, exit counts, signs,
 * landmarks and road attributes. A get_text_ here takes the recognition result from its context to
 * pick a record of the leg, then reads that record through an evaluator found by key; the landmark
 * name comes straight from the result's extras, and the sign from the context's additional data.
 * Where several names can apply, they are added to a sub-context in order and the token's own
 * generator joins them through a nested template. A missing key gives empty text, not an error.
 */
#include "routing/directions/language/name_tokens.h"

#include <algorithm>
#include <locale>
#include <utility>
#include <vector>

#include "routing/directions/core/outgoing_adjacents_access.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_tokens.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Extra_name_ = Recognition_result::Extra_data_type;

// Without the space characters of the context's locale at either end.
std::string trim_name_(const std::string& text, const std::locale& locale) {
  const auto& ctype = std::use_facet<std::ctype<char>>(locale);
  const auto is_space = [&](char c) { return ctype.is(std::ctype_base::space, c); };
  const auto first = std::find_if_not(text.begin(), text.end(), is_space);
  // The backward search stops at first, so text of nothing but spaces gives an empty range and an
  // empty string. Inner spaces stay: " A 5 " becomes "A 5".
  const auto last = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(first), is_space).base();
  return std::string(first, last);
}

// Nested name templates render in miles and minutes, with miles as the
// length unit.
Text_generator::Context name_sub_context_(const Text_generator::Context& context) {
  return Text_tokens::sub_context(context, Distance_units::miles, Text_generator::Attribute_units::minutes,
                                  Text_generator::Attribute_units::miles);
}

}  // namespace

std::string Cross_names::get_text_(const Context& context) const {
  const Recognition_result& result = *context.result;
  const Recognition_data& data = context.data;
  int cross = 0;
  const int adjacencies = data.find_key(Recognition_data::s_adjacencies_evaluator);
  // A crossing at record 0 would read the record before the leg.
  if (!result.get_extra(Extra_name_::cross_record, cross) || cross <= 0 ||
      adjacencies == Recognition_data::s_invalid_key_index || data.get_road_name_keys().empty()) {
    return std::string();
  }
  Recognition_data::Evaluator_base& names = data.get_evaluator(data.get_road_name_keys().front());
  const int before = cross - 1;

  // The roads the maneuver leaves and enters are no crossing roads.
  std::vector<std::string> seen(1);
  // seen starts with the name of the road being left and later also holds the names already
  // listed. With "A" left, "B" entered and adjacents "A", "C", "", "C", "D", the template gets "C"
  // and "D".
  names.get_edge_info(before, seen.back());
  int entered = cross;
  // An extra that holds the invalid index must not reach get_edge_info, so the crossing record
  // takes its place.
  if (result.get_extra(Extra_name_::maneuver_record, entered) &&
      entered == Recognition_data::Evaluator_base::s_invalid_record_index) {
    entered = cross;
  }
  std::string entered_name;
  names.get_edge_info(entered, entered_name);
  if (entered_name != seen.back()) seen.push_back(entered_name);

  std::vector<int> adjacent;
  data.get_evaluator(adjacencies).get_edge_info(before, adjacent);
  Context sub = name_sub_context_(context);
  for (int a : adjacent) {
    std::string name;
    names.get_adjacent_info(before, a, name);
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    // The name must be added before the next line moves it into seen.
    sub.add_additional_data(name);
    seen.push_back(std::move(name));
  }
  std::string text;
  // The generator also runs when no name was left to add; a failed generation drops whatever text
  // it had built.
  if (!generator_->generate(sub, text)) return std::string();
  return text;
}

std::string Signpost_list_token::get_text_(const Context& context) const {
  if (key_index_ == Recognition_data::s_invalid_key_index) return std::string();
  std::vector<std::string> texts;
  context.data.get_evaluator(key_index_).get_edge_info(context.result->start.record, texts);
  if (texts.empty()) return std::string();
  Context sub = name_sub_context_(context);
  for (const auto& text : texts) sub.add_additional_data(trim_name_(text, *context.locale));
  std::string text;
  generator_->generate(sub, text);
  return text;
}

std::string Signpost_exit_token::get_text_(const Context& context) const {
  if (key_index_ == Recognition_data::s_invalid_key_index) return std::string();
  std::string text;
  context.data.get_evaluator(key_index_).get_edge_info(context.result->start.record, text);
  return trim_name_(text, *context.locale);
}

// Counts from 1 and adds one for each record from the start up to, but not including, the last
// that has two or more outgoing adjacents. With start 4 and last 7, records 4, 5 and 6 are tested;
// if 4 and 6 qualify, the text is "3".
std::string Exit_number::get_text_(const Context& context) const {
  if (key_index_ == Recognition_data::s_invalid_key_index) return std::string();
  const Recognition_result& result = *context.result;
  int last = result.end.record;
  result.get_extra(Extra_name_::sequence_end_record, last);
  int count = 1;
  // An evaluator of another type gives a null pointer here, and the text stays "1".
  auto* adjacencies = dynamic_cast<Outgoing_adjacents_access*>(&context.data.get_evaluator(key_index_));
  if (adjacencies != nullptr) {
    for (int i = result.start.record + 1; i <= last; ++i) {
      if (adjacencies->get_outgoing_adjacents(std::max(i - 1, 0), true).size() >= 2) ++count;
    }
  }
  return std::to_string(count);
}

std::string Sign_token::get_text_(const Context& context) const {
  double number = 0.0;
  if (!context.get_additional_data(0, number)) return std::string();
  // Zero counts as positive and gives "+".
  return number < 0.0 ? "-" : "+";
}

std::string Landmark_name::get_text_(const Context& context) const {
  std::string name;
  context.result->get_extra(Extra_name_::landmark_name, name);
  return name;
}

std::string Attribute_token::get_text_(const Context& context) const {
  // The key is looked up by name on each call, unlike the tokens that hold a key_index_.
  const int key = context.data.find_key(attribute_name_);
  if (key == Recognition_data::s_invalid_key_index) return std::string();
  const Recognition_result& result = *context.result;
  int record = result.start.record;
  result.get_extra(Extra_name_::maneuver_record, record);
  Recognition_data::Evaluator_base& evaluator = context.data.get_evaluator(key);
  std::string text;
  switch (element_type_) {
    case Element_type::edge:
      evaluator.get_edge_info(record, text);
      break;
    case Element_type::junction:
      if (record > 0) {
        // When the result has a last road record, it replaces the record chosen above and the
        // junction at that road's end is read; otherwise it is the junction where the chosen
        // record begins.
        if (result.get_extra(Extra_name_::last_road_record, record)) {
          evaluator.get_to_junction_info(record, text);
        } else {
          evaluator.get_from_junction_info(record, text);
        }
      }
      break;
    case Element_type::turn:
      // A turn attribute reads nothing and yields empty text.
      break;
  }
  return trim_name_(text, *context.locale);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
