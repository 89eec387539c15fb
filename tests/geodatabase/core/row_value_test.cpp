/*
 * Checks how a Row_value takes its type from the constructor, converts back, accepts assignment
 * and compares. Most groups walk a table of cases, while conversions that must fail run inside
 * lambdas handed to error_code_of, which yields a number to compare. No state is shared between
 * the tests, so they can run in any order.
 */
#include "geodatabase/core/row_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "geometry/model/point.h"
#include "geometry/model/map_geometry.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

TEST(Row_value, constructors_set_the_type) {
  boost::uuids::uuid guid{};
  guid.data[0] = 1;
  const struct {
    Row_value value;
    Value_type type;
  } cases[] = {
      {Row_value(), Value_type::none},
      {Row_value(short(7)), Value_type::int16},
      {Row_value(7), Value_type::int32},
      {Row_value(7LL), Value_type::int64},
      {Row_value(guid), Value_type::guid},
      {Row_value(1.5f), Value_type::float32},
      {Row_value(1.5), Value_type::float64},
      {Row_value(Common::Date_time::from_unix_milliseconds(5)), Value_type::date},
      {Row_value("abc"), Value_type::text},
      {Row_value(Byte_vector{1, 2}), Value_type::blob},
      {Row_value(std::shared_ptr<Geometry::Geometry>()), Value_type::geometry},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.get_type(), c.type);
    // Null follows from the type alone: the geometry case holds an empty pointer, yet it must not
    // report null.
    EXPECT_EQ(c.value.is_null(), c.type == Value_type::none);
  }
}

TEST(Row_value, conversions_require_the_exact_type_and_a_value) {
  const Row_value small(short(7));
  EXPECT_EQ(static_cast<short>(small), 7);
  // A stored short is not widened on reading; asking for int gives error 19 although 7 would fit.
  EXPECT_EQ(error_code_of([&] { static_cast<void>(static_cast<int>(small)); }), 19);
  Row_value nulled(2.5);
  nulled.set_null();
  EXPECT_EQ(nulled.get_type(), Value_type::none);
  // Null is reported before the type.
  EXPECT_EQ(error_code_of([&] { static_cast<void>(static_cast<double>(nulled)); }), 55);
  EXPECT_EQ(error_code_of([&] { static_cast<void>(static_cast<std::string>(Row_value())); }), 55);
  EXPECT_EQ(static_cast<std::string>(Row_value(std::string("x"))), "x");
  // A geometry read makes no check.
  EXPECT_EQ(static_cast<std::shared_ptr<Geometry::Geometry>>(Row_value()), nullptr);
}

TEST(Row_value, dates_keep_milliseconds) {
  // The trailing 123 milliseconds would vanish if the value passed through whole seconds, so the
  // exact comparison would expose it.
  const auto when = Common::Date_time::from_unix_milliseconds(1700000000123LL);
  EXPECT_EQ(static_cast<Common::Date_time>(Row_value(when)).to_unix_milliseconds(), 1700000000123LL);
}

TEST(Row_value, assignment_replaces_type_and_payload) {
  Row_value v("text");
  v = 3LL;
  EXPECT_EQ(v.get_type(), Value_type::int64);
  EXPECT_EQ(static_cast<long long>(v), 3);
  v = Byte_vector{9};
  EXPECT_EQ(static_cast<Byte_vector>(v), Byte_vector{9});
  auto point = std::make_shared<Geometry::Point>(1.0, 2.0);
  v = Geometry::Map_geometry(point, nullptr);
  // Comparing shared pointers compares addresses, so this requires the very point that was wrapped
  // in the Map_geometry and not an equal copy.
  EXPECT_EQ(static_cast<std::shared_ptr<Geometry::Geometry>>(v), point);
}

TEST(Row_value, equality) {
  // NaN differs from itself in floating-point comparison, so two values built from the same NaN
  // are expected to be unequal. A comparison of raw bytes would fail that case.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto a = std::make_shared<Geometry::Point>(1.0, 2.0);
  // This has the same coordinates as the first point but is another object, so the case expecting
  // equality passes only if the geometries' contents are compared.
  auto same = std::make_shared<Geometry::Point>(1.0, 2.0);
  auto other = std::make_shared<Geometry::Point>(1.0, 3.0);
  const std::shared_ptr<Geometry::Geometry> none;
  const struct {
    Row_value a, b;
    bool equal;
  } cases[] = {
      {Row_value(), Row_value(), true},
      {Row_value("abc"), Row_value("abc"), true},
      {Row_value("abc"), Row_value("abcd"), false},
      {Row_value("abc"), Row_value(Byte_vector{'a', 'b', 'c'}), false},
      {Row_value(Byte_vector{1, 2}), Row_value(Byte_vector{1, 2}), true},
      {Row_value(nan), Row_value(nan), false},
      {Row_value(2), Row_value(2LL), false},
      {Row_value(2), Row_value(2), true},
      {Row_value(none), Row_value(none), true},
      {Row_value(a), Row_value(none), false},
      {Row_value(none), Row_value(a), false},
      {Row_value(a), Row_value(same), true},
      {Row_value(a), Row_value(other), false},
  };
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << i;
    // Both operators are checked on every pair, so they cannot drift apart; the streamed index
    // names the failing row.
    EXPECT_EQ(cases[i].a != cases[i].b, !cases[i].equal) << i;
  }
}

TEST(Row_value, vectors_are_equal) {
  EXPECT_TRUE(vectors_are_equal(std::vector<int>{}, std::vector<int>{}));
  EXPECT_TRUE(vectors_are_equal(std::vector<int>{1, 2}, std::vector<int>{1, 2}));
  // Unequal lengths with a common prefix must give false.
  EXPECT_FALSE(vectors_are_equal(std::vector<int>{1, 2}, std::vector<int>{1}));
  EXPECT_FALSE(vectors_are_equal(std::vector<int>{1, 2}, std::vector<int>{1, 3}));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
