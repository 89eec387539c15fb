// Geodesic buffer outlines at the poles: pole vertices widened along the
// pole line, outlines around one pole closed and cut to one turn, outlines
// around both poles turned into holes of a whole-globe box; the crossing
// azimuths of segment caps against GeographicLib.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"
#include "geometry/operators/geodetic/geodetic_line.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {
// The tests' door into the record and its private pole steps.
struct Geodesic_bufferer_pole_testing {
  // Forwards to destroy() below, so that both the new and the delete of a record sit in member
  // functions of the outer struct.
  struct Destroy {
    void operator()(Geodesic_bufferer* record) const { destroy(record); }
  };
  using Record = std::unique_ptr<Geodesic_bufferer, Destroy>;

  /// A record as buffer() fills it before tracing, with its arc and segment
  /// steps.
  static Record make(const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve_type,
                     double distance) {
    Record r(new Geodesic_bufferer(sr, curve_type, distance, std::numeric_limits<double>::quiet_NaN(), nullptr));
    r->set_min_corner_step_();
    r->set_min_segment_step_();
    return r;
  }
  static void destroy(Geodesic_bufferer* record) { delete record; }

  static double a(const Geodesic_bufferer& b) { return b.a_; }
  static double e2(const Geodesic_bufferer& b) { return b.e2_; }
  // Passes the record's own unit factor, so the ring has to be in the units of the record's
  // spatial reference. The ring is edited in place; true means that a pole was found and dealt
  // with.
  static bool check_and_prep_for_pole(const Geodesic_bufferer& b, Polygon* ring) {
    return b.check_and_prep_for_pole_(b.unit_factor_, ring);
  }
  // The centre goes in as longitude and latitude in radians, while the ring comes out in the units
  // of the spatial reference, with the pole at 90 for degrees.
  static bool buffer_point(const Geodesic_bufferer& b, const Point_2D& centre, Polygon* ring) {
    return b.buffer_point_(centre, ring);
  }
  // Both ends are in radians, like the centre above.
  static bool segment_may_reach_pole(const Geodesic_bufferer& b, const Point_2D& from, const Point_2D& to) {
    return b.segment_may_reach_pole_(from, to);
  }
};

namespace {

using T = Geodesic_bufferer_pole_testing;
using Ring = std::vector<Point_2D>;
namespace pe = KALDO_Tessmar_PE;

// Multiply by it to turn degrees into radians, divide to turn them back.
constexpr double degree = M_PI / 180;

std::shared_ptr<Spatial_reference> geodesic_buffer_poles_wgs84() { return Spatial_reference::create(4326); }

// The same datum as above with angles in grads: a right angle is 100 and a full turn 400, so the
// poles lie at 100 and -100. Any step that assumes 90 or 360 shows up here.
std::shared_ptr<Spatial_reference> wgs84_in_grads() {
  return Spatial_reference::create(
      "GEOGCS[\"GCS_WGS_1984_Grad\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Grad\",0.01570796326794897]]");
}

Polygon ring_of(const Ring& points) {
  Polygon p;
  p.add_path(points.data(), static_cast<int>(points.size()), true);
  return p;
}

Ring path_of(const Polygon& p, int path) {
  Ring r;
  for (int i = p.get_path_start(path); i < p.get_path_end(path); ++i) r.push_back(p.get_xy(i));
  return r;
}

void expect_ring(const Ring& expected, const Ring& actual, double tolerance) {
  // ASSERT leaves only this helper, so the caller goes on after a mismatch; what it prevents is
  // the loop reading past the shorter ring. Vertices are matched by index, so the starting vertex
  // and the direction count too. A tolerance of 0 asks for exact equality.
  ASSERT_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(expected[i].x, actual[i].x, tolerance) << "vertex " << i;
    EXPECT_NEAR(expected[i].y, actual[i].y, tolerance) << "vertex " << i;
  }
}

// An outline traced at constant latitude from x0 by steps of dx, count
// vertices: a hand-made circle around a pole.
Ring parallel(double x0, double dx, int count, double y) {
  Ring r;
  for (int i = 0; i < count; ++i) r.push_back({x0 + i * dx, y});
  return r;
}

TEST(Geodesic_buffer_poles, pole_touch_widens_the_pole_vertex_along_the_pole_line) {
  const double near_north = 90 - 1e-13;  // within 2^-48 radians of the pole
  struct Case {
    const char* name;
    Ring input;
    bool found;
    // A pole vertex at longitude x gets a neighbour a quarter turn away on each side, placed in
    // the direction of travel: eastward over the north pole gives -90, 0, 90, westward over the
    // south pole gives 90, 0, -90. The new vertices take the latitude of the vertex itself, even
    // where it is not quite 90. The vertex 1e-9 degrees off is about 1.7e-11 radians away,
    // thousands of times the tolerance, and stays as it is.
    Ring expected;
  } cases[] = {
      {"north", {{-10, 80}, {0, 90}, {10, 80}, {0, 70}}, true,
       {{-10, 80}, {-90, 90}, {0, 90}, {90, 90}, {10, 80}, {0, 70}}},
      {"south", {{10, -80}, {0, -90}, {-10, -80}, {0, -70}}, true,
       {{10, -80}, {90, -90}, {0, -90}, {-90, -90}, {-10, -80}, {0, -70}}},
      {"first vertex", {{30, 90}, {40, 80}, {30, 70}, {20, 80}}, true,
       {{-60, 90}, {30, 90}, {120, 90}, {40, 80}, {30, 70}, {20, 80}}},
      {"last vertex", {{40, 80}, {30, 70}, {20, 80}, {30, 90}}, true,
       {{40, 80}, {30, 70}, {20, 80}, {-60, 90}, {30, 90}, {120, 90}}},
      // Neighbours already on the pole line suppress the insertion on their
      // side; the outer pole vertices still get theirs.
      {"neighbours on the pole line", {{-10, 80}, {-50, 90}, {0, 90}, {50, 90}, {10, 80}, {0, 70}}, true,
       {{-10, 80}, {-140, 90}, {-50, 90}, {0, 90}, {50, 90}, {140, 90}, {10, 80}, {0, 70}}},
      {"within the pole tolerance", {{-10, 80}, {0, near_north}, {10, 80}, {0, 70}}, true,
       {{-10, 80}, {-90, near_north}, {0, near_north}, {90, near_north}, {10, 80}, {0, 70}}},
      {"near but off the pole", {{-10, 80}, {0, 90 - 1e-9}, {10, 80}, {0, 70}}, false,
       {{-10, 80}, {0, 90 - 1e-9}, {10, 80}, {0, 70}}},
  };
  const auto record = T::make(geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, 1000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because the call inserts vertices into the ring it is given.
    Polygon ring = ring_of(c.input);
    EXPECT_EQ(c.found, T::check_and_prep_for_pole(*record, &ring));
    // Checked for the case without a pole as well, where the ring has to come back exactly as it
    // went in.
    expect_ring(c.expected, path_of(ring, 0), 0);
  }
}

TEST(Geodesic_buffer_poles, pole_touch_uses_the_quarter_turn_of_the_unit) {
  const auto record = T::make(wgs84_in_grads(), Geodetic_curve::geodesic, 1000);
  // The vertex at (0, 100) is on the pole in grads and widens to -100 and 100. The small tolerance
  // leaves room for rounding when the quarter turn is converted by the unit factor.
  Polygon ring = ring_of({{-10, 90}, {0, 100}, {10, 90}, {0, 80}});
  EXPECT_TRUE(T::check_and_prep_for_pole(*record, &ring));
  expect_ring({{-10, 90}, {-100, 100}, {0, 100}, {100, 100}, {10, 90}, {0, 80}}, path_of(ring, 0), 1e-12);
}

TEST(Geodesic_buffer_poles, outline_around_one_pole_becomes_a_cap_one_turn_wide) {
  struct Case {
    const char* name;
    std::shared_ptr<Spatial_reference> sr;
    Ring outline;
    // The cap fills the turn that follows the outline's last vertex in its direction of travel. In
    // the north, twelve steps of -30 lead from 175 to -185, and the cap spans -545 to -185. In
    // grads, ten steps of -40 lead from 190 to -210, and the cap spans -610 to -210.
    Envelope_2D extent;  // the cap as cut
  } cases[] = {
      // Westward around the north pole, ending a full turn from the start.
      {"north", geodesic_buffer_poles_wgs84(), parallel(175, -30, 13, 85), {-545, 85, -185, 90}},
      // Eastward around the south pole.
      {"south", geodesic_buffer_poles_wgs84(), parallel(-175, 30, 13, -85), {185, -90, 545, -85}},
      {"north in grads", wgs84_in_grads(), parallel(190, -40, 11, 95), {-610, 95, -210, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record = T::make(c.sr, Geodetic_curve::geodesic, 1000);
    Polygon ring = ring_of(c.outline);
    EXPECT_TRUE(T::check_and_prep_for_pole(*record, &ring));
    ASSERT_EQ(1, ring.get_path_count());
    Envelope_2D e;
    // The extent alone would also fit a cap with a corner missing. The area below closes that gap:
    // 360 * 5 = 1800 for the two caps in degrees, 400 * 5 = 2000 in grads.
    ring.query_envelope(e);
    EXPECT_NEAR(c.extent.xmin, e.xmin, 1e-9);
    EXPECT_NEAR(c.extent.xmax, e.xmax, 1e-9);
    EXPECT_NEAR(c.extent.ymin, e.ymin, 1e-9);
    EXPECT_NEAR(c.extent.ymax, e.ymax, 1e-9);
    // Vertices on the outline's parallel or on the pole line, chords
    // straight between them: the area of the band, positive (clockwise).
    EXPECT_NEAR((c.extent.xmax - c.extent.xmin) * (c.extent.ymax - c.extent.ymin), ring.calculate_area_2D(), 1e-6);
  }
}

TEST(Geodesic_buffer_poles, outline_around_both_poles_becomes_a_hole_in_the_globe) {
  struct Case {
    const char* name;
    Ring outline;  // counterclockwise in the plane
    // Half a turn west of the outline's centre, so the box is centred on the outline: 100 - 180 =
    // -80, and the box reaches to 280, beyond the usual range of longitudes.
    double xmin;   // of the whole-globe box
  } cases[] = {
      {"centred on 0", {{0, -10}, {10, 0}, {0, 10}, {-10, 0}}, -180},
      {"centred on 100", {{100, -10}, {110, 0}, {100, 10}, {90, 0}}, -80},
  };
  const auto record = T::make(geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, 15000000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon ring = ring_of(c.outline);
    EXPECT_TRUE(T::check_and_prep_for_pole(*record, &ring));
    ASSERT_EQ(2, ring.get_path_count());
    // The outline itself stays as the first path, vertex for vertex. Running counterclockwise
    // inside the clockwise box that follows, it counts as a hole.
    expect_ring(c.outline, path_of(ring, 0), 0);
    // The extra vertices at m split each pole line of the box into two halves of 180 degrees.
    const double x0 = c.xmin, x1 = c.xmin + 360, m = c.xmin + 180;
    expect_ring({{x0, -90}, {x0, 90}, {m, 90}, {x1, 90}, {x1, -90}, {m, -90}}, path_of(ring, 1), 1e-12);
    // The diamond has diagonals of 20, so its area is 20 * 20 / 2 = 200, taken off the box's 360 *
    // 180.
    EXPECT_NEAR(360 * 180 - 200, ring.calculate_area_2D(), 1e-9);
  }
}

TEST(Geodesic_buffer_poles, ordinary_outline_is_left_alone) {
  const auto record = T::make(geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, 1000);
  // The same four points as the diamond centred on 0 in the test before, run the other way round
  // and with a small buffer distance. Here they enclose an ordinary region, so no box is added.
  const Ring outline{{-10, 0}, {0, 10}, {10, 0}, {0, -10}};  // clockwise
  Polygon ring = ring_of(outline);
  EXPECT_FALSE(T::check_and_prep_for_pole(*record, &ring));
  EXPECT_EQ(1, ring.get_path_count());
  expect_ring(outline, path_of(ring, 0), 0);
}

TEST(Geodesic_buffer_poles, crossing_azimuths_look_at_the_far_ends_offsets) {
  const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
  struct Case {
    Point_2D from, at;  // degrees
    // The radius in metres and the two azimuths in degrees place two offset points around from. In
    // the first case they lie 50 km west and 50 km east of (0, 0); seen from (1, 0), some 111 km
    // away, both are due west, so the two crossings may coincide.
    double azimuth_1, azimuth_2, radius;
  } cases[] = {
      {{0, 0}, {1, 0}, -90, -270, 50000},
      {{0, 0}, {1, 0}, 90, -90, 50000},
      {{10, 60}, {12, 61}, 20, 200, 300000},
      {{-170, -80}, {170, -82}, 300, 120, 1000000},
  };
  const auto record = T::make(geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, 1000);
  for (const Case& c : cases) {
    double crossing_1, crossing_2;
    // Points and azimuths go in as radians and the crossings come back as radians, whereas
    // GeographicLib below works in degrees.
    Geodesic_bufferer::query_crossing_azimuths_(T::a(*record), T::e2(*record), degree, c.radius,
                                                {c.from.x * degree, c.from.y * degree}, c.azimuth_1 * degree,
                                                c.azimuth_2 * degree, {c.at.x * degree, c.at.y * degree},
                                                crossing_1, crossing_2);
    // The crossings form an ordered interval shorter than a full turn, whichever order the input
    // azimuths have: -90 and -270 are given in falling order, 20 and 200 in rising order.
    EXPECT_LE(crossing_1, crossing_2);
    EXPECT_GT(crossing_1, crossing_2 - 2 * M_PI);
    const double azimuths[2] = {c.azimuth_1, c.azimuth_2}, crossings[2] = {crossing_1, crossing_2};
    for (int k = 0; k < 2; ++k) {
      double lat, lon, azi1, azi2;
      // GeographicLib takes latitude before longitude, the reverse of x and y here. Direct finds
      // the offset point from the first end, and Inverse gives its azimuth as seen from the other
      // end.
      g.Direct(c.from.y, c.from.x, azimuths[k], c.radius, lat, lon);
      g.Inverse(c.at.y, c.at.x, lat, lon, azi1, azi2);
      // The remainder brings the difference into -180 to 180, so a crossing shifted by whole turns
      // to keep the order still matches.
      EXPECT_NEAR(0, std::remainder(crossings[k] / degree - azi1, 360), 1e-8) << k;
    }
  }
}

// End to end: whole buffers whose outlines reach the poles.

const GeographicLib::Geodesic& geodesic_buffer_poles_geodesic() { return GeographicLib::Geodesic::WGS84(); }

std::shared_ptr<Geometry> buffer_of(const std::shared_ptr<Geometry>& g, double distance) {
  return Geodesic_bufferer::buffer(g, geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, distance,
                                   std::numeric_limits<double>::quiet_NaN(), nullptr);
}

double geodetic_area(const Geometry& g) {
  return Operator_geodetic_area::local()->execute(g, geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, nullptr);
}

// GeographicLib's area of the region the circle of radius around (x, y)
// encloses, traced densely, and its smallest latitude.
double circle_area(double x, double y, double radius, double& lowest) {
  GeographicLib::PolygonArea polygon(geodesic_buffer_poles_geodesic());
  lowest = 90;
  // Azimuth grows clockwise, so the centre is to the right of the trace. That is why the area
  // computed below is that of the outside and has to be subtracted from the whole ellipsoid.
  // PolygonArea copes with enclosed poles, so the trace needs no cut at the antimeridian.
  for (int i = 0; i < 3600; ++i) {
    double lat, lon;
    geodesic_buffer_poles_geodesic().Direct(y, x, i * 0.1, radius, lat, lon);
    polygon.AddPoint(lat, lon);
    lowest = std::min(lowest, lat);
  }
  double perimeter, area;
  polygon.Compute(false, false, perimeter, area);  // of the region on the left: the side away from the centre
  return geodesic_buffer_poles_geodesic().EllipsoidArea() - area;
}

bool contains(const Geometry& g, double x, double y) {
  return Operator_contains::local()->execute(g, Point(x, y), geodesic_buffer_poles_wgs84(), nullptr);
}

TEST(Geodesic_buffer_poles, circle_through_the_pole_gets_a_pole_stretch) {
  const double x = 30, y = 80;
  // This record only supplies the ellipsoid's axis and eccentricity, from which the radius is
  // worked out; the one that does the buffering is made afterwards.
  const auto record = T::make(geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, 0);
  // Exactly the meridian distance to the pole: the vertex at azimuth 0
  // lies on it.
  const double radius = pe::PeMath::q90(T::a(*record), T::e2(*record)) -
                        pe::PeMath::q(T::a(*record), T::e2(*record), y * degree);
  const auto touching = T::make(geodesic_buffer_poles_wgs84(), Geodetic_curve::geodesic, radius);
  Polygon ring;
  EXPECT_TRUE(T::buffer_point(*touching, {x * degree, y * degree}, &ring));
  const Ring r = path_of(ring, 0);
  // Stays -1 if no vertex is found on the pole. The assertions then require a vertex on either
  // side, so at - 1 and at + 1 are valid indices.
  int at = -1;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i].y == 90 && std::fabs(r[i].x - x) < 1e-9) at = static_cast<int>(i);
  }
  ASSERT_GT(at, 0);
  ASSERT_LT(at + 1, static_cast<int>(r.size()));
  // For the centre at longitude 30 the stretch runs -60, 30, 120 along the pole line.
  EXPECT_NEAR(x - 90, r[at - 1].x, 1e-9);
  EXPECT_NEAR(x + 90, r[at + 1].x, 1e-9);
  EXPECT_EQ(90, r[at - 1].y);
  EXPECT_EQ(90, r[at + 1].y);

  const auto b = buffer_of(std::make_shared<Point>(x, y), radius);
  double lowest;
  EXPECT_NEAR(1, geodetic_area(*b) / circle_area(x, y, radius, lowest), 1e-3);
  // The circle touches the pole without passing it: a tenth of a degree before the pole is inside,
  // and the same distance beyond, on the opposite meridian, is outside.
  EXPECT_TRUE(contains(*b, x, 89.9));
  EXPECT_FALSE(contains(*b, x + 180, 89.9));
}

TEST(Geodesic_buffer_poles, circle_around_one_pole_is_a_polar_cap) {
  struct Case {
    const char* name;
    // Each radius is larger than the distance from the centre to the pole: one degree of latitude
    // is about 112 km against 500 km, ten degrees about 1117 km against 2000 km.
    double x, y, radius;
  } cases[] = {{"north", 0, 89, 500000},
               {"south", 0, -89, 500000},
               {"north, wide", 0, 80, 2000000},
               {"south, centre by the antimeridian", 175, -85, 1000000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto b = buffer_of(std::make_shared<Point>(c.x, c.y), c.radius);
    ASSERT_EQ(Geometry::polygon, b->get_geometry_type());
    double lowest;
    const double expected = circle_area(c.x, c.y, c.radius, lowest);
    Envelope_2D e;
    b->query_envelope(e);
    // A region around a pole meets every longitude, so the result has to fill the full range from
    // -180 to 180, wherever the centre lies.
    EXPECT_NEAR(-180, e.xmin, 1e-9);
    EXPECT_NEAR(180, e.xmax, 1e-9);
    // The probes below sit at 0.9999 of this, latitude 89.991, about 1 km from the pole. Their
    // half-degree shift keeps them off the edges at -180 and 180.
    const double pole = c.y > 0 ? 90 : -90;
    EXPECT_NEAR(pole, c.y > 0 ? e.ymax : e.ymin, 1e-9);
    // Every longitude is covered near the pole.
    for (int lon = -180; lon < 180; lon += 15) EXPECT_TRUE(contains(*b, lon + 0.5, pole * 0.9999)) << lon;
    // The ratio leaves a tenth of a percent for the buffer's outline having fewer vertices than
    // the dense reference circle.
    EXPECT_NEAR(1, geodetic_area(*b) / expected, 1e-3);
  }
}

TEST(Geodesic_buffer_poles, polar_cap_unites_with_other_circles) {
  auto points = std::make_shared<Multi_point>();
  points->add(Point(0, 89));
  points->add(Point(100, 60));
  const auto b = buffer_of(points, 500000);
  double lowest;
  const double expected = circle_area(0, 89, 500000, lowest) + circle_area(100, 60, 500000, lowest);
  // The cap goes down to about latitude 84.5 and the other circle up to about 64.5. They do not
  // meet, so two paths remain and the two areas simply add up.
  EXPECT_EQ(2, static_cast<const Polygon&>(*b).get_path_count());
  EXPECT_NEAR(1, geodetic_area(*b) / expected, 1e-3);
}

TEST(Geodesic_buffer_poles, circle_around_both_poles_is_the_globe_but_the_antipodal_circle) {
  // From latitude 20 the poles are about 7800 km and 12200 km away, both within the radius. Half
  // the way round the globe is about 20000 km, so a circle of some 5000 km around the antipode
  // stays uncovered.
  const double x = 10, y = 20, radius = 15000000;
  const auto b = buffer_of(std::make_shared<Point>(x, y), radius);
  ASSERT_EQ(Geometry::polygon, b->get_geometry_type());
  Envelope_2D e;
  b->query_envelope(e);
  EXPECT_NEAR(-180, e.xmin, 1e-9);
  EXPECT_NEAR(180, e.xmax, 1e-9);
  EXPECT_NEAR(-90, e.ymin, 1e-9);
  EXPECT_NEAR(90, e.ymax, 1e-9);
  EXPECT_TRUE(contains(*b, x, y));
  EXPECT_TRUE(contains(*b, 0, 89.99));
  EXPECT_TRUE(contains(*b, 0, -89.99));
  EXPECT_FALSE(contains(*b, x - 180, -y));  // the antipode
  double lowest;
  EXPECT_NEAR(1, geodetic_area(*b) / circle_area(x, y, radius, lowest), 1e-3);
}

TEST(Geodesic_buffer_poles, segment_reaching_a_pole_is_buffered_whole) {
  struct Probe {
    double x, y;
    bool inside;
  };
  struct Case {
    const char* name;
    double end_latitude;  // of a meridian segment from (0, 80), buffered by 200 km
    // Probes lie on both sides of the expected edge. For the segment ending at 89, a point at 89.5
    // across the pole is about 111 + 56 = 167 km from that end and inside; at 88.9 it is about 234
    // km away and outside. Around the pole itself, 200 km reaches down to about 88.2, between the
    // probes at 88.5 and 88.
    std::vector<Probe> probes;
  } cases[] = {
      // Ending 111 km from the pole: the far cap reaches 89 km over it.
      {"near the pole", 89,
       {{0, 85, true}, {2, 80.5, true}, {179.5, 89.5, true}, {-179.5, 89.5, true}, {90, 89.5, true},
        {-179.5, 88.9, false}, {90, 85, false}, {0, 78, false}, {20, 84, false}}},
      // Ending at the pole: the cap around it.
      {"at the pole", 90,
       {{0, 85, true}, {179.5, 88.5, true}, {-90, 88.5, true}, {90, 88.5, true}, {179.5, 88, false},
        {90, 85, false}, {0, 78, false}}},
  };
  for (const Case& c : cases) {
    // The south repeats each case with all latitudes negated, so the same probes and answers serve
    // both hemispheres.
    for (const double hemisphere : {1.0, -1.0}) {
      SCOPED_TRACE(std::string(c.name) + (hemisphere > 0 ? ", north" : ", south"));
      auto line = std::make_shared<Polyline>();
      line->start_path(0, 80 * hemisphere);
      line->line_to(0, c.end_latitude * hemisphere);
      const auto b = buffer_of(line, 200000);
      ASSERT_EQ(Geometry::polygon, b->get_geometry_type());
      for (const Probe& p : c.probes) {
        EXPECT_EQ(p.inside, contains(*b, p.x, p.y * hemisphere)) << p.x << " " << p.y * hemisphere;
      }
      Envelope_2D e;
      b->query_envelope(e);
      // The outline has to reach the pole line itself, not just the last vertex near it, and by
      // the next check spans a full turn in longitude.
      EXPECT_NEAR(90, hemisphere > 0 ? e.ymax : -e.ymin, 1e-9);
      EXPECT_NEAR(360, e.xmax - e.xmin, 1e-9);
    }
  }
}

// The radius is set a margin past or short of the exact threshold, where the
// segment's length plus the radius leaves a millimetre to the nearer pole.
TEST(Geodesic_buffer_poles, segment_reaches_a_pole_by_its_length_from_the_start) {
  struct Case {
    const char* name;
    Point_2D from, to;  // degrees, northern hemisphere
  } cases[] = {
      {"along a meridian", {0, 60}, {0, 70}},
      // Far longer along the parallel and the meridian than the geodesic.
      {"oblique", {0, 60}, {40, 70}},
      {"along a parallel", {-20, 75}, {20, 75}},
  };
  const auto wgs = geodesic_buffer_poles_wgs84();
  // Has to equal the record's own axis, which is asserted below; otherwise the threshold would
  // belong to another ellipsoid and the centimetre margins would mean nothing.
  const double a = 6378137, e2 = 0.0066943799901413165;
  const double q90 = pe::PeMath::q90(a, e2);
  for (const Case& c : cases) {
    for (const double hemisphere : {1.0, -1.0}) {
      for (const bool reversed : {false, true}) {
        Point_2D from{c.from.x * degree, c.from.y * degree * hemisphere};
        Point_2D to{c.to.x * degree, c.to.y * degree * hemisphere};
        // Swapped before anything is measured: the answer must not depend on the direction in
        // which the segment is drawn.
        if (reversed) std::swap(from, to);
        const double length = geodetic_line_distance(a, e2, from, to, Geodetic_curve::geodesic).distance;
        // Measured from the end farther from the pole, the one with the smaller absolute latitude.
        // Along the meridian from 60 to 70 that is about 3348 km; less the segment's 1115 km it
        // leaves about 2233 km, the distance from latitude 70 to the pole.
        const double nearest_pole = q90 - std::fabs(pe::PeMath::q(a, e2, hemisphere > 0 ? std::min(from.y, to.y)
                                                                                          : std::max(from.y, to.y)));
        const double threshold = nearest_pole - length - 0.001;
        // A centimetre either side of the threshold has to flip the answer, and the half metre
        // confirms it farther out.
        for (const double margin : {-0.5, -0.01, 0.01, 0.5}) {
          SCOPED_TRACE(std::string(c.name) + (hemisphere > 0 ? ", north" : ", south") +
                       (reversed ? ", reversed, " : ", ") + std::to_string(margin));
          const auto record = T::make(wgs, Geodetic_curve::geodesic, threshold + margin);
          ASSERT_EQ(a, T::a(*record));
          EXPECT_EQ(margin > 0, T::segment_may_reach_pole(*record, from, to));
        }
      }
    }
  }
  const auto record = T::make(wgs, Geodetic_curve::geodesic, 1000000);
  // With 1000 km, a short segment near latitude 10 is thousands of kilometres short of either
  // pole, while one starting at 85 is only about 560 km from it.
  EXPECT_FALSE(T::segment_may_reach_pole(*record, {0, 10 * degree}, {degree, 11 * degree}));
  EXPECT_TRUE(T::segment_may_reach_pole(*record, {0, 85 * degree}, {degree, 86 * degree}));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
