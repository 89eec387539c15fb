/*
 * Checks overlay operations on small shapes whose areas, rings, points and paths can be worked out
 * by hand, plus random polygon pairs checked through area identities. Operands go into an Overlay,
 * which must receive all its geometries before build() and must be built before run() or read().
 * Operations take and return integer ids inside the shared shape, and read() turns an id back into
 * a geometry. Most expectations compare exact coordinates through paths_of(), so path order, start
 * vertex and direction count as part of the result. The cases go from dispatch by operand kind to
 * polygon, point and polyline results.
 */
#include "geometry/topology/topological_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::area_of;
using Testing::Path;
using Testing::Paths;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::random_star;
using Testing::rect;
using Testing::reversed;
using Testing::Xy;

// The caller lists each vertex once; the closing segment back to the first vertex comes from
// close_path_with_line().
Polyline closed_polyline_of(const Path& path) {
  Polyline p = polyline_of({path});
  p.close_path_with_line();
  return p;
}

Multi_point multi_point_of(const Path& points) {
  Multi_point m;
  for (const Xy& p : points) m.add(Point(p.first, p.second));
  return m;
}

// Flattens a result into plain coordinates that EXPECT_EQ can compare and print. A multipoint
// becomes a single path holding its points in order, while a polyline or polygon gives one path
// per part. Anything that is not a multipoint is cast to Multi_path, so no other kind may be
// passed in.
Paths paths_of(const Geometry& g) {
  Paths out;
  if (g.get_geometry_type() == Geometry::multi_point) {
    const auto& m = static_cast<const Multi_point&>(g);
    Path points;
    for (int i = 0; i < m.get_point_count(); ++i) points.emplace_back(m.get_xy(i).x, m.get_xy(i).y);
    // An empty multipoint gives no path at all rather than one empty path, so it compares equal to
    // an expected {}.
    if (!points.empty()) out.push_back(points);
    return out;
  }
  const auto& m = static_cast<const Multi_path&>(g);
  for (int p = 0; p < m.get_path_count(); ++p) {
    Path path;
    for (int i = m.get_path_start(p); i < m.get_path_end(p); ++i) path.emplace_back(m.get_xy(i).x, m.get_xy(i).y);
    out.push_back(path);
  }
  return out;
}

// Holds for a return value of 2 and no other. The reason written to why is dropped, so a failing
// test reports that a result is not simple but not where.
bool topological_operations_is_simple_planar(const Geometry& g) {
  Non_simple_result why;
  return OperatorSimplifyLocalHelper::is_simple_planar(g, nullptr, true, &why, nullptr) == 2;
}

// The values 0 to 3 also serve as indexes into the area array of expect_polygon_overlays and
// appear as "op" numbers in failure messages. A further operation needs a larger array there and a
// case in Overlay::run.
enum class Topological_operations_op { intersection, difference, symmetric_difference, dissolve };

// Two or more geometries in one shape, set up the way the overlay operators
// do it: working tolerance from the data, then crack, cluster and repair.
struct Overlay {
  // The shape is shared with ops from build() on, so results created by an operation can be looked
  // up here by the ids it returns.
  std::shared_ptr<Edit_shape> shape = std::make_shared<Edit_shape>();
  Topological_operations ops;

  // Returns the id to pass to run(). The tests keep ids taken before build() and use them
  // afterwards, so they rely on cracking and clustering leaving ids intact.
  int add(const Geometry& g) { return shape->add_geometry(g); }
  void build() {
    // The tolerance follows from the envelope of everything added so far. A geometry added after
    // this call would count neither in the tolerance nor in the cracking, so build() comes after
    // the last add().
    const double tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, shape->get_envelope_2D(), true);
    ops.set_edit_shape_crack_and_cluster(shape, tolerance, nullptr);
  }
  int run(Topological_operations_op op, int a, int b) {
    switch (op) {
      case Topological_operations_op::intersection:
        return ops.intersection(a, b);
      case Topological_operations_op::difference:
        return ops.difference(a, b);
      case Topological_operations_op::symmetric_difference:
        return ops.symmetric_difference(a, b);
      case Topological_operations_op::dissolve:
        return ops.dissolve(a, b);
    }
    // Reached only for a value outside the enumeration, since each enumerator returns from its own
    // case.
    return -1;
  }
  std::shared_ptr<Geometry> read(int g) const { return shape->get_geometry(g); }
};

// One-shot form for tests that need just the resulting geometry. The Overlay is destroyed on
// return, so ids are of no use to the caller, but the geometry lives on through its shared
// pointer.
std::shared_ptr<Geometry> overlay(Topological_operations_op op, const Geometry& a, const Geometry& b) {
  Overlay o;
  // The two initialisers run from left to right, so a always enters the shape before b. Several
  // tests depend on which operand came first.
  const int ga = o.add(a), gb = o.add(b);
  o.build();
  return o.read(o.run(op, ga, gb));
}

// Walks the shape's chain of geometries until the end mark -1. The dispatch test uses the count to
// show that returning an operand created no extra geometry.
int geometry_count(const Edit_shape& s) {
  int n = 0;
  for (int g = s.get_first_geometry(); g != -1; g = s.get_next_geometry(g)) ++n;
  return n;
}

// --- dispatch ------------------------------------------------------------

TEST(Topological_operations, dispatch_returns_an_operand_or_a_new_result_of_the_right_kind) {
  enum Kind { area, line, points };
  // operand_a and operand_b mean that the very id passed in comes back, not an equal copy under a
  // new id.
  enum Expect { operand_a, operand_b, new_result, throws };
  struct Case {
    Topological_operations_op op;
    Kind a, b;
    Expect expect;
    Geometry::Geometry_type type;  // of a new result
  };
  // The rows follow the dimensions of the operands. A difference returns its first operand when
  // the second has a lower dimension, and a dissolve of mixed kinds returns the operand of higher
  // dimension. A symmetric difference of mixed kinds throws, and an intersection takes the lower
  // dimension of the two. The type column is read for new_result rows alone; elsewhere it is
  // filler.
  const Case cases[] = {
      {Topological_operations_op::difference, area, line, operand_a, Geometry::polygon},
      {Topological_operations_op::difference, area, points, operand_a, Geometry::polygon},
      {Topological_operations_op::difference, line, points, operand_a, Geometry::polyline},
      {Topological_operations_op::dissolve, line, area, operand_b, Geometry::polygon},
      {Topological_operations_op::dissolve, area, points, operand_a, Geometry::polygon},
      {Topological_operations_op::dissolve, points, line, operand_b, Geometry::polyline},
      {Topological_operations_op::symmetric_difference, area, line, throws, Geometry::polygon},
      {Topological_operations_op::symmetric_difference, points, area, throws, Geometry::polygon},
      {Topological_operations_op::intersection, area, area, new_result, Geometry::polygon},
      {Topological_operations_op::intersection, area, line, new_result, Geometry::polyline},
      {Topological_operations_op::intersection, line, area, new_result, Geometry::polyline},
      {Topological_operations_op::intersection, points, area, new_result, Geometry::multi_point},
      {Topological_operations_op::intersection, line, points, new_result, Geometry::multi_point},
      {Topological_operations_op::difference, line, area, new_result, Geometry::polyline},
      {Topological_operations_op::difference, line, line, new_result, Geometry::polyline},
      {Topological_operations_op::difference, points, area, new_result, Geometry::multi_point},
      {Topological_operations_op::symmetric_difference, line, line, new_result, Geometry::polyline},
      {Topological_operations_op::dissolve, points, points, new_result, Geometry::multi_point},
  };
  const Polygon square = polygon_of({rect(0, 0, 2, 2)});
  const Polyline across = polyline_of({{{-1, 1}, {3, 1}}});
  // (1, 1) lies inside the square and on the polyline, while (5, 5) is away from both.
  const Multi_point dots = multi_point_of({{1, 1}, {5, 5}});
  auto input = [&](Kind k) -> const Geometry& {
    return k == area   ? static_cast<const Geometry&>(square)
           : k == line ? static_cast<const Geometry&>(across)
                       : static_cast<const Geometry&>(dots);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "op " << int(c.op) << " kinds " << c.a << ", " << c.b);
    // A fresh shape per row keeps the count of two geometries exact, as results of earlier rows
    // cannot add to it.
    Overlay o;
    const int a = o.add(input(c.a)), b = o.add(input(c.b));
    o.build();
    if (c.expect == throws) {
      // Written as try and catch because the reason inside the exception is checked as well as its
      // type.
      try {
        o.run(c.op, a, b);
        ADD_FAILURE() << "no exception";
      } catch (const Geometry_exception& e) {
        EXPECT_EQ(e.reason, Geometry_exception::internal_error);
      }
      // The operation has already been run for this row, and running it again below would throw
      // outside the try block.
      continue;
    }
    const int result = o.run(c.op, a, b);
    switch (c.expect) {
      case operand_a:
        EXPECT_EQ(result, a);
        // Still two geometries: the operation left no unused result behind in the shape.
        EXPECT_EQ(geometry_count(*o.shape), 2);
        break;
      case operand_b:
        EXPECT_EQ(result, b);
        EXPECT_EQ(geometry_count(*o.shape), 2);
        break;
      // Reached for new_result alone, because rows that expect an exception have left the loop
      // iteration above.
      default:
        EXPECT_NE(result, a);
        EXPECT_NE(result, b);
        EXPECT_EQ(o.shape->get_geometry_type(result), c.type);
        break;
    }
  }
}

// The position in the returned vector is the dimension: 0 holds points, 1 lines, 2 areas. Its
// length is the lower operand dimension plus one, so two polygons give three entries, a polyline
// with a polygon two, and anything with points one. Entries exist even when nothing of that
// dimension is shared.
TEST(Topological_operations, intersection_ex_returns_one_geometry_per_dimension) {
  struct Case {
    const char* what;
    const Geometry* a;
    const Geometry* b;
    std::vector<Geometry::Geometry_type> types;
  };
  const Polygon square = polygon_of({rect(0, 0, 2, 2)});
  const Polyline across = polyline_of({{{-1, 1}, {3, 1}}});
  const Multi_point dots = multi_point_of({{1, 1}, {5, 5}});
  const Case cases[] = {
      {"two polygons", &square, &square, {Geometry::multi_point, Geometry::polyline, Geometry::polygon}},
      {"polyline and polygon", &across, &square, {Geometry::multi_point, Geometry::polyline}},
      {"polygon and polyline", &square, &across, {Geometry::multi_point, Geometry::polyline}},
      {"points and polygon", &dots, &square, {Geometry::multi_point}},
      {"points and points", &dots, &dots, {Geometry::multi_point}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Overlay o;
    const int a = o.add(*c.a), b = o.add(*c.b);
    o.build();
    const std::vector<int> result = o.ops.intersection_ex(a, b);
    // Stops the test on a wrong size, since the loop below indexes types by positions of result.
    ASSERT_EQ(result.size(), c.types.size());
    for (size_t d = 0; d < result.size(); ++d) EXPECT_EQ(o.shape->get_geometry_type(result[d]), c.types[d]);
  }
}

// --- polygon results -----------------------------------------------------

struct Topological_operations_polygon_case {
  const char* what;
  Paths a, b;
  double intersection;  // expected areas
  double difference;
  // A negative ring count, like a negative expected area above, switches its check off. The random
  // pairs use this, as nothing but the identities is known for them.
  int intersection_rings;
  int dissolve_rings;
  // Areas of the inputs once repaired, when the shoelace sum of the input
  // rings is not that (rings that cross or overlap themselves).
  double area_a = NAN, area_b = NAN;
};

// Checks the expected areas and ring counts, the area identities between
// the four operations and the planar simplicity of every result.
void expect_polygon_overlays(const Topological_operations_polygon_case& c, double tolerance) {
  SCOPED_TRACE(c.what);
  const Polygon a = polygon_of(c.a), b = polygon_of(c.b);
  // Filled by the loop below, one entry per operation. The assertion on the result type leaves the
  // function before the sums if an entry could not be filled.
  double area[4];
  for (Topological_operations_op op :
       {Topological_operations_op::intersection, Topological_operations_op::difference,
        Topological_operations_op::symmetric_difference, Topological_operations_op::dissolve}) {
    // Each operation gets its own newly built shape, so no result can influence the next
    // operation.
    const std::shared_ptr<Geometry> r = overlay(op, a, b);
    ASSERT_EQ(r->get_geometry_type(), Geometry::polygon);
    EXPECT_TRUE(topological_operations_is_simple_planar(*r)) << "op " << int(op);
    area[int(op)] = r->calculate_area_2D();
    const int rings = static_cast<const Polygon&>(*r).get_path_count();
    if (op == Topological_operations_op::intersection && c.intersection_rings >= 0) {
      EXPECT_EQ(rings, c.intersection_rings);
    }
    if (op == Topological_operations_op::dissolve && c.dissolve_rings >= 0) {
      EXPECT_EQ(rings, c.dissolve_rings);
    }
  }
  // NaN marks "not given", which leaves 0 usable as a real area. The bow-tie shows why the
  // override exists: its two triangles wind in opposite ways, so the shoelace sum is 0 while the
  // repaired area is 2.
  const double area_a = std::isnan(c.area_a) ? area_of(c.a) : c.area_a;
  const double area_b = std::isnan(c.area_b) ? area_of(c.b) : c.area_b;
  const double i = area[int(Topological_operations_op::intersection)],
               d = area[int(Topological_operations_op::difference)];
  const double s = area[int(Topological_operations_op::symmetric_difference)],
               u = area[int(Topological_operations_op::dissolve)];
  if (c.intersection >= 0) {
    EXPECT_NEAR(i, c.intersection, tolerance);
  }
  if (c.difference >= 0) {
    EXPECT_NEAR(d, c.difference, tolerance);
  }
  // The intersection and the difference split the first input between them, the union counts the
  // common part once, and the symmetric difference is the union without it. For squares of area 4
  // overlapping in 1: 1 + 3 = 4, 4 + 4 - 1 = 7 and 7 - 1 = 6.
  EXPECT_NEAR(i + d, area_a, tolerance);
  EXPECT_NEAR(u, area_a + area_b - i, tolerance);
  EXPECT_NEAR(s, u - i, tolerance);
}

TEST(Topological_operations, polygon_overlays_give_the_expected_areas) {
  // The hole runs against the frame so that its area is subtracted, giving 16 - 4 = 12. In the
  // partly covered case the overlap is 4 less the hole's share of 1, which is 3, and the
  // difference keeps the other 9.
  const Path frame = rect(0, 0, 4, 4), hole = reversed(rect(1, 1, 3, 3));
  const Topological_operations_polygon_case cases[] = {
      {"overlapping squares", {rect(0, 0, 2, 2)}, {rect(1, 1, 3, 3)}, 1, 3, 1, 1},
      {"hole partly covered", {frame, hole}, {rect(2, 2, 5, 5)}, 3, 9, 1, 2},
      {"island in the hole", {frame, hole}, {rect(1.5, 1.5, 2.5, 2.5)}, 0, 12, 0, 3},
      {"hole filled exactly", {frame, hole}, {rect(1, 1, 3, 3)}, 0, 12, 0, 1},
      {"touching corners", {rect(0, 0, 1, 1)}, {rect(1, 1, 2, 2)}, 0, 1, 0, 2},
      {"shared edge", {rect(0, 0, 1, 1)}, {rect(1, 0, 2, 1)}, 0, 1, 0, 1},
      {"coincident", {rect(0, 0, 2, 2)}, {rect(0, 0, 2, 2)}, 4, 0, 1, 1},
      {"second covers the first", {rect(1, 1, 2, 2)}, {rect(0, 0, 3, 3)}, 1, 0, 1, 1},
      {"two rings along one strip", {rect(0, 0, 1, 1), rect(2, 0, 3, 1)}, {rect(0.5, 0, 2.5, 1)}, 1, 1, 2, 1},
      {"disjoint", {rect(0, 0, 1, 1)}, {rect(5, 5, 6, 6)}, 0, 1, 0, 2},
      {"empty second", {rect(0, 0, 2, 2)}, {}, 0, 4, 0, 1},
      {"empty first", {}, {rect(0, 0, 2, 2)}, 0, 0, 0, 1},
      // The crossing ring becomes two triangles touching at (1, 1).
      {"bow-tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, {rect(0, 0, 2, 1)}, 1, 1, 2, 1, 2},
      // Two rings of one polygon overlap: by the odd-even rule the strip
      // both cover is outside.
      {"rings overlapping each other", {rect(0, 0, 2, 2), rect(1, 0, 3, 2)}, {rect(0, 0, 3, 1)}, 2, 2, 2, 1, 4},
  };
  for (const Topological_operations_polygon_case& c : cases) expect_polygon_overlays(c, 1e-12);
}

// An empty result is still a real geometry with an id and a type. Callers can read it like any
// other and need no special value for "nothing left".
TEST(Topological_operations, difference_by_a_covering_polygon_is_an_existing_empty_polygon) {
  Overlay o;
  const int a = o.add(polygon_of({rect(1, 1, 2, 2)})), b = o.add(polygon_of({rect(0, 0, 3, 3)}));
  o.build();
  const int r = o.ops.difference(a, b);
  EXPECT_EQ(o.shape->get_geometry_type(r), Geometry::polygon);
  EXPECT_EQ(o.shape->get_path_count(r), 0);
  EXPECT_TRUE(o.read(r)->is_empty());
}

TEST(Topological_operations, boundaries_that_meet_show_in_the_lower_dimensions) {
  struct Case {
    const char* what;
    Paths a, b;
    // What is expected in dimensions 0 and 1. Points and lines that already belong to a shared
    // piece of higher dimension are not listed: in the third case the boundaries also cross at (1,
    // 2) and (2, 1), but those are corners of the common square.
    Paths points, lines;
    double area;
  };
  const Case cases[] = {
      {"shared edge", {rect(0, 0, 1, 1)}, {rect(1, 0, 2, 1)}, {}, {{{1, 0}, {1, 1}}}, 0},
      {"touching corners", {rect(0, 0, 1, 1)}, {rect(1, 1, 2, 2)}, {{{1, 1}}}, {}, 0},
      {"overlap and a touching corner", {rect(0, 0, 2, 2), rect(3, 3, 4, 4)}, {rect(1, 1, 3, 3)}, {{{3, 3}}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Overlay o;
    const int a = o.add(polygon_of(c.a)), b = o.add(polygon_of(c.b));
    o.build();
    const std::vector<int> r = o.ops.intersection_ex(a, b);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(paths_of(*o.read(r[0])), c.points);
    Paths lines = paths_of(*o.read(r[1]));
    // The direction of a boundary piece is that of the face walk; compare
    // the pieces without it.
    for (Path& p : lines) {
      // Flips a piece whose last point sorts before its first, so (1, 1) to (1, 0) is compared as
      // (1, 0) to (1, 1).
      if (p.back() < p.front()) p = reversed(p);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_NEAR(o.read(r[2])->calculate_area_2D(), c.area, 1e-12);
  }
}

TEST(Topological_operations, a_result_ring_along_the_first_inputs_ring_starts_where_that_ring_starts) {
  // The first segments of both rings coincide, so the graph knows the half-
  // edge of the first vertex; the general face walk would start at (1, 1).
  Overlay o;
  const int a = o.add(polygon_of({{{0, 2}, {2, 2}, {2, 0}, {0, 0}}}));
  const int b = o.add(polygon_of({{{0, 2}, {2, 2}, {1, 1}}}));
  o.build();
  // The triangle lies wholly inside the square, so the intersection is the triangle itself and the
  // start vertex is all that can vary.
  const Paths r = paths_of(*o.read(o.ops.intersection(a, b)));
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], (Path{{0, 2}, {2, 2}, {1, 1}}));
}

// The two squares differ in z alone. Running them in both orders rules out a result that takes the
// larger or the smaller height instead of the first operand's.
TEST(Topological_operations, intersection_takes_attributes_from_the_first_input) {
  auto square_at_height = [](double z) {
    Polygon p = polygon_of({rect(0, 0, 2, 2)});
    // The attribute is added to the polygon first, then written for each vertex.
    p.add_attribute(Vertex_description::z);
    for (int i = 0; i < p.get_point_count(); ++i) p.set_attribute(Vertex_description::z, i, 0, z);
    return p;
  };
  const Polygon low = square_at_height(1), high = square_at_height(2);
  struct Case {
    const Polygon* a;
    const Polygon* b;
    double z;
  };
  for (const Case& c : {Case{&low, &high, 1.0}, Case{&high, &low, 2.0}}) {
    const std::shared_ptr<Geometry> r = overlay(Topological_operations_op::intersection, *c.a, *c.b);
    const auto& p = static_cast<const Polygon&>(*r);
    // Fixes the vertex count first, since the loop below would pass without checking anything on
    // an empty result.
    ASSERT_EQ(p.get_point_count(), 4);
    for (int i = 0; i < p.get_point_count(); ++i) EXPECT_EQ(p.get_xyz(i).z, c.z);
  }
}

TEST(Topological_operations, geometries_outside_the_operation_leave_its_result_unchanged) {
  // A third polygon covers both operands and a polyline crosses them: the
  // faces and edges they add carry bits of their own, which must not hide
  // the parts the operands have in common.
  struct Case {
    Topological_operations_op op;
    double area;
  };
  // Five squares far off in front give the operands the bits 32 and 64, so
  // that the parentages reach past those below 64.
  for (const int in_front : {0, 5})
    for (const Case& c :
         {Case{Topological_operations_op::intersection, 1}, Case{Topological_operations_op::difference, 3},
          Case{Topological_operations_op::symmetric_difference, 6}, Case{Topological_operations_op::dissolve, 7}}) {
      SCOPED_TRACE(testing::Message() << "op " << int(c.op) << ", " << in_front << " in front");
      Overlay o;
      // Unit squares with gaps of 1 between them, starting at (10, 10), which is clear of the
      // operands, the cover and the crossing polyline. They change the ids' bits and nothing else.
      for (int k = 0; k < in_front; ++k) o.add(polygon_of({rect(10 + 2 * k, 10, 11 + 2 * k, 11)}));
      const int a = o.add(polygon_of({rect(0, 0, 2, 2)})), b = o.add(polygon_of({rect(1, 1, 3, 3)}));
      o.add(polygon_of({rect(-1, -1, 4, 4)}));
      o.add(polyline_of({{{-2, 1.5}, {5, 1.5}}}));
      o.build();
      const std::shared_ptr<Geometry> r = o.read(o.run(c.op, a, b));
      EXPECT_NEAR(r->calculate_area_2D(), c.area, 1e-12);
      EXPECT_TRUE(topological_operations_is_simple_planar(*r));
    }
  // The same holds for extract_shape: the second square overlaps the first in an area of 1, yet
  // the whole 4 must come back.
  Overlay o;
  const int a = o.add(polygon_of({rect(0, 0, 2, 2)}));
  o.add(polygon_of({rect(1, 1, 3, 3)}));
  o.build();
  EXPECT_NEAR(o.read(o.ops.extract_shape(a))->calculate_area_2D(), 4, 1e-12);
}

TEST(Topological_operations, random_polygon_pairs_keep_the_area_identities) {
  // The fixed seed repeats the same pairs on each run, so the pair number in a failure message is
  // enough to find the case again.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> offset(0, 6);
  for (int pair = 0; pair < 300; ++pair) {
    const Paths a = random_star(rng, 10.5, 10.5);
    // The offsets put both values between 7.5 and 13.5 in whole steps, spread evenly around the
    // 10.5 of the first star.
    const Paths b = random_star(rng, 7.5 + offset(rng), 7.5 + offset(rng));
    SCOPED_TRACE(pair);
    // The four -1 values drop the fixed areas and ring counts. What remains is the result type,
    // planar simplicity and the identities, under a looser tolerance than the hand-made cases.
    expect_polygon_overlays({"random pair", a, b, -1, -1, -1, -1}, 1e-9);
    // Failed expectations in the helper do not end this loop by themselves; without the break, one
    // fault could fill the log with up to 300 pairs.
    if (HasFailure()) break;
  }
}

// --- point results -------------------------------------------------------

TEST(Topological_operations, multipoint_results_are_the_accepted_nodes) {
  struct Case {
    const char* what;
    Topological_operations_op op;
    bool second_is_polygon;
    Path points;
  };
  // Against the second multipoint (1, 1), (3, 3), (2, 2), the points (1, 1) and (2, 2) are common.
  // The expected order is also checked: a dissolve lists (2, 2) before (3, 3) although the second
  // input has them the other way round.
  const Path first{{0, 0}, {1, 1}, {2, 2}};
  const Case cases[] = {
      {"common points", Topological_operations_op::intersection, false, {{1, 1}, {2, 2}}},
      {"points of the first only", Topological_operations_op::difference, false, {{0, 0}}},
      {"points of either only", Topological_operations_op::symmetric_difference, false, {{0, 0}, {3, 3}}},
      {"all points", Topological_operations_op::dissolve, false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Against an area only the graph's nodes count: (1, 1) lies inside the
      // square but is not one of its vertices.
      {"points on the square's vertices", Topological_operations_op::intersection, true, {{0, 0}, {2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Multi_point a = multi_point_of(first);
    const std::shared_ptr<Geometry> r = c.second_is_polygon
                                            ? overlay(c.op, a, polygon_of({rect(0, 0, 2, 2)}))
                                            : overlay(c.op, a, multi_point_of({{1, 1}, {3, 3}, {2, 2}}));
    ASSERT_EQ(r->get_geometry_type(), Geometry::multi_point);
    EXPECT_EQ(paths_of(*r), Paths{c.points});
  }
}

// --- polyline results ----------------------------------------------------

struct Polyline_case {
  const char* what;
  Topological_operations_op op;
  Paths a, b;
  Paths expected;
};

// The operands come in separately from the case because the case stores bare paths. The caller
// decides whether they become polylines or polygons and which goes first.
void expect_polyline_result(const Polyline_case& c, const Geometry& a, const Geometry& b) {
  SCOPED_TRACE(c.what);
  const std::shared_ptr<Geometry> r = overlay(c.op, a, b);
  ASSERT_EQ(r->get_geometry_type(), Geometry::polyline);
  EXPECT_EQ(paths_of(*r), c.expected);
}

TEST(Topological_operations, a_polyline_cut_by_a_polygon_yields_one_path_per_piece) {
  const Paths squares{rect(0, 0, 1, 2), rect(2, 0, 3, 2)};
  // Enters and leaves both squares, at x = 0, 1, 2 and 3. That gives two pieces inside and three
  // outside, expected in the order in which the line runs.
  const Path across{{-1, 1}, {5, 1}};
  const Polyline_case cases[] = {
      {"inside pieces",
       Topological_operations_op::intersection,
       {across},
       squares,
       {{{0, 1}, {1, 1}}, {{2, 1}, {3, 1}}}},
      {"outside pieces",
       Topological_operations_op::difference,
       {across},
       squares,
       {{{-1, 1}, {0, 1}}, {{1, 1}, {2, 1}}, {{3, 1}, {5, 1}}}},
      // A piece along the boundary belongs to the intersection too.
      {"along the boundary",
       Topological_operations_op::intersection,
       {{{-1, 0}, {0.5, 0}}},
       squares,
       {{{0, 0}, {0.5, 0}}}},
  };
  for (const Polyline_case& c : cases) expect_polyline_result(c, polyline_of(c.a), polygon_of(c.b));
  // The same with the polygon first.
  expect_polyline_result(cases[0], polygon_of(cases[0].b), polyline_of(cases[0].a));
}

// Input segments vote on the direction of a result path with their length as weight. In the first
// case 2 backwards beats 1 forwards, so the path starts at (3, 0); in the second, 1 forwards beats
// 0.5 backwards and it starts at (0, 0).
TEST(Topological_operations, a_polyline_part_runs_the_way_most_input_length_runs) {
  const Polyline_case cases[] = {
      {"longer run backwards wins",
       Topological_operations_op::dissolve,
       {{{0, 0}, {1, 0}}},
       {{{3, 0}, {1, 0}}},
       {{{3, 0}, {1, 0}, {0, 0}}}},
      {"longer run forwards wins",
       Topological_operations_op::dissolve,
       {{{0, 0}, {1, 0}}},
       {{{1.5, 0}, {1, 0}}},
       {{{0, 0}, {1, 0}, {1.5, 0}}}},
      // Every segment votes in an intersection: two against one.
      {"two against one",
       Topological_operations_op::intersection,
       {{{0, 0}, {2, 0}}},
       {{{2, 0}, {0, 0}}, {{2, 0}, {0, 0}}},
       {{{2, 0}, {0, 0}}}},
      // A tie keeps the direction in which the walk met the edge.
      {"tie", Topological_operations_op::intersection, {{{2, 0}, {0, 0}}}, {{{0, 0}, {2, 0}}}, {{{0, 0}, {2, 0}}}},
  };
  for (const Polyline_case& c : cases) expect_polyline_result(c, polyline_of(c.a), polyline_of(c.b));
}

// The second polyline runs backwards twice over the same edge and would win by 4 to 2 if it
// counted, as it does in an intersection. Extraction must ignore it and keep the first polyline's
// own direction.
TEST(Topological_operations, only_the_extracted_polylines_segments_vote_on_its_direction) {
  Overlay o;
  const int a = o.add(polyline_of({{{0, 0}, {2, 0}}}));
  o.add(polyline_of({{{2, 0}, {0, 0}}, {{2, 0}, {0, 0}}}));
  o.build();
  EXPECT_EQ(paths_of(*o.read(o.ops.extract_shape(a))), (Paths{{{0, 0}, {2, 0}}}));
}

// A loop in a result is a path that repeats its start as its last point when it meets no
// crossroad. When it does pass one, it comes out as two open paths; both such cases here cut a
// loop of length 8 into halves of 4.
TEST(Topological_operations, closed_polyline_loops) {
  struct Case {
    const char* what;
    Topological_operations_op op;
    // Held through the base class because a row may pair an open polyline, a closed one or a
    // polygon.
    std::shared_ptr<Geometry> a, b;
    Paths expected;
  };
  auto polyline = [](const Paths& p) { return std::make_shared<Polyline>(polyline_of(p)); };
  auto closed = [](const Path& p) { return std::make_shared<Polyline>(closed_polyline_of(p)); };
  auto polygon = [](const Paths& p) { return std::make_shared<Polygon>(polygon_of(p)); };
  const Case cases[] = {
      // Clusters of two edges only: one path, starting where the input path
      // starts.
      {"closed path",
       Topological_operations_op::dissolve,
       closed({{2, 2}, {2, 0}, {0, 0}, {0, 2}}),
       polyline({{{5, 5}, {6, 6}}}),
       {{{2, 2}, {2, 0}, {0, 0}, {0, 2}, {2, 2}}, {{5, 5}, {6, 6}}}},
      // Two inputs close the loop; it starts where the start met last on
      // the walk lies, here the second polyline's.
      {"two halves",
       Topological_operations_op::dissolve,
       polyline({{{0, 0}, {2, 0}, {2, 2}}}),
       polyline({{{2, 2}, {0, 2}, {0, 0}}}),
       {{{2, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 2}}}},
      // The loop passes the crossroad at (0, 0) where the outside pieces
      // leave: two paths, split after half the loop. No start of a path
      // whose segments vote is met on the walk, so the loop starts at the
      // end of the first edge walked.
      {"through a crossroad",
       Topological_operations_op::intersection,
       polyline({{{-1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, -1}}}),
       polygon({rect(0, 0, 2, 2)}),
       {{{2, 0}, {2, 2}, {0, 2}}, {{0, 2}, {0, 0}, {2, 0}}}},
      // The input path starts at the crossroad (2, 2), where the polygon
      // touches the loop from outside: the loop still starts there.
      {"start at a crossroad",
       Topological_operations_op::difference,
       closed({{2, 2}, {2, 0}, {0, 0}, {0, 2}}),
       polygon({{{3, 3}, {3, 2}, {2, 2}, {2, 3}}}),
       {{{2, 2}, {2, 0}, {0, 0}}, {{0, 0}, {0, 2}, {2, 2}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<Geometry> r = overlay(c.op, *c.a, *c.b);
    EXPECT_EQ(paths_of(*r), c.expected);
  }
}

// Points are reported only where no shared line covers them. In the second case the overlap from
// (2, 0) to (4, 0) is a line whose ends are not repeated as points, while the separate crossing at
// (5, 0) is a point. The places where the last polyline enters and leaves the polygon belong to
// its inside piece in the same way.
TEST(Topological_operations, polyline_intersection_in_every_dimension) {
  struct Case {
    const char* what;
    std::shared_ptr<Geometry> a, b;
    Paths points, lines;
  };
  const Case cases[] = {
      {"crossing",
       std::make_shared<Polyline>(polyline_of({{{0, 0}, {2, 2}}})),
       std::make_shared<Polyline>(polyline_of({{{0, 2}, {2, 0}}})),
       {{{1, 1}}},
       {}},
      {"overlapping and crossing",
       std::make_shared<Polyline>(polyline_of({{{0, 0}, {4, 0}}, {{5, -1}, {5, 1}}})),
       std::make_shared<Polyline>(polyline_of({{{2, 0}, {6, 0}}})),
       {{{5, 0}}},
       {{{2, 0}, {4, 0}}}},
      {"across a polygon",
       std::make_shared<Polyline>(polyline_of({{{-1, 1}, {3, 1}}})),
       std::make_shared<Polygon>(polygon_of({rect(0, 0, 2, 2)})),
       {},
       {{{0, 1}, {2, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Overlay o;
    const int a = o.add(*c.a), b = o.add(*c.b);
    o.build();
    const std::vector<int> r = o.ops.intersection_ex(a, b);
    // Two entries, points and lines, in the polygon case as well, because the polyline operand
    // limits the dimension.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(paths_of(*o.read(r[0])), c.points);
    EXPECT_EQ(paths_of(*o.read(r[1])), c.lines);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
