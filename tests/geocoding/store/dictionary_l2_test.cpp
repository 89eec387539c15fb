// Second-level dictionaries over the items the independent test-locator
// writer makes: every tuple of the model found with its rank as value,
// absent tuples and tuples with open components against a filter over the
// model, with and without the negative cache; the table's small cases and
// the header faults.
#include "geocoding/store/dictionary_l2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/store/stream_factory.h"
#include "geocoding/values/geocode_exception.h"
#include "memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Common::JSON_object;

const JSON_object& item_(const std::string& entry) {
  static const JSON_object manifest = [] {
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    return JSON_object(text.str());
  }();
  return *manifest.get_JSON_object("relationships.lox")->get_JSON_object("items")->get_JSON_object(entry);
}

std::string entry_bytes_(const std::string& entry) {
  auto storage = Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/relationships.lox");
  auto stream = storage->open_file(entry);
  std::string out;
  char buffer[4096];
  for (int got; (got = stream->read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

const std::vector<unsigned> field_ids_{30, 31, 32};
constexpr unsigned any_ = Sparse_array::open_component;

std::unique_ptr<Dictionary_l2_impl> open_(const std::string& entry, bool negative_cache) {
  auto l2 = std::make_unique<Dictionary_l2_impl>();
  l2->initialize(Test_support::bit_stream_over(entry_bytes_(entry)), field_ids_, negative_cache);
  return l2;
}

// Counts the storage accesses the lookups report.
struct Counting_manager : Memory_manager {
  void cache_hit(unsigned, bool) override { ++accesses; }
  void add_memory_consumer(const std::string&, const std::shared_ptr<Memory_consumer>&) override {}
  void set_memory_size(unsigned) override {}
  void get_memory_info(unsigned*, unsigned*, unsigned*, unsigned*) override {}
  unsigned accesses = 0;
};

TEST(Dictionary_l2, every_model_tuple_and_open_components_against_the_model) {
  for (const std::string entry : {"street_zone.l2d", "triples.L2D"}) {
    for (bool cache : {false, true}) {
      SCOPED_TRACE(entry + (cache ? " with the negative cache" : ""));
      const JSON_object& model = item_(entry);
      auto l2 = open_(entry, cache);
      auto tuples = model.get_JSON_array("tuples");
      auto fields = model.get_JSON_array("fields");
      unsigned d = fields->size();
      ASSERT_EQ(l2->num_fields(), d);
      for (unsigned i = 0; i < d; ++i) EXPECT_EQ(l2->get_field(i), field_ids_[fields->get_int64(i)]);
      EXPECT_EQ(l2->num_keys(), tuples->size());
      std::vector<std::vector<unsigned>> all;
      for (unsigned t = 0; t < tuples->size(); ++t) {
        std::vector<unsigned> keys;
        for (unsigned i = 0; i < d; ++i) keys.push_back(static_cast<unsigned>(tuples->get_JSON_array(t)->get_int64(i)));
        all.push_back(keys);
        unsigned value = 0;
        ASSERT_TRUE(l2->find(keys.data(), &value));
        EXPECT_EQ(value, t);
      }
      // Tuples with some components open or changed, against the model.
      unsigned first_count = static_cast<unsigned>(model.get_int64("first_count"));
      for (unsigned t = 0; t < all.size(); t += 7) {
        for (unsigned mask = 1; mask < (1u << d); ++mask) {
          std::vector<unsigned> keys = all[t];
          for (unsigned i = 0; i < d; ++i)
            if ((mask >> i) & 1) keys[i] = (t / 7) % 3 == 0 ? keys[i] + 1 : any_;
          if (keys[0] == all[t][0] + 1 && t % 2) keys[0] = first_count;  // beyond the first dimension
          std::vector<unsigned> expected;
          for (unsigned u = 0; u < all.size(); ++u) {
            bool match = true;
            for (unsigned i = 0; i < d; ++i) match = match && (keys[i] == any_ || keys[i] == all[u][i]);
            if (match) expected.push_back(u);
          }
          for (int twice = 0; twice < 2; ++twice) {
            std::vector<unsigned> values;
            EXPECT_EQ(l2->find(keys.data(), values), !expected.empty());
            EXPECT_EQ(values, expected) << t << " " << mask;
          }
        }
      }
    }
  }
}

TEST(Dictionary_l2, small_table_cases) {
  auto l2 = open_("small.l2d", false);
  struct Case {
    unsigned keys[2];
    bool found;
    unsigned value;
  } cases[] = {{{1, 9}, true, 11}, {{1, 4}, true, 10}, {{1, 5}, false, 0}, {{3, 4}, false, 0},
               {{0, 0}, true, 0},  {{0, 9}, true, 9},  {{2, 0}, false, 0}, {{0, 10}, false, 0}};
  for (const Case& c : cases) {
    unsigned value = 12345;
    EXPECT_EQ(l2->find(c.keys, &value), c.found) << c.keys[0] << " " << c.keys[1];
    if (c.found) {
      EXPECT_EQ(value, c.value);
    }
  }
  unsigned keys[] = {1, any_};
  std::vector<unsigned> values;
  EXPECT_TRUE(l2->find(keys, values));
  EXPECT_EQ(values, (std::vector<unsigned>{10, 11}));
  // A table of one component answers nothing.
  auto one = open_("one.l2d", true);
  unsigned key = 0;
  unsigned value = 0;
  EXPECT_FALSE(one->find(&key, &value));
  values.clear();
  EXPECT_FALSE(one->find(&key, values));
  EXPECT_THROW(one->get_field(1), std::out_of_range);
}

TEST(Dictionary_l2, negative_cache_reads_an_absent_tuple_once) {
  auto l2 = open_("small.l2d", true);
  Counting_manager manager;
  l2->mc_set_memory_manager(0, &manager);
  unsigned absent[] = {1, 5};
  std::vector<unsigned> values;
  EXPECT_FALSE(l2->find(absent, values));
  EXPECT_GT(manager.accesses, 0u);
  unsigned before = manager.accesses;
  EXPECT_FALSE(l2->find(absent, values));
  EXPECT_EQ(manager.accesses, before);
  // A key id 0 counts as 1 in the slot: (0, 5) shares (1, 5)'s slot, is
  // present and still found; then the absent tuple is read again.
  unsigned present[] = {0, 5};
  EXPECT_TRUE(l2->find(present, values));
  EXPECT_EQ(values, (std::vector<unsigned>{5}));
  values.clear();
  EXPECT_FALSE(l2->find(absent, values));
  EXPECT_GT(manager.accesses, before);
  // Slots: the smallest prime of the list not below n0 = 3.
  auto plain = open_("small.l2d", false);
  EXPECT_EQ(l2->mc_get_unajustable_mem() - plain->mc_get_unajustable_mem(), 12503u / 4 + 4u * 12503 * 2);
}

std::string with_word_(std::string bytes, std::size_t offset, std::uint32_t value) {
  std::memcpy(&bytes[offset], &value, 4);
  return bytes;
}

TEST(Dictionary_l2, header_faults_and_the_field_list_alone) {
  std::string bytes = entry_bytes_("triples.L2D");
  std::vector<unsigned> fields;
  Dictionary_l2_impl::get_fields(Test_support::bit_stream_over(bytes), field_ids_, fields);
  EXPECT_EQ(fields, (std::vector<unsigned>{32, 30, 31}));
  // Words: 0 junk, 1 keys, 2 F = 3, 3..5 positions, then the table.
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  } cases[] = {
      {"field position at the list's size", 16, 3},
      {"more fields than the item holds", 8, 0x20000000},
      {"table outside the item", 24, 0x7FFFFFF0},
      {"fewer fields than table components", 8, 2},
      {"a field named twice", 16, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dictionary_l2_impl l2;
    EXPECT_THROW(l2.initialize(Test_support::bit_stream_over(with_word_(bytes, c.offset, c.value)), field_ids_, false),
                 Geocode_exception);
  }
}

// An item (1 key) over the first `fields` fields whose table is `words`.
std::string l2_item_(std::uint32_t fields, const std::vector<std::uint64_t>& words) {
  std::vector<std::uint32_t> positions;
  for (std::uint32_t i = 0; i < fields; ++i) positions.push_back(i);
  // A word, then the key count before the fields.
  return Test_support::u32_bytes(0) + Test_support::item_header(1, positions) +
         Test_support::one_block_u32_storage(words);
}

TEST(Dictionary_l2, tables_that_cannot_hold_their_counts) {
  // Each refused before its negative cache of 4 x slots x components bytes
  // is made, both numbers from the table.
  struct Case {
    const char* what;
    std::vector<std::uint64_t> words;
  } cases[] = {
      {"first components beyond the table", {3, 0xFFFFFFF0u, 5, 0, 0}},
      {"more components than fields", {195, 1, 3, 0, 0}},
      {"both", {195, 0xFFFFFFF0u, 3, 0, 0}},
  };
  for (const Case& c : cases) {
    for (bool cache : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (cache ? " with the negative cache" : ""));
      Dictionary_l2_impl l2;
      EXPECT_THROW(l2.initialize(Test_support::bit_stream_over(l2_item_(3, c.words)), field_ids_, cache),
                   Geocode_exception);
    }
  }
  // The smallest table the counts fit: d 2, n0 1, one empty last-level node.
  Dictionary_l2_impl fits;
  fits.initialize(Test_support::bit_stream_over(l2_item_(2, {2, 1, 3, 0, 0})), field_ids_, true);
  unsigned keys[] = {0, 0};
  std::vector<unsigned> values;
  EXPECT_FALSE(fits.find(keys, values));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
