// Language resources documents for the tests and benchmarks of directions:
// one language of a style with given strings, and the main texts a language
// of a built-in style must give (a text for every string id its
// instructions name) for languages that care only about some of the texts.
// Pure; any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "routing/directions/language/directions_configuration.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Directions_test {

/// A language resources document of one language for a style, with the
/// given (string id, template) pairs.
inline std::string language_document(const std::string& style_id, const std::string& language_id,
                                     const std::vector<std::pair<std::string, std::string>>& strings) {
  std::string list;
  for (const auto& s : strings) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + s.first + R"(","rule":")" + s.second + R"("})";
  }
  return R"({"directions":{"settings":{"style":[{"id":")" + style_id + R"(","language":{"id":")" + language_id +
         R"(","strings":[)" + list + "]}}]}}}";
}

/// `strings`, then a text for every string id the instructions of the
/// built-in style `style_id` name (none for another style), each rendering
/// as its id: the main texts its maneuvers and events need, which a
/// language may not lack. A repeated id keeps its first text.
inline std::vector<std::pair<std::string, std::string>> with_instruction_strings(
    const std::string& style_id, std::vector<std::pair<std::string, std::string>> strings) {
  if (const auto style = Directions_configuration::create_by_id(style_id)) {
    for (const Directions_configuration::Evaluator& evaluator : style->evaluators) {
      for (const Directions_configuration::Instruction& instruction : evaluator.instructions) {
        if (!instruction.string_id.empty())
          strings.emplace_back(instruction.string_id, "{" + instruction.string_id + "}");
      }
    }
  }
  return strings;
}

}  // namespace Directions_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
