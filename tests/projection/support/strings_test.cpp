/*
 * Checks the string helpers from loose comparison and search, through bounded copying and
 * trimming, to conversion between bytes, UTF-8 and 16-bit units. Most tests are tables of inputs
 * with expected results, and the wide functions are fed by units_ and read back by wide_. Size
 * limits count the terminator, while returned lengths leave it out.
 */
#include "projection/support/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

std::u16string wide_(const pe_uchar* s) { return std::u16string(s, s + pe_strlen_u(s)); }
std::vector<pe_uchar> units_(std::u16string s) { return std::vector<pe_uchar>(s.begin(), s.end() + 1); }
// Reduces a comparison result to -1, 0 or 1, for rows where the direction matters and not the size
// of the difference.
int sign_(int v) { return (v > 0) - (v < 0); }

TEST(Pe_strcmp_ci, loose_comparison_table) {
  // Case, spaces, underscores, hyphens and parentheses do not count, so "NAD (1983)" and
  // "nad_1983" both reduce to nad1983. Null acts as an empty string and therefore equals "_ ()-",
  // which reduces to nothing.
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"WGS_1984", "wgs 1984", 0},
      {"Gauss-Kruger", "Gauss_Kruger", 0},
      {"NAD (1983)", "nad_1983", 0},
      {nullptr, "", 0},
      {nullptr, "_ ()-", 0},
      {"abc", "abd", -1},
      {"abcd", "abc", 1},
      {"GCS_WGS_1984", "GCS_WGS_1972", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(sign_(pe_strcmp_ci(c.a, c.b)), c.sign) << (c.a ? c.a : "null") << " vs " << c.b;
}

TEST(Pe_strcmp_ci, prefix_forms_and_limits) {
  // In the ci1 form the first argument may be a prefix of the second; in the ci2 form the second
  // may be a prefix of the first.
  EXPECT_EQ(pe_strncmp_ci1("NAD", "nad_1927"), 0);
  EXPECT_EQ(pe_strncmp_ci1("", "anything"), 0);
  EXPECT_NE(pe_strncmp_ci1("nad_1927", "NAD"), 0);
  EXPECT_EQ(pe_strncmp_ci2("en_US", "en"), 0);
  // The limit counts compared characters, not skipped ones: 3 covers a, b and c on both sides,
  // while 4 reaches x against y.
  EXPECT_EQ(pe_strncmp_ci("a_b_c_x", "ABCy", 3), 0);
  EXPECT_NE(pe_strncmp_ci("a_b_c_x", "ABCy", 4), 0);
  EXPECT_EQ(pe_strncmp_ci("x", "y", 0), 0);
  // The result is the difference of the folded characters.
  EXPECT_EQ(pe_strcmp_ci("a", "c"), 'a' - 'c');
}

TEST(Pe_strcmp_ci, wide_forms_keep_parentheses_and_units_above_254) {
  auto a = units_(u"NAD (1983)"), b = units_(u"nad_(1983)"), c = units_(u"nad_1983");
  EXPECT_EQ(pe_strcmp_ci_u(a.data(), b.data()), 0);
  EXPECT_NE(pe_strcmp_ci_u(a.data(), c.data()), 0);
  // U+0100 and U+0101 are an upper and lower case pair, yet they must differ because folding stops
  // below them.
  auto e1 = units_(u"\u0100x"), e2 = units_(u"\u0101X");
  EXPECT_NE(pe_strcmp_ci_u(e1.data(), e2.data()), 0);
  auto p = units_(u"NAD"), q = units_(u"nad-1927");
  EXPECT_EQ(pe_strncmp_ci1_u(p.data(), q.data()), 0);
  EXPECT_EQ(pe_strncmp_ci2_u(q.data(), p.data()), 0);
}

TEST(Pe_strcmp_i, case_blind_with_hyphen_as_underscore) {
  EXPECT_EQ(pe_strcmp_i("a-b", "A_B"), 0);
  EXPECT_EQ(pe_strcmp_i("a_b", "A-B"), 0);
  // Unlike the ci family, nothing is skipped here, so a space and an underscore remain different
  // characters.
  EXPECT_NE(pe_strcmp_i("a b", "a_b"), 0);
  EXPECT_EQ(pe_strcmp_i("ab", "AC"), 'B' - 'C');
  auto a = units_(u"geog-cs"), b = units_(u"GEOG_CS");
  EXPECT_EQ(pe_strcmp_i_u(a.data(), b.data()), 0);
}

TEST(Pe_strstr_ci, finds_keywords_loosely) {
  const char* pcs = "PROJCS[\"My Projected_System\",GEOGCS[\"GCS_WGS_1984\"]]";
  // PROJCS[ takes 7 characters, the quoted name 21 and the comma 1, so GEOGCS starts at offset 29.
  EXPECT_EQ(pe_strstr_ci(pcs, "geogcs"), pcs + 29);
  EXPECT_EQ(pe_strstr_ci(pcs, "GEOG_CS"), pcs + 29);
  EXPECT_EQ(pe_strstr_ci(pcs, nullptr), pcs);
  EXPECT_EQ(pe_strstr_ci(pcs, "vertcs"), nullptr);
  EXPECT_EQ(pe_strstr_ci(nullptr, "x"), nullptr);
  EXPECT_EQ(pe_strstr_ci("", "x"), nullptr);
  EXPECT_EQ(pe_strstr_ci("ab", "abc"), nullptr);
  const char* tail = "x_____geogcs";
  // The match starts at the first letter, offset 6, and not at the ignorable underscores before
  // it, which begin at offset 1.
  EXPECT_EQ(pe_strstr_ci(tail, "geogcs"), tail + 6);
}

TEST(Pe_strncpy, bounded_copies) {
  char buf[8];
  EXPECT_EQ(pe_strncpy(buf, "abcdef", 4), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(pe_strncpy(buf, "abcdef", 1), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(pe_strcpy(buf, "xyz"), 3);
  EXPECT_EQ(pe_strupper(buf, "ab_c1"), 5);
  EXPECT_STREQ(buf, "AB_C1");
  // Source and destination may be the same buffer.
  EXPECT_EQ(pe_strlower(buf, buf), 5);
  EXPECT_STREQ(buf, "ab_c1");
  EXPECT_EQ(pe_strupper(nullptr, "x"), 0);
  EXPECT_EQ(pe_strupper(buf, nullptr), 0);
  // A null source leaves the destination empty instead of keeping its old text.
  EXPECT_STREQ(buf, "");
  pe_uchar w[4];
  auto src = units_(u"wxyz");
  EXPECT_EQ(pe_strncpy_u(w, src.data(), 4), 3);
  EXPECT_EQ(wide_(w), u"wxy");
}

TEST(Pe_str_trim, trimming_and_tests) {
  char a[] = "  a b \t\n";
  // pe_str_strip removes trailing blanks only, while the two trim functions clear both ends.
  // pe_str_trim_buf must also return the start of the buffer it was given, so the text has to move
  // to the front.
  EXPECT_STREQ(pe_str_strip(a), "  a b");
  char b[] = "  a b  ";
  EXPECT_STREQ(pe_str_trim(b), "a b");
  char c[] = " \t x y ";
  EXPECT_EQ(pe_str_trim_buf(c), c);
  EXPECT_STREQ(c, "x y");
  char d[] = "   ";
  EXPECT_STREQ(pe_str_trim_buf(d), "");
  EXPECT_EQ(pe_str_trim_buf(nullptr), nullptr);

  // Digits and signs pass wherever they stand, a decimal point does not, and spaces need the flag
  // set to 1. Empty and null text count as numeric.
  EXPECT_EQ(pe_str_isnumeric("", 0), 1);
  EXPECT_EQ(pe_str_isnumeric(nullptr, 0), 1);
  EXPECT_EQ(pe_str_isnumeric("1.5", 0), 0);
  EXPECT_EQ(pe_str_isnumeric("-12+", 0), 1);
  EXPECT_EQ(pe_str_isnumeric(" 12 ", 0), 0);
  EXPECT_EQ(pe_str_isnumeric(" 12 ", 1), 1);

  // The running value is multiplied by 65599 before the next byte is added: 97 * 65599 + 98 =
  // 6363201.
  EXPECT_EQ(pe_str_hashcode("ab"), 97u * 65599u + 98u);
  EXPECT_EQ(pe_str_hashcode(""), 0u);
  EXPECT_EQ(pe_str_uni_is_ascii("abc"), 1);
  EXPECT_EQ(pe_str_uni_is_ascii("\xC3\xA9"), 0);
  auto e = units_(u"x\u0080");
  EXPECT_EQ(pe_str_uni_is_ascii_u(e.data()), 0);
  EXPECT_EQ(pe_str_uni_is_ascii_u(nullptr), 1);
}

TEST(Pe_str_conversions, utf8_decoding_table) {
  // In the row C3 C3 A9 the second lead byte ends the first sequence and is used up with it,
  // giving one "?"; A9 is then a stray continuation byte and is dropped.
  struct Case {
    const char* bytes;
    std::u16string units;
  } cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xC3\x41", u"?"},      // the interrupting letter is consumed
      {"\x80z", u"z"},         // stray continuation byte dropped
      {"\xC3\xC3\xA9", u"?"},  // a lead byte inside a sequence ends it
      {"\xFF!", u"?!"},
      {"a\xE2\x82", u"a"},              // unfinished sequence dropped
      {"\xF0\x9F\x98\x80", u"\uF600"},  // four bytes: low 16 bits of U+1F600
  };
  for (const Case& c : cases) {
    pe_uchar buf[16];
    int n = pe_str_utf8_to_uni(buf, c.bytes, 16);
    EXPECT_EQ(wide_(buf), c.units) << c.bytes;
    EXPECT_EQ(n, static_cast<int>(c.units.size()));
    // The length function must agree with the real conversion, so a caller can size a buffer as
    // this result plus one.
    EXPECT_EQ(pe_str_utf8_to_uni_len(c.bytes), n);
  }
  pe_uchar small[3];
  EXPECT_EQ(pe_str_utf8_to_uni(small, "abcdef", 3), 2);
  EXPECT_EQ(wide_(small), u"ab");
  EXPECT_EQ(pe_str_utf8_to_uni(small, "abcdef", 1), 0);
  EXPECT_EQ(pe_str_utf8_to_uni(nullptr, "abc", 8), 0);
}

TEST(Pe_str_conversions, utf8_encoding_writes_whole_characters) {
  auto e = units_(u"\u00E9");
  char buf[16];
  // The character needs two bytes and a terminator, so a limit of 2 writes nothing rather than
  // half of it.
  EXPECT_EQ(pe_str_uni_to_utf8(buf, e.data(), 2), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(pe_str_uni_to_utf8(buf, e.data(), 3), 2);
  EXPECT_STREQ(buf, "\xC3\xA9");
  auto mixed = units_(u"a\u00E9\u20AC\xD83D");
  // The limit -1 means unbounded, and the lone surrogate is encoded as three bytes like other
  // units of its size.
  EXPECT_EQ(pe_str_uni_to_utf8(buf, mixed.data(), -1), 1 + 2 + 3 + 3);
  EXPECT_EQ(std::string(buf, 6), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(pe_str_uni_to_utf8_len(mixed.data()), 9);
  EXPECT_EQ(pe_str_uni_to_utf8_len(nullptr), 0);
}

TEST(Pe_str_conversions, byte_and_wide) {
  pe_uchar w[8];
  EXPECT_EQ(pe_str_asc_to_uni(w, "\xE9x", 8), 2);
  EXPECT_EQ(wide_(w), u"\u00E9x");
  EXPECT_EQ(pe_str_asc_to_uni(w, "abc", 1), 0);
  EXPECT_EQ(pe_str_asc_to_uni(w, nullptr, 8), 0);
  char b[8];
  auto quoted = units_(u"\u201Cx\u201D\u20AC");
  // A limit of 0 is unbounded here too; curly quotes become straight ones and the euro sign, which
  // has no replacement, is dropped.
  EXPECT_EQ(pe_str_uni_to_asc(b, quoted.data(), 0), 3);
  EXPECT_STREQ(b, "\"x\"");
  auto folded = units_(u"\u2019\u02DA\u2013\u2212\u00E9");
  pe_str_uni_to_asc(b, folded.data(), -1);
  EXPECT_STREQ(b, "'^_-\xE9");
  // Dropped units still count toward the limit.
  auto euro = units_(u"\u20ACab");
  // Limit 3 leaves room for two units: the dropped euro sign uses one and "a" the other.
  EXPECT_EQ(pe_str_uni_to_asc(b, euro.data(), 3), 1);
  EXPECT_STREQ(b, "a");
}

TEST(Pe_str_names_to_buf, mode_table) {
  auto disp = units_(u"Display");
  // A missing display name or an empty name falls back to the other one, and with neither the
  // result is empty. Mode 7 is unknown and must leave the buffer alone.
  struct Case {
    const char* name;
    bool display;
    int mode;
    std::u16string expected;
  } cases[] = {
      {"Name", true, 0, u"Display"},        {"Name", true, 1, u"Name"}, {"Name", true, 2, u"Display (Name)"},
      {"Name", true, 3, u"Name (Display)"}, {"Name", true, 7, u"keep"}, {"", true, 1, u"Display"},
      {"Name", false, 0, u"Name"},          {nullptr, false, 2, u""},
  };
  for (const Case& c : cases) {
    pe_uchar buf[64];
    // Filling the buffer first tells "left untouched" apart from "emptied".
    auto keep = units_(u"keep");
    pe_strcpy_u(buf, keep.data());
    pe_str_names_to_buf(buf, c.name, c.display ? disp.data() : nullptr, c.mode);
    EXPECT_EQ(wide_(buf), c.expected) << c.mode;
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
