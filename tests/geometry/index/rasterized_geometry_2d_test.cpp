/*
 * Checks that a raster built from a geometry answers point and envelope queries with 1 for inside,
 * 0 for outside and 2 for undecided, and that the first two hold up against exact arithmetic.
 * raster_of turns a geometry into a finished raster over its own extent, while inside,
 * distance_to_boundary and edge_meets work out the truth from plain vertex rings. The smaller
 * tests pin sizes, known answers and errors; the last one compares random polygons with those
 * exact helpers. A raster takes its geometries first, then one finish, then the queries.
 */
#include "geometry/index/rasterized_geometry_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ring = std::vector<Point_2D>;

// The extent is the geometry's own envelope, so no part of the shape falls outside the raster.
// finish has to come after the last add_geometry, because a later add throws.
Rasterized_geometry_2D raster_of(const Geometry& g, double tolerance, int size) {
  Envelope_2D extent;
  g.query_envelope(extent);
  Rasterized_geometry_2D r(extent, tolerance, size);
  r.add_geometry(g);
  r.finish();
  return r;
}

// Even-odd point in rings, and the distance to their boundary.
bool inside(const std::vector<Ring>& rings, Point_2D p) {
  bool in = false;
  for (const Ring& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const Point_2D a = ring[i], b = ring[j];
      // One end must lie strictly above p and the other not, so a vertex level with p is counted
      // for one of two edges that pass through it. A horizontal edge fails this test and never
      // reaches the division by b.y - a.y.
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
    }
  }
  return in;
}

double distance_to_boundary(const std::vector<Ring>& rings, Point_2D p) {
  double best = INFINITY;
  for (const Ring& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const Point_2D a = ring[j], b = ring[i];
      const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
      // t is the projection of p on the edge, 0 at a and 1 at b; the clamp picks the nearer end
      // when p lies beyond it. An edge of zero length keeps t = 0 and yields the distance to a.
      double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
  }
  return best;
}

// Some edge of the rings meets the closed envelope.
bool edge_meets(const std::vector<Ring>& rings, const Envelope_2D& e) {
  for (const Ring& ring : rings) {
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      // Local copies, so clipping cannot change the rings for later queries.
      Point_2D a = ring[j], b = ring[i];
      if (e.clip_line(a, b) > 0) return true;
    }
  }
  return false;
}

TEST(Rasterized_geometry_2D, sizes_from_degrees_and_requests) {
  EXPECT_EQ(Rasterized_geometry_2D::raster_size_from_acceleration_degree(acceleration_mild), 1024);
  EXPECT_EQ(Rasterized_geometry_2D::raster_size_from_acceleration_degree(acceleration_medium), 16384);
  EXPECT_EQ(Rasterized_geometry_2D::raster_size_from_acceleration_degree(acceleration_high), 262144);
  EXPECT_THROW(Rasterized_geometry_2D::raster_size_from_acceleration_degree(Geometry_acceleration_degree(3)),
               Geometry_exception);
  struct Case {
    int requested, words;
  };
  // The size in words is a quarter of the request, as in 16384 / 4 = 16 * 256, but a request of
  // 100 is raised to the smallest raster of 256 words.
  for (const Case c : {Case{100, 256}, Case{1024, 256}, Case{16384, 16 * 256}, Case{262144, 64 * 1024}}) {
    Rasterized_geometry_2D r(Envelope_2D(0, 0, 1, 1), 0.001, c.requested);
    EXPECT_EQ(r.get_raster_size(), c.words);
    EXPECT_EQ(r.get_requested_raster_size(), c.requested);
    EXPECT_DOUBLE_EQ(r.get_tolerance_xy(), 0.001);
  }
  // 64, 32, 16 and 8 cells a side: 344 words.
  EXPECT_GE(Rasterized_geometry_2D(Envelope_2D(0, 0, 1, 1), 0.0, 1024).estimate_memory_size(), 344 * 4);
  EXPECT_LT(Rasterized_geometry_2D(Envelope_2D(0, 0, 1, 1), 0.0, 1024).estimate_memory_size(), 345 * 4 + 512);
}

TEST(Rasterized_geometry_2D, square_polygon_answers) {
  Polygon square;
  square.add_envelope(Envelope_2D(0, 0, 100, 100), false);
  const Rasterized_geometry_2D r = raster_of(square, 0.01, 1024);
  struct Point_case {
    double x, y;
    int answer;
  };
  // The point at x = -1 is outside, yet it gets 2: with 64 cells across 100 units a cell is over
  // 1.5 wide, too coarse to separate it from the edge. At x = -20 the answer is settled. NaN
  // counts as outside.
  for (const Point_case c : {Point_case{50, 50, 1}, Point_case{500, 50, 0}, Point_case{100, 50, 2}, Point_case{0, 0, 2},
                             Point_case{-1, 50, 2}, Point_case{-20, 50, 0}, Point_case{NAN, 50, 0}})
    EXPECT_EQ(r.query_point_in_geometry(c.x, c.y), c.answer) << c.x << "," << c.y;
  struct Envelope_case {
    Envelope_2D e;
    int answer;
  };
  // An envelope around the whole square gets 2 because it holds outside, boundary and interior.
  // One smaller than a cell, deep inside, still gets 1.
  for (const Envelope_case c :
       {Envelope_case{{-10, -10, 110, 110}, 2}, Envelope_case{{20, 20, 80, 80}, 1}, Envelope_case{{40, 40, 41, 41}, 1},
        Envelope_case{{200, 200, 300, 300}, 0}, Envelope_case{{90, 40, 120, 60}, 2}, Envelope_case{{}, 0}})
    EXPECT_EQ(r.query_envelope_in_geometry(c.e), c.answer) << c.e;
}

TEST(Rasterized_geometry_2D, lines_are_band_only) {
  Polyline zigzag;
  zigzag.start_path(0, 0);
  zigzag.line_to(50, 100);
  zigzag.line_to(100, 0);
  const Rasterized_geometry_2D r = raster_of(zigzag, 0.0, 1024);
  EXPECT_EQ(r.query_point_in_geometry(25, 50), 2);
  EXPECT_EQ(r.query_point_in_geometry(50, 99), 2);
  // This point lies between the two legs, where a fill would have covered it.
  EXPECT_EQ(r.query_point_in_geometry(50, 10), 0);
  EXPECT_EQ(r.query_point_in_geometry(90, 90), 0);
  for (double x = -10; x <= 110; x += 1.7)
    for (double y = -10; y <= 110; y += 1.3) EXPECT_NE(r.query_point_in_geometry(x, y), 1);

  const Line segment(0, 0, 10, 10);
  const Rasterized_geometry_2D s = raster_of(segment, 0.0, 1024);
  EXPECT_EQ(s.query_point_in_geometry(5, 5), 2);
  EXPECT_EQ(s.query_point_in_geometry(9, 1), 0);
  // An envelope encloses an area, so its middle is inside, unlike the points between the legs of
  // the polyline.
  const Envelope box(Envelope_2D(0, 0, 10, 10));
  const Rasterized_geometry_2D b = raster_of(box, 0.0, 1024);
  EXPECT_EQ(b.query_point_in_geometry(5, 5), 1);
}

TEST(Rasterized_geometry_2D, construction_errors_and_ignored_input) {
  Polygon square;
  square.add_envelope(Envelope_2D(0, 0, 10, 10), false);
  Rasterized_geometry_2D r(Envelope_2D(0, 0, 10, 10), 0.0, 1024);
  Polygon far;
  far.add_envelope(Envelope_2D(100, 100, 110, 110), false);
  r.add_geometry(far);        // away from the extent: nothing
  r.add_geometry(Polygon());  // empty: nothing
  EXPECT_THROW(r.add_geometry(Point(5, 5)), Geometry_exception);
  Multi_point points;
  points.add(5, 5);
  EXPECT_THROW(r.add_geometry(points), Geometry_exception);
  r.finish();
  // The query box encloses the whole extent, so a cell set by one of the ignored or rejected
  // geometries would show up as a nonzero answer.
  EXPECT_EQ(r.query_envelope_in_geometry(Envelope_2D(-5, -5, 15, 15)), 0);
  try {
    r.add_geometry(square);
    // FAIL ends the test when the call does not throw, so a missing exception cannot pass
    // unnoticed.
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "calling add_geometry after finish");
  }
  try {
    r.finish();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "duplicate call");
  }
  Rasterized_geometry_2D moved(std::move(r));
  EXPECT_EQ(moved.query_point_in_geometry(5, 5), 0);
}

// Random self-crossing rings with holes: a 0 or 1 answer is never contradicted
// by the exact even-odd test, nor by the boundary within the tolerance.
TEST(Rasterized_geometry_2D, definite_answers_are_never_wrong) {
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int definite = 0, total = 0;
  for (int round = 0; round < 12; ++round) {
    std::vector<Ring> rings;
    Polygon polygon;
    for (int k = 0; k < 1 + round % 3; ++k) {
      const double cx = 200 * unit(rng), cy = 100 * unit(rng), radius = 20 + 60 * unit(rng);
      const int n = 5 + int(rng() % (round < 6 ? 20 : 400));
      Ring ring;
      for (int i = 0; i < n; ++i) {
        // The random part of the angle stays below one step, so the angles increase, and with at
        // least 5 vertices two neighbours are less than 1.8 * 72 = 129.6 degrees apart. A ring
        // therefore goes once around its centre without crossing itself, until the swap below.
        const double angle = 6.283185307179586 * (i + 0.8 * unit(rng)) / n, rr = radius * (0.2 + 0.8 * unit(rng));
        ring.emplace_back(cx + rr * std::cos(angle), cy + rr * std::sin(angle));
      }
      if (round % 4 == 3) std::swap(ring[0], ring[n / 2]);  // self-crossing
      polygon.start_path(ring[0]);
      for (int i = 1; i < n; ++i) polygon.line_to(ring[i]);
      rings.push_back(ring);
    }
    // Tolerance alternates between 0.5 and 0, and rounds 2, 5, 8 and 11 use the finer raster.
    const double tolerance = round % 2 ? 0.0 : 0.5;
    const Rasterized_geometry_2D r = raster_of(polygon, tolerance, round % 3 == 2 ? 16384 : 1024);
    Envelope_2D extent;
    polygon.query_envelope(extent);
    for (int q = 0; q < 3000; ++q) {
      const Point_2D p(extent.xmin - 20 + (extent.xmax - extent.xmin + 40) * unit(rng),
                       extent.ymin - 20 + (extent.ymax - extent.ymin + 40) * unit(rng));
      const int answer = r.query_point_in_geometry(p.x, p.y);
      ++total;
      // An undecided answer promises nothing, so there is nothing to check. The counters limit
      // this way out: of the 36000 points more than 18000 must be decided.
      if (answer == 2) continue;
      ++definite;
      ASSERT_EQ(answer == 1, inside(rings, p)) << "round " << round << " at " << p.x << "," << p.y;
      ASSERT_GT(distance_to_boundary(rings, p), tolerance) << "round " << round;
    }
    for (int q = 0; q < 500; ++q) {
      // The product of two random factors stays below 30 and favours small envelopes.
      const double size = 30 * unit(rng) * unit(rng);
      const Envelope_2D e(extent.xmin - 20 + (extent.xmax - extent.xmin + 40) * unit(rng),
                          extent.ymin - 20 + (extent.ymax - extent.ymin + 40) * unit(rng), 0, 0);
      const Envelope_2D query(e.xmin, e.ymin, e.xmin + size, e.ymin + size);
      const int answer = r.query_envelope_in_geometry(query);
      if (answer == 2) continue;
      // No edge may touch the envelope grown by the tolerance. The whole envelope then lies on one
      // side of the boundary, which is why one corner is enough for the inside test that follows.
      ASSERT_FALSE(edge_meets(rings, query.get_inflated(tolerance, tolerance))) << "round " << round;
      ASSERT_EQ(answer == 1, inside(rings, Point_2D(query.xmin, query.ymin))) << "round " << round;
    }
  }
  EXPECT_GT(definite, total / 2);  // the raster does decide most points
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
