/*
 * Lays out closed outlines point by point and measures projected extents. The size asked of ring_
 * must equal the number of points put afterwards, so the size formulas and the loops have to
 * change together. The outline builders work in longitude and latitude and leave the projecting
 * and the freeing of the ring to their caller. The extent routines go the other way: they take a
 * projected horizon, or project a few points on a centred copy, free what they made and report a
 * box.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/objects/projcs.h"
#include "projection/support/numbers.h"

// The outlines that projected horizons are made from (laid out in
// longitude and latitude for the caller's forward routine) and the default
// projected extents.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

pe_horizon_t* ring_(int size) { return single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, size); }

bool builders_pcs_is_polar_(double phi) {
  return phi == Common::half_pi || phi == -Common::half_pi || pe_eq(std::fabs(phi), Common::half_pi);
}

}  // namespace

extern "C" {

pe_horizon_t* pe_horizon_pcs_world_point_poles_setup(double step, double o) {
  // The step covers the 178 degrees between latitudes -89 and 89, and tenths of a degree fill the
  // last degree at each pole. A step of 0.25 gives n = 712 and 1465 points; a step that does not
  // divide 178 makes the edge miss latitude 89.
  const int n = static_cast<int>(178.0 / step + 0.5);
  if (n < 0) return nullptr;
  pe_horizon_t* h = ring_(2 * n + 41);
  if (h == nullptr) return nullptr;
  const double west = o - Common::pi, east = Common::pi - o, s = step * Common::radians_per_degree;
  Writer w{h->coord};
  w.put(0.0, -Common::half_pi);
  double y = -Common::half_pi;
  for (int i = 1; i <= 10; ++i) w.put(west, y = -Common::half_pi + i * kTenth_degree);
  const double y0 = y;
  for (int j = 1; j <= n; ++j) w.put(west, y = y0 + j * s);
  const double y1 = y;
  // Nine tenths, not ten: the tenth would be the pole itself, which is put once as a single point
  // at longitude 0.
  for (int k = 1; k <= 9; ++k) w.put(west, y1 + k * kTenth_degree);
  w.put(0.0, Common::half_pi);
  for (int k = 1; k <= 10; ++k) w.put(east, y = Common::half_pi - k * kTenth_degree);
  const double y2 = y;
  for (int j = 1; j <= n; ++j) w.put(east, y = y2 - j * s);
  const double y3 = y;
  for (int k = 1; k <= 9; ++k) w.put(east, y3 - k * kTenth_degree);
  w.put(0.0, -Common::half_pi);
  return h;
}

pe_horizon_t* pe_horizon_pcs_world_straight_line_poles_setup(double step, double polar_step, double break_latitude,
                                                             double o) {
  const double c = std::fabs(break_latitude);
  const int e = static_cast<int>(c / step + 0.5);
  // m counts the polar steps in one cap and must be at least 1, e the steps from the equator to
  // the break. With step 1, polar step 0.5 and a break at 80 degrees, e is 80, m is 20 and the
  // ring has 403 points.
  const int m = static_cast<int>((90.0 - c) / polar_step + 0.5);
  if (e < 0 || m < 1) return nullptr;
  pe_horizon_t* h = ring_(4 * (e + m) + 3);
  if (h == nullptr) return nullptr;
  const double west = o - Common::pi, east = Common::pi - o, s = step * Common::radians_per_degree,
               t = polar_step * Common::radians_per_degree;
  Writer w{h->coord};
  double y = -Common::half_pi;
  w.put(west, y);
  for (int i = 1; i <= m; ++i) w.put(west, y = -Common::half_pi + i * t);
  const double y1 = y;
  for (int j = 1; j <= 2 * e; ++j) w.put(west, y = y1 + j * s);
  const double y2 = y;
  // One step fewer, so that the pole is written as exactly pi/2 and carries no rounding from the
  // sums.
  for (int k = 1; k <= m - 1; ++k) w.put(west, y2 + k * t);
  w.put(west, Common::half_pi);
  w.put(east, Common::half_pi);
  for (int k = 1; k <= m; ++k) w.put(east, y = Common::half_pi - k * t);
  const double y3 = y;
  for (int j = 1; j <= 2 * e; ++j) w.put(east, y = y3 - j * s);
  const double y4 = y;
  for (int k = 1; k <= m - 1; ++k) w.put(east, y4 - k * t);
  w.put(east, -Common::half_pi);
  w.put(west, -Common::half_pi);
  return h;
}

pe_horizon_t* pe_horizon_pcs_world_curved_line_poles_setup(double step, double o) {
  const int nlat = static_cast<int>(180.0 / step + 0.5);
  const int nlon = static_cast<int>(360.0 / step + 0.5);
  if (nlat < 1 || nlon < 1) return nullptr;
  // The pole lines run on the plain longitude grid; only their ends take the inset o. A step of 1
  // gives 180 and 360 intervals and 1081 points.
  pe_horizon_t* h = ring_(2 * nlat + 2 * nlon + 1);
  if (h == nullptr) return nullptr;
  const double west = o - Common::pi, east = Common::pi - o, s = step * Common::radians_per_degree;
  Writer w{h->coord};
  for (int i = 0; i < nlat; ++i) w.put(west, -Common::half_pi + i * s);
  w.put(west, Common::half_pi);
  for (int j = 1; j < nlon; ++j) w.put(-Common::pi + j * s, Common::half_pi);
  w.put(east, Common::half_pi);
  for (int k = 1; k < nlat; ++k) w.put(east, Common::half_pi - k * s);
  w.put(east, -Common::half_pi);
  for (int j = 1; j < nlon; ++j) w.put(Common::pi - j * s, -Common::half_pi);
  w.put(west, -Common::half_pi);
  return h;
}

pe_horizon_t* pe_horizon_pcs_circle_setup(double a, double, double lon0, double lat0, double radius, double step) {
  const int n = static_cast<int>(360.0 / step + 0.5);
  if (n < 3) return nullptr;
  if (builders_pcs_is_polar_(lat0)) {
    pe_horizon_t* h = ring_(n + 1);
    if (h == nullptr) return nullptr;
    const bool north = lat0 >= 0.0;
    const double y = north ? Common::half_pi - radius : radius - Common::half_pi,
                 s = std::fabs(step) * Common::radians_per_degree;
    Writer w{h->coord};
    for (int i = 0; i < n; ++i) w.put(north ? Common::pi - i * s : -Common::pi + i * s, y);
    w.put(h->coord[0], y);
    return h;
  }
  if (pe_eq(radius, Common::half_pi) && std::fabs(lat0) <= Common::negligible) {
    pe_horizon_t* h = ring_(n + 1);
    if (h == nullptr) return nullptr;
    const int half = n / 2;
    const double s = step * Common::radians_per_degree;
    Writer w{h->coord};
    w.put(lon0, Common::half_pi);
    // Each pole is one point at lon0, and the meridians a quarter turn either side start and end
    // one step away from it. A step of 0.25 gives half = 720 and latitudes from 89.75 to -89.75.
    for (int i = 1; i <= half - 1; ++i) w.put(lon0 + Common::half_pi, Common::half_pi - i * s);
    w.put(lon0, -Common::half_pi);
    for (int i = 1; i <= n - half - 1; ++i) w.put(lon0 - Common::half_pi, i * s - Common::half_pi);
    w.put(lon0, Common::half_pi);
    return h;
  }
  pe_horizon_t* g = pe_horizon_gcs_circle_setup(a, 0.0, lon0, lat0, radius, step);
  if (g == nullptr) return nullptr;
  const int m = g->size;
  // inclusive is 0 when g outlines the antipodal cap; its points are then read backwards.
  const bool inside = g->inclusive == 1;
  const double c = std::fabs(Common::half_pi - radius), phi = std::fabs(lat0);
  const double* gc = g->coord;
  int size = 0;
  int from = 0, to = -1;  // the run of g kept, closed with its first point
  // The boundary passes through a pole, which g draws as an edge with two corners. One corner is
  // dropped, so the pole stays a single point. Near equality must be tested first, since rounding
  // could otherwise send this case to either branch below.
  if (phi == c || pe_eq(phi, c)) {
    size = m - 1;
    from = inside ? 0 : m - 2;
    to = inside ? m - 3 : 1;
  } else if (c > phi) {
    size = m;
    from = inside ? 0 : m - 1;
    to = inside ? m - 1 : 0;
  } else if (phi > c) {
    // g runs over two turns here. The pole corners are left out and n - 3 boundary points are
    // kept; closed with the first, they make n - 2, or 358 for a step of 1.
    size = n - 2;
    from = inside ? 1 : n - 3;
    to = inside ? n - 3 : 1;
  }
  pe_horizon_t* h = ring_(size > 0 ? size : 1);
  if (h == nullptr) {
    pe_horizon_del(g);
    return nullptr;
  }
  h->size = size;
  if (size > 0) {
    Writer w{h->coord};
    const int dir = from <= to ? 1 : -1;
    // The whole ring of a cap without a pole is already closed.
    const bool closed = c > phi && !(phi == c || pe_eq(phi, c));
    for (int i = from;; i += dir) {
      w.put(gc[2 * i], gc[2 * i + 1]);
      if (i == to) break;
    }
    if (!closed) w.put(gc[2 * from], gc[2 * from + 1]);
  }
  pe_horizon_del(g);
  return h;
}

pe_horizon_t* pe_horizon_pcs_conic1(const double[2], const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot], phi2 = parm[Parm::Standard_Parallel_2.slot];
  const bool polar1 = builders_pcs_is_polar_(phi1), polar2 = builders_pcs_is_polar_(phi2);
  const bool equal = phi1 == phi2 || pe_eq(phi1, phi2);
  // Order matters: two parallels at one pole are settled first, and parallels both on the equator,
  // equal and opposite at once, fall through to the cylinder.
  if (equal && polar1) {
    // A polar plane: the opposite pole drawn as a parallel.
    pe_horizon_t* h = ring_(1441);
    if (h == nullptr) return nullptr;
    const double sign = phi1 > 0.0 ? 1.0 : -1.0, y = -sign * Common::half_pi;
    Writer w{h->coord};
    for (int i = 0; i < 1440; ++i) w.put((Common::pi - i * kQuarter_degree) * sign, y);
    w.put(Common::pi * sign, y);
    return h;
  }
  if (phi1 == -phi2 || pe_eq(phi1, -phi2)) {
    if (polar1) return nullptr;
    constexpr double kEdge = Common::pi - 2e-9;
    return box(-kEdge, -Common::half_pi, kEdge, Common::half_pi, PE_HORIZON_REPLICATE_NONE);
  }
  constexpr double kCut = Common::pi - 2e-9;
  if (polar1 || polar2) {
    const double polar = polar1 ? phi1 : phi2;
    const double sign = polar > 0.0 ? 1.0 : -1.0, y = -sign * Common::half_pi;
    // 1441 points along the far pole, ends included, then the apex and the closing point.
    pe_horizon_t* h = ring_(1443);
    if (h == nullptr) return nullptr;
    Writer w{h->coord};
    w.put(kCut * sign, y);
    for (int i = 1; i <= 1439; ++i) w.put((Common::pi - i * kQuarter_degree) * sign, y);
    w.put(-kCut * sign, y);
    w.put(0.0, sign * Common::half_pi);  // the apex
    w.put(kCut * sign, y);
    return h;
  }
  const double major = std::fabs(phi1) > std::fabs(phi2) ? phi1 : phi2;
  const double sign = major > 0.0 ? 1.0 : -1.0;
  // The near side stops 2e-6 radians short of the pole, and the ring runs back along it in the
  // opposite direction, so the outline does not cross itself.
  const double far = -sign * Common::half_pi, near = sign * (Common::half_pi - 2e-6);
  constexpr double kEdge = Common::pi - kRadian_delta;
  pe_horizon_t* h = ring_(2883);
  if (h == nullptr) return nullptr;
  Writer w{h->coord};
  w.put(kEdge * sign, far);
  for (int i = 1; i <= 1439; ++i) w.put((Common::pi - i * kQuarter_degree) * sign, far);
  w.put(-kEdge * sign, far);
  w.put(-kEdge * sign, near);
  for (int j = 1; j <= 1439; ++j) w.put((j * kQuarter_degree - Common::pi) * sign, near);
  w.put(kEdge * sign, near);
  w.put(kEdge * sign, far);
  return h;
}

int pe_horizon_default_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
  // Set before the horizon is generated, so a return of 0 leaves NaN and no stale numbers.
  min[0] = min[1] = max[0] = max[1] = pe_double_nan();
  pe_horizon_t* h = pe_horizon_pcs_generate(projcs);
  if (h == nullptr) return 0;
  double lo[2] = {1e100, 1e100}, hi[2] = {-1e100, -1e100};
  // The first record's nump is the count of rings in the array.
  for (int r = 0; r < h[0].nump; ++r) {
    for (int i = 0; i < h[r].size; ++i) {
      for (int k = 0; k < 2; ++k) {
        const double v = h[r].coord[2 * i + k];
        if (std::isnan(v)) continue;
        if (v < lo[k]) lo[k] = v;
        if (v > hi[k]) hi[k] = v;
      }
    }
  }
  pe_horizon_del(h);
  min[0] = lo[0];
  min[1] = lo[1];
  max[0] = hi[0];
  max[1] = hi[1];
  return 1;
}

int pe_horizon_world_box_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  double points[] = {-Common::pi, -Common::half_pi, Common::pi, Common::half_pi};
  extent_of(copy, points, 2, min, max);
  pe_projcs_del(copy);
  return 1;
}

int pe_horizon_world_oval_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  double points[] = {
      -Common::pi, 0.0,  -Common::pi, Common::half_pi,  0.0,  Common::half_pi,  Common::pi,  Common::half_pi,
      Common::pi,  -0.0, Common::pi,  -Common::half_pi, -0.0, -Common::half_pi, -Common::pi, -Common::half_pi};
  extent_of(copy, points, 8, min, max);
  pe_projcs_del(copy);
  return 1;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
