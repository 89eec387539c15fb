/*
 * Traces the map's edge as a ring centred on longitude 0 and hands it to project with the forward
 * vector that belongs to it. The geographic horizon, the information record and the parameter list
 * come from separate routines, which meet in the pe_hzn_vector_t tables at the end. The Ney
 * routines share one decision: ney_ reads the standard parallels and the scale factor, and its
 * kind, limit and sign then shape both horizons, the flags and the extent, so a change there moves
 * them together.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/projcs.h"

// Horizons of Bonne and the polyconic (world maps, the standard parallel's
// pole drawn a little inside the edge for Bonne) and of the Ney modified
// conic (a cap bounded by one parallel).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

// 0.05 degrees in radians: 3600 of these steps make the 180 degrees from pole to pole.
constexpr double kTwentieth_degree_ = 0.0008726646259971648;
// A hair inside the antimeridian, so the west and east edges stay at two distinct longitudes
// instead of meeting at plus and minus pi.
constexpr double kEdge_12_ = Common::pi - 2e-12;

bool bonne_is_polar_(double phi) { return std::fabs(phi) == Common::half_pi || pe_eq(std::fabs(phi), Common::half_pi); }

// Bonne: up the west edge and down the east edge every 0.05 degrees of
// latitude, inset near the pole on the side of the standard parallel.
pe_horizon_t* bonne_pcs_(const double sph[2], const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot];
  // These starting values hold for a parallel on the equator or at a pole: phib lies beyond pi/2,
  // so inset answers -1 at the latitudes asked, and d = 0 leaves both pole points at the poles.
  double sigma = 1, d = 0, phib = Common::half_pi + 2e-7, phit = 0, c = 1;
  if (!(phi1 == 0.0 || bonne_is_polar_(phi1))) {
    // phib, where the inset begins, is halfway between the parallel and its pole. A parallel of 45
    // degrees gives d = 0.0004, phib = 67.5 degrees, phit of about 87.49 degrees and c = 22.5
    // degrees. c cannot be zero here, because polar parallels were turned away above.
    sigma = phi1 >= 0 ? 1 : -1;
    d = 0.00039999999999999996 * std::fabs(phi1) / (Common::pi / 4);
    phib = (Common::half_pi + std::fabs(phi1)) / 2;
    const double l = std::sin(phib);
    phit = Common::half_pi - (1 - l) * Common::half_pi * 0.25 * l - l * Common::radians_per_degree;
    c = Common::half_pi - phib;
  }
  // The inset at latitude g, or a negative value outside the inset zone.
  auto inset = [&](double g) {
    const double h = sigma * g;
    if (!(phib <= h)) return -1.0;
    // Grows in a straight line from d at phib towards 2d at the pole; with a 45 degree parallel,
    // latitude 80 gives (12.5 / 22.5 + 1) * 0.0004, about 0.00062 radians.
    double w = (std::fabs(h - phib) / c + 1) * d;
    // Past phit the tangent pulls the edge sharply inwards: it is about 1146 at 89.95 degrees,
    // which makes the inset some 0.92 radians for that same parallel. The loops stop one step
    // short of the poles, where the tangent would blow up.
    if (phit <= h) w *= std::tan(std::fabs(g));
    return w;
  };
  // Two pole points, 3599 points on each edge and the closing point make 7201; the fixed indices
  // below depend on that count.
  pe_horizon_t* ring = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, 7201);
  if (ring == nullptr) return nullptr;
  double* p = ring->coord;
  p[0] = 0;
  p[1] = sigma < 0 ? d - Common::half_pi : -Common::half_pi;
  for (int i = 1; i <= 3599; ++i) {
    const double g = -Common::half_pi + i * kTwentieth_degree_, w = inset(g);
    p[2 * i] = w >= 0 ? w - Common::pi : -kEdge_12_;
    p[2 * i + 1] = g;
  }
  p[7200] = 0;
  p[7201] = sigma > 0 ? Common::half_pi - d : Common::half_pi;
  for (int i = 1; i <= 3599; ++i) {
    const double g = Common::half_pi - i * kTwentieth_degree_, w = inset(g);
    p[2 * (3600 + i)] = w >= 0 ? Common::pi - w : kEdge_12_;
    p[2 * (3600 + i) + 1] = g;
  }
  p[14400] = p[0];
  p[14401] = p[1];
  return project(ring, &pe_prj_bonne_vector, sph, parm);
}

int bonne_info_(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor, const double parm[16]) {
  info->pole_codes = 0x55;
  if (std::fabs(parm[Parm::Standard_Parallel_1.slot]) <= Common::negligible) {
    info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
  } else {
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_CONVEX_HULL);
  }
  info->flags |= PE_PCSINFO_ENTIRE_WORLD | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  return 0;
}

int bonne_dflts_(pe_parameter_t* out[16]) {
  return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                             Parm::Standard_Parallel_1.code});
}

pe_horizon_t* polyconic_pcs_(const double sph[2], const double parm[16]) {
  return project(pe_horizon_pcs_world_point_poles_setup(0.25, kRadian_delta), &pe_prj_polyconic_vector, sph, parm);
}

int polyconic_info_(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor, const double parm[16]) {
  info->pole_codes = 0x55;
  info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_ENTIRE_WORLD | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  return 0;
}

int polyconic_dflts_(pe_parameter_t* out[16]) {
  return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                             Parm::Latitude_Of_Origin.code});
}

// The Ney modified conic's cases: the polar form (a cap around the pole of
// the parallels), no horizon, or the cone reaching to the parallel N.
struct Ney_ {
  enum Case { polar, none, cone } kind;
  double limit;  // polar: the cap's edge latitude; cone: N
  double sign;   // the pole held: +1 north
};

Ney_ ney_(const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot], phi2 = parm[Parm::Standard_Parallel_2.slot];
  // The cap radius falls as the scale factor grows, held between 1 and 179 degrees: a factor of 1
  // gives 135 degrees, so a north polar cap ends at latitude -45.
  const double r = std::fmin(
      std::fmax(Common::pi - parm[Parm::Scale_Factor.slot] * Common::pi / 4, Common::radians_per_degree), kDeg179);
  const bool equal = phi1 == phi2 || pe_eq(phi1, phi2);
  // This test has to come before the next one, which rejects a polar parallel and would swallow
  // the polar form.
  if (equal && bonne_is_polar_(phi1))
    return {Ney_::polar, phi1 > 0 ? Common::half_pi - r : r - Common::half_pi, phi1 > 0 ? 1.0 : -1.0};
  if (phi1 == -phi2 || pe_eq(phi1, -phi2) || bonne_is_polar_(phi1) || bonne_is_polar_(phi2)) return {Ney_::none, 0, 0};
  // For parallels of 30 and 60 degrees m is 45, f is 45 * 46 / 90 + 89 = 112 and the limit is 45 -
  // 112 = -67 degrees.
  const double m = (phi1 + phi2) / 2, f = std::fabs(m) * kDeg46 / Common::half_pi + kDeg89;
  const double j = (std::fabs(phi2) >= std::fabs(phi1) ? phi2 : phi1) >= 0 ? 1.0 : -1.0;
  return {Ney_::cone, m - j * f, j};
}

pe_horizon_t* ney_gcs_(const double[2], const double parm[16]) {
  const Ney_ n = ney_(parm);
  if (n.kind == Ney_::none) return nullptr;
  return n.sign > 0 ? box(-kWide_turn, n.limit, kWide_turn, Common::half_pi, PE_HORIZON_REPLICATE_NONE)
                    : box(-kWide_turn, -Common::half_pi, kWide_turn, n.limit, PE_HORIZON_REPLICATE_NONE);
}

pe_horizon_t* ney_pcs_(const double sph[2], const double parm[16]) {
  const Ney_ n = ney_(parm);
  if (n.kind == Ney_::none) return nullptr;
  pe_horizon_t* ring = nullptr;
  if (n.kind == Ney_::polar) {
    // Repeats the radius formula of ney_, so the parallel drawn here is the limit that ney_gcs_
    // uses; the two must change together.
    const double r = std::fmin(
        std::fmax(Common::pi - parm[Parm::Scale_Factor.slot] * Common::pi / 4, Common::radians_per_degree), kDeg179);
    ring = pe_horizon_pcs_circle_setup(sph[0], 0.0, 0.0, parm[Parm::Standard_Parallel_1.slot], r, 0.25);
  } else {
    ring = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, 1441);
    if (ring != nullptr) {
      ring->coord[0] = n.sign * Common::pi;
      ring->coord[1] = n.limit;
      for (int i = 1; i <= 1439; ++i) {
        // From 179.75 down to -179.75 degrees for a northern cone, mirrored for a southern one.
        ring->coord[2 * i] = (Common::pi - i * kQuarter_degree) * n.sign;
        ring->coord[2 * i + 1] = n.limit;
      }
      ring->coord[2880] = ring->coord[0];
      ring->coord[2881] = ring->coord[1];
    }
  }
  return project(ring, &pe_prj_ney_vector, sph, parm);
}

int ney_info_(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor, const double parm[16]) {
  const Ney_ n = ney_(parm);
  if (n.kind == Ney_::none) return -1;
  info->pole_codes = n.sign > 0 ? 0x06 : 0x60;
  info->flags &= static_cast<uint8_t>(~(PE_PCSINFO_HORIZON_EDGE_DUPLICATED | PE_PCSINFO_ENTIRE_WORLD));
  info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  if (n.kind == Ney_::cone) info->flags |= PE_PCSINFO_DENSIFICATION_NEEDED;
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  return 0;
}

int ney_dflts_(pe_parameter_t* out[16]) {
  return make_defaults(
      out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code, Parm::Central_Meridian.code,
            Parm::Latitude_Of_Origin.code, Parm::Standard_Parallel_1.code, Parm::Standard_Parallel_2.code});
}

int ney_pcsminmax_(pe_projcs_t* projcs, double min[2], double max[2]) {
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  double parm[16];
  pe_projcs_parm_array(copy, parm);
  const Ney_ n = ney_(parm);
  int result = 0;
  if (n.kind != Ney_::none) {
    // In the polar form the limiting parallel is drawn as a circle, and these four longitudes give
    // its extreme points in x and y. With no horizon, min and max are left untouched.
    double points[8] = {0, n.limit, Common::half_pi, n.limit, -Common::half_pi, n.limit, Common::pi, n.limit};
    result = extent_of(copy, points, 4, min, max);
  }
  pe_projcs_del(copy);
  return result;
}

}  // namespace

extern "C" {

const pe_hzn_vector_t pe_hzn_bonne_vector = {
    43024, pe_horizon_gcs_normal_cylindrical, bonne_pcs_, nullptr, nullptr, bonne_info_, bonne_dflts_, nullptr};
const pe_hzn_vector_t pe_hzn_polyconic_vector = {
    43021,  pe_horizon_gcs_normal_cylindrical, polyconic_pcs_, nullptr, nullptr, polyconic_info_, polyconic_dflts_,
    nullptr};
const pe_hzn_vector_t pe_hzn_ney_vector = {43062,   ney_gcs_,  ney_pcs_,   nullptr,
                                           nullptr, ney_info_, ney_dflts_, ney_pcsminmax_};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
