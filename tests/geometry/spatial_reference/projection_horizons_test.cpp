// Every horizon the projection engine builds, taken as the geometry layer
// takes it: the projected horizon of each registry projection (with its
// default parameters) as a polygon must be simple as a feature and hold
// the projected image of random points inside its geographic horizon.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/point_in_polygon_helper.h"
#include "projection/conversions/geog_proj.h"
#include "projection/core/projlist.h"
#include "projection/horizons/horizon_relation.h"
#include "tests/projection/horizons/horizon_test_support.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

namespace pe = Projection;

// The included boxes and rings of a projected horizon as one polygon; line
// records are skipped, and the repeated closing point is left to the
// polygon's implicit closing.
Polygon polygon_of(const pe::pe_horizon_t* h) {
  Polygon polygon;
  for (int r = 0; r < h[0].nump; ++r) {
    const pe::pe_horizon_t& record = h[r];
    const double* c = record.coord;
    if (record.kind == pe::PE_HORIZON_BOX) {
      polygon.start_path(Point_2D(c[0], c[1]));
      polygon.line_to(Point_2D(c[0], c[3]));
      polygon.line_to(Point_2D(c[2], c[3]));
      polygon.line_to(Point_2D(c[2], c[1]));
    } else if (record.kind == pe::PE_HORIZON_POLYGON && record.size > 3) {
      polygon.start_path(Point_2D(c[0], c[1]));
      for (int i = 1; i + 1 < record.size; ++i) polygon.line_to(Point_2D(c[2 * i], c[2 * i + 1]));
    }
  }
  return polygon;
}

// The ellipsoidal transverse Mercator's geographic horizon is the band of
// 45 degrees either side of the central meridian from pole to pole, while
// its projected outline narrows to 35 and 30 degrees above latitude 70 and
// 80: only below 70 do the two describe one area.
double latitude_checked(const char* name, bool sphere) {
  for (const char* narrowed : {"Gauss_Kruger", "Transverse_Mercator"})
    if (!sphere && std::string(narrowed) == name) return 70.0;
  return 90.0;
}

// The New Zealand grid's geographic cap of 20 degrees is measured on the
// spheroid, its projected outline on the sphere, a little smaller: the two
// agree inside 19.8 degrees of the origin (0, 0).
bool beyond_agreement(const char* name, bool sphere, double lon, double lat) {
  if (sphere || std::string(name) != "New_Zealand_Map_Grid") return false;
  const double r = pe::kTest_degree;
  return std::acos(std::cos(lon * r) * std::cos(lat * r)) > 19.8 * r;
}

TEST(Projection_horizons, are_simple_polygons_holding_the_projected_domain) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int checked = 0;
  for (int i = 0; i < 2 * pe::pe_projlist_count(); ++i) {
    const char* name = pe::pe_projlist_from_indx(i / 2)->name;
    const bool sphere = i % 2 == 1;
    SCOPED_TRACE(std::string(name) + (sphere ? " on the sphere" : " on WGS 84"));
    // The perspective's default height is 0, which has no horizon.
    const bool perspective = std::string(name) == "Vertical_Near_Side_Perspective";
    pe::Test_projcs pcs(name, perspective ? pe::Test_parameters{{"Height", 35786000}} : pe::Test_parameters{},
                        sphere ? pe::sphere_gcs() : pe::wgs84_gcs());
    if (pcs.get() == nullptr) continue;
    pe::Horizon_holder projected(pe::pe_horizon_pcs_generate(pcs.get()));
    pe::Horizon_holder geographic(pe::pe_horizon_gcs_generate(pcs.get()));
    if (projected.h == nullptr || geographic.h == nullptr) continue;
    ++checked;

    // Every point of the outline is a number: the forward routine mapped it.
    bool finite = true;
    for (int r = 0; r < projected->nump; ++r)
      for (int k = 0; k < 2 * projected.h[r].size; ++k) finite = finite && std::isfinite(projected.h[r].coord[k]);
    EXPECT_TRUE(finite);
    if (!finite) continue;
    const Polygon polygon = polygon_of(projected.h);
    Non_simple_result why;
    EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(polygon, nullptr, true, &why, nullptr))
        << "reason " << why.reason << " at " << why.index1;

    Envelope_2D extent;
    polygon.query_envelope(extent);
    // Curved edges are drawn as chords, which cut off a sliver of up to
    // about 1e-6 of the map's size (a 0.25 degree step on a circle).
    const double tolerance = 2e-6 * std::fmax(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
    int inside = 0;
    for (int k = 0; k < 2000 && inside < 200; ++k) {
      // Uniform on the sphere.
      const double lon = 180.0 * unit(random), lat = std::asin(unit(random)) * 180.0 / pe::kTest_pi;
      if (std::fabs(lat) > latitude_checked(name, sphere) || beyond_agreement(name, sphere, lon, lat)) continue;
      if (pe::pe_point_to_horizon_relation(pcs.get(), geographic.h, pe::PE_HORIZON_POINT_GEOGRAPHIC, lon, lat) !=
          pe::PE_HORIZON_RELATION_INSIDE)
        continue;
      double p[2] = {lon, lat};
      if (pe::pe_geog_to_proj(pcs.get(), 1, p) != 1) continue;
      ++inside;
      EXPECT_NE(0, PointInPolygonHelper::IsPointInPolygon(polygon, Point_2D(p[0], p[1]), tolerance))
          << lon << " " << lat << " -> " << p[0] << " " << p[1];
    }
    EXPECT_GT(inside, 0);
  }
  EXPECT_GE(checked, 2 * 76);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
