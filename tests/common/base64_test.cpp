#include "common/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Common {
namespace {

std::string encode(const std::string& bytes) {
  return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
}

TEST(Base64, encode) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"", ""}, {"abc", "YWJj"}, {std::string(1, '\0'), "AA=="}, {"ab", "YWI="}, {"\xFF\xFE\xFD\xFC", "//79/A=="},
  };
  for (const Case& c : cases) EXPECT_EQ(encode(c.bytes), c.text);
}

TEST(Base64, decode) {
  struct Case {
    std::string text, bytes;
  };
  const Case cases[] = {
      {"AA==", std::string(1, '\0')},
      {"QQ", "A"},
      {"YW\nJj", "abc"},
      {"YW\\nJj", "abc"},    // a written-out escape is skipped whole
      {"YWJj=YWJj", "abc"},  // "=" ends the text
      {"YWJjZ", "abc"},      // a single leftover character yields nothing
      {"YWI", "ab"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(base64_decode(c.text), c.bytes) << c.text;
}

TEST(Base64, round_trip_every_byte_value) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (size_t len = 0; len <= 4; ++len) {
    const std::string part = bytes.substr(0, bytes.size() - len);
    EXPECT_EQ(base64_decode(encode(part)), part);
  }
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
