/*
 * Paints rings, envelopes and polygons onto small grids and compares the painted cells with
 * expected sets. Surface ties a rasterizer to a Recorder, which receives batches of spans through
 * flush and collects them as cells. Spans wait in the rasterizer until a batch is full or
 * flush_spans is called, so cells() flushes before it returns the set. Expected sets come from
 * block and minus for plain shapes and from a direct crossing count for random rings.
 */
#include "geometry/index/scanline_rasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Cells = std::set<std::pair<int, int>>;  // (column, row)

struct Recorder final : Scanline_rasterizer::Scan_callback {
  int width = 0, height = 0;
  Cells cells;
  std::vector<int> batches;
  // Spans come as triples of first column, column past the last, and row: (2, 5, 7) paints columns
  // 2 to 4 of row 7. Only the first count triples are read, whatever the size of the vector. Empty
  // spans, spans beyond the surface and cells painted twice fail the test.
  void flush(const std::vector<int>& spans, int count) override {
    batches.push_back(count);
    for (int s = 0; s < count; ++s) {
      const int first = spans[3 * s], last = spans[3 * s + 1], row = spans[3 * s + 2];
      EXPECT_TRUE(0 <= first && first < last && last <= width && 0 <= row && row < height);
      for (int c = first; c < last; ++c) EXPECT_TRUE(cells.emplace(c, row).second) << "cell painted twice";
    }
  }
};

struct Surface {
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  Scanline_rasterizer rasterizer;
  Surface(int width, int height) {
    // The recorder needs the size before spans arrive, since flush checks columns and rows against
    // it.
    recorder->width = width;
    recorder->height = height;
    rasterizer.set_rendering_surface(width, height, recorder);
  }
  const Cells& cells() {
    rasterizer.flush_spans();
    return recorder->cells;
  }
};

const Multi_path_impl* impl(const Polygon& p) { return static_cast<const Multi_path_impl*>(p.get_impl_()); }

Cells block(int x0, int y0, int x1, int y1) {
  Cells out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) out.emplace(x, y);
  return out;
}

Cells minus(Cells a, const Cells& b) {
  for (const auto& c : b) a.erase(c);
  return a;
}

TEST(Scanline_rasterizer, square_covers_the_cells_of_its_centres) {
  Surface s(8, 8);
  Polygon square;
  square.add_envelope(Envelope_2D(0, 0, 4, 4), false);
  s.rasterizer.fill_multi_path(impl(square), false);
  // One span for each of the four rows is still waiting here; cells() then hands them over.
  EXPECT_EQ(s.rasterizer.get_span_count(), 4);
  EXPECT_EQ(s.cells(), block(0, 0, 4, 4));
}

TEST(Scanline_rasterizer, edges_within_one_row_and_shapes_beside_the_surface) {
  struct Case {
    std::vector<Point_2D> ring;
    Cells expected;
  };
  // Coordinates act as if rounded: 0.6 and 1.4 both go to 1, which leaves an edge no row to cover,
  // and a start at 7.6 goes to 8, one past the last column.
  const std::vector<Case> cases = {
      {{{0, 0.6}, {5, 1.4}, {5, 0.6}}, {}},                     // every edge inside row 1
      {{{9, 1}, {12, 1}, {12, 5}, {9, 5}}, {}},                 // right of the surface
      {{{7.6, 1}, {9, 1}, {9, 5}, {7.6, 5}}, {}},               // its clamped start would be the width
      {{{-3, 1}, {2, 1}, {2, 3}, {-3, 3}}, block(0, 1, 2, 3)},  // clamped at column 0
      {{{0, 0}, {1, 1}}, {}},                                   // two points: nothing
  };
  for (const Case& c : cases) {
    // A fresh surface for each case keeps earlier cells out of the comparison.
    Surface s(8, 8);
    s.rasterizer.fill_convex_polygon(c.ring.data(), int(c.ring.size()));
    EXPECT_EQ(s.cells(), c.expected) << c.ring[0].x << "," << c.ring[0].y;
  }
}

// A NaN or infinite end point names no row: the edges at it are left out,
// the others still pair up.
TEST(Scanline_rasterizer, edges_at_non_finite_points_are_left_out) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const Point_2D odd : {Point_2D(nan, 3), Point_2D(3, nan), Point_2D(inf, 3), Point_2D(3, -inf)}) {
    // Without the two edges at the odd point, the sides x = 1 and x = 5 remain and bound rows 1 to
    // 4, along with a horizontal edge that crosses no row. The result is the block that the ring
    // would give without that point.
    const std::vector<Point_2D> ring = {{1, 1}, {1, 5}, odd, {5, 5}, {5, 1}};
    Surface s(8, 8);
    s.rasterizer.fill_convex_polygon(ring.data(), int(ring.size()));
    EXPECT_EQ(s.cells(), block(1, 1, 5, 5)) << odd.x << "," << odd.y;
    Polygon polygon;
    polygon.add_path(ring.data(), int(ring.size()), true);
    Surface m(8, 8);
    m.rasterizer.fill_multi_path(impl(polygon), false);
    EXPECT_EQ(m.cells(), block(1, 1, 5, 5)) << odd.x << "," << odd.y;
  }
}

TEST(Scanline_rasterizer, fill_rules_on_nested_squares) {
  for (bool same_orientation : {true, false}) {
    for (bool winding : {false, true}) {
      Polygon rings;
      rings.add_envelope(Envelope_2D(0, 0, 8, 8), false);
      rings.add_envelope(Envelope_2D(2, 2, 6, 6), !same_orientation);
      Surface s(10, 10);
      s.rasterizer.fill_multi_path(impl(rings), winding);
      const Cells ring_only = minus(block(0, 0, 8, 8), block(2, 2, 6, 6));
      // In the inner square the winding count is 2 for equal orientation and 1 - 1 = 0 for
      // opposite, so only the first is filled. The even-odd rule sees two crossings either way and
      // leaves the hole.
      EXPECT_EQ(s.cells(), winding && same_orientation ? block(0, 0, 8, 8) : ring_only)
          << "same " << same_orientation << " winding " << winding;
    }
  }
}

TEST(Scanline_rasterizer, envelopes_and_batches) {
  Surface s(8, 300);
  s.rasterizer.fill_envelope(Envelope_2D(0.2, -0.5, 3.4, 256.5));  // rows 0 ... 256
  // The 257 rows give one span each: 256 have been handed over as a full batch and the last one
  // waits for cells(). Columns run from 0 to 2, as 0.2 and 3.4 round to 0 and 3.
  EXPECT_EQ(s.recorder->batches, std::vector<int>{256});
  EXPECT_EQ(s.rasterizer.get_span_count(), 1);
  EXPECT_EQ(s.cells(), block(0, 0, 3, 257));

  Surface t(8, 8);
  // Doubles x and y, so the box from 0 to 2 is painted as cells 0 to 3.
  t.rasterizer.set_transformation(Transformation_2D(2, 0, 0, 0, 2, 0));
  t.rasterizer.fill_envelope(Envelope_2D(0, 0, 2, 2));  // through the polygon path
  EXPECT_EQ(t.cells(), block(0, 0, 4, 4));
  t.rasterizer.set_transformation(Transformation_2D());
  t.rasterizer.fill_envelope(Envelope_2D(20, 20, 30, 30));
  EXPECT_THROW(t.rasterizer.fill_points(nullptr, 0.0), Geometry_exception);
}

// Rings with vertices on row centres: every edge starts exactly on its first
// row, so the cells equal a crossing count at each cell's right side.
TEST(Scanline_rasterizer, random_rings_match_crossing_counts) {
  std::mt19937 rng(21);
  // Crossings can fall beyond both sides of the 32 columns, so spans have to be clamped.
  std::uniform_real_distribution<double> x(-6.0, 38.0);
  std::uniform_int_distribution<int> y(0, 31);
  for (int round = 0; round < 40; ++round) {
    Polygon polygon;
    std::vector<std::vector<Point_2D>> rings;
    for (int r = 0; r < 1 + round % 3; ++r) {
      rings.emplace_back();
      const int n = 3 + int(rng() % 12);
      for (int i = 0; i < n; ++i) rings.back().emplace_back(x(rng), double(y(rng)));
      polygon.start_path(rings.back()[0]);
      for (int i = 1; i < n; ++i) polygon.line_to(rings.back()[i]);
    }
    for (bool winding : {false, true}) {
      Cells expected;
      for (int row = 0; row < 32; ++row) {
        for (int col = 0; col < 32; ++col) {
          int count = 0;
          for (const auto& ring : rings) {
            for (size_t i = 0; i < ring.size(); ++i) {
              const Point_2D a = ring[i], b = ring[(i + 1) % ring.size()];
              const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
              // The lower end counts and the upper one does not, so a vertex where two edges
              // continue upwards is counted once. A horizontal edge has lo == hi and drops out
              // before the division below.
              if (!(lo <= row && row < hi)) continue;
              // Interpolating from the end with the smaller y gives the same crossing whichever
              // way the edge runs.
              const Point_2D up = a.y < b.y ? a : b, down = a.y < b.y ? b : a;
              const double cx = up.x + (row - up.y) * (down.x - up.x) / (down.y - up.y);
              // A crossing at 2.6 counts for column 3, as 2.6 < 3.5, but not for column 2. For
              // winding, the two edge directions get opposite signs; which one is positive does
              // not matter, because the sum is only compared with zero.
              if (cx < col + 0.5) count += winding ? (a.y > b.y ? 1 : -1) : 1;
            }
          }
          if (winding ? count != 0 : count % 2 != 0) expected.emplace(col, row);
        }
      }
      Surface s(32, 32);
      s.rasterizer.fill_multi_path(impl(polygon), winding);
      EXPECT_EQ(s.cells(), expected) << "round " << round << " winding " << winding;
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
