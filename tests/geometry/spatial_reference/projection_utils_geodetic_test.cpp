// Vertices inserted where geodetic curves cross a meridian or the equator;
// GeographicLib checks that they lie on the geodesic.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "tests/support/expect_exception.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Test_support::wgs84_a;

std::shared_ptr<Spatial_reference_impl> impl(int wkid) { return Spatial_reference_impl::create_impl(wkid); }

std::shared_ptr<Multi_path> path_of(bool polygon, const std::vector<Point_2D>& points) {
  std::shared_ptr<Multi_path> path;
  if (polygon)
    path = std::make_shared<Polygon>();
  else
    path = std::make_shared<Polyline>();
  path->start_path(points[0]);
  for (size_t i = 1; i < points.size(); ++i) path->line_to(points[i]);
  return path;
}

std::vector<Point_2D> projection_utils_geodetic_vertices(const Geometry& g) {
  const auto& mp = static_cast<const Multi_path&>(g);
  std::vector<Point_2D> out;
  for (int i = 0; i < mp.get_point_count(); ++i) out.push_back(mp.get_xy(i));
  return out;
}

// The forward azimuth from p to q (degrees) as GeographicLib measures it.
double azimuth(const Point_2D& p, const Point_2D& q) {
  double s12, azi1, azi2;
  GeographicLib::Geodesic::WGS84().Inverse(p.y, p.x, q.y, q.x, s12, azi1, azi2);
  return azi1;
}

struct Meridian_case {
  const char* what;
  bool polygon;
  std::vector<Point_2D> points;
  double meridian;
  std::vector<int> inserted_at;  // indices of the new vertices in the result
};

// Each new vertex sits exactly on the meridian, on the geodesic of its
// segment (the azimuth towards it is the segment's own).
TEST(Projection_utils_insert_geodetic_points, meridian_crossings_in_degrees) {
  const Meridian_case cases[] = {
      {"one crossing", false, {{10, 40}, {30, 50}}, 20, {1}},
      {"a touch within the tolerance", false, {{10, 40}, {20, 45}}, 20, {}},
      {"across the antimeridian", false, {{170, 10}, {190, 10}}, 180, {1}},
      {"a ring crossed twice, once in its closing segment", true, {{30, 0}, {30, 10}, {10, 10}, {10, 0}}, 20, {2, 5}},
      {"the short way of a segment drawn the long way", false, {{170, 10}, {-170, 10}}, 180, {1}},
      // The curve crosses another turn's copy of the meridian: a vertex on
      // this one would lie a turn away from the segment.
      {"a turn away from the meridian", false, {{150, 10}, {210, 10}}, 540, {}},
      {"along the pole a turn away", false, {{540, 90}, {900, 90}}, 1260, {}},
  };
  const auto sr = impl(4326);
  for (const Meridian_case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = Projection_utils::insert_geodetic_points(path_of(c.polygon, c.points), sr,
                                                                 Geodetic_curve::geodesic, true, c.meridian);
    const std::vector<Point_2D> out = projection_utils_geodetic_vertices(*result);
    ASSERT_EQ(out.size(), c.points.size() + c.inserted_at.size());
    for (int k : c.inserted_at) {
      const Point_2D& before = out[k - 1];
      const Point_2D& after = out[(k + 1) % out.size()];
      EXPECT_EQ(out[k].x, c.meridian);
      EXPECT_NEAR(azimuth(before, out[k]), azimuth(before, after), 1e-7);
    }
  }
  // The geodesic bulges poleward of the straight segment.
  const auto one = projection_utils_geodetic_vertices(*Projection_utils::insert_geodetic_points(path_of(false, {{10, 40}, {30, 50}}), sr,
                                                                      Geodetic_curve::geodesic, true, 20));
  EXPECT_GT(one[1].y, 45);
}

// In Web Mercator the meridian is a projected x; the vertex lands on it at
// the projected latitude of the same crossing as in degrees.
TEST(Projection_utils_insert_geodetic_points, projected_meridian) {
  const double to_x = wgs84_a * M_PI / 180;
  auto mercator_y = [](double lat) { return wgs84_a * std::log(std::tan(M_PI / 4 + lat * M_PI / 360)); };
  const auto geographic = projection_utils_geodetic_vertices(*Projection_utils::insert_geodetic_points(
      path_of(false, {{10, 40}, {30, 50}}), impl(4326), Geodetic_curve::loxodrome, true, 20));
  const auto projected = projection_utils_geodetic_vertices(*Projection_utils::insert_geodetic_points(
      path_of(false, {{10 * to_x, mercator_y(40)}, {30 * to_x, mercator_y(50)}}), impl(3857),
      Geodetic_curve::loxodrome, true, 20 * to_x));
  ASSERT_EQ(geographic.size(), 3u);
  ASSERT_EQ(projected.size(), 3u);
  EXPECT_EQ(projected[1].x, 20 * to_x);
  EXPECT_NEAR(projected[1].y, mercator_y(geographic[1].y), 1e-6);
}

TEST(Projection_utils_insert_geodetic_points, equator) {
  const auto sr = impl(4326);
  const auto out = projection_utils_geodetic_vertices(*Projection_utils::insert_geodetic_points(
      path_of(false, {{0, -10}, {10, 10}, {10, 20}, {30, -5}}), sr, Geodetic_curve::great_elliptic, false, 0));
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[1].y, 0.0);
  EXPECT_EQ(out[4].y, 0.0);
  EXPECT_NEAR(out[1].x, 5, 0.5);
  EXPECT_GT(out[4].x, 10);
  EXPECT_LT(out[4].x, 30);
  // The vertex keeps the segment's side of the antimeridian.
  const auto wrapped = projection_utils_geodetic_vertices(*Projection_utils::insert_geodetic_points(path_of(false, {{175, -10}, {195, 10}}), sr,
                                                                          Geodetic_curve::geodesic, false, 0));
  ASSERT_EQ(wrapped.size(), 3u);
  EXPECT_NEAR(wrapped[1].x, 185, 0.5);
}

TEST(Projection_utils_insert_geodetic_points, errors) {
  const auto line = path_of(false, {{0, -10}, {10, 10}});
  try {
    Projection_utils::insert_geodetic_points(line, impl(4326), Geodetic_curve::geodesic, false, 5);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(e.reason, Geometry_exception::bad_argument);
  }
  expect_throw_with_message<std::runtime_error>(
      [&] { Projection_utils::insert_geodetic_points(line, impl(32633), Geodetic_curve::geodesic, true, 500000); },
      "invalid call");
}

TEST(Projection_utils_insert_geodetic_points, longitude_between_and_inverse_normalize) {
  constexpr double d = M_PI / 180;
  struct Row {
    double from, to, test;
    bool between;
  } rows[] = {
      {10, 30, 20, true}, {30, 10, 20, true}, {10, 30, 40, false}, {10, 30, 10, true},
      {170, -170, 180, true}, {-170, 170, 180, true}, {170, -170, 0, false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Projection_utils::longitude_between_(r.from * d, r.to * d, r.test * d), r.between)
        << r.from << " " << r.to << " " << r.test;
  const Envelope_1D world{-180, 180};
  EXPECT_EQ(Projection_utils::InverseNormalizeX(-175, 175, 195, world), 185);
  EXPECT_EQ(Projection_utils::InverseNormalizeX(185, -500, -490, world), -535);
  EXPECT_EQ(Projection_utils::InverseNormalizeX(20, 10, 30, world), 20);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
