// Fuzzes address texts geocoded end to end: the bytes after one control byte
// are the UTF-8 single-line address given to the generated street locator's
// parser (best only or not, by bit 0 of the control byte; bit 1 picks the
// same town with its street scored by the text similarity plugin, alias
// flags and substitutions included; bit 2 the sample locator, any letter
// standing for any other, streets without a house number), whose walk
// searches the street dictionary fuzzily, tries the synonym variants of the
// street kinds and scores the records; and, split at the first byte 0x1F,
// the house and street fields of the small parse grammar (with bit 2 also
// of the sample locator), whose walk crosses input switches. Loading may
// fail only with code 8; a candidate must carry a score and text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/locators/locator_file.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/store/data_manager.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/store/plain_file.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "test_locators.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

struct Fuzz_geocoding_street_locator {
  std::shared_ptr<gc::Orbisk_configuration> streets;
  std::shared_ptr<gc::Data_manager_impl> data;
  std::unique_ptr<gc::Parser> parser;
};

struct Fuzz_geocoding_parsers {
  Fuzz_geocoding_street_locator plain;
  Fuzz_geocoding_street_locator scored;
  Fuzz_geocoding_street_locator sample;
  std::shared_ptr<gc::Orbisk_configuration> grammar;
  std::unique_ptr<gc::Parser> grammar_parser;
};

std::shared_ptr<gc::Orbisk_configuration> fuzz_geocoding_definition(const std::string& name,
                                                                    const std::shared_ptr<gc::Property_set>& props) {
  auto stream = std::make_shared<gc::Plain_file>();
  stream->initialize(std::string(PELLTIDE_TEST_LOCATORS) + "/" + name);
  return std::make_shared<gc::Orbisk_configuration>(stream, props);
}

Fuzz_geocoding_street_locator fuzz_geocoding_street_locator(const std::string& name) {
  Fuzz_geocoding_street_locator p;
  gc::Locator_properties file;
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/" + name + ".loc");
  gc::parse_locator_properties(in, file);
  p.streets = fuzz_geocoding_definition(name + ".locb", gc::make_locator_property_set(file));
  gc::Data_manager_impl::Parameters parameters;
  parameters.memory_manager = std::make_shared<gc::Memory_manager_impl>();
  parameters.path = std::string(PELLTIDE_TEST_LOCATORS) + "/" + name + ".lox";
  const auto& fields = p.streets->get_mapping_schema().datasource_fields;
  for (unsigned i = 0; i < fields.size(); ++i) parameters.field_indexes[fields[i].name] = i;
  p.streets->get_dictionaries_word_separators(parameters.word_separators);
  p.streets->get_dictionaries_search_modes(parameters.search_modes);
  p.data = std::make_shared<gc::Data_manager_impl>();
  p.data->initialize(parameters);
  p.parser = std::make_unique<gc::Parser>(p.streets, p.data);
  return p;
}

Fuzz_geocoding_parsers& fuzz_geocoding_parsers() {
  static Fuzz_geocoding_parsers parsers = [] {
    Fuzz_geocoding_parsers p;
    p.plain = fuzz_geocoding_street_locator("streets");
    p.scored = fuzz_geocoding_street_locator("streets_scored");
    p.sample = fuzz_geocoding_street_locator("streets_sample");
    p.grammar = fuzz_geocoding_definition("parse_grammar.locb", std::make_shared<gc::Property_set_impl>());
    p.grammar_parser = std::make_unique<gc::Parser>(p.grammar, nullptr);
    return p;
  }();
  return parsers;
}

void fuzz_geocoding_run(gc::Parser& parser, const std::unordered_map<std::string, std::string>& address,
                        bool best_only) {
  std::vector<std::shared_ptr<gc::Candidate>> out;
  try {
    parser.find_address(address, best_only, false, nullptr, out);
  } catch (const gc::Geocode_exception& e) {
    if (e.code != 8) std::abort();
    return;
  }
  for (const auto& c : out)
    if (!c || std::isnan(c->get_score()) || c->get_text().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  Fuzz_geocoding_parsers& p = fuzz_geocoding_parsers();
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool sample = (data[0] & 4) != 0;
  gc::Parser& streets = sample ? *p.sample.parser : (data[0] & 2) != 0 ? *p.scored.parser : *p.plain.parser;
  fuzz_geocoding_run(streets, {{"SingleLine", text}}, (data[0] & 1) != 0);
  const std::size_t split = text.find('\x1f');
  if (split == std::string::npos) {
    fuzz_geocoding_run(*p.grammar_parser, {{"SingleLine", text}}, true);
  } else {
    const std::unordered_map<std::string, std::string> fields{{"House", text.substr(0, split)},
                                                              {"Street", text.substr(split + 1)}};
    fuzz_geocoding_run(*p.grammar_parser, fields, true);
    if (sample) fuzz_geocoding_run(*p.sample.parser, fields, (data[0] & 1) != 0);
  }
  return 0;
}
