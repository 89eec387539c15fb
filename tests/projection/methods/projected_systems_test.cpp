#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/objects/projcs.h"
#include "tests/projection/methods/method_test_support.h"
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

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
