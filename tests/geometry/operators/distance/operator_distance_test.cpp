/*
 * Checks the distance operator against hand-worked tables and against two independent answers:
 * GEOS's distance, compared within a tolerance, and a plain scan of every pair of segments or
 * points, compared bit for bit. Operator calls go through one wrapper, which returns the distance
 * and can fill the closest point on either geometry. The tables, the random pairs and the pairs
 * with overlapping envelopes run in both argument orders, because the choice between tied pairs
 * depends on the order. The scan knows nothing of interiors, so it is consulted only once the
 * distance is known to be above zero. Random input comes from fixed seeds, and failure messages
 * name the case or the seed.
 */
#include "geometry/operators/distance/operator_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::rect;
using Testing::reversed;
using Shared = std::shared_ptr<Geometry>;
using Output = Operator_distance::Output;

// Plays three parts: as a maximum it means no limit, as an expected distance it means that no
// distance is returned, and as a segment parameter it marks a point that lies on no segment. NaN
// equals nothing, itself included, so tests for it go through std::isnan.
const double nan_value = std::numeric_limits<double>::quiet_NaN();

using Testing::points;
using Testing::polygon;
using Testing::polyline;

// Takes the maximum before the outputs, while execute takes it last, so that a test can give a
// limit without naming outputs.
double distance(const Geometry& a, const Geometry& b, double max = nan_value, Output* oa = nullptr,
                Output* ob = nullptr) {
  return Operator_distance::local()->execute(a, b, nullptr, oa, ob, max);
}

// The closest pair as a scan of every pair finds it: the geometry of more
// vertices outside (the second when as many; a multipath before a
// multipoint), its segments or points in path order, the first pair at the
// least squared distance that the segment distance or the point's projection
// measures. Disjoint geometries only: no containment test.
struct Scanned {
  // Starting at infinity lets the first measured pair win. If either geometry has no items, the
  // distance stays infinite.
  double distance = std::numeric_limits<double>::infinity();
  Output a, b;
};

Scanned scan_every_pair(const Geometry& a, const Geometry& b) {
  // A point is stored with p equal to q. The index counts vertices through the whole geometry, not
  // within a path, and for a segment it names the start vertex, which is what the operator reports
  // as vertex_index.
  struct Item {
    Point_2D p, q;
    int index;
    bool point;
  };
  // Lists a geometry's parts in path order, which is what makes "the first pair" well defined.
  // Anything that is not a multipoint is cast to a multipath unchecked, so points, lines and
  // envelopes must not be passed in.
  const auto items = [](const Geometry& g) {
    std::vector<Item> list;
    if (g.get_geometry_type() == Geometry::multi_point) {
      const auto& mp = static_cast<const Multi_point&>(g);
      for (int i = 0; i < mp.get_point_count(); ++i) list.push_back({mp.get_xy(i), mp.get_xy(i), i, true});
      return list;
    }
    const auto& mp = static_cast<const Multi_path&>(g);
    for (int path = 0; path < mp.get_path_count(); ++path) {
      const int start = mp.get_path_start(path), size = mp.get_path_size(path);
      // The segment count, not the vertex count, bounds the loop. In a closed path both are equal,
      // and the last segment has to wrap: with start 4 and size 4, k = 3 joins vertex 7 back to
      // vertex 4. An open path has one segment fewer and never wraps.
      for (int k = 0; k < mp.get_segment_count(path); ++k)
        list.push_back({mp.get_xy(start + k), mp.get_xy(k + 1 < size ? start + k + 1 : start), start + k, false});
    }
    return list;
  };
  const auto& va = static_cast<const Multi_vertex_geometry&>(a);
  const auto& vb = static_cast<const Multi_vertex_geometry&>(b);
  const bool paths_a = a.get_geometry_type() != Geometry::multi_point;
  const bool paths_b = b.get_geometry_type() != Geometry::multi_point;
  // With two operands of the same kind, a goes outside only if it has strictly more vertices, so
  // 300 against 300 puts b outside. With mixed kinds the paths go outside whatever the counts. The
  // loop order decides which of several tied pairs comes first, so changing this rule changes the
  // closest points reported for ties.
  const bool a_outside = paths_a == paths_b ? vb.get_point_count() < va.get_point_count() : paths_a;
  const std::vector<Item> outer = items(a_outside ? a : b), inner = items(a_outside ? b : a);
  Envelope_2D ea, eb;
  a.query_envelope(ea);
  b.query_envelope(eb);
  // Segments cannot cross when the two envelopes do not meet, so one flag worked out here serves
  // every segment pair below.
  const bool no_crossing = !ea.is_intersecting(eb);
  double best = std::numeric_limits<double>::infinity();
  Scanned found;
  for (const Item& s : outer) {
    for (const Item& t : inner) {
      double d2 = 0;
      Output os, ot;
      // The paths are outside when the kinds differ, so an outer point implies an inner point and
      // t.p can be read as one. The case of a point outside and a segment inside cannot arise.
      if (s.point) {
        d2 = (s.p.x - t.p.x) * (s.p.x - t.p.x) + (s.p.y - t.p.y) * (s.p.y - t.p.y);
        os = output(s.p, s.index, 0);
        ot = output(t.p, t.index, 0);
      } else if (t.point) {
        const Line line(s.p, s.q);
        // The projection gives the parameter first, and the closest point is then evaluated from
        // it. Measuring the distance from that rounded point, rather than from the exact foot, is
        // part of what the bitwise comparison relies on.
        const double ts = line.get_closest_coordinate(t.p, false);
        const Point_2D c = line.get_coord_2D(ts);
        d2 = (c.x - t.p.x) * (c.x - t.p.x) + (c.y - t.p.y) * (c.y - t.p.y);
        os = output(c, s.index, ts);
        ot = output(t.p, t.index, 0);
      } else {
        const Line ls(s.p, s.q), lt(t.p, t.q);
        double ts = 0, tt = 0;
        const double d = ls.distance(lt, no_crossing, &ts, &tt);
        // The point branches yield squared distances directly, so this one is squared to be
        // comparable. The single root is taken after the loops.
        d2 = d * d;
        os = output(ls.get_coord_2D(ts), s.index, ts);
        ot = output(lt.get_coord_2D(tt), t.index, tt);
      }
      // The strict comparison keeps the first of several equally close pairs. With <= the last one
      // would win and the closest points would differ wherever pairs tie.
      if (d2 < best) {
        best = d2;
        // s always comes from the outer list, so the outputs are turned back here to the order in
        // which the caller named the geometries.
        found.a = a_outside ? os : ot;
        found.b = a_outside ? ot : os;
      }
    }
  }
  found.distance = std::sqrt(best);
  return found;
}

// The distance and both closest points of a disjoint pair are those of the
// scan, bit for bit.
void expect_as_scanned(const Geometry& a, const Geometry& b, double d, const Output& oa, const Output& ob,
                       const std::string& what) {
  // The operands must come in the same order as in the call that produced d, since with equal
  // vertex counts the second one is scanned outside.
  const Scanned scanned = scan_every_pair(a, b);
  EXPECT_EQ(scanned.distance, d) << what;
  // EXPECT_EQ on doubles demands equality, with no tolerance. A NaN segment parameter, as reported
  // for a point inside a polygon, would fail here even if both sides had it, so such pairs must be
  // kept out.
  for (const auto& [found, wanted] : {std::make_pair(oa, scanned.a), std::make_pair(ob, scanned.b)}) {
    EXPECT_EQ(wanted.point.x, found.point.x) << what;
    EXPECT_EQ(wanted.point.y, found.point.y) << what;
    EXPECT_EQ(wanted.vertex_index, found.vertex_index) << what;
    EXPECT_EQ(wanted.segment_parameter, found.segment_parameter) << what;
  }
}

TEST(Operator_distance, distances) {
  const Shared square = polygon({rect(0, 0, 100, 100)});
  // Reversing the inner ring's direction is what makes it a hole. The point (50, 43) is then
  // outside the area, 3 above the hole's edge at y = 40, and the square from 45 to 55 is 5 from
  // each side of the hole.
  const Shared holed = polygon({rect(0, 0, 100, 100), reversed(rect(40, 40, 60, 60))});
  // The limit is inclusive: the envelopes ending at x = 1 and starting at x = 6 are 5 apart, so a
  // maximum of 3 gives NaN while a maximum of 5 still gives 5. For the rings with a repeated
  // vertex, the vertex (4, 5) is nearest to the segment from (5, 3) to (7, 5); its foot is (5.5,
  // 3.5), which gives 3 / sqrt(2).
  struct Case {
    const char* name;
    Shared a, b;
    double max;
    double expected;  // NaN: NaN expected
  } const cases[] = {
      {"empty a", std::make_shared<Polygon>(), square, nan_value, nan_value},
      {"empty b", square, std::make_shared<Point>(), nan_value, nan_value},
      {"point inside", std::make_shared<Point>(50, 60), square, nan_value, 0},
      {"point in a hole", std::make_shared<Point>(50, 43), holed, nan_value, 3},
      {"polygon inside polygon", polygon({rect(10, 10, 20, 20)}), square, nan_value, 0},
      {"polygon in a hole", polygon({rect(45, 45, 55, 55)}), holed, nan_value, 5},
      {"crossing lines", polyline({{{0, 0}, {10, 10}}}), polyline({{{0, 10}, {10, 0}}}), nan_value, 0},
      {"envelopes 5 apart", std::make_shared<Envelope>(0, 0, 1, 1), std::make_shared<Envelope>(6, 0, 7, 1), nan_value,
       5},
      {"envelopes beyond the maximum", std::make_shared<Envelope>(0, 0, 1, 1), std::make_shared<Envelope>(6, 0, 7, 1),
       3, nan_value},
      {"a maximum exactly met", std::make_shared<Envelope>(0, 0, 1, 1), std::make_shared<Envelope>(6, 0, 7, 1), 5, 5},
      {"multipoints sharing a point", points({{1, 1}, {5, 5}}), points({{9, 9}, {5, 5}, {0, 7}}), nan_value, 0},
      {"multipoints apart", points({{0, 0}, {10, 0}}), points({{3, 4}, {20, 20}}), nan_value, 5},
      {"points inside with a maximum", points({{50, 50}, {51, 51}}), square, 1, 0},
      {"points beside with a maximum", points({{103, 50}, {150, 51}}), square, 5, 3},
      {"points beside beyond a maximum", points({{103, 50}, {150, 51}}), square, 2, nan_value},
      {"segment and polyline", std::make_shared<Line>(0, 5, 10, 5), polyline({{{4, 0}, {6, 1}}}), nan_value, 4},
      {"line in a hole", polyline({{{45, 50}, {55, 50}}}), holed, nan_value, 5},
      {"closing segment", polygon({{{0, 0}, {0, 10}, {10, 0}}}), std::make_shared<Point>(10, 10), nan_value,
       std::sqrt(50.0)},
      // Rings that repeat their closing vertex (as the WKT reader keeps
      // them, the segment of no length first), and paths of one repeated
      // point: segments of no length meet only where they are.
      {"rings repeating their closing vertex", polygon({{{5, 7}, {5, 7}, {4, 5}, {3, 5}}}),
       polygon({{{8, 3}, {8, 3}, {5, 3}, {7, 5}}}), nan_value, 3 / std::sqrt(2.0)},
      {"repeated points as paths", polyline({{{0, 0}, {0, 0}}}), polyline({{{3, 4}, {3, 4}}}), nan_value, 5},
  };
  for (const Case& c : cases) {
    // Distance is symmetric, so both orders share one expected value.
    for (const bool swapped : {false, true}) {
      const double d = swapped ? distance(*c.b, *c.a, c.max) : distance(*c.a, *c.b, c.max);
      // NaN needs its own branch because EXPECT_NEAR fails whenever either value is NaN.
      if (std::isnan(c.expected))
        EXPECT_TRUE(std::isnan(d)) << c.name << " " << swapped << ": " << d;
      else
        EXPECT_NEAR(c.expected, d, 1e-12) << c.name << " " << swapped;
    }
  }
  EXPECT_EQ(Operator::type_distance, Operator_distance::local()->get_operator_type());
}

TEST(Operator_distance, closest_points) {
  struct Case {
    const char* name;
    Shared a, b;
    // Vertex indices run on across paths. In "second path" the first path holds vertices 0 and 1,
    // so the segment from (4, 0) to (8, 0) starts at vertex 3, and (6, 0) is halfway along it at
    // 0.5. A point of a multipoint has parameter 0. A point inside a polygon is its own closest
    // point there, with index -1 and a NaN parameter.
    Output expected_a, expected_b;
  } const cases[] = {
      {"segments", polyline({{{0, 0}, {10, 0}}}), polyline({{{5, 3}, {5, 10}}}), output({5, 0}, 0, 0.5),
       output({5, 3}, 0, 0)},
      {"second path", polyline({{{0, 9}, {1, 9}}, {{0, 0}, {4, 0}, {8, 0}}}), polyline({{{6, -1}, {6, -4}}}),
       output({6, 0}, 3, 0.5), output({6, -1}, 0, 0)},
      {"point inside a polygon", points({{5, 5}}), polygon({rect(0, 0, 10, 10)}), output({5, 5}, 0, 0),
       output({5, 5}, -1, nan_value)},
      {"identical points", std::make_shared<Point>(2, 3), std::make_shared<Point>(2, 3), output({2, 3}, 0, 0),
       output({2, 3}, 0, 0)},
      {"point beside a segment", std::make_shared<Point>(3, 4), polyline({{{0, 0}, {0, 10}}}), output({3, 4}, 0, 0),
       output({0, 4}, 0, 0.4)},
  };
  // Coordinates are compared exactly, as the tables use values that come out whole. The parameter
  // gets a small tolerance because it may be a fraction such as 0.4, which a double cannot hold
  // exactly.
  const auto expect_output = [](const Output& expected, const Output& actual, const std::string& what) {
    EXPECT_EQ(expected.point.x, actual.point.x) << what;
    EXPECT_EQ(expected.point.y, actual.point.y) << what;
    EXPECT_EQ(expected.vertex_index, actual.vertex_index) << what;
    if (std::isnan(expected.segment_parameter))
      EXPECT_TRUE(std::isnan(actual.segment_parameter)) << what;
    else
      EXPECT_NEAR(expected.segment_parameter, actual.segment_parameter, 1e-12) << what;
  };
  for (const Case& c : cases) {
    // The output pointers are swapped together with the operands, so oa describes c.a in both
    // passes and the expectations need no swapping.
    for (const bool swapped : {false, true}) {
      Output oa, ob;
      if (swapped)
        distance(*c.b, *c.a, nan_value, &ob, &oa);
      else
        distance(*c.a, *c.b, nan_value, &oa, &ob);
      const std::string what = std::string(c.name) + (swapped ? " swapped" : "");
      expect_output(c.expected_a, oa, what + " a");
      expect_output(c.expected_b, ob, what + " b");
    }
  }
  // Beyond the maximum the outputs are left alone.
  Output untouched = output({-7, -7}, 42, 0.25);
  // The points are 10 apart and the maximum is 1, so the index 42 set beforehand must survive. The
  // call also passes a null pointer for the output that is not wanted.
  EXPECT_TRUE(std::isnan(distance(Point(0, 0), Point(10, 0), 1, &untouched, nullptr)));
  EXPECT_EQ(42, untouched.vertex_index);
}

// GEOS's distance on seeded random pairs of every type, both orders; the
// closest points lie on their geometries (GEOS: at distance 0) and as far
// apart as the distance, and of disjoint pairs they are those of the scan.
TEST(Operator_distance, random_pairs_against_geos) {
  Testing::Geos_oracle geos;
  const GEOSContextHandle_t c = geos.context();
  const auto geos_distance = [&](const GEOSGeometry* a, const GEOSGeometry* b) {
    // Starting from NaN means that a GEOS call which fails without writing a result cannot pass
    // the comparisons that follow.
    double d = nan_value;
    GEOSDistance_r(c, a, b, &d);
    return d;
  };
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Testing::Random_geometries random(seed);
    // The grid is switched on for every third seed, 100 of the 300.
    random.set_grid(seed % 3 == 0);
    // Only the multipoint and the point take the other geometry into account; the remaining kinds
    // ignore `near`.
    const auto make = [&](int kind, const Geometry* near) -> Shared {
      switch (kind) {
        case 0:
          return random.polygon();
        case 1:
          return random.envelope();
        case 2:
          return random.polyline();
        case 3:
          return random.line();
        case 4:
          return random.multi_point(near);
        default:
          return random.point(near);
      }
    };
    // a has to be made first: b may be placed near it, and both draw from the same generator, so
    // another order would give each seed a different pair.
    const Shared a = make(random.count(0, 5), nullptr);
    const Shared b = make(random.count(0, 5), a.get());
    SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(a->get_geometry_type()) + " " +
                 std::to_string(b->get_geometry_type()));
    const auto ga = geos.convert(*a), gb = geos.convert(*b);
    const double expected = geos_distance(ga.get(), gb.get());
    for (const bool swapped : {false, true}) {
      Output oa, ob;
      const double d = swapped ? distance(*b, *a, nan_value, &ob, &oa) : distance(*a, *b, nan_value, &oa, &ob);
      // A wrong distance ends the whole test here, since the checks below build on d.
      ASSERT_NEAR(expected, d, 1e-9) << "seed " << seed << " swapped " << swapped << geos.wkt(ga.get()) << " "
                                     << geos.wkt(gb.get());
      EXPECT_NEAR(d, Point_2D::distance(oa.point, ob.point), 1e-9) << "seed " << seed;
      const Geometry& first = swapped ? *b : *a;
      const Geometry& second = swapped ? *a : *b;
      // The scan casts both operands to multi-vertex geometries, which the type test guarantees.
      // Requiring d > 0 leaves out touching, crossing and contained pairs, for which the scan has
      // no answer.
      if (d > 0 && Geometry::is_multi_vertex(a->get_geometry_type()) &&
          Geometry::is_multi_vertex(b->get_geometry_type()))
        expect_as_scanned(first, second, d, swapped ? ob : oa, swapped ? oa : ob, "seed " + std::to_string(seed));
      // The reported points are turned into GEOS points so that GEOS itself can say whether they
      // lie on the geometry, interiors included. Rounding can put a closest point slightly off its
      // segment, hence the tolerance below.
      const auto pa = geos.own_(GEOSGeom_createPointFromXY_r(c, oa.point.x, oa.point.y));
      const auto pb = geos.own_(GEOSGeom_createPointFromXY_r(c, ob.point.x, ob.point.y));
      EXPECT_NEAR(0, geos_distance(pa.get(), ga.get()), 1e-9) << "seed " << seed;
      EXPECT_NEAR(0, geos_distance(pb.get(), gb.get()), 1e-9) << "seed " << seed;
      // A maximum just below the distance gives NaN, one at it the distance.
      if (d > 0) {
        // The margin is relative: a distance of 5 is tried with a maximum about 5e-9 smaller. A
        // distance of 0 is excluded because the product would be 0 again, which is not below it.
        EXPECT_TRUE(std::isnan(distance(*a, *b, d * (1 - 1e-9)))) << "seed " << seed;
      }
      // Exact equality is asked for although d may come from the swapped call, so the distance
      // must have the same bits in both orders. When d is 0 this also checks that a maximum of 0
      // is met by touching geometries.
      EXPECT_EQ(d, distance(*a, *b, d)) << "seed " << seed << " " << a->get_geometry_type() << " "
                                        << b->get_geometry_type();
    }
  }
}

// Long random walks, so that whole runs of segments are passed over: GEOS's
// distance, and the closest points on the segments the outputs name.
TEST(Operator_distance, long_paths_against_geos) {
  Testing::Geos_oracle geos;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(-1, 1);
    // Makes one open path of 50 to 299 vertices, each step moving at most 1 along either axis. The
    // starting point is passed by value and serves as the running position.
    const auto walk = [&](double x, double y) -> Shared {
      Testing::Path path;
      for (int i = 0, n = 50 + int(rng() % 250); i < n; ++i) {
        path.push_back({x, y});
        x += step(rng);
        y += step(rng);
      }
      return polyline({path});
    };
    const Shared a = walk(0, 0), b = walk(15, 3);
    double expected = nan_value;
    // The converted geometries are temporaries that live until the end of this statement, so the
    // raw pointers stay valid during the call and must not be kept.
    GEOSDistance_r(geos.context(), geos.convert(*a).get(), geos.convert(*b).get(), &expected);
    Output oa, ob;
    const double d = distance(*a, *b, nan_value, &oa, &ob);
    ASSERT_NEAR(expected, d, 1e-9) << "seed " << seed;
    // Rebuilds the segment that an output names and measures how far the reported point is from
    // the one at the reported parameter. This catches an index and a parameter that do not belong
    // to the point. The end vertex wraps to the path's start when the index is the last of its
    // path.
    const auto on_segment = [](const Geometry& g, const Output& o) {
      const auto& mp = static_cast<const Multi_path&>(g);
      const int path = mp.get_path_index_from_point_index(o.vertex_index);
      const int next = o.vertex_index + 1 < mp.get_path_end(path) ? o.vertex_index + 1 : mp.get_path_start(path);
      return Point_2D::distance(o.point,
                                Line(mp.get_xy(o.vertex_index), mp.get_xy(next)).get_coord_2D(o.segment_parameter));
    };
    // Walks that cross have distance 0 and are checked on the distance alone.
    if (d > 0) {
      EXPECT_NEAR(0, on_segment(*a, oa), 1e-9) << "seed " << seed;
      EXPECT_NEAR(0, on_segment(*b, ob), 1e-9) << "seed " << seed;
      EXPECT_NEAR(d, Point_2D::distance(oa.point, ob.point), 1e-9) << "seed " << seed;
    }
  }
}

// A ring of n vertices around (cx, cy), its radius r waving by `wave` and
// jittered by up to `jitter`; clockwise, counter-clockwise with `hole`.
Testing::Path wavy_ring(int n, double cx, double cy, double r, double wave, double jitter, bool hole,
                        std::mt19937& rng) {
  // The distribution requires its lower bound not to exceed the upper, so the jitter must not be
  // negative; with 0 the radius gets no noise.
  std::uniform_real_distribution<double> noise(-jitter, jitter);
  Testing::Path ring;
  for (int i = 0; i < n; ++i) {
    // A falling angle runs clockwise: with n = 300 the ring starts at the right, and i = 75 gives
    // minus a quarter turn, the bottom. The first vertex is not repeated at the end.
    const double t = (hole ? 6.283185307179586 : -6.283185307179586) * i / n;
    // The radius stays within wave + jitter of r. The cases below depend on this to keep rings
    // apart: 100 with 3 and 0.5 stays between 96.5 and 103.5, and 110 with 2 and 0.5 between 107.5
    // and 112.5.
    const double radius = r + wave * std::sin(7 * t) + noise(rng);
    ring.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
  }
  return ring;
}

// Repeats the first vertex so that a polyline, which does not join its ends by itself, also has
// the last segment. The ring must not be empty.
Testing::Path closed(Testing::Path ring) {
  ring.push_back(ring.front());
  return ring;
}

std::vector<Point_2D> vertices_of(const Testing::Path& path) {
  std::vector<Point_2D> list;
  for (const auto& xy : path) list.push_back({xy.first, xy.second});
  return list;
}

// Disjoint pairs whose envelopes overlap, large enough that runs of their
// segments and points are paired and passed over by boxes: the distance and
// both closest points are those of the scan of every pair, bit for bit, ties
// included (the square outlines on the integer grid tie at many pairs), and
// GEOS's distance agrees.
TEST(Operator_distance, disjoint_pairs_with_overlapping_envelopes) {
  Testing::Geos_oracle geos;
  struct Case {
    const char* name;
    // Each case builds its pair from the generator it is handed, so different seeds give different
    // shapes of the same arrangement.
    std::function<std::pair<Shared, Shared>(std::mt19937&)> make;
  };
  // Walks up the left side, along the top, down the right and back along the bottom in steps of 1,
  // which is clockwise. Each side leaves its final corner to the next one, so no vertex repeats; a
  // 60 by 60 outline has 240. Whole coordinates are exact in a double, which makes the ties exact
  // as well.
  const auto square_outline = [](double x0, double y0, double x1, double y1, bool hole) {
    Testing::Path ring;
    for (double y = y0; y < y1; ++y) ring.push_back({x0, y});
    for (double x = x0; x < x1; ++x) ring.push_back({x, y1});
    for (double y = y1; y > y0; --y) ring.push_back({x1, y});
    for (double x = x1; x > x0; --x) ring.push_back({x, y0});
    return hole ? reversed(ring) : ring;
  };
  const Case cases[] = {
      {"ring in an annulus",
       [](std::mt19937& rng) {
         // C++ leaves the order in which the two arguments are evaluated open, so which polygon
         // draws from the generator first may vary between compilers. The checks hold either way,
         // since the rings' radius ranges do not overlap.
         return std::make_pair(
             polygon({wavy_ring(300, 0, 0, 100, 3, 0.5, false, rng)}),
             polygon({wavy_ring(200, 0, 0, 130, 2, 0.5, false, rng), wavy_ring(350, 0, 0, 110, 2, 0.5, true, rng)}));
       }},
      {"closed paths in an annulus's outline",
       [](std::mt19937& rng) {
         // As polylines the same rings have no interior, so the distance comes from the outlines
         // alone.
         return std::make_pair(polyline({closed(wavy_ring(300, 0, 0, 100, 3, 0.5, false, rng))}),
                               polyline({closed(wavy_ring(200, 0, 0, 130, 2, 0.5, false, rng)),
                                         closed(wavy_ring(350, 0, 0, 110, 2, 0.5, true, rng))}));
       }},
      {"annulus against a polyline in its hole",
       [](std::mt19937& rng) {
         return std::make_pair(
             polygon({wavy_ring(200, 0, 0, 130, 2, 0.5, false, rng), wavy_ring(350, 0, 0, 110, 2, 0.5, true, rng)}),
             polyline({closed(wavy_ring(300, 0, 0, 100, 3, 0.5, false, rng))}));
       }},
      {"paths in the holes of a multipart polygon",
       [](std::mt19937& rng) {
         Testing::Paths rings, paths;
         for (int k = 0; k < 4; ++k) {
           // The centres are (0, 0), (300, 0), (0, 300) and (300, 300). A part reaches at most
           // 132.5 from its centre, so neighbouring parts stay at least 35 apart.
           const double cx = 300.0 * (k % 2), cy = 300.0 * (k / 2);
           rings.push_back(wavy_ring(60, cx, cy, 130, 2, 0.5, false, rng));
           rings.push_back(wavy_ring(90, cx, cy, 110, 2, 0.5, true, rng));
           // The radius shrinks by 1 per part, so the gap to the hole generally widens from the
           // first part to the last. These paths are left open, without the segment back to their
           // start.
           paths.push_back(wavy_ring(80, cx, cy, 100 - k, 3, 0.5, false, rng));
         }
         return std::make_pair(polygon(rings), polyline(paths));
       }},
      {"multipoint in an annulus's hole",
       [](std::mt19937& rng) {
         // The points stay within 100 of the centre, while the vertices of the hole's ring are at
         // least 107.5 away.
         std::uniform_real_distribution<double> angle(0, 6.283185307179586), radius(0, 100);
         std::vector<Point_2D> list;
         for (int i = 0; i < 400; ++i) {
           const double t = angle(rng), r = radius(rng);
           list.push_back({r * std::cos(t), r * std::sin(t)});
         }
         return std::make_pair(
             polygon({wavy_ring(200, 0, 0, 130, 2, 0.5, false, rng), wavy_ring(350, 0, 0, 110, 2, 0.5, true, rng)}),
             points(list));
       }},
      {"multipoint around a polyline",
       [](std::mt19937& rng) {
         return std::make_pair(points(vertices_of(wavy_ring(300, 0, 0, 100, 3, 0.5, false, rng))),
                               polyline({wavy_ring(250, 0, 0, 90, 3, 0.5, false, rng)}));
       }},
      {"interleaved multipoints",
       [](std::mt19937& rng) {
         // Both sets share the band from 96.5 to 103.5. They may mix freely, because points have
         // no interior and only coinciding ones would be at distance 0.
         return std::make_pair(points(vertices_of(wavy_ring(300, 0, 0, 100, 3, 0.5, false, rng))),
                               points(vertices_of(wavy_ring(500, 0, 0, 100, 3, 0.5, true, rng))));
       }},
      // A millionth apart at ten million, most segment pairs clear of each
      // other by more than the crossing test's rounding, some not.
      {"rings a hair apart far from the origin",
       [](std::mt19937& rng) {
         // Near ten million neighbouring doubles are about 1.9e-9 apart, so the gap of 1e-6 is
         // only some 500 of those steps. The rings have no wave or jitter, which keeps the gap
         // even all the way round.
         const double r = 100 + double(rng() % 50);
         return std::make_pair(polygon({wavy_ring(300, 1e7, 1e7, r, 0, 0, false, rng)}),
                               polygon({wavy_ring(300, 1e7, 1e7, r + 20, 0, 0, false, rng),
                                        wavy_ring(300, 1e7, 1e7, r + 1e-6, 0, 0, true, rng)}));
       }},
      {"square outlines on the grid",
       [&square_outline](std::mt19937& rng) {
         // The inset is 0, 1 or 2. It widens the gaps on the left and at the top to 3 + inset,
         // while the right and bottom stay 3 from the hole at 5 to 55. The distance is therefore 3
         // for each inset, reached by many pairs at once.
         const double inset = double(rng() % 3);
         return std::make_pair(polygon({square_outline(0, 0, 60, 60, false), square_outline(5, 5, 55, 55, true)}),
                               polygon({square_outline(8 + inset, 8, 52, 52 - inset, false)}));
       }},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      // A fresh generator for each case and seed keeps a pair independent of the cases before it,
      // so adding or reordering cases does not change the others.
      std::mt19937 rng(seed);
      const auto pair = c.make(rng);
      const Shared& a = pair.first;
      const Shared& b = pair.second;
      double expected = nan_value;
      GEOSDistance_r(geos.context(), geos.convert(*a).get(), geos.convert(*b).get(), &expected);
      for (const bool swapped : {false, true}) {
        const Geometry& first = swapped ? *b : *a;
        const Geometry& second = swapped ? *a : *b;
        const std::string what = std::string(c.name) + " seed " + std::to_string(seed) + (swapped ? " swapped" : "");
        Output oa, ob;
        const double d = distance(first, second, nan_value, &oa, &ob);
        // Guards the scan's precondition: a case whose geometries met would make the comparison
        // below meaningless. NaN left by a failed GEOS call is stopped here too.
        ASSERT_GT(expected, 0) << what;
        // The tolerance is absolute up to a distance of 1 and relative beyond it.
        EXPECT_NEAR(expected, d, 1e-9 * std::max(1.0, expected)) << what;
        expect_as_scanned(first, second, d, oa, ob, what);
        // A maximum just below the distance gives NaN, one at it the same
        // distance.
        EXPECT_TRUE(std::isnan(distance(first, second, d * (1 - 1e-9)))) << what;
        // The limit must not alter the result by even one bit when it equals the distance, here
        // with the operands in the same order as in the unlimited call.
        EXPECT_EQ(d, distance(first, second, d)) << what;
      }
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
