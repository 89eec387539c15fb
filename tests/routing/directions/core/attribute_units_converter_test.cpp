// Lengths and durations between network attribute units and directions
// units, and the refused conversions.
#include "routing/directions/core/attribute_units_converter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Units = Attribute_units_converter::Attribute_units;

// Each row builds a quantity, converts it once and compares the result, so one loop covers both
// overloads of to and both kinds of constructor.
TEST(Attribute_units_converter, conversions) {
  struct Case {
    // A bool in place of the unit picks between two fixed units: true with 1.0 gives 5280 feet, so
    // it counts miles, and false with 30.0 gives 0.5 minutes, so it counts seconds.
    Attribute_units_converter quantity;
    bool to_distance_units;
    Units attribute_units;
    Distance_units distance_units;
    double expected;
  };
  const Case cases[] = {
      {{Units::meters, 1500.0}, true, Units::unknown, Distance_units::kilometers, 1.5},
      {{Units::minutes, 90.0}, false, Units::hours, Distance_units::feet, 1.5},
      {{Units::hours, 2.0}, false, Units::minutes, Distance_units::feet, 120.0},
      {{Units::decimal_degrees, 1.0}, true, Units::unknown, Distance_units::meters, 111120.00000000001},
      {{true, 1.0}, false, Units::feet, Distance_units::feet, 5280.0},
      {{false, 30.0}, false, Units::minutes, Distance_units::feet, 0.5},
      {{Units::kilometers, 2.0}, true, Units::unknown, Distance_units::miles, 2.0 * 0.621371192237334},
  };
  for (const Case& c : cases) {
    // The flag picks the overload; the unit in the row's other column is a filler and is not read.
    const double value =
        c.to_distance_units ? c.quantity.to(c.distance_units) : c.quantity.to(c.attribute_units);
    EXPECT_DOUBLE_EQ(value, c.expected);
  }
  const Attribute_units_converter hours(Units::hours, 2.0);
  EXPECT_TRUE(hours.valid);
  EXPECT_FALSE(hours.is_distance);
  // The value is held in seconds, not in the unit given: 2.0 * 3600 = 7200.
  EXPECT_EQ(hours.value, 7200.0);
}

TEST(Attribute_units_converter, unsupported_conversions) {
  const Attribute_units_converter unknown(Units::unknown, 7.0);
  EXPECT_FALSE(unknown.valid);
  EXPECT_EQ(unknown.value, 7.0);
  const Attribute_units_converter length(Units::meters, 10.0);
  const Attribute_units_converter duration(Units::minutes, 10.0);
  // A conversion that returns is reported as a failure, and an exception of another type leaves
  // the lambda and fails the test.
  const auto expect_unsupported = [](auto&& convert) {
    try {
      convert();
      ADD_FAILURE() << "converted";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Unsupported conversion");
    }
  };
  expect_unsupported([&] { unknown.to(Units::meters); });
  expect_unsupported([&] { unknown.to(Distance_units::meters); });
  expect_unsupported([&] { length.to(Units::minutes); });
  expect_unsupported([&] { length.to(Units::unknown); });
  expect_unsupported([&] { duration.to(Units::feet); });
  expect_unsupported([&] { duration.to(Distance_units::kilometers); });
  // The quantity is a valid length, so the refusal here comes from the target unit alone.
  expect_unsupported([&] { length.to(static_cast<Distance_units>(7)); });
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
