// Geodetic and shape-preserving densification; GeographicLib checks that new
// vertices lie on the geodesic or rhumb line at the expected distances.
#include "geometry/operators/geodetic/geodetic_densify.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/geodetic_line.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Geodetic_densify_testing {
  static bool exceeds(const Point_2D& p, const Point_2D& q, double limit) {
    return Geodetic_densify::great_elliptic_distance_exceeds_(Test_support::wgs84_a, Test_support::wgs84_e2, p, q,
                                                              limit);
  }
  static bool straight(Geodetic_curve::Type type, const Point_2D& p, const Point_2D& q, double length, double limit) {
    return Geodetic_densify::geodesic_piece_is_straight_(Test_support::wgs84_a, Test_support::wgs84_e2, type, p, q,
                                                         length, limit);
  }
};

namespace {

using Test_support::Peer_projection;
using Test_support::wgs84_a;
using Test_support::wgs84_e2;

constexpr double densify_deg = M_PI / 180.0;

const GeographicLib::Geodesic& geodesic() { return GeographicLib::Geodesic::WGS84(); }

std::shared_ptr<Spatial_reference> densify_gcs() { return Spatial_reference::create(4326); }

std::vector<Point_2D> vertices(const Geometry& g) {
  const auto& mp = static_cast<const Multi_vertex_geometry&>(g);
  std::vector<Point_2D> out;
  for (int i = 0; i < mp.get_point_count(); ++i) out.push_back(mp.get_xy(i));
  return out;
}

std::shared_ptr<Polyline> polyline(const std::vector<Point_2D>& points) {
  auto line = std::make_shared<Polyline>();
  line->start_path(points[0]);
  for (size_t i = 1; i < points.size(); ++i) line->line_to(points[i]);
  return line;
}

Point_2D direct(const Point_2D& from, double azimuth_deg, double distance) {
  double lat, lon;
  geodesic().Direct(from.y, from.x, azimuth_deg, distance, lat, lon);
  return {lon, lat};
}

double distance(const Point_2D& p, const Point_2D& q) {
  double s12;
  geodesic().Inverse(p.y, p.x, q.y, q.x, s12);
  return s12;
}

TEST(Geodetic_densify, what_comes_back_itself_and_what_changes_kind) {
  const std::shared_ptr<Geometry> same[] = {std::make_shared<Polyline>(), std::make_shared<Point>(10, 20),
                                            std::make_shared<Multi_point>()};
  for (const auto& g : same)
    EXPECT_EQ(Geodetic_densify::densify(g, densify_gcs(), Geodetic_curve::geodesic, 1e5, 0, nullptr), g);
  static_cast<Multi_point&>(*same[2]).add(1, 2);
  EXPECT_EQ(Geodetic_densify::densify(same[2], densify_gcs(), Geodetic_curve::geodesic, 1e5, 0, nullptr), same[2]);

  auto envelope = std::make_shared<Envelope>(Envelope_2D(0, 0, 2, 2));
  const auto polygon = Geodetic_densify::densify(envelope, densify_gcs(), Geodetic_curve::geodesic, 1e5, 0, nullptr);
  EXPECT_EQ(polygon->get_geometry_type(), Geometry::polygon);
  EXPECT_GT(vertices(*polygon).size(), 4u);
  auto line = std::make_shared<Line>(0, 0, 3, 0);
  const auto from_line = Geodetic_densify::densify(line, densify_gcs(), Geodetic_curve::geodesic, 1e5, 0, nullptr);
  ASSERT_EQ(from_line->get_geometry_type(), Geometry::polyline);
  EXPECT_EQ(static_cast<const Multi_path&>(*from_line).get_path_count(), 1);
  EXPECT_THROW(Geodetic_densify::densify(nullptr, densify_gcs(), Geodetic_curve::geodesic, 1, 0, nullptr),
               std::invalid_argument);
}

// A 250 km geodesic with a maximum of 100 km gets vertices at a third and at
// two thirds; one of 100 km gets none. Z is interpolated by the same fraction.
TEST(Geodetic_densify, equal_pieces_on_the_geodesic_with_attributes) {
  const Point_2D start{10, 20};
  const double azimuth = 30;
  const Point_2D end = direct(start, azimuth, 250000);
  auto line = std::make_shared<Polyline>();
  Point p0(start.x, start.y, 0.0), p1(end.x, end.y, 300.0);
  line->start_path(p0);
  line->line_to(p1);
  const auto result = Geodetic_densify::densify(line, densify_gcs(), Geodetic_curve::geodesic, 100000, 0, nullptr);
  const auto& mp = static_cast<const Multi_path&>(*result);
  ASSERT_EQ(mp.get_point_count(), 4);
  for (int i = 1; i <= 2; ++i) {
    const Point_2D v = mp.get_xy(i);
    double s12, azi1, azi2;
    geodesic().Inverse(start.y, start.x, v.y, v.x, s12, azi1, azi2);
    EXPECT_NEAR(s12, 250000.0 * i / 3, 1e-3);
    EXPECT_NEAR(azi1, azimuth, 1e-8);
    Point vertex;
    mp.get_point_by_val(i, vertex);
    EXPECT_NEAR(vertex.get_z(), 100.0 * i, 0.5);
  }
  EXPECT_EQ(mp.get_xy(0).x, start.x);
  EXPECT_EQ(mp.get_xy(3).y, end.y);

  const auto short_line = polyline({start, direct(start, azimuth, 100000)});
  EXPECT_EQ(
      vertices(*Geodetic_densify::densify(short_line, densify_gcs(), Geodetic_curve::geodesic, 100000.001, 0, nullptr))
          .size(),
      2u);
}

// A segment and its reverse give the same vertices in opposite order, for
// every curve type; a polygon ring's closing vertex is not repeated.
TEST(Geodetic_densify, reverse_gives_the_same_vertices) {
  const Geodetic_curve::Type types[] = {Geodetic_curve::geodesic, Geodetic_curve::loxodrome,
                                        Geodetic_curve::great_elliptic, Geodetic_curve::normal_section};
  for (Geodetic_curve::Type type : types) {
    SCOPED_TRACE(type);
    const auto forward =
        vertices(*Geodetic_densify::densify(polyline({{-20, 10}, {40, 55}}), densify_gcs(), type, 300000, 0, nullptr));
    auto backward =
        vertices(*Geodetic_densify::densify(polyline({{40, 55}, {-20, 10}}), densify_gcs(), type, 300000, 0, nullptr));
    ASSERT_GT(forward.size(), 10u);
    ASSERT_EQ(forward.size(), backward.size());
    for (size_t i = 0; i < forward.size(); ++i) {
      EXPECT_EQ(forward[i].x, backward[backward.size() - 1 - i].x);
      EXPECT_EQ(forward[i].y, backward[backward.size() - 1 - i].y);
    }
  }
  auto ring = std::make_shared<Polygon>();
  ring->add_envelope(Envelope_2D(0, 0, 10, 10), false);
  const auto densified = Geodetic_densify::densify(ring, densify_gcs(), Geodetic_curve::geodesic, 600000, 0, nullptr);
  const auto out = vertices(*densified);
  EXPECT_EQ(out.size(), 4u * 2);  // each 10-degree side (about 1100 km) in two pieces
  EXPECT_FALSE(out.front().x == out.back().x && out.front().y == out.back().y);
}

// With a deviation limit the vertices of a long rhumb line stay on it
// (constant azimuth from the start) and every chord's middle lies within
// the limit of the curve.
TEST(Geodetic_densify, deviation_on_a_rhumb_line) {
  const auto& rhumb = GeographicLib::Rhumb::WGS84();
  const Point_2D start{-60, -30}, end{50, 40};
  double s12, azimuth;
  rhumb.Inverse(start.y, start.x, end.y, end.x, s12, azimuth);
  for (const double max_length : {0.0, 2e6}) {
    SCOPED_TRACE(max_length);
    const auto out = vertices(*Geodetic_densify::densify(polyline({start, end}), densify_gcs(),
                                                         Geodetic_curve::loxodrome, max_length, 10000, nullptr));
    ASSERT_GT(out.size(), 5u);
    for (size_t i = 1; i + 1 < out.size(); ++i) {
      double s, az;
      rhumb.Inverse(start.y, start.x, out[i].y, out[i].x, s, az);
      EXPECT_NEAR(az, azimuth, 1e-8) << i;
    }
    for (size_t i = 0; i + 1 < out.size(); ++i) {
      // The curve's middle against the chord in longitude/latitude: the
      // foot of the perpendicular on it.
      double s, az, lat, lon;
      rhumb.Inverse(out[i].y, out[i].x, out[i + 1].y, out[i + 1].x, s, az);
      rhumb.Direct(out[i].y, out[i].x, az, s / 2, lat, lon);
      const Point_2D a = out[i], d{out[i + 1].x - a.x, out[i + 1].y - a.y};
      const double t = ((lon - a.x) * d.x + (lat - a.y) * d.y) / (d.x * d.x + d.y * d.y);
      EXPECT_LT(distance({lon, lat}, {a.x + t * d.x, a.y + t * d.y}), 10000 * 1.01) << i;
    }
  }
}

struct Segment_case {
  const char* what;
  Point_2D p1, p2;  // degrees
  std::vector<Point_2D> expected;
};

// Segments meeting or passing over a pole run along the pole line.
TEST(Geodetic_densify, pole_vertices_of_one_segment) {
  const Segment_case cases[] = {
      {"over the north pole", {10, 80}, {-170, 80}, {{10, 80}, {10, 90}, {-170, 90}, {-170, 80}}},
      {"over the south pole", {10, -80}, {-170, -80}, {{10, -80}, {10, -90}, {-170, -90}, {-170, -80}}},
      {"from the north pole", {0, 90}, {30, 60}, {{0, 90}, {30, 90}, {30, 60}}},
      {"from the south pole", {0, -90}, {30, -60}, {{0, -90}, {30, -90}, {30, -60}}},
      {"to the north pole", {30, 60}, {0, 90}, {{30, 60}, {30, 90}, {0, 90}}},
      {"within a pole", {0, 90}, {30, 90}, {{0, 90}, {30, 90}}},
      {"opposite meridians from a pole: a touch", {0, 90}, {180, 60}, {{0, 90}, {180, 90}, {180, 60}}},
  };
  for (const Segment_case& c : cases) {
    SCOPED_TRACE(c.what);
    Geodetic_densify::Points points;
    double offset = 0, az12 = -1, az21 = -1;
    Geodetic_densify::geodetic_densify_segment(
        wgs84_a, wgs84_e2, Geodetic_curve::geodesic, {c.p1.x * densify_deg, c.p1.y * densify_deg},
        {c.p2.x * densify_deg, c.p2.y * densify_deg}, 1e8, 0, 1e-9, &az12, &az21, points, offset);
    ASSERT_EQ(points.size(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(std::remainder(points[i].x / densify_deg - c.expected[i].x, 360), 0, 1e-9) << i;
      EXPECT_NEAR(points[i].y / densify_deg, c.expected[i].y, 1e-9) << i;
    }
  }
}

TEST(Geodetic_densify, azimuths_of_one_segment) {
  const Point_2D p{0.1, 0.2}, q{-0.5, 0.7};
  double az12, az21, back12, back21, offset = 0;
  Geodetic_densify::Points points;
  Geodetic_densify::geodetic_densify_segment(wgs84_a, wgs84_e2, Geodetic_curve::geodesic, p, q, 1e5, 0, 1e-9, &az12,
                                             &az21, points, offset);
  points.clear();
  offset = 0;
  Geodetic_densify::geodetic_densify_segment(wgs84_a, wgs84_e2, Geodetic_curve::geodesic, q, p, 1e5, 0, 1e-9, &back12,
                                             &back21, points, offset);
  for (double az : {az12, az21, back12, back21}) {
    EXPECT_GE(az, 0);
    EXPECT_LT(az, 2 * M_PI);
  }
  EXPECT_EQ(az12, back21);
  EXPECT_EQ(az21, back12);
}

// Which way a segment's work runs, and the length handed out from the
// first point whichever way it ran.
TEST(Geodetic_densify, work_direction_and_length_of_one_segment) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    Point_2D p, q;
    bool reversed, reverse_reversed;
  } cases[] = {
      {"upwards", {0.1, 0.2}, {-0.5, 0.7}, false, true},
      {"downwards", {-0.5, 0.7}, {0.1, 0.2}, true, false},
      {"westwards on a parallel", {0.3, 0.2}, {0.1, 0.2}, true, false},
      {"equal ends", {0.3, 0.2}, {0.3, 0.2}, false, false},
      {"a latitude not a number", {0.3, nan}, {0.3, 0.4}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Geodetic_densify::densifies_reversed(c.p, c.q), c.reversed);
    EXPECT_EQ(Geodetic_densify::densifies_reversed(c.q, c.p), c.reverse_reversed);
    for (const auto& [from, to] : {std::pair(c.p, c.q), std::pair(c.q, c.p)}) {
      Geodetic_densify::Points points;
      double offset = 0, length = -1;
      Geodetic_densify::geodetic_densify_segment(wgs84_a, wgs84_e2, Geodetic_curve::loxodrome, from, to, 1e5, 0, 1e-9,
                                                 nullptr, nullptr, points, offset, &length);
      const double expected = geodetic_line_distance(wgs84_a, wgs84_e2, from, to, Geodetic_curve::loxodrome).distance;
      if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(length));
      else
        EXPECT_EQ(length, expected);
    }
  }
}

// The deviation test answers as the engine's great-elliptic distance would,
// near the limit and far from it, at every latitude (its shortcut stops
// short of the poles) and for a limit too fine for the shortcut.
TEST(Geodetic_densify, deviation_test_agrees_with_the_engine) {
  for (double lat : {0.0, 35.0, -60.0, 85.0, 88.9, 89.5}) {
    for (double separation : {1e-9, 1e-6, 1e-4, 9e-4, 2e-3}) {
      for (double azimuth : {0.0, 30.0, 90.0, 150.0}) {
        const Point_2D p{0.4, lat * densify_deg};
        const Point_2D q{p.x + separation * std::sin(azimuth * densify_deg),
                         p.y + separation * std::cos(azimuth * densify_deg)};
        const double d = geodetic_line_distance(wgs84_a, wgs84_e2, p, q, Geodetic_curve::great_elliptic).distance;
        for (double factor : {0.3, 0.55, 0.95, 1.05, 1.8, 3.0}) {
          const double limit = d * factor;
          SCOPED_TRACE(::testing::Message() << lat << " " << separation << " " << azimuth << " " << limit);
          EXPECT_EQ(Geodetic_densify_testing::exceeds(p, q, limit), d > limit);
        }
      }
    }
  }
  const Point_2D p{0.4, 0.5}, q{0.4 + 1e-12, 0.5};
  EXPECT_FALSE(Geodetic_densify_testing::exceeds(p, q, std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(Geodetic_densify_testing::exceeds(p, q, 1e-6),
            geodetic_line_distance(wgs84_a, wgs84_e2, p, q, Geodetic_curve::great_elliptic).distance > 1e-6);
}

// A geodesic piece called straight for a limit strays less than a quarter
// of it from its chord in longitude/latitude (measured as the deviation
// test measures, at points along the piece); pieces of other curves, near
// the poles or long are never called straight.
TEST(Geodetic_densify, straight_geodesic_pieces_stay_near_their_chords) {
  for (double lat : {0.5, 39.0, -60.0, 72.0}) {
    for (double length : {300.0, 5000.0, 19000.0}) {
      for (double azimuth : {10.0, 60.0, 90.0, 135.0}) {
        SCOPED_TRACE(::testing::Message() << lat << " " << length << " " << azimuth);
        const Point_2D p{0.3, lat * densify_deg};
        const Point_2D q =
            geodetic_line_point(wgs84_a, wgs84_e2, p, length, azimuth * densify_deg, Geodetic_curve::geodesic);
        Line chord;
        chord.set_start_xy(p);
        chord.set_end_xy(q);
        double deviation = 0;
        for (int i = 1; i < 10; ++i) {
          const Point_2D sample = geodetic_line_point(wgs84_a, wgs84_e2, p, length * i / 10, azimuth * densify_deg,
                                                      Geodetic_curve::geodesic);
          Point_2D foot;
          chord.query_coord_2D(chord.get_closest_coordinate(sample, true), foot);
          deviation = std::max(
              deviation,
              geodetic_line_distance(wgs84_a, wgs84_e2, sample, foot, Geodetic_curve::great_elliptic).distance);
        }
        for (double factor : {0.25, 0.5, 0.9})
          EXPECT_FALSE(
              Geodetic_densify_testing::straight(Geodetic_curve::geodesic, p, q, length, 4 * deviation * factor));
      }
    }
  }
  const Point_2D p{0.3, 39 * densify_deg},
      q = geodetic_line_point(wgs84_a, wgs84_e2, p, 1100, 1.2, Geodetic_curve::geodesic);
  EXPECT_TRUE(Geodetic_densify_testing::straight(Geodetic_curve::geodesic, p, q, 1100, 1));
  for (Geodetic_curve::Type type :
       {Geodetic_curve::loxodrome, Geodetic_curve::great_elliptic, Geodetic_curve::normal_section})
    EXPECT_FALSE(Geodetic_densify_testing::straight(type, p, q, 1100, 1));
  EXPECT_FALSE(Geodetic_densify_testing::straight(Geodetic_curve::geodesic, p, q, 25000, 1e6));
  const Point_2D high{0.3, 76 * densify_deg}, beside{0.3001, 76 * densify_deg};
  EXPECT_FALSE(Geodetic_densify_testing::straight(Geodetic_curve::geodesic, high, beside, 100, 1e6));
  const Point_2D far_east{3.1, 0.5}, farther{3.1001, 0.5};
  EXPECT_FALSE(Geodetic_densify_testing::straight(Geodetic_curve::geodesic, far_east, farther, 100, 1e6));
}

// Attributes of pole vertices: a segment leaving the north pole gets its
// pole-line vertex with the start's Z.
TEST(Geodetic_densify, pole_touch_keeps_the_start_attributes) {
  auto line = std::make_shared<Polyline>();
  line->start_path(Point(0, 90, 7.0));
  line->line_to(Point(30, 60, 9.0));
  const auto result = Geodetic_densify::densify(line, densify_gcs(), Geodetic_curve::geodesic, 1e7, 0, nullptr);
  const auto& out = static_cast<const Multi_path&>(*result);
  ASSERT_EQ(out.get_point_count(), 3);
  Point v;
  out.get_point_by_val(1, v);
  EXPECT_NEAR(v.get_xy().x, 30, 1e-12);
  EXPECT_NEAR(v.get_xy().y, 90, 1e-12);
  EXPECT_EQ(v.get_z(), 7.0);
}

TEST(Geodetic_densify, normalize_multi_path_gcs) {
  const auto narrow = polyline({{-80, 0}, {80, 10}});
  EXPECT_EQ(Geodetic_densify::normalize_multi_path_gcs(densify_deg, narrow), narrow);
  const auto wrapped =
      Geodetic_densify::normalize_multi_path_gcs(densify_deg, polyline({{170, 0}, {-170, 10}, {-160, 5}}));
  const auto out = vertices(*wrapped);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NEAR(out[0].x, 170, 1e-12);
  EXPECT_NEAR(out[1].x, 190, 1e-12);
  EXPECT_NEAR(out[2].x, 200, 1e-12);
  EXPECT_EQ(out[1].y, 10);
}

// Shape preserving: new vertices stay on the drawn straight segment; with a
// length limit only, the segment is halved until the pieces fit.
TEST(Geodetic_densify, shape_preserving_in_a_projected_system) {
  const auto mercator = Spatial_reference::create(3857);
  const Point_2D s{1000000, 2000000}, e{1200000, 2150000};
  const auto out = vertices(
      *Geodetic_densify::densify(polyline({s, e}), mercator, Geodetic_curve::shape_preserving, 65000, 0, nullptr));
  // About 250 km in the plane, some 235 km on the ellipsoid: quarters.
  ASSERT_EQ(out.size(), 5u);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(out[i].x, s.x + (e.x - s.x) * i / 4, 1e-6);
    EXPECT_NEAR(out[i].y, s.y + (e.y - s.y) * i / 4, 1e-6);
  }
  const auto reversed = vertices(
      *Geodetic_densify::densify(polyline({e, s}), mercator, Geodetic_curve::shape_preserving, 65000, 0, nullptr));
  ASSERT_EQ(reversed.size(), out.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].x, reversed[out.size() - 1 - i].x);

  // By deviation: the great ellipse between consecutive vertices stays near
  // the drawn line, so a long east-west line in Mercator gets many vertices,
  // all on it.
  const auto long_line = vertices(*Geodetic_densify::densify(polyline({{-5e6, 7e6}, {5e6, 7e6}}), mercator,
                                                             Geodetic_curve::shape_preserving, 0, 1000, nullptr));
  EXPECT_GT(long_line.size(), 20u);
  for (const Point_2D& p : long_line) EXPECT_EQ(p.y, 7e6);
}

// Vertices the engine cannot measure pass through: no new vertices next to a
// NaN vertex, whatever the curve or the limits.
TEST(Geodetic_densify, nan_vertices) {
  struct Row {
    Geodetic_curve::Type type;
    double max_length, max_deviation;
  } rows[] = {{Geodetic_curve::geodesic, 1e5, 0},
              {Geodetic_curve::loxodrome, 1e5, 100},
              {Geodetic_curve::geodesic, 0, 100},
              {Geodetic_curve::shape_preserving, 1e5, 100}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    const auto out = vertices(*Geodetic_densify::densify(polyline({{0, 0}, {NAN, 5}, {0.1, 0}}), densify_gcs(), r.type,
                                                         r.max_length, r.max_deviation, nullptr));
    EXPECT_EQ(out.size(), 3u);
  }
}

// Shape preserving in a projected system first cuts to its horizon; a
// polygon wholly beyond it gives an empty polygon.
TEST(Geodetic_densify, shape_preserving_cuts_to_the_horizon) {
  const auto mercator = Spatial_reference::create(3857);
  auto beyond = [&](double y0, double y1) {
    auto polygon = std::make_shared<Polygon>();
    polygon->add_envelope(Envelope_2D(-1e6, y0, 1e6, y1), false);
    return Geodetic_densify::densify(polygon, mercator, Geodetic_curve::shape_preserving, 0, 1000, nullptr);
  };
  const auto cut = beyond(1.5e7, 1e9);
  ASSERT_FALSE(cut->is_empty());
  Envelope_2D extent;
  cut->query_envelope(extent);
  EXPECT_LT(extent.ymax, 1e8);
  EXPECT_GT(vertices(*cut).size(), 4u);
  const auto nothing = beyond(5e8, 1e9);
  EXPECT_EQ(nothing->get_geometry_type(), Geometry::polygon);
  EXPECT_TRUE(nothing->is_empty());
}

// Through the geographic system and back: a line across the antimeridian
// comes back folded into one world, a polygon beyond a pole's latitude is cut
// there, and a UTM segment's new vertices lie on the geodesic between its
// ends.
TEST(Geodetic_densify, across_the_antimeridian_beyond_the_poles_and_projected) {
  const auto folded = Geodetic_densify::densify(polyline({{170, 10}, {-170, 12}}), densify_gcs(),
                                                Geodetic_curve::geodesic, 200000, 0, nullptr);
  EXPECT_EQ(static_cast<const Multi_path&>(*folded).get_path_count(), 2);
  for (const Point_2D& p : vertices(*folded)) {
    EXPECT_GE(p.x, -180);
    EXPECT_LE(p.x, 180);
  }
  Envelope_2D extent;
  folded->query_envelope(extent);
  EXPECT_GT(extent.xmax - extent.xmin, 340);

  auto high = std::make_shared<Polygon>();
  high->add_envelope(Envelope_2D(0, 80, 10, 95), false);
  const auto cut = Geodetic_densify::densify(high, densify_gcs(), Geodetic_curve::geodesic, 100000, 0, nullptr);
  cut->query_envelope(extent);
  EXPECT_LE(extent.ymax, 90);
  EXPECT_GT(extent.ymax, 89);

  const auto utm = Spatial_reference::create(32633);
  const auto out = vertices(*Geodetic_densify::densify(polyline({{400000, 5000000}, {700000, 5400000}}), utm,
                                                       Geodetic_curve::geodesic, 50000, 0, nullptr));
  // About 500 km in the plane, a little more on the ellipsoid: 11 pieces.
  ASSERT_EQ(out.size(), 12u);
  const int n = 11;
  const Peer_projection zone("+proj=utm +zone=33 +ellps=WGS84");
  std::vector<Point_2D> geographic;
  for (const Point_2D& p : out) {
    const PJ_LP g = zone.inverse_degrees(p.x, p.y);
    geographic.push_back({g.lam, g.phi});
  }
  double total, azimuth, azi2;
  geodesic().Inverse(geographic[0].y, geographic[0].x, geographic[n].y, geographic[n].x, total, azimuth, azi2);
  for (int i = 1; i < n; ++i) {
    double s12, azi1;
    geodesic().Inverse(geographic[0].y, geographic[0].x, geographic[i].y, geographic[i].x, s12, azi1, azi2);
    EXPECT_NEAR(s12, total * i / n, 1e-3) << i;
    EXPECT_NEAR(azi1, azimuth, 1e-7) << i;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
