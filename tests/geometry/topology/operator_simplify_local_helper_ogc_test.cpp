// The OGC rules of the simplicity test, each case beside its planar answer.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "tests/geometry/test_multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Helper = OperatorSimplifyLocalHelper;
using R = Non_simple_result;

// The answers are 0 for not simple, 1 for weakly simple and 2 for simple. For ring faults the
// index counts rings, not vertices: a misplaced hole listed third gives 2.
struct Expected {
  int simple;
  int reason;
  int index1;  // -2: not checked (either vertex of an equal pair may come first)
};

struct Simplify_local_helper_ogc_case {
  const char* why;
  Test_paths paths;
  Expected planar;
  Expected ogc;
};

// The checks are not fatal, so one wrong answer still reports its reason and index, and the
// remaining cases still run. r has to be a reference: check fills it in a call that is another
// argument of the same expression, and a copy might be made before that call.
void expect(int answer, const Non_simple_result& r, const Expected& e, const char* why, const char* test) {
  EXPECT_EQ(e.simple, answer) << test << ": " << why;
  EXPECT_EQ(e.reason, r.reason) << test << ": " << why;
  if (e.index1 != -2) {
    EXPECT_EQ(e.index1, r.index1) << test << ": " << why;
  }
}

template <typename T>
void check(const Simplify_local_helper_ogc_case& c) {
  // One result serves both tests, so each call has to overwrite what the one before left, also
  // when it finds nothing wrong: a simple answer is expected to bring back none and -1.
  T const g = make_multi_path<T>(c.paths);
  Non_simple_result r;
  expect(Helper::is_simple_planar(g, nullptr, false, &r, nullptr), r, c.planar, c.why, "planar");
  expect(Helper::is_simple_OGC(g, nullptr, false, &r, nullptr), r, c.ogc, c.why, "OGC");
}

const Expected simple = {2, R::none, -1};

TEST(OperatorSimplifyLocalHelper_OGC, polyline_cases) {
  // The two answers part where a closed path is touched. Two triangles that both start at (0, 0)
  // pass the planar test, but under OGC a closed path has no end points, so the contact counts as
  // a tangency. Open paths may share ends freely, even three at (5, 5). Where both tests reject a
  // case, they still give different reasons.
  const Simplify_local_helper_ogc_case cases[] = {
      {"a path closed by its last vertex", {{{0, 0}, {0, 10}, {10, 10}, {0, 0}}}, simple, simple},
      {"two open paths meeting end to end", {{{0, 0}, {5, 5}}, {{5, 5}, {10, 0}}}, simple, simple},
      {"three open paths meeting at their ends",
       {{{0, 0}, {5, 5}}, {{5, 5}, {10, 0}}, {{5, 5}, {5, 10}}},
       simple,
       simple},
      {"an end on another path's interior vertex",
       {{{0, 0}, {5, 5}, {10, 0}}, {{5, 5}, {5, 10}}},
       {0, R::cross_over, -2},
       {0, R::OGC_self_tangency, -2}},
      {"closed paths touching at their start vertices",
       {{{0, 0}, {0, 5}, {5, 5}, {0, 0}}, {{0, 0}, {5, 0}, {5, -5}, {0, 0}}},
       simple,
       {0, R::OGC_self_tangency, -2}},
      {"a closed path's start on an open path's end",
       {{{0, 0}, {0, 5}, {5, 5}, {0, 0}}, {{0, 0}, {-5, -5}}},
       simple,
       {0, R::OGC_self_tangency, -2}},
      {"a path touching itself at two interior vertices",
       {{{0, 0}, {5, 5}, {10, 5}, {10, 10}, {5, 5}, {0, 10}}},
       {0, R::cross_over, -2},
       {0, R::OGC_self_tangency, -2}},
      // A path passes through a point once, except where it closes.
      {"a path's start on its own interior vertex",
       {{{5, 5}, {0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}},
       {0, R::cross_over, -2},
       {0, R::OGC_self_tangency, -2}},
      {"a path's end on its own interior vertex",
       {{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 0}}},
       {0, R::cross_over, -2},
       {0, R::OGC_self_tangency, -2}},
  };
  for (const auto& c : cases) check<Polyline>(c);
}

// Exterior rings run clockwise, holes counter-clockwise.
const std::vector<Point_2D> ogc_square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const std::vector<Point_2D> simplify_local_helper_ogc_hole = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
// The square with vertices in the middle of its bottom, right and top sides.
const std::vector<Point_2D> square_with_midpoints = {{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 5}, {10, 0}, {5, 0}};

TEST(OperatorSimplifyLocalHelper_OGC, polygon_cases) {
  // One contact leaves the interior whole, two can split it: the hole through (5, 0) and (10, 5)
  // cuts off the corner at (10, 0). Two holes do the same together, through (5, 0), (5, 5) and (5,
  // 10). A ring that only touches itself at (5, 5) fails under OGC alone, while loops that run
  // straight through each other there fail both tests.
  const Simplify_local_helper_ogc_case cases[] = {
      {"a square", {ogc_square}, simple, simple},
      {"a square with a hole", {ogc_square, simplify_local_helper_ogc_hole}, simple, simple},
      {"a hole touching its exterior ring at one point",
       {square_with_midpoints, {{5, 0}, {7, 3}, {3, 3}}},
       simple,
       simple},
      {"a hole touching its exterior ring at two points",
       {square_with_midpoints, {{5, 0}, {10, 5}, {5, 3}}},
       simple,
       {0, R::OGC_disconnected_interior, 1}},
      {"two holes touching each other and the exterior ring: a wall across",
       {square_with_midpoints, {{5, 0}, {7, 5}, {5, 5}}, {{5, 5}, {5, 10}, {3, 7}}},
       simple,
       {0, R::OGC_disconnected_interior, -2}},
      {"two holes touching each other only",
       {ogc_square, {{2, 2}, {5, 2}, {5, 5}}, {{5, 5}, {8, 5}, {8, 8}}},
       simple,
       simple},
      {"a ring pinched into two loops touching at a vertex",
       {{{5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 0}, {0, 10}}},
       simple,
       {0, R::OGC_polygon_self_tangency, -2}},
      {"a ring whose loops cross at a shared vertex",
       {{{0, 5}, {5, 5}, {10, 5}, {10, 0}, {5, 0}, {5, 5}, {5, 10}, {0, 10}}},
       {0, R::cross_over, -2},
       {0, R::cross_over, -2}},
      {"two polygons without holes touching at a corner",
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}},
       simple,
       simple},
      // The region between them is outside both: separate polygons may enclose it.
      {"two polygons with holes touching at two points",
       {ogc_square,
        simplify_local_helper_ogc_hole,
        {{0, 10}, {-1, 15}, {5, 20}, {11, 15}, {10, 10}, {5, 15}},
        {{4, 17}, {6, 17}, {5, 18.5}}},
       simple,
       simple},
      {"a hole before its exterior ring",
       {simplify_local_helper_ogc_hole, ogc_square},
       {1, R::ring_order, 0},
       {0, R::ring_order, 0}},
      {"a hole after a second exterior ring, lying in the first",
       {ogc_square, {{20, 0}, {20, 10}, {30, 10}, {30, 0}}, simplify_local_helper_ogc_hole},
       {1, R::ring_order, 2},
       {0, R::ring_order, 2}},
      {"a clockwise ring inside a clockwise ring",
       {ogc_square, {{2, 2}, {2, 8}, {8, 8}, {8, 2}}},
       {0, R::ring_orientation, 1},
       {0, R::ring_orientation, 1}},
  };
  for (const auto& c : cases) check<Polygon>(c);
}

TEST(OperatorSimplifyLocalHelper_OGC, other_geometry_types) {
  Non_simple_result r;
  EXPECT_EQ(2, Helper::is_simple_OGC(Polygon(), nullptr, false, &r, nullptr));
  EXPECT_EQ(2, Helper::is_simple_OGC(Point(1, 2), nullptr, false, &r, nullptr));
  EXPECT_EQ(2, Helper::is_simple_OGC(Envelope(0, 0, 10, 10), nullptr, false, &r, nullptr));
  // A box of zero height is degenerate as a whole, so there is no vertex to name and the index
  // stays -1.
  EXPECT_EQ(0, Helper::is_simple_OGC(Envelope(0, 5, 10, 5), nullptr, false, &r, nullptr));
  EXPECT_EQ(R::degenerate_segments, r.reason);
  EXPECT_EQ(-1, r.index1);
  EXPECT_EQ(2, Helper::is_simple_OGC(Line(0, 0, 1, 1), nullptr, false, &r, nullptr));
  // The reason left by the flat envelope must be gone after a simple answer.
  EXPECT_EQ(R::none, r.reason);
  EXPECT_EQ(0, Helper::is_simple_OGC(Line(0, 0, 0, 0), nullptr, false, &r, nullptr));
  EXPECT_EQ(R::degenerate_segments, r.reason);

  // A multipoint follows the planar rule: no two points within the tolerance.
  Multi_point points;
  points.add(0, 0);
  points.add(1, 1);
  EXPECT_EQ(2, Helper::is_simple_OGC(points, nullptr, false, &r, nullptr));
  // Repeats the second point in a multipoint that has just tested as simple, so the answer has to
  // drop from 2 to 0 without force.
  points.add(1, 1);
  EXPECT_EQ(0, Helper::is_simple_OGC(points, nullptr, false, &r, nullptr));
  EXPECT_EQ(R::clustering, r.reason);

  // The cached simplicity is neither read nor written.
  Polygon pinched = make_multi_path<Polygon>({{{5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 0}, {0, 10}}});
  // Accepts 1 or 2; what matters is that this call stores an answer. The OGC test must then say 0
  // despite it, and the stored 2 must still be there afterwards.
  EXPECT_EQ(1, Helper::is_simple_as_feature(pinched, nullptr, false, nullptr, nullptr) > 0);
  EXPECT_EQ(0, Helper::is_simple_OGC(pinched, nullptr, false, &r, nullptr));
  double cached_tolerance = 0;
  EXPECT_EQ(2,
            static_cast<const Multi_vertex_geometry_impl&>(*pinched.get_impl_()).get_is_simple(0.0, cached_tolerance));
}

TEST(OperatorSimplifyLocalHelper_OGC, simplify_OGC_repairs_to_the_OGC_rules) {
  struct Repair_case {
    const char* why;
    Test_paths paths;
    int rings;
    double area;  // by the odd-even rule
  };
  // The areas by hand: the pinched ring is two triangles of 25 each. The dented one is the square
  // of 100 less the triangle (5, 0), (7, 5), (3, 5), which has base 4 and height 5 and so an area
  // of 10. The bow-tie crosses at (5, 5) into two triangles of 25. The last is 100 less a hole of
  // 6 by 6, which leaves 64.
  const Repair_case cases[] = {
      {"a ring pinched into two loops touching at a vertex",
       {{{5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 0}, {0, 10}}},
       2,
       50},
      {"a ring dented in to touch itself: a shell and a hole",
       {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}, {7, 5}, {3, 5}, {5, 0}}},
       2,
       90},
      {"a bow-tie", {{{0, 0}, {0, 10}, {10, 0}, {10, 10}}}, 2, 50},
      {"a hole before its exterior ring", {simplify_local_helper_ogc_hole, ogc_square}, 2, 64},
  };
  for (const auto& c : cases) {
    const auto input = std::make_shared<Polygon>(make_multi_path<Polygon>(c.paths));
    const std::shared_ptr<Geometry> out = Helper::simplify_OGC(input, nullptr, false, nullptr);
    // Fatal, because the cast below is valid only for a polygon.
    ASSERT_EQ(Geometry::polygon, out->get_geometry_type()) << c.why;
    const auto& polygon = static_cast<const Polygon&>(*out);
    EXPECT_EQ(c.rings, polygon.get_path_count()) << c.why;
    Non_simple_result r;
    EXPECT_EQ(2, Helper::is_simple_OGC(polygon, nullptr, false, &r, nullptr)) << c.why << " " << r.reason;
    // The area guards against a repair that yields valid rings but the wrong region; the small
    // margin allows for rounding in computed crossings.
    EXPECT_NEAR(c.area, polygon.calculate_area_2D(), 1e-9) << c.why;
  }
}

TEST(OperatorSimplifyLocalHelper_OGC, simplify_OGC_of_other_kinds) {
  const auto empty = std::make_shared<Polygon>();
  // Compares pointers, not contents: with nothing to repair, the input object itself must come
  // back.
  EXPECT_EQ(empty, Helper::simplify_OGC(empty, nullptr, false, nullptr));
  const auto point = std::make_shared<Point>(1, 2);
  EXPECT_EQ(point, Helper::simplify_OGC(point, nullptr, false, nullptr));
  const auto box = std::make_shared<Envelope>(0, 0, 10, 10);
  EXPECT_EQ(box, Helper::simplify_OGC(box, nullptr, false, nullptr));

  // The type survives although the content does not: a flat box becomes an empty envelope.
  const std::shared_ptr<Geometry> flat =
      Helper::simplify_OGC(std::make_shared<Envelope>(0, 5, 10, 5), nullptr, false, nullptr);
  EXPECT_EQ(Geometry::envelope, flat->get_geometry_type());
  EXPECT_TRUE(flat->is_empty());

  // The segment from (0, 0) to (4, 3) has length 5, so the length shows that both ends reached the
  // polyline unchanged.
  const std::shared_ptr<Geometry> line =
      Helper::simplify_OGC(std::make_shared<Line>(0, 0, 4, 3), nullptr, false, nullptr);
  ASSERT_EQ(Geometry::polyline, line->get_geometry_type());
  EXPECT_EQ(1, static_cast<const Polyline&>(*line).get_path_count());
  EXPECT_DOUBLE_EQ(5.0, static_cast<const Polyline&>(*line).calculate_length_2D());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
