#pragma once
// Texts of common parts shared by the object tests: a geographic system, a
// projected system on it and the vertical systems of the transformations.

#include <string>

#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Wkt_samples {

using Test_support::wgs84_gcs;
inline const std::string utm33 =
    "PROJCS[\"WGS_1984_UTM_Zone_33N\"," + wgs84_gcs +
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
inline const std::string egm96 =
    "VERTCS[\"EGM96_Geoid\",VDATUM[\"EGM96_Geoid\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
inline const std::string wgs84_height =
    "VERTCS[\"WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";

}  // namespace Wkt_samples
}  // namespace Projection
}  // namespace Kaldo_pelltide
