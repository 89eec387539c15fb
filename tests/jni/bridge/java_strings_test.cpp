// Blank texts as Java's String.isBlank tells them, below the natives that
// refuse such paths (the natives' refusals are tested from Java).
#include "jni/bridge/java_strings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>

namespace Kaldo_pelltide {
namespace Pelltide_java {
namespace {

// UTF-8 of a code point of the Basic Multilingual Plane.
std::string utf8_(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

TEST(Java_strings, blank_as_java_tells_it) {
  // Character.isWhitespace's code points, as Java 17 lists them.
  const std::set<std::uint32_t> white = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,
                                         0x20,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006,
                                         0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x205F, 0x3000};
  for (std::uint32_t c = 1; c <= 0xFFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    EXPECT_EQ(is_java_blank(utf8_(c) + utf8_(c)), white.count(c) == 1) << std::hex << c;
  }
  struct Case {
    std::string text;
    bool blank;
  };
  const Case cases[] = {
      {"", true},
      {" \t\n" + utf8_(0x3000) + utf8_(0x2003), true},
      {utf8_(0x3000) + "a", false},
      {utf8_(0x00A0), false},  // the no-break spaces are none
      {utf8_(0x2007) + utf8_(0x202F), false},
      {std::string("\xC0\x80", 2), false},  // the modified form's U+0000
      {"\xE3\x80", false},                  // a character cut short
      {"\xE3\x80\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_java_blank(c.text), c.blank) << c.text;
  EXPECT_NO_THROW(refuse_blank_path("a", "tile package"));
  try {
    refuse_blank_path(utf8_(0x3000), "tile package");
    FAIL() << "a blank path taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "The tile package path is null, empty or blank.");
  }
}

}  // namespace
}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
