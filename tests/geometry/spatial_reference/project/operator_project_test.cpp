// The project operator, with PROJ as the oracle for projected vertices.
#include "geometry/spatial_reference/project/operator_project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/spatial_reference/project/project_test_support.h"
#include "tests/support/expect_exception.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::Peer_projection;
using Testing::Paths;
using Testing::paths_of;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::envelope_of;
using Testing::rect;
using Testing::sr_of;

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

std::shared_ptr<Projection_transformation> projection_between(int from, int to) {
  return Projection_transformation::create(sr_of(from), sr_of(to));
}

std::shared_ptr<Projection_transformation> projection_between(int from, int to, bool use_PCS, bool use_GCS) {
  Projection_transformation::Extended_params params;
  params.use_PCS_horizon = use_PCS;
  params.use_GCS_horizon = use_GCS;
  return Projection_transformation::create_ex(sr_of(from), sr_of(to), nullptr, &params);
}

std::shared_ptr<Geometry> project(const std::shared_ptr<Geometry>& g,
                                  const std::shared_ptr<Projection_transformation>& t) {
  return Operator_project::local()->execute(g, t, nullptr);
}

// A clockwise rectangle with a vertex every step along its sides, as a
// drawn world or cap polygon has.
std::shared_ptr<Polygon> dense_rect(double x0, double y0, double x1, double y1, double step) {
  Testing::Path ring;
  auto side = [&](double ax, double ay, double bx, double by) {
    const int n = static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)) / step));
    for (int i = 0; i < n; ++i) ring.push_back({ax + (bx - ax) * i / n, ay + (by - ay) * i / n});
  };
  side(x0, y0, x0, y1);
  side(x0, y1, x1, y1);
  side(x1, y1, x1, y0);
  side(x1, y0, x0, y0);
  return std::make_shared<Polygon>(polygon_of({ring}));
}

TEST(Operator_project, identity_and_empty_inputs_come_back_themselves) {
  const auto identity = projection_between(4326, 4326);
  auto point = std::make_shared<Point>(10, 20);
  EXPECT_EQ(project(point, identity), point);
  auto cursor = std::make_shared<Simple_geometry_cursor>(std::shared_ptr<Geometry>(point));
  EXPECT_EQ(Operator_project::local()->execute(cursor, identity, nullptr), cursor);
  const auto to_mercator = projection_between(4326, 3857);
  const std::shared_ptr<Geometry> empties[] = {std::make_shared<Point>(), std::make_shared<Multi_point>(),
                                               std::make_shared<Polyline>(), std::make_shared<Polygon>(),
                                               std::make_shared<Envelope>()};
  for (const auto& empty : empties) EXPECT_EQ(project(empty, to_mercator), empty);
  EXPECT_EQ(project(nullptr, to_mercator), nullptr);
  EXPECT_THROW(project(point, nullptr), std::invalid_argument);
  EXPECT_THROW(Operator_project::local()->execute(std::shared_ptr<Geometry_cursor>(), to_mercator, nullptr),
               std::invalid_argument);
  EXPECT_THROW(project(std::make_shared<Line>(Point_2D(0, 0), Point_2D(1, 1)), to_mercator), Geometry_exception);
  EXPECT_EQ(Operator_project::local()->get_operator_type(), Operator::type_project);
}

TEST(Operator_project, local_references_scale_by_their_units) {
  const auto feet = Spatial_reference::create_local(Unit::create(9002));
  const auto metres = Spatial_reference::create_local(Unit::create(9001));
  const auto t = Projection_transformation::create(feet, metres);
  const auto scaled = project(std::make_shared<Point>(10, 20), t);
  EXPECT_NEAR(static_cast<Point&>(*scaled).get_xy().x, 3.048, 1e-12);
  EXPECT_NEAR(static_cast<Point&>(*scaled).get_xy().y, 6.096, 1e-12);
  const Point_3D in[] = {{10, 20, 30}};
  Point_3D out[1];
  ASSERT_EQ(Operator_project::local()->transform(t, in, 1, out), 1);
  EXPECT_NEAR(out[0].z, 9.144, 1e-12);
}

TEST(Operator_project, vertices_agree_with_proj) {
  const struct {
    int target;
    Testing::Path path;
    double tolerance;  // metres
  } cases[] = {
      {3857, {{-179.5, -80}, {-30, 10}, {0, 0}, {45, 60}, {179.5, 84}}, 1e-6},
      {32633, {{12, -60}, {15, 0}, {18, 45}, {13, 80}}, 1e-5},
      {3995, {{-170, 60}, {0, 70}, {90, 89}, {120, 61}}, 1e-5},
      {3031, {{-170, -60}, {0, -70}, {90, -89}, {120, -61}}, 1e-5},
  };
  for (const auto& c : cases) {
    const auto proj = Peer_projection::between("EPSG:4326", "EPSG:" + std::to_string(c.target));
    auto line = std::make_shared<Polyline>(polyline_of({c.path}));
    const auto projected = project(line, projection_between(4326, c.target));
    const Paths got = paths_of(projected);
    ASSERT_EQ(got.size(), 1u) << c.target;
    ASSERT_EQ(got[0].size(), c.path.size()) << c.target;
    for (size_t i = 0; i < c.path.size(); ++i) {
      const PJ_XY expected = proj.forward(c.path[i].first, c.path[i].second);
      EXPECT_NEAR(got[0][i].first, expected.x, c.tolerance) << c.target << " vertex " << i;
      EXPECT_NEAR(got[0][i].second, expected.y, c.tolerance) << c.target << " vertex " << i;
    }
    // and back to where they came from
    const auto back = paths_of(project(projected, projection_between(c.target, 4326)));
    ASSERT_EQ(back.size(), 1u);
    for (size_t i = 0; i < c.path.size(); ++i) {
      EXPECT_NEAR(back[0][i].first, c.path[i].first, 1e-8) << c.target;
      EXPECT_NEAR(back[0][i].second, c.path[i].second, 1e-8) << c.target;
    }
  }
}

TEST(Operator_project, geographic_longitudes_come_back_in_one_world) {
  const auto t = projection_between(4326, 4269);
  const auto p = project(std::make_shared<Point>(190, 10), t);
  const double x = static_cast<Point&>(*p).get_xy().x;
  EXPECT_GE(x, -180);
  EXPECT_LT(x, 180);
  EXPECT_NEAR(x, -170, 1e-3);
}

TEST(Operator_project, a_single_point_is_folded_around_the_central_meridian) {
  const auto p = project(std::make_shared<Point>(190, 0), projection_between(4326, 3857, true, false));
  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:3857");
  EXPECT_NEAR(static_cast<Point&>(*p).get_xy().x, proj.forward(-170, 0).x, 1e-6);
}

TEST(Operator_project, polygon_across_the_antimeridian_into_web_mercator) {
  auto polygon = std::make_shared<Polygon>(polygon_of({rect(170, -10, 190, 10)}));
  const auto projected = project(polygon, projection_between(4326, 3857));
  const auto mercator = sr_of(3857);
  const Envelope_2D extent = mercator->get_pannable_extent();
  ASSERT_EQ(static_cast<Multi_path&>(*projected).get_path_count(), 2);
  const Envelope_2D e = envelope_of(*projected);
  // The horizon stops 2e-7 radians short of the antimeridian.
  EXPECT_NEAR(e.xmin, extent.xmin, 2);
  EXPECT_NEAR(e.xmax, extent.xmax, 2);
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*projected, mercator, nullptr));
}

TEST(Operator_project, world_polygon_into_a_utm_zone_and_a_polar_stereographic) {
  // Not a vertex on the round longitudes where the zone's horizon ends.
  const auto world = dense_rect(-180, -89, 180, 89, 0.7);
  for (int target : {32633, 3995, 3031}) {
    const auto projected = project(world, projection_between(4326, target));
    ASSERT_FALSE(projected->is_empty()) << target;
    EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*projected, sr_of(target), nullptr)) << target;
    for (double x : {envelope_of(*projected).xmin, envelope_of(*projected).xmax}) EXPECT_TRUE(std::isfinite(x));
  }
  // Into the north polar stereographic the world between its horizon (about
  // 46 degrees south) and latitude 89 is a ring around the pole: an outer
  // boundary and a hole, no seam along the antimeridian.
  const auto arctic = project(world, projection_between(4326, 3995));
  ASSERT_EQ(static_cast<Multi_path&>(*arctic).get_path_count(), 2);
  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:3995");
  const double outer =
      proj.forward(0, Testing::envelope_of(
                          *Projection_utils::intersect_with_GCS_horizon(dense_rect(0, -89, 1, 0, 1), sr_of(3995)))
                          .ymin)
          .y;
  const double inner = proj.forward(0, 89).y;
  EXPECT_NEAR(arctic->calculate_area_2D(), M_PI * (outer * outer - inner * inner), 0.01 * M_PI * outer * outer);
  // Nothing of a polygon beyond the zone's horizon is left.
  EXPECT_TRUE(project(dense_rect(-120, 0, -100, 10, 1), projection_between(4326, 32633))->is_empty());
}

TEST(Operator_project, polygon_around_the_north_pole_into_a_north_polar_projection) {
  const auto cap = dense_rect(-180, 60, 180, 90, 1);
  const auto projected = project(cap, projection_between(4326, 3995));
  ASSERT_FALSE(projected->is_empty());
  const auto arctic = sr_of(3995);
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*projected, arctic, nullptr));
  // The pole is inside and the cap reaches latitude 60 all around.
  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:3995");
  const double radius = std::hypot(proj.forward(0, 60).x, proj.forward(0, 60).y);
  EXPECT_NEAR(projected->calculate_area_2D(), M_PI * radius * radius, 0.01 * M_PI * radius * radius);
}

TEST(Operator_project, slivers_and_nan) {
  // A projected polygon thinner than ten tolerances has no area to keep.
  auto sliver = std::make_shared<Polygon>(polygon_of({rect(0, 0, 0.005, 1000)}));
  EXPECT_TRUE(project(sliver, projection_between(3857, 4326))->is_empty());
  const auto p = project(std::make_shared<Point>(nan_, nan_), projection_between(4326, 3857));
  ASSERT_TRUE(p);
  // A vertex the engine cannot convert stays NaN; its neighbours convert.
  auto line = std::make_shared<Polyline>(polyline_of({{{10, 20}, {nan_, nan_}, {-10, -20}}}));
  const Paths got = paths_of(project(line, projection_between(4326, 3857)));
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 3u);
  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:3857");
  EXPECT_NEAR(got[0][0].first, proj.forward(10, 20).x, 1e-6);
  EXPECT_TRUE(std::isnan(got[0][1].first));
  EXPECT_NEAR(got[0][2].second, proj.forward(-10, -20).y, 1e-6);
  // A ring with a NaN longitude has no extent to fold: it is projected in
  // bounded time, its other vertices converted.
  for (const int at : {0, 3}) {
    auto ring = std::make_shared<Polygon>(polygon_of({{{0, 0}, {19, 0}, {10, 10}, {0, 0}}}));
    ring->set_xy(at, nan_, 0);
    const Paths ring_got = paths_of(project(ring, projection_between(4326, 3857)));
    ASSERT_EQ(ring_got.size(), 1u) << at;
    EXPECT_NEAR(ring_got[0][1].first, proj.forward(19, 0).x, 1e-6) << at;
  }
  auto no_longitudes = std::make_shared<Polygon>(polygon_of({{{0, 0}, {19, 0}, {10, 10}}}));
  for (int i = 0; i < 3; ++i) no_longitudes->set_xy(i, nan_, i);
  EXPECT_TRUE(project(no_longitudes, projection_between(4326, 3857))->is_empty());
}

// Every vertex of a result is finite and within the world of Web Mercator.
void expect_in_the_world(const Geometry& g) {
  const auto& vertices = static_cast<const Multi_vertex_geometry&>(g);
  for (int i = 0; i < vertices.get_point_count(); ++i) {
    const Point_2D p = vertices.get_xy(i);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
    EXPECT_LE(std::fabs(p.x), 20037508.35) << i;
  }
}

TEST(Operator_project, infinite_and_far_longitudes) {
  const auto to_mercator = projection_between(4326, 3857);
  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:3857");
  // A vertex at an infinite longitude lies beyond every horizon: paths are
  // cut there, rings keep their other vertices.
  auto line = std::make_shared<Polyline>(polyline_of({{{0, 0}, {10, 0}, {INFINITY, 5}, {20, 20}, {30, 20}}}));
  const Paths cut = paths_of(project(line, to_mercator));
  ASSERT_EQ(cut.size(), 2u);
  ASSERT_EQ(cut[0].size(), 2u);
  EXPECT_NEAR(cut[0][1].first, proj.forward(10, 0).x, 1e-6);
  EXPECT_NEAR(cut[1][0].second, proj.forward(20, 20).y, 1e-6);
  auto ring = std::make_shared<Polygon>(polygon_of({{{0, 0}, {0, 10}, {-INFINITY, 10}, {10, 0}}}));
  const auto triangle = project(ring, to_mercator);
  EXPECT_EQ(static_cast<const Polygon&>(*triangle).get_point_count(), 3);
  EXPECT_TRUE(project(std::make_shared<Point>(INFINITY, 0), to_mercator)->is_empty());
  auto points = std::make_shared<Multi_point>();
  points->add(1, 1);
  points->add(0, -INFINITY);
  EXPECT_EQ(static_cast<const Multi_point&>(*project(points, to_mercator)).get_point_count(), 1);
  // Longitudes a billion turns away: folding keeps a bounded number of
  // turns, so the result stays small.
  for (const double far : {1e12, -1e12, 1e300}) {
    SCOPED_TRACE(far);
    auto long_line = std::make_shared<Polyline>(polyline_of({{{0, 0}, {far, 10}}}));
    const auto folded = project(long_line, to_mercator);
    EXPECT_FALSE(folded->is_empty());
    EXPECT_LE(static_cast<const Polyline&>(*folded).get_path_count(), 2 * Projection_utils::max_fold_turns + 3);
    expect_in_the_world(*folded);
    auto band = std::make_shared<Polygon>(polygon_of({{{0, 0}, {0, 10}, {far, 10}, {far, 0}}}));
    const auto world_band = project(band, to_mercator);
    EXPECT_FALSE(world_band->is_empty());
    expect_in_the_world(*world_band);
  }
}

// The ring (0, 80), (93, 80), (333333330, 78.9) wraps 925,926 turns; into
// Web Mercator folding keeps 2,049 of them, 1,025 slivers a world wide. Out
// of it again, the densification of long thin polygons cut them at their
// common height into 105 million vertices (1.9 GB). A line zigzagging 1,000
// times across 2,048 turns folded into two million. Each step that would add
// more than the budget is refused naming it; the forward ring and a zigzag
// of 9 segments project as before.
TEST(Operator_project, a_step_that_would_add_more_vertices_than_the_budget_is_refused) {
  const auto to_mercator = projection_between(4326, 3857), from_mercator = projection_between(3857, 4326);
  auto ring = std::make_shared<Polygon>(polygon_of({{{0, 80}, {93, 80}, {333333330, 78.9}}}));
  const auto slivers = project(ring, to_mercator);
  EXPECT_EQ(4100, static_cast<const Polygon&>(*slivers).get_point_count());
  EXPECT_EQ(1025, static_cast<const Polygon&>(*slivers).get_path_count());
  Test_support::expect_throw_with_message<Geometry_exception>([&] { project(slivers, from_mercator); },
                                                              Operator_project::vertex_budget_message);
  const auto zigzag = [](int segments) {
    Testing::Path path;
    for (int i = 0; i <= segments; ++i) path.push_back({i % 2 ? 2048 * 360.0 + 10 : 0.0, 0.01 * i});
    return std::make_shared<Polyline>(polyline_of({path}));
  };
  EXPECT_EQ(18446, static_cast<const Polyline&>(*project(zigzag(9), to_mercator)).get_point_count());
  Test_support::expect_throw_with_message<Geometry_exception>([&] { project(zigzag(999), to_mercator); },
                                                              Operator_project::vertex_budget_message);
}

// A square of a polar projection around its pole comes back as one ring
// along the square's corners, closed over the pole line.
TEST(Operator_project, polygon_around_the_pole_out_of_a_polar_projection) {
  const struct {
    int wkid;
    double pole;
  } cases[] = {{3995, 90}, {3031, -90}};
  for (const auto& c : cases) {
    const auto square = std::make_shared<Polygon>(polygon_of({rect(-1500000, -1500000, 1500000, 1500000)}));
    const Paths got = paths_of(project(square, projection_between(c.wkid, 4326)));
    ASSERT_EQ(got.size(), 1u) << c.wkid;
    double xmin = 1e9, xmax = -1e9;
    int on_pole = 0;
    for (const auto& p : got[0]) {
      xmin = std::min(xmin, p.first);
      xmax = std::max(xmax, p.first);
      if (p.second == c.pole) ++on_pole;
      else
        EXPECT_NEAR(std::fabs(p.second), 70.654568, 1e-5) << c.wkid;
    }
    EXPECT_EQ(xmin, -180) << c.wkid;
    EXPECT_EQ(xmax, 180) << c.wkid;
    EXPECT_EQ(on_pole, 2) << c.wkid;
  }
}

TEST(Operator_project, envelopes) {
  const auto t = projection_between(4326, 3857);
  const auto proj = Peer_projection::between("EPSG:4326", "EPSG:3857");
  const auto point_sized = project(std::make_shared<Envelope>(10, 20, 10, 20), t);
  const Envelope_2D e = envelope_of(*point_sized);
  const PJ_XY expected = proj.forward(10, 20);
  EXPECT_NEAR(e.xmin, expected.x, 1e-6);
  EXPECT_EQ(e.xmin, e.xmax);
  EXPECT_EQ(e.ymin, e.ymax);
  const auto box = project(std::make_shared<Envelope>(-10, -20, 10, 20), t);
  ASSERT_EQ(box->get_geometry_type(), Geometry::envelope);
  EXPECT_NEAR(envelope_of(*box).ymax, proj.forward(0, 20).y, 1e-6);
}

// A transformation from the system's own geographic system, and PROJ's.
struct From_own_gcs {
  std::shared_ptr<Projection_transformation> engine;
  Peer_projection peer;
  explicit From_own_gcs(int wkid)
      : From_own_gcs(sr_of(wkid), std::static_pointer_cast<Spatial_reference_impl>(sr_of(wkid)->get_GCS())) {}

 private:
  From_own_gcs(const std::shared_ptr<Spatial_reference_impl>& pcs, const std::shared_ptr<Spatial_reference_impl>& gcs)
      : engine(Projection_transformation::create(gcs, pcs)),
        peer(Peer_projection::between("EPSG:" + std::to_string(gcs->get_ID()), "EPSG:" + std::to_string(pcs->get_ID()))) {}
};

// Points cut away by the output's horizon are left out; the others are
// written in their input order, also where the batch spans both sides of the
// antimeridian.
TEST(Operator_project, transform_keeps_the_survivors_in_order) {
  const struct {
    int wkid;
    std::vector<Point_2D> in;
    int dropped;
  } cases[] = {
      // Longitude -100 lies outside what zone 33 can project.
      {32633, {{14, 40}, {-100, 40}, {16, 50}}, 1},
      // PDC Mercator stops short of the poles; Gauss-Kruger zone 60 is 45
      // degrees either side of 177 E.
      {3832, {{170, 10}, {0, 89.9}, {-170, 10}, {101.8, 57.5}}, 1},
      {2577, {{179.5, 60}, {-179.5, 65}, {0, 0}, {175, 68}, {-175, 66}}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wkid);
    const From_own_gcs t(c.wkid);
    std::vector<Point_2D> out(c.in.size());
    const int n = static_cast<int>(c.in.size());
    ASSERT_EQ(Operator_project::local()->transform(t.engine, c.in.data(), n, out.data()), n - 1);
    for (int i = 0, o = 0; i < n; ++i) {
      if (i == c.dropped) continue;
      const PJ_XY expected = t.peer.forward(c.in[i].x, c.in[i].y);
      EXPECT_NEAR(out[o].x, expected.x, 1e-5) << i;
      EXPECT_NEAR(out[o].y, expected.y, 1e-5) << i;
      ++o;
    }
  }
}

// Long point arrays go through the pipeline in pieces: the result must be the
// one of the whole set as one multipoint, dropped points and order included,
// also when the output is the input array.
TEST(Operator_project, transform_of_many_points_equals_their_multipoint) {
  const struct {
    int from, to;
  } cases[] = {{4326, 32633}, {32633, 4326}, {3857, 4326}, {4326, 3857}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const auto t = projection_between(c.from, c.to);
    const auto to_input = projection_between(4326, c.from);
    std::vector<Point_2D> in;
    for (int i = 0; i < 10000; ++i) {
      // Every seventh point far west, beyond what zone 33 projects.
      Point_2D p(i % 7 == 0 ? -100.0 + 0.001 * i : 9.0 + 0.0012 * i, -80.0 + 0.016 * i);
      if (c.from != 4326) Operator_project::local()->transform(to_input, &p, 1, &p);
      in.push_back(p);
    }
    auto points = std::make_shared<Multi_point>();
    points->add_points(in.data(), static_cast<int>(in.size()), 0, static_cast<int>(in.size()));
    const auto whole = project(points, t);
    const int expected = whole->is_empty() ? 0 : static_cast<const Multi_point&>(*whole).get_point_count();
    std::vector<Point_2D> out(in.size());
    ASSERT_EQ(Operator_project::local()->transform(t, in.data(), static_cast<unsigned>(in.size()), out.data()),
              expected);
    std::vector<Point_2D> in_place = in;
    ASSERT_EQ(Operator_project::local()->transform(t, in_place.data(), static_cast<unsigned>(in.size()),
                                                   in_place.data()),
              expected);
    for (int i = 0; i < expected; ++i) {
      const Point_2D w = static_cast<const Multi_point&>(*whole).get_xy(i);
      ASSERT_EQ(out[i].x, w.x) << i;
      ASSERT_EQ(out[i].y, w.y) << i;
      ASSERT_EQ(in_place[i].x, w.x) << i;
      ASSERT_EQ(in_place[i].y, w.y) << i;
    }
  }
}


// PROJ's area of use of a system, in degrees: west, south, east, north (west
// greater than east when it crosses the antimeridian).
struct Area_of_use {
  double west, south, east, north;
};

bool area_of_use(int wkid, Area_of_use* area) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* crs = proj_create_from_database(context, "EPSG", std::to_string(wkid).c_str(), PJ_CATEGORY_CRS, 0, nullptr);
  const bool found = crs != nullptr && proj_get_area_of_use(context, crs, &area->west, &area->south, &area->east,
                                                            &area->north, nullptr);
  proj_destroy(crs);
  proj_context_destroy(context);
  return found;
}

// Systems whose area of use crosses the antimeridian, each with a batch that
// mixes both sides of it from its own geographic system: output i is input
// i's answer, as PROJ gives it and as one point at a time (which may differ in
// the last bits, where the horizon cut moves the batch by a turn and back), in
// 2D and with z.
TEST(Operator_project, transform_writes_each_answer_in_its_input_place_across_the_antimeridian) {
  const int systems[] = {3338, 2964, 3467, 6393, 26740, 26940, 3477, 6403, 3851, 3143, 3460, 2577, 2636, 2694,
                         2754, 3389, 3390, 3349, 3832, 3994, 5925, 5930, 5935, 6086, 6093, 6120, 6122};
  const auto op = Operator_project::local();
  for (const int wkid : systems) {
    SCOPED_TRACE(wkid);
    Area_of_use area;
    ASSERT_TRUE(area_of_use(wkid, &area));
    ASSERT_GT(area.west, area.east);
    const From_own_gcs t(wkid);
    ASSERT_TRUE(t.peer.valid());
    // East and west of the antimeridian, far from it and close to it.
    const double east = area.west + 0.25 * (180.0 - area.west), west = area.east - 0.25 * (area.east + 180.0);
    const double lat0 = area.south + 0.3 * (area.north - area.south);
    const double lat1 = area.south + 0.7 * (area.north - area.south);
    const std::vector<Point_3D> in = {{east, lat0, 10},   {west, lat1, 20},  {179.9, lat1, 30},
                                      {-179.9, lat0, 40}, {east, lat1, 50},  {west, lat0, 60}};
    const unsigned n = static_cast<unsigned>(in.size());
    std::vector<Point_2D> in_2d;
    for (const auto& p : in) in_2d.push_back(Point_2D(p.x, p.y));
    std::vector<Point_3D> out(n);
    std::vector<Point_2D> out_2d(n);
    ASSERT_EQ(op->transform(t.engine, in.data(), n, out.data()), static_cast<int>(n));
    ASSERT_EQ(op->transform(t.engine, in_2d.data(), n, out_2d.data()), static_cast<int>(n));
    for (unsigned i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      Point_2D alone;
      ASSERT_EQ(op->transform(t.engine, &in_2d[i], 1, &alone), 1);
      const PJ_XY expected = t.peer.forward(in[i].x, in[i].y);
      EXPECT_NEAR(out_2d[i].x, expected.x, 1e-3);
      EXPECT_NEAR(out_2d[i].y, expected.y, 1e-3);
      EXPECT_NEAR(out_2d[i].x, alone.x, 1e-6);
      EXPECT_NEAR(out_2d[i].y, alone.y, 1e-6);
      EXPECT_EQ(out[i].x, out_2d[i].x);
      EXPECT_EQ(out[i].y, out_2d[i].y);
      EXPECT_EQ(out[i].z, in[i].z);
    }
  }
  // The batch the fault was found with: PDC Mercator, PROJ's answers.
  const Point_2D pdc[] = {{101.821217, 57.569888}, {-170, 10}, {170, 10}};
  const Point_2D expected[] = {{-5363237.5906, 7841405.7539}, {4452779.6317, 1111475.1029}};
  Point_2D out[3];
  ASSERT_EQ(op->transform(projection_between(4326, 3832), pdc, 3, out), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(out[i].x, expected[i].x, 1e-4) << i;
    EXPECT_NEAR(out[i].y, expected[i].y, 1e-4) << i;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide

