// Grid_cell and Grid_util: cells projected into geographic (pannable) and
// UTM (densified) maps, merged columns, centre points and clamped longitudes.
#include "map_renderer/grids/grid_cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/projection_cache.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

std::shared_ptr<Projection_cache> cache_of(int wkid) {
  return Projection_cache::create(Geometry::Spatial_reference::create(wkid));
}

void expect_closed(const Grid_cell& cell) {
  ASSERT_FALSE(cell.outline.empty());
  EXPECT_EQ(cell.outline.front().x, cell.outline.back().x);
  EXPECT_EQ(cell.outline.front().y, cell.outline.back().y);
  EXPECT_EQ(cell.south_west_index, 0);
  EXPECT_LT(cell.north_west_index, cell.north_east_index);
  EXPECT_LT(cell.north_east_index, cell.south_east_index);
  EXPECT_LT(cell.south_east_index, static_cast<int>(cell.outline.size()));
}

TEST(Grid_cell, pannable_map_gives_the_four_corners) {
  const auto cache = cache_of(4326);
  const Grid_cell cell = Grid_cell::construct(0, 56, 6, 64, cache);
  expect_closed(cell);
  ASSERT_EQ(cell.outline.size(), 5u);
  EXPECT_EQ(cell.north_west_index, 1);
  EXPECT_EQ(cell.north_east_index, 2);
  EXPECT_EQ(cell.south_east_index, 3);
  EXPECT_TRUE(cell.is_rectangle);
  EXPECT_TRUE(cell.has_straight_edges);
  Point_2D corners[4];
  cell.corners(corners);
  EXPECT_EQ(corners[1].x, 0);
  EXPECT_EQ(corners[1].y, 64);
  EXPECT_EQ(corners[3].x, 6);
  EXPECT_EQ(corners[3].y, 56);
  EXPECT_EQ(cell.extent.xmax, 6);
  Point_2D centre;
  ASSERT_TRUE(cell.centre_point(centre));
  EXPECT_DOUBLE_EQ(centre.x, 3);
  EXPECT_DOUBLE_EQ(centre.y, 60);
}

TEST(Grid_cell, takes_its_cache_as_a_shared_pointer) {
  const Grid_cell cell =
      Grid_cell::construct(0, 56, 3, 64, Projection_cache::create(Geometry::Spatial_reference::create(4326)));
  EXPECT_EQ(cell.outline.size(), 5u);
  // Without a cache nothing can be projected.
  EXPECT_TRUE(Grid_cell::construct(0, 56, 3, 64, nullptr).outline.empty());
}

TEST(Grid_cell, utm_map_densifies_curved_edges) {
  // UTM zone 33N: a cell two zones away bends, its parallels curve.
  const auto cache = cache_of(32633);
  const Grid_cell cell = Grid_cell::construct(0, 40, 6, 48, cache);
  expect_closed(cell);
  EXPECT_GT(cell.outline.size(), 5u);
  EXPECT_FALSE(cell.is_rectangle);
  // No point repeats along the ring.
  for (size_t i = 0; i + 1 < cell.outline.size(); ++i) {
    EXPECT_GT(std::hypot(cell.outline[i + 1].x - cell.outline[i].x, cell.outline[i + 1].y - cell.outline[i].y), 0);
  }
  Point_2D centre;
  ASSERT_TRUE(cell.centre_point(centre));
  Point_2D expected;
  Grid_util::from_wgs84(3, 44, expected, cache);
  // The crossing of the central lines, not the projected centre: close to it
  // on a 500 km cell.
  EXPECT_NEAR(centre.x, expected.x, 10000);
  EXPECT_NEAR(centre.y, expected.y, 10000);
}

TEST(Grid_cell, merged_column_keeps_band_boundaries_once) {
  for (const int wkid : {4326, 32631}) {
    const auto cache = cache_of(wkid);
    const std::vector<Grid_cell> cells = {Grid_cell::construct(0, 40, 6, 48, cache),
                                          Grid_cell::construct(0, 48, 6, 56, cache)};
    const Grid_cell merged = Grid_cell::construct_from_south_north_adjacent(cells);
    expect_closed(merged);
    // The shared boundary (the lower cell's north edge, the upper cell's
    // south edge) drops out.
    const size_t dropped = (cells[0].north_east_index - cells[0].north_west_index) +
                           (cells[1].outline.size() - cells[1].south_east_index);
    EXPECT_EQ(merged.outline.size(), cells[0].outline.size() + cells[1].outline.size() - dropped) << wkid;
    if (wkid == 4326) {
      EXPECT_EQ(merged.outline.size(), 7u);
    }
    Point_2D c[4];
    merged.corners(c);
    Point_2D low[4];
    Point_2D high[4];
    cells[0].corners(low);
    cells[1].corners(high);
    EXPECT_EQ(c[0].y, low[0].y);
    EXPECT_EQ(c[1].y, high[1].y);
    EXPECT_EQ(c[2].y, high[2].y);
    EXPECT_EQ(c[3].y, low[3].y);
    EXPECT_EQ(merged.extent.ymax, cells[1].extent.ymax);
    EXPECT_EQ(merged.extent.ymin, cells[0].extent.ymin);
    EXPECT_EQ(merged.is_rectangle, wkid == 4326);
  }
}

TEST(Grid_cell, unprojectable_cell_is_empty) {
  // A cache without a map reference projects nothing.
  const auto cache = Projection_cache::create(nullptr);
  const Grid_cell cell = Grid_cell::construct(0, 40, 6, 48, cache);
  EXPECT_TRUE(cell.outline.empty());
  EXPECT_TRUE(cell.extent.is_empty());
  Point_2D untouched(7, 7);
  EXPECT_FALSE(cell.centre_point(untouched));
  EXPECT_EQ(untouched.x, 7);
  Point_2D a;
  Point_2D b;
  EXPECT_FALSE(cell.central_west_east_line(a, b));
  EXPECT_FALSE(cell.central_south_north_line(a, b));
  EXPECT_TRUE(Grid_cell::empty_cell.outline.empty());
  EXPECT_FALSE(Grid_cell::empty_cell.is_rectangle);
}

TEST(Grid_util, from_wgs84_clamps_the_antimeridian) {
  const auto cache = cache_of(4326);
  struct Case {
    double lon, expected;
  };
  for (const Case& c : {Case{180, 179.9999}, Case{200, 179.9999}, Case{-180, -179.9999}, Case{12.5, 12.5}}) {
    Point_2D out;
    Grid_util::from_wgs84(c.lon, 10, out, cache);
    EXPECT_DOUBLE_EQ(out.x, c.expected) << c.lon;
    EXPECT_DOUBLE_EQ(out.y, 10);
  }
}

TEST(Grid_util, densified_line_follows_the_curve) {
  const auto cache = cache_of(32633);
  std::vector<Point_2D> points;
  Grid_util::project_and_densify_line_from_wgs84({0, 60}, {30, 60}, Grid_util::c_cell_tolerance, cache, points);
  ASSERT_GT(points.size(), 2u);
  // Every point of the true parallel lies within 0.1 % of the longest chord
  // (and a little for the sampling) of the densified line.
  double longest = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    longest = std::max(longest, std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y));
  }
  for (int k = 0; k <= 300; ++k) {
    Point_2D p;
    Grid_util::from_wgs84(30.0 * k / 300, 60, p, cache);
    double nearest = HUGE_VAL;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const Point_2D& a = points[i];
      const Point_2D& b = points[i + 1];
      const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
      const double t = std::max(0.0, std::min(1.0, ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / len2));
      nearest = std::min(nearest, std::hypot(p.x - a.x - t * (b.x - a.x), p.y - a.y - t * (b.y - a.y)));
    }
    EXPECT_LE(nearest, 0.0011 * longest) << k;
  }
  const auto line = Grid_util::project_and_densify_line_from_wgs84({0, 60}, {30, 60}, 0.001, cache);
  ASSERT_NE(line, nullptr);
  // On a pannable map the line is its two ends.
  Grid_util::project_and_densify_line_from_wgs84({0, 60}, {30, 60}, 0.001, cache_of(4326), points);
  EXPECT_EQ(points.size(), 2u);
  // An end that cannot be projected gives nothing.
  EXPECT_EQ(Grid_util::project_and_densify_line_from_wgs84({0, 60}, {30, 60}, 0.001, Projection_cache::create(nullptr)),
            nullptr);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
