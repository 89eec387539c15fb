#include "common/file_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace Kaldo_pelltide {
namespace Common {
namespace {

class File_stream_test : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "pelltide_file_stream_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override { File_stream::file_delete(path_); }

  std::string path_;
};

TEST(File_stream_paths, combine_path_puts_one_separator_between) {
  struct Case {
    const char* dir;
    const char* name;
    const char* joined;
  };
  const Case cases[] = {{"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"a", "\\b", "a\\b"},  {"a/", "/b", "a/b"},
                        {"", "b", "b"},    {"a", "", "a"},     {"a\\", "\\b", "a\\b"}};
  for (const auto& c : cases) EXPECT_EQ(File_stream::combine_path(c.dir, c.name), c.joined);
}

TEST_F(File_stream_test, missing_file_leaves_the_stream_closed) {
  File_stream stream(path_, File_stream::mode_read);
  EXPECT_EQ(stream.length(), -1);
  EXPECT_EQ(stream.position(), -1);
  char byte;
  EXPECT_EQ(stream.read_data(&byte, 1), 0);
  EXPECT_EQ(stream.seek(0, Stream::seek_begin), -1);
  EXPECT_FALSE(File_stream::file_exists(path_));
  EXPECT_FALSE(File_stream::file_delete(path_));
  EXPECT_FALSE(File_stream::file_exists(""));

  File_stream read_write(path_, File_stream::mode_read_write);  // needs an existing file too
  EXPECT_TRUE(read_write.is_writable());
  EXPECT_EQ(read_write.length(), -1);
  EXPECT_FALSE(read_write.write_data("x", 1));
}

TEST_F(File_stream_test, writes_extend_the_file_and_read_back) {
  {
    File_stream stream(path_, File_stream::mode_create);
    ASSERT_EQ(stream.length(), 0);
    EXPECT_TRUE(stream.write_data("0123456789", 10));
    EXPECT_EQ(stream.seek(3, Stream::seek_end), 7);
    EXPECT_TRUE(stream.write_data("abcde", 5));
    EXPECT_EQ(stream.length(), 12);
    EXPECT_EQ(stream.position(), 12);
    EXPECT_FALSE(stream.write_data("", 0));
    EXPECT_EQ(stream.seek(-20, Stream::seek_current), -1);
    EXPECT_EQ(stream.position(), -1);
  }
  EXPECT_TRUE(File_stream::file_exists(path_));

  File_stream stream(path_, File_stream::mode_read);
  EXPECT_FALSE(stream.is_writable());
  EXPECT_EQ(stream.length(), 12);
  EXPECT_FALSE(stream.write_data("x", 1));
  char text[16] = {};
  EXPECT_EQ(stream.seek(2, Stream::seek_begin), 2);
  EXPECT_EQ(stream.read_data(text, 16), 10);
  EXPECT_STREQ(text, "23456abcde");
  EXPECT_EQ(stream.position(), 12);
  EXPECT_EQ(stream.read_data(text, 16), 0);

  EXPECT_TRUE(File_stream::file_delete(path_));
  EXPECT_FALSE(File_stream::file_exists(path_));
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
