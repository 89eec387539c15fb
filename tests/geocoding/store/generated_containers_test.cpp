// The containers the independent test-locator writer makes
// (tests/geocoding/data_gen/), read back entry by entry, array by array and
// value by value against the manifest it writes beside them.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "common/string_utils.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/store/deserialize_array.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/store/stream_factory.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Common::JSON_array;
using Common::JSON_object;

// Parsed on the first call and kept until the process ends, so the tests share one document and
// the returned reference stays valid. Nothing checks that the file opened: a missing manifest
// hands an empty text to the parser.
const JSON_object& manifest_() {
  static const JSON_object manifest = [] {
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    return JSON_object(text.str());
  }();
  return manifest;
}

// Stops at the first read that returns 0 or less, so an end of stream and a negative result look
// alike here; a stream that breaks off early shows up as a text shorter than the manifest's.
std::string read_all_(Input_stream& stream) {
  std::string out;
  // Reads of 777 bytes start at changing offsets: within 4096 bytes the sixth would begin at 3885
  // and have to run over the border.
  char buffer[777];  // not a divisor of the segment sizes
  for (int got; (got = stream.read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

std::string from_hex_(const std::string& hex) {
  std::string out;
  // Two digits make one byte: "0aff" gives 0x0A and 0xFF. Testing i + 1 < size() keeps an empty
  // text from underflowing and leaves out a last digit without a partner.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The cast is not checked at run time, so pass only names for which the factory really makes a
// Storage_ex; the look-ups by id below go through that type.
std::shared_ptr<Storage_ex> open_(const std::string& name) {
  return std::static_pointer_cast<Storage_ex>(
      Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/" + name));
}

// A bit stream over the entry, knowing its length.
std::shared_ptr<Bit_stream> entry_bits_(Stream_factory& storage, const std::string& entry) {
  auto stream = std::static_pointer_cast<Compound_file_input_stream>(storage.open_file(entry));
  return std::make_shared<Bit_stream>(stream, stream->get_size());
}

TEST(Generated_containers, every_entry_reads_back_exactly) {
  for (const std::string file : {"store_4096.lox", "store_small_segments.lox"}) {
    auto storage = open_(file);
    std::shared_ptr<JSON_array> entries = manifest_().get_JSON_object(file)->get_JSON_array("entries");
    ASSERT_GT(entries->size(), 0u);
    std::vector<std::string> listed;
    for (unsigned i = 0; i < entries->size(); ++i) {
      std::shared_ptr<JSON_object> entry = entries->get_JSON_object(i);
      const std::string& name = entry->get_string("name");
      // Dot-named entries are left out of the expected root listing only; they are still described
      // and read by id like the others. An empty name has '\0' at index 0 and so counts as listed.
      if (name[0] != '.') listed.push_back(name);
      bool folder = false;
      long long size = -1;
      std::string described;
      // The position in the manifest's list is also the id in the container, so the writer must
      // list entries in table order.
      ASSERT_TRUE(storage->describe_file_by_id(static_cast<int>(i), &folder, &size, &described));
      EXPECT_EQ(described, name);
      EXPECT_EQ(folder, entry->get_bool("folder")) << name;
      EXPECT_EQ(size, entry->get_int64("size")) << name;
      auto stream = storage->open_file_by_id(static_cast<int>(i));
      ASSERT_TRUE(stream) << name;
      EXPECT_EQ(read_all_(*stream), from_hex_(entry->get_string("hex"))) << file << " " << name;
      if (!entry->get_bool("folder")) continue;
      std::shared_ptr<JSON_array> children = entry->get_JSON_array("children");
      auto folder_storage = storage->open_storage_by_id(static_cast<int>(i));
      ASSERT_TRUE(folder_storage) << name;
      std::string child;
      unsigned count = 0;
      for (bool more = folder_storage->get_first(nullptr, nullptr, &child); more;
           more = folder_storage->get_next(nullptr, nullptr, &child), ++count) {
        // Stops before a surplus child would index past the manifest's list; the comparison after
        // the loop catches children that are missing.
        ASSERT_LT(count, children->size());
        EXPECT_EQ(child, children->get_JSON_array(count)->get_string(0));
        // A child is a pair of its name and its index in the entry table. The folder opens it by
        // name, and the bytes must be those of the entry at that index, which ties the two ways of
        // access together.
        std::shared_ptr<JSON_object> target =
            entries->get_JSON_object(static_cast<unsigned>(children->get_JSON_array(count)->get_int32(1)));
        EXPECT_EQ(read_all_(*folder_storage->open_file(child)), from_hex_(target->get_string("hex")));
      }
      EXPECT_EQ(count, children->size());
    }
    // The root lists every entry but the dot-named ones, in table order.
    std::vector<std::string> enumerated;
    std::string name;
    for (bool more = storage->get_first(nullptr, nullptr, &name); more; more = storage->get_next(nullptr, nullptr, &name)) {
      enumerated.push_back(name);
    }
    EXPECT_EQ(enumerated, listed) << file;
  }
}

TEST(Generated_containers, arrays_read_back_exactly) {
  std::shared_ptr<JSON_array> items = manifest_().get_JSON_object("arrays")->get_JSON_array("items");
  ASSERT_GT(items->size(), 0u);
  for (const std::string file : {"store_4096.lox", "store_small_segments.lox"}) {
    auto storage = open_(file);
    auto stream = entry_bits_(*storage, "arrays");
    for (unsigned i = 0; i < items->size(); ++i) {
      std::shared_ptr<JSON_object> item = items->get_JSON_object(i);
      std::shared_ptr<JSON_array> values = item->get_JSON_array("values");
      const std::string& kind = item->get_string("kind");
      // All items share one stream, and each array is decoded from wherever the stream stands, so
      // the position has to be set anew for each item.
      stream->set_position(item->get_int64("position"));
      if (kind == "uint32") {
        std::unique_ptr<unsigned int[]> got;
        ASSERT_EQ(deserialize_array<unsigned int>(*stream, got), values->size()) << i;
        for (unsigned k = 0; k < values->size(); ++k) EXPECT_EQ(got[k], values->get_int64(k)) << i << " " << k;
      } else if (kind == "uint64") {
        std::unique_ptr<unsigned long long[]> got;
        ASSERT_EQ(deserialize_array<unsigned long long>(*stream, got), values->size()) << i;
        // Compared as decimal text, since a value such as 18446744073709551615 does not fit the
        // signed 64-bit integers read from the manifest elsewhere.
        for (unsigned k = 0; k < values->size(); ++k) EXPECT_EQ(std::to_string(got[k]), values->get_string(k)) << i;
      } else {
        // One buffer holds start indexes and characters alike, and the returned size counts
        // strings, not units. For "AB" and "C" it could be 2, 5, A, B, 0, C, 0: string 1 starts at
        // got[1] = 5 and ends before the zero at 6.
        std::unique_ptr<std::uint16_t[]> got;
        ASSERT_EQ(deserialize_string_array(*stream, got), values->size()) << i;
        for (unsigned k = 0; k < values->size(); ++k) {
          std::wstring expected;
          Common::String_utils::string_to_wstring(values->get_string(k), expected);
          std::wstring text;
          for (unsigned at = got[k]; got[at] != 0; ++at) text.push_back(static_cast<wchar_t>(got[at]));
          EXPECT_EQ(text, expected) << i << " " << k;
        }
      }
    }
  }
}

// Every value of each generated storage, forwards and then backwards through
// a small cache.
template <typename Storage, typename Check>
void check_storage_(const std::shared_ptr<Bit_stream>& stream, const JSON_object& spec, unsigned count, Check check) {
  for (unsigned cached : {1000u, 1u}) {
    // A new storage for each cache size, so nothing cached in the first round can hide a wrong
    // read in the second.
    Storage storage;
    storage.initialize(stream, spec.get_int64("start"), cached);
    ASSERT_EQ(storage.size(), count) << spec.get_string("entry");
    for (unsigned k = 0; k < count; ++k) check(storage.at(k), k);
    // Testing before decrementing lets an unsigned index reach 0: a count of 3 visits 2, 1, 0, and
    // a count of 0 visits nothing.
    for (unsigned k = count; k-- > 0;) check(storage.at(k), k);
  }
}

TEST(Generated_containers, storages_read_back_exactly) {
  std::shared_ptr<JSON_array> storages = manifest_().get_JSON_array("storages");
  ASSERT_GT(storages->size(), 0u);
  auto container = open_("store_4096.lox");
  for (unsigned i = 0; i < storages->size(); ++i) {
    std::shared_ptr<JSON_object> spec = storages->get_JSON_object(i);
    std::shared_ptr<JSON_array> values = spec->get_JSON_array("values");
    const std::string& kind = spec->get_string("kind");
    const std::string& entry = spec->get_string("entry");
    auto stream = entry_bits_(*container, entry);
    // The kind picks the storage type to decode with; whatever is neither uint32 nor uint64 is
    // read as strings. Each lambda gets the value and its index from check_storage_, which calls
    // it four times per value.
    if (kind == "uint32") {
      check_storage_<Compressed_storage_uint32>(stream, *spec, values->size(), [&](unsigned v, unsigned k) {
        EXPECT_EQ(v, values->get_int64(k)) << entry << " " << k;
      });
    } else if (kind == "uint64") {
      check_storage_<Compressed_storage_uint64>(stream, *spec, values->size(), [&](unsigned long long v, unsigned k) {
        EXPECT_EQ(std::to_string(v), values->get_string(k)) << entry << " " << k;
      });
    } else {
      check_storage_<Compressed_storage_string>(stream, *spec, values->size(), [&](const std::wstring& v, unsigned k) {
        std::wstring expected;
        Common::String_utils::string_to_wstring(values->get_string(k), expected);
        EXPECT_EQ(v, expected) << entry << " " << k;
      });
    }
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
