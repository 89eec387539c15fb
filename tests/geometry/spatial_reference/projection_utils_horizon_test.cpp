/*
 * Pins down how geometries are fitted to the area a projection can show: vertices snapped to a
 * horizon rectangle, poles found inside rings, and shapes cut at latitude limits or to the area of
 * one projected system. Inputs are small rectangles, lines and points, so results can be compared
 * exactly or bounded by known meridians and latitudes. Two cases also compare pointers, because an
 * input that needs no cut must come back as the same shared object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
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

using Testing::Paths;
using Testing::paths_of;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::envelope_of;
using Testing::rect;
using Testing::sr_of;

TEST(Projection_utils_horizon, snap_to_horizon_envelope) {
  const Envelope_2D extent(-100, -50, 100, 50);
  // The tolerance is 1 and the x edges are -100 and 100. 100.5 is half a unit off and snaps to
  // 100, while 101 and 99 are exactly 1 away and stay, so the distance must be strictly below the
  // tolerance.
  Polyline line = polyline_of({{{100.5, 0}, {-100.5, 0}, {101, 0}, {102, 0}, {99, 0}}});
  Projection_utils::snap_to_horizon_envelope(line, extent, 1);
  EXPECT_EQ(paths_of(line), (Paths{{{100, 0}, {-100, 0}, {101, 0}, {102, 0}, {99, 0}}}));
  Point point(-100.5, 3);
  Projection_utils::snap_to_horizon_envelope(point, extent, 1);
  EXPECT_EQ(point.get_xy().x, -100);
  Envelope box(-100.5, 0, 100.9, 1);
  Projection_utils::snap_to_horizon_envelope(box, extent, 1);
  EXPECT_TRUE(envelope_of(box).equals(Envelope_2D(-100, 0, 100, 1)));
  Polygon polygon = polygon_of({rect(100.5, 0, 100.7, 1)});
  Projection_utils::snap_to_horizon_envelope(polygon, extent, 1);
  // 100.5 is within the tolerance here too, so the unchanged xmin shows that the type decides, not
  // the distance.
  EXPECT_EQ(envelope_of(polygon).xmin, 100.5) << "polygons stay as they are";
  // Both ends are far from every edge, so the throw is due to the geometry type and not to the
  // coordinates.
  Line segment(Point_2D(0, 0), Point_2D(1, 1));
  EXPECT_THROW(Projection_utils::snap_to_horizon_envelope(segment, extent, 1), Geometry_exception);
}

// In degrees the northern and the southern cap both expect 1, so the value does not say which pole
// was found.
TEST(Projection_utils_horizon, ring_pole_bits) {
  const auto wgs = sr_of(4326);
  const struct {
    Testing::Path ring;
    int expected;
  } geographic[] = {
      {rect(-180, 80, 180, 90), 1},
      {rect(-180, -90, 180, -80), 1},
      {rect(-10, -10, 10, 10), 0},
  };
  for (const auto& c : geographic) {
    EXPECT_EQ(Projection_utils::get_ring_pole_bits(polygon_of({c.ring}), -1, *wgs), c.expected);
  }
  const auto arctic = sr_of(3995);
  // The pole is the origin of this polar stereographic system. The first square surrounds (0, 0)
  // and gives 1; the next starts at 1e5 on both axes, leaves the origin out and gives 0.
  EXPECT_EQ(Projection_utils::get_ring_pole_bits(polygon_of({rect(-1e5, -1e5, 1e5, 1e5)}), -1, *arctic), 1);
  EXPECT_EQ(Projection_utils::get_ring_pole_bits(polygon_of({rect(1e5, 1e5, 2e5, 2e5)}), -1, *arctic), 0);
  // With a single ring, index 0 must give the same answer as -1.
  EXPECT_EQ(Projection_utils::get_ring_pole_bits(polygon_of({rect(-1e5, -1e5, 1e5, 1e5)}), 0, *arctic), 1);
}

TEST(Projection_utils_horizon, clip_from_top_and_bottom) {
  const auto mercator = sr_of(3857);
  const Envelope_2D extent = mercator->get_pannable_extent();
  // Twice as high as the pannable extent, so only the top edge may move; the sides and the bottom
  // at 0 must survive exactly.
  auto tall = std::make_shared<Polygon>(polygon_of({rect(0, 0, 1e6, extent.ymax * 2)}));
  auto clipped = Projection_utils::clip_geometry_from_top_and_bottom(tall, mercator);
  EXPECT_TRUE(envelope_of(*clipped).equals(Envelope_2D(0, 0, 1e6, extent.ymax)));
  auto low = std::make_shared<Polygon>(polygon_of({rect(0, 0, 1e6, 1e6)}));
  // Compares the pointers, not the shapes.
  EXPECT_EQ(Projection_utils::clip_geometry_from_top_and_bottom(low, mercator), low);
}

TEST(Projection_utils_horizon, latitudes_beyond_the_pole_are_cut_first) {
  const auto mercator = sr_of(3857);
  // The line is in degrees although the reference passed with it is projected.
  auto line = std::make_shared<Polyline>(polyline_of({{{10, 80}, {10, 95}}}));
  auto cut = Projection_utils::intersect_with_GCS_horizon(line, mercator);
  // Checked first, since an upper bound on ymax says nothing about an empty result.
  ASSERT_FALSE(cut->is_empty());
  EXPECT_LE(envelope_of(*cut).ymax, 90);
}

TEST(Projection_utils_horizon, a_utm_zone_keeps_its_own_band) {
  // A world polygon cut to what one transverse Mercator zone can project.
  const auto utm = sr_of(32633);
  auto world = std::make_shared<Polygon>(polygon_of({rect(-180, -80, 180, 80)}));
  auto cut = Projection_utils::intersect_with_GCS_horizon(world, utm);
  ASSERT_FALSE(cut->is_empty());
  const Envelope_2D e = envelope_of(*cut);
  EXPECT_GT(e.xmin, -180);
  EXPECT_LT(e.xmax, 180);
  // 15 degrees is the central meridian of zone 33, so the band that is left has to contain it.
  EXPECT_LE(e.xmin, 15);
  EXPECT_GE(e.xmax, 15);
  auto inside = std::make_shared<Point>(15, 45);
  EXPECT_EQ(Projection_utils::intersect_with_GCS_horizon(inside, utm), inside);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
