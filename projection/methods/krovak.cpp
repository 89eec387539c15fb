/*
 * Converts longitude and latitude pairs to the cone's plane and back, in place. Both directions
 * obtain one constants array through m::with_constants; forward goes to the Gauss sphere, the
 * turned sphere, polar coordinates on the cone and then the plane, and the inverse undoes these
 * stages in reverse order. The array's length and use depend on is_sphere, so constants must
 * belong to the same sphere and parameters as the points. A parameter hook supplies absent axis
 * scales before the values are used.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Krovak (Krovak, 43039): the oblique conformal conic of Czechoslovakia.
// The ellipsoid goes conformally onto the Gauss sphere about the latitude
// of the centre, the sphere is turned so that the cone's pole lies at
// Azimuth from its pole on the centre's meridian, and a conformal cone
// with the pseudo standard parallel is laid on it; the cone's plane is
// then scaled by X_Scale and Y_Scale and turned by XY_Plane_Rotation.
// Source: EPSG Guidance Note 7-2 (method 9819). On a sphere the first
// stage is the identity. Constants: 0 cos omega, 1 sin omega, 2 cos alpha',
// 3 sin alpha', 4 n, 5 c, and on an ellipsoid 6 B, 7 k, 8 pi / B, 9..26 the
// conformal latitude constants; alpha' is the azimuth, negated for a
// southern cone.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// B is at least 1, so pi / B can fall short of pi; the slack keeps points on that limit from being
// dropped through rounding.
constexpr double kBeyond_ = 1e-12;  // a longitude difference this far past pi / B is off the Gauss sphere

// Returns the number of doubles filled, or -1 when the array cannot be attached. A sphere stops
// after slot 5, so slots 6 and up may be read only on an ellipsoid.
int pe_prj_krovak_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  const int k = spherical ? 6 : 27;
  double* d = m::attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0], e2 = sphere[1], k0 = parm[Parm::Scale_Factor.slot];
  const double omega = pe_delta(parm[Parm::XY_Plane_Rotation.slot]);
  const double alpha = pe_delta(parm[Parm::Azimuth.slot]);
  const double phi_p = parm[Parm::Pseudo_Standard_Parallel_1.slot];
  d[0] = std::cos(omega);
  d[1] = std::sin(omega);
  const double n = std::sin(phi_p);
  // The sign of n marks the hemisphere of the cone: a parallel of -30 degrees gives n = -0.5 and
  // turns the sphere the other way.
  const double alpha1 = n >= 0.0 ? alpha : -alpha;
  d[2] = std::cos(alpha1);
  d[3] = std::sin(alpha1);
  d[4] = n;
  // Chosen so that the radius at the pseudo standard parallel is a k0 cot(phi_p) on a sphere. At
  // 30 degrees n = 0.5 and f is about 2.2795; times tan(30 degrees)^0.5, about 0.7598, this gives
  // 1.732, the cotangent. A southern parallel makes f, and so c and every nonzero rho, negative.
  const double f = std::cos(phi_p) / (n * std::pow(std::tan(Common::quarter_pi - phi_p * 0.5), n));
  if (spherical) {
    d[5] = a * k0 * f;
    return k;
  }
  const double phi_c = parm[Parm::Latitude_Of_Center.slot];
  const double s = std::sin(phi_c), c = std::cos(phi_c);
  // The geometric mean of the meridian and prime vertical radii at the centre, which is the radius
  // of the Gauss sphere.
  const double r = a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
  const double b = std::sqrt(1.0 + e2 * c * c * c * c / (1.0 - e2));
  // Must run before the next call, which reads slots 9 and up to get the centre's conformal
  // latitude.
  pe_chi_conformal_constants(e2, d + 9, 0);
  const double chi_c = pe_phi_to_chi_wconst(e2, phi_c, d + 9);
  const double u0 = std::asin(s / b);
  d[5] = r * k0 * f;
  d[6] = b;
  // Fixes k so that the centre's conformal latitude lands exactly on u0, its latitude on the Gauss
  // sphere.
  d[7] = std::tan(u0 * 0.5 + Common::quarter_pi) / std::pow(std::tan(chi_c * 0.5 + Common::quarter_pi), b);
  d[8] = Common::pi / b;
  return k;
}

// No cone for a pseudo standard parallel at the equator.
bool degenerate_(const double parm[16]) {
  return std::fabs(parm[Parm::Pseudo_Standard_Parallel_1.slot]) <= Common::negligible;
}

int pe_prj_krovak_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                      double* dvals) {
  // The equator test comes before the constants are built, because they divide by n = sin(phi_p).
  if (n <= 0 || degenerate_(parm)) return 0;
  return m::with_constants(pe_prj_krovak_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    const double e2 = sphere[1];
    const double cn = d[4], c = d[5];
    const double sx = parm[Parm::X_Scale.slot], sy = parm[Parm::Y_Scale.slot];
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double lambda = pe_delta(coord[i] - parm[Parm::Longitude_Of_Center.slot]);
      double u, v;
      if (spherical) {
        u = coord[i + 1];
        v = lambda;
      } else {
        // Such a point becomes NaN in both coordinates and is left out of the returned count,
        // while the loop goes on with the next pair.
        if (std::fabs(lambda) > d[8] + kBeyond_) {
          coord[i] = coord[i + 1] = pe_double_nan();
          continue;
        }
        const double chi = pe_phi_to_chi_wconst(e2, coord[i + 1], d + 9);
        u = 2.0 * (std::atan(d[7] * std::pow(std::tan(chi * 0.5 + Common::quarter_pi), d[6])) - Common::quarter_pi);
        v = d[6] * lambda;
      }
      // Latitude s and longitude dd about the cone's pole. With alpha' = 30 degrees, the point u =
      // 60, v = 0 gives 0.75 + 0.25 = 1, so s = 90 degrees: that point is the cone's pole.
      const double s = std::asin(std::sin(u) * d[2] + std::cos(u) * d[3] * std::cos(v));
      const double dd = std::atan2(std::sin(v) * std::cos(u), d[2] * std::cos(u) * std::cos(v) - d[3] * std::sin(u));
      double rho;
      if (s >= Common::half_pi || pe_eq(s, Common::half_pi)) {
        // The pole is the apex when n is positive. For negative n the radius would be infinite, so
        // a small fixed tangent keeps it finite; the opposite pole below is handled the same way
        // with the signs exchanged.
        rho = cn >= 0.0 ? 0.0 : c * std::pow(2.7755575615628914e-15, cn);
      } else if (s <= -Common::half_pi || pe_eq(s, -Common::half_pi)) {
        rho = cn < 0.0 ? 0.0 : c * std::pow(366869134531383.0, cn);
      } else {
        rho = c * std::pow(std::tan(Common::quarter_pi - s * 0.5), cn);
      }
      const double eps = cn * dd;
      const double xx = sx * rho * std::cos(eps);
      const double yy = -sy * rho * std::sin(eps);
      // Turns the plane counterclockwise by omega: at 90 degrees the point (1, 0) becomes (0, 1).
      coord[i] = d[0] * xx - d[1] * yy;
      coord[i + 1] = d[1] * xx + d[0] * yy;
      ++converted;
    }
    return converted;
  });
}

int pe_prj_krovak_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                      double* dvals) {
  if (n <= 0 || degenerate_(parm)) return 0;
  return m::with_constants(pe_prj_krovak_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const bool spherical = m::is_sphere(sphere);
    const double e2 = sphere[1];
    const double cn = d[4], c = d[5];
    const double sx = parm[Parm::X_Scale.slot], sy = parm[Parm::Y_Scale.slot];
    const double omega = pe_delta(parm[Parm::XY_Plane_Rotation.slot]);
    const bool turned = omega != 0.0 && std::fabs(omega) > Common::negligible;
    int converted = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      double x = coord[i], y = coord[i + 1];
      if (turned) {
        // The transposed rotation undoes the forward turn. The new x waits in xt because the next
        // line still needs the old one.
        const double xt = d[0] * x + d[1] * y;
        y = -d[1] * x + d[0] * y;
        x = xt;
      }
      const double xx = x / sx, yy = y / sy;
      double eps, rho = pe_zabs(xx, yy);
      if (cn > 0.0) {
        eps = std::atan2(-yy, xx);
      } else {
        // For negative n the forward rho is negative, which reverses both plane coordinates.
        // Flipping the signs here recovers eps, and negating rho makes rho / c positive again for
        // the power below.
        eps = std::atan2(yy, -xx);
        if (cn < 0.0) rho = -rho;
      }
      // At the apex rho is 0: for positive n the power is 0 and s is a quarter turn; for negative
      // n it is infinite, and the arctangent brings s to minus a quarter turn.
      const double s = 2.0 * (Common::quarter_pi - std::atan(std::pow(rho / c, 1.0 / cn)));
      const double dd = eps / cn;
      // The forward turn with the sign of sin alpha' reversed, leading back to Gauss sphere
      // latitude and longitude.
      const double u = std::asin(std::sin(s) * d[2] - std::cos(s) * d[3] * std::cos(dd));
      const double v = std::atan2(std::sin(dd) * std::cos(s), d[2] * std::cos(s) * std::cos(dd) + d[3] * std::sin(s));
      double lambda, phi;
      if (spherical) {
        lambda = v;
        phi = u;
      } else {
        lambda = v / d[6];
        if (std::fabs(lambda) > d[8] + kBeyond_) {
          coord[i] = coord[i + 1] = pe_double_nan();
          continue;
        }
        // Solves the forward relation tan(u / 2 + pi / 4) = k tan(chi / 2 + pi / 4)^B for chi.
        const double chi =
            2.0 * (std::atan(std::pow(std::tan(u * 0.5 + Common::quarter_pi) / d[7], 1.0 / d[6])) - Common::quarter_pi);
        phi = pe_chi_to_phi_wconst(e2, chi, d + 9);
      }
      coord[i] = pe_delta(lambda + parm[Parm::Longitude_Of_Center.slot]);
      coord[i + 1] = phi;
      ++converted;
    }
    return converted;
  });
}

// The values that place and shape the cone rank as errors; the axis scales rank as warnings, in
// keeping with the default they get below.
const Methods::Parameter_check krovak_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},
    {Parm::Longitude_Of_Center, PE_ERR_ERROR},
    {Parm::Latitude_Of_Center, PE_ERR_ERROR},
    {Parm::Pseudo_Standard_Parallel_1, PE_ERR_ERROR},
    {Parm::Azimuth, PE_ERR_ERROR},
    {Parm::X_Scale, PE_ERR_WARNING},
    {Parm::Y_Scale, PE_ERR_WARNING},
    {Parm::XY_Plane_Rotation, PE_ERR_WARNING},
};

int pe_prj_krovak_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, krovak_checks_, name, err);
}

// An absent axis scale (read as 0) is 1.
void pe_prj_krovak_parm(pe_parameter_t* const[16], double values[16]) {
  // The inverse divides by both scales, and a zero would flatten the forward result onto an axis.
  if (values[Parm::X_Scale.slot] == 0.0) values[Parm::X_Scale.slot] = 1.0;
  if (values[Parm::Y_Scale.slot] == 0.0) values[Parm::Y_Scale.slot] = 1.0;
}

}  // namespace

extern "C" {

// The last slot carries the hook for the axis scales; forward and inverse read the scales as given
// and apply no default themselves.
const pe_prj_vector_t pe_prj_krovak_vector = {43039,
                                              "KALDO",
                                              "10.2.1",
                                              "Krovak",
                                              pe_prj_krovak_fwd,
                                              pe_prj_krovak_inv,
                                              pe_prj_krovak_constants,
                                              pe_prj_krovak_valid,
                                              nullptr,
                                              pe_prj_krovak_parm};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
