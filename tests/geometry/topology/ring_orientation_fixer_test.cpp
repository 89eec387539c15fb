#include "geometry/topology/ring_orientation_fixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/model/polygon.h"
#include "geometry/storage/index_multi_dc_list.h"
#include "geometry/topology/edit_shape.h"
#include "tests/geometry/test_rings.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ring = Test_ring;

bool inside(const Point_2D& p, const Ring& r) { return test_odd_even_inside({r}, p); }

// A point just inside a convex ring, near its first vertex: off every other
// ring's boundary in the cases below, also where rings touch or nest closely.
Point_2D probe(const Ring& r) {
  Point_2D c{0.0, 0.0};
  for (const Point_2D& p : r) c = Point_2D{c.x + p.x / double(r.size()), c.y + p.y / double(r.size())};
  return Point_2D{0.99 * r[0].x + 0.01 * c.x, 0.99 * r[0].y + 0.01 * c.y};
}

struct Fixed {
  bool result = false;
  std::vector<Ring> rings;  // in path order, each from its first vertex
  std::vector<bool> exterior;
};

// Reorders every run of equal points of a sorted vertex list so that the
// paths alternate: the visits of one ring to a point no longer stand
// together, as after a repair that renumbered the paths.
void interleave_equal_points(const Edit_shape& shape, Dynamic_array<int, 10>& vertices) {
  for (int begin = 0; begin < vertices.size();) {
    int end = begin + 1;
    while (end < vertices.size() && shape.is_equal_xy(vertices[end], vertices[begin])) ++end;
    std::vector<std::pair<int, int>> ranked;  // (visit of its path at the point, vertex)
    for (int i = begin; i < end; ++i) {
      int rank = 0;
      for (int k = begin; k < i; ++k)
        if (shape.get_path_from_vertex(vertices[k]) == shape.get_path_from_vertex(vertices[i])) ++rank;
      ranked.emplace_back(rank, vertices[i]);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; });
    for (int i = begin; i < end; ++i) vertices[i] = ranked[size_t(i - begin)].second;
    begin = end;
  }
}

Fixed fix(const std::vector<Ring>& rings, bool fix_self_tangency = false, bool interleave = false) {
  const Polygon polygon = make_multi_path<Polygon>(rings);
  Edit_shape shape;
  const int g = shape.add_geometry(polygon);
  Dynamic_array<int, 10> vertices;
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    int v = shape.get_first_vertex(p);
    for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) vertices.add(v);
  }
  shape.sort_vertices_simple_by_y_(vertices, 0, vertices.size());
  if (interleave) interleave_equal_points(shape, vertices);
  Index_multi_dc_list sorted;
  const int list = sorted.create_list(0);
  for (int v : vertices) sorted.add_element(list, v);

  Fixed out;
  out.result = Ring_orientation_fixer::execute(shape, g, &sorted, fix_self_tangency);
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    Ring r;
    int v = shape.get_first_vertex(p);
    for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) r.push_back(shape.get_xy(v));
    EXPECT_EQ(v, shape.get_first_vertex(p)) << "ring links stay closed";
    EXPECT_EQ(shape.get_last_vertex(p), shape.get_prev_vertex(shape.get_first_vertex(p)))
        << "the last vertex follows a reversal";
    EXPECT_DOUBLE_EQ(shape.get_ring_area(p), test_ring_area(r));
    out.rings.push_back(r);
    out.exterior.push_back(shape.is_exterior_path(p));
  }
  return out;
}

// The shape of fix(rings) when Ring_orientation_fixer::execute_apart tells
// it; nothing where it does not.
std::optional<Fixed> fix_apart(const std::vector<Ring>& rings) {
  const Polygon polygon = make_multi_path<Polygon>(rings);
  Edit_shape shape;
  const int g = shape.add_geometry(polygon);
  std::vector<Point_2D> xy;
  std::vector<int> ring_start;
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    ring_start.push_back(int(xy.size()));
    int v = shape.get_first_vertex(p);
    for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) xy.push_back(shape.get_xy(v));
  }
  ring_start.push_back(int(xy.size()));
  const std::optional<bool> reversed = Ring_orientation_fixer::execute_apart(shape, g, xy.data(), ring_start.data());
  if (!reversed) return std::nullopt;
  Fixed out;
  out.result = *reversed;
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    Ring r;
    int v = shape.get_first_vertex(p);
    for (int i = 0; i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v)) r.push_back(shape.get_xy(v));
    EXPECT_EQ(shape.get_last_vertex(p), shape.get_prev_vertex(shape.get_first_vertex(p)));
    out.rings.push_back(r);
    out.exterior.push_back(shape.is_exterior_path(p));
  }
  return out;
}

void expect_same_fix(const Fixed& expected, const Fixed& actual) {
  EXPECT_EQ(actual.result, expected.result);
  EXPECT_EQ(actual.exterior, expected.exterior);
  ASSERT_EQ(actual.rings.size(), expected.rings.size());
  for (size_t r = 0; r < expected.rings.size(); ++r) {
    ASSERT_EQ(actual.rings[r].size(), expected.rings[r].size()) << "ring " << r;
    for (size_t i = 0; i < expected.rings[r].size(); ++i) {
      EXPECT_EQ(actual.rings[r][i].x, expected.rings[r][i].x) << "ring " << r << " vertex " << i;
      EXPECT_EQ(actual.rings[r][i].y, expected.rings[r][i].y) << "ring " << r << " vertex " << i;
    }
  }
}

// A star of 2k points around (x, y), its lowest vertex straight below the
// centre (both its edges go up there) or, turned, leaning to one side. On a
// grid of 1/64, so that the ring areas the fixture checks come out exact.
Ring star(double x, double y, double r, int k, double turn) {
  Ring out;
  const double pi = std::acos(-1.0);
  const auto on_grid = [](double d) { return std::round(d * 64) / 64; };
  for (int i = 0; i < 2 * k; ++i) {
    const double a = -pi / 2 + turn + pi * i / k;
    const double radius = i % 2 == 0 ? r : r / 2;
    out.push_back({on_grid(x + radius * std::cos(a)), on_grid(y + radius * std::sin(a))});
  }
  return out;
}

// Shells side by side at one height, each holding a grid of holes whose
// rows share their heights (stars with a vertex at the bottom, squares with
// a level bottom), some holding islands; listed in a shuffled order, each
// ring in either direction and from any vertex.
std::vector<Ring> rings_apart(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Ring> rings;
  const int shells = 1 + int(rng() % 3);
  for (int s = 0; s < shells; ++s) {
    const double x0 = 120.0 * s;
    rings.push_back(test_square(x0, 0, 100, true));
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        const double cx = x0 + 17 + 33 * col, cy = 17 + 33 * row;
        switch (rng() % 3) {
          case 0:
            rings.push_back(star(cx, cy, 14, 6, 0.0));
            break;
          case 1:
            rings.push_back(star(cx, cy, 14, 5, 0.1));
            break;
          default:
            rings.push_back(test_square(cx - 13, cy - 13, 26, true));
            rings.push_back(test_square(cx - 8, cy - 8, 16, true));
            if (rng() % 2 == 0) rings.push_back(star(cx, cy, 5, 4, 0.0));
            break;
        }
      }
  }
  std::shuffle(rings.begin(), rings.end(), rng);
  for (Ring& r : rings) {
    if (rng() % 2 == 0) std::reverse(r.begin(), r.end());
    std::rotate(r.begin(), r.begin() + std::ptrdiff_t(rng() % r.size()), r.end());
  }
  return rings;
}

// Rings apart, with ties in height between rings and a vertex of another
// ring at the lowest height on the left: execute_apart tells the sweep's
// outcome and leaves the shape as the sweep does, bit for bit.
TEST(Ring_orientation_fixer, rings_apart_are_fixed_as_by_the_sweep) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Ring> rings = rings_apart(seed);
    const std::optional<Fixed> apart = fix_apart(rings);
    ASSERT_TRUE(apart.has_value());
    expect_same_fix(fix(rings), *apart);
  }
}

// Rings touching at vertices, also at a ring's lowest vertex (the edge
// leaving the point upwards on the left of its edges or on their right), two
// rings leaving one point upwards on the left of another, and two edges
// meeting a hair above or below the height of a lowest vertex on their
// right: fixed as by the sweep, whatever order, direction and first vertex
// the rings come in.
TEST(Ring_orientation_fixer, touching_rings_are_fixed_as_by_the_sweep) {
  const std::vector<Ring> touching{
      {{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}},  // a vertex on its left side
      {{0, 50}, {20, 60}, {10, 80}},                        // lowest at the shell's side
      {{50, 20}, {40, 40}, {50, 60}, {60, 40}},
      {{60, 40}, {80, 50}, {70, 70}},                       // lowest on the right of the one below
      {{40, 64}, {30, 80}, {40, 96}, {50, 80}},
      {{30, 80}, {20, 95}, {12, 85}},                       // lowest on the left of the one on its right
      {{60, 75}, {60, 85}, {60, 95}, {95, 95}, {95, 75}},
      {{60, 85}, {75, 92}, {70, 88}},                       // an island at its hole's side
      {{15, 10}, {10, 20}, {15, 30}, {20, 20}},
      {{25, 12}, {20, 20}, {24, 30}, {32, 22}},             // touches the one before at (20, 20)
      {{25, 20}, {27, 24}, {26, 26}},                       // an island level with the touch
      // Vertices a hair off the height of a lowest vertex on their right:
      // their two edges are too close there to tell apart by x alone.
      {{85, std::nextafter(10.0, 0.0)}, {80, 20}, {88, 16}},
      {{92, 10}, {95, 14}, {93, 18}},
      {{75, 20}, {79, std::nextafter(30.0, 40.0)}, {83, 20}, {79, 25}},
      {{88, 30}, {93, 35}, {90, 38}},
      // Two sides meeting above the height of a lowest vertex on their
      // right, far apart at that height, an island between them.
      {{60, 2}, {64, 8}, {68, 2}},
      {{63, 4}, {64, 6}, {65, 4}},
      {{72, 5}, {75, 9}, {77, 6}},
  };
  for (unsigned seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::vector<Ring> rings = touching;
    if (seed > 0) std::shuffle(rings.begin(), rings.end(), rng);
    for (Ring& r : rings) {
      if (rng() % 2 == 0) std::reverse(r.begin(), r.end());
      std::rotate(r.begin(), r.begin() + std::ptrdiff_t(rng() % r.size()), r.end());
    }
    const std::optional<Fixed> apart = fix_apart(rings);
    ASSERT_TRUE(apart.has_value());
    expect_same_fix(fix(rings), *apart);
  }
}

// Where it cannot tell, execute_apart leaves the shape to the sweep.
TEST(Ring_orientation_fixer, rings_apart_refuses_what_it_cannot_tell) {
  const std::vector<std::pair<std::string, std::vector<Ring>>> cases{
      {"one ring", {test_square(0, 0, 1, false)}},
      {"two rings sharing their lowest vertex", {test_square(0, 0, 10, true), Ring{{0, 0}, {2, 5}, {5, 2}}}},
      {"an edge on the left of the lowest vertex too close to call",
       {Ring{{0, 0}, {10, 10}, {12, 0}}, Ring{{5 + 1e-14, 5}, {9, 8.5}, {8, 6}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_FALSE(fix_apart(c.second).has_value());
  }
}

struct Ring_orientation_fixer_case {
  std::string name;
  std::vector<Ring> rings;
  bool reversed;
};

// Every ring is oriented by its nesting depth, carries the exterior flag
// exactly when it is an exterior ring, and each hole follows the exterior
// ring that directly contains it.
TEST(Ring_orientation_fixer, orients_and_orders_rings_by_nesting) {
  const Ring shared_corner{{0, 0}, {2, 5}, {5, 2}};  // clockwise; touches the outer square at (0, 0)
  const std::vector<Ring_orientation_fixer_case> cases{
      {"empty polygon", {}, false},
      {"one clockwise ring", {test_square(0, 0, 1, true)}, false},
      {"one counter-clockwise ring", {test_square(0, 0, 1, false)}, true},
      {"nested, both clockwise", {test_square(0, 0, 10, true), test_square(2, 2, 2, true)}, true},
      {"side by side, both counter-clockwise", {test_square(0, 0, 1, false), test_square(3, 0, 1, false)}, true},
      {"correct, hole listed first", {test_square(2, 2, 2, false), test_square(0, 0, 10, true)}, false},
      {"island in a hole in a shell, all clockwise",
       {test_square(4, 4, 2, true), test_square(0, 0, 10, true), test_square(2, 2, 6, true)},
       true},
      {"two shells with holes, interleaved",
       {test_square(22, 2, 2, false), test_square(0, 0, 10, true), test_square(2, 2, 2, false),
        test_square(20, 0, 10, true), test_square(6, 6, 2, false)},
       false},
      {"hole inside a hole's island next to the shell's other hole",
       {test_square(0, 0, 30, false), test_square(2, 2, 20, false), test_square(4, 4, 10, false),
        test_square(6, 6, 2, false), test_square(25, 25, 2, false)},
       true},
      {"hole touching its shell at the lowest vertex", {test_square(0, 0, 10, true), shared_corner}, true},
      {"shells touching at a corner", {test_square(0, 0, 2, false), test_square(2, 2, 2, true)}, true},
  };
  for (const Ring_orientation_fixer_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixed f = fix(c.rings);
    EXPECT_EQ(f.result, c.reversed);
    ASSERT_EQ(f.rings.size(), c.rings.size());
    const int n = int(f.rings.size());
    std::vector<int> depth(size_t(n), 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        if (i != j && inside(probe(f.rings[size_t(i)]), f.rings[size_t(j)])) ++depth[size_t(i)];
    int owner = -1;
    for (int i = 0; i < n; ++i) {
      const bool is_exterior = depth[size_t(i)] % 2 == 0;
      EXPECT_EQ(test_ring_area(f.rings[size_t(i)]) > 0.0, is_exterior) << "ring " << i;
      EXPECT_EQ(f.exterior[size_t(i)], is_exterior) << "ring " << i;
      if (is_exterior) {
        owner = i;
        continue;
      }
      ASSERT_NE(owner, -1) << "hole " << i << " before any exterior ring";
      const Ring& shell = f.rings[size_t(owner)];
      EXPECT_TRUE(inside(probe(f.rings[size_t(i)]), shell)) << "hole " << i;
      EXPECT_EQ(depth[size_t(owner)] + 1, depth[size_t(i)]) << "hole " << i << " follows its direct shell";
    }
  }
}

// A ring with all its vertices at one height never enters the sweep: it is
// left as it was and not marked exterior, while the others are still fixed.
TEST(Ring_orientation_fixer, leaves_flat_ring_unclassified) {
  const Ring flat{{0, 20}, {10, 20}, {5, 20}};
  const Fixed f = fix({flat, test_square(0, 0, 1, false)});
  EXPECT_TRUE(f.result);
  ASSERT_EQ(f.rings.size(), 2u);
  ASSERT_EQ(f.rings[0].size(), flat.size());
  for (size_t i = 0; i < flat.size(); ++i) {
    EXPECT_EQ(f.rings[0][i].x, flat[i].x) << i;
    EXPECT_EQ(f.rings[0][i].y, flat[i].y) << i;
  }
  EXPECT_FALSE(f.exterior[0]);
  EXPECT_GT(test_ring_area(f.rings[1]), 0.0);
  EXPECT_TRUE(f.exterior[1]);
}

struct Tangency_case {
  std::string name;
  Ring ring;
  std::vector<Ring> others;
  std::vector<double> areas;  // of the rings after the split, ascending
  bool result;
  bool interleave = false;
};

// A point a ring passes more than once, in the order around the ring.
bool passes_a_point_twice(const Ring& r) {
  for (size_t i = 0; i < r.size(); ++i)
    for (size_t k = i + 1; k < r.size(); ++k)
      if (r[i].x == r[k].x && r[i].y == r[k].y) return true;
  return false;
}

// Rings touching themselves are split where they do, nested visits first;
// the pieces are oriented by nesting like any other ring, each exterior ring
// followed by its holes.
TEST(Ring_orientation_fixer, splits_rings_touching_themselves) {
  const Ring two_petals{{5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 0}, {0, 10}};
  const Ring two_petals_reversed(two_petals.rbegin(), two_petals.rend());
  const Ring shell_with_inner_loop{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}, {7, 3}, {3, 3}, {5, 0}};
  // The inner loop touches itself again at (5, 5), inside the loop at (5, 0).
  const Ring nested_loops{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}, {7, 3},
                          {5, 5}, {6, 8},  {4, 8},   {5, 5},  {3, 3}, {5, 0}};
  const Ring chain_of_three{{10, 0}, {0, -5}, {0, 5}, {10, 0}, {15, 5}, {20, 0}, {30, 5}, {30, -5}, {20, 0}, {15, -5}};
  // Visits (0, 0), (10, 0), (0, 0), (10, 0): they interleave and are not split.
  const Ring lenses{{0, 0}, {3, 6},  {7, 6},  {10, 0}, {7, 2},  {3, 2},
                    {0, 0}, {3, -2}, {7, -2}, {10, 0}, {7, -6}, {3, -6}};
  const Ring lenses_reversed(lenses.rbegin(), lenses.rend());
  const Ring touching_petals{{5, 5}, {4, 12}, {6, 12}};
  const std::vector<Tangency_case> cases{
      {"two petals through one vertex", two_petals, {}, {25, 25}, true},
      {"two petals, counter-clockwise", two_petals_reversed, {}, {25, 25}, true},
      {"shell with an inner loop at one vertex", shell_with_inner_loop, {}, {-6, 100}, true},
      {"loops nested at two points", nested_loops, {}, {-10, -3, 100}, true},
      {"chain of three petals", chain_of_three, {}, {50, 50, 50}, true},
      {"interleaved visits, one ring left", lenses, {}, {56}, false},
      {"interleaved visits, one ring left and reversed", lenses_reversed, {}, {56}, true},
      {"another ring between the visits in the sorted list", two_petals, {touching_petals}, {7, 25, 25}, true, true},
  };
  for (const Tangency_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Ring> input{c.ring};
    input.insert(input.end(), c.others.begin(), c.others.end());
    const Fixed f = fix(input, true, c.interleave);
    EXPECT_EQ(f.result, c.result);
    std::vector<double> areas;
    for (size_t i = 0; i < f.rings.size(); ++i) {
      const double area = test_ring_area(f.rings[i]);
      areas.push_back(area);
      EXPECT_EQ(f.exterior[i], area > 0.0) << "ring " << i;
      if (c.areas.size() > 1) {
        EXPECT_FALSE(passes_a_point_twice(f.rings[i])) << "ring " << i;
      }
    }
    if (!f.exterior.empty()) {
      EXPECT_TRUE(f.exterior[0]) << "holes follow their exterior ring";
    }
    std::sort(areas.begin(), areas.end());
    ASSERT_EQ(areas.size(), c.areas.size());
    for (size_t i = 0; i < areas.size(); ++i) EXPECT_DOUBLE_EQ(areas[i], c.areas[i]) << i;
  }
}


// The cursor searches outward from its last answer; whatever the steps
// between values, each answer is std::lower_bound's.
TEST(Ring_orientation_fixer, height_cursor_finds_what_lower_bound_finds) {
  struct Cursor_case {
    std::string name;
    std::vector<double> heights;
    std::vector<double> values;  // searched in this order
  };
  const std::vector<Cursor_case> cases{
      {"one height", {2}, {1, 2, 3, 2, 1}},
      {"runs of equal heights", {1, 1, 1, 2, 2, 3, 3, 3, 3}, {1, 3, 2, 0, 4, 3, 1, 2.5, 1.5}},
      {"small steps up, then down", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0.5, 1.5, 2, 2.5, 3, 9, 9.5, 8, 7.5, 7, 0, -1}},
      {"far jumps both ways", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {16, 0, 17, 8, 15.5, 0.5, 3}},
  };
  for (const Cursor_case& c : cases) {
    SCOPED_TRACE(c.name);
    Ring_orientation_fixer::Height_cursor cursor(c.heights);
    for (const double value : c.values) {
      const auto expected = size_t(std::lower_bound(c.heights.begin(), c.heights.end(), value) - c.heights.begin());
      EXPECT_EQ(cursor.first_not_below(value), expected) << value;
    }
  }
  // Random values over random heights with many ties.
  std::mt19937 random(7);
  std::vector<double> heights(200);
  for (double& h : heights) h = double(random() % 50);
  std::sort(heights.begin(), heights.end());
  Ring_orientation_fixer::Height_cursor cursor(heights);
  for (int i = 0; i < 2000; ++i) {
    const double value = double(random() % 110) * 0.5 - 2;
    const auto expected = size_t(std::lower_bound(heights.begin(), heights.end(), value) - heights.begin());
    ASSERT_EQ(cursor.first_not_below(value), expected) << value;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
