#include "labeling/engine/grid_index.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Envelope_2D;

std::vector<int> visited(const Grid_index& grid, const Envelope_2D& query, double wrap_width) {
  std::vector<int> out;
  grid.any(query, wrap_width, [&](int index) {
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

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
