// Geodesic ellipses and sectors: vertex counts and layouts, the degenerate
// shapes, the seam and pole vertices of rings around a pole, and every
// traced vertex checked against GeographicLib's inverse problem (PROJ
// converts the Web Mercator results back).
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/expect_exception.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::Peer_projection;
using Test_support::expect_throw_with_message;

constexpr double geodesic_ellipse_deg = M_PI / 180.0;
constexpr auto polygon_type = Geometry::polygon;
constexpr auto polyline_type = Geometry::polyline;
constexpr auto multi_point_type = Geometry::multi_point;

const GeographicLib::Geodesic& geodesic_ellipse_wgs84() { return GeographicLib::Geodesic::WGS84(); }
std::shared_ptr<Spatial_reference> geodesic_ellipse_gcs() { return Spatial_reference::create(4326); }
std::shared_ptr<Spatial_reference> web_mercator() { return Spatial_reference::create(3857); }

bool same(Point_2D a, Point_2D b) { return a.x == b.x && a.y == b.y; }

double geodesic_ellipse_az_diff(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

std::vector<Point_2D> geodesic_ellipse_vertices(const Geometry& g) {
  const auto& mv = static_cast<const Multi_vertex_geometry&>(g);
  std::vector<Point_2D> out;
  for (int i = 0; i < mv.get_point_count(); ++i) out.push_back(mv.get_xy(i));
  return out;
}

// Web Mercator to and from geographic degrees, by PROJ.
struct Mercator {
  Point_2D forward(Point_2D geo) const {
    const PJ_XY c = peer.forward_degrees(geo.x, geo.y);
    return {c.x, c.y};
  }
  Point_2D inverse(Point_2D xy) const {
    const PJ_LP c = peer.inverse_degrees(xy.x, xy.y);
    return {c.lam, c.phi};
  }
  const Peer_projection peer{"+proj=webmerc +datum=WGS84"};
};

// The ellipse's i-th of n vertices: its radius and ground azimuth (degrees)
// from the centre.
struct Expected_vertex {
  double radius, azimuth;
};
Expected_vertex ellipse_vertex(double A, double B, double direction, int i, int n) {
  const double t = i * 2 * M_PI / n;
  const double x = A * std::cos(t), y = B * std::sin(t);
  return {std::hypot(x, y), (std::atan2(y, x) + M_PI / 2 - direction) / geodesic_ellipse_deg};
}

TEST(Geodesic_ellipse, vertex_counts_and_closure) {
  const struct {
    Geometry::Geometry_type type;
    unsigned requested;
    int count;
  } cases[] = {
      {polygon_type, 3, 10},  {polyline_type, 3, 11},  {multi_point_type, 3, 11},
      {polygon_type, 37, 37}, {polyline_type, 37, 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.requested));
    const auto g = Geodetic_utils::construct_geodesic_ellipse(c.type, geodesic_ellipse_gcs(), {10, 45}, 5000, 3000, 0.4,
                                                              c.requested, nullptr);
    ASSERT_EQ(g->get_geometry_type(), c.type);
    const auto v = geodesic_ellipse_vertices(*g);
    ASSERT_EQ(static_cast<int>(v.size()), c.count);
    if (c.type != polygon_type) {
      EXPECT_TRUE(same(v.front(), v.back()));
    }
    if (c.type != multi_point_type) {
      EXPECT_EQ(static_cast<const Multi_path&>(*g).get_path_count(), 1);
    }
  }
}

// Both semi-axes 0: nothing but the centre; one 0: the two ends of the other
// axis, joined and closed, and no area.
TEST(Geodesic_ellipse, degenerate_axes) {
  const Point_2D center{-20, 30};
  EXPECT_TRUE(
      Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), center, 0, 0, 0, 20, nullptr)
          ->is_empty());
  EXPECT_TRUE(
      Geodetic_utils::construct_geodesic_ellipse(polyline_type, geodesic_ellipse_gcs(), center, 0, 0, 0, 20, nullptr)
          ->is_empty());
  const auto point = Geodetic_utils::construct_geodesic_ellipse(multi_point_type, geodesic_ellipse_gcs(), center, 0, 0,
                                                                0, 20, nullptr);
  const auto v = geodesic_ellipse_vertices(*point);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_TRUE(same(v[0], center));

  EXPECT_TRUE(
      Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), center, 0, 8000, 0, 20, nullptr)
          ->is_empty());
  for (const auto type : {polyline_type, multi_point_type}) {
    const auto ends = geodesic_ellipse_vertices(
        *Geodetic_utils::construct_geodesic_ellipse(type, geodesic_ellipse_gcs(), center, 0, 8000, 0, 20, nullptr));
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_TRUE(same(ends[0], ends[2]));
    for (int i = 0; i < 2; ++i) {
      double s12, azi1, azi2;
      geodesic_ellipse_wgs84().Inverse(center.y, center.x, ends[i].y, ends[i].x, s12, azi1, azi2);
      EXPECT_NEAR(s12, 8000, 1e-3);
      EXPECT_LT(geodesic_ellipse_az_diff(azi1, i == 0 ? 90 : -90), 1e-7);  // direction 0: the axis runs east-west
    }
  }
}

// Every vertex lies at its radius and azimuth from the centre, in degrees
// and in Web Mercator; a ring across the antimeridian stays in one piece
// (which Web Mercator then cuts at its edge).
TEST(Geodesic_ellipse, vertices_against_geographiclib) {
  const struct {
    const char* what;
    Point_2D center;
    double a1, a2, direction;
    bool in_mercator;
  } cases[] = {
      {"elongated", {10, 50}, 300e3, 100e3, 0.3, true},
      {"axes given minor first", {-70, -35}, 40e3, 250e3, 2.0, true},
      {"circle", {0, 0}, 1000e3, 1000e3, 0.0, true},
      {"across the antimeridian", {179, -30}, 500e3, 200e3, 1.0, false},
      {"large", {100, 20}, 6000e3, 3000e3, -0.7, true},
  };
  const Mercator mercator;
  const int n = 72;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double A = std::max(c.a1, c.a2), B = std::min(c.a1, c.a2);
    const auto geo = geodesic_ellipse_vertices(*Geodetic_utils::construct_geodesic_ellipse(
        polygon_type, geodesic_ellipse_gcs(), c.center, c.a1, c.a2, c.direction, n, nullptr));
    ASSERT_EQ(static_cast<int>(geo.size()), n);
    std::vector<Point_2D> projected;
    if (c.in_mercator) {
      for (const Point_2D& p : geodesic_ellipse_vertices(*Geodetic_utils::construct_geodesic_ellipse(
               polygon_type, web_mercator(), mercator.forward(c.center), c.a1, c.a2, c.direction, n, nullptr)))
        projected.push_back(mercator.inverse(p));
      ASSERT_EQ(static_cast<int>(projected.size()), n);
    }
    for (int i = 0; i < n; ++i) {
      const Expected_vertex e = ellipse_vertex(A, B, c.direction, i, n);
      std::vector<Point_2D> both{geo[i]};
      if (c.in_mercator) both.push_back(projected[i]);
      for (const Point_2D& p : both) {
        double s12, azi1, azi2;
        geodesic_ellipse_wgs84().Inverse(c.center.y, c.center.x, p.y, p.x, s12, azi1, azi2);
        EXPECT_NEAR(s12, e.radius, 1e-3) << i;
        EXPECT_LT(geodesic_ellipse_az_diff(azi1, e.azimuth), 1e-7) << i;
      }
      if (i > 0) {
        EXPECT_LT(std::fabs(geo[i].x - geo[i - 1].x), 180) << i;
      }
    }
  }
}

bool has_vertex(const std::vector<Point_2D>& v, Point_2D p) {
  for (const Point_2D& q : v)
    if (std::fabs(q.x - p.x) < 1e-9 && std::fabs(q.y - p.y) < 1e-9) return true;
  return false;
}

// A ring around a pole is cut at the antimeridian and closed along the
// pole's edge of the world; the pole is judged with the major axis where
// the vertices are traced (azimuth π/2 − direction), so an ellipse reaching
// the pole only along its major axis covers it, and one turned across does
// not.
TEST(Geodesic_ellipse, rings_around_a_pole) {
  const struct {
    const char* what;
    Point_2D center;
    double A, B, direction;
    double pole;  // 0: the ring covers no pole
  } cases[] = {
      {"circle around the north pole", {30, 89}, 300e3, 300e3, 0, 90},
      {"circle around the south pole", {-60, -88.5}, 300e3, 300e3, 0, -90},
      {"major axis towards the pole", {0, 87}, 600e3, 50e3, M_PI / 2, 90},
      {"major axis across", {0, 87}, 600e3, 50e3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto area = Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), c.center, c.A,
                                                                 c.B, c.direction, 40, nullptr);
    const auto ring = geodesic_ellipse_vertices(*area);
    if (c.pole == 0) {
      EXPECT_EQ(ring.size(), 40u);
      for (const Point_2D& p : ring) EXPECT_LT(p.y, 89.9);
      continue;
    }
    for (double lon : {-180.0, 0.0, 180.0}) EXPECT_TRUE(has_vertex(ring, {lon, c.pole})) << lon;
    int seam = 0;
    for (const Point_2D& p : ring) seam += std::fabs(p.x) == 180 && std::fabs(p.y) != 90;
    EXPECT_EQ(seam, 2);
    EXPECT_GT(area->calculate_area_2D(), 0);  // clockwise, as an outer ring

    // The outline is one path from one side of the seam to the other.
    const auto line = Geodetic_utils::construct_geodesic_ellipse(polyline_type, geodesic_ellipse_gcs(), c.center, c.A,
                                                                 c.B, c.direction, 40, nullptr);
    const auto& path = static_cast<const Multi_path&>(*line);
    ASSERT_EQ(path.get_path_count(), 1);
    const auto v = geodesic_ellipse_vertices(*line);
    EXPECT_EQ(v.size(), ring.size() - 3);  // no pole vertices
    EXPECT_EQ(std::fabs(v.front().x), 180);
    EXPECT_EQ(v.back().x, -v.front().x);
    EXPECT_EQ(v.back().y, v.front().y);
  }
}

// A circle of 15 000 km covers both poles and leaves out a region around
// the antipode. Around an antipode on the antimeridian its ring crosses the
// seam twice and takes in both poles' edges; around an antipode elsewhere it
// crosses nothing, and the region left out is a hole in the whole world.
TEST(Geodesic_ellipse, covering_both_poles) {
  const struct {
    Point_2D center;
    int polygon_paths, polyline_paths;
  } cases[] = {{{0, 0}, 1, 2}, {{90, 0}, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.center.x);
    const auto area = Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), c.center,
                                                                 15000e3, 15000e3, 0, 36, nullptr);
    EXPECT_EQ(static_cast<const Multi_path&>(*area).get_path_count(), c.polygon_paths);
    // The antipode's region is about a ninth of the world.
    EXPECT_NEAR(area->calculate_area_2D(), 360.0 * 180.0 * 0.9, 360.0 * 180.0 * 0.03);
    const auto outline = Geodetic_utils::construct_geodesic_ellipse(polyline_type, geodesic_ellipse_gcs(), c.center,
                                                                    15000e3, 15000e3, 0, 36, nullptr);
    EXPECT_EQ(static_cast<const Multi_path&>(*outline).get_path_count(), c.polyline_paths);
  }
}

TEST(Geodesic_ellipse, wider_than_the_globe) {
  const auto world = Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), {10, 10}, 2.1e7,
                                                                2.1e7, 0, 50, nullptr);
  const auto corners = geodesic_ellipse_vertices(*world);
  const Point_2D expected[] = {{180, 90}, {180, -90}, {-180, -90}, {-180, 90}};
  ASSERT_EQ(corners.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same(corners[i], expected[i])) << i;
  for (const auto type : {polyline_type, multi_point_type})
    EXPECT_TRUE(
        Geodetic_utils::construct_geodesic_ellipse(type, geodesic_ellipse_gcs(), {10, 10}, 2.1e7, 2.1e7, 0, 50, nullptr)
            ->is_empty());
}

// Counts from a segment length: the flattest arc of the ellipse, capped;
// a segment or a length of 0 asks for the cap.
TEST(Geodesic_ellipse, point_count_from_segment_length) {
  const struct {
    double a1, a2, length;
    unsigned cap;
    Geometry::Geometry_type type;
    size_t count;
  } cases[] = {
      {1000, 1000, 100, 500, polygon_type, 63},  {1000, 1000, 100, 40, polygon_type, 40},
      {2000, 1000, 100, 500, polygon_type, 251}, {1000, 1000, 0, 30, polygon_type, 30},
      {1000, 0, 100, 500, polyline_type, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const auto g = Geodetic_utils::construct_geodesic_ellipse2(c.type, geodesic_ellipse_gcs(), {5, 5}, c.a1, c.a2, 0,
                                                               c.length, c.cap, nullptr);
    EXPECT_EQ(geodesic_ellipse_vertices(*g).size(), c.count);
  }
}

// The sector's outline: the arc clockwise from the start direction, the
// last radius in to the centre, the first radius out.
TEST(Geodesic_sector, layout) {
  const Point_2D center{10, 20};
  const double R = 1000e3;
  const struct {
    Geometry::Geometry_type type;
    size_t count;
  } cases[] = {{polygon_type, 27}, {polyline_type, 28}, {multi_point_type, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const auto v = geodesic_ellipse_vertices(*Geodetic_utils::construct_geodesic_sector(c.type, geodesic_ellipse_gcs(), center, R, R, 0,
                                                                       0, M_PI / 2, 3, 3, nullptr));
    ASSERT_EQ(v.size(), c.count);
    double s12, azi1, azi2;
    for (int i = 0; i < 10; ++i) {  // from east to south
      geodesic_ellipse_wgs84().Inverse(center.y, center.x, v[i].y, v[i].x, s12, azi1, azi2);
      EXPECT_NEAR(s12, R, 1e-3) << i;
      EXPECT_LT(geodesic_ellipse_az_diff(azi1, 90 + i * 10), 1e-7) << i;
    }
    EXPECT_NEAR(v[18].x, center.x, 1e-9);  // the centre, after 8 points in along the south radius
    EXPECT_NEAR(v[18].y, center.y, 1e-9);
    geodesic_ellipse_wgs84().Inverse(center.y, center.x, v[19].y, v[19].x, s12, azi1, azi2);
    EXPECT_NEAR(s12, R / 9, 1e-3);
    EXPECT_LT(geodesic_ellipse_az_diff(azi1, 90), 1e-7);
    if (c.type == polyline_type) {
      EXPECT_TRUE(same(v.back(), v.front()));
    }
  }
}

// The arc of an elliptic sector lies on the ellipse, in degrees and in Web
// Mercator (whose centre is converted first).
TEST(Geodesic_sector, arc_against_geographiclib) {
  const Point_2D center{-100, 40};
  const double A = 800e3, B = 300e3, direction = 0.5, start = 2.0, angle = -1.5;
  const Mercator mercator;
  const auto geo = geodesic_ellipse_vertices(*Geodetic_utils::construct_geodesic_sector(
      polyline_type, geodesic_ellipse_gcs(), center, B, A, direction, start, angle, 20, 10, nullptr));
  const auto projected = geodesic_ellipse_vertices(*Geodetic_utils::construct_geodesic_sector(
      polyline_type, web_mercator(), mercator.forward(center), -A, B, direction, start, angle, 20, 10, nullptr));
  ASSERT_EQ(geo.size(), 20u + 9 + 9);
  ASSERT_EQ(projected.size(), geo.size());
  for (int i = 0; i < 20; ++i) {
    const double psi = start - i * std::fabs(angle) / 19, theta = psi - direction;
    const double r = A * B / std::hypot(B * std::cos(theta), A * std::sin(theta));
    for (const Point_2D& p : {geo[i], mercator.inverse(projected[i])}) {
      double s12, azi1, azi2;
      geodesic_ellipse_wgs84().Inverse(center.y, center.x, p.y, p.x, s12, azi1, azi2);
      EXPECT_NEAR(s12, r, 1e-2) << i;
      EXPECT_LT(geodesic_ellipse_az_diff(azi1, 90 - psi / geodesic_ellipse_deg), 1e-6) << i;
    }
  }
}

// Arc and radius counts from a segment length, together at most the cap.
TEST(Geodesic_sector, point_counts_from_segment_length) {
  const struct {
    double a1, a2, length;
    unsigned cap;
    size_t count;  // the outline: arc + 2 radius − 2
  } cases[] = {
      {1000, 0, 100, 50, 25 + 50 - 2},     // a segment: half and half
      {1000, 1000, 100, 100, 16 + 20 - 2},  // arc 16, radius 10
      {1000, 1000, 100, 20, 13 + 20 - 2},   // 26 > 20: radius 7 (10 at least), arc 13
      {1000, 1000, 0, 30, 15 + 30 - 2},     // no length: half and half
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const auto g = Geodetic_utils::construct_geodesic_sector2(polyline_type, geodesic_ellipse_gcs(), {5, 5}, c.a1, c.a2,
                                                              0, 0, M_PI / 2, c.length, c.cap, nullptr);
    EXPECT_EQ(geodesic_ellipse_vertices(*g).size(), c.count);
  }
}

// In a radian-based reference the centre, the plane's parameters and the
// results are radians.
TEST(Geodesic_ellipse_and_sector, radian_reference) {
  const auto sr = Spatial_reference::create(Testing::wgs84_radians);
  const Point_2D center{0.2, 0.7};
  const std::shared_ptr<Geometry> shapes[] = {
      Geodetic_utils::construct_geodesic_ellipse(polyline_type, sr, center, 100e3, 40e3, 0, 10, nullptr),
      Geodetic_utils::construct_geodesic_sector(polyline_type, sr, center, 100e3, 40e3, 0, 0, 1.0, 10, 10, nullptr)};
  for (const auto& shape : shapes) {
    const Point_2D first = geodesic_ellipse_vertices(*shape).front();  // the end of the major axis, due east
    double s12, azi1, azi2;
    geodesic_ellipse_wgs84().Inverse(center.y / geodesic_ellipse_deg, center.x / geodesic_ellipse_deg,
                                     first.y / geodesic_ellipse_deg, first.x / geodesic_ellipse_deg, s12, azi1, azi2);
    EXPECT_NEAR(s12, 100e3, 1e-3);
    EXPECT_LT(geodesic_ellipse_az_diff(azi1, 90), 1e-7);
  }
}

TEST(Geodesic_ellipse_and_sector, errors) {
  const auto utm = Spatial_reference::create(32633);
  const Point_2D far{1e12, 1e12};
  const struct {
    const char* what;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"negative axis",
       [] {
         Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), {0, 0}, -1, 5, 0, 10,
                                                    nullptr);
       },
       "construct_geodesic_ellipse"},
      {"NaN axis",
       [] {
         Geodetic_utils::construct_geodesic_ellipse(polygon_type, geodesic_ellipse_gcs(), {0, 0}, NAN, 5, 0, 10,
                                                    nullptr);
       },
       "construct_geodesic_ellipse"},
      {"point type",
       [] {
         Geodetic_utils::construct_geodesic_ellipse(Geometry::point, geodesic_ellipse_gcs(), {0, 0}, 1, 5, 0, 10,
                                                    nullptr);
       },
       "construct_geodesic_ellipse"},
      {"ellipse centre outside the horizon",
       [&] { Geodetic_utils::construct_geodesic_ellipse(polygon_type, utm, far, 1, 5, 0, 10, nullptr); },
       "construct_geodesic_ellipse: center point is outside the horizon"},
      {"ellipse cap 0",
       [] {
         Geodetic_utils::construct_geodesic_ellipse2(polygon_type, geodesic_ellipse_gcs(), {0, 0}, 1, 5, 0, 1, 0,
                                                     nullptr);
       },
       "max_point_count"},
      {"local sector",
       [] {
         Geodetic_utils::construct_geodesic_sector(polygon_type, Spatial_reference::create_local(), {0, 0}, 1, 5, 0, 0,
                                                   1, 10, 10, nullptr);
       },
       "construct_geodesic_sector: local sr"},
      {"sector envelope type",
       [] {
         Geodetic_utils::construct_geodesic_sector(Geometry::envelope, geodesic_ellipse_gcs(), {0, 0}, 1, 5, 0, 0, 1,
                                                   10, 10, nullptr);
       },
       "construct_geodesic_sector"},
      {"sector centre outside the horizon",
       [&] { Geodetic_utils::construct_geodesic_sector(polygon_type, utm, far, 1, 5, 0, 0, 1, 10, 10, nullptr); },
       "construct_geodesic_sector: center point is outside the horizon"},
      {"sector cap 0",
       [] {
         Geodetic_utils::construct_geodesic_sector2(polygon_type, geodesic_ellipse_gcs(), {0, 0}, 1, 5, 0, 0, 1, 1, 0,
                                                    nullptr);
       },
       "max_point_count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_throw_with_message<std::invalid_argument>(c.call, c.message);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
