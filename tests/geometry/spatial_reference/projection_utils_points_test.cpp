/*
 * Converts raw point arrays and whole paths between reference systems, and checks the returned
 * counts and flags along with what is left in the output. Points that cannot be converted keep
 * their slot, and a refused path conversion leaves an empty output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::paths_of;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

std::shared_ptr<Projection_transformation> between(int from, int to) {
  return Projection_transformation::create(Spatial_reference::create(from), Spatial_reference::create(to));
}

TEST(Projection_utils_points, transform_points_in_place) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Point_2D points[] = {{10, 20}, {nan, nan}, {-10, -20}};
  // Source and destination are the same array. The NaN point is left out of the count, giving 2 of
  // 3, but the others are not moved up: the third result is still at index 2.
  ASSERT_EQ(Projection_utils::transform_points_in_place(between(4326, 3857), points, 3, points), 2);
  EXPECT_NEAR(points[0].x, 1113194.9079327357, 1e-6);
  EXPECT_TRUE(std::isnan(points[1].x));
  EXPECT_NEAR(points[2].x, -1113194.9079327357, 1e-6);
  // Identity copies; a count with the top bit set is refused.
  Point_2D copy[3];
  // The identity counts the NaN point as well, hence 3 and not 2.
  EXPECT_EQ(Projection_utils::transform_points_in_place(between(4326, 4326), points, 3, copy), 3);
  EXPECT_EQ(copy[2].x, points[2].x);
  // The refusal has to come before any element is touched, as the arrays hold only 3 points.
  EXPECT_THROW(Projection_utils::transform_points_in_place(between(4326, 3857), points, 0x80000001u, copy),
               std::invalid_argument);
}

TEST(Projection_utils_points, path_vertices_keep_their_structure) {
  const auto t = between(3857, 4326);
  // An outer ring and a reversed inner one, so a lost path break would show in the path count.
  const Polygon input = polygon_of({rect(-1e6, -1e6, 1e6, 1e6), Testing::reversed(rect(-1e5, -1e5, 1e5, 1e5))});
  Polygon output;
  ASSERT_TRUE(Projection_utils::project_multi_path_vertices_PCS_to_GCS(t, input, output, nullptr));
  ASSERT_EQ(output.get_path_count(), 2);
  ASSERT_EQ(output.get_point_count(), input.get_point_count());
  // Web Mercator x is 6378137 times the longitude in radians, so -1e6 becomes about -8.98 degrees.
  EXPECT_NEAR(output.get_xy(0).x, -8.983152841195214, 1e-9);
  // Zone 33 is not pannable: nothing is converted.
  Polyline line = polyline_of({{{400000, 0}, {600000, 1000}}});
  // Filled beforehand, so that the final check proves the output was cleared.
  Polyline out = polyline_of({{{1, 1}, {2, 2}}});
  EXPECT_FALSE(Projection_utils::project_multi_path_vertices_PCS_to_GCS(between(32633, 4326), line, out, nullptr));
  EXPECT_TRUE(out.is_empty());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
