/*
 * Serves three conics with one set of routines, driven by small constexpr records that name a
 * projection and its Cone_ kind; Routines turns a record into a table. The horizon, information
 * and extent routines start from parallels_, whose flags pick the shape, and the shape decides the
 * ring or box, the flags and the sample points. The order of the tests counts, because parallels
 * on the equator are both equal and opposite. The geographic and the projected outline of a cone
 * must end at the same latitude, from equidistant_limit_ or the lambert_far_ formula.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/routine_table.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/constants.h"
#include "projection/objects/projcs.h"

// Horizons of the normal-aspect conics: Albers, Lambert conformal conic and
// the equidistant conic. The standard parallels decide the shape: a true
// cone, a cone with its apex on a pole, a polar plane (azimuthal) or two
// opposite parallels (a cylinder).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

constexpr double kWide_turn_9_ = Common::two_pi + 2e-9;
constexpr double kCut_9_ = Common::pi - 2e-9;
constexpr double kCut_13_ = Common::pi - 2e-13;
constexpr double kEighth_degree_ = 0.002181661564992912;
// pi/2 less 25 units in the last place, the latitude the conic routines put
// for a pole: kept as that number, not derived.
constexpr double kNear_pole_ = 1.570796326794891;

enum class Cone_ { albers, lambert, equidistant };

// equal and opposite can both hold, with both parallels on the equator, and opposite then wins,
// since true_cone rules it out. Parallels of 90 and 45 set polar1 alone; 90 and 90 set equal,
// polar1 and polar2.
struct Parallels_ {
  double phi1, phi2;
  bool equal, opposite, polar1, polar2;
  bool polar() const { return polar1 || polar2; }
  bool true_cone() const { return !opposite && !polar(); }
};

bool conic_is_polar_(double phi) { return std::fabs(phi) == Common::half_pi || pe_eq(std::fabs(phi), Common::half_pi); }

Parallels_ parallels_(const double parm[16]) {
  Parallels_ p;
  p.phi1 = parm[Parm::Standard_Parallel_1.slot];
  p.phi2 = parm[Parm::Standard_Parallel_2.slot];
  p.equal = pe_eq(p.phi1, p.phi2) != 0;
  p.opposite = pe_eq(p.phi1, -p.phi2) != 0;
  p.polar1 = conic_is_polar_(p.phi1);
  p.polar2 = conic_is_polar_(p.phi2);
  return p;
}

// +1 when the apex is on the north pole's side.
double cone_sign_(const Parallels_& p, bool or_equator) {
  // On a tie in a true cone the parallels are equal, so either gives the sign. or_equator matters
  // only when the larger is zero.
  const double major = std::fabs(p.phi2) >= std::fabs(p.phi1) ? p.phi2 : p.phi1;
  return (or_equator ? major >= 0 : major > 0) ? 1.0 : -1.0;
}

bool conic_sphere_(const double sph[2]) { return sph[1] < Common::negligible; }

double m_(const double sph[2], double phi) { return std::cos(phi) / (conic_sphere_(sph) ? 1.0 : pe_w(sph[1], phi)); }

double albers_n_(const double sph[2], const Parallels_& p) {
  if (conic_sphere_(sph)) return (std::sin(p.phi1) + std::sin(p.phi2)) / 2;
  const double a = sph[0], e2 = sph[1], rq = pe_auth_r(a, e2);
  const double q1 = 2 * (rq / a) * (rq / a) * std::sin(pe_phi_to_beta(e2, p.phi1));
  const double q2 = 2 * (rq / a) * (rq / a) * std::sin(pe_phi_to_beta(e2, p.phi2));
  // Equal parallels would make the quotient below 0 / 0, so its limit, the sine, is used.
  if (pe_eq(q1, q2)) return std::sin(p.phi1);
  const double m1 = m_(sph, p.phi1), m2 = m_(sph, p.phi2);
  return (m1 * m1 - m2 * m2) / (q2 - q1);
}

double equidistant_info_n_(const double sph[2], const Parallels_& p) {
  if (conic_sphere_(sph)) return p.equal ? std::sin(p.phi1) : (std::cos(p.phi1) - std::cos(p.phi2)) / (p.phi2 - p.phi1);
  const double a = sph[0], e2 = sph[1];
  const double mm1 = pe_q(a, e2, p.phi1), mm2 = pe_q(a, e2, p.phi2);
  if (pe_eq(mm1, mm2)) return std::sin(p.phi1);
  return a * (m_(sph, p.phi1) - m_(sph, p.phi2)) / (mm2 - mm1);
}

// The latitude just short of the pole at the apex where the equidistant
// conic's outline stops.
double equidistant_limit_(const double sph[2], const Parallels_& p) {
  double n, g;
  if (conic_sphere_(sph)) {
    n = p.equal ? std::sin(p.phi1) : (std::cos(p.phi1) - std::cos(p.phi2)) / (p.phi2 - p.phi1);
    // g minus a latitude is the radius of its parallel, in units of the sphere's radius. n must
    // not be 0, which holds because callers come here only with a true cone.
    g = std::cos(p.phi1) / n + p.phi1;
  } else {
    const double e2 = sph[1], z = Common::half_pi / pe_ellint2(e2);
    const double mu1 = pe_phi_to_mu(e2, p.phi1), mu2 = pe_phi_to_mu(e2, p.phi2);
    n = p.equal ? std::sin(p.phi1) : (m_(sph, p.phi1) - m_(sph, p.phi2)) * z / (mu2 - mu1);
    g = z * m_(sph, p.phi1) / n + mu1;
  }
  const double sigma = n >= 0 ? 1.0 : -1.0;
  // Dividing by the cosine of half a step's angle lengthens the radius, so the middle of each
  // quarter-degree chord, not its ends, touches the pole's arc. For 30 and 60 degrees on the
  // sphere n is 0.699, g is 1.7624 and the result lies about 2.2e-7 radians short of the pole.
  return g + (sigma * Common::half_pi - g) / std::cos(n * kEighth_degree_);
}

double lambert_n_(const double sph[2], const Parallels_& p) {
  if (p.equal) return std::sin(p.phi1);
  auto t = [&](double phi) {
    return std::tan(Common::pi / 4 - (conic_sphere_(sph) ? phi : pe_phi_to_chi(sph[1], phi)) / 2);
  };
  // Needs parallels away from the poles: the cosine in m_ goes to zero there and its logarithm has
  // no finite limit. On the sphere 30 and 60 degrees give 0.5493 / 0.7677, about 0.716.
  return (std::log(m_(sph, p.phi1)) - std::log(m_(sph, p.phi2))) / (std::log(t(p.phi1)) - std::log(t(p.phi2)));
}

double lambert_far_(const Parallels_& p, double sign) {
  // The reach grows from 89 degrees for a mean latitude near 0 to 135 for one near a pole.
  // Parallels of 30 and 60 have the mean 45, a reach of 112 and the far latitude -67 degrees.
  const double d = (p.phi1 + p.phi2) / 2, l = std::fabs(d) * kDeg46 / Common::half_pi + kDeg89;
  return sign > 0 ? d - l : d + l;
}

double conic_scale_radius_(double k) {
  // A scale factor of 1 gives 135 degrees and 2 gives 90; the clamp keeps the cap from closing to
  // nothing or covering the whole sphere.
  const double r = Common::pi - Common::pi / 4 * k;
  return r < Common::radians_per_degree ? Common::radians_per_degree : r > kDeg179 ? kDeg179 : r;
}

// The antimeridian cut of the central meridian with margin m over the
// latitudes south to north.
pe_horizon_t* cut_box_(double centre_meridian, double m, double south, double north) {
  const double l = pe_delta(centre_meridian);
  // c is the meridian opposite the centre. A centre of 10 degrees puts it at -170 and the box runs
  // from -170 to 190; -10 puts it at 170 and the box runs from -190 to 170, both less the margin.
  // Only a centre at 180 puts c near 0, which takes the west replicate.
  const double c = l > 0 ? l - Common::pi : l + Common::pi;
  if (c >= -m && c <= m) return box(c + m, south, c + Common::two_pi - m, north, PE_HORIZON_REPLICATE_WEST);
  if (c < -m) return box(c + m, south, c + Common::two_pi - m, north, PE_HORIZON_REPLICATE_BOTH);
  return box(c - Common::two_pi + m, south, c - m, north, PE_HORIZON_REPLICATE_BOTH);
}

struct Conic_ {
  int32_t code;
  const pe_prj_vector_t* projection;
  Cone_ cone;
};

pe_horizon_t* horizon_gcs_(const Conic_& z, const double sph[2], const double parm[16]) {
  const Parallels_ p = parallels_(parm);
  switch (z.cone) {
    case Cone_::albers:
      // A polar plane has no cut at the antimeridian, so the box ignores the central meridian and
      // needs no replicate.
      if (p.equal && p.polar1)
        return box(-kWide_turn, -Common::half_pi, kWide_turn, Common::half_pi, PE_HORIZON_REPLICATE_NONE);
      return pe_horizon_gcs_normal_cylindrical(sph, parm);
    case Cone_::equidistant: {
      if (p.equal && p.polar1)
        return box(-kWide_turn_9_, -Common::half_pi, kWide_turn_9_, Common::half_pi, PE_HORIZON_REPLICATE_NONE);
      if (!p.true_cone()) return cut_box_(parm[Parm::Central_Meridian.slot], 2e-9, -Common::half_pi, Common::half_pi);
      const double limit = equidistant_limit_(sph, p);
      if (cone_sign_(p, false) > 0) return cut_box_(parm[Parm::Central_Meridian.slot], 2e-9, -Common::half_pi, limit);
      return cut_box_(parm[Parm::Central_Meridian.slot], 2e-9, limit, Common::half_pi);
    }
    case Cone_::lambert: {
      if (p.equal && p.polar1) {
        const double r = conic_scale_radius_(parm[Parm::Scale_Factor.slot]);
        if (p.phi1 > 0)
          return box(-kWide_turn, Common::half_pi - r, kWide_turn, Common::half_pi, PE_HORIZON_REPLICATE_NONE);
        return box(-kWide_turn, -Common::half_pi, kWide_turn, r - Common::half_pi, PE_HORIZON_REPLICATE_NONE);
      }
      if (p.opposite) return pe_hzn_mercator_vector.horizon_gcs(sph, parm);
      if (p.polar()) return nullptr;
      const double sign = cone_sign_(p, true), far = lambert_far_(p, sign);
      return sign > 0 ? cut_box_(parm[Parm::Central_Meridian.slot], kHorizon_delta, far, Common::half_pi)
                      : cut_box_(parm[Parm::Central_Meridian.slot], kHorizon_delta, -Common::half_pi, far);
    }
  }
  return nullptr;
}

// The true-cone rings: the far pole along a parallel, then the side of the
// apex along limit (equidistant) or the apex itself (Lambert).
pe_horizon_t* cone_ring_(double sign, double far, double edge, bool apex, double limit) {
  // 1441 points along the far parallel, then the apex or 1441 points along limit, and the closing
  // point.
  const int size = apex ? 1443 : 2883;
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, size);
  if (h == nullptr) return nullptr;
  Writer w{h->coord};
  auto put = [&w](double x, double y) { w.put(x, y); };
  put(edge * sign, far);
  for (int i = 1; i <= 1439; ++i) put((Common::pi - i * kQuarter_degree) * sign, far);
  put(-edge * sign, far);
  if (apex) {
    put(0.0, sign * Common::half_pi);
  } else {
    put(-edge * sign, limit);
    // Counts up where the first loop counts down, so the ring comes back along the near side and
    // does not cross itself.
    for (int j = 1; j <= 1439; ++j) put((j * kQuarter_degree - Common::pi) * sign, limit);
    put(edge * sign, limit);
  }
  put(h->coord[0], h->coord[1]);
  return h;
}

pe_horizon_t* horizon_pcs_(const Conic_& z, const double sph[2], const double parm[16]) {
  const Parallels_ p = parallels_(parm);
  pe_horizon_t* h = nullptr;
  switch (z.cone) {
    case Cone_::albers:
      if (p.opposite && p.polar1) return nullptr;
      h = pe_horizon_pcs_conic1(sph, parm);
      break;
    case Cone_::equidistant:
      if (p.true_cone()) {
        const double sign = cone_sign_(p, false);
        h = cone_ring_(sign, -sign * Common::half_pi, kCut_9_, false, equidistant_limit_(sph, p));
      } else {
        h = pe_horizon_pcs_conic1(sph, parm);
      }
      break;
    case Cone_::lambert:
      if (p.equal && p.polar1) {
        h = pe_horizon_pcs_circle_setup(sph[0], 0.0, 0.0, p.phi1, conic_scale_radius_(parm[Parm::Scale_Factor.slot]),
                                        0.25);
      } else if (!p.opposite) {
        if (p.polar()) return nullptr;
        const double sign = cone_sign_(p, true);
        // The same latitude as lambert_far_, so the projected edge matches the geographic one.
        const double d = (p.phi1 + p.phi2) / 2, l = std::fabs(d) * kDeg46 / Common::half_pi + kDeg89;
        h = cone_ring_(sign, d - l * sign, kCut_13_, true, 0.0);
      } else {
        if (p.polar1) return nullptr;
        // The poles lie at infinity in the Mercator form, so the box stops at 89 degrees.
        h = box(-kCut_13_, -kDeg89, kCut_13_, kDeg89, PE_HORIZON_REPLICATE_NONE);
      }
      break;
  }
  return project(h, z.projection, sph, parm);
}

void convexity_(pe_pcsinfo_t* info, double n) {
  // The fan opens by n times 360 degrees. Up to n = 0.5 that is at most a half disc and stays
  // convex; 0.716 opens it to about 258 degrees and it is not. A NaN counts as not wide.
  const bool wide = n >= 0 ? n > 0.5 : n < -0.5;
  if (wide) {
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_CONVEX_HULL);
  } else {
    info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
  }
  info->flags |= PE_PCSINFO_DENSIFICATION_NEEDED;
}

int info_(const Conic_& z, pe_pcsinfo_t* info, pe_projcs_t*, const double sph[2], double angfactor,
          const double parm[16]) {
  const Parallels_ p = parallels_(parm);
  info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_EDGE_DUPLICATED);
  info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  if (z.cone == Cone_::lambert) {
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_ENTIRE_WORLD);
    if (p.equal && p.polar1) {
      info->pole_codes = p.phi1 > 0 ? 0x06 : 0x60;
      info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
    } else if (p.opposite) {
      info->pole_codes = 0x00;
      info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
    } else if (p.polar()) {
      // The flags and the central meridian have already been written when this returns -1.
      return -1;
    } else {
      info->pole_codes = cone_sign_(p, true) > 0 ? 0x05 : 0x50;
      convexity_(info, lambert_n_(sph, p));
    }
    return 0;
  }
  info->flags |= PE_PCSINFO_ENTIRE_WORLD;
  const double n = z.cone == Cone_::albers ? albers_n_(sph, p) : equidistant_info_n_(sph, p);
  if (p.opposite) {
    if (p.polar1) return -1;
    info->pole_codes = 0x99;
    info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
  } else if (p.equal && p.polar1) {
    info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
    info->pole_codes = p.phi1 > 0 ? 0xd6 : 0x6d;
  } else if (p.polar()) {
    const double polar = p.polar1 ? p.phi1 : p.phi2;
    info->pole_codes = polar >= 0 ? 0xd5 : 0x5d;
    convexity_(info, n);
  } else {
    info->pole_codes = 0xdd;
    // The near pole is an arc too, so the map is a fan with its tip cut away, a shape its hull
    // would overfill.
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_CONVEX_HULL);
    info->flags |= PE_PCSINFO_DENSIFICATION_NEEDED;
  }
  return 0;
}

int defaults_(const Conic_& z, pe_parameter_t* out[16]) {
  if (z.cone == Cone_::lambert)
    return make_defaults(
        out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code, Parm::Central_Meridian.code,
              Parm::Latitude_Of_Origin.code, Parm::Standard_Parallel_1.code, Parm::Standard_Parallel_2.code});
  return make_defaults(out,
                       {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                        Parm::Latitude_Of_Origin.code, Parm::Standard_Parallel_1.code, Parm::Standard_Parallel_2.code});
}

// |n| from the copy's loaded constants; NaN when they cannot be loaded.
double loaded_n_(pe_projcs_t* copy) {
  if (pe_projcs_load_constants(copy) == 0) return std::nan("");
  const double* d = pe_constants_dvals(pe_projcs_constants(copy));
  return d != nullptr ? std::fabs(d[0]) : std::nan("");
}

int pcsminmax_(const Conic_& z, pe_projcs_t* projcs, double min[2], double max[2]) {
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  Setup setup;
  prepare(copy, &setup);
  const Parallels_ p = parallels_(setup.parm);
  double points[20] = {};
  int count = 0;
  auto ten = [&](double reach, double top, double bottom) {
    const double lons[5] = {-Common::pi, -reach, 0.0, reach, Common::pi};
    for (int i = 0; i < 5; ++i) {
      points[4 * i] = lons[i];
      points[4 * i + 1] = top;
      points[4 * i + 2] = lons[i];
      points[4 * i + 3] = bottom;
    }
    count = 10;
  };
  if (z.cone == Cone_::equidistant) {
    double reach = Common::pi;
    if (!p.opposite) {
      const double n = loaded_n_(copy);
      // On the fan a longitude l is drawn at the angle n * l, so the sides are widest where that
      // angle is 90 degrees. With n at or below 0.5 this lies at or beyond 180 degrees, and reach
      // stays pi; so it does for the NaN from loaded_n_.
      if (n > 0.5) reach = Common::half_pi / n;
    }
    ten(reach, Common::half_pi, -Common::half_pi);
  } else if (p.equal && p.polar1) {
    const double r = Common::pi - Common::pi / 4 * setup.parm[Parm::Scale_Factor.slot];
    // The same clamp as conic_scale_radius_, written as a latitude: radii above 179 degrees end at
    // -89. A scale factor of 1 gives -45, negated for a south polar plane.
    double y = r > kDeg179                      ? -89 * Common::radians_per_degree
               : r < Common::radians_per_degree ? 89 * Common::radians_per_degree
                                                : Common::half_pi - r;
    if (p.phi1 < 0) y = -y;
    const double four[8] = {0, y, Common::half_pi, y, -Common::half_pi, y, Common::pi, y};
    for (int i = 0; i < 8; ++i) points[i] = four[i];
    count = 4;
  } else if (!p.opposite) {
    if (p.polar()) {
      pe_projcs_del(copy);
      return 0;
    }
    const double sign = cone_sign_(p, true), n = loaded_n_(copy), far = lambert_far_(p, sign);
    const double top = sign > 0 ? (n < 0.5 ? kNear_pole_ : Common::half_pi) : far;
    const double bottom = sign > 0 ? far : (n < 0.5 ? -kNear_pole_ : -Common::half_pi);
    double reach = Common::pi;
    if (n > 0.5) {
      const double x = 90.0 / n, lo = std::floor(4 * x) / 4, hi = std::ceil(4 * x) / 4;
      // Rounded to the nearest quarter degree, where the outline has its points: n = 0.716 gives x
      // = 125.7 and a reach of 125.75.
      reach = (x - lo < hi - x ? lo : hi) * Common::radians_per_degree;
    }
    ten(reach, top, bottom);
    if (n < 0.5) {
      for (int i = 0; i < count; ++i) {
        const double lon = points[2 * i], lat = points[2 * i + 1];
        // Moves the near-pole corners at plus and minus 180 degrees to the central meridian; the
        // far parallel's corners do not match the latitude test and stay.
        if (pe_eq(std::fabs(lat), kNear_pole_) && pe_eq(std::fabs(lon), Common::pi)) points[2 * i] = 0.0;
      }
    }
  } else {
    const double two[4] = {-Common::pi, -kDeg89, Common::pi, kDeg89};
    for (int i = 0; i < 4; ++i) points[i] = two[i];
    count = 2;
  }
  const int result = extent_of(copy, points, count, min, max);
  pe_projcs_del(copy);
  return result;
}

// Albers is left out, and pcsminmax_ accordingly treats what is not equidistant as Lambert.
constexpr bool has_extent_(const Conic_& z) { return z.cone != Cone_::albers; }

// Passed to Routines as template arguments, so the records must be known at compile time.
constexpr Conic_ albers_ = {43007, &pe_prj_albers_vector, Cone_::albers};
constexpr Conic_ lambert_ = {43020, &pe_prj_lambert_conformal_conic_vector, Cone_::lambert};
constexpr Conic_ equidistant_ = {43027, &pe_prj_equidistant_conic_vector, Cone_::equidistant};

}  // namespace

extern "C" {

const pe_hzn_vector_t pe_hzn_albers_vector = Routines<Conic_, albers_>::vector();
const pe_hzn_vector_t pe_hzn_lambert_conformal_conic_vector = Routines<Conic_, lambert_>::vector();
const pe_hzn_vector_t pe_hzn_equidistant_conic_vector = Routines<Conic_, equidistant_>::vector();

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
