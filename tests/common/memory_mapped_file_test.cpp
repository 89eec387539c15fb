/*
 * Maps windows of a temporary file and checks the bytes seen through them and the messages of
 * refused opens. The fixture writes the file before each test and removes it afterwards. A
 * Memory_mapped_file holds one file at a time, so close has to come before the next open, even
 * after a mapping that failed.
 */
#include "common/memory_mapped_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

// A file of 3 pages plus 100 bytes, byte i = i mod 251, so that offsets show.
class Memory_mapped_file_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs that overlap from writing to each other's file.
    path_ = ::testing::TempDir() + "pelltide_mapped_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The extra 100 bytes leave the last page partly filled: 12388 bytes with pages of 4096.
    size_ = 3 * static_cast<int>(sysconf(_SC_PAGESIZE)) + 100;
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < size_; ++i) std::fputc(i % 251, file);
    std::fclose(file);
  }
  void TearDown() override { std::remove(path_.c_str()); }

  // The message of the exception that open throws, or "" when it maps.
  std::string open_failure(Memory_mapped_file& file, const std::string& path, uint32_t offset, uint32_t size) {
    try {
      file.open(path, offset, size);
    } catch (const std::shared_ptr<Exception>& e) {
      EXPECT_STREQ(e->where(),
                   "const void* Kaldo_pelltide::Common::Memory_mapped_file::open(const string&, uint32_t, uint32_t)");
      return e->what();
    }
    return "";
  }

  std::string path_;
  int size_ = 0;
};

TEST_F(Memory_mapped_file_test, maps_windows_at_unaligned_offsets) {
  struct Case {
    uint32_t offset;
    uint32_t size;
  };
  // Size 0 maps from the offset to the end of the file. For {4097, 200} the last byte is 4296,
  // found at bytes[199] with the value 4296 % 251 = 29.
  const Case cases[] = {{0, 0}, {0, 10}, {5000, 0}, {4097, 200}, {static_cast<uint32_t>(size_ - 1), 1}};
  for (const auto& c : cases) {
    Memory_mapped_file file;
    const auto* bytes = static_cast<const unsigned char*>(file.open(path_, c.offset, c.size));
    const uint32_t last = (c.size != 0 ? c.offset + c.size : size_) - 1;
    EXPECT_EQ(bytes[0], c.offset % 251) << c.offset;
    EXPECT_EQ(bytes[last - c.offset], last % 251) << c.offset;
    file.close();
    // A second close with nothing mapped is allowed.
    file.close();
  }
}

TEST_F(Memory_mapped_file_test, failures) {
  Memory_mapped_file file;
  EXPECT_EQ(open_failure(file, path_ + ".missing", 0, 0), "Memory_mapped_file::open(): cannot open file");
  EXPECT_EQ(open_failure(file, path_, 0, 0), "");
  EXPECT_EQ(open_failure(file, path_, 0, 0), "Memory_mapped_file::open(): is already mapped to another file");
  file.close();

  // Windows that pass the end of the file would fault when read.
  const uint32_t size = static_cast<uint32_t>(size_);
  struct Case {
    uint32_t offset;
    uint32_t size;
  };
  // {size - 10, 11} passes the end by one byte, and {size, 0} leaves nothing to map. In the last
  // case offset plus size wraps in 32 bits to 99, which would look like a window inside the file.
  const Case past_end[] = {{0, size + 1}, {size - 10, 11}, {size, 0}, {size + 4096, 0}, {100, 0xFFFFFFFFu}};
  for (const auto& c : past_end) {
    EXPECT_EQ(open_failure(file, path_, c.offset, c.size), "Memory_mapped_file::open(): cannot map file")
        << c.offset << "+" << c.size;
    // The file stays open until close, and another open is refused meanwhile.
    EXPECT_EQ(open_failure(file, path_, 0, 0), "Memory_mapped_file::open(): is already mapped to another file");
    file.close();
  }
  EXPECT_EQ(open_failure(file, path_, size - 10, 10), "");
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
