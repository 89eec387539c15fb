// Fuzzes the directions language resources reader: a document gives a
// language, none, or fails with the reader's std::runtime_error or the JSON
// parser's exception. Anything else (a crash, a sanitizer report, another
// exception, a language without its id or style id, a string without its id)
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "routing/directions/language/json_resources_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Kaldo_pelltide;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto language = Ruvalo::JSON_resources_parser().parse_resources(text);
    if (!language) return 0;
    if (language->language.empty() || language->style_id.empty()) std::abort();
    for (const auto& entry : language->strings)
      if (entry.first.empty()) std::abort();
    for (const auto& lookup : language->lookups)
      if (!lookup) std::abort();
  } catch (const std::runtime_error&) {
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  }
  return 0;
}
