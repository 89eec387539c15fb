// Fuzzes address texts through the parser of the generated town locator:
// the bytes (after two control bytes) are the UTF-8 value of the single-line
// field or of the street field; the loaded input is then walked position by
// position with every separator mode, the street symbol's terminal
// dictionary is matched fuzzily from every word start, and the parser's
// fuzzy strategy answers a search vector for every position at the
// sensitivity the second byte gives. Loading may fail only with code 8 (the
// fields of a multi-line address are missing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/store/plain_file.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "test_locators.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

class Fuzz_address_plugin : public gc::Plugin_method {
 public:
  void initialize(gc::Property_set&, const std::vector<gc::Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(gc::Value_buffer*, gc::Property_set*, gc::Variant&) override {}
};

struct Fuzz_address_locator {
  std::shared_ptr<gc::Orbisk_configuration> configuration;
  std::unique_ptr<gc::Parser> parser;
};

Fuzz_address_locator& fuzz_address_locator() {
  static Fuzz_address_locator locator = [] {
    try {
      gc::create_plugin("NoOp");
    } catch (const gc::Geocode_exception&) {
      gc::register_plugin("NoOp", [] { return std::make_shared<Fuzz_address_plugin>(); });
    }
    Fuzz_address_locator l;
    auto stream = std::make_shared<gc::Plain_file>();
    stream->initialize(std::string(PELLTIDE_TEST_LOCATORS) + "/town.locb");
    l.configuration = std::make_shared<gc::Orbisk_configuration>(stream, std::make_shared<gc::Property_set_impl>());
    l.parser = std::make_unique<gc::Parser>(l.configuration, nullptr);
    return l;
  }();
  return locator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  Fuzz_address_locator& l = fuzz_address_locator();
  gc::Parser& p = *l.parser;
  const bool single_line = (data[0] & 1) != 0;
  const std::string value(reinterpret_cast<const char*>(data + 2), size - 2);
  std::unordered_map<std::string, std::string> address;
  address[single_line ? "Full Address" : "street"] = value;
  try {
    p.set_address(address);
  } catch (const gc::Geocode_exception& e) {
    if (e.code != 8) std::abort();
    return 0;
  }
  gc::Parse_state& current = p.get_current();
  const gc::State* root = current.state;
  gc::Parser_input* input = current.input;
  const wchar_t* text = single_line ? p.get_single_line_input().begin() : p.get_inputs()[0].begin();
  (void)input;

  // Every separator mode from every position.
  gc::State probe;
  current.state = &probe;
  for (const wchar_t* at = text;; ++at) {
    for (std::uint8_t mode = 0; mode < 5; ++mode) {
      probe.pre_separators = mode;
      probe.post_separators = mode;
      current.separator_mode = static_cast<std::uint8_t>(data[0] >> 4 & 3);
      current.position = at;
      p.skip_separators();
      if (current.position < at) std::abort();
      p.check_post_separators(*at);
    }
    if (*at == 0) break;
  }
  current.state = root;

  // Fuzzy prefix matches of the street names from every word start.
  gc::Grammar& g = l.configuration->get_grammar();
  gc::Grammar_dictionary<gc::Symbol>* street = g.symbols.size() > 1 ? g.symbols[1]->dictionary : nullptr;
  if (street) {
    for (const wchar_t* at = text; *at; ++at) {
      if (at != text && !p.is_separator(at[-1])) continue;
      gc::Grammar_dictionary<gc::Symbol>::Match_handle h;
      h.text_start = h.text_position = at;
      for (int reports = 0; reports < 256 && street->match(h); ++reports)
        if (h.text_position < at || !h.result) std::abort();
    }
  }

  // The parser's strategy at the sensitivity of the second byte.
  gc::Search_strategy_impl& strategy = *p.get_search_strategy();
  strategy.set_spelling_sensitivity(static_cast<double>(data[1]), nullptr);
  std::size_t length = 0;
  while (text[length]) ++length;
  gc::Search_strategy::Vector v;
  for (std::size_t i = 0; i < length && i < 4096; ++i)
    strategy.get_search_vector(text, static_cast<unsigned>(length), static_cast<unsigned>(i), v);
  return 0;
}
