// The relational operations on fixed cases: what GEOS cannot tell, the
// tolerance rules, envelopes too thin to be areas, and the faults mended.
#include "geometry/operators/relational/relational_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/relational/relational_operations_matrix.h"
#include "tests/geometry/fixed_spatial_reference.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Ro = Relational_operations;
using Testing::Path;
using Testing::Paths;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;
using Testing::reversed;

const Ro::Relation all_relations[] = {Ro::contains, Ro::within,  Ro::equals,  Ro::disjoint,
                                      Ro::touches,  Ro::crosses, Ro::overlaps};

std::string name_of(Ro::Relation r) {
  switch (r) {
    case Ro::contains:
      return "contains";
    case Ro::within:
      return "within";
    case Ro::equals:
      return "equals";
    case Ro::disjoint:
      return "disjoint";
    case Ro::touches:
      return "touches";
    case Ro::crosses:
      return "crosses";
    case Ro::overlaps:
      return "overlaps";
    default:
      return "?";
  }
}

// The relations that hold between a and b, within the tolerance of sr.
std::string holding(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr = nullptr) {
  std::string out;
  for (const Ro::Relation r : all_relations)
    if (Ro::relate(a, b, sr, r, nullptr)) out += (out.empty() ? "" : " ") + name_of(r);
  return out;
}

Multi_point relational_operations_points_of(std::initializer_list<Point_2D> list) {
  Multi_point m;
  for (const Point_2D& p : list) m.add(p);
  return m;
}

TEST(Relational_operations, empty_operands_are_disjoint_only) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  const Geometry* empties[] = {new Point(), new Envelope(), new Multi_point(), new Polyline(), new Polygon()};
  for (const Geometry* empty : empties) {
    EXPECT_EQ("disjoint", holding(square, *empty));
    EXPECT_EQ("disjoint", holding(*empty, square));
    EXPECT_EQ("disjoint", holding(*empty, *empty));
    delete empty;
  }
}

TEST(Relational_operations, points_within_the_tolerance_are_equal) {
  const auto sr = Testing::reference_with_xy_tolerance(0.5);
  EXPECT_EQ("contains within equals", holding(Point(0, 0), Point(0.3, 0.4), sr));  // exactly 0.5 apart
  EXPECT_EQ("disjoint", holding(Point(0, 0), Point(0.3, 0.41), sr));
  // A point-like envelope stands for its centre.
  EXPECT_EQ("contains within equals", holding(Point(1, 1), Envelope(0.9, 0.9, 1.1, 1.1), sr));
  EXPECT_EQ("disjoint", holding(Point(0, 0), Envelope(0.9, 0.9, 1.1, 1.1), sr));
  EXPECT_FALSE(Ro::relate(Point(1.7, 1), Envelope(0.9, 0.9, 1.1, 1.1), sr, Ro::within, nullptr));
}

TEST(Relational_operations, points_against_envelopes) {
  const Envelope box(0, 0, 10, 10);
  EXPECT_EQ("within", holding(Point(5, 5), box));
  EXPECT_EQ("contains", holding(box, Point(5, 5)));
  EXPECT_EQ("touches", holding(box, Point(10, 5)));
  EXPECT_EQ("disjoint", holding(box, Point(11, 5)));
  // A line-like envelope: its ends are its boundary.
  const Envelope segment(0, 0, 10, 0);
  EXPECT_EQ("touches", holding(Point(0, 0), segment));
  EXPECT_EQ("within", holding(Point(4, 0), segment));
}

TEST(Relational_operations, envelope_pairs) {
  struct Case {
    Envelope a, b;
    const char* expected;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, {1, 0, 2, 1}, "touches"},                 // sharing an edge
      {{0, 0, 2, 2}, {1, 1, 3, 3}, "overlaps"},                // sharing a corner square
      {{0, 0, 1, 1}, {3, 3, 4, 4}, "disjoint"},                // apart
      {{0, 0, 4, 4}, {1, 1, 2, 2}, "contains"},                // one inside
      {{0, 0, 4, 4}, {0, 0, 4, 4}, "contains within equals"},  // the same
      {{0, 0, 2, 0}, {2, 0, 2, 3}, "touches"},                 // an L of two lines
      {{0, 0, 4, 0}, {2, 0, 2, 3}, "touches"},                 // a T on its stem's end
      {{0, 2, 4, 2}, {2, 0, 2, 4}, "crosses"},                 // a cross
      {{0, 0, 4, 0}, {2, 0, 6, 0}, "overlaps"},                // collinear, sharing part
      {{0, 0, 4, 4}, {2, -1, 2, 5}, "crosses"},                // a line through an area
      {{0, 0, 4, 4}, {0, 1, 0, 3}, "touches"},                 // a line along an edge
      {{0, 0, 4, 4}, {1, 2, 3, 2}, "contains"},                // a line inside an area
  };
  for (const Case& c : cases) {
    Envelope_2D a, b;
    c.a.query_envelope(a);
    c.b.query_envelope(b);
    EXPECT_EQ(c.expected, holding(c.a, c.b)) << a << " " << b;
  }
}

TEST(Relational_operations, line_is_a_one_segment_polyline) {
  const Line line(0, 0, 10, 10);
  Polyline as_polyline;
  as_polyline.add_segment(line, true);
  const Polygon square = polygon_of({rect(2, 2, 8, 8)});
  const Geometry* others[] = {new Point(5, 5),
                              new Point(0, 0),
                              new Envelope(-1, 3, 11, 4),
                              &square,
                              new Polyline(polyline_of({{{0, 10}, {10, 0}}})),
                              new Line(0, 0, 10, 10)};
  for (const Geometry* other : others) {
    EXPECT_EQ(holding(as_polyline, *other), holding(line, *other));
    EXPECT_EQ(holding(*other, as_polyline), holding(*other, line));
    if (other != &square) delete other;
  }
}

TEST(Relational_operations, multipoints) {
  const Point_2D p(1, 1), q(5, 5);
  EXPECT_EQ("contains", holding(relational_operations_points_of({p, q}), relational_operations_points_of({p})));
  EXPECT_EQ("contains within equals",
            holding(relational_operations_points_of({p, q}), relational_operations_points_of({q, p})));
  EXPECT_EQ("contains within equals",
            holding(relational_operations_points_of({p, p, q}), relational_operations_points_of({p, q})));
  EXPECT_EQ("overlaps",
            holding(relational_operations_points_of({p, q}), relational_operations_points_of({q, Point_2D(9, 9)})));
  // Repeated points do not make the larger set overlap the smaller.
  EXPECT_EQ("contains", holding(relational_operations_points_of({Point_2D(6, 14), Point_2D(20, 0)}),
                                relational_operations_points_of({Point_2D(20, 0), Point_2D(20, 0), Point_2D(20, 0)})));
  EXPECT_EQ("within", holding(Point(p), relational_operations_points_of({p, q})));
  EXPECT_EQ("contains", holding(relational_operations_points_of({p, q}), Point(p)));
  EXPECT_EQ("contains within equals", holding(relational_operations_points_of({p}), Point(p)));

  const Envelope box(0, 0, 10, 10);
  EXPECT_EQ("crosses",
            holding(relational_operations_points_of({Point_2D(-1, 5), Point_2D(5, 5), Point_2D(11, 5)}), box));
  EXPECT_EQ("touches", holding(relational_operations_points_of({Point_2D(0, 5), Point_2D(10, 10)}), box));
  EXPECT_EQ("within", holding(relational_operations_points_of({Point_2D(0, 5), Point_2D(5, 5)}), box));
}

TEST(Relational_operations, polyline_against_points) {
  const Polyline line = polyline_of({{{0, 0}, {10, 0}}});
  const auto sr = Testing::reference_with_xy_tolerance(0.01);
  EXPECT_EQ("contains", holding(line, Point(5, 0)));
  EXPECT_EQ("touches", holding(line, Point(10.005, 0), sr));
  EXPECT_EQ("disjoint", holding(line, Point(5, 0.02), sr));
  // A point on an end does not stop the line containing the points while
  // another one is inside; without a point off the line nothing crosses.
  EXPECT_EQ("contains", holding(line, relational_operations_points_of({Point_2D(2, 0), Point_2D(5, 0)})));
  EXPECT_EQ("contains", holding(line, relational_operations_points_of({Point_2D(0, 0), Point_2D(5, 0)})));
  EXPECT_EQ("crosses", holding(line, relational_operations_points_of({Point_2D(3, 0), Point_2D(5, 5)})));
  EXPECT_EQ("touches", holding(line, relational_operations_points_of({Point_2D(0, 0), Point_2D(5, 5)})));
}

TEST(Relational_operations, polyline_against_envelopes) {
  const Envelope box(0, 0, 10, 10);
  EXPECT_EQ("touches", holding(polyline_of({{{0, 2}, {0, 8}}}), box));
  EXPECT_EQ("crosses", holding(polyline_of({{{-2, 5}, {12, 5}}}), box));
  EXPECT_EQ("within", holding(polyline_of({{{2, 5}, {8, 5}}}), box));
  EXPECT_EQ("disjoint", holding(polyline_of({{{-2, -1}, {-1, -2}}}), box));
  // Each segment itself decides, not its envelope: the second path passes
  // the corner outside, and the first only touches the left side.
  EXPECT_EQ("touches", holding(polyline_of({{{-1, 5}, {0, 5}}, {{-5, 1}, {1, -5}}}), box));

  // Line-like and point-like envelopes: equal only when the polyline covers
  // the envelope's diagonal without a gap.
  const Envelope line_like(0, 0, 10, 0);
  EXPECT_EQ("contains within equals", holding(polyline_of({{{0, 0}, {10, 0}}}), line_like));
  EXPECT_EQ("contains within equals", holding(polyline_of({{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}}), line_like));
  EXPECT_EQ("within", holding(polyline_of({{{0, 0}, {4, 0}}, {{6, 0}, {10, 0}}}), line_like));
  EXPECT_TRUE(Ro::relate(polyline_of({{{3, 3}, {3, 3 + 1e-15}}}), Envelope(3, 3, 3, 3), nullptr, Ro::equals, nullptr));
  EXPECT_EQ("overlaps", holding(polyline_of({{{-5, 0}, {5, 0}}}), line_like));
  EXPECT_FALSE(
      Ro::relate(polyline_of({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}), box, nullptr, Ro::equals, nullptr));
}

TEST(Relational_operations, polyline_pairs) {
  struct Case {
    Paths a, b;
    const char* expected;
  };
  const Case cases[] = {
      {{{{0, 0}, {6, 0}}}, {{{4, 0}, {10, 0}}}, "overlaps"},   // a shared stretch
      {{{{0, 0}, {10, 0}}}, {{{2, 0}, {6, 0}}}, "contains"},   // one on the other
      {{{{0, 0}, {10, 0}}}, {{{10, 0}, {10, 5}}}, "touches"},  // end to end
      {{{{0, 0}, {10, 0}}}, {{{5, 0}, {5, 5}}}, "touches"},    // end on interior
      {{{{0, 0}, {10, 0}}}, {{{5, -5}, {5, 5}}}, "crosses"},   // interiors cross
      {{{{0, 0}, {10, 0}}}, {{{0, 0}, {3, 0}, {3.5, 0}, {10, 0}}}, "contains within equals"},
      // Covered by many short collinear pieces without a gap.
      {{{{1, 0}, {9, 0}}}, {{{0, 0}, {2, 0}}, {{2, 0}, {4.5, 0}}, {{4.5, 0}, {7, 0}}, {{7, 0}, {10, 0}}}, "within"},
      {{{{1, 0}, {9, 0}}}, {{{0, 0}, {4, 0}}, {{4.5, 0}, {10, 0}}}, "overlaps"},  // with a gap
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, holding(polyline_of(c.a), polyline_of(c.b)));
}

TEST(Relational_operations, a_run_of_short_overlaps_is_one_dimensional) {
  // Each overlap of a segment of one with a segment of the other is shorter
  // than the tolerance; together they run for more than it.
  const auto sr = Testing::reference_with_xy_tolerance(0.1);
  const Polyline a = polyline_of({{{0, 5}, {0, 0}, {0.06, 0}, {0.12, 0}, {0.18, 0}, {0.24, 0}, {0.24, 5}}});
  const Polyline b = polyline_of({{{0.03, -5}, {0.03, 0}, {0.09, 0}, {0.15, 0}, {0.21, 0}, {0.21, -5}}});
  EXPECT_EQ(1, Ro::linear_path_intersects_linear_path_max_dim_(a, b, 0.1, nullptr));
  EXPECT_FALSE(Ro::relate(a, b, sr, Ro::touches, nullptr));
  EXPECT_FALSE(Ro::relate(a, b, sr, Ro::crosses, nullptr));
}

TEST(Relational_operations, polygon_pairs) {
  struct Case {
    Paths a, b;
    const char* expected;
  };
  const Case cases[] = {
      {{rect(0, 0, 1, 1)}, {rect(1, 0, 2, 1)}, "touches"},
      {{rect(0, 0, 1, 1)}, {rect(1, 1, 2, 2)}, "touches"},
      {{rect(0, 0, 2, 2)}, {rect(1, 1, 3, 3)}, "overlaps"},
      {{rect(0, 0, 4, 4)}, {rect(0, 1, 2, 3)}, "contains"},  // inside, sharing part of an edge
      {{rect(0, 0, 4, 4)}, {rect(0, 0, 4, 4)}, "contains within equals"},
      {{rect(0, 0, 4, 4)}, {rect(5, 5, 6, 6)}, "disjoint"},
      // Inside the hole: apart; around the hole's rim: touching.
      {{rect(0, 0, 10, 10), reversed(rect(2, 2, 8, 8))}, {rect(3, 3, 7, 7)}, "disjoint"},
      {{rect(0, 0, 10, 10), reversed(rect(2, 2, 8, 8))}, {rect(2, 2, 8, 8)}, "touches"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, holding(polygon_of(c.a), polygon_of(c.b)));
}

// Each polygon predicate against the matrix it stands for, asked through a
// pattern no predicate names (the exterior cell, always 2 for two areas, as
// T): on boundaries shared along many segments, where the boundary scan
// gives up and leaves the answer to the matrix, and on shared edges running
// the same way, where a point beside the edge may show that the interiors
// meet though the rings are not known simple.
TEST(Relational_operations, polygon_predicates_agree_with_the_matrix) {
  // A zigzag from x = 0 to 100 through 201 vertices, raised by `lift`, its
  // vertex 190 by `bump` more.
  const auto zigzag = [](double lift, double bump) {
    Path line;
    for (int i = 0; i <= 200; ++i) line.push_back({0.5 * i, (i % 2 ? 0.3 : 0.0) + lift + (i == 190 ? bump : 0.0)});
    return line;
  };
  // The clockwise ring along `bottom` left to right and back along `top`.
  const auto between = [](const Path& bottom, const Path& top) {
    Path ring = bottom;
    const Path back = reversed(top);
    ring.insert(ring.end(), back.begin(), back.end());
    return reversed(ring);
  };
  const Path flat_top = {{0, 10}, {100, 10}}, flat_bottom = {{0, -10}, {100, -10}};
  const Paths upper = {between(zigzag(0, 0), flat_top)};
  struct Case {
    Paths a, b;
    const char* expected;
  };
  const Case cases[] = {
      {upper, {between(flat_bottom, zigzag(0, 0))}, "touches"},
      // The band just above the zigzag, sharing it whole: contained, until
      // its top pokes out near the far end.
      {upper, {between(zigzag(0, 0), zigzag(1, 0))}, "contains"},
      {upper, {between(zigzag(0, 0), zigzag(1, 10))}, "overlaps"},
      // A square and its neighbour turned the other way: their shared edge
      // runs the same way in both, but the interiors lie on either side.
      {{rect(0, 0, 1, 1)}, {reversed(rect(1, 0, 2, 1))}, nullptr},
  };
  const std::pair<Ro::Relation, std::string> patterns[] = {{Ro::contains, "T*****FFT"}, {Ro::within, "T*F**F**T"},
                                                           {Ro::equals, "T*F**FFFT"},   {Ro::disjoint, "FF*FF***T"},
                                                           {Ro::touches, "F***T***T"},  {Ro::overlaps, "T*T***T*T"}};
  for (const Case& c : cases) {
    const Polygon a = polygon_of(c.a), b = polygon_of(c.b);
    if (c.expected) {
      EXPECT_EQ(c.expected, holding(a, b)) << "case " << (&c - cases);
    }
    for (const auto& [relation, pattern] : patterns)
      EXPECT_EQ(Relational_operations_matrix::relate(a, b, nullptr, pattern, nullptr),
                Ro::relate(a, b, nullptr, relation, nullptr))
          << name_of(relation) << " of case " << (&c - cases);
  }
}

TEST(Relational_operations, polygon_against_polylines) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  EXPECT_EQ("contains", holding(square, polyline_of({{{2, 2}, {8, 8}}})));
  EXPECT_EQ("crosses", holding(square, polyline_of({{{-2, 5}, {5, 5}, {5, 12}}})));
  EXPECT_EQ("touches", holding(square, polyline_of({{{0, 2}, {0, 8}}})));
  EXPECT_EQ("contains", holding(square, polyline_of({{{0, 2}, {5, 5}}})));
  EXPECT_EQ("disjoint", holding(square, polyline_of({{{12, 2}, {15, 8}}})));

  // Paths that meet no ring: every path decides, not only the first. One
  // path inside the square and one inside its hole cross it.
  const Polygon holed = polygon_of({rect(0, 0, 10, 10), reversed(rect(4, 4, 6, 6))});
  EXPECT_EQ("crosses", holding(holed, polyline_of({{{1, 1}, {2, 1}}, {{4.5, 5}, {5.5, 5}}})));
  EXPECT_EQ("contains", holding(holed, polyline_of({{{1, 1}, {2, 1}}, {{7, 7}, {8, 8}}})));
  EXPECT_EQ("crosses", holding(holed, polyline_of({{{4.5, 5}, {5.5, 5}}, {{1, 1}, {2, 1}}})));
  EXPECT_EQ("disjoint", holding(holed, polyline_of({{{4.5, 5}, {5.5, 5}}, {{11, 1}, {12, 1}}})));
}

TEST(Relational_operations, polygon_against_envelopes_and_multipoints) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  EXPECT_EQ("contains", holding(square, Envelope(5, 5, 5, 5)));
  EXPECT_EQ("crosses", holding(square, Envelope(-2, 5, 12, 5)));
  EXPECT_EQ("overlaps", holding(square, Envelope(5, 5, 15, 15)));
  EXPECT_EQ("contains within equals", holding(square, Envelope(0, 0, 10, 10)));
  EXPECT_EQ("within", holding(square, Envelope(-1, -1, 11, 11)));

  EXPECT_EQ("crosses",
            holding(square, relational_operations_points_of({Point_2D(5, 5), Point_2D(0, 5), Point_2D(20, 5)})));
  EXPECT_EQ("touches", holding(square, relational_operations_points_of({Point_2D(0, 5), Point_2D(10, 10)})));
  EXPECT_EQ("contains", holding(square, relational_operations_points_of({Point_2D(0, 5), Point_2D(5, 5)})));
  // Within the tolerance of the boundary but outside the envelope: on the
  // boundary, so with a point inside contained, as relate's matrix
  // (0F20F1FF2) has it.
  const auto sr = Testing::reference_with_xy_tolerance(0.01);
  EXPECT_TRUE(Ro::relate(square, relational_operations_points_of({Point_2D(10.005, 5)}), sr, Ro::touches, nullptr));
  EXPECT_TRUE(Ro::relate(square, relational_operations_points_of({Point_2D(10.005, 5), Point_2D(5, 5)}), sr,
                         Ro::contains, nullptr));
  EXPECT_FALSE(Ro::relate(square, relational_operations_points_of({Point_2D(10.05, 5), Point_2D(5, 5)}), sr,
                          Ro::contains, nullptr));
}

// Contains and within look at the boxes first: a contained operand whose box
// reaches out of the other's by less than the working tolerance is still
// contained, whatever the types; one reaching out by many tolerances is not.
TEST(Relational_operations, contained_box_reaching_out_near_the_tolerance) {
  struct Case {
    const char* what;
    std::function<std::shared_ptr<Geometry>(double)> inner;  // reaching out by d
    std::shared_ptr<Geometry> outer;
    double sr_tolerance;  // 0: none
  };
  const Case cases[] = {
      {"point", [](double d) { return std::make_shared<Point>(10 + d, 10); }, std::make_shared<Point>(10, 10), 0},
      {"point of a multipoint", [](double d) { return std::make_shared<Point>(10 + d, 10); },
       std::make_shared<Multi_point>(relational_operations_points_of({{0, 0}, {10, 10}})), 0},
      {"envelope", [](double d) { return std::make_shared<Envelope>(5, 5, 10 + d, 10); },
       std::make_shared<Envelope>(0, 0, 10, 10), 0},
      {"polyline",
       [](double d) {
         return Testing::polyline({{{5, 0}, {10 + d, 0}}});
       },
       Testing::polyline({{{0, 0}, {10, 0}}}), 0},
      {"polygon", [](double d) { return Testing::polygon({rect(5, 5, 10 + d, 10)}); },
       Testing::polygon({rect(0, 0, 10, 10)}), 0},
      {"polygon, tolerance of the reference", [](double d) { return Testing::polygon({rect(5, 5, 10 + d, 10)}); },
       Testing::polygon({rect(0, 0, 10, 10)}), 0.01},
  };
  for (const Case& c : cases) {
    const auto sr = c.sr_tolerance > 0 ? Testing::reference_with_xy_tolerance(c.sr_tolerance) : nullptr;
    Envelope_2D merged, inner;
    c.outer->query_envelope(merged);
    c.inner(0)->query_envelope(inner);
    merged.merge(inner);
    const double t = Internal_utils::calculate_tolerance_from_geometry(sr.get(), merged, false);
    for (const double k : {0.9, 3.0, 20.0}) {
      const std::shared_ptr<Geometry> b = c.inner(k * t);
      EXPECT_EQ(k < 1, Ro::relate(*c.outer, *b, sr, Ro::contains, nullptr)) << c.what << " out by " << k;
      EXPECT_EQ(k < 1, Ro::relate(*b, *c.outer, sr, Ro::within, nullptr)) << c.what << " out by " << k;
    }
  }
}

TEST(Relational_operations, raster_quick_test) {
  Polygon frame = polygon_of({rect(0, 0, 100, 100), reversed(rect(10, 10, 90, 90))});
  EXPECT_EQ(0, Ro::try_rasterized_contains_or_disjoint_(frame, Point(50, 50), 0, false));
  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*frame.get_impl_());
  ASSERT_TRUE(impl.build_rasterized_geometry_accelerator_(1e-12, acceleration_high));
  EXPECT_EQ(Ro::disjoint, Ro::try_rasterized_contains_or_disjoint_(frame, Point(50, 50), 0, false));
  EXPECT_EQ(Ro::contains, Ro::try_rasterized_contains_or_disjoint_(frame, Point(5, 50), 0, false));
  EXPECT_EQ(Ro::within, Ro::try_rasterized_contains_or_disjoint_(Envelope(3, 40, 6, 43), frame, 0, false));
  // A polyline whose envelope is undecided but with a vertex in the rim.
  const Polyline through = polyline_of({{{5, 50}, {50, 50}}});
  EXPECT_EQ(0, Ro::try_rasterized_contains_or_disjoint_(frame, through, 0, false));
  EXPECT_EQ(Ro::intersects, Ro::try_rasterized_contains_or_disjoint_(frame, through, 0, true));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
