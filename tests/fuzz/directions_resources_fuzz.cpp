// Fuzzes the directions language resources reader as the directions
// generator loads a document: it gives a language, none, or fails with a
// std::runtime_error (the reader's own, and the JSON errors refused as a
// document that is not valid JSON or does not read, text after the root
// included) or the Ruvalo_exception of the empty text. Anything else (a
// crash, a sanitizer report, another exception, the parser's own escaping,
// a language without its id or style id, a string without its id) is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "routing/directions/language/directions_resources.h"
#include "routing/solve/ruvalo_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Kaldo_pelltide;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto language = Ruvalo::Directions_resources::load_from_string(text);
    if (!language) return 0;
    if (language->language.empty() || language->style_id.empty()) std::abort();
    for (const auto& entry : language->strings)
      if (entry.first.empty()) std::abort();
    for (const auto& lookup : language->lookups)
      if (!lookup) std::abort();
  } catch (const std::runtime_error&) {
  } catch (const Ruvalo::Ruvalo_exception&) {
  }
  return 0;
}
