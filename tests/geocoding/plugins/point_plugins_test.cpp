// CreatePoint and CalculatePolygonCentroid.
#include "geocoding/plugins/point_plugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geocoding/geocode_error_code.h"
#include "tests/geocoding/plugins/plugin_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Plugin_test::run_plugin;
using Plugin_test::runtime_error_message;
using Plugin_test::text;
using Test_codes::geocode_error_code;
using Type = Variant::Variant_type;

// Taking the base pointer lets callers pass a shared_ptr to a point, polygon or other geometry; it
// converts before the variant is built. A null pointer is passed on as it is.
Variant point_plugin_geometry(std::shared_ptr<Geometry::Geometry> g) { return Variant(std::move(g)); }

TEST(Point_plugins, create_point_reads_hemisphere_letters) {
  const struct {
    // In order: hemisphere of the longitude, longitude, hemisphere of the latitude, latitude. A
    // fifth input, as in one row, is accepted and changes nothing.
    std::vector<Variant> inputs;
    double x;
    double y;
    // Null where the row does not check the candidate's text.
    const wchar_t* text;
  } cases[] = {
      {{text(L"W"), text(L"117.195"), text(L"N"), text(L"34.0567")}, -117.195, 34.0567,
       L"Longitude: -117.195; Latitude: 34.0567"},
      {{text(L" w "), Variant(117.195), text(L"s"), Variant(34)}, -117.195, -34, nullptr},
      {{text(L""), Variant(1), Variant(), Variant(2)}, 1, 2, nullptr},
      {{text(L"-"), text(L"12.5 deg"), text(L"+"), Variant(2), text(L"fifth")}, -12.5, 2, nullptr},
      {{text(L"E"), Variant(123.456789012), text(L"N"), Variant(0)}, 123.456789012, 0,
       L"Longitude: 123.45679; Latitude: 0"},
      {{text(L"W"), Variant(0), text(L"N"), Variant(0)}, -0.0, 0, L"Longitude: -0; Latitude: 0"},
  };
  for (const auto& c : cases) {
    // The loop variable must stay a reference: the row number is the distance of its address from
    // the start of the array.
    SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
    const Variant r = run_plugin("CreatePoint", c.inputs);
    ASSERT_EQ(r.type, Type::candidate);
    const std::shared_ptr<Geometry::Geometry> g = r.candidate->get_geometry();
    const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*g).get_xy();
    // Compared exactly: 123.456789012 stays whole in the point, while the text shows it as
    // 123.45679.
    EXPECT_EQ(p.x, c.x);
    // -0.0 equals 0.0 in the comparison above, so only the sign bit shows that W with longitude 0
    // gives -0.
    EXPECT_EQ(std::signbit(p.x), std::signbit(c.x));
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(r.candidate->get_score(), 1.0);
    if (c.text) {
      EXPECT_EQ(r.candidate->get_text(), c.text);
    }
  }
  // The four calls fail with one code: an unknown letter, a number in place of a letter, two
  // letters at once, and a missing latitude.
  EXPECT_EQ(geocode_error_code([] { run_plugin("CreatePoint", {text(L"X"), Variant(1), text(L"N"), Variant(2)}); }), 10);
  EXPECT_EQ(geocode_error_code([] { run_plugin("CreatePoint", {Variant(1), Variant(1), text(L"N"), Variant(2)}); }), 10);
  EXPECT_EQ(geocode_error_code([] { run_plugin("CreatePoint", {text(L"EW"), Variant(1), text(L"N"), Variant(2)}); }), 10);
  EXPECT_EQ(geocode_error_code([] { run_plugin("CreatePoint", {text(L"W"), Variant(1), text(L"N")}); }), 10);
  const Variant g = point_plugin_geometry(std::make_shared<Geometry::Point>(1.0, 2.0));
  // A geometry as latitude fails in the cast to a number. The helper returns an empty string for a
  // Geocode_exception, so the match also proves that another exception type was thrown.
  EXPECT_EQ(runtime_error_message([&] { run_plugin("CreatePoint", {text(L"W"), Variant(1), text(L"N"), g}); }),
            "Variant casting issue");
}

TEST(Point_plugins, centroid_is_the_envelope_centre) {
  // An L shape keeps the envelope centre apart from the centre of area. The envelope runs from 0
  // to 10 on both axes, which gives (5, 5), whereas the area of 36 has its centre near (3.22,
  // 3.22).
  auto ell = std::make_shared<Geometry::Polygon>();
  ell->start_path(0, 0);
  for (const auto& xy : {std::pair<double, double>{10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}})
    ell->line_to(xy.first, xy.second);
  auto points = std::make_shared<Geometry::Multi_point>();
  points->add(Geometry::Point(1, 1));
  points->add(Geometry::Point(3, 5));
  const struct {
    std::shared_ptr<Geometry::Geometry> input;
    // False for an empty polygon and for a null geometry, where the result is an empty variant and
    // x and y are not looked at.
    bool found;
    double x;
    double y;
  } cases[] = {
      {ell, true, 5, 5},
      {std::make_shared<Geometry::Point>(3.0, 4.0), true, 3, 4},
      {points, true, 2, 3},
      {std::make_shared<Geometry::Polygon>(), false, 0, 0},
      {nullptr, false, 0, 0},
  };
  Property_set_impl settings;
  settings.set_property("Locator.SpatialReference", Variant(Geometry::Spatial_reference::create(32610)));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
    const Variant r = run_plugin("CalculatePolygonCentroid", {point_plugin_geometry(c.input)}, settings);
    if (!c.found) {
      EXPECT_EQ(r.type, Type::empty);
      // An empty result has no geometry, so the cast below must not be reached.
      continue;
    }
    ASSERT_EQ(r.type, Type::geometry);
    const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*r.geometry).get_xy();
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  EXPECT_EQ(runtime_error_message([] { run_plugin("CalculatePolygonCentroid", {text(L"POINT (1 2)")}); }),
            "Variant casting issue");
  // No input at all is an error, unlike an input that holds a null geometry.
  EXPECT_EQ(geocode_error_code([] { run_plugin("CalculatePolygonCentroid", {}); }), 10);
  Property_set_impl wrong;
  // The input is empty here, so the text given as spatial reference is the value of the wrong
  // type.
  wrong.set_property("Locator.SpatialReference", text(L"4326"));
  EXPECT_EQ(runtime_error_message([&] { run_plugin("CalculatePolygonCentroid", {Variant()}, wrong); }),
            "Variant casting issue");
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
