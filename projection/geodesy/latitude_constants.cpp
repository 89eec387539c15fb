/*
 * Splits each latitude conversion so that the work depending on the spheroid alone is done once. A
 * constants routine hands its two series tables to one filler, which writes the polynomial slots
 * and tells whether the closed-form slots must follow. A conversion then picks its branch from the
 * e2 it is given, not from the array, and the array carries no record of which slots were filled.
 * The e2 of the two calls must therefore agree, or a conversion can read slots that were not
 * written.
 */
#include "projection/geodesy/latitude_constants.h"

#include <cmath>

#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int forward_ = 1;
constexpr int inverse_ = 2;

// Fills the series slots the selector asks for; true when the closed-form
// slots are to be filled as well.
bool fill_series_(const Latitude_series_table& forward, const Latitude_series_table& inverse, double v, double e2,
                  double* constants, int selector) {
  if (selector == 0) {
    pe_series_chebyshev_(forward, v, constants);
    pe_series_chebyshev_(inverse, v, constants + 7);
    return true;
  }
  // From the limit up the selector bits are not looked at: the closed-form slots serve both
  // directions, so a selector of 1 readies the inverse as well, which it does not do below the
  // limit.
  if (e2 >= pe_series_limit_) return true;
  if (selector & forward_) pe_series_chebyshev_(forward, v, constants);
  if (selector & inverse_) pe_series_chebyshev_(inverse, v, constants + 7);
  return false;
}

// The polynomial gives only the difference from x, hence the added x; p is the start of either
// block of seven slots.
double series_(const double* p, double x) { return x + pe_series_sum_(p, x); }

}  // namespace

extern "C" {

void pe_beta_authalic_constants(double e2, double constants[18], int selector) {
  if (!fill_series_(pe_series_phi_to_beta_, pe_series_beta_to_phi_, e2, e2, constants, selector)) return;
  const double e = std::sqrt(e2);
  constants[14] = e;
  constants[15] = 2 * e;
  constants[16] = pe_authalic_pole_(e2, e);
  constants[17] = (1 - e2) / 2;
}

void pe_chi_conformal_constants(double e2, double constants[16], int selector) {
  if (!fill_series_(pe_series_phi_to_chi_, pe_series_chi_to_phi_, e2, e2, constants, selector)) return;
  const double e = std::sqrt(e2);
  constants[14] = e;
  constants[15] = e / 2;
}

void pe_mu_rectifying_constants(double e2, double constants[17], int selector) {
  // Both rectifying series run in the third flattening n, while the branch is still chosen by e2.
  // For e2 = 0.0067, below the limit, n is about 0.00168.
  const double n = pe_third_flattening_(e2);
  if (!fill_series_(pe_series_phi_to_mu_, pe_series_mu_to_phi_, n, e2, constants, selector)) return;
  constants[14] = e2 / 2;
  constants[15] = pe_ellint2(e2);
  constants[16] = 1 - e2;
}

double pe_phi_to_beta_wconst(double e2, double phi, const double constants[18]) {
  if (pe_latitude_unchanged_(e2, phi)) return phi;
  if (e2 < pe_series_limit_) return series_(constants, phi);
  return pe_phi_to_beta_closed_(constants[14], constants[15], constants[16], phi);
}

double pe_beta_to_phi_wconst(double e2, double beta, const double constants[18]) {
  if (pe_latitude_unchanged_(e2, beta)) return beta;
  if (e2 < pe_series_limit_) return series_(constants + 7, beta);
  return pe_beta_to_phi_closed_(e2, constants[14], constants[15], constants[16], constants[17], beta);
}

double pe_phi_to_chi_wconst(double e2, double phi, const double constants[16]) {
  if (pe_latitude_unchanged_(e2, phi)) return phi;
  if (e2 < pe_series_limit_) return series_(constants, phi);
  return pe_phi_to_chi_closed_(constants[14], constants[15], phi);
}

double pe_chi_to_phi_wconst(double e2, double chi, const double constants[16]) {
  if (pe_latitude_unchanged_(e2, chi)) return chi;
  if (e2 < pe_series_limit_) return series_(constants + 7, chi);
  return pe_chi_to_phi_closed_(constants[14], constants[15], chi);
}

double pe_phi_to_mu_wconst(double e2, double phi, const double constants[17]) {
  if (pe_latitude_unchanged_(e2, phi)) return phi;
  if (e2 < pe_series_limit_) return series_(constants, phi);
  return pe_phi_to_mu_closed_(e2, constants[14], constants[15], phi);
}

double pe_mu_to_phi_wconst(double e2, double mu, const double constants[17]) {
  if (pe_latitude_unchanged_(e2, mu)) return mu;
  if (e2 < pe_series_limit_) return series_(constants + 7, mu);
  return pe_mu_to_phi_closed_(e2, constants[14], constants[15], constants[16], mu);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
