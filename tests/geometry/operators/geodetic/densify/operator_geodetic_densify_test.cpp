// The two geodetic densify operators: argument checks, the cursor, and what
// they hand to the densification.
#include "geometry/operators/geodetic/densify/operator_geodetic_densify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<Spatial_reference> gcs() { return Spatial_reference::create(4326); }

std::shared_ptr<Polyline> line(double x0, double y0, double x1, double y1) {
  auto l = std::make_shared<Polyline>();
  l->start_path(x0, y0);
  l->line_to(x1, y1);
  return l;
}

// Only for lines and polygons: the cast is unchecked, so a point must not be passed.
int point_count(const std::shared_ptr<Geometry>& g) { return static_cast<const Multi_path&>(*g).get_point_count(); }

TEST(Operator_geodetic_densify, types_from_the_factory) {
  EXPECT_EQ(Operator_geodetic_densify_by_length::local()->get_operator_type(), 10310);
  EXPECT_EQ(Operator_shape_preserving_densify::local()->get_operator_type(), 10317);
}

TEST(Operator_geodetic_densify, argument_checks) {
  const auto by_length = Operator_geodetic_densify_by_length::local();
  const auto shape = Operator_shape_preserving_densify::local();
  const auto g = line(0, 0, 10, 0);
  // NaN needs its own case because it compares false with everything: a check written as length <=
  // 0 would let it through.
  for (double bad : {0.0, -1.0, nan})
    EXPECT_THROW(by_length->execute(g, bad, gcs(), Geodetic_curve::geodesic, nullptr), std::invalid_argument) << bad;
  EXPECT_THROW(by_length->execute(g, 1e5, nullptr, Geodetic_curve::geodesic, nullptr), std::invalid_argument);
  EXPECT_THROW(by_length->execute(g, 1e5, Spatial_reference::create_local(), Geodetic_curve::geodesic, nullptr),
               std::invalid_argument);
  // With all three limits at zero there is nothing to densify by, so the call is refused.
  EXPECT_THROW(shape->execute(g, gcs(), 0, 0, 0, nullptr), std::invalid_argument);
  // A positive third limit is refused first, even without a reference.
  try {
    // Both the reference and the third limit are bad here. If the reference were checked first,
    // std::invalid_argument would escape the handler below and fail the test.
    shape->execute(g, nullptr, 1e5, 0, 1, nullptr);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, Geometry_exception::not_implemented);
  }
  // A deviation alone is enough for shape preserving (a parallel strays
  // from the great ellipse; the equator is one).
  EXPECT_GT(point_count(shape->execute(line(0, 40, 10, 40), gcs(), 0, 100, -1, nullptr)), 2);
  EXPECT_EQ(point_count(shape->execute(g, gcs(), 0, 100, -1, nullptr)), 2);
}

TEST(Operator_geodetic_densify, results) {
  const auto by_length = Operator_geodetic_densify_by_length::local();
  const auto shape = Operator_shape_preserving_densify::local();
  const auto g = line(0, 0, 10, 0);
  // Ten degrees of the equator are about 1113 km. At most 100 km per piece takes 12 equal pieces,
  // hence 13 vertices.
  EXPECT_EQ(point_count(by_length->execute(g, 1e5, gcs(), Geodetic_curve::geodesic, nullptr)), 13);
  // Shape preserving by length through either operator: the same vertices.
  const auto a = by_length->execute(g, 1e5, gcs(), Geodetic_curve::shape_preserving, nullptr);
  const auto b = shape->execute(g, gcs(), 1e5, 0, 0, nullptr);
  // Eighths would be about 139 km, still over the limit; sixteenths are about 70 km, giving 16
  // pieces and 17 vertices.
  EXPECT_EQ(point_count(a), 17);  // halved until each piece fits: sixteenths
  EXPECT_TRUE(a->equals(*b));

  const auto point = std::make_shared<Point>(1, 2);
  // Compares pointers: a point comes back as the same object, not as an equal copy.
  EXPECT_EQ(by_length->execute(point, 1e5, gcs(), Geodetic_curve::geodesic, nullptr), point);
  // The typed null picks the geometry overload, as a bare nullptr would fit the cursor overload
  // too. Null passes through here, whereas Geodetic_densify::densify throws on it.
  EXPECT_EQ(by_length->execute(std::shared_ptr<Geometry>(), 1e5, gcs(), Geodetic_curve::geodesic, nullptr), nullptr);
}

TEST(Operator_geodetic_densify, cursor) {
  auto input = std::make_shared<Simple_geometry_cursor>(
      Simple_geometry_cursor::Geometry_vector{line(0, 0, 10, 0), line(0, 0, 0, 1), std::make_shared<Point>(5, 5)});
  const auto cursor =
      Operator_geodetic_densify_by_length::local()->execute(input, 1e5, gcs(), Geodetic_curve::geodesic, nullptr);
  EXPECT_EQ(cursor->get_geometry_ID(), -1);
  // The second line is one degree of meridian, about 110.6 km, so it is cut in two and has 3
  // vertices. The -1 marks the point, which point_count cannot take.
  const int counts[] = {13, 3, -1};
  for (int i = 0; i < 3; ++i) {
    const auto g = cursor->next();
    ASSERT_TRUE(g);
    // Read after next(), the ID is that of the geometry just returned; the point keeps its place
    // in the numbering though nothing is added to it.
    EXPECT_EQ(cursor->get_geometry_ID(), i);
    if (counts[i] > 0) {
      EXPECT_EQ(point_count(g), counts[i]);
    }
  }
  EXPECT_EQ(cursor->next(), nullptr);
  // Asked again after the end, the cursor must keep returning null.
  EXPECT_EQ(cursor->next(), nullptr);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
