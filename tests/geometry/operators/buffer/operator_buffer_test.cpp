/*
 * Checks the buffer operator through both of its entry points, one geometry with one distance and
 * a cursor of geometries with a list of distances. The cursor form is lazy in what these tests
 * rely on: execution hands back a cursor, and each call to next yields a buffer, or an error
 * raised while buffering. Results are judged by geometric properties such as radius, equality and
 * path count, not by stored vertices.
 */
#include "geometry/operators/buffer/operator_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Shared = std::shared_ptr<Geometry>;

// Takes the list by value so that callers can pass a braced list, which is then moved into the
// cursor.
std::shared_ptr<Geometry_cursor> cursor_of(std::vector<Shared> geometries) {
  return std::make_shared<Simple_geometry_cursor>(std::move(geometries));
}

// The radius of a buffered point: its circle's distance from the centre.
double radius(const Shared& circle, const Point_2D& centre) {
  // Only the first vertex is measured, and the cast is unchecked, so the argument must be a
  // non-empty polygon.
  return Point_2D::distance(static_cast<const Polygon&>(*circle).get_xy(0), centre);
}

TEST(Operator_buffer, registered_under_its_code) {
  EXPECT_EQ(10101,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_buffer)->get_operator_type()));
}

TEST(Operator_buffer, distances_by_position) {
  const auto cursor = Operator_buffer::local()->execute(
      cursor_of({std::make_shared<Point>(0, 0), std::make_shared<Point>(10, 0), std::make_shared<Point>(20, 0)}),
      nullptr, {1, 2}, false, nullptr);
  // The ID is -1 until the first call to next, then the zero-based position of the geometry last
  // returned.
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  // Two distances serve three points: the first two pair up by position, and the third point
  // reuses the last distance, 2.
  const double expected[] = {1, 2, 2};
  for (int i = 0; i < 3; ++i) {
    const Shared r = cursor->next();
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(i, cursor->get_geometry_ID());
    EXPECT_NEAR(expected[i], radius(r, Point_2D(10 * i, 0)), 1e-12);
  }
  EXPECT_EQ(nullptr, cursor->next());
  // Running off the end returns null but leaves the ID at the last geometry.
  EXPECT_EQ(2, cursor->get_geometry_ID());

  const auto none = Operator_buffer::local()->execute(cursor_of({}), nullptr, {1}, false, nullptr);
  EXPECT_EQ(nullptr, none->next());
  EXPECT_EQ(-1, none->get_geometry_ID());
}

TEST(Operator_buffer, one_geometry_and_union) {
  const Shared line = std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {10, 0}}}));
  const Shared one = Operator_buffer::local()->execute(line, nullptr, 1.0, nullptr);
  const Shared same = Operator_buffer::local()->execute(cursor_of({line}), nullptr, {1}, false, nullptr)->next();
  EXPECT_TRUE(one->equals(*same));
  // In the single form a null geometry gives a null result, whereas a null cursor throws.
  EXPECT_EQ(nullptr, Operator_buffer::local()->execute(Shared(), nullptr, 1.0, nullptr));

  // Circles of radius 1 around centres 1 apart overlap, so their union is a single ring and the
  // cursor yields just one geometry for two inputs.
  const auto united = Operator_buffer::local()->execute(
      cursor_of({std::make_shared<Point>(0, 0), std::make_shared<Point>(1, 0)}), nullptr, {1}, true, nullptr);
  const Shared r = united->next();
  ASSERT_NE(nullptr, r);
  EXPECT_EQ(1, static_cast<const Polygon&>(*r).get_path_count());
  EXPECT_EQ(nullptr, united->next());
}

TEST(Operator_buffer, failures) {
  // An empty distance list and a missing cursor are refused, saying so; a
  // NaN distance as the buffer refuses it.
  expect_throw_with_message<std::invalid_argument>(
      [&] { Operator_buffer::local()->execute(cursor_of({}), nullptr, {}, false, nullptr); },
      "Operator_buffer: no buffer distance");
  expect_throw_with_message<std::invalid_argument>(
      [&] { Operator_buffer::local()->execute(nullptr, nullptr, {1}, false, nullptr); },
      "Operator_buffer: no geometry cursor");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expect_throw_with_message<std::invalid_argument>(
      [&] { Operator_buffer::local()->execute(Testing::polygon({Testing::rect(0, 0, 4, 4)}), nullptr, nan, nullptr); },
      Internal_utils::non_finite_distance_message);
  // A failing buffer reports its error, also when the results are unioned
  // (the union alone would turn it into a null result).
  Progress_tracker cancel(nullptr, [](const std::shared_ptr<void>&) { throw std::runtime_error("cancelled"); });
  const Shared line = std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {10, 0}, {10, 10}}}));
  for (const bool union_result : {false, true}) {
    // Execution stays outside the expectation because it must succeed even with union requested;
    // the tracker's exception has to surface from next.
    const auto cursor = Operator_buffer::local()->execute(cursor_of({line}), nullptr, {1}, union_result, &cancel);
    SCOPED_TRACE(union_result);
    expect_throw_with_message<std::runtime_error>([&] { cursor->next(); }, "cancelled");
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
