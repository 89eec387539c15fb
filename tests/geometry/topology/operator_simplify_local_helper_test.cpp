#include "geometry/topology/operator_simplify_local_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/fixed_spatial_reference.h"
#include "tests/geometry/test_multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Simplify_local_helper_helper = OperatorSimplifyLocalHelper;
using R = Non_simple_result;
using Helper_paths = Test_paths;

template <typename T>
T make_simplify_input(const Helper_paths& paths) {
  return make_multi_path<T>(paths);
}

int planar(const Geometry& g, Non_simple_result& r) { return Simplify_local_helper_helper::is_simple_planar(g, nullptr, false, &r, nullptr); }
int feature(const Geometry& g, Non_simple_result& r) {
  return Simplify_local_helper_helper::is_simple_as_feature(g, nullptr, true, &r, nullptr);
}

struct Simplify_local_helper_case {
  const char* why;
  Helper_paths paths;
  int simple;
  int reason;
  int index1;
  int index2;
};

void simplify_local_helper_expect_planar(const Geometry& g, const Simplify_local_helper_case& c) {
  Non_simple_result r;
  EXPECT_EQ(c.simple, planar(g, r)) << c.why;
  EXPECT_EQ(c.reason, r.reason) << c.why;
  if (c.index1 != -2) {
    EXPECT_EQ(c.index1, r.index1) << c.why;
    EXPECT_EQ(c.index2, r.index2) << c.why;
  }
}

// Exterior rings run clockwise (positive area), holes counter-clockwise.
const Helper_paths square_cw = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
const std::vector<Point_2D> hole_ccw = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
const std::vector<Point_2D> hole_cw = {{2, 2}, {2, 8}, {8, 8}, {8, 2}};

TEST(OperatorSimplifyLocalHelper, polygon_cases) {
  // index1 == -2: the indices are not checked.
  const Simplify_local_helper_case cases[] = {
      {"clockwise square", square_cw, 2, R::none, -1, -1},
      {"counter-clockwise square: negative area",
       {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
       0,
       R::ring_orientation,
       1,
       -1},
      {"bow-tie: its diagonals cross", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 0, R::cracking, -2, -2},
      {"square with a counter-clockwise hole", {square_cw[0], hole_ccw}, 2, R::none, -1, -1},
      {"clockwise ring nested in a clockwise ring", {square_cw[0], hole_cw}, 0, R::ring_orientation, 1, -1},
      {"hole listed before its exterior ring", {hole_ccw, square_cw[0]}, 1, R::ring_order, 0, -1},
      {"hole after a second exterior ring, lying in the first",
       {square_cw[0], {{20, 0}, {20, 10}, {30, 10}, {30, 0}}, hole_ccw},
       1,
       R::ring_order,
       2,
       -1},
      {"two rings touching at one corner",
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}},
       2,
       R::none,
       -1,
       -1},
      {"hole touching its exterior ring at a vertex",
       {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}}, {{5, 0}, {7, 3}, {3, 3}}},
       2,
       R::none,
       -1,
       -1},
      {"ring touching itself at a vertex (two triangles)",
       {{{5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 0}, {0, 10}}},
       2,
       R::none,
       -1,
       -1},
      {"ring crossing itself at a vertex (figure eight)",
       {{{0, 5}, {5, 5}, {10, 5}, {10, 0}, {5, 0}, {5, 5}, {5, 10}, {0, 10}}},
       0,
       R::cross_over,
       -2,
       -2},
      {"duplicate consecutive vertex",
       {{{0, 0}, {0, 10}, {0, 10}, {10, 10}, {10, 0}}},
       0,
       R::degenerate_segments,
       1,
       -1},
      {"ring of two points", {{{0, 0}, {0, 10}}}, 0, R::structure, 0, 0},
  };
  for (const auto& c : cases) simplify_local_helper_expect_planar(make_simplify_input<Polygon>(c.paths), c);
}

TEST(OperatorSimplifyLocalHelper, polyline_cases) {
  const Simplify_local_helper_case cases[] = {
      {"two paths meeting end to end", {{{0, 0}, {5, 5}}, {{5, 5}, {10, 0}}}, 2, R::none, -1, -1},
      {"two paths sharing an interior vertex",
       {{{0, 0}, {5, 5}, {10, 0}}, {{0, 10}, {5, 5}, {10, 10}}},
       0,
       R::cross_over,
       -2,
       -2},
      {"self-crossing, few points", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}, 0, R::cracking, -2, -2},
      {"self-crossing, many points",
       {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {10, 10}, {10, 0}, {0, 10}}},
       0,
       R::cracking,
       -2,
       -2},
      {"one segment twice, reversed", {{{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}}, 0, R::cross_over, 0, 2},
  };
  for (const auto& c : cases) simplify_local_helper_expect_planar(make_simplify_input<Polyline>(c.paths), c);
}

TEST(OperatorSimplifyLocalHelper, one_point_path_fails_the_structure_check) {
  // A start_path without a segment is only pending: the geometry does not
  // hold it, so there is no one-point path to report and the geometry stays
  // as it was (here empty, or one two-point path).
  Polyline pending;
  pending.start_path(1, 1);
  Polyline trailing = make_simplify_input<Polyline>({{{0, 0}, {5, 0}}});
  trailing.start_path(1, 1);
  Non_simple_result r;
  EXPECT_TRUE(pending.is_empty());
  EXPECT_EQ(2, planar(pending, r));
  EXPECT_EQ(1, feature(pending, r));
  EXPECT_EQ(1, trailing.get_path_count());
  EXPECT_EQ(2, planar(trailing, r));

  // Short paths the geometry does hold (one point, a two-point ring) fail
  // before any other check.
  const Point_2D lone(1, 1);
  Polyline added = make_simplify_input<Polyline>({{{0, 0}, {5, 0}}});
  added.add_path(&lone, 1, true);
  Polyline removed = make_simplify_input<Polyline>({{{0, 0}, {5, 0}}, {{7, 7}, {9, 9}}});
  removed.remove_point(1, 1);
  Polygon ring = make_simplify_input<Polygon>({{{0, 0}, {0, 10}, {10, 10}}});
  ring.remove_point(0, 1);
  const Multi_path* const broken[] = {&added, &removed, &ring};
  for (const auto* g : broken) {
    EXPECT_EQ(0, planar(*g, r)) << g->get_geometry_type();
    EXPECT_EQ(R::structure, r.reason);
    EXPECT_EQ(g->get_path_count() - 1, r.index1);
    EXPECT_EQ(0, r.index2);
    EXPECT_EQ(0, feature(*g, r)) << g->get_geometry_type();
    EXPECT_EQ(R::structure, r.reason);
  }
}

TEST(OperatorSimplifyLocalHelper, polyline_may_cross_itself_as_a_feature) {
  Non_simple_result r;
  EXPECT_EQ(2, feature(make_simplify_input<Polyline>({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}), r));
  // A vertical 3D segment has no 2D length but differs in z.
  Polyline riser;
  riser.start_path(Point_3D(0, 0, 0));
  riser.line_to(Point_3D(0, 0, 100));
  EXPECT_EQ(2, feature(riser, r));
  EXPECT_EQ(0, planar(riser, r));
  EXPECT_EQ(R::degenerate_segments, r.reason);
}

// Points a fraction of the tolerance apart, inside a frame that fixes the
// data-derived tolerance.
Multi_point points_apart(double fraction, double& tolerance) {
  Multi_point frame;
  frame.add(-100, -100);
  frame.add(100, 100);
  tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, frame, false);
  frame.add(3, 4);
  frame.add(3 + fraction * tolerance, 4);
  return frame;
}

TEST(OperatorSimplifyLocalHelper, multipoint_tolerance) {
  double tolerance = 0;
  Non_simple_result r;
  Multi_point near = points_apart(0.5, tolerance);
  EXPECT_EQ(2, feature(near, r)) << "near points are kept apart as a feature";
  EXPECT_EQ(0, planar(near, r)) << "near points cluster";
  EXPECT_EQ(R::clustering, r.reason);
  EXPECT_EQ(0, planar(points_apart(0.99, tolerance), r)) << "just within the tolerance";
  EXPECT_EQ(2, planar(points_apart(1.01, tolerance), r)) << "just outside the tolerance";

  Multi_point twice = points_apart(0, tolerance);
  EXPECT_EQ(0, feature(twice, r)) << "equal points";
  EXPECT_EQ(R::clustering, r.reason);
  EXPECT_EQ(5, r.index1 + r.index2);
  EXPECT_EQ(2, std::min(r.index1, r.index2));
}

TEST(OperatorSimplifyLocalHelper, polygon_vertices_within_tolerance_cluster) {
  Polygon frame = make_simplify_input<Polygon>({square_cw[0]});
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, frame, false);
  Polygon rings = make_simplify_input<Polygon>({square_cw[0], {{10 + 0.5 * tolerance, 10}, {10, 20}, {20, 20}}});
  Non_simple_result r;
  EXPECT_EQ(0, planar(rings, r));
  EXPECT_EQ(R::clustering, r.reason);
}

TEST(OperatorSimplifyLocalHelper, vertices_of_equal_x_each_leave_the_sweep) {
  // Two far-apart points share x = 0; the lower one leaves the sweep before
  // the third point arrives, which lies within the tolerance of the upper one.
  // Removing the upper one's node in its place would hide that pair.
  double tolerance = 0;
  points_apart(3, tolerance);
  for (int shift = 0; shift < 8; ++shift) {
    Multi_point g;
    g.add(-100, -100);
    g.add(100, 100);
    const double x = shift * 7.0;
    g.add(x, -1.5 * tolerance);
    g.add(x, 0);
    g.add(x + 0.3 * tolerance, 0.6 * tolerance);
    Non_simple_result r;
    EXPECT_EQ(0, planar(g, r)) << shift;
    EXPECT_EQ(R::clustering, r.reason) << shift;
  }
}

TEST(OperatorSimplifyLocalHelper, empty_point_and_envelope) {
  Non_simple_result r;
  const Geometry* const trivial[] = {new Polygon(), new Point(1, 2), new Envelope(), new Multi_point()};
  for (const auto* g : trivial) {
    EXPECT_EQ(1, feature(*g, r)) << g->get_geometry_type();
    EXPECT_EQ(2, planar(*g, r)) << g->get_geometry_type();
    EXPECT_EQ(R::none, r.reason);
    delete g;
  }
  Envelope flat(0, 5, 10, 5);
  EXPECT_EQ(0, feature(flat, r));
  EXPECT_EQ(R::degenerate_segments, r.reason);
  EXPECT_EQ(-1, r.index1);
  EXPECT_EQ(0, planar(flat, r));
  EXPECT_EQ(2, planar(Envelope(0, 0, 10, 10), r));
  EXPECT_EQ(2, planar(Line(0, 0, 1, 1), r));
}

TEST(OperatorSimplifyLocalHelper, feature_answer_is_cached) {
  Polygon square = make_simplify_input<Polygon>(square_cw);
  Non_simple_result r;
  EXPECT_EQ(2, Simplify_local_helper_helper::is_simple_as_feature(square, nullptr, false, &r, nullptr));
  double cached_tolerance = 0;
  EXPECT_EQ(2,
            static_cast<const Multi_vertex_geometry_impl&>(*square.get_impl_()).get_is_simple(0.0, cached_tolerance));
  EXPECT_EQ(2, Simplify_local_helper_helper::is_simple_as_feature(square, nullptr, false, nullptr, nullptr));
}

// The polygon test skips the clustering and cracking tests where every two
// vertices and segments keep farther apart than eight tolerances
// (clearly_apart_): it must never skip one that would fail, and take the
// shortcut wherever the parts are that far apart. Three shapes with two
// parts k tolerances apart: the arms of a U (joined by a segment k long),
// a tooth whose tip nears the opposite edge, a hole whose vertex nears the
// exterior ring.
TEST(OperatorSimplifyLocalHelper, far_apart_shortcut_skips_only_passing_tests) {
  const double tolerance = 0.01;
  const auto sr = Testing::reference_with_xy_tolerance(tolerance);
  const auto shapes = [](double d) -> std::vector<Helper_paths> {
    return {
        {{{0, 0}, {0, 10}, {4, 10}, {4, 2}, {4 + d, 2}, {4 + d, 10}, {10, 10}, {10, 0}}},
        {{{0, 0}, {0, 10}, {4, 10}, {5, d}, {6, 10}, {10, 10}, {10, 0}}},
        {square_cw[0], {{d, 5}, {5, 2}, {8, 5}, {5, 8}}},
    };
  };
  for (const double k : {0.5, 1.5, 7.5, 8.5, 100.0}) {
    int shape = 0;
    for (const Helper_paths& paths : shapes(k * tolerance)) {
      const Polygon g = make_simplify_input<Polygon>(paths);
      const double t = Internal_utils::calculate_tolerance_from_geometry(sr, g, false);
      // The OGC helper clusters by path, as the planar test does.
      Simplify_local_helper_helper h(std::shared_ptr<const Geometry>(&g, [](const Geometry*) {}), sr, -1, nullptr,
                                     true);
      const bool apart = h.clearly_apart_(8 * t);
      EXPECT_EQ(k > 8, apart) << "shape " << shape << " at " << k;
      if (apart) {
        EXPECT_TRUE(h.check_clustering_()) << "shape " << shape << " at " << k;
        EXPECT_TRUE(h.check_cracking_()) << "shape " << shape << " at " << k;
      }
      EXPECT_EQ(k > 1 ? 2 : 0, Simplify_local_helper_helper::is_simple_as_feature(g, sr, true, nullptr, nullptr))
          << "shape " << shape << " at " << k;
      ++shape;
    }
  }
  // Wobbly rings with a hole, one vertex moved to a few tolerances of the
  // middle of another segment (of its ring or the other), many of them
  // crossing: where the shortcut applies, the tests it skips pass.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0, 1);
  int applied = 0;
  for (int round = 0; round < 300; ++round) {
    Helper_paths rings(2);
    for (int ring = 0; ring < 2; ++ring)
      for (int i = 0; i < 24; ++i) {
        const double a = (ring == 0 ? -1 : 1) * 6.283185307179586 * i / 24;
        const double r = (ring == 0 ? 10 : 4) * (1 + 0.2 * unit(rng));
        rings[size_t(ring)].emplace_back(r * std::cos(a), r * std::sin(a));
      }
    const int moved_ring = int(unit(rng) * 2), moved = int(unit(rng) * 24);
    const int other_ring = int(unit(rng) * 2), other = int(unit(rng) * 24);
    const Point_2D p = rings[size_t(other_ring)][size_t(other)],
                   q = rings[size_t(other_ring)][size_t((other + 1) % 24)];
    const double k = 16 * unit(rng);
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::sqrt(dx * dx + dy * dy);
    rings[size_t(moved_ring)][size_t(moved)] =
        Point_2D(0.5 * (p.x + q.x) - dy / length * k * tolerance, 0.5 * (p.y + q.y) + dx / length * k * tolerance);
    const Polygon g = make_simplify_input<Polygon>(rings);
    const double t = Internal_utils::calculate_tolerance_from_geometry(sr, g, false);
    Simplify_local_helper_helper h(std::shared_ptr<const Geometry>(&g, [](const Geometry*) {}), sr, -1, nullptr, true);
    if (!h.clearly_apart_(8 * t)) continue;
    ++applied;
    EXPECT_TRUE(h.check_clustering_()) << "round " << round;
    EXPECT_TRUE(h.check_cracking_()) << "round " << round;
    EXPECT_TRUE(h.check_self_intersections_()) << "round " << round;
  }
  EXPECT_GT(applied, 20);
}

TEST(OperatorSimplifyLocalHelper, edge_angle_order) {
  // Counter-clockwise from the positive x axis; a reversed edge points back.
  auto edge = [](double x, double y, bool reversed) {
    Simplify_local_helper_helper::Edge e;
    e.segment = reversed ? Line(x, y, 0, 0) : Line(0, 0, x, y);
    e.reversed = reversed;
    return e;
  };
  Simplify_local_helper_helper::Edge const east = edge(1, 0, false), north = edge(0, 1, true), west = edge(-1, 0, false),
                     south = edge(0, -1, true), south_east = edge(1, -1, false);
  Simplify_local_helper_helper::Edge const ring[] = {east, north, west, south, south_east};
  for (int i = 0; i + 1 < 5; ++i) {
    EXPECT_EQ(-1, Simplify_local_helper_helper::edge_angle_compare_(ring[i], ring[i + 1])) << i;
    EXPECT_EQ(1, Simplify_local_helper_helper::edge_angle_compare_(ring[i + 1], ring[i])) << i;
  }
  EXPECT_EQ(0, Simplify_local_helper_helper::edge_angle_compare_(east, edge(2, 0, false)));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
