/*
 * Exercises planar simplification, OGC simplification and dissolving by comparing results with
 * areas, lengths, path counts and simplicity grades worked out by hand. The small helpers build
 * geometries from coordinate lists, derive a tolerance, and then either have a result examined by
 * the simplicity checker or read back the mark stored on it; those two answers can differ. Most
 * simplify tests run an input with `crack_if_needed` true and again with it false, so the shorter
 * route is held to the outcome of the full cracking loop. In the checks a grade of 2 stands for
 * strongly simple, 1 for weakly simple and -1 for no mark.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "geometry/topology/plane_sweep_cracker_helper.h"
#include "geometry/topology/topological_operations.h"
#include "tests/geometry/test_multi_path.h"
#include "tests/geometry/test_rings.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

// Clockwise, so an exterior ring.
Test_ring topological_operations_simplify_rect(double x0, double y0, double x1, double y1) {
  return test_rect(x0, y0, x1, y1, true);
}

// The verdict comes from the checker working on the geometry, in contrast to recorded_simplicity,
// which reads only the stored mark. `why` is filled in for the callee's sake and dropped, so a
// failing test shows the grade but not the reason.
int simple_planar(const Geometry& g) {
  Non_simple_result why;
  return OperatorSimplifyLocalHelper::is_simple_planar(g, nullptr, true, &why, nullptr);
}

// Same scheme as simple_planar but under the OGC rules, which also decide how a ring touching
// itself must be divided; the two grades are therefore checked separately.
int simple_OGC(const Geometry& g) {
  Non_simple_result why;
  return OperatorSimplifyLocalHelper::is_simple_OGC(g, nullptr, true, &why, nullptr);
}

// The simplicity the operation recorded on its result, for the tolerance.
int recorded_simplicity(const Geometry& g, double tolerance) {
  // `recorded` is an out-parameter of get_is_simple and is ignored here. The cast is unchecked, so
  // the geometry must be a multipoint, polyline or polygon, never a single point or an envelope.
  double recorded = 0;
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_()).get_is_simple(tolerance, recorded);
}

// The tolerance follows from the geometry passed in, so two inputs may get different values; tests
// that place points at fractions of a tolerance depend on this.
double tolerance_of(const Geometry& g) { return Internal_utils::calculate_tolerance_from_geometry(nullptr, g, true); }

std::shared_ptr<Multi_vertex_geometry> topological_operations_simplify_polygon_of(const Test_paths& rings) {
  return std::make_shared<Polygon>(make_multi_path<Polygon>(rings));
}
// The same coordinates mean different shapes here and in the polygon builder: a polygon closes its
// ring by itself, whereas a polyline has an edge back to its start only if the first point is
// repeated.
std::shared_ptr<Multi_vertex_geometry> topological_operations_simplify_polyline_of(const Test_paths& paths) {
  return std::make_shared<Polyline>(make_multi_path<Polyline>(paths));
}

// The cast is unchecked: only polygons and polylines may be passed, which is why callers establish
// or already know the result type.
int path_count(const Geometry& g) { return static_cast<const Multi_path&>(g).get_path_count(); }

// Crosses fill rule, input type and cracking mode. The winding rule turns lines into an area,
// while odd-even leaves them lines, so the expected type is part of each case.
TEST(Topological_operations, planar_simplify_by_fill_rule) {
  struct Case {
    const char* what;
    std::shared_ptr<Multi_vertex_geometry> input;
    bool use_winding;
    Geometry::Geometry_type type;
    double measure;  // area of a polygon, length of a polyline, point count
    int paths;       // -1: not checked
  };
  // The edges (0, 2)-(2, 0) and (2, 2)-(0, 0) cross at (1, 1), leaving two triangles of area 1
  // each: area 2 in two rings under either rule. As an open polyline the closing edge is missing,
  // so the length is 2 + 2√2 + 2.
  const Test_paths bow_tie = {{{0, 0}, {0, 2}, {2, 0}, {2, 2}}};
  // Two clockwise squares in one polygon overlapping in the unit square.
  const Test_paths overlapping = {topological_operations_simplify_rect(0, 0, 2, 2),
                                  topological_operations_simplify_rect(1, 1, 3, 3)};
  // The last point repeats the first, so the winding rule can read the path as a ring of area 4;
  // under odd-even it stays a line of length 8.
  const Test_paths square_outline = {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}};
  auto points = std::make_shared<Multi_point>();
  // (0, 0) occurs twice among the four points, so three remain.
  for (const Point_2D& p : Test_ring{{0, 0}, {1, 1}, {0, 0}, {3, 1}}) points->add(Point(p.x, p.y));
  // The overlapping squares have area 4 each and share 1. Odd-even drops the shared part from
  // both, 4 + 4 - 2 = 6, while winding counts it once, 4 + 4 - 1 = 7, and merges them into one
  // ring.
  const Case cases[] = {
      {"bow-tie, odd-even", topological_operations_simplify_polygon_of(bow_tie), false, Geometry::polygon, 2, 2},
      {"bow-tie, winding", topological_operations_simplify_polygon_of(bow_tie), true, Geometry::polygon, 2, 2},
      {"overlap, odd-even", topological_operations_simplify_polygon_of(overlapping), false, Geometry::polygon, 6, -1},
      {"overlap, winding", topological_operations_simplify_polygon_of(overlapping), true, Geometry::polygon, 7, 1},
      {"outline polyline, winding", topological_operations_simplify_polyline_of(square_outline), true,
       Geometry::polygon, 4, 1},
      {"outline polyline, odd-even", topological_operations_simplify_polyline_of(square_outline), false,
       Geometry::polyline, 8, -1},
      {"crossing polyline", topological_operations_simplify_polyline_of(bow_tie), false, Geometry::polyline,
       4 + 2 * std::sqrt(2.0), -1},
      {"repeated points", points, false, Geometry::multi_point, 3, -1},
  };
  for (const Case& c : cases) {
    // Both passes use the same input object, so the second pass relies on the first having left it
    // unchanged.
    for (bool crack_if_needed : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (crack_if_needed ? ", crack if needed" : ", crack always"));
      const std::shared_ptr<Geometry> out = Topological_operations::planar_simplify(
          c.input, tolerance_of(*c.input), c.use_winding, crack_if_needed, nullptr);
      // A fatal assertion, because the branches below cast according to the expected type.
      ASSERT_EQ(out->get_geometry_type(), c.type);
      if (c.type == Geometry::polygon) {
        EXPECT_DOUBLE_EQ(out->calculate_area_2D(), c.measure);
        EXPECT_EQ(simple_planar(*out), 2);
      } else if (c.type == Geometry::polyline) {
        EXPECT_DOUBLE_EQ(out->calculate_length_2D(), c.measure);
        EXPECT_GE(simple_planar(*out), 1);
      } else {
        EXPECT_EQ(static_cast<const Multi_point&>(*out).get_point_count(), c.measure);
      }
      if (c.paths != -1) {
        EXPECT_EQ(path_count(*out), c.paths);
      }
    }
  }
}

// Checks the stored mark rather than the shape. The bow-tie has four vertices, too few for the
// first split to settle it, so cracking if needed promises less than cracking always.
TEST(Topological_operations, planar_simplify_marks_its_result_simple) {
  struct Case {
    const char* what;
    std::shared_ptr<Multi_vertex_geometry> input;
    bool use_winding, crack_if_needed;
    int recorded;  // -1: unmarked; else the value asked at the tolerance
  };
  const Test_paths bow_tie = {{{0, 0}, {0, 2}, {2, 0}, {2, 2}}};
  const Case cases[] = {
      // After one sweep alone only the weak form is promised (at tolerance 0).
      {"polygon, crack if needed", topological_operations_simplify_polygon_of(bow_tie), false, true, 1},
      {"polygon, crack always", topological_operations_simplify_polygon_of(bow_tie), false, false, 2},
      {"area from polyline, crack if needed", topological_operations_simplify_polyline_of(bow_tie), true, true, 1},
      {"polyline, crack if needed", topological_operations_simplify_polyline_of(bow_tie), false, true, -1},
      {"polyline, crack always", topological_operations_simplify_polyline_of(bow_tie), false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double tolerance = tolerance_of(*c.input);
    const std::shared_ptr<Geometry> out =
        Topological_operations::planar_simplify(c.input, tolerance, c.use_winding, c.crack_if_needed, nullptr);
    // A weak mark is promised at tolerance 0, so a case expecting 1 asks there; cases expecting 2
    // or -1 ask at the working tolerance.
    EXPECT_EQ(recorded_simplicity(*out, c.recorded == 1 ? 0.0 : tolerance), c.recorded);
  }
}

// A ring of 16 vertices around (cx, cy), clockwise.
Test_paths::value_type hexadecagon(double cx, double cy) {
  Test_paths::value_type ring;
  for (int i = 0; i < 16; ++i) {
    // The negative sign makes the ring run clockwise. The half step puts the vertices at -11.25°,
    // -33.75° and so on, so the first edge has its midpoint at exactly -22.5°, which the tip case
    // below uses.
    const double a = -2 * M_PI * (i + 0.5) / 16;
    ring.push_back({cx + 10 * std::cos(a), cy + 10 * std::sin(a)});
  }
  return ring;
}

// With crack_if_needed the result is strongly simple where the first split
// leaves the shape as the full loop would, or where the full loop ran after
// the split: the same result as cracking always, marked alike. Two ends within the clustering tolerance of each
// other, or a crossing beside another path's end (within the clustering
// tolerance, beyond the tolerance of both segments), keep lines unmarked.
TEST(Topological_operations, planar_simplify_marks_strongly_simple_where_the_split_settles_everything) {
  // The centres are about 7.07 apart and the radii are 10, so the outlines cross instead of one
  // ring containing the other.
  const Test_paths rings = {hexadecagon(0, 0), hexadecagon(7, 1)};
  // Two segments crossing at (5, 5) at 30 degrees, and a far path to make
  // up the vertex count; the end of a third path goes 1.3 tolerances above
  // the crossing.
  const double c = 4 * std::cos(M_PI / 12), s = 4 * std::sin(M_PI / 12);
  Test_paths crossing = {{{5 - c, 5 - s}, {5 + c, 5 + s}}, {{5 - c, 5 + s}, {5 + c, 5 - s}}, {}};
  // Fills the empty third path with a zigzag of 12 vertices around y = 100. With the four segment
  // ends that makes 16, and it is far enough away not to touch the crossing.
  for (int i = 0; i < 12; ++i) crossing[2].push_back({double(i), 100.0 + (i % 2)});
  Test_paths crossing_beside_an_end = crossing;
  // Measured on `crossing` alone, before further paths are added, whereas the loop below takes a
  // tolerance from each complete input. Extending an added path could change that tolerance and
  // with it what the factors 1.2 and 1.3 amount to.
  const double t = tolerance_of(*topological_operations_simplify_polyline_of(crossing));
  crossing_beside_an_end.push_back({{5, 5 + 1.3 * t}, {5, 8}});
  Test_paths ends_apart = crossing;
  // These two lines lie on one level, far from everything else, so the gap of 1.2 tolerances
  // between (20, 50) and its neighbour is the sole thing that sets this case apart from the plain
  // crossing.
  ends_apart.push_back({{20, 50}, {15, 50}});
  ends_apart.push_back({{20 + 1.2 * t, 50}, {25, 50}});
  // A triangle whose tip stands half a tolerance off the first ring's edge:
  // the crack snaps it onto the edge, and the full loop runs.
  Test_paths tip_beside_an_edge = rings;
  {
    const double t_rings = tolerance_of(*topological_operations_simplify_polygon_of(rings));
    // `m` is the midpoint of the first ring's first edge, and (nx, ny) below is the unit normal
    // pointing outwards from it, at -22.5°.
    const Point_2D p = rings[0][0], q = rings[0][1], m((p.x + q.x) / 2, (p.y + q.y) / 2);
    const double a = -2 * M_PI / 16, nx = std::cos(a), ny = std::sin(a);
    const Point_2D tip(m.x + 0.5 * t_rings * nx, m.y + 0.5 * t_rings * ny);
    // The base lies 3 units further out along the normal and reaches 1 unit to either side, so
    // only the tip comes near the edge. Tip, left corner, right corner is clockwise, as for the
    // other rings.
    tip_beside_an_edge.push_back(
        {tip, {tip.x + 3 * nx - ny, tip.y + 3 * ny + nx}, {tip.x + 3 * nx + ny, tip.y + 3 * ny - nx}});
  }
  const struct {
    const char* what;
    std::shared_ptr<Multi_vertex_geometry> input;
    int recorded;
  } cases[] = {
      {"two rings crossing plainly", topological_operations_simplify_polygon_of(rings), 2},
      {"a tip half a tolerance off an edge", topological_operations_simplify_polygon_of(tip_beside_an_edge), 2},
      {"two lines crossing plainly", topological_operations_simplify_polyline_of(crossing), 2},
      {"a crossing beside another path's end", topological_operations_simplify_polyline_of(crossing_beside_an_end), -1},
      {"two ends 1.2 tolerances apart", topological_operations_simplify_polyline_of(ends_apart), -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const double tolerance = tolerance_of(*k.input);
    // Polygons are simplified by winding and polylines by odd-even, so each input keeps its type
    // and the results can be compared directly.
    const bool area = k.input->get_geometry_type() == Geometry::polygon;
    const std::shared_ptr<Geometry> settled =
        Topological_operations::planar_simplify(k.input, tolerance, area, true, nullptr);
    EXPECT_EQ(recorded_simplicity(*settled, k.recorded == 1 ? 0.0 : tolerance), k.recorded);
    // Equality with the full loop is demanded only where the result is marked strongly simple; an
    // unmarked result carries no such promise.
    if (k.recorded == 2) {
      const std::shared_ptr<Geometry> full =
          Topological_operations::planar_simplify(k.input, tolerance, area, false, nullptr);
      EXPECT_TRUE(settled->equals(*full)) << "differs from cracking always";
      EXPECT_EQ(simple_planar(*settled), 2);
    }
  }
}

// Rings that meet only where they cross: the winding rule's result read off
// the rings themselves (after the split) is the graph's, ring by ring,
// inside on the right, holes and islands where the winding says.
TEST(Topological_operations, planar_simplify_by_winding_reads_crossing_rings_as_the_graph_does) {
  // Each edge in `pieces` equal parts, so that the split settles the shape
  // (it needs more than 14 vertices).
  const auto dense = [](const Test_ring& ring, int pieces, bool back_to_start) {
    // Emits the start of each edge and the points between but not its end, which the next edge
    // supplies, so no point is doubled. Edge (0, 0)-(0, 2) in 4 pieces gives (0, 0), (0, 0.5), (0,
    // 1), (0, 1.5). Four corners in 4 pieces, or eight in 2, give 16 vertices, above the threshold
    // of 14.
    Test_ring out;
    for (size_t i = 0; i < ring.size(); ++i) {
      const Point_2D a = ring[i], b = ring[(i + 1) % ring.size()];
      for (int k = 0; k < pieces; ++k) out.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
    }
    // A polyline needs its start repeated to count as a closed round; a polygon ring must not have
    // it, since it closes itself.
    if (back_to_start) out.push_back(out.front());
    return out;
  };
  const auto reversed = [](Test_ring r) {
    // Reversing the vertex order turns a clockwise ring counterclockwise, which flips the sign of
    // its winding.
    std::reverse(r.begin(), r.end());
    return r;
  };
  // Clockwise around the 4 x 4 square, then once more around the inner
  // square 1..3 (winding 2 there), crossing the first round at (3, 1).
  const Test_ring twice = {{0, 0}, {0, 4}, {4, 4}, {4, 1}, {1, 1}, {1, 3}, {3, 3}, {3, 0}};
  const Test_ring frame = topological_operations_simplify_rect(-3, -3, 7, 7);
  // Areas follow from summed winding, with zero meaning outside. Two squares: 8 - 0.9 · 0.7 =
  // 7.37. Frame with a counterclockwise square: 1 - 1 = 0 inside it, so 100 - 4 = 96. Frame with
  // the reversed double ring: 0 over 11 but 1 - 2 = -1 over the inner 4, which is filled again, so
  // 100 - 15 + 4 = 89. That island touches the hole's outline at (3, 1), so one ring traces both.
  const struct {
    const char* what;
    std::shared_ptr<Multi_vertex_geometry> input;
    double area;
    int paths;
  } cases[] = {
      {"two clockwise squares crossing twice",
       topological_operations_simplify_polygon_of(
           {dense(topological_operations_simplify_rect(0, 0, 2, 2), 4, false),
            dense(topological_operations_simplify_rect(1.1, 1.3, 3.1, 3.3), 4, false)}),
       7.37, 1},
      {"a ring going round twice", topological_operations_simplify_polygon_of({dense(twice, 2, false)}), 15, 1},
      {"the same as an open path back to its start",
       topological_operations_simplify_polyline_of({dense(twice, 2, true)}), 15, 1},
      {"a frame and a counterclockwise ring in it",
       topological_operations_simplify_polyline_of(
           {dense(frame, 4, true), dense(reversed(topological_operations_simplify_rect(1, 1, 3, 3)), 4, true)}),
       96, 2},
      {"a frame around a clockwise ring crossing itself",
       topological_operations_simplify_polyline_of({dense(frame, 4, true), dense(twice, 2, true)}), 100, 1},
      {"a frame around the counterclockwise ring crossing itself",
       topological_operations_simplify_polyline_of({dense(frame, 4, true), dense(reversed(twice), 2, true)}),
       100 - 15 + 4, 2},
      {"a bow-tie, its lobes winding +1 and -1",
       topological_operations_simplify_polygon_of({dense({{0, 0}, {0, 2}, {2, 0}, {2, 2}}, 4, false)}), 2, 2},
  };
  const auto ring_areas = [](const Geometry& g) {
    const auto& mp = static_cast<const Multi_path&>(g);
    std::vector<double> areas;
    for (int i = 0; i < mp.get_path_count(); ++i)
      areas.push_back(static_cast<const Multi_path_impl&>(*mp.get_impl_()).calculate_ring_area_2D(i));
    // Sorting lets the rings be compared pairwise whatever order the two routes emit them in.
    std::sort(areas.begin(), areas.end());
    return areas;
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const double tolerance = tolerance_of(*k.input);
    // Only the last flag differs between these two calls: true may read the result off the rings,
    // false goes through the full loop. Comparing them is what would expose a ring traced
    // differently though the total area agrees.
    const std::shared_ptr<Geometry> read =
        Topological_operations::planar_simplify(k.input, tolerance, true, true, nullptr);
    const std::shared_ptr<Geometry> graph =
        Topological_operations::planar_simplify(k.input, tolerance, true, false, nullptr);
    EXPECT_EQ(read->get_geometry_type(), Geometry::polygon);
    // Coordinates such as 1.1 and 1.3 have no exact binary form, so the margin is relative to the
    // expected area.
    EXPECT_NEAR(read->calculate_area_2D(), k.area, 1e-12 * k.area);
    EXPECT_EQ(path_count(*read), k.paths);
    EXPECT_EQ(static_cast<const Multi_path&>(*read).get_point_count(),
              static_cast<const Multi_path&>(*graph).get_point_count());
    const std::vector<double> read_rings = ring_areas(*read), graph_rings = ring_areas(*graph);
    // Fatal on a mismatch, since the loop below indexes both lists by the size of the first.
    ASSERT_EQ(read_rings.size(), graph_rings.size());
    for (size_t i = 0; i < read_rings.size(); ++i) EXPECT_NEAR(read_rings[i], graph_rings[i], 1e-12 * k.area);
    EXPECT_TRUE(read->equals(*graph));
    EXPECT_EQ(simple_planar(*read), 2);
  }
}

// An open path meeting itself nowhere comes back as it is; one through its
// own vertex, or back to its start, is split there by the graph.
TEST(Topological_operations, planar_simplify_gives_a_lone_clean_path_back_as_it_is) {
  Test_paths zigzag(1);
  // Twenty vertices with y alternating between 0 and 1, enough for the first split to settle the
  // shape. The path ends at (19, 1), from where the two variants continue.
  for (int i = 0; i < 20; ++i) zigzag[0].push_back({double(i), double(i % 2)});
  // Round below and back up to the zigzag's vertex (10, 0), or round
  // above and back to its start, touching nothing on the way.
  Test_paths through_a_vertex = zigzag, back_to_start = zigzag;
  // Leaves the zigzag's end, runs below it and stops on (10, 0), so the path's last point
  // coincides with one of its inner vertices.
  for (const Point_2D& p : Test_ring{{19, -5}, {10, -5}, {10, 0}}) through_a_vertex[0].push_back(p);
  // Passes above and to the left of the zigzag before ending on (0, 0). The only contact is
  // between the two ends, yet that is enough for the path not to count as untouched.
  for (const Point_2D& p : Test_ring{{19, 5}, {-1, 5}, {-1, 0}, {0, 0}}) back_to_start[0].push_back(p);
  const struct {
    const char* what;
    Test_paths paths;
    int paths_out;
    bool as_is;
  } cases[] = {
      {"a zigzag", zigzag, 1, true},
      {"a path through its own vertex", through_a_vertex, 3, false},
      {"a path back to its start", back_to_start, 1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::shared_ptr<Multi_vertex_geometry> input = topological_operations_simplify_polyline_of(k.paths);
    const double tolerance = tolerance_of(*input);
    const std::shared_ptr<Geometry> out =
        Topological_operations::planar_simplify(input, tolerance, false, true, nullptr);
    const std::shared_ptr<Geometry> full =
        Topological_operations::planar_simplify(input, tolerance, false, false, nullptr);
    EXPECT_EQ(path_count(*out), k.paths_out);
    EXPECT_TRUE(out->equals(*full)) << "differs from cracking always";
    if (k.as_is) {
      EXPECT_TRUE(out->equals(*input));
      EXPECT_EQ(recorded_simplicity(*out, tolerance), 2);
    }
  }
}

// Covers the fallback: the shape is one the single sweep declines, and simplification must still
// give the right area under both fill rules.
TEST(Topological_operations, planar_simplify_runs_crack_and_cluster_where_one_sweep_gives_up) {
  // A ring with an edge far shorter than the tolerance: the single sweep
  // leaves it to the full loop.
  const double tolerance = 0.01;
  // The edge (1, 2)-(1, 2.001) is 0.001 long, a tenth of the tolerance.
  const Test_paths rings = {{{0, 0}, {0, 2}, {1, 2}, {1, 2.001}, {2, 2}, {2, 0}},
                            topological_operations_simplify_rect(1, 1, 3, 3)};
  {
    // Establishes the precondition on a separate shape. If the sweep coped with these rings, the
    // checks below could pass without reaching the fallback, so the test stops here instead.
    Edit_shape shape;
    shape.add_geometry(make_multi_path<Polygon>(rings));
    Plane_sweep_cracker_helper cracker;
    cracker.sweep_vertical(shape, tolerance);
    ASSERT_TRUE(cracker.needs_crack_and_cluster());
  }
  for (bool use_winding : {false, true}) {
    SCOPED_TRACE(use_winding ? "winding" : "odd-even");
    const std::shared_ptr<Geometry> out = Topological_operations::planar_simplify(
        topological_operations_simplify_polygon_of(rings), tolerance, use_winding, true, nullptr);
    // The bump of 0.001 adds a sliver of at most 0.0005 to the square, well within the margin
    // around 4 + 4 - 1 = 7 or 4 + 4 - 2 = 6.
    EXPECT_NEAR(out->calculate_area_2D(), use_winding ? 7 : 6, 0.01);
    EXPECT_EQ(simple_planar(*out), 2);
  }
}

TEST(Topological_operations, planar_simplify_of_a_shape_geometry_leaves_the_others) {
  auto shape = std::make_shared<Edit_shape>();
  // This 1 x 4 rectangle covers the bow-tie's right lobe. If it were drawn into the
  // simplification, odd-even would give 1 + 3 = 4 instead of the 2 expected below.
  const int other = shape->add_geometry(make_multi_path<Polygon>({topological_operations_simplify_rect(1, -1, 2, 3)}));
  const int g = shape->add_geometry(make_multi_path<Polygon>({{{0, 0}, {0, 2}, {2, 0}, {2, 2}}}));
  Topological_operations ops;
  const std::shared_ptr<Geometry> out = ops.planar_simplify(shape, g, 1e-9, false, true, nullptr);
  EXPECT_DOUBLE_EQ(out->calculate_area_2D(), 2);
  EXPECT_EQ(path_count(*out), 2);
  EXPECT_DOUBLE_EQ(shape->get_geometry(other)->calculate_area_2D(), 4);
  int count = 0;
  // Handles form a chain that ends at -1, so the walk counts what the shape holds after the call.
  for (int h = shape->get_first_geometry(); h != -1; h = shape->get_next_geometry(h)) ++count;
  EXPECT_EQ(count, 3);  // the result stays in the shape
}

// Comparing shared pointers tests identity: the very object passed in must come back, not an equal
// empty copy.
TEST(Topological_operations, planar_simplify_and_simplify_OGC_return_an_empty_input_itself) {
  const std::shared_ptr<Multi_vertex_geometry> inputs[] = {std::make_shared<Polygon>(), std::make_shared<Polyline>(),
                                                           std::make_shared<Multi_point>()};
  for (const auto& empty : inputs) {
    EXPECT_EQ(Topological_operations::planar_simplify(empty, 0.1, true, true, nullptr), empty);
    EXPECT_EQ(Topological_operations::simplify_OGC(empty, 0.1, false, nullptr), empty);
  }
}

// Contrasts the two forms: planar simplicity lets one ring pass twice through a point, while the
// OGC form splits it there into separate rings.
TEST(Topological_operations, simplify_OGC_splits_rings_that_touch_themselves) {
  struct Case {
    const char* what;
    Test_paths rings;
    double area;
    int planar_rings;  // what planar_simplify keeps
    int OGC_rings;
  };
  // The figure eight is two unit squares, area 2. In the second case the diamond has diagonals of
  // 2 and so area 2, leaving 16 - 2 = 14; planar keeps one ring visiting (2, 0) twice, OGC makes
  // it a shell and a hole.
  const Case cases[] = {
      // Two loops of one ring through (1, 1).
      {"figure eight", {{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 0}}}, 2, 2, 2},
      // A square whose ring dents in to cut out a diamond touching (2, 0).
      {"dent to a hole", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {2, 0}, {3, 1}, {2, 2}, {1, 1}, {2, 0}}}, 14, 1, 2},
  };
  for (const Case& c : cases) {
    for (bool crack_if_needed : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.what << (crack_if_needed ? ", crack if needed" : ", crack always"));
      const std::shared_ptr<Multi_vertex_geometry> input = topological_operations_simplify_polygon_of(c.rings);
      const double tolerance = tolerance_of(*input);
      const std::shared_ptr<Geometry> planar =
          Topological_operations::planar_simplify(input, tolerance, false, crack_if_needed, nullptr);
      const std::shared_ptr<Geometry> ogc =
          Topological_operations::simplify_OGC(input, tolerance, crack_if_needed, nullptr);
      EXPECT_DOUBLE_EQ(planar->calculate_area_2D(), c.area);
      EXPECT_DOUBLE_EQ(ogc->calculate_area_2D(), c.area);
      EXPECT_EQ(path_count(*planar), c.planar_rings);
      EXPECT_EQ(path_count(*ogc), c.OGC_rings);
      EXPECT_EQ(simple_planar(*ogc), 2);
      EXPECT_EQ(simple_OGC(*ogc), 2);
    }
  }
}

// --- dissolve of many geometries ---------------------------------------------

using Geometries = Dynamic_array<std::shared_ptr<Geometry>, 10>;

// Keeps the order of the list, which matters where a test expects a particular input to be
// returned.
Geometries geometries_of(std::initializer_list<std::shared_ptr<Geometry>> list) {
  Geometries out;
  for (const auto& g : list) out.add(g);
  return out;
}

// The union area of axis-aligned rectangles by inclusion and exclusion.
double union_area(const std::vector<Envelope_2D>& boxes) {
  double total = 0;
  const int n = int(boxes.size());
  // Each bit of `subset` selects one box, so all non-empty selections are visited; an empty list
  // gives 0. The work doubles with each box, and the shift requires fewer than 31 of them.
  for (int subset = 1; subset < (1 << n); ++subset) {
    // Infinite bounds are the neutral start for max and min: the first selected box replaces them
    // entirely.
    double x0 = -INFINITY, y0 = -INFINITY, x1 = INFINITY, y1 = INFINITY;
    int members = 0;
    for (int i = 0; i < n; ++i) {
      if ((subset & (1 << i)) == 0) continue;
      ++members;
      x0 = std::max(x0, boxes[i].xmin), y0 = std::max(y0, boxes[i].ymin);
      x1 = std::min(x1, boxes[i].xmax), y1 = std::min(y1, boxes[i].ymax);
    }
    // Both extents must be positive before multiplying. For boxes (0, 0, 2, 2) and (2.5, 2.5, 4,
    // 4) each extent is -0.5, and their product would count as an overlap of 0.25.
    const double common = x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0.0;
    // Odd selections add and even ones subtract, so a region covered several times ends up counted
    // once.
    total += members % 2 == 1 ? common : -common;
  }
  return total;
}

TEST(Topological_operations, dissolve_dirty_of_overlapping_polygons_gives_their_union) {
  const std::vector<Envelope_2D> boxes = {{0, 0, 2, 2}, {1, 1, 3, 3}, {1, 0, 3, 1.5}};
  Geometries inputs;
  for (const Envelope_2D& b : boxes)
    inputs.add(topological_operations_simplify_polygon_of(
        {topological_operations_simplify_rect(b.xmin, b.ymin, b.xmax, b.ymax)}));
  // An envelope is an area too.
  inputs.add(std::make_shared<Envelope>(Envelope_2D(2.5, 2.5, 4, 4)));
  const std::shared_ptr<Geometry> out = Topological_operations::dissolve_dirty(inputs, nullptr, nullptr);
  ASSERT_EQ(out->get_geometry_type(), Geometry::polygon);
  std::vector<Envelope_2D> all = boxes;
  all.push_back({2.5, 2.5, 4, 4});
  // By hand: single areas 4 + 4 + 3 + 2.25 = 13.25, pairwise overlaps 1 + 1.5 + 1 + 0.25 = 3.75,
  // the triple overlap 0.5, so 13.25 - 3.75 + 0.5 = 10.
  EXPECT_DOUBLE_EQ(out->calculate_area_2D(), union_area(all));
  EXPECT_EQ(path_count(*out), 1);
  EXPECT_EQ(recorded_simplicity(*out, 0.0), 1);
  EXPECT_EQ(simple_planar(*out), 2);
}

// Pieces whose lower edges run closer than the tolerance along a level line
// far longer than they lie apart, as a polygon folded from a far longitude
// gives them: their union is the outline of both.
TEST(Topological_operations, dissolve_dirty_of_pieces_along_a_level_line_closer_than_the_tolerance) {
  // The lower edges change places along the way: at x = 0 the second piece lies above the first
  // (10.7e-24 against 8.4e-24), at x = -540 below it (7.86e-24 against about 8.5e-24). The second
  // reaches further left, to -3240, so the union is a single 3240 x 90 outline.
  Geometries inputs;
  inputs.add(topological_operations_simplify_polygon_of(
      {{{0, 8.4e-24}, {-2520, 8.9e-24}, {-2880, 8.35e-24}, {-2880, 90}, {0, 90}}}));
  inputs.add(topological_operations_simplify_polygon_of(
      {{{0, 10.7e-24}, {-297, 11.1e-24}, {-425, 11.1e-24}, {-540, 7.86e-24}, {-3240, 8.4e-24}, {-3240, 90}, {0, 90}}}));
  const std::shared_ptr<Geometry> out = Topological_operations::dissolve_dirty(inputs, nullptr, nullptr);
  ASSERT_EQ(out->get_geometry_type(), Geometry::polygon);
  EXPECT_EQ(path_count(*out), 1);
  EXPECT_DOUBLE_EQ(out->calculate_area_2D(), 3240 * 90);
  EXPECT_EQ(simple_planar(*out), 2);
}

// Areas outrank lines and lines outrank points; inputs of lower dimension do not contribute to the
// result.
TEST(Topological_operations, dissolve_dirty_merges_what_has_the_highest_dimension) {
  auto crossing = topological_operations_simplify_polyline_of({{{0, 0}, {2, 2}}});
  auto other = topological_operations_simplify_polyline_of({{{0, 2}, {2, 0}}});
  auto point = std::make_shared<Point>(1, 1);
  auto square = topological_operations_simplify_polygon_of({topological_operations_simplify_rect(0, 0, 1, 1)});
  {
    SCOPED_TRACE("two polylines and a point");
    const std::shared_ptr<Geometry> out =
        Topological_operations::dissolve_dirty(geometries_of({point, crossing, other}), nullptr, nullptr);
    ASSERT_EQ(out->get_geometry_type(), Geometry::polyline);
    // Each diagonal is 2√2 long and splitting them at (1, 1) leaves the total unchanged. The point
    // lies on that crossing and is left out.
    EXPECT_DOUBLE_EQ(out->calculate_length_2D(), 4 * std::sqrt(2.0));
    EXPECT_GE(simple_planar(*out), 1);
  }
  {
    SCOPED_TRACE("points");
    auto points = std::make_shared<Multi_point>();
    points->add(Point(1, 1));
    points->add(Point(3, 3));
    const std::shared_ptr<Geometry> out = Topological_operations::dissolve_dirty(
        geometries_of({point, points, std::make_shared<Point>(5, 5)}), nullptr, nullptr);
    ASSERT_EQ(out->get_geometry_type(), Geometry::multi_point);
    // (1, 1) arrives both as a single point and inside the multipoint, so the four points given
    // reduce to three.
    EXPECT_EQ(static_cast<const Multi_point&>(*out).get_point_count(), 3);
  }
  {
    // One non-empty area among them: returned as it is.
    SCOPED_TRACE("a polygon, an empty polygon and a polyline");
    const std::shared_ptr<Geometry> out = Topological_operations::dissolve_dirty(
        geometries_of({std::make_shared<Polygon>(), crossing, square, other}), nullptr, nullptr);
    // Pointer equality again: with a single non-empty area there is nothing to merge. The empty
    // polygon ahead of it must neither be chosen nor count as a second area.
    EXPECT_EQ(out, square);
  }
}

TEST(Topological_operations, dissolve_dirty_of_empties_returns_the_first_normalised) {
  auto first = std::make_shared<Polygon>();
  EXPECT_EQ(
      Topological_operations::dissolve_dirty(geometries_of({first, std::make_shared<Polygon>()}), nullptr, nullptr),
      first);
  const std::shared_ptr<Geometry> from_envelope = Topological_operations::dissolve_dirty(
      geometries_of({std::make_shared<Polyline>(), std::make_shared<Envelope>(), std::make_shared<Polygon>()}), nullptr,
      nullptr);
  // The list begins with an empty polyline, yet an empty polygon is expected: dimension outranks
  // position even when nothing has content, and an envelope is not returned as such.
  EXPECT_EQ(from_envelope->get_geometry_type(), Geometry::polygon);
  EXPECT_TRUE(from_envelope->is_empty());
}

TEST(Topological_operations, dissolve_dirty_needs_two_geometries) {
  // Zero inputs and one input are both refused with the same message, so a lone valid polygon is
  // not simply handed back.
  for (const Geometries& inputs : {geometries_of({}), geometries_of({topological_operations_simplify_polygon_of(
                                                          {topological_operations_simplify_rect(0, 0, 1, 1)})})}) {
    expect_throw_with_message<std::invalid_argument>(
        [&] { Topological_operations::dissolve_dirty(inputs, nullptr, nullptr); }, "not enough geometries to dissolve");
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
