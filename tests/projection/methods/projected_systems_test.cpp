#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/objects/projcs.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/peer_systems.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;
using namespace Method_test;

// Systems of the stereographic, conic and azimuthal projections read from
// their text and run through the pipeline (every parameter in its slot,
// false origins added), against the peer's definitions with the same false
// origins: metres to 1e-6, back to the input in degrees to 1e-9.
TEST(Projected_systems, through_the_pipeline) {
  struct Case {
    const char* spheroid;
    const char* projection;  // the PROJECTION clause and parameters
    const char* definition;
    double lon0, lon1, lat0, lat1;
  } cases[] = {
      {"SPHEROID[\"WGS_1984\",6378137.0,298.257223563]",
       "PROJECTION[\"Stereographic\"],PARAMETER[\"False_Easting\",2000000.0],PARAMETER[\"False_Northing\",2000000.0],"
       "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Scale_Factor\",0.994],PARAMETER[\"Latitude_Of_Origin\",90.0]",
       "+proj=ups +ellps=WGS84", -180, 180, 60, 89},
      {"SPHEROID[\"WGS_1984\",6378137.0,298.257223563]",
       "PROJECTION[\"Stereographic_South_Pole\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
       "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",-71.0]",
       "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +ellps=WGS84", -180, 180, -89, -50},
      {"SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]",
       "PROJECTION[\"Double_Stereographic\"],PARAMETER[\"False_Easting\",155000.0],"
       "PARAMETER[\"False_Northing\",463000.0],PARAMETER[\"Central_Meridian\",5.38763888888889],"
       "PARAMETER[\"Scale_Factor\",0.9999079],PARAMETER[\"Latitude_Of_Origin\",52.15616055555555]",
       "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000 "
       "+ellps=bessel",
       2, 9, 50, 55},
      {"SPHEROID[\"GRS_1980\",6378137.0,298.257222101]",
       "PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",600000.0],"
       "PARAMETER[\"False_Northing\",200000.0],PARAMETER[\"Central_Meridian\",-96.0],"
       "PARAMETER[\"Standard_Parallel_1\",33.0],PARAMETER[\"Standard_Parallel_2\",45.0],"
       "PARAMETER[\"Latitude_Of_Origin\",23.0]",
       "+proj=lcc +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96 +x_0=600000 +y_0=200000 +ellps=GRS80", -125, -65, 25, 50},
      {"SPHEROID[\"GRS_1980\",6378137.0,298.257222101]",
       "PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
       "PARAMETER[\"Central_Meridian\",10.0],PARAMETER[\"Scale_Factor\",0.9996],"
       "PARAMETER[\"Latitude_Of_Origin\",50.0]",
       "+proj=lcc +lat_1=50 +lat_0=50 +lon_0=10 +k_0=0.9996 +ellps=GRS80", 0, 20, 40, 60},
      {"SPHEROID[\"GRS_1980\",6378137.0,298.257222101]",
       "PROJECTION[\"Albers\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
       "PARAMETER[\"Central_Meridian\",-96.0],PARAMETER[\"Standard_Parallel_1\",29.5],"
       "PARAMETER[\"Standard_Parallel_2\",45.5],PARAMETER[\"Latitude_Of_Origin\",23.0]",
       "+proj=aea +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96 +ellps=GRS80", -125, -65, 25, 50},
      {"SPHEROID[\"GRS_1980\",6378137.0,298.257222101]",
       "PROJECTION[\"Lambert_Azimuthal_Equal_Area\"],PARAMETER[\"False_Easting\",4321000.0],"
       "PARAMETER[\"False_Northing\",3210000.0],PARAMETER[\"Central_Meridian\",10.0],"
       "PARAMETER[\"Latitude_Of_Origin\",52.0]",
       "+proj=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80", -10, 30, 35, 70},
      {"SPHEROID[\"Sphere\",6371000.0,0.0]",
       "PROJECTION[\"Two_Point_Equidistant\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
       "PARAMETER[\"Latitude_Of_1st_Point\",40.0],PARAMETER[\"Longitude_Of_1st_Point\",-80.0],"
       "PARAMETER[\"Latitude_Of_2nd_Point\",50.0],PARAMETER[\"Longitude_Of_2nd_Point\",10.0]",
       "+proj=tpeqd +R=6371000 +lon_1=-80 +lat_1=40 +lon_2=10 +lat_2=50", -70, 0, 30, 60},
      {"SPHEROID[\"Sphere\",6371000.0,0.0]",
       "PROJECTION[\"Vertical_Near_Side_Perspective\"],PARAMETER[\"False_Easting\",0.0],"
       "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Longitude_Of_Center\",20.0],"
       "PARAMETER[\"Latitude_Of_Center\",30.0],PARAMETER[\"Height\",3000000.0]",
       "+proj=nsper +R=6371000 +h=3000000 +lat_0=30 +lon_0=20", 5, 35, 15, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.definition);
    const std::string text = std::string("PROJCS[\"S\",GEOGCS[\"G\",DATUM[\"D\",") + c.spheroid +
                             "],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]," + c.projection +
                             ",UNIT[\"Meter\",1.0]]";
    pe_projcs_t* pcs = pe_projcs_from_string(text.c_str());
    ASSERT_NE(pcs, nullptr);
    std::vector<double> degrees;
    for (double lat = c.lat0; lat <= c.lat1; lat += (c.lat1 - c.lat0) / 7)
      for (double lon = c.lon0; lon <= c.lon1; lon += (c.lon1 - c.lon0) / 7) degrees.insert(degrees.end(), {lon, lat});
    const int n = static_cast<int>(degrees.size() / 2);
    std::vector<double> ours = degrees, theirs = degrees;
    for (double& v : theirs) v *= kDeg;
    ASSERT_EQ(pe_geog_to_proj(pcs, n, ours.data()), n);
    Peer_projection(c.definition).forward(&theirs);
    EXPECT_LT(max_difference(ours, theirs), 1e-6);
    ASSERT_EQ(pe_proj_to_geog(pcs, n, ours.data()), n);
    for (int i = 0; i < 2 * n; ++i)
      EXPECT_NEAR(i % 2 == 0 ? std::remainder(ours[i] - degrees[i], 360.0) : ours[i] - degrees[i], 0, 1e-9);
    pe_projcs_del(pcs);
  }
}

// Built-in EPSG systems of every method both libraries know, three of each
// (the first, middle and last code of the method where it has so many, and
// systems that reach far from their meridians), through the factory and the
// pipeline beside the peer's definitions of the same codes: a grid of
// points over each area of use, forward within 1 mm of the peer and back
// within 1 mm of the input. Where the two follow different formulas the row
// says so and the forward is held to the gap between them. The EASE-Grid
// systems of the spherical equal-area method are left to the auxiliary
// sphere's test: the peer takes the ellipsoidal method for them. With
// PELLTIDE_PEER_SYSTEMS=all every projected system of the peer's database
// that the factory has runs instead, on a grid of 40 x 40, each within 1 mm
// (by hand: some minutes; the rows' differences then show as failures).
TEST(Projected_systems, beside_the_peer_by_method) {
  const struct {
    const char* method;
    std::vector<int> codes;
    double forward = 1e-3;  // metres
  } methods[] = {
      {"Equidistant_Cylindrical", {3786, 4088, 32662}},
      // The peer's eqc keeps y = a phi on an ellipsoid; EPSG's method 1028
      // and the engine take the meridian arc (see the cylindrical tests).
      {"Equidistant_Cylindrical_Ellipsoidal", {4087}, INFINITY},
      {"Mercator", {2934, 3832, 25700}},
      {"Mercator_Auxiliary_Sphere", {3857}},
      {"Transverse_Mercator", {2000, 5234, 32766, 3893, 2156}},
      {"Albers", {2964, 3513, 6624}},
      {"Lambert_Conformal_Conic", {2062, 5479, 32199}},
      {"Polyconic", {5472, 5880, 29101}},
      {"Stereographic", {5041, 5938, 32761}},
      {"Cassini", {2066, 3385, 30200, 28191}},
      {"Lambert_Azimuthal_Equal_Area", {2163, 3575, 6932}},
      {"Cylindrical_Equal_Area", {3410, 6933}},
      {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", {3078, 6810, 26931}},
      {"Hotine_Oblique_Mercator_Azimuth_Center", {2056, 21781, 29702}},
      {"Double_Stereographic", {2171, 3120, 31700}},
      {"Krovak", {2065, 5513, 5514}},
      {"New_Zealand_Map_Grid", {27200}},
      {"Stereographic_North_Pole", {3411, 3995, 5890}},
      {"Stereographic_South_Pole", {3031, 3284, 3976}},
      {"Rectified_Skew_Orthomorphic_Natural_Origin", {3167, 3376, 29874}},
      {"Rectified_Skew_Orthomorphic_Center", {29871, 29872, 29873}},
      // The peer's series to the fifth power against closed forms: 1.7 cm
      // at the ends of Madagascar (see the Laborde tests).
      {"Laborde_Oblique_Mercator", {29701}, 0.02},
      {"IGAC_Plano_Cartesiano", {6244, 6260, 6275}},
  };
  struct System {
    int code;
    double forward;
  };
  std::vector<System> systems;
  const char* every = std::getenv("PELLTIDE_PEER_SYSTEMS");
  const int steps = every != nullptr ? 40 : 7;
  if (every != nullptr && std::string(every) == "all") {
    PJ_CONTEXT* context = proj_context_create();
    PROJ_STRING_LIST codes = proj_get_codes_from_database(context, "EPSG", PJ_TYPE_PROJECTED_CRS, 1);
    for (PROJ_STRING_LIST c = codes; c != nullptr && *c != nullptr; ++c) systems.push_back({std::atoi(*c), 1e-3});
    proj_string_list_destroy(codes);
    proj_context_destroy(context);
  } else {
    for (const auto& m : methods)
      for (int code : m.codes) systems.push_back({code, m.forward});
  }
  int compared = 0;
  for (const System& system : systems) {
    SCOPED_TRACE(system.code);
    double box[4];
    if (system.code == 3973 || system.code == 3974 || !peer_area(system.code, box)) continue;
    std::vector<double> points = box_points(box[0], box[1], box[2], box[3], steps);
    const double unit = in_own_coordinates(system.code, &points);
    if (unit == 0.0) continue;  // not among the built-in systems
    const Peer_agreement agreement = agreement_with_peer(system.code, points, unit);
    if (!agreement.made) continue;
    ++compared;
    EXPECT_EQ(agreement.refused, 0);
    EXPECT_LE(agreement.forward, system.forward) << "at " << agreement.worst_lon << " " << agreement.worst_lat;
    EXPECT_LE(agreement.round_trip, 1e-3);
  }
  if (every == nullptr) {
    EXPECT_EQ(compared, static_cast<int>(systems.size()));
  } else {
    std::printf("%d systems beside the peer\n", compared);
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
