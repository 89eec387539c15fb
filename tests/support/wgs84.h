// Test support: the WGS 84 ellipsoid and its geographic system in degrees,
// for the tests and the benchmarks' peers alike (no dependencies).
#pragma once

#include <string>

namespace Kaldo_pelltide {
namespace Test_support {

constexpr double wgs84_a = 6378137.0;                 // semi-major axis, metres
constexpr double wgs84_f = 1 / 298.257223563;         // flattening
constexpr double wgs84_e2 = wgs84_f * (2 - wgs84_f);  // first eccentricity squared
static_assert(wgs84_e2 == 0.0066943799901413165, "e2 to 17 digits");

// What follows the name in GCS_WGS_1984: datum, prime meridian and degrees;
// systems of other names on the same datum are made from it.
inline const std::string wgs84_gcs_body =
    "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]";
// GCS_WGS_1984 as the engine writes it.
inline const std::string wgs84_gcs = "GEOGCS[\"GCS_WGS_1984\"," + wgs84_gcs_body + "]";

}  // namespace Test_support
}  // namespace Kaldo_pelltide
