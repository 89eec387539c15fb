// gc_stricmp and its character tables.
#include "geocoding/values/gc_string.h"

#include <gtest/gtest.h>

#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

int sign_(int v) { return (v > 0) - (v < 0); }

TEST(Gc_stricmp, orders_like_strcmp_on_upper_case) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"Loc_Name", "LOC_NAME", 0}, {"abc", "abd", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
      {"", "", 0},                 {"a_", "A^", 1},    {"\xC3\xA9", "\xC3\x89", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign_(gc_stricmp(std::string(c.a), std::string(c.b))), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(sign_(gc_stricmp(std::string(c.a), c.b)), c.sign) << c.a << " / " << c.b;
  }
}

TEST(Gc_stricmp, wide_texts_and_narrow_against_wide) {
  // Beyond ASCII, wide characters fold as the platform's towupper does in
  // the process's locale; equal ones compare equal in any locale.
  EXPECT_EQ(gc_stricmp(std::wstring(L"\u00e9t\u00e9"), std::wstring(L"\u00e9T\u00e9")), 0);
  EXPECT_EQ(gc_stricmp(std::wstring(L"Meters"), L"METERS"), 0);
  const wchar_t a[] = L"abc";
  const wchar_t b[] = L"ABD";
  EXPECT_LT(gc_stricmp(a, b), 0);
  EXPECT_EQ(gc_stricmp(std::string("Street"), std::wstring(L"STREET")), 0);
  // An embedded NUL ends the comparison.
  EXPECT_EQ(gc_stricmp(std::string("ab\0x", 4), std::string("AB")), 0);
}

TEST(Gc_string_tables, classes_and_upper_case) {
  EXPECT_EQ(ascii_upper['q'], static_cast<std::uint32_t>('Q'));
  EXPECT_EQ(ascii_upper['['], static_cast<std::uint32_t>('['));
  EXPECT_EQ(g_alphanumdot['_'], gc_class_letter);
  EXPECT_EQ(g_alphanumdot['7'], gc_class_digit);
  EXPECT_EQ(g_alphanumdot[':'], gc_class_dot);
  EXPECT_EQ(g_alphanumdot['\v'], gc_class_blank);
  EXPECT_EQ(g_alphanumdot['-'], 0);
  EXPECT_EQ(g_alphanumdot[0xC9], 0);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
