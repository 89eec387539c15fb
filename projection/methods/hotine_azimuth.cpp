/*
 * Turns a centre, an azimuth and a scale factor into the constants of an oblique central line,
 * converts points with them, and rotates the result to the map grid. The azimuth routines fill the
 * constants through the Hotine helpers further down, or use those passed in dvals, and then run
 * one of two point loops. The shared forward and inverse wrap whichever engine a Form names:
 * forward converts and then rotates, inverse rotates back and then converts. Coordinates are
 * overwritten in place, so those steps cannot be swapped. Engine and rectification share one slot
 * layout, which any constants routine named in a Form must fill.
 */
#include <algorithm>
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/hotine.h"
#include "projection/methods/routine_support.h"

// The azimuth engine of the Hotine oblique Mercator and the rectification
// every Hotine form shares. Source: Snyder, "Map Projections - A Working
// Manual" (USGS PP 1395), eqs. 9-11 to 9-47, in the arrangement with the
// aposphere constants B, E and the natural origin lambda0; latitudes go
// through the conformal latitude, so the same formulas hold on a sphere.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kFour_turns_half_ = 12.566370614359172;  // 720 degrees

// Slots of the layout in hotine.h. From kBlock on, the array is handed to the conformal latitude
// routines as a block of their own.
enum : int {
  kB = 0,
  kLn_e = 1,
  kLambda0 = 2,
  kSin_gamma0 = 3,
  kCos_gamma0 = 4,
  kSin_alpha = 5,
  kCos_alpha = 6,
  kU_centre = 7,
  kHalf_gamma0 = 8,
  kA_over_b = 9,
  kB_over_a = 10,
  kBlock = 11,
};

// The constants from the spheroid and the parameters into d (29 doubles,
// zeroed by the caller), the conformal block for the selected directions
// (the forward one is always among them).
void hotine_azimuth_fill_(double* d, const double sphere[2], const double parm[16], int selector) {
  double alpha = parm[Parm::Azimuth.slot];
  double lambda_c = parm[Parm::Longitude_Of_Center.slot];
  const m::Hotine::Centre_latitude centre = m::Hotine::centre_latitude(parm[Parm::Latitude_Of_Center.slot]);
  // Example: azimuth 30 degrees at the north pole puts the centre on the meridian 210, that is
  // -150, heading due north; the line crosses the pole and comes down along the meridian 30.
  if (m::at_limit(parm[Parm::Latitude_Of_Center.slot])) {
    // At a pole the azimuth names the meridians of the central line.
    lambda_c = pe_delta(parm[Parm::Latitude_Of_Center.slot] >= 0.0 ? alpha + Common::pi : alpha);
    alpha = parm[Parm::Latitude_Of_Center.slot] >= 0.0 ? 0.0 : Common::pi;
  }

  // The azimuth and its opposite give one central line.
  double sin_alpha, cos_alpha;
  // Folded into -90..90 degrees, so 120 becomes -60 and the cosine is never negative. A right
  // angle of either sign becomes +90 with a cosine of exactly 0, which store_line tests for.
  double alpha_n = pe_delta(alpha);
  if (m::at_limit(alpha_n)) {
    sin_alpha = 1.0;
    cos_alpha = 0.0;
  } else {
    if (alpha_n > Common::half_pi) alpha_n -= Common::pi;
    if (alpha_n < -Common::half_pi) alpha_n += Common::pi;
    sin_alpha = std::sin(alpha_n);
    cos_alpha = std::cos(alpha_n);
  }

  // This call also fills the conformal block. It comes first because gamma0 needs D, and lambda0
  // in turn needs gamma0. D is at least 1, which keeps the arc sine's argument within -1..1.
  const m::Hotine::Aposphere ap =
      m::Hotine::aposphere(sphere, parm[Parm::Scale_Factor.slot], centre, d + kBlock, selector);
  const double gamma0 = std::asin(sin_alpha / ap.d);
  const double lambda0 = pe_delta(lambda_c - m::Hotine::centre_offset(ap, gamma0));
  m::Hotine::store_line(d, ap, lambda0, gamma0, sin_alpha, cos_alpha, lambda_c);
}

void forward_points_(const double* d, double e2, int n, double* coord) {
  const double b = d[kB];
  const double ln_e = d[kLn_e];
  const double sin_g = d[kSin_gamma0];
  const double cos_g = d[kCos_gamma0];
  const double ab = d[kA_over_b];
  const double* block = d + kBlock;
  for (int i = 0; i < 2 * n; i += 2) {
    const double phi = coord[i + 1];
    double u, v;
    // At a pole the isometric latitude is infinite, so the limits of the general formulas are
    // used, whatever the longitude. With gamma0 = 30 degrees the north pole gets v = A/B ln tan(30
    // degrees), about -0.549 A/B. A zero gamma0 is set apart because the logarithm of a rounded
    // tan(pi/4) need not be exactly 0.
    if (m::at_limit(phi)) {
      u = ab * phi;
      v = d[kHalf_gamma0] == 0.0
              ? 0.0
              : ab * std::log(std::tan(Common::quarter_pi - (phi >= 0.0 ? 1.0 : -1.0) * d[kHalf_gamma0]));
    } else {
      const double dl = m::delta(coord[i] - d[kLambda0]);
      // q is the logarithm of E times the exponential of B times the isometric latitude, so its
      // hyperbolic sine and cosine need no explicit powers.
      const double q = b * m::Hotine::isometric(e2, phi, block) + ln_e;
      const double s = std::sinh(q);
      const double t = std::cosh(q);
      // B exceeds 1 on an ellipsoid, so a full turn of longitude is not a full turn of bl. The
      // difference therefore has to be reduced before it is multiplied.
      const double bl = b * dl;
      const double vv = std::sin(bl);
      u = ab * std::atan2(s * cos_g + vv * sin_g, std::cos(bl));
      const double uu = (vv * cos_g - s * sin_g) / t;
      v = ab * 0.5 * std::log((1.0 + uu) / (1.0 - uu));
    }
    coord[i] = v;
    coord[i + 1] = u;
  }
}

void inverse_points_(const double* d, double e2, int n, double* coord) {
  const double b = d[kB];
  const double ln_e = d[kLn_e];
  const double sin_g = d[kSin_gamma0];
  const double cos_g = d[kCos_gamma0];
  const double q = d[kB_over_a];
  const double* block = d + kBlock;
  for (int i = 0; i < 2 * n; i += 2) {
    const double vq = coord[i] * q;
    const double uq = coord[i + 1] * q;
    const double sinh_v = std::sinh(vq);
    const double sin_u = std::sin(uq);
    const double lambda = pe_delta(d[kLambda0] + std::atan2(sinh_v * cos_g + sin_u * sin_g, std::cos(uq)) / b);
    // This is tanh(q) of the forward conversion. In exact arithmetic it lies within -1..1, but
    // rounding can bring it to the ends, where the logarithm below has no finite value; those
    // points become poles.
    const double uu = (sin_u * cos_g - sinh_v * sin_g) / std::cosh(vq);
    double phi;
    if (uu >= 1.0 || uu <= -1.0) {
      phi = uu >= 0.0 ? Common::half_pi : -Common::half_pi;
    } else {
      // Undoes the forward steps in turn: the inverse hyperbolic tangent gives q, removing ln E
      // and dividing by B gives the isometric latitude, and the arc tangent gives the conformal
      // latitude.
      const double chi =
          2.0 * std::atan(std::exp((0.5 * std::log((1.0 + uu) / (1.0 - uu)) - ln_e) / b)) - Common::half_pi;
      phi = pe_chi_to_phi_wconst(e2, chi, block);
    }
    coord[i] = lambda;
    coord[i + 1] = phi;
  }
}

// The rotation of the grid and the origin of u.
struct Rectification_ {
  double sin_t, cos_t, u0;
};

// The constants must already be filled, since the angle at the centre, gamma0 and the centre's u
// are all read from d.
Rectification_ rectification_(const m::Hotine::Form& form, const double parm[16], const double* d) {
  Rectification_ r{d[kSin_alpha], d[kCos_alpha], form.origin == m::Hotine::Origin::centre ? d[kU_centre] : 0.0};
  if (form.rotation == m::Hotine::Rotation::grid_angle) {
    const double gamma_c = parm[Parm::XY_Plane_Rotation.slot];
    if (m::at_limit(gamma_c, kFour_turns_half_)) {
      r.sin_t = d[kSin_gamma0];
      r.cos_t = d[kCos_gamma0];
    } else {
      r.sin_t = std::sin(gamma_c);
      // An exact zero makes a quarter turn a plain exchange of axes: at +90 degrees x is u and y
      // is -v, with no trace of the other coordinate.
      r.cos_t = std::fabs(gamma_c) == Common::half_pi ? 0.0 : std::cos(gamma_c);
    }
  }
  return r;
}

}  // namespace

extern "C" {

int pe_prj_hotine_azimuth_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  double* d = m::attach_constants(constants, m::Hotine::kConstants);
  if (d == nullptr) return -1;
  // One container serves both directions, unlike the temporary constants below, which are filled
  // for a single call.
  hotine_azimuth_fill_(d, sphere, parm, 0);
  return m::Hotine::kConstants;
}

int pe_prj_hotine_azimuth_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                              double* dvals) {
  if (n <= 0) return 0;
  double local[m::Hotine::kConstants] = {};
  // When dvals is given, parm is not read at all, so the constants must have been made from the
  // same sphere and parameters.
  if (dvals == nullptr) hotine_azimuth_fill_(local, sphere, parm, 1);
  forward_points_(dvals != nullptr ? dvals : local, sphere[1], n, coord);
  return n;
}

int pe_prj_hotine_azimuth_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                              double* dvals) {
  if (n <= 0) return 0;
  double local[m::Hotine::kConstants] = {};
  if (dvals == nullptr) hotine_azimuth_fill_(local, sphere, parm, 3);
  inverse_points_(dvals != nullptr ? dvals : local, sphere[1], n, coord);
  return n;
}

}  // extern "C"

namespace Methods {
namespace Hotine {

// The shift keeps the cosine above zero, because aposphere divides by it. The literals match the
// shifted angle: 1 - (2e-7)^2 / 2 = 0.99999999999998.
Centre_latitude centre_latitude(double phi_c) {
  // 2e-7 radians off the pole, with its sine and cosine.
  if (at_limit(phi_c))
    return {std::copysign(Common::half_pi - 2e-7, phi_c), std::copysign(0.99999999999998, phi_c),
            1.9999999995595984e-07};
  return {phi_c, std::sin(phi_c), std::cos(phi_c)};
}

Aposphere aposphere(const double sphere[2], double k0, const Centre_latitude& centre, double* block, int selector) {
  const double a = sphere[0];
  const double e2 = sphere[1];
  const double cos2 = centre.cos * centre.cos;
  Aposphere ap;
  ap.b = std::sqrt(1.0 + e2 * cos2 * cos2 / (1.0 - e2));
  const double a0 = a * ap.b * std::sqrt(1.0 - e2) / (1.0 - e2 * centre.sin * centre.sin);
  ap.aa = a0 * k0;
  // The block has to be filled before isometric reads it on the next line.
  pe_chi_conformal_constants(e2, block, selector);
  ap.psi_c = isometric(e2, centre.phi, block);
  // D is 1 for a centre on the equator, and the lower bound stops rounding from making the square
  // root below NaN. On a sphere with the centre at 60 degrees, B = 1 and D = 2, ln F and psi_c are
  // both ln(2 + sqrt 3) = 1.317, and ln E is 0. The scale factor enters only A, so it does not
  // move the line.
  ap.d = std::fmax(1.0, a0 / (a * centre.cos / pe_w(e2, centre.phi)));
  const double ln_f = (centre.phi >= 0.0 ? 1.0 : -1.0) * std::log(ap.d + std::sqrt(ap.d * ap.d - 1.0));
  ap.ln_e = ln_f - ap.b * ap.psi_c;
  return ap;
}

double isometric(double e2, double phi, const double* block) {
  // Returns an exact 0 on the equator, where a rounded tan(pi/4) could leave a small residue. A
  // pole has no finite value, so callers deal with it beforehand.
  if (phi == 0.0) return 0.0;
  return std::log(std::tan(Common::quarter_pi + 0.5 * pe_phi_to_chi_wconst(e2, phi, block)));
}

double centre_offset(const Aposphere& ap, double gamma0) {
  const double g = std::sinh(ap.b * ap.psi_c + ap.ln_e);
  // The product reaches 1 when the azimuth at the centre is 90 degrees, and rounding past it would
  // give NaN. For a sphere with the centre at 60 degrees, g = sqrt 3 and tan(gamma0) = 1 / sqrt 3,
  // so the offset is 90 degrees.
  return std::asin(std::fmin(1.0, std::fmax(-1.0, g * std::tan(gamma0)))) / ap.b;
}

void store_line(double* d, const Aposphere& ap, double lambda0, double gamma0, double sin_alpha, double cos_alpha,
                double lambda_c) {
  const double sin_g = std::sin(gamma0);
  const double cos_g = std::fabs(gamma0) == Common::half_pi ? 0.0 : std::cos(gamma0);
  const double g = std::sinh(ap.b * ap.psi_c + ap.ln_e);
  const double dc = pe_delta(lambda_c - lambda0);
  // The centre's u by the forward formulas; along the equator simply A dc.
  const double u_c = cos_alpha == 0.0 || std::fabs(cos_alpha) <= Common::negligible
                         ? ap.aa * dc
                         : ap.aa / ap.b * std::atan2(g * cos_g + std::sin(ap.b * dc) * sin_g, std::cos(ap.b * dc));
  d[kB] = ap.b;
  d[kLn_e] = ap.ln_e;
  d[kLambda0] = lambda0;
  d[kSin_gamma0] = sin_g;
  d[kCos_gamma0] = cos_g;
  d[kSin_alpha] = sin_alpha;
  d[kCos_alpha] = cos_alpha;
  d[kU_centre] = u_c;
  // Kept halved for the pole case of the forward loop.
  d[kHalf_gamma0] = gamma0 * 0.5;
  d[kA_over_b] = ap.aa / ap.b;
  d[kB_over_a] = ap.b / ap.aa;
}

int forward(const Form& form, const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
            double* dvals) {
  if (n <= 0) return 0;
  return with_constants(form.constants, sphere, parm, ivals, dvals, [&](int32_t* iv, double* d) {
    const int result = form.forward(sphere, parm, n, coord, iv, d);
    const Rectification_ r = rectification_(form, parm, d);
    for (int i = 0; i < 2 * n; i += 2) {
      const double v = coord[i];
      // The origin is moved along the central line before the rotation; the inverse adds u0 back
      // only after rotating back.
      const double u = coord[i + 1] - r.u0;
      coord[i] = v * r.cos_t + u * r.sin_t;
      coord[i + 1] = u * r.cos_t - v * r.sin_t;
    }
    return result;
  });
}

int inverse(const Form& form, const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
            double* dvals) {
  if (n <= 0) return 0;
  return with_constants(form.constants, sphere, parm, ivals, dvals, [&](int32_t* iv, double* d) {
    const Rectification_ r = rectification_(form, parm, d);
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i];
      const double y = coord[i + 1];
      coord[i] = x * r.cos_t - y * r.sin_t;
      coord[i + 1] = y * r.cos_t + x * r.sin_t + r.u0;
    }
    return form.inverse(sphere, parm, n, coord, iv, d);
  });
}

}  // namespace Hotine
}  // namespace Methods

}  // namespace Projection
}  // namespace Kaldo_pelltide
