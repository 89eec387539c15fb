// The generated street-address locator ("streets.*" of the test locators):
// its definition, its data and a parser over both, and its records as the
// manifest lists them.
#pragma once

#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/json_value.h"
#include "geocoding/definition/mapping_schema.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/locators/locator_file.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/store/data_manager.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/values/property_set.h"
#include "tests/geocoding/definition/definition_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Street_test {

// One row of the manifest's "records" array, filled by position: house from element 0, street from
// 1, x from 2, y from 3. The member order must match the braced initialiser in street_model.
struct Record {
  std::string house;
  unsigned street;
  double x, y;
};

struct Street_model {
  std::vector<std::string> streets;
  std::vector<Record> records;
};

// Parses the manifest on the first call for a name and answers later calls from the static map.
// The returned reference stays valid while other names are added, because an unordered_map does
// not move its elements when it rehashes.
inline const Street_model& street_model(const std::string& name = "streets") {
  static std::unordered_map<std::string, Street_model> models;
  auto found = models.find(name);
  if (found != models.end()) return found->second;
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
  std::stringstream text;
  text << in.rdbuf();
  const Common::JSON_object manifest(text.str());
  const auto m = manifest.get_JSON_object(name);
  Street_model model;
  const auto streets = m->get_JSON_array("streets");
  for (unsigned i = 0; i < streets->size(); ++i) model.streets.push_back(streets->get_string(i));
  const auto records = m->get_JSON_array("records");
  for (unsigned i = 0; i < records->size(); ++i) {
    const auto a = records->get_JSON_array(i);
    model.records.push_back({a->get_string(0), static_cast<unsigned>(a->get_int64(1)), a->get_double(2),
                             a->get_double(3)});
  }
  // The model enters the map only once it is complete, so an exception while reading the manifest
  // leaves nothing half-filled for the next call to find.
  return models.emplace(name, std::move(model)).first->second;
}

// The locator's definition, data manager and parser.
struct Street_locator {
  // Members are destroyed in reverse order, so the parser goes before this object's hold on the
  // data and configuration it was built from.
  std::shared_ptr<Orbisk_configuration> configuration;
  std::shared_ptr<Data_manager_impl> data;
  std::unique_ptr<Parser> parser;

  // The order matters: the definition is loaded with the finished property set, the data manager's
  // parameters are drawn from the definition, and the parser receives the data manager only after
  // initialize.
  explicit Street_locator(const std::vector<std::pair<std::string, std::wstring>>& settings = {},
                          const std::string& name = "streets") {
    // The locator file's settings, then the test's.
    Locator_properties file;
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/" + name + ".loc");
    parse_locator_properties(in, file);
    std::shared_ptr<Property_set> locator = make_locator_property_set(file);
    for (const auto& s : settings) locator->set_property(s.first, Variant(s.second.c_str()));
    configuration = Definition_test::load_definition(name + ".locb", locator);
    Data_manager_impl::Parameters p;
    p.memory_manager = std::make_shared<Memory_manager_impl>();
    p.path = std::string(PELLTIDE_TEST_LOCATORS) + "/" + name + ".lox";
    const auto& fields = configuration->get_mapping_schema().datasource_fields;
    // Inverts the schema's field list into name to position, so the third field maps to 2. If a
    // name occurred twice, the later position would win.
    for (unsigned i = 0; i < fields.size(); ++i) p.field_indexes[fields[i].name] = i;
    configuration->get_dictionaries_word_separators(p.word_separators);
    configuration->get_dictionaries_search_modes(p.search_modes);
    data = std::make_shared<Data_manager_impl>();
    data->initialize(p);
    parser = std::make_unique<Parser>(configuration, data);
  }

  // Passes the whole text as the one input field "SingleLine". The list starts empty on each call,
  // so candidates of separate calls never mix.
  std::vector<std::shared_ptr<Candidate>> geocode(const std::string& text, bool best_only = true) {
    std::vector<std::shared_ptr<Candidate>> out;
    parser->find_address({{"SingleLine", text}}, best_only, false, nullptr, out);
    return out;
  }
};

}  // namespace Street_test
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
