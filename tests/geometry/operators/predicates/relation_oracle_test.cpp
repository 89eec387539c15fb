// The eight predicates and the relate matrix against GEOS on seeded random
// pairs of polygons, envelopes, polylines, lines, multipoints and points, on
// the integer grid (where vertices, edges and crossings coincide often) and
// at random coordinates, with and without accelerators.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::engine_matrix;
using Testing::Geos_oracle;
using Testing::Path;
using Testing::Paths;
using Generator = Testing::Random_geometries;

int dimension(const Geometry& g) { return g.get_dimension(); }

class Relation_oracle : public ::testing::Test {
 protected:
  Relation_oracle() : predicates_(Testing::predicate_pairs()) {}

  // GEOS as the oracle sees a geometry. GEOS 3.11's relate mislabels a line
  // that crosses itself on a polygon's boundary; the noded line has the
  // same points and the same mod-2 boundary, and GEOS relates it right.
  // Noding merges a stretch a line runs along twice, which changes its
  // boundary, so such a line (shorter when noded) is taken as it is.
  Geos_oracle::Geos_geometry oracle_form(const Geometry& g) {
    Geos_oracle::Geos_geometry converted = geos_.convert(g);
    if (dimension(g) != 1) return converted;
    Geos_oracle::Geos_geometry noded = geos_.own_(GEOSNode_r(geos_.context(), converted.get()));
    if (std::fabs(geos_.length(noded.get()) - geos_.length(converted.get())) > 1e-9) return converted;
    return noded;
  }

  // The predicates against GEOS's and, with `matrix`, relate against GEOS's
  // matrix.
  void check_pair(const Geometry& a, const Geometry& b, const std::string& context, bool matrix = true) {
    const auto ga = oracle_form(a), gb = oracle_form(b);
    const std::string where =
        context + "\n  a = " + geos_.wkt(geos_.convert(a).get()) + "\n  b = " + geos_.wkt(geos_.convert(b).get());
    for (const Testing::Predicate_pair& p : predicates_) {
      const bool expected = p.geos(geos_.context(), ga.get(), gb.get()) == 1;
      EXPECT_EQ(expected, p.op->execute(a, b, nullptr, nullptr)) << p.name << where;
    }
    if (!matrix) return;
    char* relate = GEOSRelate_r(geos_.context(), ga.get(), gb.get());
    const std::string geos_matrix(relate);
    GEOSFree_r(geos_.context(), relate);
    EXPECT_TRUE(Operator_relate::local()->execute(a, b, nullptr, geos_matrix, nullptr))
        << "relate " << geos_matrix << ", the engine's " << engine_matrix(a, b) << where;
  }

  // Each predicate of a and b, both ways, with and without the accelerators
  // it attaches (to a, to b, at each degree), answers as its pattern does on
  // relate's matrix of the pair. Returns the matrix of (a, b).
  std::string check_held_to_relate(Geometry& a, Geometry& b, const std::string& context) {
    std::string matrix_ab;
    for (int way = 0; way < 2; ++way) {
      Geometry& x = way ? b : a;
      Geometry& y = way ? a : b;
      const std::string matrix = engine_matrix(x, y);
      if (way == 0) matrix_ab = matrix;
      const std::string where = context + (way ? " (b, a)" : " (a, b)") + ", the matrix " + matrix;
      for (int fast = 0; fast < 4; ++fast) {
        if (fast > 0)
          Operator_intersects::local()->accelerate_geometry(fast % 2 ? x : y, nullptr,
                                                            static_cast<Geometry_acceleration_degree>(fast - 1));
        for (const Testing::Predicate_pair& p : predicates_)
          EXPECT_EQ(Testing::predicate_of_matrix(p.name, matrix, x.get_dimension(), y.get_dimension()),
                    p.op->execute(x, y, nullptr, nullptr))
              << p.name << ", " << where << (fast ? ", accelerated" : "");
        Operator::deaccelerate_geometry(x);
        Operator::deaccelerate_geometry(y);
      }
    }
    return matrix_ab;
  }

  Geos_oracle geos_;
  std::vector<Testing::Predicate_pair> predicates_;
};

std::shared_ptr<Geometry> polygon(const Paths& rings) { return std::make_shared<Polygon>(Testing::polygon_of(rings)); }
std::shared_ptr<Geometry> polyline(const Paths& paths) {
  return std::make_shared<Polyline>(Testing::polyline_of(paths));
}
std::shared_ptr<Geometry> points(std::initializer_list<Point_2D> list) {
  auto m = std::make_shared<Multi_point>();
  for (const Point_2D& p : list) m->add(p);
  return m;
}

TEST_F(Relation_oracle, fixed_pairs_agree_with_GEOS) {
  using Testing::rect;
  using Testing::reversed;
  const auto square = polygon({rect(0, 0, 10, 10)});
  const auto holed = polygon({rect(0, 0, 10, 10), reversed(rect(4, 4, 6, 6))});
  const std::pair<std::shared_ptr<Geometry>, std::shared_ptr<Geometry>> pairs[] = {
      {polygon({rect(0, 0, 1, 1)}), polygon({rect(1, 0, 2, 1)})},   // sharing an edge
      {polygon({rect(0, 0, 1, 1)}), polygon({rect(1, 1, 2, 2)})},   // sharing a vertex
      {polygon({rect(0, 0, 2, 2)}), polygon({rect(1, 1, 3, 3)})},   // overlapping
      {polygon({rect(0, 0, 4, 4)}), polygon({rect(0, 1, 2, 3)})},   // inside, sharing part of an edge
      {holed, polygon({rect(4, 4, 6, 6)})},                         // filling the hole
      {holed, polyline({{{1, 1}, {2, 1}}, {{4.5, 5}, {5.5, 5}}})},  // one path inside, one in the hole
      {square, polyline({{{0, 2}, {0, 8}}})},                       // along the boundary
      {square, polyline({{{-2, 5}, {5, 5}, {5, 12}}})},             // entering and leaving
      {square, points({{5, 5}, {0, 5}, {20, 5}})},                  // inside, on and outside
      {square, points({{0, 5}, {10, 10}})},                         // on the boundary only
      {std::make_shared<Envelope>(0, 0, 10, 10), polyline({{{-1, 5}, {0, 5}}, {{-5, 1}, {1, -5}}})},
      {polyline({{{0, 0}, {6, 0}}}), polyline({{{4, 0}, {10, 0}}})},  // a shared stretch
      {polyline({{{0, 0}, {10, 0}}}), polyline({{{5, 0}, {5, 5}}})},  // an end on the interior
      {polyline({{{0, 0}, {10, 0}}}), points({{5, 0}, {5, 5}})},      // on and off the line
      {std::make_shared<Line>(0, 0, 10, 10), polygon({rect(2, 2, 8, 8)})},
      {points({{1, 1}, {5, 5}}), points({{5, 5}, {9, 9}})},
  };
  for (const auto& pair : pairs) {
    check_pair(*pair.first, *pair.second, "fixed pair");
    check_pair(*pair.second, *pair.first, "fixed pair reversed");
  }
}

// Where a crossing of two segments is not the whole boundary there: a line
// through the point where two rings of a polygon touch, and a multipoint
// with a point on a line's end point.
TEST_F(Relation_oracle, pairs_at_touching_rings_and_end_points_agree_with_GEOS) {
  const char* pairs[][2] = {
      // A triangle on the square's top edge; the line passes from one into
      // the other through the touching point: within, not crossing.
      {"MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)), ((5 10, 10 20, 0 20, 5 10)))", "LINESTRING (5 5, 5 15)"},
      {"MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)), ((5 10, 10 20, 0 20, 5 10)))", "LINESTRING (5 5, 5 15, 12 15)"},
      // A hole touching the shell's bottom edge; the line comes from below
      // into the hole: it only touches.
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (5 0, 3 5, 7 5, 5 0))", "LINESTRING (5 -5, 5 3)"},
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (5 0, 3 5, 7 5, 5 0))", "LINESTRING (5 -5, 5 3, 5 8)"},
      {"LINESTRING (0 0, 10 0)", "MULTIPOINT ((5 0), (10 0))"},
      {"LINESTRING (0 0, 10 0)", "MULTIPOINT ((0 0), (10 0))"},
      {"MULTILINESTRING ((0 0, 10 0), (10 0, 10 10))", "MULTIPOINT ((10 0), (0 0))"},
  };
  for (const auto& pair : pairs) {
    const auto a = Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), pair[0], nullptr);
    const auto b = Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), pair[1], nullptr);
    check_pair(*a, *b, "pair");
    check_pair(*b, *a, "pair reversed");
  }
}

// Multipolygons whose parts lie on different sides of the other's parts,
// found beside GEOS: a part of b between the two of a (inside a's envelope,
// meeting no ring of a) and a part of b beyond the pair's common envelope,
// which the matrix cuts away. Each also against the patterns GEOS matches.
TEST_F(Relation_oracle, multipolygons_agree_with_GEOS_part_by_part) {
  const char* pairs[][2] = {
      {"MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((100 0, 100 10, 110 10, 110 0, 100 0)))",
       "MULTIPOLYGON (((2 2, 2 4, 4 4, 4 2, 2 2)), ((50 5, 50 7, 52 7, 52 5, 50 5)))"},
      {"MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((100 0, 100 10, 110 10, 110 0, 100 0)))",
       "MULTIPOLYGON (((2 2, 2 4, 4 4, 4 2, 2 2)), ((50 50, 50 52, 52 52, 52 50, 50 50)))"},
      {"MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((100 0, 100 10, 110 10, 110 0, 100 0)))",
       "MULTIPOLYGON (((2 2, 2 4, 4 4, 4 2, 2 2)), ((102 5, 102 7, 104 7, 104 5, 102 5)))"},
      // b's second part in a's hole.
      {"MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0)), ((100 0, 100 10, 110 10, 110 0, 100 0), (102 2, 108 2, 108 8, "
       "102 8, 102 2)))",
       "MULTIPOLYGON (((2 2, 2 4, 4 4, 4 2, 2 2)), ((104 4, 104 6, 106 6, 106 4, 104 4)))"},
      {"MULTIPOLYGON (((88.996386630621245 78.09764314289869, 91.336125413556573 88.355628969540163, "
       "85.078480761255776 102.51912579689223, 69.738802658101164 107.06148312290625, 60.295964148207275 "
       "101.26978683754291, 49.65076241344422 91.886595828584234, 57.502007364231247 79.774331903412545, "
       "36.462702285757501 73.964413958022888, 54.65039927309023 68.588389719996229, 62.434008750689252 "
       "65.266521716719609, 62.013350975158829 44.522769226328762, 75.528667896186207 56.589256214227341, "
       "81.559530913072422 62.07584652958262, 83.206776603599806 68.982761974557661, 88.996386630621245 "
       "78.09764314289869)), ((138.88277784073654 147.26457663475537, 137.92885793498237 149.94716315258955, "
       "134.44223798473251 151.42356053746016, 132.70736479304219 149.14826227690352, 130.11914080798758 "
       "147.79202903200002, 130.1880115950195 145.32679391710423, 129.97600336838602 143.38343969263553, "
       "133.29099892328685 140.48480046978284, 135.23448819951386 143.6244014195874, 138.47621396109068 "
       "144.16242550935021, 138.88277784073654 147.26457663475537)))",
       "MULTIPOLYGON (((79.990205266698766 68.038040761499474, 79.649953405793283 73.341591289382322, "
       "76.236799369503899 73.814327336944984, 74.432911400134856 79.377201159625997, 71.122088753480483 "
       "72.717723394217501, 63.57708637378623 75.897170679957455, 61.824340026642574 72.652191574372495, "
       "63.120265186477475 67.017363532300777, 66.085457072661015 64.652045528437625, 68.373407298431999 "
       "60.848328832543444, 71.693530349735255 58.308781803994734, 74.171160281017137 60.6023580368336, "
       "77.4249228714217 62.888517780820941, 82.161666540181955 65.067297788417008, 79.990205266698766 "
       "68.038040761499474)), ((169.98493421095344 157.12876344818338, 166.42475427503294 163.86025653972771, "
       "150.32212390381056 165.86979513037636, 145.85241182858138 147.41930257392113, 157.77521956121501 "
       "139.12683706304958, 167.2053480476128 148.39617602342361, 169.98493421095344 157.12876344818338)))"},
  };
  const char* patterns[] = {"T*****FF*", "******F**", "T*F**F***", "**F**F***", "*****F***", "**2*****1"};
  for (const auto& pair : pairs) {
    const auto a = Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), pair[0], nullptr);
    const auto b = Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), pair[1], nullptr);
    check_pair(*a, *b, "pair");
    check_pair(*b, *a, "pair reversed");
    const auto ga = geos_.convert(*a), gb = geos_.convert(*b);
    for (const char* pattern : patterns)
      EXPECT_EQ(GEOSRelatePattern_r(geos_.context(), ga.get(), gb.get(), pattern) == 1,
                Operator_relate::local()->execute(*a, *b, nullptr, pattern, nullptr))
          << pattern << "\n  a = " << pair[0] << "\n  b = " << pair[1];
  }
}

// A tip of one triangle thinner than the tolerance beyond or short of an
// edge of another: crack and cluster merges its two crossings with the
// edge, and what lies beyond is a part thinner than the tolerance. Relate
// said the tip lay within the other (2FF10F212), the predicates, through
// their crossing and box tests, that it did not (GEOS: 212101212). Every
// predicate answers as relate does with its pattern, on every path: a part
// thinner than the tolerance beyond the edge is the tip's interior there,
// of one dimension, and one within the tolerance of the edge lies on it.
// Beyond the reach of the merges the answers are GEOS's.
TEST_F(Relation_oracle, a_tip_thinner_than_the_tolerance_answers_as_relate_does_on_every_path) {
  const auto read = [](const std::string& wkt) {
    return Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), wkt, nullptr);
  };
  // The pair of geometry_cases.tsv: the tip lies 3.6e-8 beyond b's edge,
  // where a is 1.6e-14 wide (the tolerance is 2.4e-13).
  {
    const auto a = read("POLYGON ((3 2, 0.00000013 2.00000035, 1 2, 3 2))");
    const auto b = read("POLYGON ((6 1, 2 3, 0.00000007 2.00000028, 6 1))");
    EXPECT_EQ("2F110F212", check_held_to_relate(*a, *b, "the pair of the cases"));
    EXPECT_FALSE(Operator_relate::local()->execute(*a, *b, nullptr, "T*F**F***", nullptr));
    EXPECT_FALSE(Operator_within::local()->execute(*a, *b, nullptr, nullptr));
    EXPECT_TRUE(Operator_overlaps::local()->execute(*a, *b, nullptr, nullptr));
    check_pair(*a, *b, "the pair of the cases", false);
    check_pair(*b, *a, "the pair of the cases, reversed", false);
  }
  // A needle 3e-9 wide at its base, its tip at (5, 10 + d) above the top
  // edge of b (short of it for d < 0): the edge bounds b's box too, so the
  // box tests answer where the tip reaches far enough. t is the tolerance
  // (4.7e-13), the merges reach 2.83 t.
  const auto b = read("POLYGON ((0 0, 0 10, 10 10, 0 0))");
  const double t = 100 * std::numeric_limits<double>::epsilon() * 21;
  for (const double k : {-1e4, -3.0, -0.5, 0.5, 1.5, 2.5, 3.5, 10.0, 1e4}) {
    const double d = k * t;
    std::ostringstream wkt;
    wkt.precision(17);
    wkt << "POLYGON ((5 " << 10 + d << ", 4.1 7 , 4.1 7.000000003, 5 " << 10 + d << "))";
    const auto a = read(wkt.str());
    const std::string context = "the tip " + std::to_string(k) + " t above the edge";
    check_held_to_relate(*a, *b, context);
    if (std::fabs(k) > 3) {
      check_pair(*a, *b, context, false);
      check_pair(*b, *a, context + ", reversed", false);
    }
  }
  // A needle thinner than the tolerance everywhere, inside b: its interior
  // is one-dimensional, not empty (it was disjoint from b).
  const auto sliver = read("POLYGON ((1 5, 4 8, 4 8.0000000000001, 1 5))");
  EXPECT_EQ('1', check_held_to_relate(*sliver, *b, "a sliver inside")[0]);
  check_pair(*sliver, *b, "a sliver inside", false);
  check_pair(*b, *sliver, "a sliver inside, reversed", false);
}

// Crack and cluster merges vertices up to sqrt(2) times the tolerance t
// apart, so a vertex between t and that reach of the other shape touches it
// in relate's matrix; every predicate answers so too (disjoint was true on
// its distance test with t alone). Corner to corner, a vertex to an edge and
// an edge beside an edge, polygons, a polyline and a point against the unit
// square, near 0, 1e5 and 1e6.
TEST_F(Relation_oracle, vertices_within_the_reach_of_the_merges_answer_as_relate_does) {
  for (const double c : {0.0, 1e5, 1e6}) {
    const Envelope_2D extent(c, c, c + 2, c + 2);
    const double t = Internal_utils::calculate_tolerance_from_geometry(nullptr, extent, false);
    const auto square = polygon({Testing::rect(c, c, c + 1, c + 1)});
    for (const double k : {0.5, 0.9, 1.1, 1.3, 1.4, 1.45, 1.6, 2.0, 2.9, 4.0}) {
      const double d = k * t, e = d / std::sqrt(2.0), x = c + 1 + d, y = c + 1 + e;
      const struct {
        const char* what;
        std::shared_ptr<Geometry> b;
      } cases[] = {
          {"corner to corner", polygon({Testing::rect(c + 1 + e, c + 1 + e, c + 2, c + 2)})},
          {"a vertex to an edge", polygon({{{x, c + 0.5}, {c + 2, c + 0.8}, {c + 2, c + 0.2}}})},
          {"an edge beside an edge", polygon({Testing::rect(x, c + 0.5, c + 2, c + 1.5)})},
          {"a polyline's end to a corner", polyline({{{c + 1 + e, y}, {c + 2, c + 3}}})},
          {"a point by a corner", std::make_shared<Point>(c + 1 + e, y)},
          {"a multipoint by a corner", points({{c + 1 + e, y}, {c + 3, c + 3}})},
      };
      for (const auto& kind : cases) {
        std::ostringstream context;
        context << kind.what << ", " << k << " t apart near " << c;
        check_held_to_relate(*square, *kind.b, context.str());
      }
      // The same ends and corners of two polylines.
      const auto l = polyline({{{c, c}, {c + 1, c + 1}}});
      const auto m = polyline({{{c + 1 + e, y}, {c + 2, c + 3}}, {{x, c + 0.5}, {c + 2, c}}});
      std::ostringstream context;
      context << "two polylines, " << k << " t apart near " << c;
      check_held_to_relate(*l, *m, context.str());
    }
  }
}

TEST_F(Relation_oracle, random_pairs_agree_with_GEOS) {
  Generator gen(20240915);
  const std::function<std::shared_ptr<Geometry>(const Geometry*)> makers[] = {
      [&](const Geometry*) { return gen.polygon(); },        [&](const Geometry*) { return gen.envelope(); },
      [&](const Geometry*) { return gen.polyline(); },       [&](const Geometry*) { return gen.line(); },
      [&](const Geometry* n) { return gen.multi_point(n); }, [&](const Geometry* n) { return gen.point(n); },
  };
  for (int trial = 0; trial < 720; ++trial) {
    gen.set_grid(trial % 3 != 2);
    const int i = trial % 6, j = (trial / 6) % 6;
    const std::shared_ptr<Geometry> a = makers[i](nullptr);
    const std::shared_ptr<Geometry> b = makers[j](a.get());
    check_pair(*a, *b, "trial " + std::to_string(trial));
    check_pair(*b, *a, "trial " + std::to_string(trial) + " reversed");
    // The same answers with the accelerators the predicates attach.
    const auto degree = static_cast<Geometry_acceleration_degree>(trial % 3);
    const bool fast_a = Operator_intersects::local()->accelerate_geometry(*a, nullptr, degree);
    const bool fast_b = Operator_intersects::local()->accelerate_geometry(*b, nullptr, degree);
    if (fast_a || fast_b) check_pair(*a, *b, "trial " + std::to_string(trial) + " accelerated");
    Operator::deaccelerate_geometry(*a);
    Operator::deaccelerate_geometry(*b);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
