// Fuzzes the filter text a Java app hands the symbol dictionary search: any
// text is read; what is read must survive being written as a filter text
// (escaped) and read again to the same keywords and filters. Refusals of a
// text that does not parse are expected outcomes, each with its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/exception.h"
#include "jni/bridge/attribute_json.h"
#include "jni/symbol/dictionary_filter_json.h"

namespace {

using namespace Kaldo_pelltide;

std::string dictionary_filter_fuzz_quoted_(const std::string& text) {
  return "\"" + Pelltide_java::escape_json_text(text) + "\"";
}

std::string dictionary_filter_fuzz_write_(const Pelltide_java::Dictionary_filter& filter) {
  std::string out = "{\"keywords\":[";
  for (std::size_t i = 0; i < filter.keywords.size(); ++i)
    out += (i ? "," : "") + dictionary_filter_fuzz_quoted_(filter.keywords[i]);
  out += "],\"filters\":[";
  for (std::size_t i = 0; i < filter.filters.size(); ++i)
    out += (i ? ",{" : "{") + dictionary_filter_fuzz_quoted_(filter.filters[i].first) + ":" +
           dictionary_filter_fuzz_quoted_(filter.filters[i].second) + "}";
  return out + "]}";
}

// The escapes replace what forms no character: compare after one pass.
bool dictionary_filter_fuzz_same_(const Pelltide_java::Dictionary_filter& a, const Pelltide_java::Dictionary_filter& b) {
  return a.keywords == b.keywords && a.filters == b.filters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Pelltide_java::Dictionary_filter first;
  try {
    first = Pelltide_java::read_dictionary_filter(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::invalid_argument& refusal) {
    if (*refusal.what() == '\0') std::abort();  // a refusal says why
    return 0;
  } catch (const std::shared_ptr<Common::Exception>&) {
    return 0;
  }
  const auto second = Pelltide_java::read_dictionary_filter(dictionary_filter_fuzz_write_(first));
  const auto third = Pelltide_java::read_dictionary_filter(dictionary_filter_fuzz_write_(second));
  if (!dictionary_filter_fuzz_same_(second, third)) std::abort();
  if (second.keywords.size() != first.keywords.size() || second.filters.size() != first.filters.size()) std::abort();
  return 0;
}
