#include <algorithm>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Gauss-Kruger, the transverse Mercator on an ellipsoid (Gauss_Kruger,
// 43005; Transverse_Mercator reaches these routines through the vector).
// Two series, each where it holds:
// - Within 6 degrees of longitude of the central meridian, the power series
//   of P. D. Thomas, "Conformal projections in geodesy and cartography"
//   (USC&GS Special Publication 251, 1952), to the seventh power of the
//   longitude difference in x and the eighth in y, each trigonometric
//   coefficient rewritten as a polynomial in P = cos 2phi, so no tangent or
//   secant is evaluated and the poles stay finite. Its inverse starts from
//   the inverse series in the footpoint latitude and solves the forward
//   series by Newton's method with a backtracking line search (Press et
//   al., "Numerical Recipes", newt and lnsrch), so forward and inverse are
//   inverse to rounding; in the zone the first guess is so close that the
//   first Newton step already lands there, and it ends the search. On WGS
//   84 it leaves the exact projection by at most 3.2e-6 m at 3 degrees,
//   9.4e-6 m at 3.5 and 4.4e-4 m at 6 (on the equator; less elsewhere).
// - Beyond, where the power series would leave the exact projection by
//   1.3 mm at 7 degrees and kilometres at 40, Krueger's series in the third
//   flattening n on the conformal sphere, to n^8: L. Krueger, "Konforme
//   Abbildung des Erdellipsoids in der Ebene" (1912), with the coefficients
//   of C. F. F. Karney, "Transverse Mercator with an accuracy of a few
//   nanometers", J. Geodesy 85 (2011), eqs. 35-36, as EPSG Guidance Note
//   7-2 gives the method; summed by Clenshaw's recurrence in the complex
//   variable, both ways (the inverse is the reverse series, not a search).
//   It stays within 2e-8 m of the exact projection up to 57 degrees of arc
//   from the central meridian on the conformal sphere, 1e-6 m at 65 and
//   1e-4 m at 70 (on the Earth's ellipsoids; the reach below shrinks as the
//   flattening grows). Beyond 70 degrees of arc a point is set to NaN and
//   not counted, in both directions: the series diverges there, metres off
//   at 78 and kilometres at 81.
// At 6 degrees the two meet with a step of the power series' error there
// (0.44 mm on the equator, less elsewhere): a point within that step of the
// sixth meridian may come back off by as much, the one place where forward
// and inverse are not inverse to rounding. A sphere uses the closed
// formulas (Snyder, USGS PP 1395, eqs. 8-1 to 8-7), without a reach.
//
// Constants: on a sphere {a k0, a k0 / 2}; on an ellipsoid 156 doubles, the
// power series' polynomial coefficients listed with the indices below
// (lowest power of P first), the rectifying-latitude constants, then
// Krueger's coefficients, the reach and the conformal-latitude constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

enum : int {
  kEps = 0,   // second eccentricity squared
  kMu0 = 1,   // rectifying latitude of the latitude of origin
  kRect = 2,  // rectifying radius
  kY4 = 3,    // 4 coefficients
  kY6 = 7,    // 7
  kX5 = 14,   // 6
  kA4 = 24,   // 5: 4P Y4 - 4(1 - P^2) Y4'  (20..23 repeat Y4)
  kB4 = 29,   // 6: e2 (1 - P^2) Y4
  kA6 = 42,   // 8: the same of Y6 (35..41 repeat Y6)
  kB6 = 50,   // 9
  kA8 = 59,   // 5
  kB8 = 64,   // 6
  kA3 = 70,   // 3: -2 X3 - 4(1 + P) X3'
  kB3 = 73,   // 4: e2 (1 + P) X3
  kA5 = 83,   // 6: the same of X5 (77..82 repeat X5)
  kB5 = 89,   // 7
  kA7 = 96,   // 4
  kB7 = 100,  // 5
  kMu_block = 105,
  kAlpha = 123,      // 8: Krueger's forward coefficients alpha_1..alpha_8
  kBeta = 131,       // 8: the inverse ones, beta_1..beta_8
  kReach = 139,      // the largest |tanh eta'| within the series' reach
  kChi_block = 140,  // 16: the conformal-latitude constants
  kEllipsoid_count = 156,
};

constexpr int kKruger_order_ = 8;
// Within this longitude difference (6 degrees: every zone of the UTM grid,
// its wider zones of Norway and Svalbard too) the power series serves.
constexpr double kPower_series_reach_ = 0.10471975511965978;
// Both directions draw the line here, a trillionth beyond, so that a point
// on the sixth meridian, a few units in the last place either side of it
// after the subtraction of the central meridian, goes and comes back by the
// power series.
constexpr double kPower_series_edge_ = kPower_series_reach_ * (1.0 + 1e-12);
// Krueger's series is summed while n e^(2 eta') stays below this: 70 degrees
// of arc from the central meridian on the conformal sphere of WGS 84, where
// its truncation after n^8 reaches 1e-4 m (2.6e-3 m at 73, metres at 78).
constexpr double kKruger_reach_ = 0.054;

constexpr double kPole_cosine_ = 5.61234746308315e-15;  // cos(1.570796326794891)
constexpr double kPole_tangent_ = 178178561925787.94;
constexpr double kUnit_ratio_ = 562949953421311.0;  // 2^49 - 1
constexpr double kUnit_ratio_inverse_ = 1.7763568394002536e-15;
constexpr double kSeries_limit_ = 0.006884661117170036;

// Both in one library call where the compiler pairs them.
inline void sincos_(double x, double* s, double* c) {
  *s = std::sin(x);
  *c = std::cos(x);
}

// The sine and cosine of a + h from those of a (s, c), for |h| <= 0.01: the
// series of sin h and cos h - 1 to h^8 leave a remainder below 3e-24.
inline void sincos_step_(double s, double c, double h, double* s_out, double* c_out) {
  const double h2 = h * h;
  const double sin_h = h * (1.0 - h2 * (1.0 / 6.0) * (1.0 - h2 * (1.0 / 20.0) * (1.0 - h2 * (1.0 / 42.0))));
  const double cos_h_1 = -h2 * 0.5 * (1.0 - h2 * (1.0 / 12.0) * (1.0 - h2 * (1.0 / 30.0) * (1.0 - h2 * (1.0 / 56.0))));
  *s_out = s + (s * cos_h_1 + c * sin_h);
  *c_out = c + (c * cos_h_1 - s * sin_h);
}
constexpr double kStep_limit_ = 0.01;
// Up to here (about 80 degrees) the cosine of a latitude is taken from the
// cosine of twice the angle without losing digits that matter.
constexpr double kHalf_angle_limit_ = 1.4;

// Horner's rule over coefficients of increasing powers.
template <int N>
double poly_(const double* c, double p) {
  double r = c[N - 1];
  for (int i = N - 2; i >= 0; --i) r = r * p + c[i];
  return r;
}

// X3, X7 and Y8 have fixed coefficients.
double x3_(double eps, double p) { return eps + (4.0 + 2.0 * eps + eps * p) * p; }
double x7_(double p) { return -30.0 + (-59.0 + (60.0 + 90.0 * p) * p) * p; }
double y8_(double p) { return -148.0 + (63.0 + (840.0 + 630.0 * p) * p) * p; }

// Polynomial helpers for the constants: out = 4P y - 4(1 - P^2) y' and
// out = e2 (1 - P^2) y for the even terms, out = -2 x - 4(1 + P) x' and
// out = e2 (1 + P) x for the odd ones; n is the number of coefficients in.
void even_a_(const double* y, int n, double* out) {
  for (int i = 0; i <= n; ++i) out[i] = 0.0;
  for (int i = 0; i < n; ++i) {
    out[i + 1] += 4.0 * y[i];
    if (i >= 1) {
      out[i - 1] -= 4.0 * i * y[i];
      out[i + 1] += 4.0 * i * y[i];
    }
  }
}
void even_b_(const double* y, int n, double e2, double* out) {
  for (int i = 0; i <= n + 1; ++i) out[i] = 0.0;
  for (int i = 0; i < n; ++i) {
    out[i] += e2 * y[i];
    out[i + 2] -= e2 * y[i];
  }
}
void odd_a_(const double* x, int n, double* out) {
  for (int i = 0; i < n; ++i) out[i] = -2.0 * x[i];
  for (int i = 1; i < n; ++i) {
    out[i - 1] -= 4.0 * i * x[i];
    out[i] -= 4.0 * i * x[i];
  }
}
void odd_b_(const double* x, int n, double e2, double* out) {
  for (int i = 0; i <= n; ++i) out[i] = 0.0;
  for (int i = 0; i < n; ++i) {
    out[i] += e2 * x[i];
    out[i + 1] += e2 * x[i];
  }
}

// Krueger's coefficients in the third flattening n (Karney 2011, eqs. 35
// and 36, to n^8), each polynomial by Horner's rule from n^1 up; the reach
// as the largest |tanh eta'|, where n e^(2 eta') = kKruger_reach_; the
// conformal-latitude constants.
void kruger_constants_(double e2, double* d) {
  const double f = 1.0 - std::sqrt(1.0 - e2);
  const double n = f / (2.0 - f);
  // Coefficients of n^1..n^8 of alpha_j and beta_j; row j starts at n^j.
  static constexpr double alpha[kKruger_order_][kKruger_order_] = {
      {1.0 / 2, -2.0 / 3, 5.0 / 16, 41.0 / 180, -127.0 / 288, 7891.0 / 37800, 72161.0 / 387072,
       -18975107.0 / 50803200},
      {13.0 / 48, -3.0 / 5, 557.0 / 1440, 281.0 / 630, -1983433.0 / 1935360, 13769.0 / 28800,
       148003883.0 / 174182400},
      {61.0 / 240, -103.0 / 140, 15061.0 / 26880, 167603.0 / 181440, -67102379.0 / 29030400, 79682431.0 / 79833600},
      {49561.0 / 161280, -179.0 / 168, 6601661.0 / 7257600, 97445.0 / 49896, -40176129013.0 / 7664025600},
      {34729.0 / 80640, -3418889.0 / 1995840, 14644087.0 / 9123840, 2605413599.0 / 622702080},
      {212378941.0 / 319334400, -30705481.0 / 10378368, 175214326799.0 / 58118860800},
      {1522256789.0 / 1383782400, -16759934899.0 / 3113510400},
      {1424729850961.0 / 743921418240},
  };
  static constexpr double beta[kKruger_order_][kKruger_order_] = {
      {1.0 / 2, -2.0 / 3, 37.0 / 96, -1.0 / 360, -81.0 / 512, 96199.0 / 604800, -5406467.0 / 38707200,
       7944359.0 / 67737600},
      {1.0 / 48, 1.0 / 15, -437.0 / 1440, 46.0 / 105, -1118711.0 / 3870720, 51841.0 / 1209600, 24749483.0 / 348364800},
      {17.0 / 480, -37.0 / 840, -209.0 / 4480, 5569.0 / 90720, 9261899.0 / 58060800, -6457463.0 / 17740800},
      {4397.0 / 161280, -11.0 / 504, -830251.0 / 7257600, 466511.0 / 2494800, 324154477.0 / 7664025600},
      {4583.0 / 161280, -108847.0 / 3991680, -8005831.0 / 63866880, 22894433.0 / 124540416},
      {20648693.0 / 638668800, -16363163.0 / 518918400, -2204645983.0 / 12915302400},
      {219941297.0 / 5535129600, -497323811.0 / 12454041600},
      {191773887257.0 / 3719607091200},
  };
  double power = 1.0;
  for (int j = 0; j < kKruger_order_; ++j) {
    power *= n;
    double a = 0.0, b = 0.0;
    for (int k = kKruger_order_ - 1 - j; k >= 0; --k) {
      a = a * n + alpha[j][k];
      b = b * n + beta[j][k];
    }
    d[kAlpha + j] = power * a;
    d[kBeta + j] = power * b;
  }
  const double bound = kKruger_reach_ / n;  // e^(2 eta') at the reach
  d[kReach] = (bound - 1.0) / (bound + 1.0);
  pe_chi_conformal_constants(e2, d + kChi_block, 0);
}

int pe_prj_gauss_kruger_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const double a = sphere[0];
  const double k0 = parm[Parm::Scale_Factor.slot];
  if (m::is_sphere(sphere)) {
    double* d = m::attach_constants(constants, 2);
    if (d == nullptr) return -1;
    d[0] = a * k0;
    d[1] = a * k0 / 2.0;
    return 2;
  }
  double* d = m::attach_constants(constants, kEllipsoid_count);
  if (d == nullptr) return -1;
  const double e2 = sphere[1];
  const double e = e2 / (1.0 - e2);
  const double e_2 = e * e, e_3 = e_2 * e, e_4 = e_3 * e;
  pe_mu_rectifying_constants(e2, d + kMu_block, 0);
  d[kEps] = e;
  d[kMu0] = pe_phi_to_mu_wconst(e2, parm[Parm::Latitude_Of_Origin.slot], d + kMu_block);
  d[kRect] = pe_rect_r(a, e2);
  const double y4[] = {8.0 + 9.0 * e + 2.0 * e_2, 12.0 + 18.0 * e + 6.0 * e_2, 9.0 * e + 6.0 * e_2, 2.0 * e_2};
  const double y6[] = {16.0 - 120.0 * e - 235.0 * e_2 - 138.0 * e_3 - 26.0 * e_4,
                       480.0 + 960.0 * e + 420.0 * e_2 - 90.0 * e_3 - 60.0 * e_4,
                       480.0 + 2280.0 * e + 2670.0 * e_2 + 1020.0 * e_3 + 90.0 * e_4,
                       1200.0 * e + 3140.0 * e_2 + 2220.0 * e_3 + 440.0 * e_4,
                       1125.0 * e_2 + 1710.0 * e_3 + 570.0 * e_4,
                       462.0 * e_3 + 324.0 * e_4,
                       70.0 * e_4};
  const double x5[] = {-48.0 - 88.0 * e - 51.0 * e_2 - 10.0 * e_3,
                       32.0 - 32.0 * e - 76.0 * e_2 - 26.0 * e_3,
                       96.0 + 200.0 * e + 78.0 * e_2 - 4.0 * e_3,
                       144.0 * e + 180.0 * e_2 + 44.0 * e_3,
                       77.0 * e_2 + 46.0 * e_3,
                       14.0 * e_3};
  const double x3[] = {e, 4.0 + 2.0 * e, e};
  const double x7[] = {-30.0, -59.0, 60.0, 90.0};
  const double y8[] = {-148.0, 63.0, 840.0, 630.0};
  std::copy(y4, y4 + 4, d + kY4);
  std::copy(y6, y6 + 7, d + kY6);
  std::copy(x5, x5 + 6, d + kX5);
  std::copy(y4, y4 + 4, d + kA4 - 4);
  even_a_(y4, 4, d + kA4);
  even_b_(y4, 4, e2, d + kB4);
  std::copy(y6, y6 + 7, d + kA6 - 7);
  even_a_(y6, 7, d + kA6);
  even_b_(y6, 7, e2, d + kB6);
  even_a_(y8, 4, d + kA8);
  even_b_(y8, 4, e2, d + kB8);
  odd_a_(x3, 3, d + kA3);
  odd_b_(x3, 3, e2, d + kB3);
  std::copy(x5, x5 + 6, d + kA5 - 6);
  odd_a_(x5, 6, d + kA5);
  odd_b_(x5, 6, e2, d + kB5);
  odd_a_(x7, 4, d + kA7);
  odd_b_(x7, 4, e2, d + kB7);
  kruger_constants_(e2, d);
  return kEllipsoid_count;
}

// sinh and cosh of x from one exponential, without losing sinh's digits
// near 0.
inline void sinh_cosh_(double x, double* sh, double* ch) {
  const double t = std::expm1(x);
  *sh = 0.5 * t * (t + 2.0) / (t + 1.0);
  *ch = (t + 1.0) - *sh;
}

// zeta += sign sum_j c_j sin(2 j zeta0), j = 1..8, for the complex zeta0 =
// xi0 + i eta0 given by sin 2xi0, cos 2xi0, sinh 2eta0 and cosh 2eta0
// (Clenshaw's recurrence with the multiplier 2 cos 2zeta0); zeta is
// (*xi, *eta).
inline void kruger_sum_(const double* c, double s2, double c2, double sh2, double ch2, double sign, double* xi,
                        double* eta) {
  const double ar = 2.0 * c2 * ch2, ai = -2.0 * s2 * sh2;
  double yr0 = 0.0, yi0 = 0.0, yr1 = 0.0, yi1 = 0.0;
  for (int j = kKruger_order_ - 1; j >= 0; --j) {
    const double tr = ar * yr0 - ai * yi0 - yr1 + c[j];
    const double ti = ar * yi0 + ai * yr0 - yi1;
    yr1 = yr0;
    yi1 = yi0;
    yr0 = tr;
    yi0 = ti;
  }
  const double sr = s2 * ch2, si = c2 * sh2;  // sin 2zeta0
  *xi += sign * (sr * yr0 - si * yi0);
  *eta += sign * (sr * yi0 + si * yr0);
}

// The spheroid-dependent quantities of the series at one latitude, with
// the polynomials in P that both the series and its derivatives take.
struct Latitude_terms_ {
  double s;   // sin phi
  double c;   // cos phi
  double S;   // sin 2phi
  double P;   // cos 2phi
  double W2;  // 1 - e2 sin^2 phi
  double U;   // k0 N
  double mu;  // rectifying latitude
  double x3, x5, x7, y4, y6, y8;
};

// The ellipsoid's series with everything fixed per call.
struct Series_ {
  Series_(double a_, double e2_, double k0_, const double* d_)
      : a(a_),
        e2(e2_),
        k0(k0_),
        d(d_),
        k0_a(k0_ * a_),
        inverse_k0_a(1.0 / (k0_ * a_)),
        inverse_k0_rect(1.0 / (k0_ * d_[kRect])),
        inverse_1_e2(1.0 / (1.0 - e2_)),
        k0_a_rect(k0_ * d_[kRect]) {}

  double a, e2, k0;
  const double* d;
  // Fixed per call, so the points' divisions become products.
  double k0_a, inverse_k0_a, inverse_k0_rect, inverse_1_e2;
  double k0_a_rect;  // k0 times the rectifying radius, Krueger's A

  // The terms at phi from one sine and cosine (cos_phi, when given, stands
  // for the cosine: the pole's substitute).
  Latitude_terms_ terms(double phi, const double* cos_phi = nullptr) const {
    double s, c;
    sincos_(phi, &s, &c);
    return terms(phi, s, cos_phi != nullptr ? *cos_phi : c);
  }

  // The same from the sine and cosine at hand.
  Latitude_terms_ terms(double phi, double s, double c) const {
    Latitude_terms_ t;
    t.s = s;
    t.c = c;
    t.S = 2.0 * s * c;
    t.P = (c - s) * (c + s);
    t.W2 = 1.0 - e2 * s * s;
    t.U = k0_a / std::sqrt(t.W2);
    t.mu = rectifying(phi, t.S, t.P);
    const double p = t.P;
    t.x3 = x3_(d[kEps], p);
    t.x5 = poly_<6>(d + kX5, p);
    t.x7 = x7_(p);
    t.y4 = poly_<4>(d + kY4, p);
    t.y6 = poly_<7>(d + kY6, p);
    t.y8 = y8_(p);
    return t;
  }

  // The rectifying latitude, its series evaluated with the sine and cosine
  // of 2 phi at hand.
  double rectifying(double phi, double S, double P) const {
    if (e2 >= kSeries_limit_) return pe_phi_to_mu_wconst(e2, phi, d + kMu_block);
    return phi + S * poly_<7>(d + kMu_block, P);
  }

  double x(double dl, const Latitude_terms_& t) const {
    const double d2 = dl * dl;
    return t.U * t.c * dl *
           (1.0 + d2 * (t.x3 * (1.0 / 24.0) + d2 * (t.x5 * (1.0 / 1920.0) + d2 * t.x7 * (1.0 / 5040.0))));
  }

  double y(double dl, const Latitude_terms_& t) const {
    const double d2 = dl * dl;
    return k0 * d[kRect] * (t.mu - d[kMu0]) +
           t.U * t.S * d2 *
               (0.25 + d2 * (t.y4 * (1.0 / 192.0) + d2 * (t.y6 * (1.0 / 23040.0) + d2 * t.y8 * (1.0 / 80640.0))));
  }

  // Krueger's series forward from the longitude difference and latitude;
  // false beyond its reach (the point is then no answer). Kept out of line,
  // off the zones' loop.
  [[gnu::noinline]] bool kruger_forward(double dl, double phi, double* x, double* y) const {
    double s, c, s_chi, c_chi;
    sincos_(phi, &s, &c);
    if (e2 < kSeries_limit_) {
      // The conformal latitude by its series in cos 2phi; it lies within
      // 0.004 of phi, so its sine and cosine follow from phi's.
      const double delta = 2.0 * s * c * poly_<7>(d + kChi_block, (c - s) * (c + s));
      sincos_step_(s, c, delta, &s_chi, &c_chi);
    } else {
      sincos_(pe_phi_to_chi_wconst(e2, phi, d + kChi_block), &s_chi, &c_chi);
    }
    double s_dl, c_dl;
    sincos_(dl, &s_dl, &c_dl);
    // The spherical transverse Mercator on the conformal sphere: xi' =
    // atan2(p, q), eta' = atanh(w), with 1 - w^2 = p^2 + q^2.
    const double p = s_chi, q = c_chi * c_dl, w = c_chi * s_dl;
    if (!(std::fabs(w) <= d[kReach])) return false;
    const double inverse_r2 = 1.0 / (p * p + q * q);
    double xi = std::atan2(p, q), eta = std::atanh(w);
    kruger_sum_(d + kAlpha, 2.0 * p * q * inverse_r2, (q - p) * (q + p) * inverse_r2, 2.0 * w * inverse_r2,
                (1.0 + w * w) * inverse_r2, 1.0, &xi, &eta);
    *x = k0_a_rect * eta;
    *y = k0_a_rect * (xi - d[kMu0]);
    return true;
  }

  // Its inverse to the longitude difference and latitude; false beyond the
  // reach.
  [[gnu::noinline]] bool kruger_inverse(double x, double y, double* dl, double* phi) const {
    double xi = y * inverse_k0_rect + d[kMu0], eta = x * inverse_k0_rect;
    double s2, c2;
    sincos_(2.0 * xi, &s2, &c2);
    double sh2, ch2;
    sinh_cosh_(2.0 * eta, &sh2, &ch2);
    kruger_sum_(d + kBeta, s2, c2, sh2, ch2, -1.0, &xi, &eta);
    double s_xi, c_xi, sh, ch;
    sincos_(xi, &s_xi, &c_xi);
    sinh_cosh_(eta, &sh, &ch);
    if (!(std::fabs(sh) <= d[kReach] * ch)) return false;
    // On the conformal sphere: tan chi = sin xi' / hypot(sinh eta', cos xi').
    const double r = std::sqrt(sh * sh + c_xi * c_xi);
    *dl = std::atan2(sh, c_xi);
    if (e2 < kSeries_limit_) {
      const double inverse_ch = 1.0 / ch;
      const double s_chi = s_xi * inverse_ch, c_chi = r * inverse_ch;
      *phi = std::atan2(s_xi, r) +
             2.0 * s_chi * c_chi * poly_<7>(d + kChi_block + 7, (c_chi - s_chi) * (c_chi + s_chi));
    } else {
      *phi = pe_chi_to_phi_wconst(e2, std::atan2(s_xi, r), d + kChi_block);
    }
    return true;
  }

  // The partial derivatives of (x, y) by (dl, phi), rows x and y. Each B
  // block is e2 (1 + P) or e2 (1 - P^2) times its term's polynomial, which
  // is at hand: that product stands for the block's own evaluation.
  void jacobian(double dl, const Latitude_terms_& t, double j[2][2]) const {
    const double d2 = dl * dl;
    const double p = t.P;
    const double u_over = t.U * inverse_k0_a;  // 1 / W
    const double iw2 = u_over * u_over;
    const double odd = e2 * (1.0 + p) * iw2;       // B3, B5, B7 over their X, by W^2
    const double even = e2 * (1.0 - p * p) * iw2;  // B4, B6, B8 over their Y, by W^2
    j[0][0] = t.U * t.c * (1.0 + d2 * (t.x3 * (1.0 / 8.0) + d2 * (t.x5 * (1.0 / 384.0) + d2 * t.x7 * (1.0 / 720.0))));
    j[0][1] = t.U * t.s * dl *
              (-(1.0 - e2) * iw2 + d2 * ((poly_<3>(d + kA3, p) + odd * t.x3) * (1.0 / 48.0) +
                                         d2 * ((poly_<6>(d + kA5, p) + odd * t.x5) * (1.0 / 3840.0) +
                                               d2 * (poly_<4>(d + kA7, p) + odd * t.x7) * (1.0 / 10080.0))));
    j[1][0] = t.U * t.S * dl *
              (0.5 + d2 * (t.y4 * (1.0 / 48.0) + d2 * (t.y6 * (1.0 / 3840.0) + d2 * t.y8 * (1.0 / 10080.0))));
    j[1][1] =
        t.U * ((1.0 - e2) * iw2 + d2 * (((4.0 - 2.0 * e2 + e2 * p) * p + e2) * iw2 * (1.0 / 8.0) +
                                        d2 * ((poly_<5>(d + kA4, p) + even * t.y4) * (1.0 / 384.0) +
                                              d2 * ((poly_<8>(d + kA6, p) + even * t.y6) * (1.0 / 46080.0) +
                                                    d2 * (poly_<5>(d + kA8, p) + even * t.y8) * (1.0 / 161280.0)))));
  }
};

int pe_prj_gauss_kruger_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                            double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_gauss_kruger_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double lambda0 = parm[Parm::Central_Meridian.slot];
    if (m::is_sphere(sphere)) {
      const double phi0 = parm[Parm::Latitude_Of_Origin.slot];
      for (int i = 0; i < 2 * n; i += 2) {
        const double dl = m::delta(coord[i] - lambda0);
        const double phi = coord[i + 1];
        double c, t;
        if (pe_eq(phi, Common::half_pi)) {
          c = kPole_cosine_;
          t = kPole_tangent_;
        } else if (pe_eq(phi, -Common::half_pi)) {
          c = kPole_cosine_;
          t = -kPole_tangent_;
        } else {
          c = std::cos(phi);
          t = std::tan(phi);
        }
        const double b = std::sin(dl) * c;
        const double r = pe_eq(b, 1.0) ? kUnit_ratio_ : pe_eq(b, -1.0) ? kUnit_ratio_inverse_ : (1.0 + b) / (1.0 - b);
        coord[i] = d[1] * std::log(r);
        coord[i + 1] = d[0] * (std::atan2(t, std::cos(dl)) - phi0);
      }
      return n;
    }
    const Series_ series{sphere[0], sphere[1], parm[Parm::Scale_Factor.slot], d};
    int count = n;
    for (int i = 0; i < 2 * n; i += 2) {
      const double dl = m::delta(coord[i] - lambda0);
      const double phi = coord[i + 1];
      // NaN input takes the power series and comes out NaN, counted.
      if (std::fabs(dl) > kPower_series_edge_ && !std::isnan(phi)) {
        if (!series.kruger_forward(dl, phi, &coord[i], &coord[i + 1])) {
          coord[i] = coord[i + 1] = pe_double_nan();
          --count;
        }
        continue;
      }
      Latitude_terms_ t;
      if (pe_eq(phi, Common::half_pi)) {
        t = series.terms(m::kPole_substitute, &kPole_cosine_);
      } else if (pe_eq(phi, -Common::half_pi)) {
        t = series.terms(-m::kPole_substitute, &kPole_cosine_);
      } else {
        t = series.terms(phi);
      }
      coord[i] = series.x(dl, t);
      coord[i + 1] = series.y(dl, t);
    }
    return count;
  });
}

// The inverse on an ellipsoid: the first guess from the inverse series, then
// Newton's method on the forward series.
class Inverse_solver_ {
 public:
  // Below this relative size a first Newton step is taken as the answer.
  static constexpr double kQuadratic_step_ = 1e-9;

  Inverse_solver_(const Series_& series, double x, double y) : series_(series), x_(x), y_(y) {}

  // False when the first guess lies outside the power series' zone or its
  // residual is not finite: the answer, if any, is then Krueger's.
  bool solve(double* dl, double* phi);

 private:
  struct Point_ {
    double v[2];
    Latitude_terms_ t;
    double f[2];  // residual
    double half_sq;
  };

  // |step| / max(|v|, 1), without a division in the usual case |v| <= 1.
  static double relative_(double step, double v) {
    const double size = std::fabs(v);
    return size <= 1.0 ? std::fabs(step) : std::fabs(step) / size;
  }

  // The residual at p; near a point whose terms are known (within 0.01 in
  // latitude) the sine and cosine come from that point's.
  void evaluate_(Point_* p, const Point_* near = nullptr) const {
    const double h = near != nullptr ? p->v[1] - near->v[1] : 1.0;
    if (std::fabs(h) <= kStep_limit_) {
      double s, c;
      sincos_step_(near->t.s, near->t.c, h, &s, &c);
      p->t = series_.terms(p->v[1], s, c);
    } else {
      p->t = series_.terms(p->v[1]);
    }
    p->f[0] = series_.x(p->v[0], p->t) - x_;
    p->f[1] = series_.y(p->v[0], p->t) - y_;
    p->half_sq = 0.5 * (p->f[0] * p->f[0] + p->f[1] * p->f[1]);
  }

  // The first guess, and in *footpoint the footpoint latitude with its sine
  // and cosine (in v[1], t.s and t.c); false, with nothing set, when x is too
  // far out for the inverse series to tell whether the point lies in the
  // power series' zone (x / (k0 N) beyond twice its reach).
  bool first_guess_(double v[2], Point_* footpoint) const;
  // Solves J p = -F by LU decomposition with implicit partial pivoting;
  // false when a row of J is all zero.
  static bool solve_linear_(double j[2][2], const double f[2], double p[2]);

  const Series_& series_;
  const double x_;
  const double y_;
};

bool Inverse_solver_::first_guess_(double v[2], Point_* footpoint) const {
  const double e2 = series_.e2;
  const double* d = series_.d;
  const double mu1 = y_ * series_.inverse_k0_rect + d[kMu0];
  double phi1 = 0.0, s = 0.0, c = 1.0, inverse_c = 1.0;
  if (std::fabs(mu1) > 1.1102230246251565e-16) {
    if (e2 < kSeries_limit_ && std::fabs(mu1) <= kHalf_angle_limit_) {
      // The footpoint by the rectifying series, phi1 = mu1 + delta, and its
      // sine and cosine from those of mu1 (half the angle 2 mu1 the series
      // already took) turned by delta: one library call in all.
      double s2, c2;
      sincos_(2.0 * mu1, &s2, &c2);
      const double delta = s2 * poly_<7>(d + kMu_block + 7, c2);
      phi1 = mu1 + delta;
      const double c_mu = std::sqrt(0.5 * (1.0 + c2));
      sincos_step_(s2 / (2.0 * c_mu), c_mu, delta, &s, &c);
    } else {
      phi1 = pe_mu_to_phi_wconst(e2, mu1, d + kMu_block);
      sincos_(phi1, &s, &c);
    }
    inverse_c = 1.0 / c;
  }
  footpoint->v[1] = phi1;
  footpoint->t.s = s;
  footpoint->t.c = c;
  const double t = s * inverse_c;
  const double tt = t * t;
  const double eta2 = d[kEps] * c * c;
  const double eta4 = eta2 * eta2, eta6 = eta4 * eta2, eta8 = eta4 * eta4;
  const double w2 = 1.0 - e2 * s * s;
  const double dd = x_ * std::sqrt(w2) * series_.inverse_k0_a;
  if (!(std::fabs(dd) <= 2.0 * kPower_series_reach_)) return false;
  const double d2 = dd * dd;
  const double lat_terms =
      d2 * 0.5 - d2 * d2 *
                     ((5.0 + 3.0 * tt + eta2 - 4.0 * eta4 - 9.0 * tt * eta2) * (1.0 / 24.0) -
                      d2 * ((61.0 + 90.0 * tt + 45.0 * tt * tt + 46.0 * eta2 - 3.0 * eta4 + 100.0 * eta6 + 88.0 * eta8 -
                             252.0 * tt * eta2 - 66.0 * tt * eta4 + 84.0 * tt * eta6 - 192.0 * tt * eta8 -
                             90.0 * tt * tt * eta2 + 225.0 * tt * tt * eta4) *
                                (1.0 / 720.0) -
                            d2 * (1385.0 + 3633.0 * tt + 4095.0 * tt * tt + 1575.0 * tt * tt * tt) * (1.0 / 40320.0)));
  v[1] = phi1 - t * w2 * series_.inverse_1_e2 * lat_terms;
  v[0] = dd *
         (1.0 - d2 * ((1.0 + 2.0 * tt + eta2) * (1.0 / 6.0) -
                      d2 * ((5.0 + 28.0 * tt + 24.0 * tt * tt + 6.0 * eta2 - 3.0 * eta4 - 4.0 * eta6 + 8.0 * tt * eta2 +
                             4.0 * tt * eta4 + 24.0 * tt * eta6) *
                                (1.0 / 120.0) -
                            d2 * (61.0 + 662.0 * tt + 1320.0 * tt * tt + 720.0 * tt * tt * tt) * (1.0 / 5040.0)))) *
         inverse_c;
  return true;
}

bool Inverse_solver_::solve_linear_(double j[2][2], const double f[2], double p[2]) {
  constexpr double kTiny = 1e-20;
  const double big0 = std::max(std::fabs(j[0][0]), std::fabs(j[0][1]));
  const double big1 = std::max(std::fabs(j[1][0]), std::fabs(j[1][1]));
  if (big0 == 0.0 || big1 == 0.0) return false;
  double b[2] = {-f[0], -f[1]};
  // The pivot of the first column by the rows' scaled sizes.
  if (std::fabs(j[1][0]) * big0 > std::fabs(j[0][0]) * big1) {
    std::swap(j[0][0], j[1][0]);
    std::swap(j[0][1], j[1][1]);
    std::swap(b[0], b[1]);
  }
  double u00 = j[0][0];
  if (u00 == 0.0) u00 = kTiny;
  const double inverse_u00 = 1.0 / u00;
  const double l10 = j[1][0] * inverse_u00;
  double u11 = j[1][1] - l10 * j[0][1];
  if (u11 == 0.0) u11 = kTiny;
  p[1] = (b[1] - l10 * b[0]) / u11;
  p[0] = (b[0] - j[0][1] * p[1]) * inverse_u00;
  return true;
}

bool Inverse_solver_::solve(double* dl, double* phi) {
  Point_ guess, footpoint;
  // A first guess a hair outside the zone may still solve inside it; the
  // caller tells by the answer.
  if (!first_guess_(guess.v, &footpoint) || !(std::fabs(guess.v[0]) <= kPower_series_reach_ + 1e-6))
    return false;
  evaluate_(&guess, &footpoint);
  if (!std::isfinite(guess.f[0]) || !std::isfinite(guess.f[1])) return false;
  *dl = guess.v[0];
  *phi = guess.v[1];
  if (std::max(std::fabs(guess.f[0]), std::fabs(guess.f[1])) < 1e-18) return true;

  const double stpmax =
      0.03665191429188092 * std::max(std::sqrt(guess.v[0] * guess.v[0] + guess.v[1] * guess.v[1]), 2.0);
  // An abandoned iteration answers with the first guess.
  const auto abandon = [&]() {
    *dl = guess.v[0];
    *phi = guess.v[1];
    return true;
  };
  Point_ cur = guess;
  double jacobian[2][2];
  series_.jacobian(cur.v[0], cur.t, jacobian);
  {
    // Where the first guess is close (in the zone it is within 1e-10), one
    // Newton step lands within rounding: its error is of the order of the
    // step squared. The line search and the steps after it would only move
    // the point by its last bits, so the step is the answer.
    double j[2][2] = {{jacobian[0][0], jacobian[0][1]}, {jacobian[1][0], jacobian[1][1]}};
    double p[2];
    if (solve_linear_(j, cur.f, p) &&
        std::max(relative_(p[0], cur.v[0]), relative_(p[1], cur.v[1])) < kQuadratic_step_) {
      *dl = cur.v[0] + p[0];
      *phi = cur.v[1] + p[1];
      return true;
    }
  }
  double moved = 0.0;  // the first pass takes the Jacobian at hand
  for (int pass = 0; pass < 75; ++pass) {
    // Once a step moves the point by less than 1e-10 the last Jacobian
    // agrees with the new one to ten digits, more than the step that is
    // left (below 1e-10 itself) resolves: it stands in.
    if (moved >= 1e-10) series_.jacobian(cur.v[0], cur.t, jacobian);
    double j[2][2] = {{jacobian[0][0], jacobian[0][1]}, {jacobian[1][0], jacobian[1][1]}};
    const double g[2] = {j[0][0] * cur.f[0] + j[1][0] * cur.f[1], j[0][1] * cur.f[0] + j[1][1] * cur.f[1]};
    double p[2];
    if (!solve_linear_(j, cur.f, p)) return abandon();  // no usable pivot
    const double norm2 = p[0] * p[0] + p[1] * p[1];
    if (norm2 > stpmax * stpmax) {
      const double scale = stpmax / std::sqrt(norm2);
      p[0] *= scale;
      p[1] *= scale;
    }
    const double slope = g[0] * p[0] + g[1] * p[1];
    const double test = std::max(relative_(p[0], cur.v[0]), relative_(p[1], cur.v[1]));
    double tau = 1.0, tau2 = 0.0, f2 = 0.0;
    Point_ next;
    bool accepted = false;
    for (int trial = 0; trial < 202; ++trial) {
      // The step has shrunk to nothing (tau below 1e-16 / test): the
      // current point is the answer. Tested before evaluating, as the
      // evaluation would be discarded.
      if (tau * test < 1e-16) {
        *dl = cur.v[0];
        *phi = cur.v[1];
        return true;
      }
      next.v[0] = cur.v[0] + tau * p[0];
      next.v[1] = cur.v[1] + tau * p[1];
      evaluate_(&next, &cur);
      if (next.half_sq <= cur.half_sq + 1e-10 * tau * slope) {
        accepted = true;
        break;
      }
      double tau_t;
      if (tau == 1.0) {
        tau_t = -slope / (2.0 * (next.half_sq - cur.half_sq - slope));
      } else {
        const double r1 = next.half_sq - cur.half_sq - tau * slope;
        const double r2 = f2 - cur.half_sq - tau2 * slope;
        const double alpha = (r1 / (tau * tau) - r2 / (tau2 * tau2)) / (tau - tau2);
        const double beta = (-tau2 * r1 / (tau * tau) + tau * r2 / (tau2 * tau2)) / (tau - tau2);
        if (alpha == 0.0) {
          tau_t = -slope / (2.0 * beta);
        } else {
          const double disc = beta * beta - 3.0 * alpha * slope;
          if (disc < 0.0) return abandon();
          tau_t = (std::sqrt(disc) - beta) / (3.0 * alpha);
        }
        tau_t = std::min(tau_t, 0.5 * tau);
      }
      tau2 = tau;
      f2 = next.half_sq;
      tau = std::max(tau_t, 0.1 * tau);
    }
    if (!accepted) return abandon();  // the line search is exhausted
    moved = std::max(relative_(next.v[0] - cur.v[0], next.v[0]), relative_(next.v[1] - cur.v[1], next.v[1]));
    cur = next;
    *dl = cur.v[0];
    *phi = cur.v[1];
    if (std::max(std::fabs(cur.f[0]), std::fabs(cur.f[1])) < 1e-16 || moved < 1e-16) return true;
  }
  return true;
}

int pe_prj_gauss_kruger_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                            double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_gauss_kruger_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double lambda0 = parm[Parm::Central_Meridian.slot];
    if (m::is_sphere(sphere)) {
      const double phi0 = parm[Parm::Latitude_Of_Origin.slot];
      for (int i = 0; i < 2 * n; i += 2) {
        const double xs = coord[i] / d[0];
        const double dd = coord[i + 1] / d[0] + phi0;
        const double ex = std::exp(xs);
        const double emx = std::exp(-xs);
        const double q = std::min(1.0, std::max(-1.0, 2.0 * std::sin(dd) / (ex + emx)));
        coord[i] = pe_delta(std::atan2(ex - emx, 2.0 * std::cos(dd)) + lambda0);
        coord[i + 1] = std::asin(q);
      }
      return n;
    }
    const Series_ series{sphere[0], sphere[1], parm[Parm::Scale_Factor.slot], d};
    int count = 0;
    for (int i = 0; i < 2 * n; i += 2) {
      Inverse_solver_ solver(series, coord[i], coord[i + 1]);
      double dl, phi;
      // The power series answers in its zone, with a latitude on the globe
      // (beyond the pole it folds over); Krueger's series anywhere else.
      const bool power_series = solver.solve(&dl, &phi) && std::fabs(dl) <= kPower_series_edge_ &&
                                (std::fabs(phi) <= Common::half_pi || pe_eq(std::fabs(phi), Common::half_pi));
      if (!power_series && !series.kruger_inverse(coord[i], coord[i + 1], &dl, &phi)) {
        coord[i] = coord[i + 1] = pe_double_nan();
        continue;
      }
      coord[i] = pe_delta(dl + lambda0);
      coord[i + 1] = phi;
      ++count;
    }
    return count;
  });
}

// Parameter checks, in report order.
const Methods::Parameter_check gauss_kruger_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},      {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},       {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

int pe_prj_gauss_kruger_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, gauss_kruger_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_gauss_kruger_vector = {43005,
                                                    "KALDO",
                                                    "10.2.1",
                                                    "Gauss_Kruger",
                                                    pe_prj_gauss_kruger_fwd,
                                                    pe_prj_gauss_kruger_inv,
                                                    pe_prj_gauss_kruger_constants,
                                                    pe_prj_gauss_kruger_valid,
                                                    nullptr,
                                                    nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
