// Fuzzes the directions style document reader: a document gives styles, or
// fails with the reader's std::runtime_error or the JSON parser's exception.
// Anything else (a crash, a sanitizer report, another exception, a style
// that breaks the model's invariants) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "routing/directions/language/json_directions_parser.h"

namespace {

using namespace Kaldo_pelltide;
using Config = Ruvalo::Directions_configuration;

void check_style(const Config::Style& style) {
  for (const Config::Fact& fact : style.facts)
    if (fact.id.empty()) std::abort();
  for (const Config::Evaluator& evaluator : style.evaluators)
    if (evaluator.recognizer_id.empty()) std::abort();
  for (const Config::Sector_token& token : style.sector_tokens) {
    for (const Config::Sector& sector : token.sectors)
      if (sector.span_type != Config::Sector_type::range) std::abort();
    if (token.none_sector.span_type == Config::Sector_type::other) std::abort();
    if (token.other_sector.span_type == Config::Sector_type::none) std::abort();
  }
  for (const auto& group : style.formatting.groups)
    if (!group) std::abort();
  for (const Config::Attribute& attribute : style.network.attributes)
    if (attribute.name.empty()) std::abort();
  for (const Config::Plugin& plugin : style.network.plugins)
    if (plugin.id.empty()) std::abort();
  for (const Config::Landmark_recognizer& landmark : style.landmarks)
    if (landmark.string_id.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& style : Ruvalo::JSON_directions_parser().parse_directions(text)) {
      if (!style) std::abort();
      check_style(*style);
    }
  } catch (const std::runtime_error&) {
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
  return 0;
}
