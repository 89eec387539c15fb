/*
 * Checks the removal of vertices that lie within a given deviation of the simplified path. Small
 * hand-made paths fix the rules for ties, collapsed parts and distances beyond a segment's ends,
 * and random walks are compared with the simplification in GEOS. Other tests look at which
 * geometry types are returned as they are or converted, and at the cursor form with its progress
 * reports. Most checks go through generalize() and then vertices(), which flattens the result into
 * one list.
 */
#include "geometry/operators/generalize/operator_generalize.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Shared = std::shared_ptr<Geometry>;

Shared generalize(const Shared& g, double deviation, bool remove_degenerate = false) {
  return Operator_generalize::local()->execute(g, deviation, remove_degenerate, nullptr);
}

// The cast is unchecked, so only geometries made of many vertices may come in here. Paths are
// joined without a mark between them: a result of two paths reads like one longer path.
std::vector<std::pair<double, double>> vertices(const Shared& g) {
  std::vector<std::pair<double, double>> out;
  const auto& m = static_cast<const Multi_vertex_geometry&>(*g);
  for (int i = 0; i < m.get_point_count(); ++i) out.push_back({m.get_xy(i).x, m.get_xy(i).y});
  return out;
}

TEST(Operator_generalize, registered_and_pass_through) {
  // Pins the numeric value of the operator type as well as its registration in the factory.
  EXPECT_EQ(10204,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_generalize)->get_operator_type()));
  const Shared points = std::make_shared<Multi_point>(), point = std::make_shared<Point>(1, 2);
  const Shared empty_polygon = std::make_shared<Polygon>();
  // Equality of shared pointers compares addresses, so these three lines require the very same
  // object back, not an equal copy.
  EXPECT_EQ(points, generalize(points, 1));
  EXPECT_EQ(point, generalize(point, 1));
  EXPECT_EQ(empty_polygon, generalize(empty_polygon, 1));
  expect_throw_with_message<std::invalid_argument>([&] { generalize(nullptr, 1); }, "null param is not allowed.");
  // An envelope and a single line have no vertex list to thin out; they come back as a polygon and
  // a polyline.
  EXPECT_EQ(Geometry::polygon, generalize(std::make_shared<Envelope>(0, 0, 1, 1), 0.1)->get_geometry_type());
  EXPECT_EQ(Geometry::polyline, generalize(std::make_shared<Line>(0, 0, 1, 1), 0.1)->get_geometry_type());
}

TEST(Operator_generalize, paths) {
  using V = std::vector<std::pair<double, double>>;
  const auto line = [](const Testing::Paths& p) { return std::make_shared<Polyline>(Testing::polyline_of(p)); };
  const auto ring = [](const Testing::Paths& p) { return std::make_shared<Polygon>(Testing::polygon_of(p)); };
  struct Case {
    const char* name;
    Shared input;
    // An inner vertex goes when its distance is at most this value. In the splitting case (2, 2)
    // is 2 away from the chord and stays; (1, 0.9) is then about 0.07 from the new chord to (2, 2)
    // and goes. Zero still removes collinear vertices, while a negative value keeps every vertex.
    // Distance is to the segment, not its infinite line: (3, 0) is 2 away from the segment (0, 0)
    // to (1, 0).
    double deviation;
    // Without it, a ring reduced to two vertices is filled up to three by repeating the last one,
    // hence (0, 3) twice. With it, that ring goes altogether, and so does a path whose remaining
    // length of 0.2 is below the deviation.
    bool remove_degenerate;
    V expected;
  } const cases[] = {
      {"inner vertices within the deviation",
       line({{{0, 0}, {1, 0.1}, {2, -0.1}, {3, 0}}}),
       0.5,
       false,
       {{0, 0}, {3, 0}}},
      {"the farthest vertex splits",
       line({{{0, 0}, {1, 0.9}, {2, 2}, {3, 0.9}, {4, 0}}}),
       0.5,
       false,
       {{0, 0}, {2, 2}, {4, 0}}},
      {"a vertex at exactly the deviation goes", line({{{0, 0}, {1, 0.5}, {2, 0}}}), 0.5, false, {{0, 0}, {2, 0}}},
      {"a short path collapses and goes",
       line({{{0, 0}, {0.1, 0.1}, {0.2, 0}}, {{5, 5}, {6, 6}}}),
       0.5,
       true,
       {{5, 5}, {6, 6}}},
      {"a zero deviation removes collinear vertices",
       line({{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}),
       0,
       false,
       {{0, 0}, {2, 0}, {2, 1}}},
      {"a negative deviation keeps everything", line({{{0, 0}, {1, 0}, {2, 0}}}), -1, false, {{0, 0}, {1, 0}, {2, 0}}},
      {"a ring within the deviation of its first vertex",
       ring({{{0, 0}, {0, 0.1}, {0.1, 0.1}}}),
       1,
       true,
       {{0, 0}, {0, 0.1}, {0.1, 0.1}}},
      {"a ring reduced to two vertices",
       ring({{{0, 0}, {0, 1}, {0.1, 2}, {0, 3}, {-0.1, 2}}}),
       0.5,
       false,
       {{0, 0}, {0, 3}, {0, 3}}},
      {"and without degenerate parts", ring({{{0, 0}, {0, 1}, {0.1, 2}, {0, 3}, {-0.1, 2}}}), 0.5, true, {}},
      {"a square keeps its corners", ring({Testing::rect(0, 0, 4, 4)}), 0.5, false, {{0, 0}, {0, 4}, {4, 4}, {4, 0}}},
      {"a one-point path is dropped", line({{{0, 0}, {4, 0}}}), 0.5, false, {{0, 0}, {4, 0}}},
      {"on the line past the end is not near the segment",
       line({{{0, 0}, {3, 0}, {1, 0}}}),
       0.5,
       false,
       {{0, 0}, {3, 0}, {1, 0}}},
      {"and before the start", line({{{0, 0}, {-2, 0}, {1, 0}}}), 0.5, false, {{0, 0}, {-2, 0}, {1, 0}}},
      {"just beyond the deviation far from the origin",
       line({{{1000, 1000}, {1001, 1000.001000001}, {1002, 1000}}}),
       0.001,
       false,
       {{1000, 1000}, {1001, 1000.001000001}, {1002, 1000}}},
      {"just within it",
       line({{{1000, 1000}, {1001, 1000.000999999}, {1002, 1000}}}),
       0.001,
       false,
       {{1000, 1000}, {1002, 1000}}},
  };
  // Compared exactly: the vertices that remain are input vertices with their coordinates
  // unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, vertices(generalize(c.input, c.deviation, c.remove_degenerate))) << c.name;
}

TEST(Operator_generalize, cursor_and_progress) {
  auto line = std::make_shared<Polyline>();
  line->start_path(0, 0);
  // The zigzag stays within 0.01 of the chord from (0, 0) to (3000, 0), so a single pass over the
  // inner vertices removes them all and two vertices are left.
  for (int i = 1; i <= 3000; ++i) line->line_to(i, (i % 2) * 0.01);
  auto reports = std::make_shared<int>(0);
  Progress_tracker count(reports, [](const std::shared_ptr<void>& d) { ++*static_cast<int*>(d.get()); });
  const auto cursor = Operator_generalize::local()->execute(
      std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{line, line}), 0.5, false,
      &count);
  EXPECT_EQ(2, static_cast<const Polyline&>(*cursor->next()).get_point_count());
  EXPECT_EQ(0, cursor->get_geometry_ID());
  EXPECT_EQ(2, static_cast<const Polyline&>(*cursor->next()).get_point_count());
  EXPECT_EQ(nullptr, cursor->next());
  // Two lines of 2999 inner vertices make 5998, which holds 1024 five times. A counter started
  // anew for each line would report only twice per line, four in all.
  EXPECT_EQ(5, *reports) << "every 1024 vertices examined across the cursor";
}

// GEOS's Douglas-Peucker simplify removes a vertex at exactly the tolerance
// too; off the grid, distances tie too rarely for rounding to matter.
TEST(Operator_generalize, agrees_with_GEOS_simplify_on_random_walks) {
  Testing::Geos_oracle geos;
  // The fixed seed gives the same walks on every run, so a failing round can be repeated.
  std::mt19937 rng(108);
  std::uniform_real_distribution<double> step(-1, 1);
  for (int round = 0; round < 100; ++round) {
    auto line = std::make_shared<Polyline>();
    double x = 0, y = 0;
    line->start_path(x, y);
    for (int i = 0, n = 2 + round * 3; i < n; ++i) line->line_to(x += step(rng) + 0.3, y += step(rng));
    // Repeats every 40 rounds, from 0.05 up to 0.83, while the lines keep growing. Rounds 0, 40
    // and 80 thus share the deviation 0.05 with lines of 3, 123 and 243 vertices.
    const double deviation = 0.05 + 0.02 * (round % 40);
    const Testing::Geos_oracle::Geos_geometry expected =
        geos.own_(GEOSSimplify_r(geos.context(), geos.convert(*line).get(), deviation));
    const Testing::Geos_oracle::Geos_geometry got = geos.convert(*generalize(line, deviation));
    // GEOS hands a one-line collection back as its line.
    const GEOSGeometry* got_line = GEOSGetGeometryN_r(geos.context(), got.get(), 0);
    EXPECT_EQ(geos.wkt(expected.get()), geos.wkt(got_line)) << "round " << round;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
