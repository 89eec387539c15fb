#include "labeling/engine/grid_index.h"
#include "labeling/engine/point_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Envelope_2D;

std::vector<int> visited(const Grid_index& grid, const Envelope_2D& query, double wrap_width) {
  std::vector<int> out;
  grid.any(query, wrap_width, [&](int index, const Envelope_2D&) {
    out.push_back(index);
    return false;
  });
  return out;
}

// Cells over the area and outside it answer alike: each entry once, in cell
// order then insertion order, wide entries first; a query too wide for the
// grid meets every entry.
TEST(Grid_index, queries_meet_each_entry_once_inside_and_outside_the_area) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Envelope_2D area;
  } areas[] = {{"area covers all", Envelope_2D(-100, -100, 100, 100)},
               {"area covers none", Envelope_2D(500, 500, 510, 510)},
               {"area cuts through", Envelope_2D(-5, -5, 5, 5)},
               {"no area", Envelope_2D()}};
  for (const Case& c : areas) {
    SCOPED_TRACE(c.name);
    Grid_index grid;
    // Two passes: the second must not see the first's entries.
    for (int pass = 0; pass < 2; ++pass) {
      grid.reset(10, c.area);
      grid.insert(0, Envelope_2D(-25, 1, -15, 2));     // cells x -3..-2
      grid.insert(1, Envelope_2D(1, 1, 2, 2));         // cell (0, 0)
      grid.insert(2, Envelope_2D(-12, 1, 3, 3));       // cells x -2..0
      grid.insert(3, Envelope_2D(0, -inf, 1, 1));      // not finite: wide
      grid.insert(4, Envelope_2D(-1000, 0, 1000, 1));  // 201 cells: wide
      grid.insert(5, Envelope_2D(31, 31, 32, 32));     // cell (3, 3)
      EXPECT_EQ(visited(grid, Envelope_2D(-20, 0, 5, 5), -1), (std::vector<int>{3, 4, 0, 2, 1}));
      EXPECT_EQ(visited(grid, Envelope_2D(30, 30, 30, 30), -1), (std::vector<int>{3, 4, 5}));
      // One world width either way when the world wraps.
      EXPECT_EQ(visited(grid, Envelope_2D(-329, 31, -328, 32), 360), (std::vector<int>{3, 4, 5}));
      EXPECT_EQ(visited(grid, Envelope_2D(-329, 31, -328, 32), -1), (std::vector<int>{3, 4}));
      EXPECT_EQ(visited(grid, Envelope_2D(-5000, -5000, 5000, 5000), -1), (std::vector<int>{3, 4, 0, 1, 2, 5}));
    }
  }
}

// An entry the query and one of its copies a world width away both meet is
// visited once, in the first, with the bounds it was inserted with; also
// when a copy is too wide for the grid (out of reach).
TEST(Grid_index, a_query_across_the_seam_meets_each_entry_once_with_its_bounds) {
  const struct {
    const char* name;
    Envelope_2D area;
    double wrap_width;
  } cases[] = {{"area covers all", Envelope_2D(-1000, -100, 1000, 100), 360},
               {"no area", Envelope_2D(), 360},
               {"copies out of reach", Envelope_2D(-1000, -100, 1000, 100), 2e10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Grid_index grid;
    grid.reset(10, c.area);
    grid.insert(0, Envelope_2D(-200, 50, 200, 51));  // 41 cells in one row
    grid.insert(1, Envelope_2D(170, 50, 171, 51));   // cell (17, 5)
    std::vector<int> indices;
    std::vector<std::vector<double>> bounds;
    grid.any(Envelope_2D(-190, 50, -189, 51), c.wrap_width, [&](int index, const Envelope_2D& b) {
      indices.push_back(index);
      bounds.push_back({b.xmin, b.ymin, b.xmax, b.ymax});
      return false;
    });
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    EXPECT_EQ(bounds, (std::vector<std::vector<double>>{{-200, 50, 200, 51}, {170, 50, 171, 51}}));
  }
}

// The placement pass's short path (cells kept as a flat position, inserted
// and queried without looking cells up) meets each entry once, in the first
// of its cells the query covers, in the general path's order: entries in
// one cell and in several, across the area's edge, wide ones; queries from
// above, below and beside the entries' first cells. A range half out of
// the area has no flat position.
TEST(Grid_index, the_flat_path_meets_each_entry_once_in_cell_order) {
  const Envelope_2D boxes[] = {
      Envelope_2D(1, 1, 2, 2),          // cell (0, 0)
      Envelope_2D(-12, 1, 3, 13),       // x -2..0, y 0..1
      Envelope_2D(5, 5, 25, 8),         // x 0..2, y 0
      Envelope_2D(45, 0, 68, 3),        // x 4..6, y 0: across the area's edge
      Envelope_2D(-1000, 0, 1000, 1),   // wide
      Envelope_2D(-3, -14, 4, -6),      // x -1..0, y -2..-1
      Envelope_2D(9, 9, 11, 11),        // x 0..1, y 0..1
      Envelope_2D(0, 0, 30, 30)};       // x 0..3, y 0..3
  Grid_index grid;
  grid.reset(10, Envelope_2D(-50, -50, 50, 50));
  for (int i = 0; i < int(std::size(boxes)); ++i) {
    Grid_cells::Range range;
    const std::int32_t at = grid.cells_of(boxes[i], range) ? grid.flat_at(range) : -1;
    if (at >= 0)
      grid.insert_flat(i, boxes[i], at, int(range.x1 - range.x0), int(range.y1 - range.y0));
    else
      grid.insert(i, boxes[i]);
  }
  const struct {
    Envelope_2D query;
    std::vector<int> met;
  } cases[] = {{Envelope_2D(-20, 0, 5, 5), {4, 1, 0, 2, 6, 7}},
               {Envelope_2D(0, -15, 5, 5), {4, 5, 0, 1, 2, 6, 7}},
               {Envelope_2D(12, 12, 22, 22), {4, 6, 7}},
               {Envelope_2D(-5, -15, 5, -5), {4, 5}},
               {Envelope_2D(40, 0, 49, 2), {4, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.xmin);
    Grid_cells::Range range;
    ASSERT_TRUE(grid.cells_of(c.query, range));
    const std::int32_t at = grid.flat_at(range);
    ASSERT_GE(at, 0);
    std::vector<int> met;
    grid.any_flat(at, int(range.x1 - range.x0), int(range.y1 - range.y0), [&](int index, const Envelope_2D&) {
      met.push_back(index);
      return false;
    });
    EXPECT_EQ(met, c.met);
    EXPECT_EQ(visited(grid, c.query, -1), c.met);
  }
  Grid_cells::Range half_out;
  ASSERT_TRUE(grid.cells_of(boxes[3], half_out));
  EXPECT_EQ(grid.flat_at(half_out), -1);
}

// A point grid meets the points a Grid_index holding their degenerate boxes
// meets, in the same order (the placement pass's remembered obstacles depend
// on it), keeping those whose x lies in [low, high): points inside and
// outside the area, on cell boundaries, not finite or out of reach, and
// queries in a row, across rows and too wide for the grid.
TEST(Point_grid, meets_the_points_of_an_index_of_their_boxes_in_its_order) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Geometry::Point_2D> points;
  for (int i = 0; i < 300; ++i) {
    // A fixed scatter over about -60..60, with repeats and exact multiples of the cell size.
    const double x = double((i * 37) % 121 - 60) + ((i % 7 == 0) ? 0.0 : 0.25 * (i % 4));
    const double y = double((i * 53) % 101 - 50) - ((i % 5 == 0) ? 0.0 : 0.5);
    points.emplace_back(x, y);
  }
  points.emplace_back(nan, 1);
  points.emplace_back(1, nan);
  points.emplace_back(inf, 0);
  points.emplace_back(3, 2e12);
  points.emplace_back(-10, -10);
  const Envelope_2D queries[] = {Envelope_2D(-12, -3, 14, 4),   Envelope_2D(-60, -60, -20, -30),
                                 Envelope_2D(0, 0, 0, 0),       Envelope_2D(25, -45, 61, 51),
                                 Envelope_2D(-1000, 0, 1000, 1), Envelope_2D(-10, -10, -10, -10)};
  const struct {
    const char* name;
    double cell_size;
    Envelope_2D area;
  } grids[] = {{"area covers all", 10, Envelope_2D(-100, -100, 100, 100)},
               {"area cuts through", 10, Envelope_2D(-25, -15, 5, 35)},
               {"area covers none", 10, Envelope_2D(500, 500, 510, 510)},
               {"no area", 7.5, Envelope_2D()},
               {"no cells", 0, Envelope_2D(-100, -100, 100, 100)}};
  for (const auto& g : grids) {
    SCOPED_TRACE(g.name);
    Grid_index boxes;
    boxes.reset(g.cell_size, g.area);
    for (size_t i = 0; i < points.size(); ++i)
      boxes.insert(int(i), Envelope_2D(points[i].x, points[i].y, points[i].x, points[i].y));
    Point_grid grid;
    // Built twice: the second build must not keep any of the first.
    grid.build(g.cell_size, g.area, std::vector<Geometry::Point_2D>(points.begin(), points.begin() + 40));
    grid.build(g.cell_size, g.area, points);
    for (const Envelope_2D& query : queries) {
      SCOPED_TRACE(query.xmin);
      const double low = query.xmin - 3, high = query.xmax + 3;
      std::vector<int> expected;
      for (const int index : visited(boxes, query, -1))
        if (points[size_t(index)].x >= low && points[size_t(index)].x < high) expected.push_back(index);
      std::vector<int> got;
      grid.any(query, low, high, [&](int index) {
        got.push_back(index);
        return false;
      });
      EXPECT_EQ(got, expected);
      ASSERT_FALSE(expected.empty());
      // The walk stops at the first point visit accepts.
      const int wanted = expected[expected.size() / 2];
      int seen = 0;
      EXPECT_TRUE(grid.any(query, low, high, [&](int index) {
        ++seen;
        return index == wanted;
      }));
      EXPECT_EQ(seen, int(expected.size() / 2) + 1);
    }
  }
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
