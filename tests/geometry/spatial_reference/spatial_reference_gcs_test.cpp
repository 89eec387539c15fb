// The road between a spatial reference and its geographic system.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// create returns the base type; the cast is unchecked and gives access to the conversion calls on
// the implementation class.
std::shared_ptr<Spatial_reference_impl> spatial_reference_gcs_sr_of(int wkid) {
  return std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(wkid));
}

TEST(Spatial_reference_gcs, round_trip_through_the_geographic_system) {
  const auto utm = spatial_reference_gcs_sr_of(32633);
  // x is the longitude and y the latitude. The first point lies on the central meridian and the
  // equator, so it must land on the false easting 500000 with northing 0.
  const std::vector<Point_2D> geographic = {{15, 0}, {12, 45}, {17.5, -60}};
  std::vector<Point_2D> projected(3), back(3);
  ASSERT_EQ(utm->from_GCS(geographic, projected), 3);
  EXPECT_NEAR(projected[0].x, 500000, 1e-6);
  EXPECT_NEAR(projected[0].y, 0, 1e-6);
  ASSERT_EQ(utm->to_GCS(projected, back), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(back[i].x, geographic[i].x, 1e-9);
    EXPECT_NEAR(back[i].y, geographic[i].y, 1e-9);
  }
  EXPECT_TRUE(utm->get_SR_to_GCS_transform()->get_output_SR()->equals(*utm->get_GCS()));
  EXPECT_TRUE(utm->get_GCS_to_SR_transform()->get_output_SR()->equals(*utm));
}

TEST(Spatial_reference_gcs, sizes_and_kinds) {
  const auto wgs = spatial_reference_gcs_sr_of(4326);
  // Longer than the source on purpose: 5 entries must shrink to 2.
  std::vector<Point_2D> dst(5, Point_2D(7, 7));
  EXPECT_EQ(wgs->to_GCS({{1, 2}, {3, 4}}, dst), 2);
  EXPECT_EQ(dst.size(), 2u) << "a geographic reference copies exactly src";
  std::vector<Point_2D> short_dst(1);
  // A destination that is too short is refused; it is not grown to fit.
  EXPECT_THROW(wgs->to_GCS({{1, 2}, {3, 4}}, short_dst), std::invalid_argument);
  const auto local = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create_local());
  std::vector<Point_2D> none;
  // Without points even a local reference succeeds with 0. The two points below make the same call
  // throw, so the missing geographic system matters only once there is something to convert.
  EXPECT_EQ(local->from_GCS({}, none), 0);
  std::vector<Point_2D> two(2);
  EXPECT_THROW(local->from_GCS({{1, 2}, {3, 4}}, two), Geometry_exception);
}

TEST(Spatial_reference_gcs, convergence_angle) {
  EXPECT_EQ(spatial_reference_gcs_sr_of(4326)->convergence_angle(Point_2D(10, 20)), 0);
  // Here a local reference gives std::invalid_argument, not the Geometry_exception that from_GCS
  // throws.
  EXPECT_THROW(Spatial_reference::create_local()->convergence_angle(Point_2D(0, 0)), std::invalid_argument);
  // On the central meridian of a transverse Mercator zone grid north is true north.
  const auto utm = spatial_reference_gcs_sr_of(32633);
  EXPECT_NEAR(utm->convergence_angle(Point_2D(500000, 5000000)), 0, 1e-9);
  // 200 km west of the central meridian and away from the equator, grid north turns away from true
  // north. Only a non-zero angle is required, not its sign.
  EXPECT_NE(utm->convergence_angle(Point_2D(300000, 5000000)), 0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
