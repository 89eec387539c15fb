/*
 * Builds the geographic and projected horizons and the information record of Krovak's projection
 * and publishes them through one table of function pointers. Both horizon routines first derive a
 * Gaussian_ from the spheroid and the centre latitude. The geographic one holds it in a Cone_,
 * which the ring builders read while appending to one vector, and records() turns that vector into
 * the result. The projected one gives the Gaussian sphere to the Lambert conic's own outline and
 * remaps the points in place. Angles are in radians and no state is kept between calls.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"

// Horizon of Krovak's oblique conformal conic: the cone lies on the
// Gaussian conformal sphere around an axis tilted by the azimuth; the
// geographic horizon excludes the area beyond the cone's reach (ring A),
// a sliver opposite the centre (B), the cut along the centre's meridian
// (C) and a thin polar cap (D); the projected horizon is a Lambert conic's
// outline on that sphere turned into Krovak's axes.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

bool near_(double x, double y) { return pe_eq(x, y) != 0; }
// The second spheroid value is the squared eccentricity; below the tolerance the Gaussian mapping
// is skipped altogether.
bool sphere_(const double sph[2]) { return sph[1] < Common::negligible; }

// The angular radius of the usable area around the cone's axis.
double reach_(double phip) {
  // Linear in the parallel and the same for both signs: 179 degrees at a parallel of 0, and 179 -
  // 90 + 46 = 135 degrees at 90. The result therefore stays above a right angle for any valid
  // parallel, which the pole test in beyond_reach_ relies on.
  const double p = std::fabs(phip);
  return (kDeg179 - p) + p * kDeg46 / Common::half_pi;
}

// The conformal sphere fitted at the centre latitude: b scales longitudes, k fixes the latitude
// mapping and r is the geometric mean of the two radii of curvature there. On a sphere b and k
// stay 1 and r is the given radius.
struct Gaussian_ {
  bool ellipsoid;
  double e2, b = 1, r, k = 1;
  Gaussian_(const double sph[2], double phic) : ellipsoid(!sphere_(sph)), e2(sph[1]), r(sph[0]) {
    if (!ellipsoid) return;
    const double c = std::cos(phic), s = std::sin(phic);
    b = std::sqrt(1 + e2 * c * c * c * c / (1 - e2));
    r = sph[0] * std::sqrt(1 - e2) / (1 - e2 * s * s);
    const bool polar = near_(std::fabs(phic), Common::half_pi);
    if (polar) b = 1;
    // A polar centre would make k a quotient of two vanishing or unbounded tangents, and on the
    // equator both tangents are 1, so k keeps its initial 1 in both cases.
    if (!(polar || Common::is_negligible(phic))) {
      const double u0 = std::asin(s / b), chic = pe_phi_to_chi(e2, phic);
      k = std::tan(u0 / 2 + Common::pi / 4) / std::pow(std::tan(chic / 2 + Common::pi / 4), b);
    }
  }
  // A latitude of the Gaussian sphere back on the spheroid.
  double inv(double u) const {
    if (!ellipsoid) return u;
    // Undoes tan(u/2 + 45°) = k · tan(chi/2 + 45°)^b, then goes from conformal to geodetic
    // latitude. The tangent is unbounded at u = +90 degrees, so back() returns the poles before
    // coming here.
    return pe_chi_to_phi(e2, 2 * std::atan(std::pow(std::tan(u / 2 + Common::pi / 4) / k, 1 / b)) - Common::half_pi);
  }
};

std::vector<Point> rectangle_(double x1, double x2, double y1, double y2) {
  return {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}, {x1, y1}};
}

// A span wholly east of longitude 0 asks for a western copy, one wholly west of it for an eastern
// copy. A span that contains or touches 0 gets both.
int32_t span_replicate_(double west, double east) {
  if (west > 0) return PE_HORIZON_REPLICATE_WEST;
  if (east < 0) return PE_HORIZON_REPLICATE_EAST;
  return PE_HORIZON_REPLICATE_BOTH;
}

// Cuts a ring over two turns of longitude around a pole down to one turn,
// closed along the pole.
std::vector<Point> one_turn_(const std::vector<Point>& g) {
  const int n = static_cast<int>(g.size());
  if (n < 3) return g;
  const bool north = near_(g[0].y, Common::half_pi);
  const double d = north ? Common::half_pi : -Common::half_pi;
  // A northern ring is walked from +180 to -180 degrees and a southern one from -180 to +180, so
  // the two limits swap with the pole. The pole is judged from the first point alone.
  const double first_limit = north ? Common::pi : -Common::pi, last_limit = -first_limit;
  auto beyond = [](double x, double limit) { return limit > 0 ? x >= limit : x <= limit; };
  auto moved = [](Point p, const Point& other, double limit) {
    if (p.x != limit && other.x != p.x) {
      // Interpolates linearly onto the limit, and y must be updated before x because it uses the
      // old x. From (3.2, 1.0) towards (3.0, 0.8) with limit 3.1416 the fraction is 0.292, giving
      // y = 0.942. Equal longitudes are left alone to avoid dividing by zero.
      p.y += (other.y - p.y) * (limit - p.x) / (other.x - p.x);
      p.x = limit;
    }
    return p;
  };
  int pi = 0, qi = 0;
  // Finds the last point outside the first limit before the ring enters the wanted turn; the
  // backward search below finds the matching exit. An index left at 0 means no crossing was found,
  // and that end is then not interpolated.
  for (int i = 1; i + 1 < n; ++i)
    if (beyond(g[i].x, first_limit) && !beyond(g[i + 1].x, first_limit)) {
      pi = i;
      break;
    }
  for (int i = n - 2; i >= 1; --i)
    if (beyond(g[i].x, last_limit) && !beyond(g[i - 1].x, last_limit)) {
      qi = i;
      break;
    }
  Point p = g[pi], q = g[qi];
  if (pi > 0 && p.x != first_limit) p = moved(p, g[pi + 1], first_limit);
  if (qi > 0 && q.x != last_limit) q = moved(q, g[qi - 1], last_limit);
  std::vector<Point> out;
  // The ring rises from the pole to the entry point, follows the kept points to the exit, returns
  // to the pole and closes on its first vertex.
  out.push_back({p.x, d});
  out.push_back(p);
  for (int i = pi + 1; i < qi; ++i) out.push_back(g[i]);
  if (qi > pi) out.push_back(q);
  out.push_back({q.x, d});
  out.push_back({p.x, d});
  return out;
}

// The cone of a geographic horizon: its parallel phip, centre (phic,
// lonc) and azimuth alpha; its reach l around the axis, the axis's
// colatitude c from the centre and the axis (t, p) on the Gaussian sphere;
// h the half-width of the sliver opposite the centre.
struct Cone_ {
  // Initialisation follows this declaration order, so phip must precede l, alpha must precede c
  // and t, and c must precede p. For alpha = 30 degrees and a northern parallel the axis lies at
  // longitude 0, latitude 60; a negative alpha puts it on the opposite meridian, a southern
  // parallel in the southern hemisphere.
  double phip, phic, lonc, alpha, l, c, t, p, h;
  Gaussian_ gs;
  bool polar_centre, polar_parallel, along;
  Cone_(const double sph[2], const double parm[16])
      : phip(parm[Parm::Pseudo_Standard_Parallel_1.slot]),
        phic(parm[Parm::Latitude_Of_Center.slot]),
        lonc(parm[Parm::Longitude_Of_Center.slot]),
        alpha(pe_delta(parm[Parm::Azimuth.slot])),
        l(reach_(phip)),
        c(Common::half_pi - std::fabs(alpha)),
        t(alpha >= 0 ? 0.0 : Common::pi),
        p(std::sin(phip) >= 0 ? c : -c),
        h(0),
        gs(sph, phic),
        polar_centre(near_(std::fabs(phic), Common::half_pi)),
        polar_parallel(near_(std::fabs(phip), Common::half_pi)),
        along(alpha == 0.0 || std::fabs(alpha) <= Common::negligible) {
    // Set here because h is declared before gs and needs gs.b. Dividing longitudes by b shrinks
    // ±180 degrees to ±180/b and leaves a gap opposite the centre: b = 1.0006 gives a half-width
    // of about 0.00188 radians. The added 2e-6 keeps the width above zero when b is 1.
    h = gs.ellipsoid ? Common::pi - Common::pi / gs.b + 2e-6 : kHorizon_delta;
  }
  // A latitude of the Gaussian sphere back on the spheroid; a polar centre
  // keeps the conformal mapping alone.
  double back(double y) const {
    if (!gs.ellipsoid) return y;
    if (polar_centre) return pe_chi_to_phi(gs.e2, y);
    return near_(std::fabs(y), Common::half_pi) ? y : gs.inv(y);
  }
};

// A: the complement of the cap of radius L around the cone's axis; false
// when the circle cannot be made.
bool beyond_reach_(const double sph[2], const Cone_& k, std::vector<Record>* out) {
  const double p = k.p, l = k.l, alpha = k.alpha, lonc = k.lonc;
  const Gaussian_& gs = k.gs;
  // With the axis on a pole the circle is a parallel, so the excluded area is a plain latitude
  // band two turns wide each way. A northern axis with l = 135 degrees excludes -90 to -45 on the
  // Gaussian sphere.
  if (near_(std::fabs(p), Common::half_pi)) {
    const double y1 = k.back(p > 0 ? -Common::half_pi : l - Common::half_pi),
                 y2 = k.back(p > 0 ? Common::half_pi - l : Common::half_pi);
    out->push_back({PE_HORIZON_POLYGON,
                    0,
                    PE_HORIZON_REPLICATE_NONE,
                    {{-Common::two_pi, y1},
                     {-Common::two_pi, y2},
                     {Common::two_pi, y2},
                     {Common::two_pi, y1},
                     {-Common::two_pi, y1}}});
  } else if (!gs.ellipsoid) {
    pe_horizon_t* g =
        pe_horizon_gcs_circle_setup(sph[0], 0, alpha >= 0 ? lonc : pe_delta(lonc + Common::pi), p, l, 0.25);
    if (g == nullptr) return false;
    std::vector<Point> a;
    for (int i = 0; i < g->size; ++i) a.push_back({g->coord[2 * i], g->coord[2 * i + 1]});
    out->push_back({g->kind, g->inclusive, g->replicate, a});
    pe_horizon_del(g);
  } else {
    // The circle is built around k.t without lonc, because longitudes have to be divided by b
    // relative to the centre's meridian before the offset is added.
    pe_horizon_t* g = pe_horizon_gcs_circle_setup(sph[0], 0, k.t, p, l, 0.25);
    if (g == nullptr) return false;
    std::vector<Point> a;
    for (int i = 0; i < g->size; ++i) {
      const double x = g->coord[2 * i], y = g->coord[2 * i + 1];
      // Only the part within one turn is divided by b; whole turns are added back unscaled, so
      // points of the second turn stay exactly 360 degrees from their counterparts.
      a.push_back({pe_delta(x) / gs.b + (x - pe_delta(x)) + lonc, k.back(y)});
    }
    Record ring{g->kind, g->inclusive, PE_HORIZON_REPLICATE_BOTH, a};
    pe_horizon_del(g);
    // True when the excluded cap, of radius 180 degrees - l, contains no pole, so its outline is
    // already a simple ring. With l = 135 the limit is 45: an axis at latitude 30 passes, one at
    // 60 encloses a pole and needs one_turn_.
    if (std::fabs(Common::half_pi - l) >= std::fabs(p)) {
      const double w = alpha >= 0 && lonc > 0 ? Common::two_pi : 0.0;
      for (Point& q : ring.points) q.x -= w;
      // The longitude of the excluded cap's centre, half a turn from the axis. For alpha >= 0 and
      // lonc = 0.3 it is 3.14 + 0.3 - 6.28 = -2.84, so the ring is copied eastwards.
      const double m = (alpha >= 0 ? Common::pi : 0.0) + lonc - w;
      ring.replicate = m > -Common::half_pi && m < Common::half_pi ? PE_HORIZON_REPLICATE_BOTH
                       : m <= -Common::half_pi                     ? PE_HORIZON_REPLICATE_EAST
                                                                   : PE_HORIZON_REPLICATE_WEST;
    } else {
      ring.points = one_turn_(ring.points);
    }
    out->push_back(ring);
  }
  return true;
}

// B: the sliver opposite the centre (none for a polar centre and an
// azimuth of a half turn).
void opposite_sliver_(const Cone_& k, std::vector<Record>* out) {
  if (near_(std::fabs(k.alpha), Common::pi) && k.polar_centre) return;
  const double m = pe_delta(k.lonc + Common::pi), h = k.h;
  double y1 = -Common::half_pi, y2 = Common::half_pi;
  // For a polar centre b is 1 and there is no gap to cover, so this strip is just the part of the
  // cone's cut between the pole and the far end on this meridian. Otherwise it runs from pole to
  // pole.
  if (k.polar_centre) {
    if (k.phip * k.alpha > 0) {
      y1 = k.gs.inv(-k.c);
    } else {
      y2 = k.gs.inv(k.c);
    }
  }
  out->push_back({PE_HORIZON_POLYGON, 0, span_replicate_(m - h, m + h), rectangle_(m - h, m + h, y1, y2)});
}

// C: the cut along the centre's meridian.
void centre_cut_(const Cone_& k, std::vector<Record>* out) {
  const double lonc = k.lonc;
  // Together with the opposite strip this forms the cone's cut from the axis over a pole to the
  // antipode. With alpha = 30 degrees and a northern parallel, this part goes from Gaussian
  // latitude 60 to the north pole and the other continues down the far side.
  const double y1 = k.phip * k.alpha > 0 ? k.gs.inv(k.c) : -Common::half_pi,
               y2 = k.phip * k.alpha > 0 ? Common::half_pi : k.gs.inv(-k.c);
  out->push_back({PE_HORIZON_POLYGON, 0, span_replicate_(lonc - kHorizon_delta, lonc + kHorizon_delta),
                  rectangle_(lonc - kHorizon_delta, lonc + kHorizon_delta, y1, y2)});
}

// D: a thin cap around a pole the cone reaches.
void polar_cap_(const Cone_& k, std::vector<Record>* out) {
  const double alpha = k.alpha, l = k.l, phip = k.phip;
  // The sign selects the pole and 0 means no cap. With a non-polar parallel and l = 140 degrees,
  // alpha = 30 caps the pole on the parallel's side, -30 caps none, and -50 passes the 40-degree
  // threshold and caps the other pole.
  double sd = 0;
  if (k.gs.ellipsoid && !k.polar_centre && k.polar_parallel) {
    if (l >= std::fabs(alpha)) sd = phip >= 0 ? 1 : -1;
  } else if (!k.polar_parallel) {
    if ((alpha > 0 && alpha <= l) || (alpha < 0 && std::fabs(alpha) >= Common::pi - l)) sd = phip * alpha >= 0 ? 1 : -1;
  }
  if (sd == 0) return;
  const double y = sd * (Common::half_pi - 2e-5), pole = sd * Common::half_pi;
  // Multiplying the longitudes by sd as well as the latitudes keeps the ring's direction the same
  // at both poles.
  out->push_back({PE_HORIZON_POLYGON,
                  0,
                  PE_HORIZON_REPLICATE_NONE,
                  {{-Common::two_pi * sd, y},
                   {-Common::two_pi * sd, pole},
                   {Common::two_pi * sd, pole},
                   {Common::two_pi * sd, y},
                   {-Common::two_pi * sd, y}}});
}

pe_horizon_t* pe_hzn_krovak_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_krovak_horizon_gcs", nullptr, [&]() -> pe_horizon_t* {
    const Cone_ cone(sph, parm);
    std::vector<Record> out;
    if (!beyond_reach_(sph, cone, &out)) return nullptr;
    opposite_sliver_(cone, &out);
    // With a negligible azimuth the axis is at a pole and the strip opposite the centre is already
    // the whole cut.
    if (!cone.along) {
      centre_cut_(cone, &out);
      polar_cap_(cone, &out);
    }
    return records(out);
  });
}

pe_horizon_t* pe_hzn_krovak_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_krovak_horizon_pcs", nullptr, [&]() -> pe_horizon_t* {
    const Gaussian_ gs(sph, parm[Parm::Latitude_Of_Center.slot]);
    const double sphere[2] = {gs.r, 0};
    double cone[16] = {};
    cone[Parm::Standard_Parallel_1.slot] = cone[Parm::Standard_Parallel_2.slot] =
        parm[Parm::Pseudo_Standard_Parallel_1.slot];
    cone[Parm::Scale_Factor.slot] = parm[Parm::Scale_Factor.slot];
    // Placing the origin at the pole on the parallel's side measures the conic's northings from
    // the cone's apex, where Krovak's axes start. The zeroed array leaves the other parameters,
    // such as the central meridian, at 0.
    cone[Parm::Latitude_Of_Origin.slot] =
        std::sin(parm[Parm::Pseudo_Standard_Parallel_1.slot]) > 0 ? Common::half_pi : -Common::half_pi;
    pe_horizon_t* h = pe_hzn_lambert_conformal_conic_vector.horizon_pcs(sphere, cone);
    if (h == nullptr) return nullptr;
    const double sx = parm[Parm::X_Scale.slot], sy = parm[Parm::Y_Scale.slot],
                 ct = std::cos(parm[Parm::XY_Plane_Rotation.slot]), st = std::sin(parm[Parm::XY_Plane_Rotation.slot]);
    std::vector<Point> points;
    for (int i = 0; i < h->size; ++i) {
      // Swaps and negates the conic's axes, then scales and rotates. Scales of -1 and 1 with a
      // rotation of 90 degrees cancel this exactly and give back the conic's own x and y, the case
      // the information routine calls vertical.
      const double x = -h->coord[2 * i + 1] * sx, y = -h->coord[2 * i] * sy;
      points.push_back({x * ct - y * st, x * st + y * ct});
    }
    // The swap with negation mirrors the outline unless the scales have opposite signs, so a
    // positive product needs the point order reversed to keep the ring's direction.
    if (sx * sy > 0) std::reverse(points.begin(), points.end());
    for (size_t i = 0; i < points.size(); ++i) {
      h->coord[2 * i] = points[i].x;
      h->coord[2 * i + 1] = points[i].y;
    }
    return h;
  });
}

int pe_hzn_krovak_info(pe_pcsinfo_t* info, pe_projcs_t*, const double sph[2], double angfactor, const double parm[16]) {
  const double phip = parm[Parm::Pseudo_Standard_Parallel_1.slot], phic = parm[Parm::Latitude_Of_Center.slot],
               alpha = parm[Parm::Azimuth.slot];
  // Rejected before info is touched, so a failing call leaves the record as it was.
  if (Common::is_negligible(phip)) return -1;
  const double l = reach_(phip), m = Common::pi - l, a = std::fabs(alpha);
  const bool polar_centre = near_(std::fabs(phic), Common::half_pi),
             polar_parallel = near_(std::fabs(phip), Common::half_pi);
  const bool along = Common::is_negligible(alpha);
  bool convex;
  if (!sphere_(sph) && !polar_centre) {
    // The unrolled cone spans 360 · sin(phip) degrees, so a sine of 0.5 gives a half disc; a wider
    // fan has a reentrant corner at its apex. A full disc, at a polar parallel, is convex again.
    convex = std::fabs(std::sin(phip)) <= 0.5 && along;
  } else if (polar_parallel) {
    convex = true;
  } else if (std::fabs(std::sin(phip)) > 0.5) {
    convex = false;
  } else {
    convex = along || alpha > 0 || a + l < Common::pi;
  }
  if (convex) {
    info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
  } else {
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_CONVEX_HULL);
  }
  // The poles lie a and 180 degrees - a from the axis. Code 2 means a pole is inside the reach l,
  // 1 on its edge and 0 outside. With l = 135 and a = 30 the near pole gives 2 and the far one, at
  // 150, gives 0.
  auto both_polar_n = [&] { return near_(a, l) ? 1 : a < l ? 2 : 0; };
  auto both_polar_s = [&] { return near_(a, m) ? 1 : a > m ? 2 : 0; };
  int n = 0, s = 0;
  if (along) {
    n = polar_parallel ? 2 : 1;
  } else if (!polar_centre) {
    n = alpha <= 0 && a <= l ? 1 : 0;
    s = a >= m ? 1 : 0;
  } else if (polar_parallel) {
    n = both_polar_n();
    s = both_polar_s();
  } else if (alpha > 0) {
    s = both_polar_s();
  } else {
    n = both_polar_n();
  }
  // The shift binds tighter than the bitwise or, so a nonzero code gains bit 4: 1 becomes 5 and 2
  // becomes 6. North takes the low half-byte and south the high one, and a southern parallel swaps
  // them, turning 0x06 into 0x60.
  const int n_half = n == 0 ? 0 : n | 1 << 2, s_half = s == 0 ? 0 : s | 1 << 2;
  info->pole_codes = static_cast<uint8_t>(phip >= 0 ? n_half | s_half << 4 : s_half | n_half << 4);
  const bool vertical = near_(parm[Parm::X_Scale.slot], -1) && near_(parm[Parm::Y_Scale.slot], 1) &&
                        near_(parm[Parm::XY_Plane_Rotation.slot], Common::half_pi) && along;
  if (vertical) {
    info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  } else {
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  }
  info->central_meridian = parm[Parm::Longitude_Of_Center.slot] / angfactor;
  return 0;
}

int pe_hzn_krovak_dflts(pe_parameter_t* out[16]) {
  return make_defaults(
      out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
            Parm::Longitude_Of_Center.code, Parm::Latitude_Of_Center.code, Parm::Pseudo_Standard_Parallel_1.code,
            Parm::Azimuth.code, Parm::X_Scale.code, Parm::Y_Scale.code, Parm::XY_Plane_Rotation.code});
}

}  // namespace

extern "C" {

const pe_hzn_vector_t pe_hzn_krovak_vector = {43039,   pe_hzn_krovak_horizon_gcs, pe_hzn_krovak_horizon_pcs, nullptr,
                                              nullptr, pe_hzn_krovak_info,        pe_hzn_krovak_dflts,       nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
