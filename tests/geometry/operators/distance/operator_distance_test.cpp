#include "geometry/operators/distance/operator_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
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

const double nan_value = std::numeric_limits<double>::quiet_NaN();

using Testing::points;
using Testing::polygon;
using Testing::polyline;

double distance(const Geometry& a, const Geometry& b, double max = nan_value, Output* oa = nullptr,
                Output* ob = nullptr) {
  return Operator_distance::local()->execute(a, b, nullptr, oa, ob, max);
}

TEST(Operator_distance, distances) {
  const Shared square = polygon({rect(0, 0, 100, 100)});
  const Shared holed = polygon({rect(0, 0, 100, 100), reversed(rect(40, 40, 60, 60))});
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
    for (const bool swapped : {false, true}) {
      const double d = swapped ? distance(*c.b, *c.a, c.max) : distance(*c.a, *c.b, c.max);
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
  EXPECT_TRUE(std::isnan(distance(Point(0, 0), Point(10, 0), 1, &untouched, nullptr)));
  EXPECT_EQ(42, untouched.vertex_index);
}

// GEOS's distance on seeded random pairs of every type, both orders; the
// closest points lie on their geometries (GEOS: at distance 0) and as far
// apart as the distance.
TEST(Operator_distance, random_pairs_against_geos) {
  Testing::Geos_oracle geos;
  const GEOSContextHandle_t c = geos.context();
  const auto geos_distance = [&](const GEOSGeometry* a, const GEOSGeometry* b) {
    double d = nan_value;
    GEOSDistance_r(c, a, b, &d);
    return d;
  };
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Testing::Random_geometries random(seed);
    random.set_grid(seed % 3 == 0);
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
    const Shared a = make(random.count(0, 5), nullptr);
    const Shared b = make(random.count(0, 5), a.get());
    SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(a->get_geometry_type()) + " " +
                 std::to_string(b->get_geometry_type()));
    const auto ga = geos.convert(*a), gb = geos.convert(*b);
    const double expected = geos_distance(ga.get(), gb.get());
    for (const bool swapped : {false, true}) {
      Output oa, ob;
      const double d = swapped ? distance(*b, *a, nan_value, &ob, &oa) : distance(*a, *b, nan_value, &oa, &ob);
      ASSERT_NEAR(expected, d, 1e-9) << "seed " << seed << " swapped " << swapped << geos.wkt(ga.get()) << " "
                                     << geos.wkt(gb.get());
      EXPECT_NEAR(d, Point_2D::distance(oa.point, ob.point), 1e-9) << "seed " << seed;
      const auto pa = geos.own_(GEOSGeom_createPointFromXY_r(c, oa.point.x, oa.point.y));
      const auto pb = geos.own_(GEOSGeom_createPointFromXY_r(c, ob.point.x, ob.point.y));
      EXPECT_NEAR(0, geos_distance(pa.get(), ga.get()), 1e-9) << "seed " << seed;
      EXPECT_NEAR(0, geos_distance(pb.get(), gb.get()), 1e-9) << "seed " << seed;
      // A maximum just below the distance gives NaN, one at it the distance.
      if (d > 0) {
        EXPECT_TRUE(std::isnan(distance(*a, *b, d * (1 - 1e-9)))) << "seed " << seed;
      }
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
    GEOSDistance_r(geos.context(), geos.convert(*a).get(), geos.convert(*b).get(), &expected);
    Output oa, ob;
    const double d = distance(*a, *b, nan_value, &oa, &ob);
    ASSERT_NEAR(expected, d, 1e-9) << "seed " << seed;
    const auto on_segment = [](const Geometry& g, const Output& o) {
      const auto& mp = static_cast<const Multi_path&>(g);
      const int path = mp.get_path_index_from_point_index(o.vertex_index);
      const int next = o.vertex_index + 1 < mp.get_path_end(path) ? o.vertex_index + 1 : mp.get_path_start(path);
      return Point_2D::distance(o.point,
                                Line(mp.get_xy(o.vertex_index), mp.get_xy(next)).get_coord_2D(o.segment_parameter));
    };
    if (d > 0) {
      EXPECT_NEAR(0, on_segment(*a, oa), 1e-9) << "seed " << seed;
      EXPECT_NEAR(0, on_segment(*b, ob), 1e-9) << "seed " << seed;
      EXPECT_NEAR(d, Point_2D::distance(oa.point, ob.point), 1e-9) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
