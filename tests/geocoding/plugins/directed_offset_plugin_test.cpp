// DirectedOffset: distances along bearings in projected and geographic
// references, the candidate's text and properties, and its inputs.
#include "geocoding/plugins/directed_offset_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/candidate.h"
#include "geometry/model/point.h"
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

// Builds a new point candidate on each call. The default score of 0.75 is what
// text_properties_and_lists reads back from the plugin's result, so the two values have to change
// together.
std::shared_ptr<Candidate> offset_source(double x, double y, const wchar_t* label, double score = 0.75) {
  auto c = std::make_shared<Candidate>();
  c->set_geometry(std::make_shared<Geometry::Point>(x, y));
  c->set_text(label);
  c->set_score(score);
  return c;
}

// Holds nothing but the locator's reference, which decides whether the offset is worked out in
// metres, as for 32610, or in degrees, as for 4326.
Property_set_impl offset_settings(int wkid) {
  Property_set_impl settings;
  settings.set_property("Locator.SpatialReference", Variant(Geometry::Spatial_reference::create(wkid)));
  return settings;
}

// Checks nothing: v must hold a candidate whose geometry is a Point, or the cast and the
// dereference are undefined. The coordinates come back by value, so they outlive the pointer that
// get_geometry returned.
Geometry::Point_2D offset_xy(const Variant& v) {
  return static_cast<const Geometry::Point&>(*v.candidate->get_geometry()).get_xy();
}

TEST(Directed_offset_plugin, moves_along_the_bearing) {
  const Property_set_impl utm = offset_settings(32610);
  // Bearings run clockwise from north in degrees, so 90 adds to x, 180 takes from y and 270 takes
  // from x. dx and dy are in metres. The last row fixes which foot is meant: 100 US survey feet of
  // 1200/3937 m are 30.48006096 m, while international feet would give 30.48 and miss by 6e-5, far
  // outside the tolerance of 1e-6.
  const struct {
    Property_set_impl settings;
    double x;
    double y;
    double distance;
    const wchar_t* unit;
    double bearing;
    double dx;
    double dy;
  } cases[] = {
      {utm, 500000, 4000000, 100, L"Meters", 90, 100, 0},
      {utm, 500000, 4000000, 100, L"Meters", 180, 0, -100},
      {utm, 500000, 4000000, 0, L"Meters", 45, 0, 0},
      {utm, 500000, 4000000, 1, L"Kilometers", 0, 0, 1000},
      {utm, 500000, 4000000, 100, L"Feet", 270, -30.48006096, 0},
  };
  for (const auto& c : cases) {
    // The row number is the distance of c from the start of the array, so c has to stay a
    // reference; a copy would give a meaningless difference.
    SCOPED_TRACE(testing::Message() << static_cast<int>(&c - cases));
    const Variant r = run_plugin("DirectedOffset", {Variant(c.distance), text(c.unit), Variant(c.bearing),
                                                    Variant(offset_source(c.x, c.y, L"1 Main St"))},
                                 c.settings);
    const Geometry::Point_2D p = offset_xy(r);
    EXPECT_NEAR(p.x - c.x, c.dx, 1e-6);
    EXPECT_NEAR(p.y - c.y, c.dy, 1e-6);
  }
  // Geographic: bearing 0 changes only y; bearing 90 at latitude 60 moves x
  // twice as far as at the equator.
  const Property_set_impl wgs84 = offset_settings(4326);
  // Starts on the equator, where a degree of longitude has its full length; this makes the result
  // comparable with the eastward move below.
  const Variant north =
      run_plugin("DirectedOffset", {Variant(1000.0), text(L"Meters"), Variant(0.0), Variant(offset_source(10, 0, L""))}, wgs84);
  EXPECT_NEAR(offset_xy(north).x, 10.0, 1e-12);
  EXPECT_GT(offset_xy(north).y, 0.0);
  const Variant east0 =
      run_plugin("DirectedOffset", {Variant(1000.0), text(L"Meters"), Variant(90.0), Variant(offset_source(10, 0, L""))}, wgs84);
  const Variant east60 =
      run_plugin("DirectedOffset", {Variant(1000.0), text(L"Meters"), Variant(90.0), Variant(offset_source(10, 60, L""))}, wgs84);
  // The cosine of 60 degrees is 0.5, so the same 1000 m cover twice as many degrees of longitude
  // there.
  EXPECT_NEAR(offset_xy(east60).x - 10, 2 * (offset_xy(east0).x - 10), 1e-9);
  // At the equator both axes must use the same number of metres per degree. Separate ellipsoidal
  // lengths for latitude and longitude differ by more than half a percent and would fail this
  // tolerance.
  EXPECT_NEAR(offset_xy(north).y, offset_xy(east0).x - 10, 1e-12);
}

TEST(Directed_offset_plugin, text_properties_and_lists) {
  const Variant r = run_plugin("DirectedOffset", {Variant(100), text(L"Feet"), Variant(45),
                                                  Variant(offset_source(1, 2, L"  1 Main St "))});
  ASSERT_EQ(r.type, Variant::Variant_type::candidate);
  // The source text appears without its outer blanks, and whole numbers are written without
  // decimals.
  EXPECT_EQ(r.candidate->get_text(), L"Offset 100 Feet bearing 45 degrees from (1 Main St)");
  EXPECT_EQ(r.candidate->get_score(), 0.75);
  Variant v;
  r.candidate->get_property("Units", v);
  EXPECT_EQ(v.text, L"Feet");
  r.candidate->get_property("Distance", v);
  // value.d is read with no conversion, so the distance has to be stored as a real even though the
  // input was the integer 100. The bearing follows the same rule.
  EXPECT_EQ(v.value.d, 100.0);
  r.candidate->get_property("Bearing", v);
  EXPECT_EQ(v.value.d, 45.0);
  ASSERT_EQ(r.candidate->get_source_candidates_count(), 1u);

  // With an empty source text, the name falls back to the coordinates of the source point.
  const Variant unnamed = run_plugin("DirectedOffset", {Variant(5), text(L"Meters"), Variant(0),
                                                        Variant(offset_source(-117.19, 34.05, L""))});
  EXPECT_EQ(unnamed.candidate->get_text(), L"Offset 5 Meters bearing 0 degrees from (-117.19, 34.05)");
  // A number as the unit reads as unit 0.
  for (const Variant& unit : {text(L"10"), Variant(10)}) {
    // The text "10" and the integer 10 must both lead to the same unit name instead of an error.
    const Variant u = run_plugin("DirectedOffset", {Variant(5), unit, Variant(0), Variant(offset_source(0, 0, L"x"))});
    EXPECT_EQ(u.candidate->get_text(), L"Offset 5 ReferenceDataUnits bearing 0 degrees from (x)");
  }
  // A text distance that is no number counts as 0.
  EXPECT_EQ(run_plugin("DirectedOffset", {text(L"far"), text(L"Meters"), Variant(0), Variant(offset_source(0, 0, L"x"))})
                .candidate->get_text(),
            L"Offset 0 Meters bearing 0 degrees from (x)");

  std::vector<Variant> list;
  for (double s : {0.1, 0.2, 0.3}) list.emplace_back(offset_source(0, 0, L"p", s));
  const Variant many = run_plugin("DirectedOffset", {Variant(1), text(L"Meters"), Variant(0), Variant(list)});
  ASSERT_EQ(many.items.size(), 3u);
  // A list of candidates gives a list of results in input order, each with the score of its own
  // source. The three scores differ, so a changed order would show.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(many.items[i].candidate->get_score(), list[i].candidate->get_score());
  EXPECT_TRUE(run_plugin("DirectedOffset", {Variant(1), text(L"Meters"), Variant(0), Variant(std::vector<Variant>())})
                  .items.empty());

  // Too few inputs, or a fourth input that is no candidate, end in geocode error 10. A value of
  // the wrong kind in the distance, or inside a list, ends in the casting error checked further
  // down.
  EXPECT_EQ(geocode_error_code([] { run_plugin("DirectedOffset", {Variant(1), text(L"Meters"), Variant(0)}); }), 10);
  EXPECT_EQ(geocode_error_code([] { run_plugin("DirectedOffset", {Variant(1), text(L"Meters"), Variant(0), text(L"x")}); }),
            10);
  // The pointer is typed as the base class, so the Variant holds a geometry, a kind that has no
  // reading as a number.
  const Variant g(std::shared_ptr<Geometry::Geometry>(new Geometry::Point(1.0, 2.0)));
  EXPECT_EQ(runtime_error_message([&] {
              run_plugin("DirectedOffset", {g, text(L"Meters"), Variant(0), Variant(offset_source(0, 0, L"x"))});
            }),
            "Variant casting issue");
  EXPECT_EQ(runtime_error_message([&] {
              run_plugin("DirectedOffset", {Variant(1), text(L"Meters"), Variant(0), Variant(std::vector<Variant>{text(L"x")})});
            }),
            "Variant casting issue");
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
