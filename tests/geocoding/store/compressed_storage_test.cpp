/*
 * Builds block-compressed stores as byte strings, opens them through a bit stream and checks the
 * values, memory figures and faults that result. storage_bytes_ lays out a header, coded blocks
 * and an offset table; tests pass such bytes to initialize() and then read with at(), which loads
 * a block that is not cached and reports a hit or a miss to an attached manager. The manager may
 * change the storage's limit from inside that report, so control can re-enter the storage while
 * at() is still running.
 */
#include "geocoding/store/compressed_storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "geocoding/store/bit_stream.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/memory_input_stream.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::Bit_writer;
using Test_support::put_u32;
using Test_support::u32_bytes;

// Bytes at [base, base + size) of a stream that reads zeros elsewhere, so a
// table can stand beyond 4 GiB.
class Far_stream : public Input_stream {
 public:
  Far_stream(std::string bytes, long long base) : bytes_(std::move(bytes)), base_(base) {}
  // Fills the whole request and returns its full length wherever the position is, so a read is not
  // cut short at the end of the data. The position moves byte by byte, and a read may begin before
  // base_ and run into bytes_.
  int read(void* buffer, unsigned length) override {
    auto* out = static_cast<unsigned char*>(buffer);
    for (unsigned i = 0; i < length; ++i, ++position_) {
      long long at = position_ - base_;
      out[i] = at >= 0 && at < static_cast<long long>(bytes_.size()) ? static_cast<unsigned char>(bytes_[at]) : 0;
    }
    return static_cast<int>(length);
  }
  void set_position(long long position) override { position_ = position; }
  long long get_position() override { return position_; }
  void close() override {}
  bool is_open() override { return true; }
  bool is_eof() override { return false; }

 private:
  std::string bytes_;
  long long base_;
  long long position_ = 0;
};

// A storage of `values` in blocks of `block_size`, at `prefix` bytes into the
// stream. Each block and the offset table are whole words.
std::string storage_bytes_(const std::vector<std::uint64_t>& values, unsigned block_size, std::size_t prefix,
                           bool long_header, int kind = 32) {
  std::string blocks;
  std::vector<std::uint64_t> offsets;
  std::size_t header = long_header ? 24 : 12;
  for (std::size_t from = 0; from < values.size(); from += block_size) {
    // Offsets count from the first header byte, not from the start of the stream. With a short
    // header the first block is at 12 whatever the prefix is.
    offsets.push_back(header + blocks.size());
    // The last block takes what is left: 9500 values in blocks of 1000 end with a block from 9000
    // to 9500.
    std::vector<std::uint64_t> block(values.begin() + from,
                                     values.begin() + std::min(values.size(), from + block_size));
    Bit_writer out;
    if (kind == 32) {
      Test_support::write_u32_array(out, block);
    } else {
      Test_support::write_u64_array(out, block);
    }
    blocks += out.words();
  }
  Bit_writer table;
  // The offsets are 64-bit numbers after a long header and 32-bit numbers after a short one, so
  // the header form decides how the table must be decoded.
  if (long_header) {
    Test_support::write_u64_array(table, offsets);
  } else {
    Test_support::write_u32_array(table, offsets);
  }
  std::string out(prefix, '\x77');
  std::uint64_t table_offset = header + blocks.size();
  if (long_header) {
    // This word stands where the short header has its table offset, and that is how the two forms
    // are told apart. The long form comes to 4 + 8 + 8 + 4 = 24 bytes.
    out += u32_bytes(0xFFFFFFFF);
    std::string wide(16, '\0');
    Test_support::put_u64(wide, 0, table_offset);
    Test_support::put_u64(wide, 8, (7ull << 32) | values.size());  // high bits ignored
    out += wide + u32_bytes(block_size);
  } else {
    out += u32_bytes(static_cast<std::uint32_t>(table_offset)) + u32_bytes(static_cast<std::uint32_t>(values.size())) +
           u32_bytes(block_size);
  }
  return out + blocks + table.words();
}

// The values run 0, 4, 8, ... 24, then 21, 25: up by 4, and down by 3 at each multiple of 7. They
// are not sorted, yet no two are equal, so a value taken from a wrong index cannot pass for the
// right one.
std::vector<std::uint64_t> ramp_(std::size_t count) {
  std::vector<std::uint64_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(i * 3 + (i % 7));
  return out;
}

// Records the reports and can run a "management" that sets the reporter's
// limit, as a real manager's run may.
class Compressed_storage_recording_manager : public Memory_manager {
 public:
  // The index is the number given to mc_set_memory_manager, not the position of the value read.
  // The report is stored before the callback runs, so it is kept whatever the callback does to the
  // storage.
  void cache_hit(unsigned index, bool hit) override {
    reports.push_back((hit ? "hit " : "miss ") + std::to_string(index));
    if (on_report) on_report();
  }
  void add_memory_consumer(const std::string&, const std::shared_ptr<Memory_consumer>&) override {}
  void set_memory_size(unsigned) override {}
  void get_memory_info(unsigned*, unsigned*, unsigned*, unsigned*) override {}
  std::vector<std::string> reports;
  std::function<void()> on_report;
};

TEST(Compressed_storage, reads_every_value_and_accounts_its_blocks) {
  const std::vector<std::uint64_t> values = ramp_(9500);  // 10 blocks, the last one of 500
  auto stream = Test_support::bit_stream_over(storage_bytes_(values, 1000, 8, false));
  Compressed_storage_uint32 storage;
  storage.initialize(stream, 8, 3);
  ASSERT_EQ(storage.size(), 9500u);
  // Ten table entries of 4 bytes and a fixed 96 give 136 bytes, which count as used even before a
  // block is loaded.
  const unsigned unadjustable = 10 * 4 + 96;
  const unsigned per_block = 4 * 1000 + 32;
  EXPECT_EQ(storage.mc_get_unajustable_mem(), unadjustable);
  // The maximum takes the last block as full although it holds 500 values, and it leaves out the
  // unadjustable part: 10 * 4032 = 40320. The limit below does include that part: 136 + 3 * 4032 =
  // 12232.
  EXPECT_EQ(storage.mc_get_adjustable_mem_max(), 10 * per_block);
  EXPECT_EQ(storage.mc_get_adjustable_mem_used(), unadjustable);
  EXPECT_EQ(storage.mc_get_adjustable_mem_limit(), unadjustable + 3 * per_block);
  for (unsigned i = 0; i < values.size(); ++i) ASSERT_EQ(storage.at(i), values[i]) << i;
  EXPECT_EQ(storage.at(9499), values[9499]);
  // At most one block is dropped per miss: the cache holds 3 or 4 blocks.
  EXPECT_LE(storage.mc_get_adjustable_mem_used(), unadjustable + 3 * per_block + per_block);
  // The index equal to the size is the first one refused.
  EXPECT_THROW(storage.at(9500), Geocode_exception);
}

TEST(Compressed_storage, least_recently_used_blocks_go_first) {
  const std::vector<std::uint64_t> values = ramp_(4000);
  auto stream = Test_support::bit_stream_over(storage_bytes_(values, 1000, 0, false));
  Compressed_storage_uint32 storage;
  storage.initialize(stream, 0, 2);
  Compressed_storage_recording_manager manager;
  storage.mc_set_memory_manager(4, &manager);
  // Blocks 0, 1 (fits), 2 (loaded over the limit), 0 (hit), 3 (drops 1).
  for (unsigned index : {0u, 1000u, 2000u, 5u, 3000u, 1001u}) storage.at(index);
  // The last read, 1001, misses because loading block 3 dropped block 1. Block 0 is older by load
  // but was used again through index 5, which put it behind block 1 in the order of eviction.
  EXPECT_EQ(manager.reports, (std::vector<std::string>{"miss 4", "miss 4", "miss 4", "hit 4", "miss 4", "miss 4"}));
  // Setting the current limit again evicts nothing although the use exceeds it.
  unsigned used = storage.mc_get_adjustable_mem_used();
  unsigned limit = storage.mc_get_adjustable_mem_limit();
  // The limit pays for 2 blocks, but a miss drops at most one block and then adds one, so at least
  // 3 remain cached here. The checks below need this excess to mean anything.
  ASSERT_GT(used, limit);
  EXPECT_EQ(storage.mc_set_adjustable_mem_limit(limit), limit);
  EXPECT_EQ(storage.mc_get_adjustable_mem_used(), used);
  // A limit below the unadjustable part empties the cache.
  EXPECT_EQ(storage.mc_set_adjustable_mem_limit(10), 10u);
  EXPECT_EQ(storage.mc_get_adjustable_mem_used(), storage.mc_get_unajustable_mem());
  // A limit too small for a single block must not stop reads.
  EXPECT_EQ(storage.at(3999), values[3999]);
}

TEST(Compressed_storage, value_is_taken_before_the_report_drops_its_block) {
  const std::vector<std::uint64_t> values = ramp_(100);
  auto stream = Test_support::bit_stream_over(storage_bytes_(values, 10, 0, false));
  Compressed_storage_uint32 storage;
  storage.initialize(stream, 0, 5);
  Compressed_storage_recording_manager manager;
  // Runs inside at(), after the block was loaded for the value. A reference kept into that block
  // would dangle once the limit drops it, so at() has to copy the value out first.
  manager.on_report = [&] { storage.mc_set_adjustable_mem_limit(0); };
  storage.mc_set_memory_manager(0, &manager);
  for (unsigned i : {0u, 1u, 55u, 56u}) EXPECT_EQ(storage.at(i), values[i]);
  // The first report emptied the cache: value 1 is read again from its block.
  EXPECT_EQ(manager.reports, (std::vector<std::string>{"miss 0", "miss 0", "miss 0", "hit 0"}));
  storage.deinitialize();
  // The 10 table entries of 4 bytes are gone and only the fixed 96 bytes remain, while the count
  // of values is kept.
  EXPECT_EQ(storage.mc_get_adjustable_mem_used(), 96u);
  EXPECT_EQ(storage.mc_get_adjustable_mem_limit(), 0u);
  EXPECT_EQ(storage.size(), 100u);
}

TEST(Compressed_storage, long_header_beyond_4_GiB) {
  const std::vector<std::uint64_t> values = {1ull << 40, 5, ~0ull, 0, 77};
  const long long base = 5LL << 30;
  std::string bytes = storage_bytes_(values, 2, 0, true, 64);
  // Far_stream has no end of its own, so the length that offsets are checked against is given here
  // as an absolute position.
  auto stream = std::make_shared<Bit_stream>(std::make_shared<Far_stream>(bytes, base),
                                             base + static_cast<long long>(bytes.size()));
  Compressed_storage_uint64 storage;
  storage.initialize(stream, base, 1000);
  ASSERT_EQ(storage.size(), 5u);  // the low 32 bits of the count
  // Five values in blocks of 2 make 3 blocks, with 8 bytes for each table entry: 3 * 8 + 96 = 120.
  // The maximum below counts the one-value last block as full: 3 * 48 = 144.
  EXPECT_EQ(storage.mc_get_unajustable_mem(), 3u * 8 + 96);
  EXPECT_EQ(storage.mc_get_adjustable_mem_max(), 3u * (8 * 2 + 32));
  for (unsigned i = 0; i < values.size(); ++i) EXPECT_EQ(storage.at(i), values[i]);
}

TEST(Compressed_storage, empty_storage_reads_no_table) {
  // The header alone: a table offset past the stream is never followed.
  std::string bytes = u32_bytes(1u << 20) + u32_bytes(0) + u32_bytes(16);
  auto stream = Test_support::bit_stream_over(bytes);
  Compressed_storage_uint32 storage;
  // With a count of 0 the offset 1 << 20 in a 12-byte stream must not raise an exception, and no
  // table entry adds to the 96 fixed bytes.
  storage.initialize(stream, 0, 1000);
  EXPECT_EQ(storage.size(), 0u);
  EXPECT_EQ(storage.mc_get_adjustable_mem_max(), 0u);
  EXPECT_EQ(storage.mc_get_unajustable_mem(), 96u);
}

TEST(Compressed_storage, strings) {
  // Two blocks of 3 strings; the empty string among them.
  std::vector<std::vector<std::u16string>> blocks = {{u"main", u"", u"\u00e9t\u00e9"}, {u"x", u"long street"}};
  std::string body;
  std::vector<std::uint64_t> offsets;
  for (const auto& block : blocks) {
    // The same layout as in storage_bytes_, which codes only integers: 12 header bytes, then the
    // blocks, with offsets counted from the header.
    offsets.push_back(12 + body.size());
    Bit_writer out;
    Test_support::write_string_array(out, block);
    body += out.words();
  }
  Bit_writer table;
  Test_support::write_u32_array(table, offsets);
  std::string bytes = u32_bytes(static_cast<std::uint32_t>(12 + body.size())) + u32_bytes(5) + u32_bytes(3) + body +
                      table.words();
  Compressed_storage_string storage;
  storage.initialize(Test_support::bit_stream_over(bytes), 0, 1000);
  const std::wstring expected[] = {L"main", L"", L"\u00e9t\u00e9", L"x", L"long street"};
  // Indexes 0 to 2 come from the first block; index 3 is entry 0 of the second, since 3 / 3 = 1
  // with remainder 0.
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(storage.at(i), expected[i]) << i;
}

TEST(Compressed_storage, refuses_tables_outside_the_stream) {
  const std::vector<std::uint64_t> values = ramp_(30);
  struct Case {
    const char* what;
    // Edits a valid short-header storage of 3 blocks of 10 in place: byte 0 holds the table
    // offset, byte 4 the count, byte 8 the block size. A count of 45, for one, needs 5 blocks
    // where the table has 3.
    std::function<void(std::string&)> corrupt;
    bool at_initialize;
  };
  const Case cases[] = {
      {"a block size of 0", [](std::string& b) { put_u32(b, 8, 0); }, true},
      {"a block size above 16 bits", [](std::string& b) { put_u32(b, 8, 70000); }, true},
      {"a table offset past the stream", [](std::string& b) { put_u32(b, 0, 1u << 20); }, true},
      {"fewer blocks in the table than the count needs", [](std::string& b) { put_u32(b, 4, 45); }, true},
      {"a block offset past the stream",
       [](std::string& b) {
         // Only the middle offset is bad, so checking just the first or last entry would not find
         // it.
         std::vector<std::uint64_t> far = {12, 1u << 20, 12};
         Bit_writer table;
         Test_support::write_u32_array(table, far);
         std::string words = table.words();
         std::uint32_t at;
         // The table is the last part of the bytes, so cutting from its offset to the end and
         // appending the new one leaves header and blocks as they were.
         std::memcpy(&at, b.data(), 4);
         b.replace(at, std::string::npos, words);
       },
       true},
      {"a block that decodes to too few values", [](std::string& b) { put_u32(b, 4, 29); }, false},
  };
  for (const Case& c : cases) {
    std::string bytes = storage_bytes_(values, 10, 0, false);
    c.corrupt(bytes);
    Compressed_storage_uint32 storage;
    auto stream = Test_support::bit_stream_over(bytes);
    try {
      storage.initialize(stream, 0, 1000);
      ASSERT_FALSE(c.at_initialize) << c.what << ": no exception";
      // Reached only by the case whose table still fits its count: 29 values need 3 blocks, as 30
      // do. The mismatch shows when the block itself is decoded.
      for (unsigned i = 0; i < storage.size(); ++i) storage.at(i);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format) << c.what;
    }
    if (c.at_initialize) {
      // A refused initialize must leave the storage empty, not half set up.
      EXPECT_EQ(storage.size(), 0u) << c.what;
    }
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
