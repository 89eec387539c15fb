// Fuzzes the directions template language: the first line is the template
// of "T", each further line the template of "L1", "L2", ... (so templates
// can reference one another, also in cycles), beside a fixed lookup "Side".
// Each template is built by the text generator factory and rendered, or
// fails with std::runtime_error. Anything else (a crash, a hang, a
// sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "routing/directions/language/text_generator_factory.h"
#include "tests/fuzz/fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Kaldo_pelltide;
  const Fuzz::Lines lines = Fuzz::split_lines(data, size);
  Ruvalo::Directions_resources::Language language;
  language.language = "en";
  language.style_id = "ZA Duruzed";
  for (int i = 0; i < lines.count(); ++i)
    language.strings.emplace_back(i == 0 ? std::string("T") : "L" + std::to_string(i), lines.texts[i]);
  auto side = std::make_unique<Ruvalo::Directions_resources::Lookup>();
  side->id = "Side";
  side->values = {{"L", "{left}"}, {"1", "(@L1 {x})"}};
  language.lookups.push_back(std::move(side));

  static const Ruvalo::Directions_configuration::Style style;
  static const Ruvalo::Recognition_data recognition_data({}, {}, {});
  Ruvalo::Text_generator_factory factory(style, language);
  std::unique_ptr<Ruvalo::Recognition_result> result;
  const Ruvalo::Text_generator::Context context(result, recognition_data, Ruvalo::Distance_units::meters,
                                                Ruvalo::Text_generator::Attribute_units::minutes,
                                                Ruvalo::Text_generator::Attribute_units::meters, false, false);
  for (const auto& string : language.strings) {
    try {
      const auto generator = factory.create(string.first, recognition_data);
      if (!generator) __builtin_trap();
      std::string text;
      generator->generate(context, text);
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
