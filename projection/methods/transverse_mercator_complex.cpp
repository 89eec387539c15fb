#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// The exact transverse Mercator (Transverse_Mercator_Complex, 43056): the
// conformal map of the ellipsoid in Jacobi elliptic functions of modulus e.
// Source: L. P. Lee, "Conformal projections based on elliptic functions"
// (Cartographica monograph 16, 1976): with w = psi + i dlambda (psi the
// isometric latitude), u solves w = atanh(sn u) - e atanh(e sn u) and the
// projected point is a k0 (E(u) - e2 sn u cn u / dn u). Both directions
// solve for u by complex Newton steps, so the result stays exact far from
// the central meridian. Near a pole sn u tends to 1 and atanh(sn u) loses
// its digits (it is infinite at the pole itself), so there the routines
// solve for v = K(m) - u instead (A&S 16.8, 17.4.13): sn u = cd v and
//   w = log((dn v + cn v) / (k' sn v)) - e atanh(e cd v),  zeta = E(m) - E(v),
// which hold the same values without the cancellation. A sphere uses
// Gauss_Kruger's closed formulas, through its vector (the spherical
// constants of the two are the same).
//
// Constants on an ellipsoid (25): 0 a k0, 1 1 - e2, 2 e, 3 2^-53 (kept, not
// read), 4 2^-52 and 5 sqrt(2^-53) the relative and absolute tolerances of
// the iterations, 6 the northing of the latitude of origin, 7..24 the
// conformal latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr int kY0_ = 6;
constexpr int kChi_block_ = 7;
constexpr int kEllipsoid_count_ = 25;
constexpr int kSteps_ = 50;

pe_dcomp_t scale_(pe_dcomp_t z, double k) { return {z.re * k, z.im * k}; }
pe_dcomp_t one_minus_(pe_dcomp_t z) { return {1.0 - z.re, -z.im}; }
pe_dcomp_t one_plus_(pe_dcomp_t z) { return {1.0 + z.re, z.im}; }

// Newton's step test: the correction is below the tolerances at u_new.
bool converged_(const double* d, pe_dcomp_t u_new, pe_dcomp_t u) {
  return pe_dcomp_abs(u_new) * d[4] + d[5] > 0.5 * pe_dcomp_abs(pe_dcomp_sub(u_new, u));
}

// Newton's method on a complex equation from *u: step(u, &f, &f_prime)
// gives the function and its derivative. The test follows the correction,
// so *u includes the last one; false after kSteps_ without convergence.
template <typename Step>
bool newton_(const double* d, pe_dcomp_t* u, Step step) {
  for (int i = 0; i < kSteps_; ++i) {
    pe_dcomp_t f, f_prime;
    step(*u, &f, &f_prime);
    const pe_dcomp_t u_new = pe_dcomp_sub(*u, pe_dcomp_div(f, f_prime));
    const bool done = converged_(d, u_new, *u);
    *u = u_new;
    if (done) return true;
  }
  return false;
}

// atanh(s) - e atanh(e s): the isometric latitude and longitude of sn u.
pe_dcomp_t isometric_(pe_dcomp_t s, double e) {
  return pe_dcomp_sub(pe_dcomp_atanh(s), scale_(pe_dcomp_atanh(scale_(s, e)), e));
}

// Beyond these the polar form takes over: an isometric latitude of 3 and a
// distance of 0.1 (in a k0) from the pole's image, about 640 km.
constexpr double kPolar_psi_ = 3.0;
constexpr double kPolar_distance_ = 0.1;

// The polar form of one spheroid.
struct Polar_ {
  double m;  // e2
  double e;
  double k1;         // sqrt(1 - e2)
  double e_atanh_e;  // e atanh(e): the isometric latitude's offset at the pole
  double E;          // E(m)

  // w of u = K - v and, when asked, its derivative by v, -dn^2 v / sn v.
  pe_dcomp_t w(pe_dcomp_t v, pe_dcomp_t* derivative) const {
    const pe_dcomp_t sv = pe_dcomp_sn(v, m);
    const pe_dcomp_t sv2 = pe_dcomp_mult(sv, sv);
    const pe_dcomp_t cn = pe_dcomp_sqrt(one_minus_(sv2));
    const pe_dcomp_t dn2 = one_minus_(scale_(sv2, m));
    const pe_dcomp_t dn = pe_dcomp_sqrt(dn2);
    const pe_dcomp_t cd = pe_dcomp_div(cn, dn);
    if (derivative != nullptr) *derivative = pe_dcomp_div({-dn2.re, -dn2.im}, sv);
    return pe_dcomp_sub(pe_dcomp_log(pe_dcomp_div(pe_dcomp_add(dn, cn), scale_(sv, k1))),
                        scale_(pe_dcomp_atanh(scale_(cd, e)), e));
  }
};

Polar_ polar_of_(double e2) {
  const double e = std::sqrt(e2);
  return {e2, e, std::sqrt(1.0 - e2), e * std::atanh(e), pe_ellint2(e2)};
}

int pe_prj_transverse_mercator_complex_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                           int32_t* ivals, double* dvals);

int pe_prj_transverse_mercator_complex_constants(pe_constants_t* constants, const double sphere[2],
                                                 const double parm[16]) {
  if (m::is_sphere(sphere)) return pe_prj_gauss_kruger_vector.constants(constants, sphere, parm);
  double* d = m::attach_constants(constants, kEllipsoid_count_);
  if (d == nullptr) return -1;
  const double e2 = sphere[1];
  d[0] = sphere[0] * parm[Parm::Scale_Factor.slot];
  d[1] = 1.0 - e2;
  d[2] = std::sqrt(e2);
  d[3] = 1.1102230246251565e-16;
  d[4] = 2.220446049250313e-16;
  d[5] = 1.0536712127723509e-08;
  const double phi0 = parm[Parm::Latitude_Of_Origin.slot];
  double y0 = 0.0;
  if (phi0 != 0.0 && std::fabs(phi0) > Common::negligible) {
    // The forward's own northing of the latitude of origin, computed with
    // a latitude of origin of 0 (so the nesting ends there).
    double origin_parm[16] = {};
    origin_parm[Parm::Central_Meridian.slot] = parm[Parm::Central_Meridian.slot];
    origin_parm[Parm::Scale_Factor.slot] = parm[Parm::Scale_Factor.slot];
    double point[2] = {parm[Parm::Central_Meridian.slot], phi0};
    // Without memory for its constants the call converts nothing and the
    // point keeps its latitude; the constants then fail too.
    if (pe_prj_transverse_mercator_complex_fwd(sphere, origin_parm, 1, point, nullptr, nullptr) != 1) return -1;
    y0 = point[1];
  }
  pe_chi_conformal_constants(e2, d + kChi_block_, 0);
  d[kY0_] = y0;
  return kEllipsoid_count_;
}

int pe_prj_transverse_mercator_complex_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                           int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  if (m::is_sphere(sphere)) return pe_prj_gauss_kruger_vector.forward(sphere, parm, n, coord, ivals, dvals);
  return m::with_constants(
      pe_prj_transverse_mercator_complex_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double e2 = sphere[1];
        const double e = d[2];
        const double lambda0 = parm[Parm::Central_Meridian.slot];
        const Polar_ polar = polar_of_(e2);
        int count = 0;
        for (int i = 0; i < 2 * n; i += 2) {
          const double dl = m::delta(coord[i] - lambda0);
          double phi = coord[i + 1];
          if (pe_eq(phi, Common::half_pi)) phi = m::kPole_substitute;
          if (pe_eq(phi, -Common::half_pi)) phi = -m::kPole_substitute;
          const double chi = pe_phi_to_chi_wconst(e2, phi, d + kChi_block_);
          const double psi = chi == 0.0 ? 0.0 : std::log(std::tan(0.5 * chi + Common::quarter_pi));
          if (std::fabs(psi) > kPolar_psi_) {
            // Near a pole: start from the first term of w's expansion at K,
            // v = (2 / k') exp(-(w + e atanh e)); work in the north.
            const pe_dcomp_t target = {std::fabs(psi), dl};
            const pe_dcomp_t scaled = pe_dcomp_exp({-(target.re + polar.e_atanh_e), -target.im});
            pe_dcomp_t v = scale_(scaled, 2.0 / polar.k1);
            const bool done = newton_(d, &v, [&](pe_dcomp_t at, pe_dcomp_t* f, pe_dcomp_t* f_prime) {
              *f = pe_dcomp_sub(polar.w(at, f_prime), target);
            });
            if (!done) {
              coord[i] = coord[i + 1] = pe_double_nan();
              continue;
            }
            const pe_dcomp_t ev = pe_dcomp_iellint2(v, e2);
            coord[i] = -d[0] * ev.im;
            coord[i + 1] = std::copysign(d[0] * (polar.E - ev.re), psi) - d[kY0_];
            ++count;
            continue;
          }
          const pe_dcomp_t w = {psi, dl};
          pe_dcomp_t u = pe_dcomp_asin(pe_dcomp_tanh(w));  // exact on a sphere
          const bool done = newton_(d, &u, [&](pe_dcomp_t at, pe_dcomp_t* f, pe_dcomp_t* f_prime) {
            const pe_dcomp_t s = pe_dcomp_sn(at, e2);
            const pe_dcomp_t es = scale_(s, e);
            const pe_dcomp_t cn = pe_dcomp_sqrt(pe_dcomp_mult(one_minus_(s), one_plus_(s)));
            const pe_dcomp_t dn = pe_dcomp_sqrt(pe_dcomp_mult(one_minus_(es), one_plus_(es)));
            *f = pe_dcomp_sub(isometric_(s, e), w);
            *f_prime = pe_dcomp_div({d[1], 0.0}, pe_dcomp_mult(cn, dn));
          });
          if (!done) {
            coord[i] = coord[i + 1] = pe_double_nan();
            continue;
          }
          const pe_dcomp_t s = pe_dcomp_sn(u, e2);
          const pe_dcomp_t es = scale_(s, e);
          const pe_dcomp_t cd = pe_dcomp_sqrt(
              pe_dcomp_div(pe_dcomp_mult(one_minus_(s), one_plus_(s)), pe_dcomp_mult(one_minus_(es), one_plus_(es))));
          const pe_dcomp_t zeta = pe_dcomp_sub(pe_dcomp_iellint2(u, e2), scale_(pe_dcomp_mult(s, cd), e2));
          coord[i] = d[0] * zeta.im;
          coord[i + 1] = d[0] * zeta.re - d[kY0_];
          ++count;
        }
        return count;
      });
}

int pe_prj_transverse_mercator_complex_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                           int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  if (m::is_sphere(sphere)) return pe_prj_gauss_kruger_vector.inverse(sphere, parm, n, coord, ivals, dvals);
  return m::with_constants(
      pe_prj_transverse_mercator_complex_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
        const double e2 = sphere[1];
        const double e = d[2];
        const double lambda0 = parm[Parm::Central_Meridian.slot];
        const Polar_ polar = polar_of_(e2);
        int count = 0;
        for (int i = 0; i < 2 * n; i += 2) {
          const pe_dcomp_t zeta = {(coord[i + 1] + d[kY0_]) / d[0], coord[i] / d[0]};
          // Near a pole's image: solve E(v) = E(m) - zeta in the north.
          const pe_dcomp_t offset = {polar.E - std::fabs(zeta.re), -zeta.im};
          if (pe_dcomp_abs(offset) < kPolar_distance_) {
            double lon = 0.0, chi = Common::half_pi;
            if (offset.re != 0.0 || offset.im != 0.0) {
              pe_dcomp_t v = offset;
              const bool done = newton_(d, &v, [&](pe_dcomp_t at, pe_dcomp_t* f, pe_dcomp_t* f_prime) {
                const pe_dcomp_t sv = pe_dcomp_sn(at, e2);
                *f = pe_dcomp_sub(pe_dcomp_iellint2(at, e2), offset);
                *f_prime = one_minus_(scale_(pe_dcomp_mult(sv, sv), e2));
              });
              if (!done) {
                coord[i] = coord[i + 1] = pe_double_nan();
                continue;
              }
              const pe_dcomp_t w = polar.w(v, nullptr);
              chi = 2.0 * std::atan(std::exp(w.re)) - Common::half_pi;
              lon = w.im;
            }
            coord[i] = pe_delta(lon + lambda0);
            coord[i + 1] = std::copysign(pe_chi_to_phi_wconst(e2, chi, d + kChi_block_), zeta.re);
            ++count;
            continue;
          }
          pe_dcomp_t u = zeta;
          const bool done = newton_(d, &u, [&](pe_dcomp_t at, pe_dcomp_t* f, pe_dcomp_t* f_prime) {
            const pe_dcomp_t s = pe_dcomp_sn(at, e2);
            const pe_dcomp_t s2 = pe_dcomp_mult(s, s);
            const pe_dcomp_t cn2 = one_minus_(s2);
            const pe_dcomp_t dn2 = one_minus_(scale_(s2, e2));
            const pe_dcomp_t cd = pe_dcomp_sqrt(pe_dcomp_div(cn2, dn2));
            *f = pe_dcomp_sub(pe_dcomp_sub(pe_dcomp_iellint2(at, e2), scale_(pe_dcomp_mult(s, cd), e2)), zeta);
            *f_prime = pe_dcomp_sub(dn2, scale_(pe_dcomp_sub(cn2, pe_dcomp_div(scale_(s2, d[1]), dn2)), e2));
          });
          if (!done) {
            coord[i] = coord[i + 1] = pe_double_nan();
            continue;
          }
          const pe_dcomp_t w = isometric_(pe_dcomp_sn(u, e2), e);
          const double chi = 2.0 * std::atan(std::exp(w.re)) - Common::half_pi;
          coord[i] = pe_delta(w.im + lambda0);
          coord[i + 1] = pe_chi_to_phi_wconst(e2, chi, d + kChi_block_);
          ++count;
        }
        return count;
      });
}

// The parameters are those of Gauss_Kruger.
int pe_prj_transverse_mercator_complex_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return pe_prj_gauss_kruger_vector.valid(entries, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_transverse_mercator_complex_vector = {43056,
                                                                   "KALDO",
                                                                   "10.2.1",
                                                                   "Transverse_Mercator_Complex",
                                                                   pe_prj_transverse_mercator_complex_fwd,
                                                                   pe_prj_transverse_mercator_complex_inv,
                                                                   pe_prj_transverse_mercator_complex_constants,
                                                                   pe_prj_transverse_mercator_complex_valid,
                                                                   nullptr,
                                                                   nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
