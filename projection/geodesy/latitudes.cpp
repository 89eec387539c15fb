/*
 * Converts geodetic latitude to and from its auxiliary latitudes and derives radii, meridian arcs,
 * Cartesian coordinates and zone areas. The conformal, authalic and rectifying pairs share one
 * path: latitudes that do not change are returned first, spheroids below the series limit use a
 * coefficient table, and the others a closed form or an iteration. A table is first reduced to
 * seven polynomial coefficients for the spheroid, then evaluated at the latitude. The closed
 * routines take their spheroid constants as arguments and leave the test for unchanged latitudes
 * to their callers.
 */
#include "projection/geodesy/latitudes.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/numeric_internal.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

// Series tables: row k-1 is the harmonic sin 2kx, column j the power j+1.
const Latitude_series_table pe_series_phi_to_chi_ = {
    {-1.0 / 2, -5.0 / 24, -3.0 / 32, -281.0 / 5760, -7.0 / 240, -23453.0 / 1209600, -15353.0 / 1105920},
    {0, 5.0 / 48, 7.0 / 80, 697.0 / 11520, 93.0 / 2240, 114533.0 / 3870720, 20309.0 / 921600},
    {0, 0, -13.0 / 480, -461.0 / 13440, -1693.0 / 53760, -152953.0 / 5806080, -2504623.0 / 116121600},
    {0, 0, 0, 1237.0 / 161280, 131.0 / 10080, 429799.0 / 29030400, 185783.0 / 12773376},
    {0, 0, 0, 0, -367.0 / 161280, -308531.0 / 63866880, -239351.0 / 36495360},
    {0, 0, 0, 0, 0, 444337.0 / 638668800, 421111.0 / 237219840},
    {0, 0, 0, 0, 0, 0, -1202917.0 / 5535129600},
};

const Latitude_series_table pe_series_chi_to_phi_ = {
    {1.0 / 2, 5.0 / 24, 1.0 / 12, 13.0 / 360, 3.0 / 160, 1033.0 / 86400, 21443.0 / 2419200},
    {0, 7.0 / 48, 29.0 / 240, 811.0 / 11520, 81.0 / 2240, 445.0 / 24192, 1367.0 / 134400},
    {0, 0, 7.0 / 120, 81.0 / 1120, 3029.0 / 53760, 41261.0 / 1161216, 293723.0 / 14515200},
    {0, 0, 0, 4279.0 / 161280, 883.0 / 20160, 1246019.0 / 29030400, 10395563.0 / 319334400},
    {0, 0, 0, 0, 2087.0 / 161280, 340807.0 / 12773376, 251927.0 / 7983360},
    {0, 0, 0, 0, 0, 150419.0 / 22809600, 0.016307526867422702},
    {0, 0, 0, 0, 0, 0, 2396347.0 / 691891200},
};

// Entries below the diagonal are zero because harmonic k starts at power k; pe_series_chebyshev_
// relies on this by starting its sums there.
const Latitude_series_table pe_series_phi_to_beta_ = {
    {-1.0 / 3, -31.0 / 180, -59.0 / 560, -42811.0 / 604800, -605399.0 / 11975040, -0.03771903131774164,
     -0.028103213345957733},
    {0, 17.0 / 360, 61.0 / 1260, 76969.0 / 1814400, 215431.0 / 5987520, 0.03039299050403961, 0.025106317130422894},
    {0, 0, -383.0 / 45360, -3347.0 / 259200, -1751791.0 / 119750400, -0.01489322667318148, -0.014527660868321003},
    {0, 0, 0, 6007.0 / 3628800, 201293.0 / 59875200, 0.004659863128861145, 0.005820225528806878},
    {0, 0, 0, 0, -5839.0 / 17107200, -0.0008638920327908423, -0.0015590726488279858},
    {0, 0, 0, 0, 0, 7.268428032179134e-05, 0.0002517739959249549},
    {0, 0, 0, 0, 0, 0, -1.8601548066063426e-05},
};

const Latitude_series_table pe_series_beta_to_phi_ = {
    {1.0 / 3, 31.0 / 180, 517.0 / 5040, 120389.0 / 1814400, 1362253.0 / 29937600, 0.032662094794535274,
     0.023353554499824156},
    {0, 23.0 / 360, 251.0 / 3780, 102287.0 / 1814400, 450739.0 / 9979200, 0.035538758108471236, 0.0285767683103097},
    {0, 0, 761.0 / 45360, 47561.0 / 1814400, 434501.0 / 14968800, 0.028071918829056176, 0.025466293397593},
    {0, 0, 0, 0.005009093915343916, 625511.0 / 59875200, 0.01428374584765127, 0.01594339011978452},
    {0, 0, 0, 0, 48017.0 / 29937600, 0.0041840877223648385, 0.006955425443924856},
    {0, 0, 0, 0, 0, 0.0005366632882822808, 0.001649183676844336},
    {0, 0, 0, 0, 0, 0, 0.0001878436562308182},
};

// This table and the two after it run in the third flattening n, not in e2. Harmonic k then has
// only the powers k, k + 2, k + 4 and so on, so the zeros in between are true coefficients.
const Latitude_series_table pe_series_phi_to_mu_ = {
    {-3.0 / 2, 0, 9.0 / 16, 0, -3.0 / 32, 0, 57.0 / 2048},
    {0, 15.0 / 16, 0, -15.0 / 32, 0, 135.0 / 2048, 0},
    {0, 0, -35.0 / 48, 0, 105.0 / 256, 0, -105.0 / 2048},
    {0, 0, 0, 315.0 / 512, 0, -189.0 / 512, 0},
    {0, 0, 0, 0, -693.0 / 1280, 0, 693.0 / 2048},
    {0, 0, 0, 0, 0, 1001.0 / 2048, 0},
    {0, 0, 0, 0, 0, 0, -6435.0 / 14336},
};

const Latitude_series_table pe_series_mu_to_phi_ = {
    {3.0 / 2, 0, -27.0 / 32, 0, 269.0 / 512, 0, -6607.0 / 24576},
    {0, 21.0 / 16, 0, -55.0 / 32, 0, 6759.0 / 4096, 0},
    {0, 0, 151.0 / 96, 0, -417.0 / 128, 0, 87963.0 / 20480},
    {0, 0, 0, 1097.0 / 512, 0, -15543.0 / 2560, 0},
    {0, 0, 0, 0, 8011.0 / 2560, 0, -69119.0 / 6144},
    {0, 0, 0, 0, 0, 293393.0 / 61440, 0},
    {0, 0, 0, 0, 0, 0, 6845701.0 / 860160},
};

// The arc series before division by its mean term, for pe_q. Dividing by 1 + n^2/4 + ... gives
// pe_series_phi_to_mu_: the n^3 entry of sin 2x becomes 3/16 + 3/2 * 1/4 = 9/16.
const Latitude_series_table pe_series_meridian_arc_ = {
    {-3.0 / 2, 0, 3.0 / 16, 0, 3.0 / 128, 0, 15.0 / 2048},
    {0, 15.0 / 16, 0, -15.0 / 64, 0, -75.0 / 2048, 0},
    {0, 0, -35.0 / 48, 0, 175.0 / 768, 0, 245.0 / 6144},
    {0, 0, 0, 315.0 / 512, 0, -441.0 / 2048, 0},
    {0, 0, 0, 0, -693.0 / 1280, 0, 2079.0 / 10240},
    {0, 0, 0, 0, 0, 1001.0 / 2048, 0},
    {0, 0, 0, 0, 0, 0, -6435.0 / 14336},
};

// Sums the amplitude of each harmonic at v, then regroups the harmonics by powers of cos 2x, so
// that a latitude needs one sine and one cosine instead of seven sines. The variable v must be the
// one the table was expanded in.
void pe_series_chebyshev_(const Latitude_series_table& table, double v, double p[7]) {
  double power[7];
  power[0] = v;
  for (int j = 1; j < 7; ++j) power[j] = power[j - 1] * v;
  double c[8];  // c[1..7]
  for (int k = 0; k < 7; ++k) {
    double sum = 0.0;
    for (int j = k; j < 7; ++j) sum += table[k][j] * power[j];
    c[k + 1] = sum;
  }
  // sin 2kx / sin 2x = U_{k-1}(cos 2x), collected by powers of cos 2x.
  p[0] = c[1] - c[3] + c[5] - c[7];
  p[1] = 2 * c[2] - 4 * c[4] + 6 * c[6];
  // For example, with t = cos 2x the third harmonic is sin 6x / sin 2x = 4 t^2 - 1, which puts 4
  // c[3] here and -c[3] in p[0].
  p[2] = 4 * c[3] - 12 * c[5] + 24 * c[7];
  p[3] = 8 * c[4] - 32 * c[6];
  p[4] = 16 * c[5] - 80 * c[7];
  p[5] = 32 * c[6];
  p[6] = 64 * c[7];
}

double pe_series_sum_(const double p[7], double x) {
  const double t = std::cos(2 * x);
  double sum = p[6];
  for (int i = 5; i >= 0; --i) sum = sum * t + p[i];
  return std::sin(2 * x) * sum;
}

// With r = b / a this equals (a - b) / (a + b). For e2 = 0.36, r is 0.8 and n is 0.2 / 1.8, about
// 0.111.
double pe_third_flattening_(double e2) {
  const double r = std::sqrt(1 - e2);
  return (1 - r) / (1 + r);
}

namespace {

double series_convert_(const Latitude_series_table& table, double v, double x) {
  double p[7];
  pe_series_chebyshev_(table, v, p);
  return x + pe_series_sum_(p, x);
}

// ln((1 - e s) / (1 + e s)) / (2 e), the logarithmic term of the authalic q.
double authalic_log_(double e, double two_e, double s) { return std::log((1 - e * s) / (1 + e * s)) / two_e; }

// Twice the arc tangent of this value less pi/2 gives the angle back, which is how both conformal
// routines return to a latitude.
double conformal_tangent_factor_(double angle) { return std::tan(Common::quarter_pi + angle / 2); }

}  // namespace

// Spheres, the equator and the poles are fixed points of these conversions. The test also keeps
// the poles away from tan(pi/2) and from the division by cos phi in the authalic inverse. A
// latitude close enough to a pole is returned as given, not moved onto it.
bool pe_latitude_unchanged_(double e2, double lat) {
  if (e2 < Common::negligible) return true;
  if (lat == 0.0) return true;
  const double pole = lat >= 0 ? Common::half_pi : -Common::half_pi;
  return lat == pole || pe_eq(lat, pole);
}

// The factor 1 - e2 of q is left out here and in both closed authalic routines; it cancels in
// their ratio, so a full q must not be mixed in.
double pe_authalic_pole_(double e2, double e) { return 1 / (1 - e2) - authalic_log_(e, 2 * e, 1); }

double pe_phi_to_chi_closed_(double e, double half_e, double phi) {
  const double es = e * std::sin(phi);
  return 2 * std::atan(conformal_tangent_factor_(phi) * std::pow((1 - es) / (1 + es), half_e)) - Common::half_pi;
}

// Fixed-point iteration: t depends on chi alone, while the eccentricity factor is taken at the
// latest phi. If the passes run out, the last iterate is returned without notice.
double pe_chi_to_phi_closed_(double e, double half_e, double chi) {
  const double t = conformal_tangent_factor_(chi);
  double phi = chi;
  for (int i = 0; i < 30001; ++i) {
    const double es = e * std::sin(phi);
    const double next = 2 * std::atan(t * std::pow((1 + es) / (1 - es), half_e)) - Common::half_pi;
    const bool done = next == phi || pe_eq(next, phi);
    phi = next;
    if (done) break;
  }
  return phi;
}

double pe_phi_to_beta_closed_(double e, double two_e, double q_pole, double phi) {
  const double s = std::sin(phi);
  const double es = e * s;
  double x = (s / (1 - es * es) - authalic_log_(e, two_e, s)) / q_pole;
  // Rounding can push the ratio just past 1 near the poles; NaN stays NaN.
  if (x > 1) x = 1;
  if (x < -1) x = -1;
  return std::asin(x);
}

double pe_beta_to_phi_closed_(double e2, double e, double two_e, double q_pole, double half_one_minus_e2, double beta) {
  const double q = q_pole * std::sin(beta);
  // The first guess is exact in the limit of a sphere: as e2 nears 0, q_pole nears 2, so a beta of
  // 30 degrees gives q = 1 and asin(0.5), again 30 degrees.
  double phi = std::asin(half_one_minus_e2 * q);
  double previous_step = Common::pi;
  int oscillations = 0;
  for (int i = 0; i < 500; ++i) {
    const double s = std::sin(phi);
    const double u = 1 - e2 * s * s;
    // A Newton step: the derivative of s / u less the logarithmic term is 2 cos phi / u^2, so the
    // residual is multiplied by its reciprocal.
    const double next = phi + u * u / (2 * std::cos(phi)) * (q - s / u + authalic_log_(e, two_e, s));
    if (next == phi || pe_eq(next, phi)) {
      phi = next;
      break;
    }
    // Near the pole the step can flip sign forever; settle on the midpoint.
    const double step = next - phi;
    // The sum is near zero when this step undoes the last one. Six such reversals in a row are
    // needed before the midpoint is taken; a step of another kind resets the count.
    const double swing = step + previous_step;
    oscillations = (swing == 0 || std::fabs(swing) <= Common::negligible) ? oscillations + 1 : 0;
    if (oscillations > 5) {
      phi = (next + phi) / 2;
      break;
    }
    previous_step = step;
    phi = next;
  }
  // Folds back an iterate that has passed a pole: 1.6 becomes pi - 1.6, about 1.5416.
  return std::asin(std::sin(phi));
}

// The meridian arc from the equator, in units of a, is taken as a share of the quarter arc and
// scaled so that the pole gets pi/2. Working on the absolute value makes the two hemispheres exact
// mirrors.
double pe_phi_to_mu_closed_(double e2, double half_e2, double quarter_arc, double phi) {
  const double x = std::fabs(phi);
  const double mu = (pe_iellint2amp(x, e2) - std::sin(2 * x) * half_e2 / pe_w(e2, x)) / quarter_arc * Common::half_pi;
  return phi < 0 ? -mu : mu;
}

// Newton's iteration for the latitude whose meridian arc matches mu, starting from mu itself. Arc
// and target are both divided by 1 - e2, which leaves the derivative as 1 / w^3; the step is
// therefore the difference times w^3.
double pe_mu_to_phi_closed_(double e2, double half_e2, double quarter_arc, double one_minus_e2, double mu) {
  constexpr int steps = 50;
  double x = std::fabs(mu);
  const double target = quarter_arc * x / (Common::half_pi * one_minus_e2);
  // A step is a fixed function of x. Near the root rounding often makes the
  // iterates cycle without ever meeting the stopping test; once an iterate
  // repeats, the remaining steps only go round the cycle, so the iterate of
  // the last step is read off it instead of being computed.
  double iterates[steps + 1];
  iterates[0] = x;
  for (int i = 0; i < steps; ++i) {
    const double w = pe_w(e2, x);
    const double arc = (pe_iellint2amp(x, e2) - std::sin(2 * x) * half_e2 / w) / one_minus_e2;
    const double correction = (arc - target) * w * w * w;
    x -= correction;
    if (std::fabs(correction) <= 1e-16) break;
    iterates[i + 1] = x;
    // The search starts at i because x has just been stored in slot i + 1 and would match itself
    // there.
    int repeated = i;
    while (repeated >= 0 && iterates[repeated] != x) --repeated;
    if (repeated >= 0) {
      // If step i = 6 gives the value already in slot 5, the period is 7 - 5 = 2 and (50 - 5) % 2
      // = 1 selects slot 6, the value step 50 would have reached.
      const int period = i + 1 - repeated;
      x = iterates[repeated + (steps - repeated) % period];
      break;
    }
  }
  return mu < 0 ? -x : x;
}

extern "C" {

int pe_eq(double x, double y) { return pe_eq_(x, y) ? 1 : 0; }

// The result lies in -pi .. pi with both ends kept as given, so pi and -pi are not merged.
// Infinities and NaN give NaN.
double pe_delta(double angle) {
  // Already reduced: fmod would give the angle back, at many times the cost.
  if (std::fabs(angle) <= Common::pi) return angle;
  if (!std::isfinite(angle)) return pe_double_nan();
  double r = std::fmod(angle, Common::two_pi);
  // The remainder is less than one turn in size, so a single correction is enough: 4 becomes 4 - 2
  // pi, about -2.283.
  if (r < -Common::pi) return r + Common::two_pi;
  if (r > Common::pi) return r - Common::two_pi;
  return r;
}

// The result lies within pi of the centre, not in -pi .. pi: with centre 3, the angle -3 becomes
// about 3.283.
double pe_delta_center(double angle, double centre) { return centre + pe_delta(angle - centre); }

double pe_w(double e2, double phi) {
  const double s = std::sin(phi);
  return std::sqrt(1 - e2 * s * s);
}

double pe_m(double a, double e2, double phi) {
  const double w = pe_w(e2, phi);
  return a * (1 - e2) / (w * w * w);
}

double pe_n(double a, double e2, double phi) { return a / pe_w(e2, phi); }

double pe_phi_to_chi(double e2, double phi) {
  if (pe_latitude_unchanged_(e2, phi)) return phi;
  if (e2 < pe_series_limit_) return series_convert_(pe_series_phi_to_chi_, e2, phi);
  const double e = std::sqrt(e2);
  return pe_phi_to_chi_closed_(e, e / 2, phi);
}

double pe_chi_to_phi(double e2, double chi) {
  if (pe_latitude_unchanged_(e2, chi)) return chi;
  if (e2 < pe_series_limit_) return series_convert_(pe_series_chi_to_phi_, e2, chi);
  const double e = std::sqrt(e2);
  return pe_chi_to_phi_closed_(e, e / 2, chi);
}

double pe_phi_to_beta(double e2, double phi) {
  if (pe_latitude_unchanged_(e2, phi)) return phi;
  if (e2 < pe_series_limit_) return series_convert_(pe_series_phi_to_beta_, e2, phi);
  const double e = std::sqrt(e2);
  return pe_phi_to_beta_closed_(e, 2 * e, pe_authalic_pole_(e2, e), phi);
}

double pe_beta_to_phi(double e2, double beta) {
  if (pe_latitude_unchanged_(e2, beta)) return beta;
  if (e2 < pe_series_limit_) return series_convert_(pe_series_beta_to_phi_, e2, beta);
  const double e = std::sqrt(e2);
  return pe_beta_to_phi_closed_(e2, e, 2 * e, pe_authalic_pole_(e2, e), (1 - e2) / 2, beta);
}

double pe_phi_to_mu(double e2, double phi) {
  if (pe_latitude_unchanged_(e2, phi)) return phi;
  if (e2 < pe_series_limit_) {
    return series_convert_(pe_series_phi_to_mu_, pe_third_flattening_(e2), phi);
  }
  return pe_phi_to_mu_closed_(e2, e2 / 2, pe_ellint2(e2), phi);
}

double pe_mu_to_phi(double e2, double mu) {
  if (pe_latitude_unchanged_(e2, mu)) return mu;
  if (e2 < pe_series_limit_) {
    return series_convert_(pe_series_mu_to_phi_, pe_third_flattening_(e2), mu);
  }
  return pe_mu_to_phi_closed_(e2, e2 / 2, pe_ellint2(e2), 1 - e2, mu);
}

}  // extern "C"

namespace {

// Folds a latitude into [0, pi/2] the way the parametric conversions read it
// and applies the tangent scaling unless it lies on the pole.
double parametric_convert_(double phi, double tan_scale) {
  // The sign is that of the sine, not of phi, so an angle beyond a pole lands in the right
  // hemisphere: 210 degrees folds to 30 and becomes -30 before scaling.
  const double sign = std::sin(phi) < 0 ? -1.0 : 1.0;
  double r = std::fabs(std::fmod(phi, Common::pi));
  if (r > Common::half_pi) r = Common::pi - r;
  if (!(r == Common::half_pi || pe_eq(r, Common::half_pi))) r = std::atan(tan_scale * std::tan(r));
  return sign * r;
}

}  // namespace

extern "C" {

double pe_phi_to_eta(double e2, double phi) { return parametric_convert_(phi, std::sqrt(1 - e2)); }

double pe_eta_to_phi(double e2, double eta) { return parametric_convert_(eta, 1 / std::sqrt(1 - e2)); }

// For e2 = 0.36 and phi = 45 degrees this gives atan(0.64), about 32.6 degrees, where
// pe_phi_to_eta gives atan(0.8), about 38.7. Needing no pole test, atan2 also leaves an angle
// beyond a pole there instead of folding it as the parametric pair does.
double pe_phi_to_phig(double e2, double phi) { return std::atan2((1 - e2) * std::sin(phi), std::cos(phi)); }

double pe_phig_to_phi(double e2, double phig) { return std::atan2(std::sin(phig), (1 - e2) * std::cos(phig)); }

double pe_auth_r(double a, double e2) {
  // The formula below would be 0 / 0 at e = 0; its limit there is a.
  if (e2 < Common::negligible) return a;
  const double e = std::sqrt(e2);
  return a * std::sqrt((1 - (1 - e2) / (2 * e) * std::log((1 - e) / (1 + e))) / 2);
}

double pe_rect_r(double a, double e2) {
  if (e2 < Common::negligible) return a;
  return a * pe_ellint2(e2) / Common::half_pi;
}

double pe_q(double a, double e2, double phi) {
  if (e2 >= pe_series_limit_) {
    return a * (pe_iellint2amp(phi, e2) - e2 * std::sin(2 * phi) / (2 * pe_w(e2, phi)));
  }
  const double n = pe_third_flattening_(e2);
  const double n2 = n * n;
  double p[7];
  pe_series_chebyshev_(pe_series_meridian_arc_, n, p);
  return a / (1 + n) * ((1 + n2 / 4 + n2 * n2 / 64 + n2 * n2 * n2 / 256) * phi + pe_series_sum_(p, phi));
}

double pe_q90(double a, double e2) {
  if (e2 >= pe_series_limit_) return a * pe_elliptic2_complete(e2);
  const double n = pe_third_flattening_(e2);
  const double n2 = n * n;
  // This is pe_q at pi/2, where every sin 2kx vanishes and only the linear term is left. The
  // polynomial in n must match the one in pe_q, or the quarter arc and an arc up to the pole would
  // disagree.
  return a / (1 + n) * (1 + n2 / 4 + n2 * n2 / 64 + n2 * n2 * n2 / 256) * Common::half_pi;
}

// Latitude comes before longitude here, the reverse of the line functions.
void pe_curv_to_cart(double a, double e2, double phi, double lambda, double h, double* x, double* y, double* z) {
  const double lon = pe_delta(lambda);
  const double n = pe_n(a, e2, phi);
  const double r = (n + h) * std::cos(phi);
  *x = pe_cos(lon) * r;
  *y = std::sin(lon) * r;
  *z = pe_sin(phi) * ((1 - e2) * n + h);
}

}  // extern "C"

namespace {

// A latitude as a direction: tan phi = v / u. A u kept positive holds the
// latitude in -pi/2 .. pi/2, which folds one found beyond a pole.
struct Direction_ {
  double u, v;
};

// The sine and cosine of the parametric latitude of phi, tan beta = (b / a)
// tan phi, by one square root.

void parametric_of_(double a, double b, Direction_ phi, double* s, double* c) {
  const double u = a * phi.u;
  const double v = b * phi.v;
  const double r = pe_zabs(u, v);
  *s = v / r;
  *c = u / r;
}

// One Bowring pass: the latitude's direction from the parametric latitude
// beta (its sine s and cosine c).
Direction_ bowring_pass_(double a, double b, double e2, double ep2, double p, double z, double s, double c) {
  return {std::fabs(p - e2 * a * c * c * c), z + ep2 * b * s * s * s};
}

}  // namespace

extern "C" {

// Bowring's two passes evaluated on directions: the tangents that the
// passes hand on (tan beta from tan phi) give the sines and cosines by one
// square root, so only the final latitude and the longitude take an arc
// tangent. The folding of a latitude beyond a pole is the positive u.
void pe_cart_to_curv(double a, double e2, double x, double y, double z, double* phi, double* lambda, double* h) {
  const double p = pe_zabs(x, y);
  const double b = a * std::sqrt(1 - e2);
  // On the axis the longitude is undefined and 0 is written. The centre, z = 0, counts as north
  // and gets the height -b.
  if (p == 0 || pe_eq(p, 0)) {
    *phi = z >= 0 ? Common::half_pi : -Common::half_pi;
    *lambda = 0;
    *h = std::fabs(z) - b;
    return;
  }
  *lambda = std::atan2(y, x);
  const double ep2 = e2 / (1 - e2);
  double s, c;
  // The semi-axes are passed in reverse on purpose. This start is already exact for a surface
  // point, where p = a cos beta and z = b sin beta make a z / (b p) equal to tan beta.
  parametric_of_(b, a, {p, z}, &s, &c);  // beta0 = atan2(a z, b p)
  const Direction_ phi1 = bowring_pass_(a, b, e2, ep2, p, z, s, c);
  parametric_of_(a, b, phi1, &s, &c);
  const Direction_ phi2 = bowring_pass_(a, b, e2, ep2, p, z, s, c);
  parametric_of_(a, b, phi2, &s, &c);
  // The height is the offset from the surface point (a c, b s) projected on the unit normal (u, v)
  // / r. With no division by cos phi or sin phi it holds both at the equator and close to the
  // poles.
  const double r = pe_zabs(phi2.u, phi2.v);
  *phi = std::atan2(phi2.v, phi2.u);
  *h = phi2.u / r * (p - a * c) + phi2.v / r * (z - b * s);
}

// Authalic latitudes turn the area into that of a zone on a sphere of equal surface. The order of
// the latitudes and the sign of dlambda do not matter, and dlambda is not reduced: pole to pole
// over 2 pi gives 2 * 2 pi r^2 = 4 pi r^2, the whole surface.
double pe_lune_surface_area(double a, double e2, double phi1, double phi2, double dlambda) {
  if (phi1 > phi2) {
    const double t = phi1;
    phi1 = phi2;
    phi2 = t;
  }
  const double r = pe_auth_r(a, e2);
  const double lo = pe_phi_to_beta(e2, phi1);
  const double hi = pe_phi_to_beta(e2, phi2);
  return (std::sin(hi) - std::sin(lo)) * r * std::fabs(dlambda) * r;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
