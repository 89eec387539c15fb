// Relationships and reverse relationships over the items the independent
// test-locator writer makes from a generated address table: every id's
// links and every record's values against the writer's model, the encoded
// list cases, the browsers' cursor contract, memory figures and the header
// faults.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "common/string_utils.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/relationship_impl.h"
#include "geocoding/store/relationship_reverse.h"
#include "geocoding/store/stream_factory.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/values/geocode_exception.h"
#include "memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Common::JSON_array;
using Common::JSON_object;
using Common::JSON_value;

// The writer's model of one entry. The manifest is static, so it is parsed on the first call only
// and outlives the references that tests hold into it.
const JSON_object& item_(const std::string& entry) {
  static const JSON_object manifest = [] {
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    return JSON_object(text.str());
  }();
  return *manifest.get_JSON_object("relationships.lox")->get_JSON_object("items")->get_JSON_object(entry);
}

// Returns an entry's whole content as a string, so that tests can patch words in it before opening
// it from memory.
std::string relationship_entry_bytes_(const std::string& entry) {
  auto storage = Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/relationships.lox");
  auto stream = storage->open_file(entry);
  std::string out;
  char buffer[4096];
  // Appends exactly `got` bytes, so the loop relies on the container's stream returning the count
  // delivered, and 0 at the end. A Plain_file, which returns the count asked for, could not be
  // drained this way.
  for (int got; (got = stream->read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

// An item's header stores positions in this list, not ids: position 1 stands for 21, and 4 is the
// first position out of range. No id equals a position, so a mix-up of the two fails the tests.
const std::vector<unsigned> relationship_field_ids_{20, 21, 22, 23};

// Drains the browser from where its cursor stands, without a reset, so a browser already advanced
// gives only the remaining ids. Linked ids carry no ranking, hence the fixed flag and score.
std::vector<unsigned> ids_of_(Results_browser<Search_result_item>& browser) {
  std::vector<unsigned> ids;
  Search_result_item item;
  while (browser.next(&item)) {
    EXPECT_FALSE(item.preferred);
    EXPECT_EQ(item.score, 0.0);
    ids.push_back(item.id);
  }
  return ids;
}

std::vector<unsigned> json_ids_(const JSON_array& list) {
  std::vector<unsigned> ids;
  for (unsigned i = 0; i < list.size(); ++i) ids.push_back(static_cast<unsigned>(list.get_int64(i)));
  return ids;
}

// Takes bytes instead of an entry name, so that stored, patched and hand-built items all open the
// same way.
std::shared_ptr<Relationship_impl> open_relationship_(const std::string& bytes) {
  auto relationship = std::make_shared<Relationship_impl>();
  relationship->initialize(Test_support::bit_stream_over(bytes), relationship_field_ids_);
  return relationship;
}

TEST(Relationship, every_id_links_the_model_records) {
  for (const std::string entry : {"street.rel", "zone.REL"}) {
    SCOPED_TRACE(entry);
    const JSON_object& model = item_(entry);
    auto relationship = open_relationship_(relationship_entry_bytes_(entry));
    auto links = model.get_JSON_array("links");
    // Fatal on a mismatch, because the loop below uses the model's count to index the
    // relationship.
    ASSERT_EQ(relationship->num_ids(), links->size());
    auto fields = model.get_JSON_array("fields");
    ASSERT_EQ(relationship->num_fields(), fields->size());
    for (unsigned i = 0; i < fields->size(); ++i)
      EXPECT_EQ(relationship->get_field(i), relationship_field_ids_[static_cast<unsigned>(fields->get_int64(i))]);
    for (unsigned id = 0; id < links->size(); ++id) {
      auto browser = relationship->get_links(id);
      std::vector<unsigned> expected = json_ids_(*links->get_JSON_array(id));
      EXPECT_EQ(browser->has_results(), !expected.empty()) << id;
      EXPECT_EQ(ids_of_(*browser), expected) << id;
    }
    // The first id past the end is a caller's error and gives std::out_of_range, while a damaged
    // item gives Geocode_exception.
    EXPECT_THROW(relationship->get_links(links->size()), std::out_of_range);
    try {
      relationship->get_field(fields->size());
      ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Field position is out of range");
    }
    // Own bytes: 4 a field + 132, beside the link storage's.
    Compressed_storage_uint32 same;
    // The link storage starts after the header: two words and one word per field, so at byte 8 + 4
    // * 2 = 16 for two fields. Opening it separately gives its share of the fixed memory, which
    // leaves the relationship's own 4 * 2 + 132 = 140 bytes to check.
    same.initialize(Test_support::bit_stream_over(relationship_entry_bytes_(entry)), 8 + 4 * fields->size(), 1000);
    EXPECT_EQ(relationship->mc_get_unajustable_mem(), 4 * fields->size() + 132 + same.mc_get_unajustable_mem());
  }
}

TEST(Relationship, encoded_lists_runs_pairs_and_faults) {
  auto relationship = open_relationship_(relationship_entry_bytes_("edge.rel"));
  // 5, the run 10 .. 12, the pair 7 and 8.
  auto list = relationship->get_links(0);
  EXPECT_EQ(ids_of_(*list), (std::vector<unsigned>{5, 10, 11, 12, 7, 8}));
  // Filled with values that next must treat differently at the end of the list: the id stays,
  // while the flag and the score are cleared.
  Search_result_item item{99, true, 0.5};
  EXPECT_FALSE(list->next(&item));
  EXPECT_EQ(item.id, 99u);
  EXPECT_FALSE(item.preferred);
  EXPECT_EQ(item.score, 0.0);
  // has_results tells whether the list holds ids, not whether any are left, so an exhausted cursor
  // does not change it.
  EXPECT_TRUE(list->has_results());
  // reset in the middle of the run starts again at the first id.
  list->reset();
  // Three steps give 5, 10 and 11, which leaves the cursor inside the run; the next reset must
  // also drop the rest of that run.
  for (int i = 0; i < 3; ++i) list->next(&item);
  EXPECT_EQ(item.id, 11u);
  EXPECT_TRUE(list->has_results());
  list->reset();
  EXPECT_EQ(ids_of_(*list), (std::vector<unsigned>{5, 10, 11, 12, 7, 8}));
  // A clone has its own cursor, reset.
  list->reset();
  // Moves the source past 5 before cloning: the clone still starts at 5, and the source goes on
  // from 10, so neither cursor affects the other.
  list->next(&item);
  auto clone = list->clone();
  EXPECT_EQ(ids_of_(*clone), (std::vector<unsigned>{5, 10, 11, 12, 7, 8}));
  EXPECT_EQ(ids_of_(*list), (std::vector<unsigned>{10, 11, 12, 7, 8}));

  auto empty = relationship->get_links(1);
  EXPECT_FALSE(empty->has_results());
  EXPECT_FALSE(empty->next(&item));
  EXPECT_FALSE(empty->has_results());
  // A run of no ids yields nothing and is no result.
  auto no_run = relationship->get_links(2);
  EXPECT_EQ(ids_of_(*no_run), (std::vector<unsigned>{9}));
  // A run marker without its start and count.
  auto broken = relationship->get_links(3);
  // Lists are decoded as they are read: opening this one succeeds and 3 comes out, and the fault
  // shows only when the cursor reaches the marker.
  ASSERT_TRUE(broken->next(&item));
  EXPECT_EQ(item.id, 3u);
  EXPECT_THROW(broken->next(&item), std::out_of_range);
}

TEST(Relationship, lists_name_ids_below_the_linked_id_count) {
  // Lists: 0 the edge cases' (5, the run 10 .. 12, the pair 7 and 8); 1 the
  // run 0 .. 3 twice; 2 a run that would wrap past the 32-bit ids.
  const std::string bytes =
      Test_support::item_header(0, {0}) +
      Test_support::one_block_u32_storage({3, 4, 10, 17, 5, 5, 0xFFFFFFFF, 10, 3, 0x80000007, 6, 0xFFFFFFFF, 0, 4,
                                           0xFFFFFFFF, 0, 4, 3, 0xFFFFFFFF, 0xFFFFFFF0, 0x20});
  // The storage above reads: 3 lists, starting at values 4, 10 and 17; at each start the list's
  // length in values, then the list. 0xFFFFFFFF opens a run and is followed by its first id and
  // its count. A set top bit marks a pair, so 0x80000007 is 7 and 8. The run of list 2 would end
  // at 0xFFFFFFF0 + 0x20, beyond 2^32, and fails even with no id count set.
  struct Case {
    unsigned list;
    std::uint64_t count;  // 2^32: not set
    std::vector<unsigned> ids;  // before the failure, if any
    bool fails;
  } cases[] = {
      {0, 1ull << 32, {5, 10, 11, 12, 7, 8}, false},
      {0, 13, {5, 10, 11, 12, 7, 8}, false},
      {0, 12, {5}, true},  // the run ends at 12
      {0, 5, {}, true},
      {1, 8, {0, 1, 2, 3, 0, 1, 2, 3}, false},
      {1, 7, {0, 1, 2, 3}, true},  // eight ids of seven
      {2, 1ull << 32, {}, true},
      {1, 1, {}, true},  // six values cannot name one id each
  };
  // A run is checked whole before it yields anything: below 12, the run 10 .. 12 fails without
  // giving 10 or 11, so only 5 is kept. Repeated ids count each time: below 7, the second run of
  // list 1 would bring the total from 4 to 8 and is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.list) + " below " + std::to_string(c.count));
    auto relationship = open_relationship_(bytes);
    if (c.count < (1ull << 32)) relationship->set_linked_id_count(static_cast<unsigned>(c.count));
    std::vector<unsigned> ids;
    Search_result_item item;
    bool failed = false;
    try {
      // Opening the list is inside the try as well, so a fault counts whether it is found here or
      // while stepping.
      auto list = relationship->get_links(c.list);
      while (list->next(&item)) ids.push_back(item.id);
    } catch (const Geocode_exception& e) {
      failed = e.code == Geocode_error::bad_format;
    }
    EXPECT_EQ(failed, c.fails);
    EXPECT_EQ(ids, c.ids);
  }
}

// The item's bytes with the 32-bit word at `offset` replaced.
std::string with_word_(std::string bytes, std::size_t offset, std::uint32_t value) {
  // `offset` is in bytes, so word w is at 4 * w, and all four bytes must lie inside the string.
  // The string is a copy, which keeps the caller's bytes intact for the next case.
  std::memcpy(&bytes[offset], &value, 4);
  return bytes;
}

TEST(Relationship, header_faults_and_the_field_list_alone) {
  std::string bytes = relationship_entry_bytes_("zone.REL");
  std::vector<unsigned> fields;
  Relationship_impl::get_fields(Test_support::bit_stream_over(bytes), relationship_field_ids_, fields);
  // The header holds positions 1 and 0, and the ids come out in the header's order, not sorted.
  EXPECT_EQ(fields, (std::vector<unsigned>{21, 20}));
  // In this two-field item the count is at byte 4, the positions at 8 and 12, and the link
  // storage's first word at 16. A count of 0x10000000 would need 1 GiB of positions.
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
  } cases[] = {
      {"field position at the list's size", 12, 4},
      {"more fields than the item holds", 4, 0x10000000},
      {"link storage table outside the item", 16, 0x7FFFFFF0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = with_word_(bytes, c.offset, c.value);
    EXPECT_THROW(open_relationship_(bad), Geocode_exception);
    // get_fields stops before the link storage, so a fault at byte 16 does not concern it; only
    // faults in the count or the positions must make it throw.
    if (c.offset < 16) {
      EXPECT_THROW(Relationship_impl::get_fields(Test_support::bit_stream_over(bad), relationship_field_ids_, fields),
                   Geocode_exception);
    }
  }
}

// Columns 0 and 1 hold 32-bit numbers, column 2 64-bit numbers and column 3 text. The text getter
// works on all of them and writes numbers in decimal; the numeric getters accept only their own
// width.
TEST(Relationship_reverse, every_record_value_against_the_model) {
  const JSON_object& model = item_("records.rev");
  Relationship_reverse_impl reverse;
  reverse.initialize(Test_support::bit_stream_over(relationship_entry_bytes_("records.rev")), relationship_field_ids_);
  auto columns = model.get_JSON_array("columns");
  ASSERT_EQ(reverse.num_fields(), 4u);
  unsigned records = columns->get_JSON_array(0)->size();
  ASSERT_EQ(reverse.num_records(), records);
  for (unsigned f = 0; f < 4; ++f) EXPECT_EQ(reverse.get_field(f), relationship_field_ids_[f]);
  for (unsigned r = 0; r < records; ++r) {
    for (unsigned f = 0; f < 2; ++f) {
      unsigned value = 0;
      ASSERT_TRUE(reverse.get_value(r, f, &value));
      EXPECT_EQ(value, static_cast<unsigned>(columns->get_JSON_array(f)->get_int64(r)));
      std::wstring text;
      ASSERT_TRUE(reverse.get_value(r, f, &text));
      EXPECT_EQ(text, std::to_wstring(value));
    }
    unsigned long long house = 0;
    ASSERT_TRUE(reverse.get_value(r, 2, &house));
    // The model keeps this column as decimal text, which serves both checks: parsed for the
    // number, and widened character by character for the text, which is enough for digits.
    const std::string& house_text = columns->get_JSON_array(2)->get_string(r);
    EXPECT_EQ(house, std::stoull(house_text));
    std::wstring text;
    ASSERT_TRUE(reverse.get_value(r, 2, &text));
    EXPECT_EQ(text, std::wstring(house_text.begin(), house_text.end()));
    std::wstring name;
    ASSERT_TRUE(reverse.get_value(r, 3, &name));
    std::wstring expected;
    // Names may go beyond ASCII, so they need a real conversion instead of the widening used for
    // digits.
    Common::String_utils::string_to_wstring(columns->get_JSON_array(3)->get_string(r), expected);
    EXPECT_EQ(name, expected);
  }
  // Another kind's getter answers false and leaves the output alone.
  unsigned narrow = 77;
  unsigned long long wide = 88;
  EXPECT_FALSE(reverse.get_value(0, 3, &narrow));
  EXPECT_FALSE(reverse.get_value(0, 0, &wide));
  EXPECT_FALSE(reverse.get_value(0, 2, &narrow));
  EXPECT_EQ(narrow, 77u);
  EXPECT_EQ(wide, 88u);
  // A record out of range throws, unlike a getter of the wrong kind, which just answers false.
  EXPECT_THROW(reverse.get_value(records, 0, &narrow), Geocode_exception);
  try {
    reverse.get_field(4);
    ADD_FAILURE() << "no throw";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "field index is out of range");
  }

  // The limit is shared equally among the four columns.
  unsigned fixed = reverse.mc_get_unajustable_mem();
  EXPECT_GT(fixed, 4u * 5 + 80);
  // Each column gets (4003 + 4 * fixed) / 4 = 1000 + fixed, and the result is the sum of the
  // shares, 4000 + 4 * fixed; the remainder of 3 is dropped.
  EXPECT_EQ(reverse.mc_set_adjustable_mem_limit(4003 + 4 * fixed), (4003 + 4 * fixed) / 4 * 4);
  reverse.deinitialize();
  EXPECT_EQ(reverse.num_records(), 0u);
  // The same cell was readable before; with the columns gone the answer is false, not the
  // exception for a record out of range.
  EXPECT_FALSE(reverse.get_value(0, 0, &narrow));
}

TEST(Relationship_reverse, no_fields_and_header_faults) {
  Relationship_reverse_impl none;
  none.initialize(Test_support::bit_stream_over(relationship_entry_bytes_("none.rev")), relationship_field_ids_);
  EXPECT_EQ(none.num_fields(), 0u);
  EXPECT_EQ(none.mc_get_unajustable_mem(), 80u);
  EXPECT_EQ(none.mc_get_adjustable_mem_max(), 0u);
  EXPECT_EQ(none.mc_get_adjustable_mem_used(), 0u);
  EXPECT_EQ(none.mc_get_adjustable_mem_limit(), 0u);
  // With no columns there is nothing to divide the limit by, so the answer must be 0 without a
  // division by the field count.
  EXPECT_EQ(none.mc_set_adjustable_mem_limit(1000), 0u);

  auto open = [](const std::string& bytes) {
    Relationship_reverse_impl reverse;
    reverse.initialize(Test_support::bit_stream_over(bytes), relationship_field_ids_);
  };
  std::string bytes = relationship_entry_bytes_("records.rev");
  // Words: 0 junk, 1 n = 4, 2..5 positions, 6 records, 7 n again, 8..11
  // kinds, 12..15 starts.
  auto expect_runtime_ = [&](const std::string& bad, const char* text) {
    try {
      open(bad);
      ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), text);
    }
  };
  // Byte 28 is word 7, the second field count; 3 there disagrees with the 4 in word 1.
  expect_runtime_(with_word_(bytes, 28, 3), "Invalid file");
  expect_runtime_(relationship_entry_bytes_("bad_kind.rev"), "Invalid file format");
  // Byte 40 is word 10, the kind of the third column. Its low byte 7 is no known kind, and the
  // bytes above it play no part.
  expect_runtime_(with_word_(bytes, 40, 0xCDCDCD07), "Invalid file format");
  // These three break the header's bounds: position 4 in a list of four ids, a field count far
  // larger than the item, and a last column starting outside it.
  EXPECT_THROW(open(with_word_(bytes, 16, 4)), Geocode_exception);
  EXPECT_THROW(open(with_word_(bytes, 4, 0x01000000)), Geocode_exception);
  EXPECT_THROW(open(with_word_(bytes, 60, 0x7FFFFFFF)), Geocode_exception);
  // The kind is the low byte only.
  open(with_word_(bytes, 32, 0x12345600));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
