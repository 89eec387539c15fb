// The marker placements on points, polygon centres and grids inside
// polygons: offsets (scaled or not), the world-anchor form, the label point
// of the geometry engine, grid ranges, shifted rows, normalised offsets,
// turned grids and grids shared by neighbouring polygons.
#include "cim_rasterizer/carto/area_placement_operators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "cim_rasterizer/effects/marker_placement.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/operators/label_point/operator_label_point.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;

std::shared_ptr<Transformation_cursor> cursor_for(int type, const std::function<void(Marker_placement&)>& fill,
                                                  std::vector<std::shared_ptr<Geo::Geometry>> input, double units) {
  Marker_placement placement;
  placement.set_type(type);
  fill(placement);
  return placement.execute(cursor_of(std::move(input)), units);
}

// The translations of every placement (each checked to be unrotated).
std::vector<Geo::Point_2D> translations(int type, const std::function<void(Marker_placement&)>& fill,
                                        std::vector<std::shared_ptr<Geo::Geometry>> input, double units = 1) {
  const std::shared_ptr<Transformation_cursor> cursor = cursor_for(type, fill, std::move(input), units);
  std::vector<Geo::Point_2D> out;
  while (const std::shared_ptr<Geo::Transformation_2D> t = cursor->next()) {
    EXPECT_TRUE(t->xx == 1 && t->xy == 0 && t->yx == 0 && t->yy == 1);
    out.emplace_back(t->xd, t->yd);
  }
  return out;
}

void expect_points(const std::vector<Geo::Point_2D>& actual, const std::vector<Geo::Point_2D>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << i;
  }
}

std::shared_ptr<Geo::Multi_point> multipoint(std::initializer_list<Geo::Point_2D> points) {
  auto g = std::make_shared<Geo::Multi_point>();
  for (const Geo::Point_2D& p : points) g->add(p);
  return g;
}

TEST(Operator_on_point, points_and_multipoints) {
  const auto offsets = [](Marker_placement& p) {
    p.set_as_double(0, 2);
    p.set_as_double(1, -1);
  };
  // The offsets are not scaled; an empty multipoint places nothing; another
  // kind ends the placements.
  expect_points(translations(105, offsets,
                             {std::make_shared<Geo::Point>(10, 10), std::make_shared<Geo::Multi_point>(),
                              multipoint({{1, 1}, {2, 2}, {3, 3}}), polyline({{{0, 0}, {1, 0}}}),
                              std::make_shared<Geo::Point>(7, 7)},
                             5),
                {{12, 9}, {3, 0}, {4, 1}, {5, 2}});
  // The world-anchor form: the point as anchor, the offsets as transformation.
  const std::shared_ptr<Transformation_cursor> cursor =
      cursor_for(105, offsets, {std::make_shared<Geo::Point>(10, 10)}, 1);
  ASSERT_TRUE(cursor->supports_world_anchor());
  Geo::Point_2D anchor;
  const std::shared_ptr<Geo::Transformation_2D> t = cursor->next(anchor);
  ASSERT_TRUE(t);
  EXPECT_EQ(anchor.x, 10);
  EXPECT_EQ(anchor.y, 10);
  EXPECT_EQ(t->xd, 2);
  EXPECT_EQ(t->yd, -1);
  EXPECT_FALSE(cursor->next(anchor));
}

TEST(Operator_polygon_center, methods_and_offsets) {
  // An L whose envelope centre (5, 5) lies outside it.
  const auto l_shape = polygon({{{0, 0}, {0, 10}, {2, 10}, {2, 2}, {10, 2}, {10, 0}}});
  const auto by = [](int method, double dx, double dy) {
    return [=](Marker_placement& p) {
      p.set_as_double(0, dx);
      p.set_as_double(1, dy);
      p.set_as_integer(2, method);
    };
  };
  expect_points(translations(107, by(0, 0, 0), {polyline({{{0, 0}, {1, 1}}}), std::make_shared<Geo::Polygon>(), l_shape}),
                {{5, 5}});
  expect_points(translations(107, by(0, 3, 4), {l_shape}, 2), {{11, 13}});
  auto* label = dynamic_cast<Geo::Operator_label_point*>(
      Geo::Operator_factory_local::get_instance()->get_operator(Geo::Operator::type_label_point).get());
  ASSERT_TRUE(label);
  const Geo::Point_2D expected = static_cast<const Geo::Point&>(*label->execute(l_shape, nullptr)).get_xy();
  expect_points(translations(107, by(1, 0, 0), {l_shape}), {expected});
}

struct Grid {
  double step_x = 10, step_y = 10, angle = 0;
  bool shift_odd_rows = false;
  double offset_x = 0, offset_y = 0;
};

std::vector<Geo::Point_2D> grid(const Grid& g, std::vector<std::shared_ptr<Geo::Geometry>> input, double units = 1) {
  return translations(103,
                      [&](Marker_placement& p) {
                        p.set_as_double(0, g.step_x);
                        p.set_as_double(1, g.step_y);
                        p.set_as_double(2, g.angle);
                        p.set_as_boolean(3, g.shift_odd_rows);
                        p.set_as_double(4, g.offset_x);
                        p.set_as_double(5, g.offset_y);
                      },
                      std::move(input), units);
}

std::set<std::pair<long, long>> rounded(const std::vector<Geo::Point_2D>& points) {
  std::set<std::pair<long, long>> out;
  for (const Geo::Point_2D& p : points) out.insert({std::lround(p.x), std::lround(p.y)});
  return out;
}

TEST(Operator_inside_polygon, grids) {
  const auto square = [] { return polygon({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}); };
  // Columns and rows 0 … 10.
  const std::vector<Geo::Point_2D> plain = grid({}, {square()});
  ASSERT_EQ(plain.size(), 121u);
  expect_points({plain.front(), plain[1], plain[11], plain.back()}, {{0, 0}, {10, 0}, {0, 10}, {100, 100}});
  // Odd rows start a column earlier, half a step on: 12 markers at -5 … 105.
  const std::vector<Geo::Point_2D> shifted = grid({10, 10, 0, true}, {square()});
  ASSERT_EQ(shifted.size(), 6 * 11 + 5 * 12u);
  expect_points({shifted[11], shifted[22]}, {{-5, 10}, {105, 10}});
  // Steps 5 at units 2 are steps of 10.
  EXPECT_EQ(rounded(grid({5, 5}, {square()}, 2)), rounded(plain));
  // A grid turned by 90° covers the square with the same positions.
  EXPECT_EQ(rounded(grid({10, 10, 90}, {square()})), rounded(plain));
  // No step: nothing, for every polygon; other kinds are passed over.
  EXPECT_TRUE(grid({0, 10}, {square(), square()}).empty());
  EXPECT_EQ(grid({}, {polyline({{{0, 0}, {5, 5}}}), std::make_shared<Geo::Polygon>(), square()}).size(), 121u);
}

TEST(Operator_inside_polygon, offsets_are_normalised_into_half_a_step) {
  // Seen through the row parity: a row whose number is odd is shifted by
  // half a step (x -5 instead of 0 for the cell's first marker).
  const auto cell = [] { return polygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}); };
  struct Case {
    double step_y, offset_y;
    double x, y;  // of the first marker
  };
  const Case cases[] = {
      {10, 5, -5, 5},       // becomes -5: row 1
      {10, 12, 0, 2},       // becomes 2: row 0
      {20, -15, 0, 5},      // becomes 5: row 0
      {10, 1e6 + 5, -5, 5}  // many steps at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset_y);
    const std::vector<Geo::Point_2D> markers = grid({10, c.step_y, 0, true, 0, c.offset_y}, {cell()});
    ASSERT_FALSE(markers.empty());
    EXPECT_NEAR(markers.front().x, c.x, 1e-9);
    EXPECT_NEAR(markers.front().y, c.y, 1e-9);
  }
}

TEST(Operator_inside_polygon, neighbours_share_the_grid) {
  const auto left = polygon({{{0, 0}, {0, 50}, {50, 50}, {50, 0}}});
  const auto right = polygon({{{50, 0}, {50, 50}, {100, 50}, {100, 0}}});
  const Grid turned{10, 10, 30, true, 3, 4};
  const std::set<std::pair<long, long>> a = rounded(grid(turned, {left}));
  const std::set<std::pair<long, long>> b = rounded(grid(turned, {right}));
  std::vector<std::pair<long, long>> shared;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(shared));
  EXPECT_FALSE(shared.empty());
}

}  // namespace
