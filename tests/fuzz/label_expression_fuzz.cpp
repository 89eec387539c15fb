// Fuzzes the label expression parser and evaluator: any text ends in the
// parsed or the error state (never a throw, never unbounded recursion); a
// text in error evaluates to the empty text; evaluation against a fixed
// feature ends with a text or Variant's std::runtime_error. The result then
// goes through the line stacking with a count taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>

#include "labeling/expressions/label_expression.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Variant;

const Labeling::Attribute_map& feature() {
  static const Labeling::Attribute_map attributes = [] {
    // A zone with an empty name: %Z formats to the empty text.
    setenv("TZ", "<>0", 1);
    tzset();
    return Labeling::Attribute_map{
        {"NAME", Variant("Main Street North")}, {"POP", Variant(30720)},
        {"TEXT", Variant("12abc")},            {"WORD", Variant("abc")},
        {"UINT", Variant(4000000000u)},        {"LL", Variant(-1234567890123LL)},
        {"SHORT", Variant(short(3))},          {"FLOAT", Variant(2.5f)},
        {"BOOL", Variant(false)},              {"EMPTY", Variant()},
        {"DATE", Variant(Variant::Date_wrapper(1000000000.0))},
        {"BIG_DATE", Variant(Variant::Date_wrapper(1e300))},
    };
  }();
  return attributes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Labeling::Label_expression_ expression(text);
  if (expression.empty() != text.empty()) std::abort();
  std::string result;
  try {
    result = expression.eval(feature()).value_as_string();
  } catch (const std::runtime_error&) {
    if (expression.has_error()) std::abort();
    return 0;
  }
  if (expression.has_error() && !result.empty()) std::abort();
  const int characters = size > 0 ? int(data[0]) - 16 : 0;
  const std::size_t before = result.size();
  Labeling::stack_string_if_needed(result, characters);
  if (result.size() < before) std::abort();
  return 0;
}
