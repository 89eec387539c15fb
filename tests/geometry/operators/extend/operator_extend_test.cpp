/*
 * Checks that the open ends of a polyline are prolonged in the direction of their last segment
 * until they meet the nearest part of an extender polyline. Coordinates from a table go through
 * whole_paths_polyline() into the operator, and the result comes back through extend_paths_of()
 * and paths_text() for comparison. A null result, not an unchanged copy, means that no end was
 * extended. Further tests cover closed paths, the tolerance at an extender's end, the z of the new
 * vertex, and inputs that are refused or yield nothing.
 */
#include "geometry/operators/extend/operator_extend.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Paths;

// Vertex indices run on through the whole polyline, so each path is cut out by its half-open range
// from get_path_start() to get_path_end().
Paths extend_paths_of(const Polyline& p) {
  Paths out;
  for (int path = 0; path < p.get_path_count(); ++path) {
    out.emplace_back();
    for (int i = p.get_path_start(path); i < p.get_path_end(path); ++i)
      out.back().push_back({p.get_xy(i).x, p.get_xy(i).y});
  }
  return out;
}

// std::to_string prints six decimals, so comparing two texts forgives smaller differences:
// 2.99999999 and 3 both read 3.000000. The brackets keep the path breaks visible, so the same
// vertices split differently still compare unequal.
std::string paths_text(const Paths& paths) {
  std::string s;
  for (const auto& path : paths) {
    s += "[";
    for (const auto& p : path) s += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
    s += "]";
  }
  return s;
}

// Paths added whole, so that a path may hold a single vertex.
Polyline whole_paths_polyline(const Paths& paths) {
  Polyline p;
  for (const auto& path : paths) {
    std::vector<Point_2D> points;
    for (const auto& xy : path) points.emplace_back(xy.first, xy.second);
    p.add_path(points.data(), int(points.size()), true);
  }
  return p;
}

std::shared_ptr<Geometry> extend(const Polyline& polyline, const Polyline& extender, int flags) {
  return Operator_extend::local()->execute(polyline, extender, nullptr, flags, nullptr);
}

TEST(Operator_extend, extensions) {
  // The line runs along y = 0 and ends at (1, 0), so its prolongation meets the wall x = 3 at (3,
  // 0). Its start looks the other way and can only meet an extender at negative x.
  const Paths line = {{{0, 0}, {1, 0}}};
  const Paths wall_at_3 = {{{3, -1}, {3, 1}}};
  struct Case {
    const char* name;
    Paths polyline, extender;
    // A sum of bits: 1 moves the end vertex to the hit instead of adding a vertex there, 8 leaves
    // the starts of paths alone, 16 leaves their ends alone. With 8 | 16 nothing is left to extend
    // and the result is null.
    int flags;
    Paths expected;  // empty: null result
  } const cases[] = {
      {"end extended by a new vertex", line, wall_at_3, 0, {{{0, 0}, {1, 0}, {3, 0}}}},
      {"end relocated", line, wall_at_3, 1, {{{0, 0}, {3, 0}}}},
      {"start extended", line, {{{-2, -1}, {-2, 1}}}, 0, {{{-2, 0}, {0, 0}, {1, 0}}}},
      {"start relocated", line, {{{-2, -1}, {-2, 1}}}, 1, {{{-2, 0}, {1, 0}}}},
      {"both ends", line, {{{-2, -1}, {-2, 1}}, {{3, 1}, {3, -1}}}, 0, {{{-2, 0}, {0, 0}, {1, 0}, {3, 0}}}},
      {"starts kept", line, {{{-2, -1}, {-2, 1}}, {{3, 1}, {3, -1}}}, 8, {{{0, 0}, {1, 0}, {3, 0}}}},
      {"ends kept", line, {{{-2, -1}, {-2, 1}}, {{3, 1}, {3, -1}}}, 16, {{{-2, 0}, {0, 0}, {1, 0}}}},
      {"extender through the end", line, {{{1, -1}, {1, 1}}}, 0, {}},
      {"the nearer of two extenders", line, {{{5, -1}, {5, 1}}, {{3, -1}, {3, 1}}}, 0, {{{0, 0}, {1, 0}, {3, 0}}}},
      {"the nearer segment of one path", line, {{{5, -1}, {5, 1}, {3, 1}, {3, -1}}}, 0, {{{0, 0}, {1, 0}, {3, 0}}}},
      {"parallel extender", line, {{{2, 1}, {9, 1}}}, 0, {}},
      {"extender missed", line, {{{3, 1}, {3, 2}}}, 0, {}},
      {"extender behind the end only", line, {{{0.5, -1}, {0.5, 1}}}, 0, {}},
      {"starts and ends kept", line, wall_at_3, 8 | 16, {}},
      // The paths meet at (1, 0): that shared end stays; the free end (1, 1)
      // reaches y = 3, the free start (0, 0) meets nothing.
      {"junction",
       {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}},
       {{{3, -5}, {3, 5}}, {{-5, 3}, {5, 3}}},
       0,
       {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}, {1, 3}}}},
      // A start kept by the flag is still a shared end passed: the later
      // shared end (0, 0) of the second path is not extended.
      {"shared start kept by flag", {{{0, 0}, {1, 0}}, {{0, 1}, {0, 0}}}, {{{-5, -2}, {5, -2}}}, 8, {}},
      {"shared end kept by flag", {{{1, 0}, {0, 0}}, {{0, 0}, {0, 1}}}, {{{-5, -2}, {5, -2}}}, 16, {}},
      {"path after an extended one copied",
       {{{0, 0}, {1, 0}}, {{0, 5}, {1, 6}}},
       wall_at_3,
       0,
       {{{0, 0}, {1, 0}, {3, 0}}, {{0, 5}, {1, 6}}}},
      {"path before an extended one copied",
       {{{0, 5}, {1, 6}}, {{0, 0}, {1, 0}}},
       wall_at_3,
       0,
       {{{0, 5}, {1, 6}}, {{0, 0}, {1, 0}, {3, 0}}}},
      {"one-vertex path copied", {{{7, 7}}, {{0, 0}, {1, 0}}}, wall_at_3, 0, {{{7, 7}}, {{0, 0}, {1, 0}, {3, 0}}}},
      {"one-vertex extender", line, {{{3, 0}}}, 0, {}},
  };
  for (const Case& c : cases) {
    const std::shared_ptr<Geometry> result =
        extend(whole_paths_polyline(c.polyline), whole_paths_polyline(c.extender), c.flags);
    if (c.expected.empty()) {
      EXPECT_EQ(nullptr, result) << c.name << ": "
                                 << (result ? paths_text(extend_paths_of(static_cast<Polyline&>(*result))) : "");
      continue;
    }
    // The cast to Polyline below is unchecked, so a null result or another geometry type has to
    // stop here. ASSERT leaves the whole test, so the cases after a failing one do not run.
    ASSERT_NE(nullptr, result) << c.name;
    ASSERT_EQ(Geometry::polyline, result->get_geometry_type()) << c.name;
    EXPECT_EQ(paths_text(c.expected), paths_text(extend_paths_of(static_cast<Polyline&>(*result)))) << c.name;
  }
}

TEST(Operator_extend, closed_path_is_not_extended) {
  // Left open, this path would be extended: its start (0, 0) looks away from (1, 0) and meets x =
  // -3 at (-3, 0). The null result therefore comes from closing it.
  Polyline closed = whole_paths_polyline({{{0, 0}, {1, 0}, {1, 1}}});
  closed.close_all_paths();
  EXPECT_EQ(nullptr, extend(closed, whole_paths_polyline({{{-3, -5}, {-3, 5}}, {{5, -5}, {5, 5}}}), 0));
}

TEST(Operator_extend, tolerance_at_the_extender_end) {
  const Polyline line = whole_paths_polyline({{{0, 0}, {1, 0}}});
  // The box around the line and the extender together. The extender's second path, from (0, 1) to
  // (3, 1), holds the top of that box at y = 1 whatever the gap, and being parallel to the line it
  // is never hit itself.
  Envelope_2D envelope(0, -1, 3, 1);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, envelope, false);
  // With a zero tolerance both gaps below would be zero, and the two expectations would contradict
  // each other.
  ASSERT_GT(tolerance, 0);
  // The extender ends short of the line y = 0 by half or twice the tolerance.
  const auto extender = [](double gap) { return whole_paths_polyline({{{3, -1}, {3, -gap}}, {{0, 1}, {3, 1}}}); };
  EXPECT_NE(nullptr, extend(line, extender(tolerance / 2), 0));
  EXPECT_EQ(nullptr, extend(line, extender(2 * tolerance), 0));
}

TEST(Operator_extend, new_vertex_attributes) {
  Polyline line;
  line.add_attribute(Vertex_description::z);
  line.start_path(Point_3D(0, 0, 0));
  line.line_to(Point_3D(1, 0, 10));
  const Polyline wall = whole_paths_polyline({{{3, -1}, {3, 1}}});
  // z climbs from 0 to 10 over one unit of x. Flags 0 continue that slope over the two units to
  // the wall, 10 + 2 * 10 = 30. Flag 2 repeats the end's 10, flag 4 writes the default z, and 1 |
  // 2 shows that a moved end keeps its 10 as well.
  struct Case {
    int flags;
    double z;
  } const cases[] = {{0, 30}, {2, 10}, {4, Vertex_description::get_default_value(Vertex_description::z)}, {1 | 2, 10}};
  for (const Case& c : cases) {
    const auto result = std::static_pointer_cast<Polyline>(extend(line, wall, c.flags));
    ASSERT_NE(nullptr, result) << c.flags;
    // Taken from the count because the index differs: an added vertex is number 2, a moved end is
    // number 1.
    const int last = result->get_point_count() - 1;
    EXPECT_EQ(3, result->get_xy(last).x) << c.flags;
    EXPECT_DOUBLE_EQ(c.z, result->get_xyz(last).z) << c.flags;
    EXPECT_EQ(0, result->get_xyz(0).z) << c.flags;
  }
}

TEST(Operator_extend, refusals) {
  const Polyline line = whole_paths_polyline({{{0, 0}, {1, 0}}});
  const Polyline wall = whole_paths_polyline({{{3, -1}, {3, 1}}});
  // Flags 2 and 4 each name a different source for the new vertex's attributes, so together they
  // are refused by an exception. An empty polyline or extender is no error and gives null.
  EXPECT_THROW(extend(line, wall, 2 | 4), std::invalid_argument);
  EXPECT_EQ(nullptr, extend(Polyline(), wall, 0));
  EXPECT_EQ(nullptr, extend(line, Polyline(), 0));
  EXPECT_EQ(Operator::type_extend, Operator_extend::local()->get_operator_type());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
