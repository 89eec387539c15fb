/*
 * Sends the inverse and direct problems of a segment to the routines of the requested line type,
 * and builds densification on top of that pair. Densifying solves the inverse problem once for
 * length and azimuth, settles the number of points, and then solves the direct problem for each
 * inner point. The fixed-type entry points only supply the line type.
 */
#include "projection/geodesy/geodetic_line.h"

#include <climits>
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/loxodrome.h"
#include "projection/geodesy/normal_section.h"
#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

void pe_geodetic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                          double* az12, double* az21, int linetype) {
  switch (linetype) {
    case PE_LINETYPE_LOXODROME:
      pe_loxodrome_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
      break;
    case PE_LINETYPE_GREAT_ELLIPTIC:
      pe_great_elliptic_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
      break;
    case PE_LINETYPE_NORMAL_SECTION:
      pe_normal_section_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
      break;
    default:
      pe_geodesic_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
      break;
  }
}

// The cases must match those of pe_geodetic_distance: densification feeds the azimuth from there
// into this function, and a mismatch would bend the points off the line.
void pe_geodetic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                            double* lat2, int linetype) {
  switch (linetype) {
    case PE_LINETYPE_LOXODROME:
      pe_loxodrome_coordinate(a, e2, lon1, lat1, dist, az, lon2, lat2);
      break;
    case PE_LINETYPE_GREAT_ELLIPTIC:
      pe_great_elliptic_coordinate(a, e2, lon1, lat1, dist, az, lon2, lat2);
      break;
    case PE_LINETYPE_NORMAL_SECTION:
      pe_normal_section_coordinate(a, e2, lon1, lat1, dist, az, lon2, lat2);
      break;
    default:
      pe_geodesic_coordinate(a, e2, lon1, lat1, dist, az, lon2, lat2);
      break;
  }
}

int pe_geodetic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* points,
                                double spacing, int max_points, int linetype) {
  lon1 = pe_delta(lon1);
  lon2 = pe_delta(lon2);
  double d = 0, az = 0;
  pe_geodetic_distance(a, e2, lon1, lat1, lon2, lat2, &d, &az, nullptr, linetype);
  // Nothing has been written at this point. A null array also returns 0, just like a segment of no
  // length.
  if (Common::is_negligible(d) || !std::isfinite(d) || max_points < 2 || points == nullptr) return 0;
  int n;
  if (spacing > 0) {
    // Counts points, not gaps: a length of 100 at spacing 30 gives 4.33, so 5 points at 0, 30, 60,
    // 90 and 100. A length of 90 gives exactly 4.
    const double intervals = d / spacing + 1;
    // Must precede the cast, which is undefined for a value an int cannot hold. The negated form
    // also catches NaN.
    if (!(intervals < INT_MAX)) return -INT_MAX;
    n = static_cast<int>(intervals);
    if (intervals > n) ++n;
    if (n > max_points) return -n;
  } else {
    n = max_points;
    // With a length of 100 and 5 points the spacing becomes 25. max_points is at least 2 here, so
    // the divisor is not 0.
    spacing = d / (n - 1);
  }
  points[0] = lon1;
  points[1] = lat1;
  // Each point is measured from point 1 rather than from its predecessor, so errors do not add up
  // along the line.
  for (int i = 1; i < n - 1; ++i) {
    pe_geodetic_coordinate(a, e2, lon1, lat1, i * spacing, az, &points[2 * i], &points[2 * i + 1], linetype);
  }
  // The end is copied from the input, not computed, so that adjoining segments share the same
  // vertex.
  points[2 * (n - 1)] = lon2;
  points[2 * (n - 1) + 1] = lat2;
  return n;
}

// This and the three wrappers below pass the return value through, negative counts included.
int pe_geodesic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* points,
                                double spacing, int max_points) {
  return pe_geodetic_densify_segment(a, e2, lon1, lat1, lon2, lat2, points, spacing, max_points, PE_LINETYPE_GEODESIC);
}

int pe_loxodrome_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                 double* points, double spacing, int max_points) {
  return pe_geodetic_densify_segment(a, e2, lon1, lat1, lon2, lat2, points, spacing, max_points, PE_LINETYPE_LOXODROME);
}

int pe_great_elliptic_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                      double* points, double spacing, int max_points) {
  return pe_geodetic_densify_segment(a, e2, lon1, lat1, lon2, lat2, points, spacing, max_points,
                                     PE_LINETYPE_GREAT_ELLIPTIC);
}

int pe_normal_section_densify_segment(double a, double e2, double lon1, double lat1, double lon2, double lat2,
                                      double* points, double spacing, int max_points) {
  return pe_geodetic_densify_segment(a, e2, lon1, lat1, lon2, lat2, points, spacing, max_points,
                                     PE_LINETYPE_NORMAL_SECTION);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
