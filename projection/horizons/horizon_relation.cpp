/*
 * Decides whether a point lies inside, outside or on the rim of a horizon, and measures the angle
 * between grid north and the projected meridian. pe_point_to_horizon_relation normalises the
 * longitude, builds a horizon if the caller gave none, and lets relation_ walk its records with
 * exact comparisons. pe_convergence_angle can use that test as a gate, then projects two points of
 * one meridian a short step apart and takes the direction from the first to the second. No state
 * is kept between calls.
 */
#include "projection/horizons/horizon_relation.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/conversions/geog_proj.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int kNot_here_ = -1;  // no answer at this offset

// O'Rourke's point in polygon with both crossing counts (Computational
// Geometry in C, InPoly), the point at the origin. No tolerance.
int polygon_(const pe_horizon_t& record, double px, double py) {
  const double* c = record.coord;
  const int n = c != nullptr ? record.size : 0;
  int right = 0, left = 0;
  for (int i = 0; i < n; ++i) {
    // The first vertex pairs with the last, which closes an open ring; if the ring repeats its
    // first point, the extra edge has no height and counts nothing.
    const int j = i == 0 ? n - 1 : i - 1;
    const double xi = c[2 * i] - px, yi = c[2 * i + 1] - py;
    const double xj = c[2 * j] - px, yj = c[2 * j + 1] - py;
    if (xi == 0 && yi == 0) return PE_HORIZON_RELATION_VERTEX;
    const bool right_straddle = (yi > 0) != (yj > 0);
    const bool left_straddle = (yi < 0) != (yj < 0);
    if (right_straddle || left_straddle) {
      // Where the edge meets the x axis. A straddle implies yj != yi, so the division is defined.
      // From (2, -1) to (4, 1) it gives (4 * -1 - 2 * 1) / (-1 - 1) = 3, a crossing to the right.
      const double x = (xi * yj - xj * yi) / (yj - yi);
      if (right_straddle && x > 0) ++right;
      if (left_straddle && x < 0) ++left;
    }
  }
  // An edge through the origin crosses at x = 0 and counts for neither side, so the parities
  // differ: halfway up a square's left side, right is 1 and left is 0.
  if (right % 2 != left % 2) return PE_HORIZON_RELATION_EDGE;
  if (right % 2 == 1) return record.inclusive != 0 ? PE_HORIZON_RELATION_INSIDE : PE_HORIZON_RELATION_OUTSIDE;
  return kNot_here_;
}

int box_(const pe_horizon_t& record, double x, double y, double offset) {
  if (record.coord == nullptr || record.size < 2) return kNot_here_;
  const double* c = record.coord;
  const double xmin = c[0] + offset, ymin = c[1], xmax = c[2] + offset, ymax = c[3];
  if (!(ymin <= y && y <= ymax && xmin <= x && x <= xmax)) return kNot_here_;
  const bool x_side = x == xmin || x == xmax;
  const bool y_side = y == ymin || y == ymax;
  if (x_side && y_side) return PE_HORIZON_RELATION_VERTEX;
  if (x_side || y_side) return PE_HORIZON_RELATION_EDGE;
  return record.inclusive != 0 ? PE_HORIZON_RELATION_INSIDE : PE_HORIZON_RELATION_OUTSIDE;
}

int relation_(const pe_horizon_t* horizon, bool geographic, double x, double y, double turn) {
  // The record count of the whole array is held in its first record.
  if (horizon == nullptr || horizon[0].nump <= 0) return PE_HORIZON_RELATION_OUTSIDE;
  int result = PE_HORIZON_RELATION_OUTSIDE;
  bool inclusive_seen = false;
  for (int r = 0; r < horizon[0].nump; ++r) {
    const pe_horizon_t& record = horizon[r];
    if (record.kind != PE_HORIZON_BOX && record.kind != PE_HORIZON_POLYGON) continue;
    if (record.inclusive != 0) inclusive_seen = true;
    double offsets[3] = {0.0, 0.0, 0.0};
    int count = 1;
    if (geographic) {
      // Copies cover outlines that run past half a turn. With a turn of 360, a ring from 170 to
      // 190 and its west copy, the point -175 is tested as -175 + 360 = 185 and found.
      if (record.replicate == PE_HORIZON_REPLICATE_WEST || record.replicate == PE_HORIZON_REPLICATE_BOTH)
        offsets[count++] = -turn;
      if (record.replicate == PE_HORIZON_REPLICATE_EAST || record.replicate == PE_HORIZON_REPLICATE_BOTH)
        offsets[count++] = turn;
    }
    for (int k = 0; k < count; ++k) {
      const int answer =
          record.kind == PE_HORIZON_POLYGON ? polygon_(record, x - offsets[k], y) : box_(record, x, y, offsets[k]);
      // The first record or copy that holds the point decides, so the order of the records
      // matters.
      if (answer != kNot_here_) return answer;
    }
    // Missing an excluded ring means being in the valid area, unless an inclusive record has been
    // seen by then.
    if (record.kind == PE_HORIZON_POLYGON)
      result = inclusive_seen ? PE_HORIZON_RELATION_OUTSIDE : PE_HORIZON_RELATION_INSIDE;
    else if (!inclusive_seen)
      result = PE_HORIZON_RELATION_INSIDE;
  }
  return result;
}

// The pole codes of that pole: location and geometry.
void pole_codes_(const pe_pcsinfo_t& info, bool north, int* location, int* geometry) {
  // The north pole uses the low four bits and the south pole the high four, location below
  // geometry: 0x06 reads as north location 2, geometry 1.
  const int shift = north ? 0 : 4;
  *location = (info.pole_codes >> shift) & 3;
  *geometry = (info.pole_codes >> (shift + 2)) & 3;
}

}  // namespace

extern "C" {

int pe_point_to_horizon_relation(pe_projcs_t* projcs, const pe_horizon_t* horizon, int kind, double x, double y) {
  double f = 1.0;
  pe_horizon_t* built = nullptr;
  if (kind == PE_HORIZON_POINT_GEOGRAPHIC) {
    f = Horizons::angular_factor(projcs);
    x = pe_delta(x * f) / f;
    if (horizon == nullptr) horizon = built = pe_horizon_gcs_generate(projcs);
  } else if (kind == PE_HORIZON_POINT_PROJECTED) {
    if (horizon == nullptr) horizon = built = pe_horizon_pcs_generate(projcs);
  } else {
    return -1;
  }
  // The turn is in the caller's angular unit, 360 for degrees.
  const int result = relation_(horizon, kind == PE_HORIZON_POINT_GEOGRAPHIC, x, y, Common::two_pi / f);
  // built stays null when the caller passes a horizon, so the caller's array is never freed here.
  pe_horizon_del(built);
  return result;
}

double pe_convergence_angle(pe_projcs_t* projcs, int kind, double x, double y, int sense, int check,
                            const pe_horizon_t* horizon) {
  if (check != 0 && pe_point_to_horizon_relation(projcs, horizon, kind, x, y) == PE_HORIZON_RELATION_OUTSIDE)
    return pe_double_nan();
  if (pe_projcs_p(projcs) == 0) return pe_double_nan();
  const double f = pe_spheroid_flattening(pe_datum_spheroid(pe_geogcs_datum(pe_projcs_geogcs(projcs))));
  const double e2 = (2.0 - f) * f;
  const double u = Horizons::angular_factor(projcs);

  double lambda = x, phi = y;
  if (kind == PE_HORIZON_POINT_PROJECTED) {
    double point[2] = {x, y};
    pe_proj_to_geog(projcs, 1, point);
    lambda = point[0];
    phi = point[1];
  } else if (kind != PE_HORIZON_POINT_GEOGRAPHIC) {
    return pe_double_nan();
  }

  // A step of pi/2 * 1e-7 radians of rectifying latitude northward.
  constexpr double kStep = Common::half_pi * 1e-7;
  constexpr double kBelow_pole = Common::half_pi - kStep;
  double p[4] = {lambda, phi, lambda, 0.0};
  if (pe_eq(std::fabs(phi * u), Common::half_pi) == 0) {
    // Stepping in rectifying latitude keeps the distance along the meridian equal at every
    // latitude, about one metre on the Earth.
    p[3] = pe_mu_to_phi(e2, pe_phi_to_mu(e2, phi * u) + kStep) / u;
  } else {
    pe_pcsinfo_t* info = pe_pcsinfo_generate_extended(projcs, 0);
    if (info == nullptr) return pe_double_nan();
    const bool north = phi > 0;
    int location = 0, geometry = 0;
    pole_codes_(*info, north, &location, &geometry);
    const double central_meridian = info->central_meridian;
    pe_pcsinfo_del(info);
    if (location == PE_POLE_INSIDE_BOUNDARY && geometry == PE_POLE_POINT) return 0.0;
    if (location == PE_POLE_OUTSIDE_BOUNDARY) return pe_double_nan();
    if (location == PE_POLE_ON_BOUNDARY && geometry != PE_POLE_NONE) {
      const double meridian = geometry == PE_POLE_POINT ? central_meridian : lambda;
      const double below = pe_mu_to_phi(e2, kBelow_pole) / u;
      p[0] = p[2] = meridian;
      // Both cases run northward: up to the north pole from just below it, or away from the south
      // pole.
      p[1] = north ? below : phi;
      p[3] = north ? phi : -below;
    }
  }

  if (kind == PE_HORIZON_POINT_GEOGRAPHIC) {
    pe_geog_to_proj(projcs, 2, p);
  } else {
    pe_geog_to_proj(projcs, 1, p + 2);
    p[0] = x;
    p[1] = y;
  }
  // With the arguments in the order dx, dy the angle is clockwise from grid north: dx = dy gives
  // pi/4.
  const double angle = std::atan2(p[2] - p[0], p[3] - p[1]);
  return sense < 0 ? angle : -angle;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
