/*
 * Pins down how a precision descriptor turns its stored grid, z and m settings into tolerances,
 * equality and a grid range. Tolerances are derived on reading: switching one descriptor from no
 * grid to an integer grid changes the answers while the stored values stay.
 */
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using VD = Vertex_description;

TEST(Spatial_reference_precision_descriptor, tolerance_never_below_ten_grid_steps_on_a_grid) {
  Spatial_reference_precision_descriptor d;
  d.set_grid_params(0, 0, 10000);
  d.set_z_params(0, 100);
  d.set_tolerance(VD::position, 0.0001);
  d.set_tolerance(VD::z, 1.0);
  d.set_tolerance(VD::m, -1.0);
  EXPECT_EQ(d.get_tolerance(VD::position), 0.0001);  // no grid: stored value
  EXPECT_EQ(d.get_tolerance(VD::m), 0.0);            // never below 0
  d.set_precision(Spatial_reference_precision_descriptor::integer53);
  // Ten steps of 1/10000 make 0.001, above the stored 0.0001, so the floor wins; for z ten steps
  // make 0.1, below the stored 1.0.
  EXPECT_EQ(d.get_tolerance(VD::position), 10.0 / 10000);
  EXPECT_EQ(d.get_tolerance(VD::z), 1.0);
  EXPECT_EQ(d.get_tolerance(VD::m), 10.0);  // m units stayed 1
  EXPECT_EQ(d.get_tolerance(VD::id), 0.0);
  EXPECT_THROW(d.set_tolerance(VD::id, 1.0), std::invalid_argument);
}

TEST(Spatial_reference_precision_descriptor, equality_and_grid_range) {
  Spatial_reference_precision_descriptor d;
  EXPECT_TRUE(d.equals(Spatial_reference_precision_descriptor()));
  EXPECT_EQ(d.get_xy_grid_range().xmax, std::numeric_limits<double>::max());
  d.set_precision(Spatial_reference_precision_descriptor::integer32);
  d.set_grid_params(-400, -400, 1800000);
  const Envelope_2D range = d.get_xy_grid_range();
  EXPECT_EQ(range.xmin, -400);
  // 2147483645 steps of 1/1800000 are about 1193.05, so the range ends near 793.05.
  EXPECT_EQ(range.xmax, -400 + 2147483645.0 / 1800000);
  EXPECT_EQ(range.ymax, range.xmax);
  Spatial_reference_precision_descriptor with_nan = d;
  with_nan.set_m_params(std::nan(""), 1);
  // NaN is unequal to itself, so even self-comparison must fail.
  EXPECT_FALSE(with_nan.equals(with_nan));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
