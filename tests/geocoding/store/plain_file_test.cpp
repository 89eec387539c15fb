/*
 * Exercises Plain_file on small files written to a temporary folder: reading, seeking, the
 * end-of-file state and the closed state. A read that crosses the end returns the count asked for,
 * so a caller learns of the end from is_eof and not from the return value. Once that state is set,
 * further reads return 0 until a seek clears it.
 */
#include "geocoding/store/plain_file.h"

#include <gtest/gtest.h>

#include <string>

#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/store_test_writer.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::write_temp_file;

TEST(Plain_file, short_read_reports_the_requested_count_and_sets_end_of_file) {
  auto file = std::make_shared<Plain_file>();
  file->initialize(write_temp_file("plain_140.bin", std::string(140, 'x')));
  EXPECT_EQ(file->get_size(), 140);
  file->set_position(100);
  char buffer[100] = {};
  // Only 140 - 100 = 40 bytes remain, yet the result is 100; the next check compares just those
  // 40.
  EXPECT_EQ(file->read(buffer, 100), 100);
  EXPECT_EQ(std::string(buffer, 40), std::string(40, 'x'));
  EXPECT_TRUE(file->is_eof());
  EXPECT_EQ(file->read(buffer, 100), 0);
  // Seeking clears the end-of-file state.
  file->set_position(0);
  EXPECT_FALSE(file->is_eof());
  EXPECT_EQ(file->read(buffer, 10), 10);
  EXPECT_EQ(file->get_position(), 10);
}

TEST(Plain_file, positions_move_with_reads_and_seeks) {
  std::string bytes;
  for (int i = 0; i < 64; ++i) bytes.push_back(static_cast<char>(i));
  auto file = std::make_shared<Plain_file>();
  file->initialize(write_temp_file("plain_64.bin", bytes));
  char buffer[8];
  // Byte i holds the value i, so the first byte read names its offset. The offsets follow on from
  // the last read, go back, skip ahead and go back again.
  for (long long at : {0LL, 8LL, 8LL, 40LL, 16LL, 24LL}) {
    file->set_position(at);
    ASSERT_EQ(file->read(buffer, 8), 8);
    EXPECT_EQ(buffer[0], static_cast<char>(at)) << at;
    EXPECT_EQ(file->get_position(), at + 8);
  }
}

TEST(Plain_file, failed_seek_reads_nothing_until_the_next_seek) {
  auto file = std::make_shared<Plain_file>();
  file->initialize(write_temp_file("plain_16.bin", std::string(16, 'y')));
  char buffer[4] = {'a', 'a', 'a', 'a'};
  file->set_position(-4);
  EXPECT_EQ(file->get_position(), -1);
  EXPECT_EQ(file->read(buffer, 4), 4);
  file->set_position(12);
  EXPECT_EQ(file->read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "yyyy");
  // Reading exactly to the last byte, 12 + 4 = 16, does not set the end state; the one-byte read
  // past it does.
  EXPECT_FALSE(file->is_eof());
  EXPECT_EQ(file->read(buffer, 1), 1);
  EXPECT_TRUE(file->is_eof());
  // At the end the position is -1, the same answer as after a failed seek.
  EXPECT_EQ(file->get_position(), -1);
}

TEST(Plain_file, empty_file_is_at_its_end_after_a_read) {
  auto file = std::make_shared<Plain_file>();
  file->initialize(write_temp_file("plain_0.bin", std::string()));
  char buffer[4];
  EXPECT_EQ(file->get_size(), 0);
  EXPECT_EQ(file->read(buffer, 4), 4);
  EXPECT_TRUE(file->is_eof());
  EXPECT_EQ(file->read(buffer, 4), 0);
}

TEST(Plain_file, closed_file) {
  auto file = std::make_shared<Plain_file>();
  char buffer[4];
  EXPECT_FALSE(file->is_open());
  EXPECT_TRUE(file->is_eof());
  EXPECT_EQ(file->get_position(), -1);
  EXPECT_EQ(file->read(buffer, 4), 0);
  file->set_position(3);
  EXPECT_EQ(file->get_size(), -1);
}

TEST(Plain_file, missing_file_throws_code_0) {
  auto file = std::make_shared<Plain_file>();
  try {
    file->initialize(::testing::TempDir() + "no/such/file.loc");
    FAIL() << "no exception";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::cannot_open);
    EXPECT_EQ(e.message, "");
  }
  EXPECT_FALSE(file->is_open());
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
