/*
 * Checks two ways of dealing with longitudes that leave one turn of the globe. Folding brings
 * geometry into a single window, cutting paths at its edge, while normalizing shifts whole paths
 * and keeps neighbouring vertices together, even if they then run past 180. Inputs are built from
 * short coordinate lists, and results are compared as coordinates, bounds, areas or, where no work
 * was needed, as the same pointer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "geometry/core/envelope_1d.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/spatial_reference/project/project_test_support.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Path;
using Testing::Paths;
using Testing::paths_of;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::envelope_of;
using Testing::rect;
using Testing::sr_of;

// The window is half open: 180 wraps to -180, which stays put. Several turns are taken off at
// once, as in -540 + 360 = -180, and the results must be exact.
TEST(Projection_utils_folding, normalize_x) {
  const Envelope_1D range(-180, 180);
  const struct {
    double x, expected;
  } cases[] = {{190, -170}, {-540, -180}, {180, -180}, {-180, -180}, {0, 0}, {359, -1}};
  for (const auto& c : cases) EXPECT_EQ(Projection_utils::normalize_x(c.x, range), c.expected) << c.x;
}

TEST(Projection_utils_folding, points_into_the_window) {
  const auto wgs = sr_of(4326);
  const struct {
    double x, expected;
  } cases[] = {{190, -170}, {-200, 160}, {180, -180}, {540, -180}, {-181, 179}, {10, 10}};
  for (const auto& c : cases) {
    auto point = std::make_shared<Point>(c.x, 5);
    auto folded = Projection_utils::fold_into_360_degree_range(point, wgs, 0, false, 0);
    EXPECT_EQ(static_cast<Point&>(*folded).get_xy().x, c.expected) << c.x;
    EXPECT_EQ(point->get_xy().x, c.x) << "a copy is folded unless in place";
  }
  auto inside = std::make_shared<Point>(10, 5);
  // A point already in the window comes back as the same object, without a copy.
  EXPECT_EQ(Projection_utils::fold_into_360_degree_range(inside, wgs, 0, false, 0), inside);
  auto points = std::make_shared<Multi_point>();
  points->add(190, 0);
  points->add(-10, 0);
  // With the in-place flag set the result is ignored, because the multipoint itself is changed.
  Projection_utils::fold_into_360_degree_range(points, wgs, 0, true, 0);
  EXPECT_EQ(points->get_xy(0).x, -170);
  EXPECT_EQ(points->get_xy(1).x, -10);
}

TEST(Projection_utils_folding, multipaths_cut_at_the_antimeridian) {
  const auto wgs = sr_of(4326);
  auto polygon = std::make_shared<Polygon>(polygon_of({rect(170, 0, 190, 10)}));
  // The box from 170 to 190 becomes one piece from 170 to 180 and another from -180 to -170. Each
  // covers 10 by 10, so the area stays 200.
  auto folded = Projection_utils::fold_into_360_degree_range(polygon, wgs, 0, false, 0);
  ASSERT_EQ(static_cast<Multi_path&>(*folded).get_path_count(), 2);
  EXPECT_NEAR(folded->calculate_area_2D(), 200, 1e-9);
  const Envelope_2D e = envelope_of(*folded);
  EXPECT_EQ(e.xmin, -180);
  EXPECT_EQ(e.xmax, 180);
  EXPECT_EQ(paths_of(polygon), Paths{rect(170, 0, 190, 10)}) << "the input is never changed";

  auto line = std::make_shared<Polyline>(polyline_of({{{170, 0}, {190, 0}}}));
  auto cut = Projection_utils::fold_into_360_degree_range(line, wgs, 0, false, 0);
  ASSERT_EQ(static_cast<Multi_path&>(*cut).get_path_count(), 2);
  EXPECT_NEAR(cut->calculate_length_2D(), 20, 1e-9);

  // The right edge lies exactly on 180. For a path this counts as inside, unlike a lone point,
  // which would wrap to -180; wrapping it here would collapse the full-width box.
  auto within = std::make_shared<Polygon>(polygon_of({rect(-180, 0, 180, 10)}));
  EXPECT_EQ(Projection_utils::fold_into_360_degree_range(within, wgs, 0, false, 0), within);
}

TEST(Projection_utils_folding, a_polygon_of_ten_turns_folds_onto_one) {
  const auto wgs = sr_of(4326);
  auto band = std::make_shared<Polygon>(polygon_of({rect(-180, -10, 3420, 10)}));
  auto folded = Projection_utils::fold_into_360_degree_range(band, wgs, 0, false, 0);
  const Envelope_2D e = envelope_of(*folded);
  EXPECT_EQ(e.xmin, -180);
  EXPECT_EQ(e.xmax, 180);
  // The band is 3600 degrees wide, but its ten turns merge where they overlap: the area is 7200,
  // not 72000.
  EXPECT_NEAR(folded->calculate_area_2D(), 360 * 20, 1e-6);
}

TEST(Projection_utils_folding, pannable_projected_window) {
  const auto mercator = sr_of(3857);
  const Envelope_2D extent = mercator->get_pannable_extent();
  // The point lies 1000 past the right edge, so one turn back puts it 1000 past the left edge.
  auto point = std::make_shared<Point>(extent.xmax + 1000, 0);
  auto folded = Projection_utils::fold_into_360_degree_PCS_range(point, mercator, 123, false, 0);
  EXPECT_NEAR(static_cast<Point&>(*folded).get_xy().x, extent.xmin + 1000, 1e-6) << "the centre is ignored";
  // The UTM zone has no window to pan around, so the call throws instead of returning the point as
  // it is.
  EXPECT_THROW(Projection_utils::fold_into_360_degree_PCS_range(point, sr_of(32633), 0, false, 0),
               std::invalid_argument);
}

TEST(Projection_utils_folding, normalize_paths) {
  const auto wgs = sr_of(4326);
  const double nan = std::nan("");
  // In the first two cases 179 to -179 is a jump of more than half a turn, so 360 is added from
  // there on, giving 181 and 190. The path's middle is then 180, exactly half a turn from centre
  // 0, and it stays on the eastern side. In the third, -190 + 360 = 170; in the last, centre 360
  // moves 10 to 370.
  const struct {
    Path path;
    double center;
    Path expected;
  } cases[] = {
      {{{170, 0}, {179, 0}, {-179, 0}, {-170, 0}}, nan, {{170, 0}, {179, 0}, {181, 0}, {190, 0}}},
      {{{170, 0}, {179, 0}, {-179, 0}, {-170, 0}}, 0, {{170, 0}, {179, 0}, {181, 0}, {190, 0}}},
      {{{-190, 0}, {-185, 0}}, nan, {{170, 0}, {175, 0}}},
      {{{10, 0}, {20, 0}}, 360, {{370, 0}, {380, 0}}},
  };
  for (const auto& c : cases) {
    auto line = std::make_shared<Polyline>(polyline_of({c.path}));
    auto result = Projection_utils::geo_normalize(line, wgs, c.center, 0, 0);
    EXPECT_EQ(paths_of(result), Paths{c.expected}) << c.center;
  }
}

TEST(Projection_utils_folding, normalize_moves_holes_next_to_their_ring) {
  const auto wgs = sr_of(4326);
  // The hole is drawn one turn to the west. Adding 360 takes -250 and -230 to 110 and 130, inside
  // the ring from 100 to 140, and its reversed direction must survive.
  auto polygon = std::make_shared<Polygon>(polygon_of({rect(100, 0, 140, 40), Testing::reversed(rect(-250, 10, -230, 20))}));
  auto result = Projection_utils::geo_normalize(polygon, wgs, 0, 0, 0);
  EXPECT_EQ(paths_of(result), (Paths{rect(100, 0, 140, 40), Testing::reversed(rect(110, 10, 130, 20))}));
}

TEST(Projection_utils_folding, normalize_a_polygon_around_the_pole) {
  // A ring around the north pole drawn across the antimeridian.
  const auto wgs = sr_of(4326);
  // The pole appears as an edge along latitude 90 from -180 to 180. That step spans a full turn
  // and must keep its width, not be closed up like a jump across the antimeridian.
  auto cap = std::make_shared<Polygon>(
      polygon_of({{{-180, 70}, {-180, 90}, {180, 90}, {180, 70}, {90, 70}, {0, 70}, {-90, 70}}}));
  auto result = Projection_utils::geo_normalize(cap, wgs, 0, 0, 1);
  ASSERT_EQ(result->get_geometry_type(), Geometry::polygon);
  const Envelope_2D e = envelope_of(*result);
  EXPECT_EQ(e.xmin, -180);
  EXPECT_EQ(e.xmax, 180);
  EXPECT_EQ(e.ymax, 90);
  // The cap fills 360 by 20 degrees. The absolute value leaves the ring's direction open.
  EXPECT_NEAR(std::fabs(result->calculate_area_2D()), 360 * 20, 1e-6);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
