#pragma once
// One interface over every kind of line between two points of a spheroid,
// chosen by line type: the inverse and direct problems and the densification
// of a segment into points at most a spacing apart along the line. Pure
// functions on caller-owned arrays; any thread.
//
// Conventions of geodesic.h: spheroid (a, e2), radians, azimuths clockwise
// from north, distances in a's unit; each output pointer may be null.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Line types; any other value is a geodesic.
constexpr int PE_LINETYPE_GEODESIC = 0;
constexpr int PE_LINETYPE_LOXODROME = 1;  // rhumb line
constexpr int PE_LINETYPE_GREAT_ELLIPTIC = 2;
constexpr int PE_LINETYPE_NORMAL_SECTION = 3;

// The inverse and direct problems of the line type, every argument passed
// unchanged.
void pe_geodetic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                          double* az12, double* az21, int linetype);
void pe_geodetic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                            double* lat2, int linetype);

// Writes n points (lon, lat pairs) of the segment into points, both end
// points included (longitudes normalised): the intermediate ones by the
// direct problem from point 1 along its forward azimuth, exactly `spacing`
// apart (the last interval the remainder). A spacing of 0 or less (or NaN)
// spreads max_points evenly. Returns n; 0, writing nothing, for a
// zero-length (or not finite) segment or max_points below 2; -n, writing
// nothing, when n exceeds max_points (-2147483647 when n does not fit an int).
// Requires: points holds 2 * max_points doubles.
int pe_geodetic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* points,
                                double spacing, int max_points, int linetype);
// The same with the line type fixed.
int pe_geodesic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* points,
                                double spacing, int max_points);
int pe_loxodrome_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                 double* points, double spacing, int max_points);
int pe_great_elliptic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                      double* points, double spacing, int max_points);
int pe_normal_section_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                      double* points, double spacing, int max_points);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
