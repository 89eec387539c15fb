/*
 * Checks the overlays (intersection, difference, symmetric difference, dissolve) from whole
 * geometries down to single points. The first tests pin what comes back: an input itself where a
 * shortcut applies, otherwise a new geometry with its type, point count and simplicity mark. Point
 * tests with explicit tolerances follow. The last tests compute an overlay twice, by the static
 * calls on geometries and through the graph, either with an Edit_shape that is filled, cracked,
 * clustered and overlaid by handle or with copies that carry z, and compare paths and coordinates
 * bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "geometry/topology/topological_operations.h"
#include "tests/geometry/fixed_spatial_reference.h"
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
using Testing::reference_with_xy_tolerance;
using Testing::reversed;
using Testing::Xy;

using Shared = std::shared_ptr<Geometry>;
using Ops = Topological_operations;

using Testing::polygon;
using Testing::polyline;
Shared envelope(double x0, double y0, double x1, double y1) { return std::make_shared<Envelope>(x0, y0, x1, y1); }
std::shared_ptr<Point> point(double x, double y) { return std::make_shared<Point>(x, y); }
std::shared_ptr<Point> empty_point() { return std::make_shared<Point>(); }
// Adds the points in the order given, which the tests on kept points rely on; an empty list gives
// an empty multipoint.
std::shared_ptr<Multi_point> multi_point(const Path& points) {
  auto m = std::make_shared<Multi_point>();
  for (const Xy& p : points) m->add(p.first, p.second);
  return m;
}

// The values also serve as indices 0 to 3 into the array of areas in the random pair test, so they
// have to stay contiguous from 0.
enum class Op { intersection, difference, symmetric_difference, dissolve };

// Picks the static overload that takes a spatial reference. Without a reference the tolerance
// comes from the coordinates alone.
Shared run(Op op, const Shared& a, const Shared& b, const std::shared_ptr<Spatial_reference>& sr = nullptr) {
  switch (op) {
    case Op::intersection:
      return Ops::intersection(a, b, sr, nullptr);
    case Op::difference:
      return Ops::difference(a, b, sr, nullptr);
    case Op::symmetric_difference:
      return Ops::symmetric_difference(a, b, sr, nullptr);
    case Op::dissolve:
      return Ops::dissolve(a, b, sr, nullptr);
  }
  // Reached by no enumerator; it gives the function a value on every path.
  return nullptr;
}

int point_count(const Geometry& g) {
  // A Point has to be handled apart, as the cast below is meant for geometries that hold a list of
  // vertices.
  if (g.get_geometry_type() == Geometry::point) return g.is_empty() ? 0 : 1;
  return static_cast<const Multi_vertex_geometry&>(g).get_point_count();
}

// The points of a point or multipoint, sorted: the graph's node order is not
// part of the answer.
std::vector<Xy> sorted_points(const Geometry& g) {
  std::vector<Xy> out;
  if (g.get_geometry_type() == Geometry::point) {
    if (!g.is_empty())
      out.emplace_back(static_cast<const Point&>(g).get_xy().x, static_cast<const Point&>(g).get_xy().y);
    return out;
  }
  const auto& m = static_cast<const Multi_point&>(g);
  for (int i = 0; i < m.get_point_count(); ++i) out.emplace_back(m.get_xy(i).x, m.get_xy(i).y);
  // Pairs sort by x and then by y, so expected lists must be written in that order: {1, 1} before
  // {1, 2} before {3, 3}.
  std::sort(out.begin(), out.end());
  return out;
}

// Reads the mark the geometry carries instead of examining its coordinates: 2 for strongly simple,
// -1 when nothing is known at this tolerance. The tolerance the mark was made at goes into `known`
// and is dropped here.
int simplicity(const Geometry& g, double tolerance) {
  double known = 0;
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_()).get_is_simple(tolerance, known);
}

// Examines the geometry itself, unlike simplicity, which asks for the stored mark.
bool topological_operations_geometry_is_simple_planar(const Geometry& g) {
  Non_simple_result why;
  return OperatorSimplifyLocalHelper::is_simple_planar(g, nullptr, true, &why, nullptr) == 2;
}

// Uses the merged extent of both operands, so that tests can ask for the mark, or build the graph,
// at the same tolerance as the overlay under test.
double topological_operations_geometry_tolerance_of(const Geometry& a, const Geometry& b, const Spatial_reference* sr) {
  Envelope_2D e, f;
  a.query_envelope(e);
  b.query_envelope(f);
  e.merge(f);
  return Internal_utils::calculate_tolerance_from_geometry(sr, e, true);
}

// Makes a new object on each call, so two operands built from it are still told apart by pointer.
Shared square_2x2() { return polygon({rect(0, 0, 2, 2)}); }
// Crosses the square at y = 1 with both ends outside it, so 2 of its 4 units of length lie inside.
Shared across() { return polyline({{{-1, 1}, {3, 1}}}); }

// --- shortcuts -----------------------------------------------------------

TEST(Topological_operations, shortcuts_return_an_input_itself_or_its_normalised_form) {
  // is_a and is_b demand the very same object as the operand; made demands a new one, whose type
  // and point count are then checked.
  enum Expect { is_a, is_b, made };
  struct Case {
    const char* what;
    Op op;
    Shared a, b;
    Expect expect;
    Geometry::Geometry_type type = Geometry::point;  // of a made result
    int points = 0;
  };
  const Shared far_square = polygon({rect(5, 5, 6, 6)});
  const Shared far_line = polyline({{{10, 10}, {11, 11}}});
  // Shared by several cases, since the checks compare pointers and each case names its own
  // operands.
  const Shared no_polygon = std::make_shared<Polygon>(), no_polyline = std::make_shared<Polyline>();
  const Shared box = envelope(0, 0, 2, 2);
  const Shared line = std::make_shared<Line>(0, 0, 1, 1);
  // An operand that cannot change the result comes back as it is, provided it is already a polygon
  // or polyline: a line removes no area, and the higher dimension wins a union. Envelopes and
  // lines are rewritten first, to a polygon of 4 points and a polyline of 2. When both operands of
  // a symmetric difference are empty, the second one is returned. Intersections apart give an
  // empty geometry of the lower dimension, a point when the point comes first and a multipoint
  // when it comes second.
  const Case cases[] = {
      {"difference of a polyline apart", Op::difference, far_line, square_2x2(), is_a},
      {"difference by a lower dimension", Op::difference, square_2x2(), across(), is_a},
      {"difference by an empty polygon", Op::difference, square_2x2(), no_polygon, is_a},
      {"difference of an empty polygon", Op::difference, no_polygon, square_2x2(), is_a},
      {"difference of an envelope", Op::difference, box, across(), made, Geometry::polygon, 4},
      {"difference of a point apart", Op::difference, point(9, 9), square_2x2(), made, Geometry::point, 1},
      {"symmetric difference, higher dimension first", Op::symmetric_difference, square_2x2(), across(), is_a},
      {"symmetric difference, higher dimension second", Op::symmetric_difference, across(), square_2x2(), is_b},
      {"symmetric difference, empty first", Op::symmetric_difference, no_polygon, square_2x2(), is_b},
      {"symmetric difference, empty second", Op::symmetric_difference, square_2x2(), no_polygon, is_a},
      {"symmetric difference, both empty", Op::symmetric_difference, no_polygon, square_2x2()->create_instance(), is_b},
      {"symmetric difference of a point", Op::symmetric_difference, point(1, 1), std::make_shared<Multi_point>(), made,
       Geometry::multi_point, 1},
      {"dissolve, higher dimension first", Op::dissolve, square_2x2(), across(), is_a},
      {"dissolve, higher dimension second", Op::dissolve, multi_point({{1, 1}}), square_2x2(), is_b},
      {"dissolve, empty first", Op::dissolve, no_polyline, across(), is_b},
      {"dissolve, empty second", Op::dissolve, across(), no_polyline, is_a},
      {"dissolve of an envelope and a point", Op::dissolve, box, point(1, 1), made, Geometry::polygon, 4},
      {"dissolve of a line and nothing", Op::dissolve, line, no_polyline, made, Geometry::polyline, 2},
      {"intersection apart", Op::intersection, square_2x2(), far_square, made, Geometry::polygon, 0},
      {"intersection apart, lower dimension second", Op::intersection, square_2x2(), far_line, made, Geometry::polyline,
       0},
      {"intersection with an empty polygon", Op::intersection, no_polygon, square_2x2(), made, Geometry::polygon, 0},
      {"intersection of a point apart", Op::intersection, point(9, 9), square_2x2(), made, Geometry::point, 0},
      {"intersection with a point apart", Op::intersection, square_2x2(), point(9, 9), made, Geometry::multi_point, 0},
      {"intersection of an envelope apart", Op::intersection, envelope(5, 5, 6, 6), square_2x2(), made,
       Geometry::polygon, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shared r = run(c.op, c.a, c.b);
    switch (c.expect) {
      case is_a:
        // Comparing pointers and not contents proves that nothing was copied on the way.
        EXPECT_EQ(r.get(), c.a.get());
        break;
      case is_b:
        EXPECT_EQ(r.get(), c.b.get());
        break;
      case made:
        // Not even an equal result may be one of the inputs here, because the input had to be
        // converted first.
        EXPECT_NE(r.get(), c.a.get());
        EXPECT_NE(r.get(), c.b.get());
        EXPECT_EQ(r->get_geometry_type(), c.type);
        EXPECT_EQ(point_count(*r), c.points);
        break;
    }
  }
}

TEST(Topological_operations, dissolve_goes_through_the_graph_only_within_the_tolerance) {
  struct Case {
    const char* what;
    // Width of the slit between the two unit squares.
    double gap;
    std::shared_ptr<Spatial_reference> sr;
    int rings;
    // True when the result went through the graph and so carries the strongly simple mark.
    bool marked_simple;
  };
  // The same gap of 5e-4 appears twice: a reference with a tolerance of 1e-3 closes it into one
  // ring, while the far smaller tolerance of the data keeps two rings and leaves them unmarked.
  const Case cases[] = {
      {"gap below the data tolerance", 1e-13, nullptr, 1, true},
      {"gap below the reference's tolerance", 5e-4, reference_with_xy_tolerance(1e-3), 1, true},
      {"gap beyond the tolerance", 5e-4, nullptr, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shared a = polygon({rect(0, 0, 1, 1)}), b = polygon({rect(1 + c.gap, 0, 2, 1)});
    const Shared r = Ops::dissolve(a, b, c.sr, nullptr);
    ASSERT_EQ(r->get_geometry_type(), Geometry::polygon);
    EXPECT_EQ(static_cast<const Polygon&>(*r).get_path_count(), c.rings);
    // The exact area is 1 + (1 - gap). The slack of 1e-3 allows for vertices drawn together across
    // the gap, which shifts the area by at most about the gap's width here.
    EXPECT_NEAR(r->calculate_area_2D(), 2 - c.gap, 1e-3);
    EXPECT_EQ(simplicity(*r, topological_operations_geometry_tolerance_of(*a, *b, c.sr.get())) == 2, c.marked_simple);
  }
}

// --- normalisation through the graph ---------------------------------------

TEST(Topological_operations, point_inputs_come_back_as_the_caller_expects) {
  struct Case {
    const char* what;
    Op op;
    Shared a, b;
    Geometry::Geometry_type type;
    std::vector<Xy> points;
  };
  // The type follows the operation and the first operand, not the number of points left.
  // Intersection and difference with a point first give a point, empty if nothing remains;
  // symmetric difference and dissolve give a multipoint even for a single point.
  const Case cases[] = {
      {"intersection of equal points", Op::intersection, point(1, 1), point(1, 1), Geometry::point, {{1, 1}}},
      {"difference of equal points", Op::difference, point(1, 1), point(1, 1), Geometry::point, {}},
      {"intersection of a point and a multipoint",
       Op::intersection,
       point(1, 1),
       multi_point({{1, 1}, {2, 2}}),
       Geometry::point,
       {{1, 1}}},
      {"difference of a point and a multipoint",
       Op::difference,
       point(3, 3),
       multi_point({{1, 1}, {4, 4}}),
       Geometry::point,
       {{3, 3}}},
      {"symmetric difference of two points",
       Op::symmetric_difference,
       point(1, 1),
       point(1, 2),
       Geometry::multi_point,
       {{1, 1}, {1, 2}}},
      {"dissolve of equal points", Op::dissolve, point(1, 1), point(1, 1), Geometry::multi_point, {{1, 1}}},
      {"dissolve of points apart", Op::dissolve, point(1, 1), point(3, 3), Geometry::multi_point, {{1, 1}, {3, 3}}},
      // Only the graph's nodes count against an area: the point inside the
      // square is not one of them.
      {"polygon and a point inside", Op::intersection, square_2x2(), point(1, 1), Geometry::multi_point, {}},
      {"point inside and a polygon", Op::intersection, point(1, 1), square_2x2(), Geometry::point, {}},
      {"point on a polygon's vertex", Op::intersection, point(0, 0), square_2x2(), Geometry::point, {{0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Shared r = run(c.op, c.a, c.b);
    EXPECT_EQ(r->get_geometry_type(), c.type);
    // Exact comparison: these inputs have small integer coordinates and are expected back unmoved.
    EXPECT_EQ(sorted_points(*r), c.points);
  }
}

TEST(Topological_operations, envelopes_are_handled_as_polygons) {
  struct Case {
    Op op;
    Shared a, b;
    double area;
    // -1 leaves the count unchecked, as for the symmetric difference, whose two faces meet at the
    // points where the squares cross.
    int rings;
  };
  // The two squares of area 4 overlap in a unit square, which gives 1 for the intersection, 4 - 1
  // = 3 for the difference, 4 + 4 - 2 = 6 for the symmetric difference and 4 + 4 - 1 = 7 for the
  // union.
  const Case cases[] = {
      {Op::intersection, envelope(0, 0, 2, 2), polygon({rect(1, 1, 3, 3)}), 1, 1},
      {Op::intersection, envelope(0, 0, 2, 2), envelope(1, 1, 3, 3), 1, 1},
      {Op::difference, envelope(0, 0, 2, 2), envelope(1, 1, 3, 3), 3, 1},
      {Op::symmetric_difference, polygon({rect(1, 1, 3, 3)}), envelope(0, 0, 2, 2), 6, -1},
      {Op::dissolve, envelope(0, 0, 2, 2), envelope(1, 1, 3, 3), 7, 1},
      {Op::dissolve, envelope(0, 0, 1, 1), envelope(5, 5, 6, 6), 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.op));
    const Shared r = run(c.op, c.a, c.b);
    ASSERT_EQ(r->get_geometry_type(), Geometry::polygon);
    EXPECT_NEAR(r->calculate_area_2D(), c.area, 1e-12);
    if (c.rings >= 0) {
      EXPECT_EQ(static_cast<const Polygon&>(*r).get_path_count(), c.rings);
    }
  }
  // The variant that returns one entry per dimension must convert envelopes as well; the area
  // result is the entry at index 2.
  const std::vector<Shared> ex = Ops::intersection_ex(envelope(0, 0, 2, 2), envelope(1, 1, 3, 3), nullptr, nullptr);
  ASSERT_TRUE(ex[2]);
  EXPECT_EQ(ex[2]->get_geometry_type(), Geometry::polygon);
  EXPECT_NEAR(ex[2]->calculate_area_2D(), 1, 1e-12);
}

TEST(Topological_operations, graph_results_are_marked_strongly_simple_at_the_tolerance) {
  const std::shared_ptr<Spatial_reference> sr = reference_with_xy_tolerance(1e-3);
  struct Case {
    const char* what;
    Op op;
    Shared a, b;
  };
  const Case cases[] = {
      {"polygon intersection", Op::intersection, square_2x2(), polygon({rect(1, 1, 3, 3)})},
      {"polygon dissolve", Op::dissolve, square_2x2(), polygon({rect(1, 1, 3, 3)})},
      {"polyline in a polygon", Op::intersection, across(), square_2x2()},
      {"polyline difference", Op::difference, across(), polyline({{{0, 1}, {1, 1}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double tolerance = topological_operations_geometry_tolerance_of(*c.a, *c.b, sr.get());
    // The reference's 1e-3 becomes 1.1e-3 in this calculation, so the mark has to be asked for at
    // the calculated value and not at the reference's own.
    EXPECT_NEAR(tolerance, 1.1e-3, 1e-15);
    const Shared r = run(c.op, c.a, c.b, sr);
    double known = 0;
    const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*r->get_impl_());
    EXPECT_EQ(impl.get_is_simple(tolerance, known), 2);
    // Compared exactly: the recorded tolerance has to be the same double, which works because both
    // sides derive it from the same reference and the same extents.
    EXPECT_EQ(known, tolerance);
    // Not known for a larger tolerance than the one the result was made at.
    EXPECT_EQ(impl.get_is_simple(2 * tolerance, known), -1);
  }
  const Shared a = square_2x2(), b = polygon({rect(1, 1, 3, 3)});
  const std::vector<Shared> ex = Ops::intersection_ex(a, b, sr, nullptr);
  const double tolerance = topological_operations_geometry_tolerance_of(*a, *b, sr.get());
  // The squares cross without sharing an edge, so there is no common line to return, yet the entry
  // for lines is expected to carry the mark too.
  EXPECT_EQ(simplicity(*ex[1], tolerance), 2);
  EXPECT_EQ(simplicity(*ex[2], tolerance), 2);
}

TEST(Topological_operations, intersection_ex_stores_each_result_at_its_dimension) {
  struct Case {
    const char* what;
    Shared a, b;
    // Point count per dimension, -1 for no entry.
    int points[3];
    // Which kind of geometry holds the points of dimension 0: a plain point when the first operand
    // was one, a multipoint otherwise.
    Geometry::Geometry_type point_type = Geometry::multi_point;
  };
  // Operands apart fill a single entry, an empty geometry of the lower dimension. Otherwise there
  // is an entry for each dimension up to the lower one, empty where nothing was found: squares
  // sharing an edge give no points, a line of 2 points and an empty polygon. A point as first
  // operand fills entry 0 alone.
  const Case cases[] = {
      {"polygons apart", square_2x2(), polygon({rect(5, 5, 6, 6)}), {-1, -1, 0}},
      {"polyline apart", polyline({{{5, 5}, {6, 6}}}), square_2x2(), {-1, 0, -1}},
      {"point apart", point(9, 9), square_2x2(), {0, -1, -1}, Geometry::point},
      {"polygons sharing an edge",
       polygon({rect(0, 0, 1, 1)}),
       polygon({rect(1, 0, 2, 1)}),
       {0, 2, 0},
       Geometry::multi_point},
      {"polyline across a polygon", across(), square_2x2(), {0, 2, -1}, Geometry::multi_point},
      {"point on a vertex", point(0, 0), square_2x2(), {1, -1, -1}, Geometry::point},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Shared> r = Ops::intersection_ex(c.a, c.b, nullptr, nullptr);
    // The vector has three entries whatever the operands are, so an index can be used as a
    // dimension without a size check.
    ASSERT_EQ(r.size(), 3u);
    for (int d = 0; d < 3; ++d) {
      SCOPED_TRACE(d);
      if (c.points[d] < 0) {
        // A null entry says the dimension was not produced, which differs from an empty geometry,
        // counted as 0 points.
        EXPECT_FALSE(r[size_t(d)]);
        continue;
      }
      ASSERT_TRUE(r[size_t(d)]);
      EXPECT_EQ(r[size_t(d)]->get_dimension(), d);
      EXPECT_EQ(point_count(*r[size_t(d)]), c.points[d]);
      if (d == 0) {
        EXPECT_EQ(r[0]->get_geometry_type(), c.point_type);
      }
    }
  }
}

// --- points against points, lines and areas ---------------------------------

TEST(Topological_operations, a_point_is_kept_or_dropped_by_a_point_test) {
  struct Case {
    const char* what;
    bool intersection;
    // Typed as a point and not as a general geometry, because the overload is chosen by the static
    // type.
    std::shared_ptr<Point> p;
    Shared g;
    double tolerance;
    // When set, the result must be the object `p` itself; otherwise it must be a new empty point
    // with the same vertex description.
    bool keeps_p;
  };
  const std::shared_ptr<Point> origin = point(0, 0);
  // Carries z, so that an empty result made with the default description would be noticed.
  auto point_3d = std::make_shared<Point>(1, 1, 5.0);
  // Two points match when they are closer than the tolerance: 0.05 apart at 0.1 matches, exactly
  // 0.1 apart does not. Equal points match even at tolerance 0, where a bare "closer than" would
  // fail. Against an area the tolerance reaches outwards: x = 2.05 still counts as on the square
  // that ends at x = 2. An empty first operand gives an empty result either way.
  const Case cases[] = {
      {"points within the tolerance", true, origin, point(0.05, 0), 0.1, true},
      {"points at the tolerance apart", true, origin, point(0.1, 0), 0.1, false},
      {"equal points at tolerance zero", true, origin, point(0, 0), 0, true},
      {"with an empty point", true, origin, empty_point(), 0.1, false},
      {"of an empty point", true, empty_point(), origin, 0.1, false},
      {"difference of points within the tolerance", false, origin, point(0.05, 0), 0.1, false},
      {"difference of points apart", false, origin, point(1, 0), 0.1, true},
      {"difference of equal points at tolerance zero", false, origin, point(0, 0), 0, false},
      {"difference with an empty point", false, origin, empty_point(), 0.1, true},
      {"difference of an empty point", false, empty_point(), origin, 0.1, false},
      {"inside a polygon", true, point(1, 1), square_2x2(), 0.1, true},
      {"outside a polygon", true, point(3, 1), square_2x2(), 0.1, false},
      {"on a polygon's boundary within the tolerance", true, point(2.05, 1), square_2x2(), 0.1, true},
      {"difference inside a polygon", false, point(1, 1), square_2x2(), 0.1, false},
      {"difference outside a polygon", false, point(3, 1), square_2x2(), 0.1, true},
      {"inside an envelope", true, point(1, 1), envelope(0, 0, 2, 2), 0.1, true},
      {"on a polyline", true, point(0.5, 1.05), across(), 0.1, true},
      {"off a polyline", true, point(0.5, 1.5), across(), 0.1, false},
      {"difference on a polyline", false, point(0.5, 1), across(), 0.1, false},
      {"on a line", true, point(0.5, 0.5), std::make_shared<Line>(0, 0, 1, 1), 0.1, true},
      {"with an empty polygon", true, point(1, 1), std::make_shared<Polygon>(), 0.1, false},
      {"difference with an empty polygon", false, point(1, 1), std::make_shared<Polygon>(), 0.1, true},
      {"of an empty point in a polygon", true, empty_point(), square_2x2(), 0.1, false},
      {"difference of an empty point and a polygon", false, empty_point(), square_2x2(), 0.1, false},
      {"of a point with z outside", true, point_3d, envelope(5, 5, 6, 6), 0.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Null unless the other operand is a point. Points need the overload for two points, since the
    // general one refuses them, as the next test shows.
    const auto q = std::dynamic_pointer_cast<Point>(c.g);
    const Shared r =
        q ? (c.intersection ? Ops::intersection(c.p, q, c.tolerance) : Ops::difference(c.p, q, c.tolerance))
          : (c.intersection ? Ops::intersection(c.p, c.g, c.tolerance) : Ops::difference(c.p, c.g, c.tolerance));
    if (c.keeps_p) {
      EXPECT_EQ(r.get(), c.p.get());
      continue;
    }
    ASSERT_EQ(r->get_geometry_type(), Geometry::point);
    EXPECT_TRUE(r->is_empty());
    EXPECT_EQ(r->get_description(), c.p->get_description());
  }
}

TEST(Topological_operations, points_are_tested_against_lines_and_areas_only) {
  // Neither a point nor a multipoint is accepted as the geometry to test against.
  for (const Shared& g : std::vector<Shared>{point(1, 1), multi_point({{1, 1}})}) {
    for (bool is_intersection : {true, false}) {
      SCOPED_TRACE(is_intersection);
      // Generic, so that the overload is resolved separately for a point pointer and a multipoint
      // pointer.
      auto call = [&](const auto& p) {
        return is_intersection ? Ops::intersection(p, g, 0.1) : Ops::difference(p, g, 0.1);
      };
      // The empty multipoint is there to show that the other operand's type is checked even when
      // there is no point to test. The inputs are held as general geometries and cast back below
      // so that each reaches its own overload.
      for (const Shared& input : {Shared(point(1, 1)), Shared(multi_point({{1, 1}})), Shared(multi_point({}))}) {
        try {
          if (input->get_geometry_type() == Geometry::point)
            call(std::static_pointer_cast<Point>(input));
          else
            call(std::static_pointer_cast<Multi_point>(input));
          ADD_FAILURE() << "no exception for " << input->get_geometry_type() << " against " << g->get_geometry_type();
        } catch (const Geometry_exception& e) {
          EXPECT_EQ(e.reason, Geometry_exception::internal_error);
        }
      }
    }
  }
}

TEST(Topological_operations, a_multipoint_keeps_its_points_in_or_out_of_an_area_in_order) {
  // 2500 points inside a square, z holding each point's index; the points
  // listed are moved outside. Batches of the point test end at 1000 and 2000.
  struct Case {
    const char* what;
    std::set<int> outside;
  };
  const Case cases[] = {
      {"one point inside the second batch", {1699}},
      {"points at the batch boundaries", {0, 999, 1000, 1999, 2000, 2499}},
      {"a whole batch",
       [] {
         std::set<int> s;
         // Exactly the indices of the second batch, so a whole batch is dropped or kept together.
         for (int i = 1000; i < 2000; ++i) s.insert(i);
         return s;
       }()},
      {"none", {}},
  };
  const Shared area = polygon({rect(0, 0, 100, 100)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The description must include z, as z carries the index that identifies each point
    // afterwards.
    auto m = std::make_shared<Multi_point>(Vertex_description_designer::get_default_description_3D());
    for (int i = 0; i < 2500; ++i) {
      const bool out = c.outside.count(i) != 0;
      // Points inside lie on a 50 by 50 lattice from (1, 1) to (50, 50): index 2499 gives x = 1 +
      // 49 and y = 1 + 49. Points outside start at (200, 200), 100 units clear of the area in both
      // directions.
      m->add(out ? 200.0 + i : 1 + i % 50, out ? 200.0 : 1 + i / 50, double(i));
    }
    for (bool is_intersection : {true, false}) {
      SCOPED_TRACE(is_intersection);
      const Shared r = is_intersection ? Ops::intersection(m, area, 0.01) : Ops::difference(m, area, 0.01);
      std::vector<int> expected;
      for (int i = 0; i < 2500; ++i) {
        // An intersection keeps what is inside and a difference what is outside, so one comparison
        // serves both. Indices are collected in ascending order, which makes the later comparison
        // a check of order as well.
        if ((c.outside.count(i) == 0) == is_intersection) expected.push_back(i);
      }
      // If nothing is dropped, the input object itself is returned. With no point outside, that
      // holds for the intersection, while the difference must be a new empty multipoint.
      if (int(expected.size()) == m->get_point_count()) {
        EXPECT_EQ(r.get(), m.get());
        continue;
      }
      ASSERT_EQ(r->get_geometry_type(), Geometry::multi_point);
      EXPECT_EQ(r->get_description(), m->get_description());
      const auto& kept = static_cast<const Multi_point&>(*r);
      std::vector<int> indices;
      // The indices are small whole numbers, which a double holds exactly, so the conversion back
      // loses nothing.
      for (int i = 0; i < kept.get_point_count(); ++i) indices.push_back(int(kept.get_xyz(i).z));
      EXPECT_EQ(indices, expected);
    }
  }
}

TEST(Topological_operations, a_multipoint_against_a_line) {
  // The line runs along y = 1 from x = -1 to x = 3. The first and third points lie on it, the
  // second is 1 above it, and the last is on its extension but 1 past its end.
  const std::shared_ptr<Multi_point> m = multi_point({{0, 1}, {0, 2}, {2, 1}, {4, 1}});
  EXPECT_EQ(sorted_points(*Ops::intersection(m, across(), 0.01)), (std::vector<Xy>{{0, 1}, {2, 1}}));
  EXPECT_EQ(sorted_points(*Ops::difference(m, across(), 0.01)), (std::vector<Xy>{{0, 2}, {4, 1}}));
  const std::shared_ptr<Multi_point> none = std::make_shared<Multi_point>();
  // An empty multipoint has nothing to drop, so it comes back as the same object.
  EXPECT_EQ(Ops::intersection(none, across(), 0.01).get(), none.get());
}

// --- random polygon pairs ------------------------------------------------

TEST(Topological_operations, random_polygon_pairs_keep_the_area_identities_at_the_geometry_level) {
  // A fixed seed lets a failing pair number be reproduced with the same build.
  std::mt19937 rng(20240612);
  // Far enough apart now and then for the disjoint shortcuts.
  std::uniform_int_distribution<int> offset(0, 30);
  for (int pair = 0; pair < 200; ++pair) {
    const Paths ra = random_star(rng, 10.5, 10.5);
    // The second star's centre ranges from 0.5 to 30.5 in both directions, while the first stays
    // at 10.5, so pairs range from heavily overlapping to far apart.
    const Paths rb = random_star(rng, 0.5 + offset(rng), 0.5 + offset(rng));
    SCOPED_TRACE(pair);
    const Shared a = polygon(ra), b = polygon(rb);
    // Indexed by Op; the loop below runs through all four values, so every entry is set before it
    // is read.
    double area[4];
    for (Op op : {Op::intersection, Op::difference, Op::symmetric_difference, Op::dissolve}) {
      const Shared r = run(op, a, b);
      ASSERT_EQ(r->get_geometry_type(), Geometry::polygon);
      EXPECT_TRUE(topological_operations_geometry_is_simple_planar(*r)) << "op " << int(op);
      area[int(op)] = r->calculate_area_2D();
    }
    const double i = area[int(Op::intersection)], d = area[int(Op::difference)];
    const double s = area[int(Op::symmetric_difference)], u = area[int(Op::dissolve)];
    // The parts of the first polygon inside and outside the second make it up. With two 2 by 2
    // squares overlapping in a unit square: 1 + 3 = 4.
    EXPECT_NEAR(i + d, area_of(ra), 1e-9);
    // The expected areas come from the rings themselves and not from the operations, so the
    // identities cannot hold merely because all four results share an error.
    EXPECT_NEAR(u, area_of(ra) + area_of(rb) - i, 1e-9);
    EXPECT_NEAR(s, u - i, 1e-9);
    // Stops at the first failing pair to keep the log short.
    if (HasFailure()) break;
  }
}

// A clockwise star of 12 points around (cx, cy), the inner points at half
// the radius, turned by `turn`; counterclockwise as a hole.
Path small_star(double cx, double cy, double r, double turn, bool hole) {
  Path star;
  for (int i = 0; i < 12; ++i) {
    // Subtracting the step turns the star clockwise. With turn 0, point 0 lies at angle 0 and
    // distance r, and point 1 at -30 degrees and distance r / 2.
    const double a = turn - 2 * M_PI * i / 12, d = i % 2 ? r / 2 : r;
    star.emplace_back(cx + d * std::cos(a), cy + d * std::sin(a));
  }
  return hole ? reversed(star) : star;
}

// A clockwise ring of n vertices around (30, 30), of radius 20 with a wave
// of 1.5: across a grid of 6 by 6 cells 10 wide from the origin.
Path wavy_ring(int n) {
  Path ring;
  for (int i = 0; i < n; ++i) {
    // Nine waves per turn take the radius from 18.5 to 21.5, so the ring stays between 8.5 and
    // 51.5 in x and y, within the grid's 0 to 60.
    const double a = -2 * M_PI * i / n, r = 20 + 1.5 * std::sin(9 * a);
    ring.emplace_back(30 + r * std::cos(a), 30 + r * std::sin(a));
  }
  return ring;
}

// Many small areas on that grid, some inside the ring, some outside and
// some across it: stars (holes of a square around the grid) or, from
// random_star, rings on integer points, a few with a square hole.
Paths stars_on_the_grid(std::mt19937& rng, bool as_holes, bool random_shapes) {
  // Radii stay below 5, half a cell, so a star never reaches its neighbour's cell.
  std::uniform_real_distribution<double> turn(0, M_PI), size(2.5, 4.5);
  Paths rings;
  // The square leaves a margin of 1 around the grid, so no hole can touch its outline.
  if (as_holes) rings.push_back(rect(-1, -1, 61, 61));
  for (int i = 0; i < 36; ++i) {
    // Cell i is in column i % 6 and row i / 6: i = 8 has its centre at (25, 15).
    const double cx = 5 + 10 * (i % 6), cy = 5 + 10 * (i / 6);
    if (!random_shapes) {
      rings.push_back(small_star(cx, cy, size(rng), turn(rng), as_holes));
      continue;
    }
    // The shape is drawn around twice the cell's centre and then halved, which puts it back in its
    // cell at half the size. Halving is exact in binary, so integer points turn into exact halves.
    for (Path& ring : random_star(rng, 2 * cx, 2 * cy, 4, 9)) {
      for (Xy& p : ring) p = {p.first / 2, p.second / 2};
      rings.push_back(ring);
    }
  }
  return rings;
}

// The ring with every coordinate a tenth of the one given, as the product
// rounds (0.1 * 6 is not 0.6).
Path tenths(const Path& ring) {
  Path out;
  for (const Xy& p : ring) out.emplace_back(0.1 * p.first, 0.1 * p.second);
  return out;
}

// Areas whose boundaries cross, touch or share edges: every
// overlay of them, each way round, is the one the graph of both gives, path
// for path and bit for bit, down to which of two vertices at a crossing
// names it and where each ring starts (the symmetric difference has two
// faces meeting at every crossing).
TEST(Topological_operations, overlays_of_crossing_areas_are_the_graphs_bit_for_bit) {
  // A diamond whose top vertex has x -0, and the same turned about that
  // point (x +0 there), so that the two cross at the shared vertex.
  const Path diamond = {{-2, 2}, {-0.0, 4}, {2, 2}, {0, 0}};
  Path turned;
  for (const Xy& p : diamond) {
    const double c = std::cos(0.01), s = std::sin(0.01), x = p.first, y = p.second - 4;
    // The shared vertex is set by hand because the rotation would keep the sign: cos * -0.0 - sin
    // * 0 is again -0. The comparison with 0 is true for -0 as well, so the branch is taken.
    turned.emplace_back(x == 0 && y == 0 ? 0.0 : c * x - s * y, 4 + s * x + c * y);
  }
  // The generator is used while the case list is being built, from top to bottom. Adding a random
  // case before another one therefore changes the later one's shapes.
  std::mt19937 rng(156);
  const struct {
    const char* what;
    Shared a, b;
  } cases[] = {
      {"two squares crossing twice", square_2x2(), polygon({rect(1, 1, 3, 3)})},
      {"a frame with a hole and a bar across it", polygon({rect(0, 0, 6, 6), reversed(rect(2, 2, 4, 4))}),
       polygon({rect(-1, 2.5, 7, 3.5)})},
      {"two frames with holes crossing", polygon({rect(0, 0, 4, 4), reversed(rect(1, 1, 3, 3))}),
       polygon({rect(2.5, 1.5, 6.5, 5.5), reversed(rect(3.5, 2.5, 5.5, 4.5))})},
      {"crossing at a shared vertex of x -0 and +0", polygon({diamond}), polygon({turned})},
      {"squares touching at a corner", square_2x2(), polygon({rect(2, 2, 4, 4)})},
      // The crack splits a ring where it crosses itself, or where a vertex
      // lies on the other's edge.
      {"a bow tie across a bar", polygon({{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}), polygon({rect(1, -1, 3, 5)})},
      {"a vertex on the other's edge", square_2x2(), polygon({{{1, -1}, {3, 1}, {1, 3}, {2, 1}}})},
      // A tip of the other, tiny beside its distance from the origin.
      {"a tiny tip far from the origin", polygon({rect(1000, 1000, 1010, 1010)}),
       polygon({{{990, 1000.5}, {990, 1009.5}, {1010.001, 1005}}})},
      {"a wavy ring across a grid of stars", polygon({wavy_ring(240)}), polygon(stars_on_the_grid(rng, false, false))},
      {"a square with star holes and a wavy ring", polygon(stars_on_the_grid(rng, true, false)),
       polygon({wavy_ring(300)})},
      {"a wavy ring across random stars, some with holes", polygon({wavy_ring(200)}),
       polygon(stars_on_the_grid(rng, false, true))},
      // Rings meeting without crossing: along shared edges, the same way or
      // against each other, and at touches (where the result may pinch).
      {"strips sharing part of each cap", polygon({rect(0, 0, 10, 1)}), polygon({rect(0, 0.5, 10, 1.5)})},
      {"identical caps, crossing between", polygon({rect(0, 0, 10, 2)}),
       polygon({{{0, 0}, {0, 2}, {3, 3}, {6, 1.5}, {10, 2}, {10, 0}, {6, -1}, {3, 0.5}}})},
      {"an edge shared in part, run against each other", square_2x2(), polygon({rect(2, 1, 4, 3)})},
      {"a touch at a vertex from outside", square_2x2(), polygon({{{2, 1}, {3, 2}, {4, 1}, {3, 0}}})},
      {"a touch at a vertex from inside", polygon({rect(0, 0, 4, 4)}), polygon({{{0, 2}, {2, 3}, {2, 1}}})},
      {"overlapping on both sides of a touch", polygon({rect(0, 0, 10, 1)}),
       polygon({{{0, 0.9}, {0, 2}, {10, 2}, {10, 0.9}, {5, 1}}})},
      {"a touch at a vertex of x -0 and +0", polygon({{{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 0}}}),
       polygon({{{-0.0, 1}, {-1, 0}, {-2, 1}, {-1, 2}}})},
      // The union is one ring through its lowest point twice.
      {"a union pinched at its lowest point",
       polygon({tenths({{5, 11}, {6, 12}, {10, 14}, {13, 12}, {13, 7}, {11, 6}, {6, 6}, {7, 8}}),
                tenths({{11.5, 8.5}, {11.5, 11.5}, {8.5, 11.5}, {8.5, 8.5}})}),
       polygon({tenths({{5, 15}, {9, 16}, {9, 15}, {10, 15}, {11, 12}, {11, 11}, {10, 8}, {7, 9}, {6, 6}, {3, 11}})})},
  };
  // Comparing bits tells -0 from +0, which == on doubles does not.
  const auto bits = [](const Geometry& g) { return Testing::path_and_coordinate_bits(g); };
  // The graph's side of the comparison: member functions that take and return handles in a
  // prepared shape, where run uses the static functions on geometries.
  const auto graph_result = [](Ops& ops, Op op, int a, int b) {
    switch (op) {
      case Op::intersection:
        return ops.intersection(a, b);
      case Op::difference:
        return ops.difference(a, b);
      case Op::symmetric_difference:
        return ops.symmetric_difference(a, b);
      case Op::dissolve:
        return ops.dissolve(a, b);
    }
    // Reached by no enumerator.
    return -1;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Swapping the operands changes the difference, and it also shows whether ring starts and the
    // naming of crossings depend on the order in the same way on both sides.
    for (const bool swapped : {false, true}) {
      const Shared& a = swapped ? c.b : c.a;
      const Shared& b = swapped ? c.a : c.b;
      for (const Op op : {Op::intersection, Op::difference, Op::symmetric_difference, Op::dissolve}) {
        // Each overlay gets a shape of its own, so no operation sees what an earlier one left in
        // it.
        auto shape = std::make_shared<Edit_shape>();
        const int ga = shape->add_geometry(*a), gb = shape->add_geometry(*b);
        Ops ops;
        // The tolerance has to be computed from the same two operands as for the static call; a
        // different one could move vertices differently and spoil a comparison of bits.
        ops.set_edit_shape_crack_and_cluster(shape, topological_operations_geometry_tolerance_of(*a, *b, nullptr),
                                             nullptr);
        const Shared graph = shape->get_geometry(graph_result(ops, op, ga, gb));
        const Shared r = run(op, a, b);
        ASSERT_EQ(r->get_geometry_type(), Geometry::polygon);
        EXPECT_EQ(bits(*r), bits(*graph)) << "op " << int(op) << (swapped ? ", swapped" : "");
      }
    }
  }
}

// Random pairs built to share vertices and edges, and to touch: stars on
// integer points (at a tenth of the scale too, and mirrored so that x is -0
// on the axis), rectangles on a small grid, and short wavy strips whose
// caps meet in part or in full. Every overlay, each way round, is the
// graph's bit for bit, wherever the crossing read takes it (the union as
// the dissolve of both at once, which with z leaves it to the graph).
TEST(Topological_operations, overlays_of_random_pairs_sharing_edges_are_the_graphs_bit_for_bit) {
  std::mt19937 rng(158);
  // kind takes five values: four are named in the switch below and 4 goes to its default.
  std::uniform_int_distribution<int> kind(0, 4), shift(-3, 3), coord(0, 6);
  // Draws two corners from a 7 by 7 grid and puts them in order. Equal coordinates are widened by
  // 1 so that the rectangle keeps an area: x0 = x1 = 3 gives 3 to 4.
  const auto box = [&] {
    const int x0 = coord(rng), x1 = coord(rng), y0 = coord(rng), y1 = coord(rng);
    return rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + (x0 == x1), std::max(y0, y1) + (y0 == y1));
  };
  // A ribbon of height 1 over x from 0 to 10, with n points on each long side: the top from left
  // to right, then the bottom back, so it is clockwise. Heights are rounded to quarters between -2
  // and 2 before the offset, so that two strips with the same n often meet exactly.
  const auto strip = [](int n, double offset, double phase) {
    Path ring;
    for (int i = 0; i < n; ++i) ring.emplace_back(10.0 * i / (n - 1), std::round(8 * std::sin(10.0 * i / (n - 1) + phase)) / 4 + offset + 1);
    for (int i = n - 1; i >= 0; --i) ring.emplace_back(10.0 * i / (n - 1), std::round(8 * std::sin(10.0 * i / (n - 1) + phase)) / 4 + offset);
    return ring;
  };
  const auto bits = [](const Geometry& g) { return Testing::path_and_coordinate_bits(g); };
  for (int pair = 0; pair < 600; ++pair) {
    Paths ra, rb;
    double scale = 1;
    switch (kind(rng)) {
      case 0:
        ra = random_star(rng, 10.5, 10.5);
        rb = random_star(rng, 10.5 + shift(rng), 10.5 + shift(rng));
        break;
      case 1:
        ra = random_star(rng, 10, 10, 3, 6);
        rb = random_star(rng, 10 + shift(rng), 10 + shift(rng), 3, 6);
        // A tenth has no exact binary form, so the scaled coordinates are rounded, unlike the
        // integer ones of the first kind.
        scale = 0.1;
        break;
      case 2:
        ra = {box()};
        rb = {box()};
        break;
      case 3: {
        // Gives 4 to 22 points in steps of 3. Both strips use the same n and so have vertices at
        // the same x values.
        const int n = 4 + 3 * coord(rng);
        ra = {strip(n, 0, 0)};
        // Offsets are quarters up to 0.75 either way, less than the strip's height of 1. With
        // phase 0 the strips run parallel, and with offset 0 as well they are identical.
        rb = {strip(n, 0.25 * shift(rng), coord(rng) < 3 ? 0 : 0.5 * shift(rng))};
        break;
      }
      default:
        // Centred close to the y axis, so that some vertices may fall on x = 0.
        ra = random_star(rng, 3, 6, 2, 5);
        rb = random_star(rng, 3 + shift(rng), 6, 2, 5);
        // Multiplying 0 by -1 gives -0, which is the value wanted on the axis. The y coordinates
        // use the absolute value and stay as they are.
        scale = -1;
    }
    for (Paths* rings : {&ra, &rb})
      for (Path& ring : *rings)
        for (Xy& p : ring) p = {p.first * scale, p.second * std::fabs(scale)};
    // Negating x mirrors the rings and turns clockwise into counterclockwise, so each ring is
    // reversed, holes included.
    if (scale < 0)
      for (Paths* rings : {&ra, &rb})
        for (Path& ring : *rings) ring = reversed(ring);  // clockwise again
    SCOPED_TRACE(pair);
    const Shared a = polygon(ra), b = polygon(rb);
    for (const bool swapped : {false, true}) {
      const Shared& x = swapped ? b : a;
      const Shared& y = swapped ? a : b;
      // The same two operands twice, in the same order, with and without z. The copy with z takes
      // the way through the graph and serves as the reference for the union.
      Dynamic_array<Shared, 10> both, both_with_z;
      for (const Shared& g : {x, y}) {
        both.add(g);
        // The attribute goes on a clone, as the original is used again without z in the overlays
        // below.
        Shared copy(g->clone());
        copy->add_attribute(Vertex_description::z);
        both_with_z.add(copy);
      }
      EXPECT_EQ(bits(*Ops::dissolve_dirty(both, nullptr, nullptr)), bits(*Ops::dissolve_dirty(both_with_z, nullptr, nullptr)))
          << "union" << (swapped ? ", swapped" : "");
      // Dissolve is left out because the union was compared above.
      for (const Op op : {Op::intersection, Op::difference, Op::symmetric_difference}) {
        auto shape = std::make_shared<Edit_shape>();
        // Added in the order of the call's operands, so that the swapped round reaches the graph
        // swapped too.
        const int gx = shape->add_geometry(*x), gy = shape->add_geometry(*y);
        Ops ops;
        ops.set_edit_shape_crack_and_cluster(shape, topological_operations_geometry_tolerance_of(*x, *y, nullptr),
                                             nullptr);
        const int g = op == Op::intersection ? ops.intersection(gx, gy)
                      : op == Op::difference ? ops.difference(gx, gy)
                                             : ops.symmetric_difference(gx, gy);
        EXPECT_EQ(bits(*run(op, x, y)), bits(*shape->get_geometry(g))) << "op " << int(op) << (swapped ? ", swapped" : "");
      }
    }
    // One failing pair is enough; the pairs after it would bury its output.
    if (HasFailure()) break;
  }
}

// The union of many rings at once (both operands merged into one geometry,
// as dissolve_dirty makes it), read off the rings where they cross, touch or
// share edges, is the graph's in x and y, bit for bit.
TEST(Topological_operations, the_winding_union_of_many_crossing_rings_is_the_graphs_bit_for_bit) {
  // As in the test of crossing areas, the draws happen while the list is built, so the order of
  // the random cases decides their shapes.
  std::mt19937 rng(157);
  // rect with n vertices along its top and bottom: the union of fewer than
  // 15 vertices in all never takes the read.
  const auto long_rect = [](double x0, double y0, double x1, double y1) {
    // The ring has 2 + 10 + 1 + 9 = 22 vertices, so a single long rectangle already lifts a union
    // over the limit of 15.
    constexpr int n = 10;
    Path ring = {{x0, y0}, {x0, y1}};
    // The last step, k = n, lands on the top right corner, so that corner needs no line of its
    // own.
    for (int k = 1; k <= n; ++k) ring.emplace_back(x0 + (x1 - x0) * k / n, y1);
    ring.emplace_back(x1, y0);
    // Stops before k = 0, which would repeat the first vertex.
    for (int k = n - 1; k > 0; --k) ring.emplace_back(x0 + (x1 - x0) * k / n, y0);
    return ring;
  };
  // Where a ring has few vertices, its partner or a further ring supplies the rest: the triangle
  // touching from inside has 3 and relies on the 22 of the long rectangle. The strip from (3, 0)
  // to (13, 1) stands clear of the rings that touch at x = 0 and is there for the count.
  const struct {
    const char* what;
    Shared a, b;
  } cases[] = {
      {"a wavy ring across a grid of stars", polygon({wavy_ring(240)}), polygon(stars_on_the_grid(rng, false, false))},
      {"a square with star holes and a wavy ring", polygon(stars_on_the_grid(rng, true, false)),
       polygon({wavy_ring(300)})},
      {"random stars, some with holes, and a wavy ring", polygon(stars_on_the_grid(rng, false, true)),
       polygon({wavy_ring(200)})},
      // Rings meeting without crossing: along shared edges, at touches (where
      // the union may pinch), and with both lowest-left vertices at one point.
      {"strips sharing part of each cap", polygon({long_rect(0, 0, 10, 1)}), polygon({long_rect(0, 0.5, 10, 1.5)})},
      {"identical caps, crossing between", polygon({long_rect(0, 0, 10, 2)}),
       polygon({{{0, 0}, {0, 2}, {3, 3}, {6, 1.5}, {10, 2}, {10, 0}, {6, -1}, {3, 0.5}}})},
      {"an edge shared in part, run against each other", polygon({long_rect(0, 0, 2, 2)}),
       polygon({long_rect(2, 1, 4, 3)})},
      {"squares touching at a corner", polygon({long_rect(0, 0, 2, 2)}), polygon({long_rect(2, 2, 4, 4)})},
      {"a touch at a vertex from inside", polygon({long_rect(0, 0, 4, 4)}), polygon({{{0, 2}, {2, 3}, {2, 1}}})},
      {"overlapping on both sides of a touch", polygon({long_rect(0, 0, 10, 1)}),
       polygon({{{0, 0.9}, {0, 2}, {10, 2}, {10, 0.9}, {5, 1}}})},
      {"a touch at a vertex of x -0 and +0", polygon({{{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 0}}}),
       polygon({{{-0.0, 1}, {-1, 0}, {-2, 1}, {-1, 2}}, long_rect(3, 0, 13, 1)})},
      // Holes sharing an edge from a path's first vertex: the union's hole
      // starts where the graph starts it, at its lowest point.
      {"stars whose holes share an edge",
       polygon({{{7, 14}, {9, 16}, {17, 14}, {17, 7}, {11, 1}, {10, 4}, {7, 3}, {4, 8}}, {{12, 7}, {12, 10}, {9, 10}, {9, 7}}}),
       polygon({{{4, 15}, {8, 15}, {10, 16}, {13, 16}, {18, 15}, {15, 11}, {17, 6}, {15, 3}, {12, 2}, {8, 6}, {6, 9}, {6, 10}},
                {{12, 9}, {12, 12}, {9, 12}, {9, 9}}})},
      {"small stars whose holes share an edge",
       polygon({tenths({{5, 12}, {11, 14}, {13, 12}, {14, 12}, {15, 11}, {13, 9}, {13, 8}, {8, 6}, {6, 7}, {7, 8}, {5, 9}}),
                tenths({{11.5, 8.5}, {11.5, 11.5}, {8.5, 11.5}, {8.5, 8.5}})}),
       polygon({tenths({{6, 12}, {6, 13}, {7, 15}, {8, 15}, {11, 14}, {14, 10}, {14, 7}, {8, 6}, {6, 9}}),
                tenths({{11.5, 9.5}, {11.5, 12.5}, {8.5, 12.5}, {8.5, 9.5}})})},
      // Counterclockwise rings (repaired by the union) meeting the other's.
      {"a counterclockwise ring sharing an edge", polygon({{{-2, 6}, {-3, 8}, {-7, 9}, {-11, 5}, {-8, 3}, {-6, 2}, {-3, 4}}}),
       polygon({{{-3, 4}, {-5, 3}, {-6, 3}, {-9, 4}, {-8, 7}, {-7, 9}, {-3, 8}, {-1, 7}, {-2, 6}},
                {{-3.5, 4.5}, {-3.5, 7.5}, {-6.5, 7.5}, {-6.5, 4.5}}})},
      {"a counterclockwise ring touching twice",
       polygon({{{-3, 6}, {-3, 7}, {-4, 7}, {-2, 9}, {-7, 8}, {-9, 8}, {-8, 7}, {-8, 5}, {-9, 4}, {-7, 2}, {-5, 1}, {-3, 2}}}),
       polygon({{{-7, 3}, {-7, 2}, {-11, 4}, {-11, 6}, {-13, 7}, {-9, 9}, {-8, 9}, {-7, 8}, {-5, 8}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both operands go into one list, since this call dissolves all of its geometries at once and
    // not a pair.
    Dynamic_array<Shared, 10> both;
    both.add(c.a);
    both.add(c.b);
    const Shared read = Ops::dissolve_dirty(both, nullptr, nullptr);
    // With z, the walk leaves the union to the graph.
    Dynamic_array<Shared, 10> both_with_z;
    for (const Shared& g : {c.a, c.b}) {
      Shared copy(g->clone());
      // Added to clones, because c.a and c.b are also held by the first list, whose geometries
      // must stay without z.
      copy->add_attribute(Vertex_description::z);
      both_with_z.add(copy);
    }
    const Shared graph = Ops::dissolve_dirty(both_with_z, nullptr, nullptr);
    ASSERT_EQ(read->get_geometry_type(), Geometry::polygon);
    // The comparison is meant for paths and x and y alone; the reference also carries z, which the
    // other result does not have.
    EXPECT_EQ(Testing::path_and_coordinate_bits(*read), Testing::path_and_coordinate_bits(*graph));
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
