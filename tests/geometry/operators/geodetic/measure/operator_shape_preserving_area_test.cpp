// The shape-preserving area operator against GeographicLib: the straight
// edges of a polygon's own coordinate system are densified finely, carried
// to latitude and longitude by PROJ and measured as geodesic polygons; in
// latitude and longitude and in Web Mercator, rectangles are bounded by
// parallels and meridians, which are rhumb lines.
#include "geometry/operators/geodetic/measure/operator_shape_preserving_area.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::wgs84_a;
using Testing::Path;
using Testing::Paths;
using Testing::polygon_of;
using Testing::rect;

double shape_preserving_area_area(const Geometry& g, int wkid) {
  return Operator_shape_preserving_area::local()->execute(g, Spatial_reference::create(wkid), nullptr);
}

// The rings' straight edges cut into `pieces` each, in the rings' own
// coordinates.
Paths densified(const Paths& rings, int pieces) {
  Paths out;
  for (const Path& r : rings) {
    out.emplace_back();
    for (size_t i = 0; i < r.size(); ++i) {
      const auto& a = r[i];
      const auto& b = r[(i + 1) % r.size()];
      for (int k = 0; k < pieces; ++k) {
        const double t = static_cast<double>(k) / pieces;
        out.back().push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
      }
    }
  }
  return out;
}

// The absolute sum over rings (clockwise positive, holes negative).
template <class Area>
double shape_preserving_area_oracle(const Area& prototype, const Paths& rings) {
  double sum = 0;
  for (const Path& r : rings) {
    Area a = prototype;
    for (const auto& p : r) a.AddPoint(p.second, p.first);
    double perimeter, value;
    a.Compute(true, true, perimeter, value);
    sum += value;
  }
  return std::fabs(sum);
}
double shape_preserving_area_geodesic_oracle(const Paths& degrees) {
  return shape_preserving_area_oracle(GeographicLib::PolygonArea(GeographicLib::Geodesic::WGS84()), degrees);
}
double shape_preserving_area_rhumb_oracle(const Paths& degrees) {
  return shape_preserving_area_oracle(GeographicLib::PolygonAreaRhumb(GeographicLib::Rhumb::WGS84()), degrees);
}

TEST(Operator_shape_preserving_area, registered_under_its_type) {
  EXPECT_EQ(Operator_shape_preserving_area::local()->get_operator_type(), 10314);
}

// Rectangles of parallels and meridians, in degrees (pannable, 4326) and in
// Web Mercator (pannable, projected): the rhumb-line area of the same corners.
TEST(Operator_shape_preserving_area, parallels_and_meridians) {
  struct Case {
    const char* name;
    Paths degrees;
  };
  const Case cases[] = {
      {"mid latitudes", {rect(10, 40, 20, 50)}},
      {"across the equator", {rect(-30, -20, 40, 35)}},
      {"across the antimeridian", {rect(170, -10, 190, 20)}},
      {"wider than two thirds of the world", {rect(-170, 10, 150, 30)}},
      {"into the north polar cells", {rect(0, 70, 40, 89)}},
      {"to the top of Web Mercator", {rect(-30, 80, 30, 85.05)}},
      {"into the south polar cells", {rect(-60, -88, -20, -50)}},
      {"with a hole", {rect(0, 0, 30, 30), Testing::reversed(rect(10, 10, 20, 20))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parallels cut into pieces, so that the oracle's rhumb lines go the
    // long way round where the rectangle does.
    const double expected = shape_preserving_area_rhumb_oracle(densified(c.degrees, 8));
    EXPECT_NEAR(shape_preserving_area_area(polygon_of(c.degrees), 4326), expected, expected * 1e-8);
    if (c.degrees[0][1].second <= 85.06) {  // Web Mercator ends at 85.0511 degrees
      // x straight from the longitude, which the peer would wrap at 180.
      Paths mercator = Test_support::peer_project("EPSG:3857", c.degrees);
      for (size_t r = 0; r < mercator.size(); ++r)
        for (size_t i = 0; i < mercator[r].size(); ++i)
          mercator[r][i].first = wgs84_a * c.degrees[r][i].first * M_PI / 180;
      EXPECT_NEAR(shape_preserving_area_area(polygon_of(mercator), 3857), expected, expected * 1e-8);
    }
  }
}

// Shapes whose straight edges are no rhumb lines: the geodesic area of the
// finely densified shape, in a pannable and in non-pannable systems (one
// polar, across 75 degrees, where the latitude bands are measured apart).
TEST(Operator_shape_preserving_area, densified_shape) {
  struct Case {
    const char* name;
    int wkid;
    const char* crs;  // for the peer; empty: degrees
    Paths rings;
  };
  const Case cases[] = {
      {"triangle in degrees", 4326, "", {{{-20, -30}, {10, 40}, {50, -10}}}},
      {"small square in degrees", 4326, "", {{{10, 50}, {10.5, 51}, {11.2, 50.8}, {11, 50}}}},
      {"square in a transverse Mercator zone", 32632, "EPSG:32632", {rect(400000, 5500000, 600000, 5700000)}},
      {"polar square across 75 degrees", 3995, "EPSG:3995", {rect(0, -2000000, 1000000, -500000)}},
      {"polar square around the pole", 3995, "EPSG:3995", {rect(-1500000, -1500000, 1500000, 1500000)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Paths fine = densified(c.rings, 2000);
    const double expected =
        shape_preserving_area_geodesic_oracle(*c.crs ? Test_support::peer_project(c.crs, fine, PJ_INV) : fine);
    EXPECT_NEAR(shape_preserving_area_area(polygon_of(c.rings), c.wkid), expected, expected * 1e-7);
  }
}

TEST(Operator_shape_preserving_area, envelope_and_lower_dimensions) {
  EXPECT_DOUBLE_EQ(shape_preserving_area_area(Envelope(10, 40, 20, 50), 4326),
                   shape_preserving_area_area(polygon_of({rect(10, 40, 20, 50)}), 4326));
  EXPECT_EQ(shape_preserving_area_area(Point(1, 2), 4326), 0);
  EXPECT_EQ(shape_preserving_area_area(Polygon(), 4326), 0);
  EXPECT_EQ(shape_preserving_area_area(Testing::polyline_of({{{0, 0}, {10, 10}}}), 4326), 0);
}

TEST(Operator_shape_preserving_area, null_or_local_reference_throws) {
  const Polygon p = polygon_of({rect(10, 40, 20, 50)});
  const auto op = Operator_shape_preserving_area::local();
  EXPECT_THROW(op->execute(p, nullptr, nullptr), std::invalid_argument);
  EXPECT_THROW(op->execute(p, Spatial_reference::create_local(), nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
