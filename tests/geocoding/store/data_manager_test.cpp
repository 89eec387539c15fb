// The data manager over containers the independent test-locator writer
// makes: every item kind loaded by extension in any letter case, the fields
// item's names and types, the internal dictionaries tied, the redundant
// items skipped, every item registered with the memory manager, and each
// fault of the loader with its exact code or text.
#include "geocoding/store/data_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/store/dictionary_l2.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/store/memory_manager.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/store/relationship.h"
#include "geocoding/store/relationship_reverse.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/envelope.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Common::JSON_object;

const JSON_object& model_() {
  static const JSON_object manifest = [] {
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    return JSON_object(text.str());
  }();
  return *manifest.get_JSON_object("locator_data");
}

// Records the registrations and forwards them to a real manager.
struct Recording_manager : Memory_manager_impl {
  void add_memory_consumer(const std::string& name, const std::shared_ptr<Memory_consumer>& consumer) override {
    names.push_back(name);
    Memory_manager_impl::add_memory_consumer(name, consumer);
  }
  std::vector<std::string> names;
};

Data_manager_impl::Parameters parameters_(const std::string& container) {
  Data_manager_impl::Parameters p;
  p.memory_manager = std::make_shared<Recording_manager>();
  p.path = std::string(PELLTIDE_TEST_LOCATORS) + "/" + container;
  p.field_indexes = {{"STREET", 5}, {"Zone", 6}, {"house", 7}, {"Name", 8}, {"Shape", 9}, {"zip", 10}, {"Other", 11}};
  p.word_separators = {L"", L"", L"", L"", L"", L"-"};
  return p;
}

TEST(Data_manager, loads_every_item_kind) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "redundant items skipped" : "every item");
    Data_manager_impl manager;
    Data_manager_impl::Parameters p = parameters_("data_full.lox");
    p.skip_redundant_internal_items = skip;
    p.l2_dictionary_option = true;
    manager.initialize(p);
    const JSON_object& model = model_();
    // Fields: the name with blanks and another letter case resolves; "String"
    // is no type name.
    struct Type_case {
      unsigned field;
      Value_type type;
    } types[] = {{5, Value_type::string},   {6, Value_type::integer},  {7, Value_type::real},
                 {8, Value_type::none},     {9, Value_type::geometry}, {10, Value_type::object_id},
                 {11, Value_type::none},    {99, Value_type::none}};
    for (const Type_case& c : types) EXPECT_EQ(manager.get_field_type(c.field), c.type) << c.field;

    ASSERT_EQ(manager.num_dictionaries(), 2u);
    EXPECT_EQ(manager.get_dictionary(0)->get_field_id(), 5u);
    EXPECT_EQ(manager.get_dictionary(0)->num_keys(), static_cast<unsigned>(model.get_int64("streets")));
    EXPECT_EQ(manager.get_dictionary(1)->get_field_id(), 6u);
    EXPECT_EQ(manager.get_dictionary(1)->num_keys(), static_cast<unsigned>(model.get_int64("zones")));
    // street.rel's {5} lies inside street_zone.l2d's {5, 6}; zone.REL's
    // {6, 5} equals it, so neither of those two is skipped.
    ASSERT_EQ(manager.num_relationships(), skip ? 1u : 2u);
    auto zone = manager.get_relationship(skip ? 0 : 1);
    EXPECT_EQ(zone->num_fields(), 2u);
    EXPECT_EQ(zone->get_field(0), 6u);
    EXPECT_EQ(zone->get_field(1), 5u);
    ASSERT_EQ(manager.num_dictionaries_l2(), 1u);
    EXPECT_EQ(manager.get_dictionary_l2(0)->get_field(1), 6u);
    ASSERT_EQ(manager.num_relationships_reverse(), 1u);
    EXPECT_EQ(manager.get_relationship_reverse(0)->num_records(), static_cast<unsigned>(model.get_int64("records")));
    ASSERT_EQ(manager.num_geometry_storages(), 1u);
    EXPECT_EQ(manager.get_geometry_storage(0)->get_field(), 6u);
    // The geometry storage's envelope wins over the bounds item.
    EXPECT_EQ(manager.get_envelope(), manager.get_geometry_storage(0)->get_envelope());

    // Every item but the fields and bounds items is registered, in order.
    std::vector<std::string> expected = {"street.GGD", "street_words.ggw", "street_words.WDR", "zone.ggd",
                                         "zone.std",   "zone.str",         "street.rel",       "zone.REL",
                                         "street_zone.l2d", "records.Rev", "lines.shs"};
    if (skip) expected.erase(expected.begin() + 6);
    EXPECT_EQ(static_cast<Recording_manager&>(*p.memory_manager).names, expected);
    manager.preload_dictionaries();

    try {
      manager.initialize(p);
      ADD_FAILURE() << "no throw";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Data manager is already initialized");
    }
  }
}

TEST(Data_manager, bounds_item_without_geometry) {
  Data_manager_impl manager;
  Data_manager_impl::Parameters p = parameters_("data_bounds_only.lox");
  manager.initialize(p);
  std::shared_ptr<Geometry::Envelope> bounds = manager.get_envelope();
  ASSERT_NE(bounds, nullptr);
  Geometry::Envelope_2D e;
  bounds->query_envelope(e);
  EXPECT_EQ(e.xmin, -10);
  EXPECT_EQ(e.xmax, 10);
  EXPECT_EQ(e.ymin, -5);
  EXPECT_EQ(e.ymax, 5);
  EXPECT_TRUE(bounds->has_attribute(Geometry::Vertex_description::z));
  EXPECT_TRUE(bounds->has_attribute(Geometry::Vertex_description::m));
  EXPECT_EQ(manager.num_dictionaries(), 0u);
}

TEST(Data_manager, loader_faults) {
  struct Case {
    const char* container;
    int code;             // Geocode_exception code, or -1
    const char* message;  // the runtime_error or out_of_range text otherwise
  } cases[] = {
      {"missing.lox", 0, nullptr},
      {"data_no_fields.lox", 1, nullptr},
      {"data_empty_fields.lox", 1, nullptr},
      {"data_bad_field_position.lox", 1, nullptr},
      {"data_counts_differ.lox", -1, "Internal relationships number does not match number of internal dictionaries"},
      {"data_no_matching_relationship.lox", -1, "Internal dictionary does not have matching internal relationship"},
      {"data_no_l1.lox", -1, "Internal dictionary/relationship does not match any L1 dictionary"},
      {"data_relationship_without_fields.lox", -1, "Field position is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container);
    Data_manager_impl manager;
    Data_manager_impl::Parameters p = parameters_(c.container);
    try {
      manager.initialize(p);
      ADD_FAILURE() << "no throw";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(static_cast<int>(e.code), c.code);
    } catch (const std::exception& e) {
      EXPECT_EQ(c.code, -1);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // A field of the fields item that the locator does not map.
  Data_manager_impl manager;
  Data_manager_impl::Parameters p = parameters_("data_full.lox");
  p.field_indexes.erase("zip");
  try {
    manager.initialize(p);
    ADD_FAILURE() << "no throw";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::invalid_configuration);
  }
  p.memory_manager.reset();
  try {
    Data_manager_impl().initialize(p);
    ADD_FAILURE() << "no throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Memory manager is not set");
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
