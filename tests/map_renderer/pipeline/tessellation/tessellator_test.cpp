// Tessellator over GLU: the triangles of polygons with holes, touching and
// crossing rings cover exactly their area (odd winding rule); statuses;
// the point storage is rewound after each polygon; a failing hook leaves
// through tesselate, not through GLU.
#include "map_renderer/pipeline/tessellation/tessellator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/map_renderer/pipeline/tessellation/rings_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Geometry::Point_3D;
using Tessellation_test::paths;
using Tessellation_test::rectangle;
using Tessellation_test::Ring;

// Records every triangle the base hands over.
class Recording_tessellator : public Tessellator {
 public:
  // Under the odd rule a point is inside when the rings wind around it an odd number of times. A
  // hole is therefore left out in either direction: the winding there is 2 or 0, both even.
  Recording_tessellator() : Tessellator(Winding_rule::odd) {}

  double area() const { return Tessellation_test::area_of(triangles); }

  // Nothing in this class empties the list, so a test that measures one polygon after another
  // clears it in between.
  std::vector<std::array<Point_3D, 3>> triangles;
  // Compared with the number of triangles stored so far, before the next is stored: 1 lets the
  // first in and throws at the second. No size equals -1, so the default never throws.
  int throw_at_triangle = -1;

 protected:
  void construct_triangle_vertex_(unsigned slot, const Point_3D& point) override { slots_[slot] = point; }
  // The source slot keeps its point. triangle_ready_ stores a copy of the slots, so later moves
  // leave recorded triangles alone.
  void move_triangle_vertex_(unsigned to, unsigned from) override { slots_[to] = slots_[from]; }
  int triangle_ready_() override {
    if (int(triangles.size()) == throw_at_triangle) throw std::runtime_error("hook failed");
    triangles.push_back(slots_);
    return 0;
  }

 private:
  std::array<Point_3D, 3> slots_;
};

// A regular polygon of n vertices, radius 100.
Ring circle(int n) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    // The product is a double before the division, so nothing is cut to an integer. The angle
    // stops short of the full turn: the first vertex is not repeated.
    const double a = 2 * M_PI * i / n;
    ring.push_back({100 * std::cos(a), 100 * std::sin(a)});
  }
  return ring;
}

// Expected areas follow from the odd rule. Two overlapping squares lose their common 5 × 5 part
// twice: 100 + 100 - 2 * 25 = 150. The bow tie crosses itself at (5, 5) and leaves two triangles
// of 25 each.
TEST(Tessellator, triangles_cover_the_polygon_area_under_the_odd_rule) {
  const struct {
    const char* name;
    std::vector<Ring> rings;
    double area;
  } cases[] = {
      {"square", {rectangle(0, 0, 10, 10)}, 100},
      {"L shape", {{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}}, 300},
      {"hole", {rectangle(0, 0, 20, 20), rectangle(5, 5, 15, 15)}, 300},
      {"hole given clockwise", {rectangle(0, 0, 20, 20), {{5, 5}, {5, 15}, {15, 15}, {15, 5}}}, 300},
      {"rings touching at a corner", {rectangle(0, 0, 10, 10), rectangle(10, 10, 20, 20)}, 200},
      {"hole touching the outer ring along an edge", {rectangle(0, 0, 20, 20), rectangle(10, 5, 20, 15)}, 300},
      {"hole touching the outer ring at a corner", {rectangle(0, 0, 20, 20), {{10, 10}, {20, 20}, {10, 15}}}, 375},
      {"overlapping rings (combined vertices)", {rectangle(0, 0, 10, 10), rectangle(5, 5, 15, 15)}, 150},
      {"bow tie (combined vertex)", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 50},
      {"far from the origin", {rectangle(1e7, 1e7, 1e7 + 1, 1e7 + 2)}, 2},
      {"regular 500-gon", {circle(500)}, 0.5 * 500 * 100 * 100 * std::sin(2 * M_PI / 500)},
  };
  Recording_tessellator tessellator;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tessellator.triangles.clear();
    EXPECT_EQ(tessellator.tesselate(paths<Geometry::Polygon>(c.rings)), 0);
    // The areas are summed unsigned, so a triangle laid twice makes the sum too large and a gap
    // makes it too small. The tolerance is relative, as the cases range from 2 to about 31000.
    EXPECT_NEAR(tessellator.area(), c.area, 1e-7 * c.area);
  }
}

TEST(Tessellator, short_paths_are_skipped_and_polyline_paths_are_rings) {
  Recording_tessellator tessellator;
  EXPECT_EQ(tessellator.tesselate(Geometry::Polygon()), 0);
  EXPECT_EQ(tessellator.tesselate(paths<Geometry::Polyline>({{{0, 0}, {5, 5}}, {{1, 0}, {2, 0}}})), 0);
  EXPECT_TRUE(tessellator.triangles.empty());
  // Three points are enough for a ring, and the open polyline is closed from its last point to its
  // first: 10 * 10 / 2 = 50.
  EXPECT_EQ(tessellator.tesselate(paths<Geometry::Polyline>({{{0, 0}, {10, 0}, {10, 10}}})), 0);
  EXPECT_DOUBLE_EQ(tessellator.area(), 50);
}

TEST(Tessellator, a_coordinate_beyond_the_limit_fails_that_polygon_only) {
  Recording_tessellator tessellator;
  // Relative to the envelope's centre the small corners are beyond the float range.
  EXPECT_EQ(tessellator.tesselate(paths<Geometry::Polygon>({{{0, 0}, {1e300, 0}, {0, 1}}})), -2);
  EXPECT_EQ(tessellator.status(), -2);
  // Drops whatever the failed polygon may have recorded, so that the area below is that of the 2 ×
  // 2 square alone.
  tessellator.triangles.clear();
  EXPECT_EQ(tessellator.tesselate(paths<Geometry::Polygon>({rectangle(0, 0, 2, 2)})), 0);
  EXPECT_DOUBLE_EQ(tessellator.area(), 4);
}

TEST(Tessellator, point_storage_is_reused_once_a_polygon_has_ended) {
  Recording_tessellator tessellator;
  const auto big = paths<Geometry::Polygon>({circle(3000)});  // three blocks
  for (int round = 0; round < 5; ++round) {
    ASSERT_EQ(tessellator.tesselate(big), 0);
    EXPECT_EQ(tessellator.point_index(), 0);
    // The count stays at three over the rounds: each polygon refills the blocks of the one before
    // instead of adding its own.
    EXPECT_EQ(tessellator.point_block_count(), 3u);
  }
  // A larger polygon's extra blocks are given back.
  ASSERT_EQ(tessellator.tesselate(paths<Geometry::Polygon>({circle(10000)})), 0);
  EXPECT_EQ(tessellator.point_block_count(), Tessellator::kept_point_blocks);
}

TEST(Tessellator, a_failing_hook_throws_from_tesselate_and_the_next_polygon_is_whole) {
  Recording_tessellator tessellator;
  tessellator.throw_at_triangle = 1;
  const auto polygon = paths<Geometry::Polygon>({rectangle(0, 0, 20, 20), rectangle(5, 5, 15, 15)});
  EXPECT_THROW(tessellator.tesselate(polygon), std::runtime_error);
  // The throw came before the second triangle was stored, so just the first is there.
  EXPECT_EQ(tessellator.triangles.size(), 1u);  // nothing after the failure
  EXPECT_EQ(tessellator.point_index(), 0);

  // A polygon begun and left open is ended before the next one begins.
  Geometry::Envelope_3D envelope;
  polygon.query_loose_envelope(envelope);
  tessellator.begin_polygon(envelope);
  tessellator.begin_contour();
  tessellator.add_point(Point_3D(0, 0, 0));

  tessellator.throw_at_triangle = -1;
  tessellator.triangles.clear();
  EXPECT_EQ(tessellator.tesselate(polygon), 0);
  // 20 * 20 - 10 * 10, with nothing from the contour left open above.
  EXPECT_DOUBLE_EQ(tessellator.area(), 300);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
