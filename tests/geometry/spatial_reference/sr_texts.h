// Test support: well-known texts of the coordinate systems the spatial
// reference tests use.
#pragma once

#include <string>

#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

using Test_support::wgs84_gcs;
using Test_support::wgs84_gcs_body;
// The clause goes in after the shared body and before the closing bracket, so the text itself
// carries the code and no database match is needed to read it.
inline const std::string wgs84_with_code = "GEOGCS[\"GCS_WGS_1984\"," + wgs84_gcs_body + ",AUTHORITY[\"EPSG\",4326]]";
inline const std::string wgs84_radians =
    "GEOGCS[\"GCS_WGS_1984_Radians\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Radian\",1.0]]";
inline const std::string nad27_paris =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,293.4660212936269]],"
    "PRIMEM[\"Paris\",2.337229166666667],UNIT[\"Grad\",0.01570796326794897]]";

// The central meridian is derived from the zone as zone * 6 - 183: zone 1 gives -177, zone 33
// gives 15 and zone 60 gives 177. The zone is put in unchecked, so callers keep to 1 through 60.
inline std::string utm_north(int zone) {
  return "PROJCS[\"WGS_1984_UTM_Zone_" + std::to_string(zone) + "N\"," + wgs84_gcs +
         ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\"," +
         std::to_string(zone * 6 - 183) +
         "],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
}

// It embeds the same geographic text as utm_north, so a projection between the two involves no
// change of datum.
inline const std::string web_mercator =
    "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"," + wgs84_gcs +
    ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";

// Two-parallel Lambert conformal conic on GRS 1980, in US survey feet.
inline const std::string california_feet =
    "PROJCS[\"NAD_1983_StatePlane_California_III_FIPS_0403_Feet\","
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\","
    "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Lambert_Conformal_Conic\"],PARAMETER[\"False_Easting\",6561666.666666666],"
    "PARAMETER[\"False_Northing\",1640416.666666667],PARAMETER[\"Central_Meridian\",-120.5],"
    "PARAMETER[\"Standard_Parallel_1\",37.06666666666667],"
    "PARAMETER[\"Standard_Parallel_2\",38.43333333333333],"
    "PARAMETER[\"Latitude_Of_Origin\",36.5],UNIT[\"Foot_US\",0.3048006096012192]]";

// A Direction of 1.0 makes heights grow upwards, and the zero shift leaves them relative to the
// datum's own surface.
inline const std::string egm96 =
    "VERTCS[\"EGM96_Geoid\",VDATUM[\"EGM96_Geoid\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
// The datum, shift and direction match egm96, so only the name and the unit differ: a height of 10
// here is 3.048 there.
inline const std::string egm96_feet =
    "VERTCS[\"EGM96_Geoid_Feet\",VDATUM[\"EGM96_Geoid\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Foot\",0.3048]]";

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
