/*
 * Exercises the string helpers that split text into tokens, join continued lines, match wildcard
 * patterns and lay out WKT by depth. The tokenizer fills a record owned by the caller, and the
 * tests read it back by index; the line reader works on a temporary stream that a fixture closes
 * after each test. Much of the expected behaviour sits in tables, with separate checks for buffer
 * limits and null arguments.
 */
#include "projection/support/text_scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// A refused text gives -1, so the loop never runs and the result is empty, just as for a blank
// text. The return code is therefore checked separately below.
std::vector<std::string> tokens_(const char* text, const char* delimiters, int max) {
  pe_str_token_rec rec;
  int n = pe_str_tokenize(&rec, text, delimiters, max);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(pe_str_token_get(&rec, i, nullptr));
  return out;
}

using Tokens = std::vector<std::string>;

// With max 2 the text is split once and the last token keeps the rest: "a, b, c" gives a and "b,
// c". Blanks around a token and the enclosing quotes go, a delimiter inside quotes does not split,
// and an empty field between two commas stays a token.
TEST(Pe_str_tokenize, table) {
  struct Case {
    const char* text;
    const char* delimiters;
    int max;
    Tokens expected;
  } cases[] = {
      {"a, b, c", ",", 2, {"a", "b, c"}},
      {"a, b ,c", ",", 0, {"a", "b", "c"}},
      {"\"one\"   \"two\"", nullptr, 0, {"one", "two"}},
      {"\"a,b\", c", ",", 0, {"a,b", "c"}},
      {"a,,b", ",", 0, {"a", "", "b"}},
      {"  ' x y', z", ",", 0, {"x y", "z"}},
      {"a b c", "", 1, {"a b c"}},
      {"   ", ",", 0, {}},
      {nullptr, ",", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens_(c.text, c.delimiters, c.max), c.expected) << (c.text ? c.text : "null");
}

TEST(Pe_str_tokenize, refuses_oversized_text_and_null_record) {
  std::string big(3072, 'x');
  pe_str_token_rec rec;
  EXPECT_EQ(pe_str_tokenize(&rec, big.c_str(), ",", 0), -1);
  EXPECT_EQ(rec.count, 0);
  // Dropping one of the 3072 characters brings the text to 3071, which is accepted.
  big.pop_back();
  EXPECT_EQ(pe_str_tokenize(&rec, big.c_str(), ",", 0), 1);
  EXPECT_EQ(pe_str_tokenize(nullptr, "a", ",", 0), -1);
  EXPECT_STREQ(pe_str_token_get(&rec, 1, "fallback"), "fallback");
  EXPECT_STREQ(pe_str_token_get(nullptr, 0, "fallback"), "fallback");
  // More delimiters than token slots: the last token keeps the rest.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "a,";
  EXPECT_EQ(pe_str_tokenize(&rec, many.c_str(), ",", 0), 256);
  // The 255 tokens before it take two characters each, so 600 - 510 = 90 characters are left here.
  EXPECT_EQ(std::string(rec.tokens[255]).size(), many.size() - 2 * 255);
}

class Pe_str_readline_file : public ::testing::Test {
 protected:
  // The stream stands at its end after writing, hence the rewind. The fixture keeps one stream:
  // call this once per test, or the earlier one is not closed.
  FILE* open_(const char* content) {
    file_ = std::tmpfile();
    std::fputs(content, file_);
    std::rewind(file_);
    return file_;
  }
  void TearDown() override {
    if (file_) std::fclose(file_);
  }
  FILE* file_ = nullptr;
};

TEST_F(Pe_str_readline_file, joins_continued_lines) {
  FILE* f = open_("  first \\\n   second\n\nthird\\\n");
  char buf[64];
  // The result counts the physical lines used up, 2 for the joined pair and 1 for the empty line,
  // so an empty line differs from the end, which gives -1.
  EXPECT_EQ(pe_str_readline(f, buf, sizeof buf), 2);
  EXPECT_STREQ(buf, "first second");
  EXPECT_EQ(pe_str_readline(f, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(pe_str_readline(f, buf, sizeof buf), -1);  // ends inside a continuation
  EXPECT_STREQ(buf, "third ");
  EXPECT_EQ(pe_str_readline(f, buf, sizeof buf), -1);
}

TEST_F(Pe_str_readline_file, stays_inside_a_small_buffer) {
  // The first physical line alone needs nine bytes with its terminator, one more than the buffer
  // has. Only the bound is checked, not which text survives.
  FILE* f = open_("abcdef\\\nghijkl\n");
  char buf[8];
  int n = pe_str_readline(f, buf, sizeof buf);
  EXPECT_GE(n, 1);
  EXPECT_LT(std::string(buf).size(), sizeof buf);
}

// Case is ignored. A null or empty pattern accepts the name, but a null or empty name fails even
// against "*".
TEST(Pe_str_glob_match, table) {
  struct Case {
    const char* name;
    const char* pattern;
    int expected;
  } cases[] = {
      {"CONUS.LAS", "*.las", 1},
      {"", "*", 0},
      {nullptr, "*", 0},
      {"abc", nullptr, 1},
      {"abc", "", 1},
      {"abc", "a?c", 1},
      {"abc", "a?", 0},
      {"abc", "*b*", 1},
      {"abc", "abc*", 1},
      {"abc", "*d", 0},
      {"aXbXc.gsb", "a*b*.GSB", 1},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "*a*a*a*a*a*a*a*a*a*a*a*b", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pe_str_glob_match(c.name, c.pattern), c.expected)
        << (c.name ? c.name : "null") << " ~ " << (c.pattern ? c.pattern : "null");
  std::u16string wide = u"\u00C9T\u00C9.TXT";
  std::vector<pe_uchar> w(wide.begin(), wide.end() + 1);
  EXPECT_EQ(pe_str_glob_match_u(w.data(), "*.txt"), 1);
  EXPECT_EQ(pe_str_glob_match_u(w.data(), "\xC9*"), 1);
}

TEST(Pe_str_expand_wkt, lays_out_elements_by_depth) {
  const char* wkt =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  char out[512];
  pe_str_expand_wkt(wkt, nullptr, 0x100, sizeof out, out);
  EXPECT_STREQ(out,
               "GEOGCS[\"GCS_WGS_1984\",\n"
               " DATUM[\"D_WGS_1984\",\n"
               "  SPHEROID[\"WGS_1984\", 6378137.0, 298.257223563]],\n"
               " PRIMEM[\"Greenwich\", 0.0],\n"
               " UNIT[\"Degree\", 0.0174532925199433]]");
  char same[512];
  std::snprintf(same, sizeof same, "%s", "A[\"x\",B[\"y\",1]]");
  // Source and destination are the same buffer here, so the result must not overwrite input still
  // to be read. The prefix opens each line, ahead of any indentation.
  pe_str_expand_wkt(same, ">", 0x200, sizeof same, same);
  EXPECT_STREQ(same, ">A[\"x\",\n>\tB[\"y\", 1]]");
  // Names keep their commas and brackets on one line.
  pe_str_expand_wkt("A[\"p, [q]\",B[\"y\",1]]", "", 0x100, sizeof out, out);
  EXPECT_STREQ(out, "A[\"p, [q]\",\n B[\"y\", 1]]");
  pe_str_expand_wkt("", "pre", 0x100, sizeof out, out);
  EXPECT_STREQ(out, "");
  char tiny[6];
  // Six bytes hold five characters and the terminator; the text is cut instead of refused.
  pe_str_expand_wkt(wkt, "", 0x100, sizeof tiny, tiny);
  EXPECT_STREQ(tiny, "GEOGC");
  EXPECT_EQ(pe_str_expand_wkt(wkt, "", 0, 10, nullptr), nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
