/*
 * Checks the geodetic length operator against segment lengths summed with GeographicLib, as
 * geodesics or as rhumb lines. Shapes are written as Paths in degrees, from which both the
 * geometry under test and the oracle's expected value are built. For projected references PROJ
 * first converts the same degrees, so the expected length does not depend on the projection. The
 * tests also cover geometries without length, NaN vertices, refused references and the promise
 * that the input is not modified.
 */
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"

#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/operators/geodetic/measure/bad_references.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::wgs84_a;
using Test_support::wgs84_f;
using Testing::Paths;
using Shared = std::shared_ptr<Geometry>;

const GeographicLib::Geodesic geodetic_length_wgs84_(wgs84_a, wgs84_f);
const GeographicLib::Rhumb rhumb_(wgs84_a, wgs84_f);

// The oracle: the summed lengths of the segments of paths in degrees
// (closing segments of rings included when closed).
double geodetic_length_oracle_(const Paths& paths, bool closed, bool loxodrome = false) {
  double total = 0;
  for (const auto& path : paths) {
    const size_t n = path.size();
    // Adding to n instead of subtracting from it avoids unsigned wrap-around for an empty path,
    // which gives no iterations either way. With four vertices, i runs from 0 to 2 when open and
    // to 3 when closed.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
      const auto& p = path[i];
      // The modulo matters just for the closing segment: with n = 4 and i = 3 it leads back to
      // vertex 0.
      const auto& q = path[(i + 1) % n];
      // The azimuths are required outputs of the calls and are discarded. A rhumb line keeps one
      // azimuth along its course, so its inverse yields a single angle, the geodesic one two.
      double s, a1, a2;
      if (loxodrome)
        rhumb_.Inverse(p.second, p.first, q.second, q.first, s, a1);
      else
        geodetic_length_wgs84_.Inverse(p.second, p.first, q.second, q.first, s, a1, a2);
      total += s;
    }
  }
  return total;
}

double geodetic_length_length_(const Geometry& g, const std::shared_ptr<Spatial_reference>& sr,
                               Geodetic_curve::Type curve = Geodetic_curve::geodesic) {
  return Operator_geodetic_length::local()->execute(g, sr, curve, nullptr);
}

TEST(Operator_geodetic_length, lengths_in_a_geographic_reference) {
  const auto wgs = Spatial_reference::create(4326);
  const Paths two_paths = {{{-122.4, 37.8}, {-74.0, 40.7}, {2.35, 48.86}}, {{10, -20}, {10.5, -20.25}}};
  // Has the same corners as Envelope(0, 0, 10, 10), so its closed length also serves as the
  // envelope's expected value.
  const Paths ring = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}};
  const Paths across = {{{179.5, 10}, {-179.5, 10.5}, {-178, 11}}};  // across the antimeridian
  const Paths polar = {{{0, 89}, {90, 89}, {180, 89}, {-90, 89}}};   // a ring about the north pole
  struct Case_ {
    const char* name;
    Shared geometry;
    double expected;
  };
  const Case_ cases[] = {
      {"polyline", std::make_shared<Polyline>(Testing::polyline_of(two_paths)),
       geodetic_length_oracle_(two_paths, false)},
      {"polygon with its closing segment", std::make_shared<Polygon>(Testing::polygon_of(ring)),
       geodetic_length_oracle_(ring, true)},
      {"envelope", std::make_shared<Envelope>(0, 0, 10, 10), geodetic_length_oracle_(ring, true)},
      {"line", std::make_shared<Line>(-122.4, 37.8, -74.0, 40.7),
       geodetic_length_oracle_({{{-122.4, 37.8}, {-74.0, 40.7}}}, false)},
      {"across the antimeridian", std::make_shared<Polyline>(Testing::polyline_of(across)),
       geodetic_length_oracle_(across, false)},
      {"around a pole", std::make_shared<Polygon>(Testing::polygon_of(polar)), geodetic_length_oracle_(polar, true)},
      {"point", std::make_shared<Point>(1, 2), 0},
      {"multipoint", std::make_shared<Multi_point>(), 0},
      {"empty polyline", std::make_shared<Polyline>(), 0},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    // Vincenty's inverse, against the series solution: well within 0.1 mm a segment.
    EXPECT_NEAR(geodetic_length_length_(*k.geometry, wgs), k.expected, 1e-3);
    // Exact equality: the shape-preserving curve type must yield the same number as the geodesic
    // one, not merely a close one.
    EXPECT_EQ(geodetic_length_length_(*k.geometry, wgs, Geodetic_curve::shape_preserving),
              geodetic_length_length_(*k.geometry, wgs));
  }
  // Rhumb lines.
  const Paths parallel = {{{-100, 45}, {-60, 45}, {-60, 50}}};
  const Polyline rhumbs = Testing::polyline_of(parallel);
  // The path has a leg along the parallel at 45 degrees and a leg up a meridian, so the oracle is
  // asked for an open path of rhumb lines.
  EXPECT_NEAR(geodetic_length_length_(rhumbs, wgs, Geodetic_curve::loxodrome),
              geodetic_length_oracle_(parallel, false, true), 1e-3);
  // The meridian leg is equally long either way, since a meridian is both a geodesic and a rhumb
  // line. The excess therefore comes from the leg along the parallel.
  EXPECT_GT(geodetic_length_length_(rhumbs, wgs, Geodetic_curve::loxodrome), geodetic_length_length_(rhumbs, wgs));
  // A NaN vertex makes the length NaN.
  EXPECT_TRUE(std::isnan(geodetic_length_length_(Testing::polyline_of({{{0, 0}, {NAN, 1}}}), wgs)));
}

TEST(Operator_geodetic_length, bad_references_throw) {
  // A line that is measurable by itself, so a refusal can come from the reference alone.
  const Polyline line = Testing::polyline_of({{{0, 0}, {1, 1}}});
  Testing::expect_bad_references_refused(
      [&](const std::shared_ptr<Spatial_reference>& sr) { geodetic_length_length_(line, sr); });
}

TEST(Operator_geodetic_length, projected_vertices_are_unprojected_first) {
  const Paths degrees = {{{8.5, 47.3}, {9.2, 48.1}, {10.1, 47.9}}};
  struct Case_ {
    const char* name;
    int wkid;
    const char* crs;
    double shift;  // added to every x of the stored polyline
  };
  // One full turn of longitude in Web Mercator metres, so adding whole multiples of it to x must
  // not change the length.
  const double world = 2 * 20037508.342789244;
  const Case_ cases[] = {
      {"UTM zone (not pannable)", 32632, "EPSG:32632", 0},
      {"Web Mercator", 3857, "EPSG:3857", 0},
      {"Web Mercator, one world east", 3857, "EPSG:3857", world},
      {"Web Mercator, two worlds west", 3857, "EPSG:3857", -2 * world},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.name);
    Paths stored = Test_support::peer_project(k.crs, degrees);
    // Moving all vertices together keeps the segments intact. The last case shifts by two worlds,
    // so taking off a single turn would not bring it back.
    for (auto& p : stored[0]) p.first += k.shift;
    const Polyline line = Testing::polyline_of(stored);
    // Copied before the operator runs, as the reference for the comparison after it.
    const Polyline before = line;
    EXPECT_NEAR(geodetic_length_length_(line, Spatial_reference::create(k.wkid)),
                geodetic_length_oracle_(degrees, false), 1e-3);
    EXPECT_TRUE(line.equals(before));  // the caller's polyline is left unchanged
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
