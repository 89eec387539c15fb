// Interpolate: points along the oracle's generated streets (percent, side,
// side and end offsets), the unit conversions of its settings, point inputs
// and the wrong calls.
#include "geocoding/plugins/interpolate_plugin.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/house_plugin_test_support.h"
#include "tests/geocoding/plugins/house_ranges_expected.inc"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using House_plugin_test::initialize_plugin;
using Test_codes::geocode_error_code;
using House_plugin_test::polyline_of;
using House_plugin_test::settings_of;
using Plugin_test::Test_inputs;

// UTM zone 10N: a projected reference in meters.
std::shared_ptr<Geometry::Spatial_reference> utm_() { return Geometry::Spatial_reference::create(32610); }

// One row of HOUSE_INTERPOLATE_CASES. street is an index into HOUSE_STREETS, and end_is_ratio
// tells how to read end_offset: as a fraction of the street's length when true, as meters when
// false. x and y are the expected point in the units of the UTM reference.
struct Interpolate_case {
  int street;
  double percent;
  const wchar_t* side;
  double end_offset;
  bool end_is_ratio;
  double x;
  double y;
};

// EXPECT_EQ and ADD_FAILURE are used because gtest's ASSERT macros need a function returning void.
// A null geometry also ends in the "no point" failure, and the caller then goes on with a default
// point.
Geometry::Point_2D point_of_(const Variant& v) {
  EXPECT_EQ(v.type, Variant::Variant_type::geometry);
  const auto* p = dynamic_cast<const Geometry::Point*>(v.geometry.get());
  if (!p) {
    ADD_FAILURE() << "no point";
    return {};
  }
  return p->get_xy();
}

TEST(Plugin_interpolate, oracle_table) {
  const std::vector<std::vector<Geometry::Point_2D>> streets = {HOUSE_STREETS};
  const std::vector<Interpolate_case> cases = {HOUSE_INTERPOLATE_CASES};
  for (const Interpolate_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "street " << c.street << " percent " << c.percent << " end " << c.end_offset
                                    << (c.end_is_ratio ? " (ratio)" : ""));
    // The setting takes a percentage where the row holds a fraction, hence the factor of 100: a
    // ratio of 0.1 is passed as 10 with ReferenceDataUnits. A row in meters passes its number
    // unchanged, since the reference is in meters too.
    Property_set_impl settings = settings_of({
        {"Locator.SpatialReference", Variant(utm_())},
        {"SideOffset", Variant(5.0)},
        {"EndOffset", Variant(c.end_is_ratio ? c.end_offset * 100 : c.end_offset)},
        {"EndOffsetUnits", Variant(c.end_is_ratio ? L"ReferenceDataUnits" : L"meters")},
    });
    Plugin_interpolate plugin;
    initialize_plugin(plugin, settings);
    EXPECT_FALSE(plugin.is_geographic());
    // With just three values in the call, both offsets have to come from the settings above.
    Test_inputs inputs({Variant(std::shared_ptr<Geometry::Geometry>(polyline_of(streets[c.street]))),
                           Variant(c.percent), Variant(c.side)});
    Variant result;
    plugin.calculate(&inputs, nullptr, result);
    const Geometry::Point_2D p = point_of_(result);
    EXPECT_NEAR(p.x, c.x, 1e-6);
    EXPECT_NEAR(p.y, c.y, 1e-6);
  }
}

TEST(Plugin_interpolate, inputs_of_every_form) {
  const auto line = std::shared_ptr<Geometry::Geometry>(polyline_of({{0, 0}, {100, 0}}));
  // The units here are chosen to force a conversion: feet on a reference in meters, and a unit
  // name the plugin doesn't know.
  Property_set_impl settings = settings_of({{"Locator.SpatialReference", Variant(utm_())},
                                            {"SideOffset", Variant(10.0)},
                                            {"SideOffsetUnits", Variant(L"Feet")},
                                            {"EndOffset", Variant(80.0)},
                                            {"EndOffsetUnits", Variant(L"Furlongs")}});
  Plugin_interpolate plugin;
  initialize_plugin(plugin, settings);
  // Ten feet are 120 inches of 0.0254000508 m, so 3.0480060960 m. That is the US survey foot; the
  // international foot would give 3.048 and miss by about 6e-6, far outside the tolerance.
  EXPECT_NEAR(plugin.get_offsets().side_offset, 10 * 12 * 0.025400050800101603, 1e-12);
  EXPECT_DOUBLE_EQ(plugin.get_offsets().end_offset, 0.5);  // an unknown unit is percent, capped at half
  struct Case {
    std::vector<Variant> inputs;
    double x;
    double y;
  };
  const double feet = 3.0480060960121924;
  // The line runs east from 0 to 100, so left is positive y. Row four keeps 10 free at each end
  // and raises -5 percent to 0, which gives x = 10. In the next row 150 percent drops to 100, and
  // side "X" matches neither text, so the offset of 2 is not applied. True counts as 1 percent,
  // and an empty fifth value as no end offset: the 0.5 from the settings would have put x at 50.
  // The text "abc" reads as 0 percent, leaving just the quarter kept free, x = 25.
  const std::vector<Case> cases = {
      // With half the length kept free at each end every percent is the middle.
      {{Variant(line), Variant(0.0), Variant(L"L")}, 50, feet},
      {{Variant(line), Variant(L"100"), Variant(L"r")}, 50, -feet},
      // Four values: the side offset is taken in reference units as given.
      {{Variant(line), Variant(), Variant(L"l"), Variant(5)}, 50, 5},
      // Five values: the end offset as given, a ratio here.
      {{Variant(line), Variant(-5.0), Variant(L"R"), Variant(2.0), Variant(0.1)}, 10, -2},
      {{Variant(line), Variant(150), Variant(L"X"), Variant(L"2"), Variant(0.0)}, 100, 0},
      {{Variant(line), Variant(true), Variant(L"L"), Variant(false), Variant()}, 1, 0},
      {{Variant(line), Variant(L"abc"), Variant(), Variant(), Variant(0.25)}, 25, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Test_inputs inputs(cases[i].inputs);
    Variant result;
    plugin.calculate(&inputs, nullptr, result);
    const Geometry::Point_2D p = point_of_(result);
    EXPECT_NEAR(p.x, cases[i].x, 1e-9);
    EXPECT_NEAR(p.y, cases[i].y, 1e-9);
  }
  // A point and a multipoint come back as they are.
  auto point = std::make_shared<Geometry::Point>(3.0, 4.0);
  // The multipoint has no points at all, so returning it must not depend on its contents.
  auto points = std::make_shared<Geometry::Multi_point>();
  for (const std::shared_ptr<Geometry::Geometry>& g :
       {std::shared_ptr<Geometry::Geometry>(point), std::shared_ptr<Geometry::Geometry>(points)}) {
    Test_inputs inputs({Variant(g), Variant(10.0), Variant(L"L")});
    Variant result;
    plugin.calculate(&inputs, nullptr, result);
    // Pointers are compared, not coordinates: the result must hold the very object passed in, and
    // percent and side have no effect on it.
    EXPECT_EQ(result.geometry.get(), g.get());
  }
}

TEST(Plugin_interpolate, defaults_and_geographic_reference) {
  Property_set_impl none;
  Plugin_interpolate plugin;
  initialize_plugin(plugin, none);
  EXPECT_TRUE(plugin.is_geographic());  // the default reference is WGS 1984
  EXPECT_EQ(plugin.get_offsets().side_value_left, L"L");
  EXPECT_EQ(plugin.get_offsets().side_value_right, L"R");
  EXPECT_EQ(plugin.get_offsets().side_offset, 0.0);
  // This default matters below, where SideOffset is given without a unit and is still taken as
  // meters.
  EXPECT_EQ(plugin.get_offsets().end_offset_units, Unit_type::meters);
  // Configured side texts; meters become degrees on the geographic sphere.
  Property_set_impl settings = settings_of({{"Interpolate.SideValue.Left", Variant(L"West")},
                                            {"Interpolate.SideValue.Right", Variant(L"East")},
                                            {"SideOffset", Variant(20015077.0 / 180.0)}});
  // The same plugin is initialized a second time, so the new side texts and offset must replace
  // the defaults checked above. 20015077 / 180 is about 111194.9 m, the length of one degree on
  // the sphere used, so the stored offset becomes 1.0.
  initialize_plugin(plugin, settings);
  EXPECT_NEAR(plugin.get_offsets().side_offset, 1.0, 1e-12);
  const auto line = std::shared_ptr<Geometry::Geometry>(polyline_of({{10, 0}, {12, 0}}));
  // The side is passed as "east" while the setting says "East": the comparison ignores case. Half
  // of the way from 10 to 12 gives x = 11.
  Test_inputs inputs({Variant(line), Variant(50.0), Variant(L"east")});
  Variant result;
  plugin.calculate(&inputs, nullptr, result);
  const Geometry::Point_2D p = point_of_(result);
  EXPECT_NEAR(p.x, 11.0, 1e-9);  // east-bound: the right side is south
  EXPECT_NEAR(p.y, -1.0, 1e-9);
}

TEST(Plugin_interpolate, wrong_calls_and_settings) {
  Plugin_interpolate plugin;
  Property_set_impl none;
  initialize_plugin(plugin, none);
  const auto line = std::shared_ptr<Geometry::Geometry>(polyline_of({{0, 0}, {100, 0}}));
  // The result starts as a real number, so finding it empty after the call proves that calculate
  // clears it before it throws. An untouched result would still hold 1.0.
  auto expect_code = [&](std::vector<Variant> values, int code) {
    Test_inputs inputs(std::move(values));
    Variant result(1.0);
    EXPECT_EQ(geocode_error_code([&] { plugin.calculate(&inputs, nullptr, result); }), code);
    EXPECT_EQ(result.type, Variant::Variant_type::empty);
  };
  // Two values are too few and six too many; calls with three, four and five values succeed in the
  // tests above.
  expect_code({Variant(line), Variant(1.0)}, 7);
  expect_code({Variant(line), Variant(1.0), Variant(L"L"), Variant(), Variant(), Variant()}, 7);
  // Code 10 covers a first value that is no geometry as well as one of geometry type whose pointer
  // is null.
  expect_code({Variant(L"line"), Variant(1.0), Variant(L"L")}, 10);
  expect_code({Variant(std::shared_ptr<Geometry::Geometry>()), Variant(1.0), Variant(L"L")}, 10);
  Variant result;
  // A missing input buffer is reported with the same code as a wrong number of values.
  EXPECT_EQ(geocode_error_code([&] { plugin.calculate(nullptr, nullptr, result); }), 7);
  // A geometry can't be turned into a number, so it throws, unlike the text "abc", which reads as
  // 0. The same holds for the side offset in the four-value call below.
  Test_inputs bad_percent({Variant(line), Variant(line), Variant(L"L")});
  EXPECT_THROW(plugin.calculate(&bad_percent, nullptr, result), std::runtime_error);
  Test_inputs bad_offset({Variant(line), Variant(1.0), Variant(L"L"), Variant(line)});
  EXPECT_THROW(plugin.calculate(&bad_offset, nullptr, result), std::runtime_error);
  // The setting must hold a spatial reference object. A text naming a reference by its code is
  // refused during initialization, before any calculate call.
  Property_set_impl wrong_reference = settings_of({{"Locator.SpatialReference", Variant(L"4326")}});
  EXPECT_THROW(initialize_plugin(plugin, wrong_reference), std::runtime_error);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
