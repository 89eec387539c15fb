/*
 * Projects points onto a cone and back, and hands over to the stereographic or the Mercator where
 * the cone degenerates into a plane or a cylinder. form_ classifies the parameters, and the
 * constants, forward and inverse routines each call it, so the constants held in d belong to the
 * formulas that read them. The true conic works in the shared Lambert_conic functions, which also
 * offer a fan that is not narrowed by the cone constant. A further hook and a check deal with
 * parameters given without standard parallels.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/lambert_conic.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Lambert conformal conic (43020), one or two standard parallels, with a
// scale factor and a latitude of origin. Source: Snyder, "Map Projections -
// A Working Manual" (USGS PP 1395), eqs. 15-1 to 15-11. Equal standard
// parallels at a pole are the polar stereographic (through the
// Stereographic's routines), parallels symmetric about the equator the
// Mercator (through Mercator's). Constants of the conic form:
//   0 n, the cone constant, 1 a F, 2 rho0 = a F t0^n, and on an ellipsoid
//   3..20 the conformal latitude constants (21; 3 on a sphere).
// The degenerate forms hold their delegate's constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr int parallel_1_ = Parm::Standard_Parallel_1.slot;
constexpr int parallel_2_ = Parm::Standard_Parallel_2.slot;
constexpr int origin_ = Parm::Latitude_Of_Origin.slot;
// Finite, positive values of t that the shared forward uses at and beyond the poles of a sphere,
// in place of the tangent.
constexpr double kSphere_north_t_ = 2.7755575615628914e-15;  // tan(pi/4 - 1.570796326794891/2)
constexpr double kSphere_south_t_ = 366869134531383.0;

// For rejected_ the constants routine returns -1, and forward and inverse return 0 with the
// coordinates untouched.
enum Form_ { conic_, polar_stereographic_, mercator_, rejected_ };

// Decided alike by the three routines from the parameters of each call.
Form_ form_(const double parm[16]) {
  // In degrees, (90, 90) is polar, (30, -30) and (0, 0) are Mercator, (90, 30) is rejected and
  // (30, 60) is conic. The order matters: equal parallels at a pole must be caught before the test
  // that rejects a parallel at a pole. Symmetric parallels must not reach the conic, as their cone
  // constant is 0 and is used as a divisor.
  const double phi1 = parm[parallel_1_], phi2 = parm[parallel_2_];
  if (pe_eq(phi1, phi2) != 0 && m::at_limit(phi1)) return polar_stereographic_;
  if (pe_eq(phi1, -phi2) != 0) return mercator_;
  if (m::at_limit(phi1) || m::at_limit(phi2)) return rejected_;
  return conic_;
}

// The delegates' parameters: the stereographic centred on the pole of the
// parallels, the Mercator true on the first parallel. The Mercator reads
// no scale factor; the conic applies its own.
void polar_parameters_(const double parm[16], double derived[16]) {
  // Slots that are not copied stay 0, so the delegate sees no leftover values from the conic's
  // parameters.
  for (int i = 0; i < 16; ++i) derived[i] = 0.0;
  derived[Parm::False_Easting.slot] = parm[Parm::False_Easting.slot];
  derived[Parm::False_Northing.slot] = parm[Parm::False_Northing.slot];
  derived[Parm::Central_Meridian.slot] = parm[Parm::Central_Meridian.slot];
  derived[Parm::Scale_Factor.slot] = parm[Parm::Scale_Factor.slot];
  // The stereographic's centre is the pole, not the conic's own latitude of origin; callers shift
  // y for that difference.
  derived[origin_] = parm[parallel_1_];
}

// The conic's latitude of origin and scale factor are left out; forward and inverse apply them
// around the delegate's call.
void mercator_parameters_(const double parm[16], double derived[16]) {
  for (int i = 0; i < 16; ++i) derived[i] = 0.0;
  derived[Parm::False_Easting.slot] = parm[Parm::False_Easting.slot];
  derived[Parm::False_Northing.slot] = parm[Parm::False_Northing.slot];
  derived[Parm::Central_Meridian.slot] = parm[Parm::Central_Meridian.slot];
  derived[parallel_1_] = parm[parallel_1_];
}

// The y of (lambda0, phi0) in the delegate's projection.
double origin_y_(pe_prj_fwd_rtn forward, const double sphere[2], const double derived[16], const double parm[16],
                 int32_t* ivals, double* dvals) {
  // A one-point array that the forward overwrites in place. The result is in the delegate's units:
  // with k0 for the stereographic, whose parameters hold it, and without k0 for the Mercator.
  double point[2] = {parm[Parm::Central_Meridian.slot], parm[origin_]};
  forward(sphere, derived, 1, point, ivals, dvals);
  return point[1];
}

// The two latitude functions of the cone, on a sphere or a spheroid. It borrows chi and does not
// own it, so it must not outlive the constants array.
struct Cone_ {
  double e2;
  bool spherical;
  // Read just when spherical is false. On a sphere the array has three values and this points past
  // the last one.
  const double* chi;  // conformal latitude constants (ellipsoid)

  // Falls from large values near the south pole through 1 at the equator to 0 at the north pole;
  // at 30 degrees on a sphere it is tan(30) = 0.577.
  double t(double phi) const {
    return spherical ? std::tan(Common::quarter_pi - phi / 2.0)
                     : std::tan(Common::quarter_pi - pe_phi_to_chi_wconst(e2, phi, chi) / 2.0);
  }
  // The radius of the parallel divided by the semi-major axis.
  double m(double phi) const { return spherical ? std::cos(phi) : std::cos(phi) / pe_w(e2, phi); }
};

int pe_prj_lambert_conformal_conic_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  double derived[16];
  switch (form_(parm)) {
    case polar_stereographic_:
      polar_parameters_(parm, derived);
      // The delegate attaches its own layout, which is why forward and inverse must send these
      // parameters to the same delegate.
      return pe_prj_stereographic_vector.constants(constants, sphere, derived);
    case mercator_:
      mercator_parameters_(parm, derived);
      return pe_prj_mercator_vector.constants(constants, sphere, derived);
    case rejected_:
      return -1;
    case conic_:
      break;
  }
  const bool spherical = m::is_sphere(sphere);
  const int k = spherical ? 3 : 21;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  // Filled before the first call to t, which reads them through cone.chi.
  if (!spherical) pe_chi_conformal_constants(sphere[1], d + 3, 0);
  const Cone_ cone{sphere[1], spherical, d + 3};
  const double phi1 = parm[parallel_1_], phi2 = parm[parallel_2_];
  // The absolute value keeps t0 from being slightly negative when the origin is at the north pole,
  // as pow of a negative base with a fractional exponent is NaN.
  const double t0 = std::fabs(cone.t(parm[origin_])), t1 = cone.t(phi1), t2 = cone.t(phi2);
  const double m1 = cone.m(phi1), m2 = cone.m(phi2);
  // With equal parallels the logarithm form would be 0/0, so the sine is used. The sign follows
  // the hemisphere of the cone: n is negative for a southern one, and then af and rho0 are
  // negative too.
  const double n =
      pe_eq(phi1, phi2) != 0 ? std::sin(phi1) : (std::log(m1) - std::log(m2)) / (std::log(t1) - std::log(t2));
  // On a sphere with both parallels and the origin at 30 degrees, n = 0.5, m1 = 0.8660 and t1^n =
  // 0.7598, so af = 2.2795a and rho0 = 1.7321a. The scale factor is not included; the shared
  // functions apply it.
  const double af = sphere[0] * m1 / (n * std::pow(t1, n));
  d[0] = n;
  d[1] = af;
  d[2] = af * std::pow(t0, n);
  return k;
}

int pe_prj_lambert_conformal_conic_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                       int32_t* ivals, double* dvals) {
  double derived[16];
  switch (form_(parm)) {
    case polar_stereographic_: {
      polar_parameters_(parm, derived);
      const pe_prj_fwd_rtn forward = pe_prj_stereographic_vector.forward;
      const int count = forward(sphere, derived, n, coord, ivals, dvals);
      // The stereographic measures y from the pole, so the shift is needed just when the latitude
      // of origin is elsewhere. Its y already includes the scale factor.
      if (pe_eq(parm[parallel_1_], parm[origin_]) == 0) {
        const double y0 = origin_y_(forward, sphere, derived, parm, ivals, dvals);
        for (int i = 0; i < 2 * n; i += 2) coord[i + 1] -= y0;
      }
      return count;
    }
    case mercator_: {
      mercator_parameters_(parm, derived);
      const pe_prj_fwd_rtn forward = pe_prj_mercator_vector.forward;
      const int count = forward(sphere, derived, n, coord, ivals, dvals);
      // On the equator the Mercator's y is 0, so the extra call is skipped.
      const double y0 = parm[origin_] != 0.0 ? origin_y_(forward, sphere, derived, parm, ivals, dvals) : 0.0;
      const double k0 = parm[Parm::Scale_Factor.slot];
      for (int i = 0; i < 2 * n; i += 2) {
        coord[i] *= k0;
        // The origin is subtracted before scaling because y0 was computed without k0; the inverse
        // divides first and then adds.
        coord[i + 1] = (coord[i + 1] - y0) * k0;
      }
      return count;
    }
    case rejected_:
      return 0;
    case conic_:
      break;
  }
  if (n <= 0) return 0;
  // The false argument selects the ordinary cone, where longitude differences are multiplied by n.
  return m::with_constants(
      pe_prj_lambert_conformal_conic_constants, sphere, parm, ivals, dvals,
      [&](int32_t*, double* d) { return m::Lambert_conic::forward(sphere, parm, d, false, n, coord); });
}

int pe_prj_lambert_conformal_conic_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                       int32_t* ivals, double* dvals) {
  double derived[16];
  switch (form_(parm)) {
    case polar_stereographic_: {
      polar_parameters_(parm, derived);
      if (pe_eq(parm[parallel_1_], parm[origin_]) == 0) {
        // The forward is used even in the inverse, because the shift is the plane y of the origin.
        // It is added back before the delegate sees the points.
        const double y0 = origin_y_(pe_prj_stereographic_vector.forward, sphere, derived, parm, ivals, dvals);
        for (int i = 0; i < 2 * n; i += 2) coord[i + 1] += y0;
      }
      return pe_prj_stereographic_vector.inverse(sphere, derived, n, coord, ivals, dvals);
    }
    case mercator_: {
      mercator_parameters_(parm, derived);
      const double y0 =
          parm[origin_] != 0.0 ? origin_y_(pe_prj_mercator_vector.forward, sphere, derived, parm, ivals, dvals) : 0.0;
      const double k0 = parm[Parm::Scale_Factor.slot];
      for (int i = 0; i < 2 * n; i += 2) {
        coord[i] /= k0;
        // Reverses (y - y0) * k0 from the forward: y = 0 gives back y0, the origin's latitude.
        coord[i + 1] = coord[i + 1] / k0 + y0;
      }
      return pe_prj_mercator_vector.inverse(sphere, derived, n, coord, ivals, dvals);
    }
    case rejected_:
      return 0;
    case conic_:
      break;
  }
  if (n <= 0) return 0;
  return m::with_constants(
      pe_prj_lambert_conformal_conic_constants, sphere, parm, ivals, dvals,
      [&](int32_t*, double* d) { return m::Lambert_conic::inverse(sphere, parm, d, false, n, coord); });
}

const Methods::Parameter_check lambert_conformal_conic_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_lambert_conformal_conic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  int valid = Methods::check_parameters(entries, lambert_conformal_conic_checks_, name, err);
  // Some latitude must fix the cone.
  if (entries[parallel_1_] == nullptr && entries[parallel_2_] == nullptr && entries[origin_] == nullptr) {
    Methods::report_missing(err, PE_ERR_ERROR, name, "Standard_Parallel_1/Standard_Parallel_2");
    valid = 0;
  }
  return valid;
}

// The same projection: equal false origin, scale, central meridian and
// latitude of origin, and the same two standard parallels in either order.
constexpr int lambert_conformal_conic_compared_slots_[] = {
    Parm::False_Easting.slot, Parm::False_Northing.slot, Parm::Scale_Factor.slot, Parm::Central_Meridian.slot, origin_};

// Values are compared exactly, without a tolerance. Parallels (30, 60) match (60, 30) but not (30,
// 45).
int pe_prj_lambert_conformal_conic_comp(const double a[16], const double b[16]) {
  if (!Methods::same_values(a, b, lambert_conformal_conic_compared_slots_)) return 0;
  return (a[parallel_1_] == b[parallel_1_] && a[parallel_2_] == b[parallel_2_]) ||
                 (a[parallel_1_] == b[parallel_2_] && a[parallel_2_] == b[parallel_1_])
             ? 1
             : 0;
}

// A latitude of origin alone is the one-parallel form at that latitude.
void pe_prj_lambert_conformal_conic_parm(pe_parameter_t* const entries[16], double values[16]) {
  // Acts in the one case that the validity check accepts without a parallel; given parallels are
  // not overwritten.
  if (entries[parallel_1_] == nullptr && entries[parallel_2_] == nullptr && entries[origin_] != nullptr)
    values[parallel_1_] = values[origin_];
}

}  // namespace

namespace Methods {
namespace Lambert_conic {

// d must hold the conic layout, and its n must not be 0. With full_angle the longitude is turned
// by its full amount, with the sign of n, while the radii still use n.
int forward(const double sphere[2], const double parm[16], const double* d, bool full_angle, int n, double* coord) {
  const bool spherical = is_sphere(sphere);
  const Cone_ cone{sphere[1], spherical, d + 3};
  const double cone_n = d[0], af = d[1], rho0 = d[2];
  const double lambda0 = parm[Parm::Central_Meridian.slot], k0 = parm[Parm::Scale_Factor.slot];
  const double angle_factor = full_angle ? (cone_n >= 0.0 ? 1.0 : -1.0) : cone_n;
  for (int i = 0; i < 2 * n; i += 2) {
    const double lambda = delta(coord[i] - lambda0);
    double phi = coord[i + 1];
    double t;
    // A latitude at or past a pole is treated as the pole. Keeping t positive and finite keeps t^n
    // finite for either sign of n. With n = 0.5 on a sphere, the north value gives about 5.3e-8,
    // so that pole lands next to the apex, not exactly on it.
    if (std::fabs(phi) > Common::half_pi || at_limit(phi)) {
      if (spherical) {
        t = phi >= 0.0 ? kSphere_north_t_ : kSphere_south_t_;
      } else {
        phi = phi >= 0.0 ? kPole_substitute : -kPole_substitute;
        t = cone.t(phi);
      }
    } else {
      t = cone.t(phi);
    }
    // Has the sign of af, so it is negative on a southern cone. At the latitude of origin it
    // equals rho0, and on the central meridian that gives x = y = 0.
    const double rho = af * std::pow(t, cone_n);
    const double theta = angle_factor * lambda;
    // The full fan reaches the quarter and half turns: sines exact there.
    coord[i] = k0 * rho * (full_angle ? pe_sin(theta) : std::sin(theta));
    coord[i + 1] = k0 * (rho0 - rho * (full_angle ? pe_cos(theta) : std::cos(theta)));
  }
  return n;
}

int inverse(const double sphere[2], const double parm[16], const double* d, bool full_angle, int n, double* coord) {
  const bool spherical = is_sphere(sphere);
  const double e2 = sphere[1];
  const double cone_n = d[0], af = d[1], rho0 = d[2];
  const double lambda0 = parm[Parm::Central_Meridian.slot], k0 = parm[Parm::Scale_Factor.slot];
  const double angle_factor = full_angle ? (cone_n >= 0.0 ? 1.0 : -1.0) : cone_n;
  for (int i = 0; i < 2 * n; i += 2) {
    // Scale removed and y measured from the cone's apex, so x and y become rho sin(theta) and rho
    // cos(theta).
    const double x = coord[i] / k0, y = rho0 - coord[i + 1] / k0;
    double rho = pe_zabs(x, y);
    // Gives rho the sign of af again, so that the ratio raised to a power below is not negative.
    if (cone_n < 0.0) rho = -rho;
    // On a southern cone rho is negative, so both arguments are negated to recover the forward's
    // theta and not one half a turn away.
    const double theta = cone_n > 0.0 ? std::atan2(x, y) : std::atan2(-x, -y);
    const double t = std::pow(rho / af, 1.0 / cone_n);
    // t = 1 gives 0 and t = 0.577 gives 30 degrees. At the apex rho is 0: for positive n, t is 0
    // and chi 90 degrees; for negative n, t is infinite and chi -90 degrees.
    const double chi = Common::half_pi - 2.0 * std::atan(t);
    double lambda = theta / angle_factor;
    // On the far edge of a cone about meridian 0, +pi rather than -pi.
    if (lambda0 == 0.0 && std::fabs(lambda) > Common::pi && std::fabs(lambda) < Common::pi + 1e-15)
      lambda = lambda >= 0.0 ? Common::pi : -Common::pi;
    coord[i] = pe_delta(lambda + lambda0);
    // On a sphere the conformal latitude is the latitude itself, and d has no values from index 3
    // on.
    coord[i + 1] = spherical ? chi : pe_chi_to_phi_wconst(e2, chi, d + 3);
  }
  return n;
}

}  // namespace Lambert_conic
}  // namespace Methods

extern "C" {

// Unlike the two azimuthal vectors and Laborde's, this one fills the last two slots, with the
// comparison routine and the parameter hook.
const pe_prj_vector_t pe_prj_lambert_conformal_conic_vector = {43020,
                                                               "KALDO",
                                                               "10.2.1",
                                                               "Lambert_Conformal_Conic",
                                                               pe_prj_lambert_conformal_conic_fwd,
                                                               pe_prj_lambert_conformal_conic_inv,
                                                               pe_prj_lambert_conformal_conic_constants,
                                                               pe_prj_lambert_conformal_conic_valid,
                                                               pe_prj_lambert_conformal_conic_comp,
                                                               pe_prj_lambert_conformal_conic_parm};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
