// Character sets and terminal patterns as tables: members, spans, failures.
#include "geocoding/grammar/charset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "geocoding/grammar/regexp.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_support::message_of;

// Both texts are shared by the Charset and Regexp failure tables, because a bad set between
// brackets reports the same message as the set text alone.
const char invalid_parameters[] = "Invalid parameters";
const char reversed[] = "beginning of the characters range should not be greater then the end";

TEST(Charset, range_texts_and_plain_lists) {
  // With `literal` true a dash or a leading caret is an ordinary member, so a-z then holds just a,
  // - and z. With it false they mark a range and a negation.
  struct Case {
    std::wstring text;
    bool literal;
    std::wstring members;
    std::wstring strangers;
    bool negated;
  };
  // Strangers sit right beside the range ends where they can: ` is 0x60 and { is 0x7B, around a-z.
  // In !--0 the ranges are 0x21-0x2D and 0x2D-0x30, so the comma (0x2C) comes from the first, the
  // slash (0x2F) from the second, and space (0x20) and 1 (0x31) fall just outside.
  const Case cases[] = {
      {L"a-z", false, L"amz", L"A`{", false},
      {L"^0-9", false, std::wstring(L"a/:") + wchar_t(0x20000) + wchar_t(0x1F), L"059", true},
      {L"-", false, L"-", L",.", false},
      {L"-", true, L"-", L",.", false},
      {L"a-z", true, L"a-z", L"bmy", false},
      {L"^,", false, L"a ;", L",", true},
      {L"^a", true, L"^a", L"b", false},
      {L"a\\]b", false, L"a\\]b", L"c", false},
      // A dash that ends one range and starts the next is a member of both.
      {L"!--0", false, L"!,-/0", L" 1", false},
      {L"ab-", true, L"ab-", L"c", false},
  };
  for (const Case& c : cases) {
    Charset set;
    set.initialize(c.text.c_str(), c.literal);
    EXPECT_EQ(set.is_negated(), c.negated) << std::string(c.text.begin(), c.text.end());
    for (wchar_t m : c.members) EXPECT_TRUE(set.contains(m)) << std::string(c.text.begin(), c.text.end()) << " " << int(m);
    for (wchar_t m : c.strangers)
      EXPECT_FALSE(set.contains(m)) << std::string(c.text.begin(), c.text.end()) << " " << int(m);
  }
  // The base is the code of a, and the span is the distance to z, 0x7A - 0x61 = 25, one less than
  // the 26 members.
  Charset az;
  az.initialize(L"a-z", false);
  EXPECT_EQ(az.get_base(), 0x61);
  EXPECT_EQ(az.get_span(), 25);
  EXPECT_EQ(az.get_length(), 4);
  Charset moved(std::move(az));
  EXPECT_TRUE(moved.contains(L'q'));
  // Reading the moved-from set is deliberate: the move must leave it without its members.
  EXPECT_FALSE(az.contains(L'q'));
}

TEST(Charset, refused_texts) {
  struct Case {
    std::wstring text;
    bool literal;
    const char* message;
  };
  // The codes above 0xFFFF need a 32-bit wchar_t; in 16 bits 0x10001 would become 1 and the row
  // would test another text. A range with no end, as in a-, gives the reversed message, not the
  // one for invalid parameters.
  const Case cases[] = {
      {L"", false, invalid_parameters},
      {L"^", false, invalid_parameters},
      {L"", true, invalid_parameters},
      {std::wstring(L"a") + wchar_t(0x10001), false, invalid_parameters},
      {std::wstring(L"a") + wchar_t(0x10001), true, invalid_parameters},
      {std::wstring(1, wchar_t(0x10001)) + L"-" + wchar_t(0x10002), false, invalid_parameters},
      {std::wstring(1, wchar_t(-5)), false, invalid_parameters},
      {std::wstring(1, wchar_t(-5)), true, invalid_parameters},
      // A leading dash followed by more has no beginning for its range.
      {L"-a", false, invalid_parameters},
      {L"^-a", false, invalid_parameters},
      {L"--", false, invalid_parameters},
      {L"a-d-z", false, "Invalid characters range [a-d-z]"},
      {L"z-a", false, reversed},
      {L"a-", false, reversed},
      {L"a--z", false, reversed},
      {L"!--", false, reversed},
  };
  for (const Case& c : cases) {
    Charset set;
    EXPECT_EQ(message_of<std::invalid_argument>([&] { set.initialize(c.text.c_str(), c.literal); }), c.message)
        << std::string(c.text.begin(), c.text.end());
    // Some refused texts, such as a-d-z, begin with a, so members kept from a failed initialize
    // would show here.
    EXPECT_FALSE(set.contains(L'a'));
  }
}

TEST(Regexp, compiled_elements_and_failures) {
  using K = Regexp::Element;
  // For a literal the value is the character code; for a set it is the index into
  // get_character_sets(), so [a][b] gives 0 and then 1.
  struct Case {
    const wchar_t* pattern;
    std::vector<std::pair<int, int>> elements;  // kind, value (-1: not compared)
  };
  // An apostrophe escapes the next character: '$ is a plain dollar and 't a tab. In the row ].*?()
  // just the dot is special.
  const Case cases[] = {
      {L"[0-9]+", {{K::set, 0}, {K::repeat, -1}}},
      {L"'$5", {{K::literal, '$'}, {K::literal, '5'}}},
      {L"'t", {{K::literal, '\t'}}},
      {L"a$", {{K::literal, 'a'}, {K::end, -1}}},
      {L"a+", {{K::literal, 'a'}, {K::repeat, -1}}},
      {L"[^,]+", {{K::set, 0}, {K::repeat, -1}}},
      {L"].*?()", {{K::literal, ']'}, {K::any, -1}, {K::literal, '*'}, {K::literal, '?'}, {K::literal, '('}, {K::literal, ')'}}},
      {L"[a][b]", {{K::set, 0}, {K::set, 1}}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    Regexp r(c.pattern, 0);
    // The loop below indexes both lists by the same i, so a size mismatch has to end the test
    // here.
    ASSERT_EQ(r.get_elements().size(), c.elements.size()) << std::wstring(c.pattern).size();
    for (std::size_t i = 0; i < c.elements.size(); ++i) {
      EXPECT_EQ(r.get_elements()[i].kind, c.elements[i].first);
      if (c.elements[i].second >= 0) {
        EXPECT_EQ(r.get_elements()[i].value, c.elements[i].second);
      }
    }
  }
  // Regexp drops the backslash that keeps ] from closing the set, whereas Charset given a\]b
  // directly keeps it as a member.
  Regexp bracket(L"[a\\]b]", 0);
  ASSERT_EQ(bracket.get_character_sets().size(), 1u);
  for (wchar_t m : std::wstring(L"a]b")) EXPECT_TRUE(bracket.get_character_sets()[0].contains(m));
  EXPECT_FALSE(bracket.get_character_sets()[0].contains(L'\\'));
  Regexp tab(L"[\\t]", 0);
  EXPECT_TRUE(tab.get_character_sets()[0].contains(L'\t'));
  EXPECT_FALSE(Regexp(L"[^,]+", 0).get_character_sets()[0].contains(L','));

  struct Failure {
    const wchar_t* pattern;
    const char* message;
  };
  // An escape cut off inside brackets has a different message from a set that is just not closed,
  // so the order of those two checks matters.
  const Failure failures[] = {
      {L"a$b", "Invalid regular expression: $ symbol can not be followed by any chracter"},
      {L"'", "Invalid regular expression: escape character at the end of the string"},
      {L"+a", "Invalid regular expression: + symbol cannot start regular expression"},
      {L"[a\\", "Invalid regular expression"},
      {L"[a-z", "Regular expression range is not closed"},
      {L"[]", invalid_parameters},
      {L"[z-a]", reversed},
  };
  for (const Failure& f : failures)
    EXPECT_EQ(message_of<std::invalid_argument>([&] { Regexp r(f.pattern, 0); }), f.message)
        << std::wstring(f.pattern).size();
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
