/*
 * Checks how the intersection operator chooses between plain and by-dimension results, and whether
 * its shortcuts agree with the general computation. Small builders turn coordinate lists into
 * shared geometries, and two intersect overloads hand them to the operator: one with cursors and a
 * mask, one with a single pair. Expected types, lengths and areas are worked out by hand, while
 * comparisons of shared pointers check that an unchanged input comes back as the same object. The
 * later tests call steps of the cursor class directly. Acceleration belongs to the polygon passed
 * in, so a test that turns it on builds its own.
 */
#include "geometry/operators/overlay/operator_intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Testing::Path;
using Testing::Paths;
using Testing::rect;

using Shared = std::shared_ptr<Geometry>;

Shared intersection_polygon(const Paths& rings) { return std::make_shared<Polygon>(Testing::polygon_of(rings)); }
Shared intersection_polyline(const Paths& paths) { return std::make_shared<Polyline>(Testing::polyline_of(paths)); }
// Points are added one by one in list order; an empty list gives an empty multipoint, not null.
Shared intersection_points(std::initializer_list<Point_2D> list) {
  auto m = std::make_shared<Multi_point>();
  for (const Point_2D& p : list) m->add(p);
  return m;
}

std::shared_ptr<Geometry_cursor> cursor_of(std::vector<Shared> geometries) {
  return std::make_shared<Simple_geometry_cursor>(std::move(geometries));
}

// The mask adds 1 for points, 2 for lines and 4 for areas; -1 asks for the plain mode. The cursor
// is returned unread, so a test can check the order, the IDs and the end of the results.
std::shared_ptr<Geometry_cursor> intersect(std::vector<Shared> inputs, const Shared& intersector, int mask) {
  return Operator_intersection::local()->execute(cursor_of(std::move(inputs)), cursor_of({intersector}), nullptr,
                                                 nullptr, mask);
}

// The pair form takes no mask and gives back one geometry instead of a cursor.
Shared intersect(const Shared& a, const Shared& b) {
  return Operator_intersection::local()->execute(a, b, nullptr, nullptr);
}

// A clockwise circle of n vertices around the origin.
Path circle(int n, double radius) {
  Path ring;
  for (int i = 0; i < n; ++i) {
    // The minus sign makes the angle fall as i grows, which turns the ring clockwise. The first
    // vertex is not repeated at the end, so n = 10000 gives exactly 10000 vertices.
    const double t = -2 * M_PI * i / n;
    ring.push_back({radius * std::cos(t), radius * std::sin(t)});
  }
  return ring;
}

// A zigzag of n vertices along the diagonal of the square [-r, r]².
Path diagonal_zigzag(int n, double r) {
  Path path;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the first vertex at -r and the last at r, so n must be at least 2.
    // With n = 11 and r = 100 the vertices start (-100, -100.5), (-80, -79.5), (-60, -60.5), and
    // there are 10 segments.
    const double t = -r + 2 * r * i / (n - 1);
    path.push_back({t, t + (i % 2 ? 0.5 : -0.5)});
  }
  return path;
}

TEST(Operator_intersection, registered_and_accelerates_as_the_predicates) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_intersection);
  EXPECT_EQ(Operator::type_intersection, op->get_operator_type());
  // The number is checked besides the enumerator, so renumbering the enum fails here.
  EXPECT_EQ(10000, int(Operator_intersection::local()->get_operator_type()));
  Polygon square = Testing::polygon_of({rect(0, 0, 1, 1)});
  // The same operator accepts a polygon and turns down a point, so the question has to be asked
  // for each geometry, not once per operator.
  EXPECT_TRUE(op->can_accelerate_geometry(square));
  EXPECT_TRUE(op->accelerate_geometry(square, nullptr, acceleration_mild));
  Point p(1, 1);
  EXPECT_FALSE(op->can_accelerate_geometry(p));
}

TEST(Operator_intersection, dimension_masks) {
  // Valid masks are -1 and 1 to 7. These values lie below that range (-2), in its gap (0) and
  // above it (8 and 100).
  for (const int mask : {0, 8, -2, 100}) {
    auto second = cursor_of({intersection_polygon({rect(0, 0, 1, 1)})});
    SCOPED_TRACE(mask);
    expect_throw_with_message<std::invalid_argument>(
        [&] { Operator_intersection::local()->execute(cursor_of({}), second, nullptr, nullptr, mask); },
        "bad dimension mask");
    // An ID of 0 shows that the first geometry had already been taken when the mask was rejected,
    // so after the exception the intersector cursor no longer stands at its start.
    EXPECT_EQ(0, second->get_geometry_ID()) << "the intersector was read first";
  }
  for (int mask = -1; mask <= 7; ++mask) {
    if (mask == 0) continue;
    EXPECT_NO_THROW(intersect({}, intersection_polygon({rect(0, 0, 1, 1)}), mask));
  }
  // The mask is valid and an empty intersector cursor is accepted, so the exception comes from the
  // null input cursor.
  EXPECT_THROW(Operator_intersection::local()->execute(nullptr, cursor_of({}), nullptr, nullptr, -1),
               std::invalid_argument);
}

TEST(Operator_intersection, by_dimension_yields_one_result_per_selected_dimension) {
  // These two overlap in the square from (1, 1) to (2, 2), which gives the area of 1 expected for
  // the first input.
  const Shared a = intersection_polygon({rect(0, 0, 2, 2)}), b = intersection_polygon({rect(1, 1, 3, 3)});
  // The first square touches b only at the corner (1, 1), and shares with its neighbour the edge
  // from (1, 0) to (1, 1), of length 1.
  const Shared square = intersection_polygon({rect(0, 0, 1, 1)}), neighbour = intersection_polygon({rect(1, 0, 2, 1)});
  struct Case {
    int mask;
    std::vector<Geometry::Geometry_type> types;
  } const cases[] = {
      {7, {Geometry::multi_point, Geometry::polyline, Geometry::polygon}},
      {5, {Geometry::multi_point, Geometry::polygon}},
      {2, {Geometry::polyline}},
  };
  for (const Case& c : cases) {
    const auto cursor = intersect({a, square}, b, c.mask);
    // All results of one input come before those of the next, in the order points, lines, areas.
    // The second input only touches b at a corner, yet a non-null result of each selected type is
    // still expected: two inputs with mask 5 give four results.
    for (int input = 0; input < 2; ++input)
      for (const auto type : c.types) {
        const Shared r = cursor->next();
        ASSERT_NE(nullptr, r) << c.mask;
        EXPECT_EQ(type, r->get_geometry_type()) << c.mask;
        // The ID names the input, not the result, so it stays the same while the several results
        // of one input are handed out.
        EXPECT_EQ(input, cursor->get_geometry_ID());
        if (input == 0 && type == Geometry::polygon) {
          EXPECT_DOUBLE_EQ(1.0, r->calculate_area_2D());
        }
      }
    EXPECT_EQ(nullptr, cursor->next());
  }
  // Plain mode keeps the lower dimension of the inputs: two squares sharing
  // an edge give an empty polygon; by dimension the edge is the line result.
  const Shared plain = intersect(square, neighbour);
  EXPECT_EQ(Geometry::polygon, plain->get_geometry_type());
  EXPECT_TRUE(plain->is_empty());
  const Shared edge = intersect({square}, neighbour, 2)->next();
  EXPECT_DOUBLE_EQ(1.0, edge->calculate_length_2D());
}

// An empty intersector cursor in plain mode and a null one by dimension both end the results at
// once without an exception, unlike a null input cursor, which throws.
TEST(Operator_intersection, a_missing_intersector_yields_nothing) {
  const auto cursor = Operator_intersection::local()->execute(cursor_of({intersection_points({{1, 1}})}), cursor_of({}),
                                                              nullptr, nullptr, -1);
  EXPECT_EQ(nullptr, cursor->next());
  EXPECT_EQ(nullptr, Operator_intersection::local()
                         ->execute(cursor_of({intersection_points({{1, 1}})}), nullptr, nullptr, nullptr, 7)
                         ->next());
}

TEST(Operator_intersection, empty_and_disjoint_results) {
  const Shared far_polygon = intersection_polygon({rect(100, 100, 101, 101)});
  const Shared line = intersection_polyline({{{0, 0}, {1, 1}}});
  // An input of higher dimension: the cursor's one empty geometry of the
  // intersector's type, the same object for every such input.
  const auto cursor = intersect({std::make_shared<Polygon>(), far_polygon}, line, -1);
  const Shared first = cursor->next(), second = cursor->next();
  EXPECT_EQ(Geometry::polyline, first->get_geometry_type());
  EXPECT_TRUE(first->is_empty());
  // This compares pointers: a caller that changed the first result would change the second one
  // too.
  EXPECT_EQ(first, second);

  // A lower dimension: a new empty geometry of the input's type, or an
  // empty input itself.
  const Shared point = std::make_shared<Point>(50, 50), empty_point = std::make_shared<Point>();
  const Shared r = intersect(point, far_polygon);
  EXPECT_NE(point, r);
  EXPECT_EQ(Geometry::point, r->get_geometry_type());
  EXPECT_TRUE(r->is_empty());
  EXPECT_EQ(empty_point, intersect(empty_point, far_polygon));

  // Points against a point and the other way round.
  const Shared m = intersection_points({{1, 1}, {2, 2}});
  // Points and multipoints both have dimension 0, so dimension alone does not settle the type of
  // the result; a point is expected in either order.
  const auto against_point = intersect({m, m}, std::make_shared<Point>(9, 9), -1);
  const Shared p1 = against_point->next();
  EXPECT_EQ(Geometry::point, p1->get_geometry_type());
  EXPECT_TRUE(p1->is_empty());
  EXPECT_EQ(p1, against_point->next());
  const Shared p2 = intersect(std::make_shared<Point>(9, 9), m);
  EXPECT_EQ(Geometry::point, p2->get_geometry_type());
  EXPECT_TRUE(p2->is_empty());
}

TEST(Operator_intersection, two_points_meet_only_when_equal) {
  const Shared p = std::make_shared<Point>(3, 4);
  const Shared same = intersect(p, std::make_shared<Point>(3, 4));
  EXPECT_FALSE(same->is_empty());
  // Neighbouring doubles near 4 are about 9e-16 apart, so 4 + 1e-13 is a distinct value. Without a
  // spatial reference even this gap keeps the points apart.
  EXPECT_TRUE(intersect(p, std::make_shared<Point>(3, 4 + 1e-13))->is_empty());
}

TEST(Operator_intersection, lines_clipped_away_leave_nothing) {
  // The common extent of the two crossing lines misses most of each; a line
  // cannot be empty, so it is clipped as a polyline.
  const Shared r = intersect(std::make_shared<Line>(12, 14, 17, 16), std::make_shared<Line>(16, 12, 13, 14));
  EXPECT_EQ(Geometry::polyline, r->get_geometry_type());
  EXPECT_TRUE(r->is_empty());
  // The lines lie on one axis and overlap from x = 2 to x = 4.
  EXPECT_DOUBLE_EQ(
      2.0, intersect(std::make_shared<Line>(0, 0, 4, 0), std::make_shared<Line>(2, 0, 9, 0))->calculate_length_2D());
}

TEST(Operator_intersection, envelopes_and_point_sets_are_clipped) {
  // The overlap runs from 2 to 4 in x and from 1 to 3 in y, an area of 4.
  const auto a = std::make_shared<Envelope>(0, 0, 4, 4), b = std::make_shared<Envelope>(2, 1, 6, 3);
  // Plain mode and areas alone both give one result per input, and that result can stay an
  // envelope.
  for (const int mask : {-1, 4}) {
    const Shared r = intersect({a}, b, mask)->next();
    ASSERT_EQ(Geometry::envelope, r->get_geometry_type());
    Envelope_2D e;
    r->query_envelope(e);
    EXPECT_TRUE(e.equals(Envelope_2D(2, 1, 4, 3)));
  }
  // With every dimension asked the general path answers.
  const auto all = intersect({a}, b, 7);
  EXPECT_EQ(Geometry::multi_point, all->next()->get_geometry_type());
  EXPECT_EQ(Geometry::polyline, all->next()->get_geometry_type());
  EXPECT_DOUBLE_EQ(4.0, all->next()->calculate_area_2D());

  const Shared inside = intersection_points({{1, 1}, {2, 2}});
  // Every point is inside, so the input itself comes back and not a copy.
  EXPECT_EQ(inside, intersect(inside, a));
  // The cast is unchecked and needs a multipoint: with (9, 9) dropped, the single point left is
  // not turned into a plain point.
  EXPECT_EQ(1, static_cast<const Multi_point&>(*intersect(intersection_points({{1, 1}, {9, 9}}), a)).get_point_count());
  // Point sets against lines and areas: the point tests, boundary included.
  const Shared square = intersection_polygon({rect(0, 0, 4, 4)});
  // (0, 2) lies on the left edge and counts, (1, 1) is inside and (5, 5) is outside, which leaves
  // 2.
  EXPECT_EQ(2, static_cast<const Multi_point&>(*intersect(intersection_points({{0, 2}, {1, 1}, {5, 5}}), square))
                   .get_point_count());
  EXPECT_FALSE(intersect(square, std::make_shared<Point>(4, 4))->is_empty());
}

TEST(Operator_intersection, an_accelerated_polygon_answers_containment) {
  const Shared area = intersection_polygon({rect(0, 0, 100, 100)});
  // This has to come before the intersections below, since they are meant to run on the prepared
  // polygon.
  ASSERT_TRUE(Operator_intersection::local()->accelerate_geometry(*area, nullptr, acceleration_high));
  const Shared inside = intersection_polyline({{{10, 10}, {20, 30}, {40, 20}}});
  EXPECT_EQ(inside, intersect(inside, area));
  const Shared small = intersection_polygon({rect(10, 10, 20, 20)});
  // The contained polygon is returned by pointer even though it is the second operand here.
  EXPECT_EQ(small, intersect(area, small));
}

// A square far larger than the other must not lend its tolerance to the
// small one: the result is the small square, up to the coordinate limit
// (beyond it the intersection refuses, as every operator on areas does).
TEST(Operator_intersection, a_small_square_inside_a_huge_one) {
  const Shared small = intersection_polygon({rect(0, 0, 10, 10)});
  // The last value is 2^510: the side is then 2^511 and the area 2^1022, still finite in a double.
  for (const double half : {1e50, 1e150, 0x1p510}) {
    const Shared huge = intersection_polygon({rect(-half, -half, half, half)});
    for (const auto& pair : {std::make_pair(huge, small), std::make_pair(small, huge)}) {
      const Shared result = intersect(pair.first, pair.second);
      ASSERT_EQ(result->get_geometry_type(), Geometry::polygon) << half;
      Envelope_2D e;
      result->query_envelope(e);
      // The comparisons are exact on purpose, so a corner moved even slightly by a tolerance taken
      // from the huge square fails.
      EXPECT_EQ(e.xmin, 0) << half;
      EXPECT_EQ(e.ymin, 0) << half;
      EXPECT_EQ(e.xmax, 10) << half;
      EXPECT_EQ(e.ymax, 10) << half;
      EXPECT_EQ(static_cast<const Polygon&>(*result).calculate_area_2D(), 100) << half;
    }
  }
}

TEST(Operator_intersection, fast_polyline_polygon_path) {
  const Shared square = intersection_polygon({rect(0, 0, 10, 10)});
  // Two paths crossing the square; the first enters, leaves and comes back.
  const Shared line = intersection_polyline({{{-5, 2}, {5, 2}, {15, 2}, {15, 4}, {5, 4}, {5, 6}}, {{8, -5}, {8, 5}}});
  // The input cursor is empty because only the object is needed to call the fast path as a member.
  Operator_intersection_cursor cursor(cursor_of({}), square, nullptr, nullptr, -1);
  const Shared fast = cursor.try_fast_intersect_polyline_polygon_(std::static_pointer_cast<Polyline>(line),
                                                                  std::static_pointer_cast<Polygon>(square));
  ASSERT_NE(nullptr, fast);
  const auto& result = static_cast<const Polyline&>(*fast);
  EXPECT_EQ(3, result.get_path_count());
  // The first path is inside from x = 0 to 10 (10), then from (10, 4) to (5, 4) and up to (5, 6)
  // (5 + 2 = 7). The second is inside from y = 0 to 5 (5).
  EXPECT_DOUBLE_EQ(10 + 7 + 5, result.calculate_length_2D());
  EXPECT_NEAR(0.0, Point_2D::distance(Point_2D(0, 2), result.get_xy(0)), 1e-12);
  // The first path comes back at (10, 4), and a new result path has to start there rather than be
  // joined to the piece that left at (10, 2).
  EXPECT_NEAR(0.0, Point_2D::distance(Point_2D(10, 4), result.get_xy(result.get_path_start(1))), 1e-12);
  EXPECT_EQ(3, result.get_path_size(1)) << "the piece and the whole segment after it form one path";
  // The operator takes the same path, and the general path agrees.
  EXPECT_DOUBLE_EQ(22.0, intersect(line, square)->calculate_length_2D());
  EXPECT_DOUBLE_EQ(22.0, intersect({line}, square, 2)->next()->calculate_length_2D());
  // Mask 3 asks for points and lines, so the multipoint has to be taken before the polyline.
  const auto points_and_lines = intersect({line}, square, 3);
  EXPECT_EQ(Geometry::multi_point, points_and_lines->next()->get_geometry_type());
  EXPECT_DOUBLE_EQ(22.0, points_and_lines->next()->calculate_length_2D());
  // With a raster the whole segments inside go in runs.
  ASSERT_TRUE(Operator_intersection::local()->accelerate_geometry(*square, nullptr, acceleration_high));
  EXPECT_DOUBLE_EQ(22.0, cursor
                             .try_fast_intersect_polyline_polygon_(std::static_pointer_cast<Polyline>(line),
                                                                   std::static_pointer_cast<Polygon>(square))
                             ->calculate_length_2D());

  // A polyline along part of the boundary: the fast path declines, the
  // general path keeps the shared stretch.
  const Shared along = intersection_polyline({{{2, 0}, {8, 0}}});
  // Null means that the fast path declined, not that the intersection is empty, so the caller has
  // to go on to the general path.
  EXPECT_EQ(nullptr, cursor.try_fast_intersect_polyline_polygon_(std::static_pointer_cast<Polyline>(along),
                                                                 std::static_pointer_cast<Polygon>(square)));
  EXPECT_DOUBLE_EQ(6.0, intersect(along, square)->calculate_length_2D());
}

TEST(Operator_intersection, fast_path_cost_estimate) {
  // P = 10 000 polygon points and no raster: 10 undecided segments run the
  // fast path (10^5 against about 368 863), 10 000 decline (10^8 against
  // about 792 323).
  const auto area = std::static_pointer_cast<Polygon>(intersection_polygon({circle(10000, 100)}));
  Operator_intersection_cursor cursor(cursor_of({}), area, nullptr, nullptr, -1);
  // 11 vertices make 10 segments, and 10 times 10 000 polygon points gives the 10^5 of the
  // estimate.
  const auto short_line = std::static_pointer_cast<Polyline>(intersection_polyline({diagonal_zigzag(11, 100)}));
  const Shared fast = cursor.try_fast_intersect_polyline_polygon_(short_line, area);
  ASSERT_NE(nullptr, fast);
  EXPECT_NEAR(intersect({short_line}, area, 2)->next()->calculate_length_2D(), fast->calculate_length_2D(), 1e-9);
  const auto long_line = std::static_pointer_cast<Polyline>(intersection_polyline({diagonal_zigzag(10001, 100)}));
  // 10 001 vertices make 10 000 segments, hence 10^8 and a null.
  EXPECT_EQ(nullptr, cursor.try_fast_intersect_polyline_polygon_(long_line, area));
}

TEST(Operator_intersection, analyse_clip_segment) {
  const Polygon square = Testing::polygon_of({rect(0, 0, 10, 10)});
  // The expected value is 1 when the whole segment can be kept, 0 when it can be dropped, and -1
  // when the end and midpoint tests do not decide it.
  struct Case {
    Point_2D from, to;
    int expected;
  } const cases[] = {
      {{-5, 5}, {5, 5}, -1},  // outside to inside
      {{2, 2}, {5, 5}, 1},    // inside
      {{-5, 5}, {-1, 5}, 0},  // outside
      {{0, 5}, {10, 5}, 1},   // both ends on the boundary, midpoint inside
      {{0, 2}, {0, 8}, -1},   // along the boundary
      {{0, 5}, {-5, 5}, 0},   // boundary to outside
      {{5, 5}, {10, 5}, 1},   // inside to boundary
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Operator_intersection_cursor::analyse_clip_segment_(square, Line(c.from, c.to), 1e-9))
        << c.from.x << "," << c.from.y;
  // A bare point on the boundary is undecided as well.
  EXPECT_EQ(-1, Operator_intersection_cursor::analyse_clip_segment_(square, Point_2D(0, 3), 1e-9));
}

TEST(Operator_intersection, helpers_of_the_module) {
  const Shared p = std::make_shared<Point>(1, 2);
  // The types passed in decide the form: with a multipoint on one side, the single point is
  // wrapped in a multipoint of one.
  const Shared m = Operator_intersection_cursor::NormalizeIntersectionOutput(p, Geometry::multi_point, Geometry::point);
  ASSERT_EQ(Geometry::multi_point, m->get_geometry_type());
  EXPECT_EQ(1, static_cast<const Multi_point&>(*m).get_point_count());
  // With two point types nothing needs wrapping, and the same object is returned.
  EXPECT_EQ(p, Operator_intersection_cursor::NormalizeIntersectionOutput(p, Geometry::point, Geometry::point));
  // Equal segments on a grid: no spread of lengths.
  EXPECT_DOUBLE_EQ(
      0.0, multi_path_quadtree_suitability_(std::make_shared<Polygon>(Testing::polygon_of({rect(0, 0, 1, 1)}))));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
