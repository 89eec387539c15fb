// Variant: its conversions table, the unit names, copies and moves, equality.
#include "geocoding/values/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "geometry/model/point.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Type = Variant::Variant_type;

Variant text_(const wchar_t* s) { return Variant(s); }

// The three conversions read the same text independently, so a text can be true as a bool and
// still 0 as a number.
TEST(Variant, text_to_bool_integer_real) {
  struct Case {
    const wchar_t* text;
    bool b;
    int i;
    double d;
  };
  // The bool needs the whole text to match: "TRUE" in either case shown, "1" or "-1" pass, but "
  // true" with its leading blank does not. Numbers skip leading blanks and stop at the first
  // character that does not fit, so "12abc" gives 12. "1e3" is 1 as an integer, which stops at the
  // e, but 1000 as a real. 4294967297 is 2^32 + 1, whose low half is 1.
  const Case cases[] = {
      {L"TRUE", true, 0, 0.0},      {L"True", true, 0, 0.0},   {L"1", true, 1, 1.0},
      {L"-1", true, -1, -1.0},      {L" true", false, 0, 0.0}, {L"yes", false, 0, 0.0},
      {L"", false, 0, 0.0},         {L"12abc", false, 12, 12.0}, {L"abc", false, 0, 0.0},
      {L" 2.5", false, 2, 2.5},     {L"1e3", false, 1, 1000.0},
      // Beyond 32 bits the integer is the low half of the 64-bit number.
      {L"2147483648", false, -2147483647 - 1, 2147483648.0},
      {L"4294967297", false, 1, 4294967297.0},
  };
  for (const Case& c : cases) {
    const Variant v = text_(c.text);
    EXPECT_EQ(static_cast<bool>(v), c.b) << std::wstring(c.text).size();
    EXPECT_EQ(static_cast<int>(v), c.i);
    EXPECT_EQ(static_cast<double>(v), c.d);
  }
}

// A number is true only when it is greater than zero, so -1 and NaN are false. This differs from
// text, where "-1" is true.
TEST(Variant, numbers_to_bool_integer_text) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    Variant v;
    bool b;
    int i;
    const wchar_t* text;
  };
  // Reals lose their fraction toward zero, so -2.9 gives -2. Those an int cannot hold, such as 3e9
  // and NaN, give the smallest int. It is written as -2147483647 - 1 because 2147483648 does not
  // fit an int literal. Text keeps six significant digits, so 100000 is written out, 1000000 turns
  // into 1e+06 and 1234567 is rounded to 1.23457e+06.
  const Case cases[] = {
      {Variant(), false, 0, L""},
      {Variant(true), true, 1, L"true"},
      {Variant(false), false, 0, L"false"},
      {Variant(-1), false, -1, L"-1"},
      {Variant(2), true, 2, L"2"},
      {Variant(2.9), true, 2, L"2.9"},
      {Variant(-2.9), false, -2, L"-2.9"},
      {Variant(3.0), true, 3, L"3"},
      {Variant(0.1), true, 0, L"0.1"},
      {Variant(0.5), true, 0, L"0.5"},
      {Variant(100000.0), true, 100000, L"100000"},
      {Variant(1000000.0), true, 1000000, L"1e+06"},
      {Variant(1234567.0), true, 1234567, L"1.23457e+06"},
      {Variant(3e9), true, -2147483647 - 1, L"3e+09"},
      {Variant(-2147483648.5), false, -2147483647 - 1, L"-2.14748e+09"},
      {Variant(nan), false, -2147483647 - 1, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(c.v), c.b) << static_cast<int>(c.v.type);
    EXPECT_EQ(static_cast<int>(c.v), c.i);
    // NaN has no expected text, since its spelling depends on the platform's library.
    if (c.text) {
      EXPECT_EQ(static_cast<std::wstring>(c.v), c.text);
    }
  }
  EXPECT_EQ(static_cast<double>(Variant(true)), 1.0);
  EXPECT_EQ(static_cast<double>(Variant(-7)), -7.0);
}

// The stored kind decides, not the pointer: the spatial reference and the candidate are null here
// and are still refused, and so is an array of one integer.
TEST(Variant, pointer_kinds_do_not_convert) {
  const auto point = std::make_shared<Geometry::Point>(1.0, 2.0);
  const Variant kinds[] = {Variant(std::shared_ptr<Geometry::Geometry>(point)),
                           Variant(std::shared_ptr<Geometry::Spatial_reference>()),
                           Variant(std::shared_ptr<Candidate>()), Variant(std::vector<Variant>{Variant(1)})};
  for (const Variant& v : kinds) {
    // change_type works in place, so it runs on a copy. The refused change must leave the copy's
    // type as it was.
    Variant copy = v;
    Test_support::expect_throw_with_message<std::runtime_error>([&] { copy.change_type(Type::integer); },
                                                                "Variant casting issue");
    EXPECT_EQ(copy.type, v.type);
    Test_support::expect_throw_with_message<std::runtime_error>([&] { (void)static_cast<std::wstring>(v); },
                                                                "Variant casting issue");
    Test_support::expect_throw_with_message<std::runtime_error>([&] { (void)static_cast<bool>(v); },
                                                                "Variant casting issue");
  }
  // The typed getters refuse a value of another kind with the same message.
  Test_support::expect_throw_with_message<std::runtime_error>([] { (void)Variant(1).get_candidate(); },
                                                              "Variant casting issue");
}

TEST(Variant, change_type) {
  Variant v(7);
  // Changing to empty does nothing: the 7 and its type stay.
  v.change_type(Type::empty);
  EXPECT_EQ(v.type, Type::integer);
  v.change_type(Type::integer);
  EXPECT_EQ(v.value.i, 7);
  // Each change starts from the result of the one before: the integer 7 becomes the text "7",
  // which is then parsed into 7.0.
  v.change_type(Type::text);
  EXPECT_EQ(v.type, Type::text);
  EXPECT_EQ(v.text, L"7");
  v.change_type(Type::real);
  EXPECT_EQ(v.value.d, 7.0);

  Variant a(5);
  // A change to array wraps the old value as the single item, with its type kept. An empty value
  // gives an array without items rather than one holding an empty item.
  a.change_type(Type::array);
  ASSERT_EQ(a.items.size(), 1u);
  EXPECT_EQ(a.items[0].type, Type::integer);
  EXPECT_EQ(a.items[0].value.i, 5);
  Variant e;
  e.change_type(Type::array);
  EXPECT_EQ(e.type, Type::array);
  EXPECT_TRUE(e.items.empty());

  Variant g(L"x");
  // The pointer is set by hand while the type is still text. The change to geometry must not bring
  // this leftover pointer to light, so it ends up null.
  g.geometry = std::make_shared<Geometry::Point>(1.0, 1.0);
  g.change_type(Type::geometry);
  EXPECT_EQ(g.type, Type::geometry);
  EXPECT_EQ(g.geometry, nullptr);
}

TEST(Variant, unit_names) {
  struct Case {
    const wchar_t* text;
    Unit_type unit;
  };
  // The whole text must be a unit's name, in upper or lower case, so a leading number or blank
  // gives none. "ReferenceDataUnits" is the written name of none itself and cannot be told from an
  // unknown name such as "furlongs" by the result.
  const Case cases[] = {
      {L"meters", Unit_type::meters},         {L"5 Meters", Unit_type::none},
      {L" Meters", Unit_type::none},          {L"ReferenceDataUnits", Unit_type::none},
      {L"NAUTICALMILES", Unit_type::nautical_miles}, {L"DecimalDegrees", Unit_type::decimal_degrees},
      {L"Decimeters", Unit_type::decimeters}, {L"furlongs", Unit_type::none},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<Unit_type>(text_(c.text)), c.unit) << c.text[0];
  // Only text names a unit; an integer is not taken as the enumeration's number.
  EXPECT_EQ(static_cast<Unit_type>(Variant(9)), Unit_type::none);
  // Every named unit reads back from its written name (none as
  // "ReferenceDataUnits"); a number outside the enumeration is "Unknown".
  for (unsigned u = 0; u <= 12; ++u) {
    const auto unit = static_cast<Unit_type>(u);
    // The name is widened character by character, which is enough because unit names are plain
    // ASCII.
    const std::string name = unit_name(unit);
    EXPECT_EQ(static_cast<Unit_type>(text_(std::wstring(name.begin(), name.end()).c_str())), unit) << name;
  }
  EXPECT_STREQ(unit_name(Unit_type::feet), "Feet");
  EXPECT_STREQ(unit_name(static_cast<Unit_type>(13)), "Unknown");
}

TEST(Variant, copies_share_and_moves_give_up) {
  const auto point = std::make_shared<Geometry::Point>(1.0, 2.0);
  Variant g{std::shared_ptr<Geometry::Geometry>(point)};
  Variant copy = g;
  EXPECT_EQ(copy.geometry, g.geometry);
  EXPECT_TRUE(copy == g);
  // The test's own point still holds the object, so the raw pointers can be compared after g has
  // given up its share.
  Variant moved = std::move(g);
  EXPECT_EQ(moved.geometry.get(), point.get());
  EXPECT_EQ(g.geometry, nullptr);  // NOLINT(bugprone-use-after-move): the move's contract

  Variant t(L"abc");
  Variant target(3);
  // Move assignment replaces the target's type as well, here from integer to text.
  target = std::move(t);
  EXPECT_EQ(target.type, Type::text);
  EXPECT_EQ(target.text, L"abc");
  EXPECT_TRUE(t.text.empty());  // NOLINT(bugprone-use-after-move)

  // Through the reference the target is its own source, and its text must survive the assignment.
  Variant& self = target;
  target = self;
  EXPECT_EQ(target.text, L"abc");
}

TEST(Variant, equality) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(Variant() == Variant());
  EXPECT_TRUE(Variant(2.5) == Variant(2.5));
  // Reals compare as IEEE numbers do, so a NaN differs even from itself.
  EXPECT_FALSE(Variant(nan) == Variant(nan));
  // Types must agree before values are compared; nothing is converted, so the integer 1 is not the
  // real 1.0.
  EXPECT_FALSE(Variant(1) == Variant(1.0));
  EXPECT_FALSE(Variant(L"a") == Variant(L"A"));
  // Arrays are equal when they have the same length and equal items in order.
  EXPECT_TRUE(Variant(std::vector<Variant>{Variant(1), Variant(L"x")}) ==
              Variant(std::vector<Variant>{Variant(1), Variant(L"x")}));
  EXPECT_FALSE(Variant(std::vector<Variant>{Variant(1)}) == Variant(std::vector<Variant>{}));
  const auto p1 = std::make_shared<Geometry::Point>(1.0, 2.0);
  const auto p2 = std::make_shared<Geometry::Point>(1.0, 2.0);
  // Geometries compare by pointer: two points with the same coordinates are different values,
  // while copies sharing one point are equal.
  EXPECT_FALSE(Variant(std::shared_ptr<Geometry::Geometry>(p1)) == Variant(std::shared_ptr<Geometry::Geometry>(p2)));
  EXPECT_EQ(s_null.type, Type::empty);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
