// The geodesic buffer operator: distances handed out per geometry, geometry
// IDs, the union of the buffers, and the references it refuses before
// reading anything. Distances are checked against GeographicLib.
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/operators/geodetic/measure/bad_references.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

const double geodesic_buffer_nan = std::numeric_limits<double>::quiet_NaN();

// EPSG 4326 puts longitude in x and latitude in y, both in degrees, while the buffer distances in
// these tests are in metres.
std::shared_ptr<Spatial_reference> geodesic_buffer_wgs84() { return Spatial_reference::create(4326); }

std::shared_ptr<Geometry> point(double x, double y) { return std::make_shared<Point>(x, y); }

// The smallest and largest geodesic distance from (x, y) to the vertices of
// a buffer in degrees.
std::pair<double, double> distance_range(const Geometry& buffer, double x, double y) {
  // The cast is unchecked, so the caller must pass a polygon.
  const auto& polygon = static_cast<const Polygon&>(buffer);
  // A polygon without vertices leaves the range at {infinity, 0}, which fails the comparisons with
  // a finite radius instead of passing unnoticed.
  double low = INFINITY, high = 0;
  for (int i = 0; i < polygon.get_point_count(); ++i) {
    const Point_2D v = polygon.get_xy(i);
    double s;
    // GeographicLib takes latitude before longitude, hence y ahead of x for both points; s comes
    // back in metres.
    GeographicLib::Geodesic::WGS84().Inverse(y, x, v.y, v.x, s);
    low = std::min(low, s);
    high = std::max(high, s);
  }
  return {low, high};
}

// Counts what is read from it, so a test can tell that nothing was.
class Counting_cursor final : public Geometry_cursor {
 public:
  explicit Counting_cursor(std::vector<std::shared_ptr<Geometry>> geometries)
      : inner_(std::move(geometries)) {}
  std::shared_ptr<Geometry> next() override {
    // Counted before the inner cursor is asked, so the call that finds the input exhausted counts
    // as well.
    ++reads;
    return inner_.next();
  }
  // Multiples of ten set these IDs apart from a plain running index: a buffer cursor that numbered
  // its own results 0, 1, 2 would not give the 10, 20, 30 expected below.
  int get_geometry_ID() override { return 10 * (inner_.get_geometry_ID() + 1); }
  int reads = 0;

 private:
  Simple_geometry_cursor inner_;
};

TEST(Operator_geodesic_buffer, is_registered_under_its_code) {
  EXPECT_EQ(10110, Operator_geodesic_buffer::local()->get_operator_type());
}

TEST(Operator_geodesic_buffer, cursor_takes_one_distance_per_geometry_then_the_last) {
  // The centres share latitude 40 but lie 5 degrees, over 400 km, apart, so a buffer returned for
  // the wrong point cannot pass the radius check.
  const double xs[] = {0, 5, 10};
  auto input = std::make_shared<Counting_cursor>(
      std::vector<std::shared_ptr<Geometry>>{point(xs[0], 40), point(xs[1], 40), point(xs[2], 40)});
  // Three geometries meet two distances: the first takes 100, the second 200, and the third, with
  // no entry of its own, takes 200 again.
  const auto buffers = Operator_geodesic_buffer::local()->execute(
      input, geodesic_buffer_wgs84(), Geodetic_curve::geodesic, {100, 200}, geodesic_buffer_nan, false, false, nullptr);
  EXPECT_EQ(0, input->reads);  // nothing is buffered ahead
  // The input's formula yields only multiples of ten, so this -1 is the buffer cursor's own answer
  // before its first geometry.
  EXPECT_EQ(-1, buffers->get_geometry_ID());
  const double expected[] = {100, 200, 200};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto b = buffers->next();
    ASSERT_TRUE(b);
    EXPECT_EQ(Geometry::polygon, b->get_geometry_type());
    // The ID belongs to the buffer just returned, so it has to be read after next() and before the
    // following call.
    EXPECT_EQ(10 * (i + 1), buffers->get_geometry_ID());
    // With the nearest and the farthest vertex both within a micrometre of the radius, each vertex
    // lies on the circle. The edges between vertices are not measured.
    const auto range = distance_range(*b, xs[i], 40);
    EXPECT_NEAR(expected[i], range.first, 1e-6);
    EXPECT_NEAR(expected[i], range.second, 1e-6);
  }
  EXPECT_FALSE(buffers->next());
}

TEST(Operator_geodesic_buffer, union_result_merges_overlapping_buffers) {
  struct Case {
    const char* name;
    bool union_result;
    int geometries;  // handed out
    int paths;       // of the first
  } cases[] = {{"separate", false, 2, 1}, {"united", true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0.001 degrees of longitude at 40 N are about 85 m: the 100 m circles overlap.
    auto input = std::make_shared<Simple_geometry_cursor>(
        std::vector<std::shared_ptr<Geometry>>{point(0, 40), point(0.001, 40)});
    const auto buffers =
        Operator_geodesic_buffer::local()->execute(input, geodesic_buffer_wgs84(), Geodetic_curve::geodesic, {100},
                                                   geodesic_buffer_nan, false, c.union_result, nullptr);
    const auto first = buffers->next();
    ASSERT_TRUE(first);
    // One path is expected in both cases: a lone circle when separate, the merged outline when
    // united. Two circles merely collected into one polygon would show two paths.
    EXPECT_EQ(c.paths, static_cast<const Polygon&>(*first).get_path_count());
    // Starts at 1 because the first buffer has already been taken; the separate case then finds
    // one more and ends at 2.
    int count = 1;
    while (buffers->next()) ++count;
    EXPECT_EQ(c.geometries, count);
  }
  // The overload for a single geometry takes one number instead of a list, has one flag fewer, and
  // returns the buffer itself rather than a cursor.
  const auto united = Operator_geodesic_buffer::local()->execute(
      point(3, 4), geodesic_buffer_wgs84(), Geodetic_curve::geodesic, 500, geodesic_buffer_nan, true, nullptr);
  ASSERT_TRUE(united);
  EXPECT_EQ(Geometry::polygon, united->get_geometry_type());
  const auto range = distance_range(*united, 3, 4);
  EXPECT_NEAR(500, range.first, 1e-3);
  EXPECT_NEAR(500, range.second, 1e-3);
}

TEST(Operator_geodesic_buffer, projected_reference_is_accepted) {
  // The point is in Web Mercator metres. distance_range reads vertices as degrees, so no radius is
  // checked here, only that the buffer has some area.
  const auto b =
      Operator_geodesic_buffer::local()->execute(point(1000000, 2000000), Spatial_reference::create(3857),
                                                 Geodetic_curve::geodesic, 1000, geodesic_buffer_nan, false, nullptr);
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->is_empty());
  EXPECT_GT(b->calculate_area_2D(), 0);
}

// Vertices 1e93 degrees off and past the poles: every turn-by-turn step of
// the longitudes is bounded, so the buffer ends (with a result or a refusal).
TEST(Operator_geodesic_buffer, far_longitudes_beyond_the_poles_end) {
  auto ring = std::make_shared<Polygon>();
  ring->start_path(0, 0);
  ring->line_to(9.2, 0);
  ring->line_to(0, 10);
  ring->line_to(1, 1);
  // The ring is built from ordinary coordinates, then vertices 0, 2 and 3 are overwritten in
  // place; only vertex 1 at (9.2, 0) keeps its value.
  ring->set_xy(0, -1.0714660038548474e+93, 1.6188e-319);
  ring->set_xy(2, -3.785766995733679e-270, 10.000000008993458);
  ring->set_xy(3, 0, 5.040300113502427e+223);
  try {
    // The result is dropped on purpose: returning at all is the check. Either of the two
    // exceptions below counts as a refusal, while one of another type still fails the test.
    Operator_geodesic_buffer::local()->execute(ring, geodesic_buffer_wgs84(), Geodetic_curve::geodesic,
                                               13824.000000029802, geodesic_buffer_nan, false, nullptr);
  } catch (const Geometry_exception&) {
  } catch (const std::invalid_argument&) {
  }
}

TEST(Operator_geodesic_buffer, null_and_local_references_are_refused_before_reading) {
  auto input = std::make_shared<Counting_cursor>(std::vector<std::shared_ptr<Geometry>>{point(0, 0)});
  // next() is not called here, so the refusal has to come from execute() itself. The same input
  // serves each bad reference, and the single count afterwards covers them all, with the union
  // requested.
  Testing::expect_bad_references_refused([&](const std::shared_ptr<Spatial_reference>& sr) {
    Operator_geodesic_buffer::local()->execute(input, sr, Geodetic_curve::geodesic, {100}, geodesic_buffer_nan, false,
                                               true, nullptr);
  });
  EXPECT_EQ(0, input->reads);
  Testing::expect_bad_references_refused([](const std::shared_ptr<Spatial_reference>& sr) {
    Operator_geodesic_buffer::local()->execute(point(0, 0), sr, Geodetic_curve::geodesic, 100, geodesic_buffer_nan,
                                               false, nullptr);
  });
}

TEST(Operator_geodesic_buffer, first_flag_is_not_supported) {
  auto input = std::make_shared<Simple_geometry_cursor>(point(0, 0));
  try {
    // The cursor is constructed directly and never advanced, so the exception must come from its
    // constructor; getting past this statement is the failure.
    Operator_geodesic_buffer_cursor(input, geodesic_buffer_wgs84(), Geodetic_curve::geodesic, {100},
                                    geodesic_buffer_nan, true, false, nullptr);
    ADD_FAILURE() << "accepted";
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::not_implemented, e.reason);
  }
}

TEST(Operator_geodesic_buffer, failures_reach_the_caller_with_or_without_the_union) {
  // An input that fails on its second geometry.
  class Failing_cursor final : public Geometry_cursor {
   public:
    std::shared_ptr<Geometry> next() override {
      // The first read succeeds and the second throws, so the error arises when work has already
      // begun. This cursor never returns null.
      if (++reads > 1) throw std::runtime_error("input failed");
      return point(0, 0);
    }
    int get_geometry_ID() override { return reads; }
    int reads = 0;
  };
  for (const bool union_result : {false, true}) {
    SCOPED_TRACE(union_result);
    // Outside the expectation below, so an exception from execute() itself would fail the test;
    // the error may surface only while the buffers are being read.
    const auto buffers = Operator_geodesic_buffer::local()->execute(
        std::make_shared<Failing_cursor>(), geodesic_buffer_wgs84(), Geodetic_curve::geodesic, {100},
        geodesic_buffer_nan, false, union_result, nullptr);
    expect_throw_with_message<std::runtime_error>(
        [&] {
          // Reading to the end suits both modes, whether the error comes at the first call or
          // after a buffer has been handed out. A null result that ended the loop quietly would
          // fail the expectation.
          while (buffers->next()) {
          }
        },
        "input failed");
  }
}

TEST(Operator_geodesic_buffer, empty_distance_list_is_refused_when_a_geometry_is_read) {
  auto input = std::make_shared<Simple_geometry_cursor>(point(0, 0));
  // An empty list has no last distance to fall back on, yet execute() must still return a cursor;
  // the refusal waits for the first next().
  const auto buffers = Operator_geodesic_buffer::local()->execute(
      input, geodesic_buffer_wgs84(), Geodetic_curve::geodesic, {}, geodesic_buffer_nan, false, false, nullptr);
  EXPECT_THROW(buffers->next(), std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
