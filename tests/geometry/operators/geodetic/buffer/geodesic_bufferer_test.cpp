// The geodesic bufferer: its steps (convergence offset, arc grid), arcs and
// longitude offsets, and the buffers of points, multipoints, lines,
// envelopes, polylines and polygons, checked against GeographicLib's
// geodesics and polygon areas.
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/vertex_description.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/random_geometries.h"
#include "tests/support/expect_exception.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Geodesic_bufferer_testing {
  struct Steps {
    double convergence_offset, corner_step, segment_step;
  };
  static Steps steps(double distance, double max_deviation, bool segment_step = false) {
    Geodesic_bufferer b(Spatial_reference::create(4326), Geodetic_curve::geodesic, distance, max_deviation, nullptr);
    b.set_min_corner_step_();
    if (segment_step) b.set_min_segment_step_();
    return {b.convergence_offset_, b.corner_step_, b.segment_step_};
  }
  // The outline as short simplified pieces merged by a union would give it.
  static std::shared_ptr<Geometry> buffer_by_pieces(const std::shared_ptr<Geometry>& g, double distance) {
    return Geodesic_bufferer::buffer_(g, Spatial_reference::create(4326), Geodetic_curve::geodesic, distance,
                                      std::numeric_limits<double>::quiet_NaN(), nullptr, true);
  }
};

namespace {

using Test_support::expect_throw_with_message;
using Test_support::wgs84_a;
using Test_support::wgs84_e2;
using Steps = Geodesic_bufferer_testing::Steps;
constexpr double geodesic_bufferer_nan = std::numeric_limits<double>::quiet_NaN();
constexpr double deg = M_PI / 180;

const GeographicLib::Geodesic& geodesic_bufferer_geodesic() { return GeographicLib::Geodesic::WGS84(); }
std::shared_ptr<Spatial_reference> geodesic_bufferer_wgs84() { return Spatial_reference::create(4326); }

double geodesic_distance(const Point_2D& p, const Point_2D& q) {
  double s12;
  geodesic_bufferer_geodesic().Inverse(p.y, p.x, q.y, q.x, s12);
  return s12;
}

// The great-elliptic chord's middle is close enough to the plain average of
// two close vertices on the ellipsoid for deviation checks: take the
// geodesic middle, which lies within millimetres of it for short chords.
Point_2D geodesic_middle(const Point_2D& p, const Point_2D& q) {
  const GeographicLib::GeodesicLine line = geodesic_bufferer_geodesic().InverseLine(p.y, p.x, q.y, q.x);
  double lat, lon;
  line.Position(line.Distance() / 2, lat, lon);
  return {lon, lat};
}

std::vector<Point_2D> ring_vertices(const Geometry& g, int path = 0) {
  const auto& mp = static_cast<const Multi_path&>(g);
  std::vector<Point_2D> out;
  for (int i = mp.get_path_start(path); i < mp.get_path_end(path); ++i) out.push_back(mp.get_xy(i));
  return out;
}

int result_vertex_count(const Geometry& g) { return static_cast<const Multi_vertex_geometry&>(g).get_point_count(); }

std::vector<Point_2D> all_vertices(const Geometry& g) {
  const auto& mp = static_cast<const Multi_vertex_geometry&>(g);
  std::vector<Point_2D> out;
  for (int i = 0; i < mp.get_point_count(); ++i) out.push_back(mp.get_xy(i));
  return out;
}

// The geodesic area of a polygon in degrees: outer rings run clockwise, which
// GeographicLib counts negative, holes the other way.
double geodesic_area(const Geometry& g) {
  const auto& mp = static_cast<const Multi_path&>(g);
  double total = 0;
  for (int path = 0; path < mp.get_path_count(); ++path) {
    GeographicLib::PolygonArea area(geodesic_bufferer_geodesic());
    for (const Point_2D& p : ring_vertices(g, path)) area.AddPoint(p.y, p.x);
    double perimeter, signed_area;
    area.Compute(false, true, perimeter, signed_area);
    total -= signed_area;
  }
  return total;
}

// The geodesic distance from p to a polyline of geodesic segments (degrees):
// a golden-section search along each segment.
double distance_to_line(const Point_2D& p, const std::vector<Point_2D>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const GeographicLib::GeodesicLine g =
        geodesic_bufferer_geodesic().InverseLine(line[i].y, line[i].x, line[i + 1].y, line[i + 1].x);
    auto at = [&](double s) {
      double lat, lon;
      g.Position(s, lat, lon);
      return geodesic_distance(p, {lon, lat});
    };
    double lo = 0, hi = g.Distance();
    const double r = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < 100 && hi - lo > 1e-4; ++k) {
      const double m1 = hi - r * (hi - lo), m2 = lo + r * (hi - lo);
      if (at(m1) < at(m2))
        hi = m2;
      else
        lo = m1;
    }
    best = std::min({best, at((lo + hi) / 2), at(0), at(g.Distance())});
  }
  return best;
}

// Even-odd point in polygon over every ring, in the plane of the result.
bool geodesic_inside(const Geometry& g, const Point_2D& p) {
  const auto& mp = static_cast<const Multi_path&>(g);
  bool in = false;
  for (int path = 0; path < mp.get_path_count(); ++path) {
    const std::vector<Point_2D> ring = ring_vertices(g, path);
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const Point_2D &a = ring[i], &b = ring[j];
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
  }
  return in;
}

std::shared_ptr<Polyline> geodesic_polyline(const std::vector<Point_2D>& points) {
  auto line = std::make_shared<Polyline>();
  line->start_path(points[0]);
  for (size_t i = 1; i < points.size(); ++i) line->line_to(points[i]);
  return line;
}

std::shared_ptr<Polygon> geodesic_polygon(const std::vector<Point_2D>& points) {
  auto ring = std::make_shared<Polygon>();
  ring->start_path(points[0]);
  for (size_t i = 1; i < points.size(); ++i) ring->line_to(points[i]);
  return ring;
}

std::shared_ptr<Geometry> geodesic_buffer(const std::shared_ptr<Geometry>& g, double d,
                                          double deviation = geodesic_bufferer_nan,
                                          Geodetic_curve::Type type = Geodetic_curve::geodesic,
                                          const std::shared_ptr<Spatial_reference>& sr = geodesic_bufferer_wgs84()) {
  return Geodesic_bufferer::buffer(g, sr, type, d, deviation, nullptr);
}

TEST(Geodesic_bufferer, convergence_offset_from_the_distance_or_the_caller) {
  struct Case {
    double distance, max_deviation, expected;
  } cases[] = {
      {100, geodesic_bufferer_nan, 0.2},
      {1000, geodesic_bufferer_nan, 1},
      {20000, geodesic_bufferer_nan, 10},
      {100000, geodesic_bufferer_nan, 100},
      {1, geodesic_bufferer_nan, 0.01},
      {-1000, geodesic_bufferer_nan, 1},
      {5000, 0.001, 0.001},
      {5000, 0.0009, 1},
      {5000, -3, 1},
      {5000, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    EXPECT_DOUBLE_EQ(Geodesic_bufferer_testing::steps(c.distance, c.max_deviation).convergence_offset, c.expected);
  }
}

TEST(Geodesic_bufferer, corner_step_is_a_whole_division_of_the_turn_and_keeps_the_deviation) {
  for (double d : {100.0, 5000.0, 1e6}) {
    SCOPED_TRACE(d);
    const Steps steps = Geodesic_bufferer_testing::steps(d, geodesic_bufferer_nan, true);
    const double n = 2 * M_PI / steps.corner_step;
    EXPECT_NEAR(n, std::round(n), 1e-9);
    EXPECT_GE(n, 8);
    EXPECT_GT(steps.segment_step, 0);
    EXPECT_LE(steps.segment_step, 100000);
  }
  // Tighter deviations need more arc vertices.
  EXPECT_LT(Geodesic_bufferer_testing::steps(5000, 0.01).corner_step,
            Geodesic_bufferer_testing::steps(5000, 10).corner_step);
}

TEST(Geodesic_bufferer, distances_beyond_the_antipode_keep_a_bounded_step) {
  // Past half a turn the test circle's radius once went negative: the search
  // shrank the step towards nothing and a point's circle never finished.
  const double half_turn = M_PI * 6378137.0;
  for (double d : {half_turn, 1.5 * half_turn, 3e7, 2 * half_turn}) {
    SCOPED_TRACE(d);
    const Steps steps = Geodesic_bufferer_testing::steps(d, geodesic_bufferer_nan, true);
    const double n = 2 * M_PI / steps.corner_step;
    EXPECT_GE(n, 8);
    EXPECT_LE(n, 1e4);
    EXPECT_GT(steps.segment_step, 0);
    const auto circle = geodesic_buffer(std::make_shared<Point>(10, 10), d);
    EXPECT_LE(static_cast<const Polygon&>(*circle).get_point_count(), 1e4);
  }
  // Past a whole turn the outline winds around the ellipsoid at random.
  for (double d : {2.001 * half_turn, -1e9, 2.2300745198530623e43})
    expect_throw_with_message<std::invalid_argument>([&] { geodesic_buffer(std::make_shared<Point>(10, 10), d); },
                                                     "Geometry::Geodesic_bufferer::buffer");
}

TEST(Geodesic_bufferer, rectify_keeps_consecutive_longitudes_within_half_a_turn) {
  struct Case {
    double centre, x, previous, offset, expected;
  } cases[] = {
      {3.0, -3.0, geodesic_bufferer_nan, 0, 2 * M_PI},                   // first vertex brought next to the centre
      {-3.0, 3.0, geodesic_bufferer_nan, 0, -2 * M_PI},                  //
      {0.0, 7.0, geodesic_bufferer_nan, 0, -2 * M_PI},                   // more than one turn away
      {geodesic_bufferer_nan, -3.1, 3.1, 0, 2 * M_PI},                   // a jump across ±π: one step
      {geodesic_bufferer_nan, 3.1, -3.1, 0, -2 * M_PI},                  //
      {geodesic_bufferer_nan, 0.5, 0.4 + 2 * M_PI, 2 * M_PI, 2 * M_PI},  // close already: unchanged
  };
  for (const Case& c : cases) {
    double offset = c.offset;
    Geodesic_bufferer::rectify_buffered_delta_(c.centre, c.x, c.previous, offset);
    EXPECT_DOUBLE_EQ(offset, c.expected) << c.centre << " " << c.x << " " << c.previous;
  }
}

TEST(Geodesic_bufferer, corner_appends_grid_azimuths_strictly_inside_and_the_bounds) {
  const double step = M_PI / 4;
  struct Case {
    double from, to, bound_1, bound_2;
    std::vector<double> azimuths;
  } cases[] = {
      {0, M_PI, geodesic_bufferer_nan, geodesic_bufferer_nan, {M_PI / 4, M_PI / 2, 3 * M_PI / 4}},
      {0.1, M_PI / 2, geodesic_bufferer_nan, geodesic_bufferer_nan, {M_PI / 4}},
      {0.1, 0.2, geodesic_bufferer_nan, geodesic_bufferer_nan, {}},                    // narrower than a step
      {0, M_PI, 1.0, geodesic_bufferer_nan, {M_PI / 4, 1.0, M_PI / 2, 3 * M_PI / 4}},  //
      {0, M_PI, 1.0 + 2 * M_PI, 2.0 + 2 * M_PI, {M_PI / 4, 1.0, M_PI / 2, 2.0, 3 * M_PI / 4}},
      {-M_PI / 4, M_PI / 4, geodesic_bufferer_nan, geodesic_bufferer_nan, {0}},
      // Not finite (from NaN vertices; found by fuzzing): no arc.
      {geodesic_bufferer_nan, M_PI, geodesic_bufferer_nan, geodesic_bufferer_nan, {}},
      {0, geodesic_bufferer_nan, geodesic_bufferer_nan, geodesic_bufferer_nan, {}},
      {-INFINITY, 0, geodesic_bufferer_nan, geodesic_bufferer_nan, {}},
      {0, INFINITY, geodesic_bufferer_nan, geodesic_bufferer_nan, {}},
  };
  const Point_2D centre(0.2, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Polygon ring;
    ring.add_path(nullptr, 0, true);
    double offset = 0;
    Geodesic_bufferer::buffer_corner_(wgs84_a, wgs84_e2, deg, 1000, centre, c.from, c.to, step, offset, &ring,
                                      c.bound_1, c.bound_2);
    const std::vector<Point_2D> got = all_vertices(ring);
    ASSERT_EQ(got.size(), c.azimuths.size());
    for (size_t i = 0; i < got.size(); ++i) {
      double s12, azi1, azi2;
      geodesic_bufferer_geodesic().Inverse(centre.y / deg, centre.x / deg, got[i].y, got[i].x, s12, azi1, azi2);
      EXPECT_NEAR(s12, 1000, 1e-6);
      EXPECT_NEAR(azi1 * deg, std::remainder(c.azimuths[i], 2 * M_PI), 1e-9);
    }
  }
}

// Every vertex of a point's circle lies at the distance (it is a direct
// geodesic), and no chord strays inside by more than the convergence offset.
TEST(Geodesic_bufferer, point_circle_against_geodesics) {
  struct Case {
    Point_2D centre;
    double distance;
  } cases[] = {{{10, 45}, 100}, {{-73.9, 40.7}, 5000}, {{139.7, -35.7}, 250000}, {{179.9, 10}, 50000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const auto result = geodesic_buffer(std::make_shared<Point>(c.centre.x, c.centre.y), c.distance);
    ASSERT_EQ(result->get_geometry_type(), Geometry::polygon);
    const double offset = Geodesic_bufferer_testing::steps(c.distance, geodesic_bufferer_nan).convergence_offset;
    const Steps steps = Geodesic_bufferer_testing::steps(c.distance, geodesic_bufferer_nan);
    const int n = static_cast<int>(std::round(2 * M_PI / steps.corner_step));
    EXPECT_GE(result_vertex_count(*result), n) << "folding may add vertices, never drop any";
    const auto& rings = static_cast<const Multi_path&>(*result);
    if (rings.get_path_count() == 1) {
      // Unfolded: vertex j at azimuth j × step, clockwise from north.
      const std::vector<Point_2D> outline = ring_vertices(*result, 0);
      EXPECT_LE(static_cast<int>(outline.size()), n + 1);
      for (size_t j = 0; j < outline.size(); ++j) {
        double s12, azi1, azi2;
        geodesic_bufferer_geodesic().Inverse(c.centre.y, c.centre.x, outline[j].y, outline[j].x, s12, azi1, azi2);
        EXPECT_NEAR(std::remainder(azi1 * deg - j * steps.corner_step, 2 * M_PI), 0, 1e-9);
      }
    }
    for (int path = 0; path < rings.get_path_count(); ++path) {
      const std::vector<Point_2D> outline = ring_vertices(*result, path);
      for (size_t i = 0; i < outline.size(); ++i) {
        const Point_2D& p = outline[i];
        const Point_2D& q = outline[(i + 1) % outline.size()];
        EXPECT_GE(p.x, -180);
        EXPECT_LE(p.x, 180);
        // Vertices the fold put on ±180 lie on chords, not on the circle.
        if (std::fabs(std::fabs(p.x) - 180) > 1e-9) {
          EXPECT_NEAR(geodesic_distance(c.centre, p), c.distance, 1e-11 * c.distance + 1e-6);
        }
        if (std::fabs(std::fabs(p.x) - 180) > 1e-9 || std::fabs(std::fabs(q.x) - 180) > 1e-9) {
          EXPECT_GE(geodesic_distance(c.centre, geodesic_middle(p, q)), c.distance - offset - 1e-6);
        }
      }
    }
  }
}


TEST(Geodesic_bufferer, what_comes_back_without_buffering) {
  expect_throw_with_message<std::invalid_argument>([] { geodesic_buffer(nullptr, 100); },
                                                   "Geometry::Geodesic_bufferer::buffer");
  // An infinite distance would step around its corners forever.
  const double inf = std::numeric_limits<double>::infinity();
  for (const double d : {geodesic_bufferer_nan, inf, -inf})
    for (const auto& g : {std::shared_ptr<Geometry>(std::make_shared<Point>(10, 10)),
                          std::shared_ptr<Geometry>(geodesic_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}))})
      expect_throw_with_message<std::invalid_argument>([&] { geodesic_buffer(g, d); },
                                                       Internal_utils::non_finite_distance_message);
  const auto square = geodesic_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  auto with_z = std::make_shared<Polyline>();
  with_z->add_attribute(Vertex_description::z);
  struct Case {
    std::shared_ptr<Geometry> input;
    double distance, max_deviation;
    bool itself;
  } cases[] = {
      {square, 0, geodesic_bufferer_nan, true},
      {square, 0.004, geodesic_bufferer_nan, true},  // not above half the derived offset (0.01 m)
      {square, 5, 10, true},                         // half of a caller's deviation of 10
      {std::make_shared<Point>(1, 2), 0, geodesic_bufferer_nan, false},
      {std::make_shared<Point>(1, 2), -100, geodesic_bufferer_nan, false},
      {std::make_shared<Multi_point>(), 100, geodesic_bufferer_nan, false},
      {geodesic_polyline({{0, 0}, {1, 1}}), 4, 10, false},
      {geodesic_polyline({{0, 0}, {1, 1}}), -100, geodesic_bufferer_nan, false},
      {std::make_shared<Line>(0, 0, 1, 1), -100, geodesic_bufferer_nan, false},
      {with_z, 100, geodesic_bufferer_nan, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const auto result = geodesic_buffer(c.input, c.distance, c.max_deviation);
    if (c.itself) {
      EXPECT_EQ(result, c.input);
      continue;
    }
    ASSERT_EQ(result->get_geometry_type(), Geometry::polygon);
    EXPECT_TRUE(result->is_empty());
    EXPECT_EQ(result->get_description()->has_attribute(Vertex_description::z),
              c.input->get_description()->has_attribute(Vertex_description::z));
  }
}

TEST(Geodesic_bufferer, multipoint_circles_are_merged) {
  auto points = std::make_shared<Multi_point>();
  points->add(10, 50);
  points->add(10.05, 50);  // about 3.6 km east: the two 5 km circles overlap
  points->add(20, 50);
  const auto result = geodesic_buffer(points, 5000);
  const auto& mp = static_cast<const Multi_path&>(*result);
  EXPECT_EQ(mp.get_path_count(), 2);
  const double circle = M_PI * 5000.0 * 5000.0;
  const double area = geodesic_area(*result);
  EXPECT_GT(area, 2 * circle);
  EXPECT_LT(area, 3 * circle * 0.95);
  for (const Point_2D& p : all_vertices(*result))
    // Where the circles cross, the union puts a vertex between two chords.
    EXPECT_GE(
        std::min({geodesic_distance({10, 50}, p), geodesic_distance({10.05, 50}, p), geodesic_distance({20, 50}, p)}),
        5000 - 1);
}

// A progress callback that cancels while the pieces are merged: its exception
// reaches the caller as raised, for every kind merged by one union.
TEST(Geodesic_bufferer, cancelling_the_merge_reaches_the_caller) {
  struct Cancelled {};
  Progress_tracker cancel(nullptr, [](const std::shared_ptr<void>&) { throw Cancelled{}; });
  auto points = std::make_shared<Multi_point>();
  points->add(10, 50);
  points->add(10.05, 50);
  const std::shared_ptr<Geometry> inputs[] = {points, geodesic_polyline({{10, 50}, {11, 50.5}, {12, 50}}),
                                              geodesic_polygon({{10, 50}, {10, 51}, {11, 51}, {11, 50}})};
  for (const auto& g : inputs)
    EXPECT_THROW(Geodesic_bufferer::buffer(g, geodesic_bufferer_wgs84(), Geodetic_curve::geodesic, 5000,
                                           geodesic_bufferer_nan, &cancel),
                 Cancelled)
        << g->get_geometry_type();
}

// A polyline's buffer: every outline vertex within the convergence offset of
// the distance from the line (vertices where pieces cross lie on chords), the
// line's vertices inside.
TEST(Geodesic_bufferer, polyline_outline_against_geodesics) {
  struct Case {
    std::vector<Point_2D> line;
    double distance;
    int paths;
  } cases[] = {
      {{{0, 0}, {1, 0}}, 5000, 1},                                             // one segment
      {{{10, 40}, {10.5, 40.2}, {10.8, 39.9}, {11.3, 40.4}, {11.2, 40.9}}, 20000, 1},  // turns both ways
      {{{-5, 50}, {-4, 50.5}, {-5, 51}, {-4, 51.5}}, 3000, 1},                  // zigzag: sharp inner corners
      {{{30, -10}, {34, -12}}, 100000, 1},                                       // segments longer than the step
      {{{2, 45}, {2.2, 45}, {2.2, 45}, {2.2, 45.3}}, 2000, 1},                  // a repeated vertex
      {{{20, 0}, {20.3, 0.1}, {20.1, 0.3}, {20, 0}}, 5000, 2},                   // a loop: its inside stays a hole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const auto result = geodesic_buffer(geodesic_polyline(c.line), c.distance);
    ASSERT_FALSE(result->is_empty());
    const double offset = Geodesic_bufferer_testing::steps(c.distance, geodesic_bufferer_nan).convergence_offset;
    for (const Point_2D& p : all_vertices(*result)) {
      const double d = distance_to_line(p, c.line);
      EXPECT_GE(d, c.distance - offset - 1e-3) << p.x << " " << p.y;
      EXPECT_LE(d, c.distance + offset) << p.x << " " << p.y;
    }
    for (const Point_2D& p : c.line) EXPECT_TRUE(geodesic_inside(*result, p));
    EXPECT_EQ(static_cast<const Multi_path&>(*result).get_path_count(), c.paths);
  }
}

// Each path's raw outline simplified once against the short pieces merged by
// a union that it replaces: the two cover the same ground but for slivers
// along the outline narrower than the convergence offset. On the random
// polylines and polygons of the operators' corpus (read as degrees), a jagged
// ring whose offsets overlap each other many times, a hairpin whose two sides'
// buffers overlap, two crossing paths and a ring at one point.
TEST(Geodesic_bufferer, whole_path_outlines_cover_what_the_merged_pieces_cover) {
  struct Case {
    std::string what;
    std::shared_ptr<Geometry> geometry;
    double distance;
  };
  std::vector<Case> cases;
  Testing::Random_geometries corpus(20261218);
  corpus.set_grid(false);
  for (int i = 0; i < 5; ++i) {
    cases.push_back({"corpus polyline " + std::to_string(i), corpus.polyline(), 5000});
    const std::shared_ptr<Geometry> polygon = corpus.polygon();
    cases.push_back({"corpus polygon " + std::to_string(i), polygon, 20000});
    cases.push_back({"corpus polygon shrunk " + std::to_string(i), polygon, -20000});
  }
  std::vector<Point_2D> jagged;
  for (int i = 0; i < 200; ++i) {
    const double angle = -2 * M_PI * i / 200, r = 0.2 + (i % 3 - 1) * 0.003;
    jagged.push_back({-3.7 + r * std::cos(angle) / std::cos(40.4 * deg), 40.4 + r * std::sin(angle)});
  }
  cases.push_back({"jagged ring", geodesic_polygon(jagged), 5000});
  cases.push_back({"hairpin", geodesic_polyline({{0, 0}, {1, 0}, {1, 0.02}, {0, 0.02}}), 5000});
  auto crossing = geodesic_polyline({{0, 0}, {1, 1}, {2, 0}});
  crossing->start_path(0, 0.5);
  crossing->line_to(2, 0.6);
  cases.push_back({"crossing paths", crossing, 5000});
  cases.push_back({"ring at one point", geodesic_polygon({{1, 1}, {1, 1}, {1, 1}}), 5000});

  const auto wgs = geodesic_bufferer_wgs84();
  const auto difference = Operator_difference::local();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::shared_ptr<Geometry> whole = geodesic_buffer(c.geometry, c.distance);
    const std::shared_ptr<Geometry> pieces = Geodesic_bufferer_testing::buffer_by_pieces(c.geometry, c.distance);
    const double apart = difference->execute(whole, pieces, wgs, nullptr)->calculate_area_2D() +
                         difference->execute(pieces, whole, wgs, nullptr)->calculate_area_2D();
    // The offset in degrees of longitude up to 60 degrees of latitude.
    const double offset = Geodesic_bufferer_testing::steps(std::fabs(c.distance), geodesic_bufferer_nan)
                              .convergence_offset / (111000 * 0.5);
    EXPECT_GT(whole->calculate_area_2D(), 0);
    EXPECT_LE(apart, offset * whole->calculate_length_2D());
  }
}

TEST(Geodesic_bufferer, line_and_envelope_are_buffered_as_polyline_and_polygon) {
  const auto from_line = geodesic_buffer(std::make_shared<Line>(0, 0, 1, 0), 5000);
  const auto from_polyline = geodesic_buffer(geodesic_polyline({{0, 0}, {1, 0}}), 5000);
  EXPECT_NEAR(geodesic_area(*from_line), geodesic_area(*from_polyline), 1e-6 * geodesic_area(*from_polyline));

  const auto from_envelope = geodesic_buffer(std::make_shared<Envelope>(Envelope_2D(0, 0, 1, 1)), 5000);
  const auto from_polygon = geodesic_buffer(geodesic_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 5000);
  EXPECT_NEAR(geodesic_area(*from_envelope), geodesic_area(*from_polygon), 1e-6 * geodesic_area(*from_polygon));
}

TEST(Geodesic_bufferer, polygon_grows_and_shrinks) {
  const auto square = geodesic_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  const double square_area = geodesic_area(*square);
  const auto grown = geodesic_buffer(square, 10000);
  const auto shrunk = geodesic_buffer(square, -10000);
  for (const Point_2D& p : all_vertices(*square)) EXPECT_TRUE(geodesic_inside(*grown, p));
  for (const Point_2D& p : all_vertices(*shrunk)) EXPECT_GE(distance_to_line(p, all_vertices(*square)), 9999);
  // Each side of the 1° square is about 111 km: ±4 × 111 km × 10 km, plus
  // the corner circle for the grown one.
  const double side = 4 * 111000.0 * 10000;
  EXPECT_NEAR(geodesic_area(*grown), square_area + side + M_PI * 1e8, 0.03 * side);
  EXPECT_NEAR(geodesic_area(*shrunk), square_area - side + 4 * 1e8, 0.03 * side);

  // A hole shrinks when the polygon grows.
  auto holed = geodesic_polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  holed->start_path(0.3, 0.3);
  holed->line_to(0.7, 0.3);
  holed->line_to(0.7, 0.7);
  holed->line_to(0.3, 0.7);
  const auto grown_holed = geodesic_buffer(holed, 5000);
  EXPECT_EQ(static_cast<const Multi_path&>(*grown_holed).get_path_count(), 2);
  EXPECT_TRUE(geodesic_inside(*grown_holed, {0.32, 0.5}));
  EXPECT_FALSE(geodesic_inside(*grown_holed, {0.5, 0.5}));

  // Shrunk by more than its half width: nothing left.
  EXPECT_TRUE(geodesic_buffer(square, -80000)->is_empty());
}

// A polygon a few tolerances thin grows as the line it collapses to. In
// degrees, a triangle 1e-7° high at 50° N lost the band on one side: its
// base's geodesic bulges poleward past the apex, the geodesic sides cross,
// and the left sides no longer wind around the whole buffer. From a plane,
// the projection drops a polygon within ten tolerances of a line, and the
// buffer was empty.
TEST(Geodesic_bufferer, thin_polygons_grow_as_the_lines_they_collapse_to) {
  const auto line = geodesic_buffer(geodesic_polyline({{10, 50}, {10.01, 50}}), 1000);
  for (const double h : {1e-6, 1e-7, 1e-8}) {
    SCOPED_TRACE(h);
    const auto thin = geodesic_buffer(geodesic_polygon({{10, 50}, {10.005, 50 + h}, {10.01, 50}}), 1000);
    EXPECT_NEAR(geodesic_area(*line), geodesic_area(*thin), 0.01 * geodesic_area(*line));
  }
  const auto mercator = Spatial_reference::create(3857);
  const auto planar_line = geodesic_buffer(geodesic_polyline({{1e6, 5e6}, {1e6 + 1000, 5e6}}), 100,
                                           geodesic_bufferer_nan, Geodetic_curve::geodesic, mercator);
  for (const double h : {0.01, 0.001}) {
    SCOPED_TRACE(h);
    const auto thin = geodesic_buffer(geodesic_polygon({{1e6, 5e6}, {1e6 + 500, 5e6 + h}, {1e6 + 1000, 5e6}}), 100,
                                      geodesic_bufferer_nan, Geodetic_curve::geodesic, mercator);
    EXPECT_NEAR(planar_line->calculate_area_2D(), thin->calculate_area_2D(), 0.01 * planar_line->calculate_area_2D());
  }
}

TEST(Geodesic_bufferer, polygon_reaching_an_absurd_longitude_comes_back) {
  // The outline folds into one turn of longitude; what lies beyond the
  // turns folding keeps goes, without a step through each turn between.
  const auto far =
      geodesic_polygon({{-8.328676218740588e+93, 1.61895e-319}, {1.0551926163862172e-143, 0}, {6.3e-322, 10}, {0, 0}});
  EXPECT_NO_THROW(geodesic_buffer(far, 13824));
  // Its pole piece lies at a longitude where the piece is a few units of
  // rounding wide: the topology walk settles it where the sweep can't.
  const auto farther =
      geodesic_polygon({{-1.9635716169031062e+107, -4.707922744300889e+74}, {9.235121336109074, 0}, {10, 10}, {0, 0}});
  EXPECT_NO_THROW(geodesic_buffer(farther, 13824));
  // There the sweep also meets two edges up from one vertex whose x on the
  // sweep line and halfway up round alike: it cannot order them.
  const auto farthest = geodesic_polygon({{-1.6876350646668007e+107, -4.707922744300889e+74},
                                          {9.235121336109074, 0},
                                          {10.000000000000082, 5.43230922487e-312},
                                          {4.5e-322, -1.93101616978e-312}});
  EXPECT_NO_THROW(geodesic_buffer(farthest, 13824.000015258789));
}

TEST(Geodesic_bufferer, shape_preserving_lines_are_densified_first) {
  // Along a parallel the shape-preserving line of a geographic system runs
  // on the parallel, a geodesic bows towards the pole by about 19 km here.
  const auto line = geodesic_polyline({{0, 60}, {20, 60}});
  const auto drawn = geodesic_buffer(line, 5000, geodesic_bufferer_nan, Geodetic_curve::shape_preserving);
  const auto geodesic_line = geodesic_buffer(line, 5000, geodesic_bufferer_nan, Geodetic_curve::geodesic);
  EXPECT_TRUE(geodesic_inside(*drawn, {10, 60}));
  EXPECT_FALSE(geodesic_inside(*geodesic_line, {10, 60}));
  // Points are not densified: the same circle either way.
  const auto point = std::make_shared<Point>(5, 5);
  EXPECT_EQ(all_vertices(*geodesic_buffer(point, 1000, geodesic_bufferer_nan, Geodetic_curve::shape_preserving)).size(),
            all_vertices(*geodesic_buffer(point, 1000)).size());
}

TEST(Geodesic_bufferer, vertex_description_of_the_input_is_kept) {
  auto line = geodesic_polyline({{0, 0}, {1, 0}});
  line->add_attribute(Vertex_description::z);
  line->add_attribute(Vertex_description::m);
  const auto result = geodesic_buffer(line, 1000);
  ASSERT_FALSE(result->is_empty());
  EXPECT_TRUE(result->get_description()->has_attribute(Vertex_description::z));
  EXPECT_TRUE(result->get_description()->has_attribute(Vertex_description::m));
}

TEST(Geodesic_bufferer, across_the_antimeridian) {
  const std::vector<Point_2D> line = {{179, 10}, {-179, 10.5}};
  const auto result = geodesic_buffer(geodesic_polyline(line), 20000);
  for (const Point_2D& p : all_vertices(*result)) {
    EXPECT_GE(p.x, -180);
    EXPECT_LE(p.x, 180);
  }
  EXPECT_GE(static_cast<const Multi_path&>(*result).get_path_count(), 2);  // cut at ±180
  // About length × 2 × distance + a circle.
  const double length = geodesic_distance(line[0], line[1]);
  const double expected = length * 2 * 20000 + M_PI * 4e8;
  EXPECT_NEAR(geodesic_area(*result), expected, 0.01 * expected);
  EXPECT_TRUE(geodesic_inside(*result, {179.5, 10.1}));
  EXPECT_TRUE(geodesic_inside(*result, {-179.5, 10.4}));

  // A 2° square over the antimeridian: grown by its perimeter times the
  // distance and a circle, on both sides of ±180.
  const auto square = geodesic_polygon({{179, 0}, {179, 2}, {-179, 2}, {-179, 0}});
  const auto grown = geodesic_buffer(square, 10000);
  for (const Point_2D& p : all_vertices(*grown)) EXPECT_LE(std::fabs(p.x), 180);
  double perimeter = 0;
  const std::vector<Point_2D> corners = {{179, 0}, {179, 2}, {181, 2}, {181, 0}};
  for (size_t i = 0; i < corners.size(); ++i)
    perimeter += geodesic_distance(corners[i], corners[(i + 1) % corners.size()]);
  const double square_area = geodesic_area(*square);
  const double grown_expected = square_area + perimeter * 10000 + M_PI * 1e8;
  EXPECT_NEAR(geodesic_area(*grown), grown_expected, 0.01 * grown_expected);
  EXPECT_TRUE(geodesic_inside(*grown, {179.95, 1}));
  EXPECT_TRUE(geodesic_inside(*grown, {-179.95, 1}));
  EXPECT_TRUE(geodesic_inside(*grown, {-178.95, 1}));  // within 10 km east of the square
}

TEST(Geodesic_bufferer, long_line_across_a_continent) {
  // Lisbon to Moscow, about 3900 km, in one geodesic segment.
  const std::vector<Point_2D> line = {{-9.14, 38.72}, {37.62, 55.75}};
  const auto result = geodesic_buffer(geodesic_polyline(line), 50000);
  const double offset = Geodesic_bufferer_testing::steps(50000, geodesic_bufferer_nan).convergence_offset;
  const std::vector<Point_2D> outline = all_vertices(*result);
  EXPECT_GT(outline.size(), 100u);
  for (const Point_2D& p : outline) {
    const double d = distance_to_line(p, line);
    EXPECT_GE(d, 50000 - offset - 1e-3);
    EXPECT_LE(d, 50000 + 1e-3);
  }
  // The middle of the geodesic is inside, though it lies far off the chord
  // in degrees.
  EXPECT_TRUE(geodesic_inside(*result, geodesic_middle(line[0], line[1])));
  const double expected = geodesic_distance(line[0], line[1]) * 2 * 50000 + M_PI * 25e8;
  EXPECT_NEAR(geodesic_area(*result), expected, 0.01 * expected);
}

// Half a turn of line at 12.8 m (found by fuzzing the operators, where it ran
// past the target's time limit): the deviation allowed is 2.6 cm, so the
// outline needs some 50,000 vertices; they must still hug the line, and their
// number stays bounded.
TEST(Geodesic_bufferer, half_a_turn_of_line_at_a_small_distance) {
  auto lines = std::make_shared<Polyline>();
  lines->start_path(375, 10);
  lines->line_to(190, 20);
  lines->start_path(-178, -5);
  lines->line_to(179, 5);
  const double d = 12.765625;
  const auto result = geodesic_buffer(lines, d);
  const double offset = Geodesic_bufferer_testing::steps(d, geodesic_bufferer_nan).convergence_offset;
  const std::vector<Point_2D> outline = all_vertices(*result);
  EXPECT_GT(outline.size(), 10000u);
  EXPECT_LT(outline.size(), 100000u);
  const std::vector<Point_2D> first{{15, 10}, {-170, 20}}, second{{-178, -5}, {179, 5}};
  for (size_t i = 0; i < outline.size(); i += 97) {
    const Point_2D& p = outline[i];
    const double to_lines = std::min(distance_to_line(p, first), distance_to_line(p, second));
    EXPECT_GE(to_lines, d - offset - 1e-3) << p.x << " " << p.y;
    EXPECT_LE(to_lines, d + offset) << p.x << " " << p.y;
  }
  for (const Point_2D& p : {first[0], first[1], second[0], second[1]}) EXPECT_TRUE(geodesic_inside(*result, p));
}

TEST(Geodesic_bufferer, projected_input_comes_back_projected) {
  const auto mercator = Spatial_reference::create(3857);
  const auto to_mercator = Projection_transformation::create_ex(geodesic_bufferer_wgs84(), mercator, nullptr, nullptr);
  const auto project = Operator_project::local();
  const std::shared_ptr<Geometry> point_degrees = std::make_shared<Point>(10, 50);
  const auto point = project->execute(point_degrees, to_mercator, nullptr);
  const auto result = geodesic_buffer(point, 10000, geodesic_bufferer_nan, Geodetic_curve::geodesic, mercator);
  ASSERT_FALSE(result->is_empty());
  const auto back = project->execute(result, to_mercator->get_inverse(), nullptr);
  for (const Point_2D& p : all_vertices(*back)) EXPECT_NEAR(geodesic_distance({10, 50}, p), 10000, 1e-3);
  // A mercator metre at 50° N is about 0.64 ground metres: the ring in the
  // plane is wider than 20 km.
  Envelope_2D envelope;
  result->query_envelope(envelope);
  EXPECT_NEAR(envelope.xmax - envelope.xmin, 20000 / std::cos(50 * deg), 200);
}

std::shared_ptr<Multi_point> multipoint_of(const std::vector<Point_2D>& points) {
  auto m = std::make_shared<Multi_point>();
  for (const Point_2D& p : points) m->add(p);
  return m;
}

// A point or vertex that is not finite is bad input, as for the planar
// operators: the caller is told so, not that an internal check failed.
TEST(Geodesic_bufferer, non_finite_vertex_fails_as_bad_input) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::shared_ptr<Geometry> geometry;
  } cases[] = {
      {"polyline, x infinite", geodesic_polyline({{0, 0}, {inf, 1}, {2, 0}})},
      {"polyline, y minus infinite", geodesic_polyline({{0, 0}, {1, -inf}, {2, 0}})},
      {"polyline, x NaN", geodesic_polyline({{0, 0}, {geodesic_bufferer_nan, 1}, {2, 0}})},
      {"polygon, x infinite", geodesic_polygon({{0, 0}, {inf, 1}, {2, 0}, {1, -1}})},
      {"polygon, y NaN", geodesic_polygon({{0, 0}, {1, geodesic_bufferer_nan}, {2, 0}, {1, -1}})},
      {"multipoint, x NaN", multipoint_of({{0, 0}, {geodesic_bufferer_nan, 1}})},
      {"multipoint, y infinite", multipoint_of({{0, 0}, {1, inf}})},
      {"point, x infinite", std::make_shared<Point>(inf, 1.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      geodesic_buffer(c.geometry, 1000);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "NAN xy coordinates are not allowed");
    } catch (const std::exception& e) {
      ADD_FAILURE() << "another exception: " << e.what();
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
