/*
 * Checks how Operator_project brings longitudes back into one turn, in two opposite ways. Folding
 * moves everything into -180 to 180 and cuts what crosses the boundary, either along straight
 * segments or along a geodetic curve. Normalizing cuts nothing: it shifts vertices by whole turns
 * so that paths stay continuous, even past 180. Expected values are worked out by hand, and
 * paths_of turns results into plain coordinate lists for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/spatial_reference/project/project_test_support.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Path;
using Testing::Paths;
using Testing::paths_of;
using Testing::envelope_of;
using Testing::polyline_of;
using Testing::sr_of;

std::shared_ptr<Operator_project> op() { return Operator_project::local(); }

TEST(Operator_project_folding, fold_into_360_range) {
  const auto wgs = Spatial_reference::create(4326);
  const auto p = op()->fold_into_360_range(std::make_shared<Point>(190, 5), wgs);
  EXPECT_EQ(static_cast<Point&>(*p).get_xy().x, -170);
  // The box crosses 180, so it splits into 170 to 180 and -180 to -170. One envelope could not
  // hold both without spanning the world, hence the polygon; its area stays 2 * 10 * 10 = 200.
  const auto box = op()->fold_into_360_range(std::make_shared<Envelope>(170, 0, 190, 10), wgs);
  ASSERT_EQ(box->get_geometry_type(), Geometry::polygon);
  const Envelope_2D e = envelope_of(*box);
  EXPECT_GE(e.xmin, -180);
  EXPECT_LE(e.xmax, 180);
  EXPECT_NEAR(box->calculate_area_2D(), 200, 1e-9);
  // A projected system is refused here, whereas normalize_geometry hands the geometry back for the
  // same system.
  EXPECT_THROW(op()->fold_into_360_range(p, Spatial_reference::create(32633)), std::invalid_argument);
  EXPECT_THROW(op()->fold_into_360_range(nullptr, wgs), std::invalid_argument);
  EXPECT_THROW(op()->fold_into_360_range(p, nullptr), std::invalid_argument);
}

TEST(Operator_project_folding, geodetic_folding_cuts_where_the_curve_crosses) {
  const auto wgs = Spatial_reference::create(4326);
  const auto line = std::make_shared<Polyline>(polyline_of({{{170, 10}, {190, 10}}}));
  const auto folded = op()->fold_into_360_range_geodetic(line, wgs, Geodetic_curve::geodesic);
  const Paths paths = paths_of(folded);
  ASSERT_EQ(paths.size(), 2u);
  // The geodesic bulges towards the pole: it meets 180 above latitude 10.
  EXPECT_EQ(paths[0].back().first, 180);
  // On a sphere the crossing latitude is atan(tan 10 / cos 10), about 10.15, so a cut along the
  // straight segment, at 10, would fail.
  EXPECT_GT(paths[0].back().second, 10.1);
  EXPECT_EQ(paths[1].front().first, -180);
  // Both pieces must meet at exactly the same latitude, or a gap would open along the boundary.
  EXPECT_EQ(paths[1].front().second, paths[0].back().second);
  // A line ending on the boundary gets no vertex there.
  const auto ending = std::make_shared<Polyline>(polyline_of({{{170, 10}, {180, 10}}}));
  EXPECT_EQ(paths_of(op()->fold_into_360_range_geodetic(ending, wgs, Geodetic_curve::geodesic)),
            (Paths{{{170, 10}, {180, 10}}}));
  const auto point = op()->fold_into_360_range_geodetic(std::make_shared<Point>(190, 0), wgs, Geodetic_curve::loxodrome);
  EXPECT_EQ(static_cast<Point&>(*point).get_xy().x, -170);
  // A line reaching 1e93 turns away: only the boundaries folding keeps get
  // vertices, so the work stays bounded.
  const auto far = std::make_shared<Polyline>(polyline_of({{{0, 10}, {-1e93, 10}}}));
  const auto far_folded = op()->fold_into_360_range_geodetic(far, wgs, Geodetic_curve::geodesic);
  EXPECT_FALSE(far_folded->is_empty());
  // The limit depends on max_fold_turns alone and not on the length of the line.
  EXPECT_LE(static_cast<const Polyline&>(*far_folded).get_path_count(), 2 * Projection_utils::max_fold_turns + 3);
}

TEST(Operator_project_folding, normalize_geometry) {
  const auto wgs = Spatial_reference::create(4326);
  auto point = std::make_shared<Point>(350, 0);
  // The point goes to the copy nearest the centre 0: 350 - 360 = -10.
  const auto moved = op()->normalize_geometry(point, wgs, 0);
  EXPECT_EQ(static_cast<Point&>(*moved).get_xy().x, -10);
  // With no centre a lone point has nothing to be placed by, so the same object comes back; the
  // comparison is of pointers.
  EXPECT_EQ(op()->normalize_geometry(point, wgs, std::nan("")), point);
  EXPECT_EQ(op()->normalize_geometry(point, Spatial_reference::create(32633), 0), point);
  const struct {
    Paths paths;
    // Longitude to place the result around; NaN gives none.
    double center;
    Paths expected;
  } cases[] = {
      {{{{170, 0}, {179, 0}, {-179, 0}, {-170, 0}}}, 175, {{{170, 0}, {179, 0}, {181, 0}, {190, 0}}}},
      // The second path is placed next to the middle of the first.
      {{{{170, 0}, {179, 0}, {-179, 0}}, {{-175, 5}, {-170, 5}}},
       std::nan(""),
       {{{170, 0}, {179, 0}, {181, 0}}, {{185, 5}, {190, 5}}}},
      // A jump of more than half a turn is taken the short way.
      {{{{0, 0}, {170, 0}, {-20, 0}}}, 0, {{{0, 0}, {170, 0}, {340, 0}}}},
  };
  // In the last case the step from 170 to -20 is 190 degrees west, so -20 becomes 340, 170 degrees
  // east. In the second, the first path's middle is 175.5, which draws -175 to 185.
  for (const auto& c : cases) {
    const auto result = op()->normalize_geometry(std::make_shared<Polyline>(polyline_of(c.paths)), wgs, c.center);
    // Exact comparison works because whole degrees shifted by 360 have no rounding error.
    EXPECT_EQ(paths_of(result), c.expected) << c.center;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
