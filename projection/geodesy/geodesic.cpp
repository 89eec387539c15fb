/*
 * Requests are routed by shape and position first: sphere, pole and meridian cases go to helpers,
 * because some of the general formulas divide by quantities that vanish there. The inverse path
 * iterates a longitude difference on an auxiliary sphere, then turns the solution into distance
 * and azimuths, or hands a slow pair to a series. The direct path splits into constants of the
 * line and a solve per distance, so a prepared line can be reused. The two intersection routines
 * work with elliptic integrals in an amplitude counted from the equator crossing. No state is kept
 * between calls.
 */
#include "projection/geodesy/geodesic.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/elliptic.h"
#include "projection/geodesy/geodesic_internal.h"
#include "projection/geodesy/geodesic_series.h"
#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/great_ellipse.h"
#include "projection/geodesy/lines_internal.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Away from the antipode each pass of the inverse iteration shrinks the
// step by about f, and every pair settles within a dozen passes or so; near
// it the steps shrink ever more slowly (thousands of passes) or swing. From
// the third pass a step more than a fifth of the one before, or the pass
// cap, hands the pair to the series solution.
constexpr int slow_from_pass_ = 3;
constexpr double slow_ratio_ = 0.2;
constexpr int max_passes_ = 40;
// The direct iteration converges in a handful of passes; the bound only
// stops input that is not a number.
constexpr int max_direct_passes_ = 100;
constexpr double newton_tolerance_ = 2.220446049250313e-16;  // 2^-52
constexpr int max_newton_steps_ = 502;
constexpr double near_pole_limit_ = 1.5533430342749532;  // 89 degrees

// Flattening, polar semi-axis and e'^2 derived from (a, e2). The member order matters: b is
// initialized from f, so f must stay declared before it.
struct Shape_ {
  double f, b, ep2;
  Shape_(double a, double e2) : f(1 - std::sqrt(1 - e2)), b(a * (1 - f)), ep2(e2 / (1 - e2)) {}
};

using Reduced_ = Pe_reduced_latitude_;

// The never-zero cos^2 alpha of an equatorial line, cos(asin(1))^2, keeps
// cos 2 sigma_m finite without a branch of its own.
constexpr double cos2_equatorial_ = 3.749399456654644e-33;

// Rounding can push the sine just past 1, so it is clamped first. The product form keeps digits
// near 1 that 1 - sin^2 would lose. NaN fails the last test and gives the constant, but the
// callers' own use of sin_alpha still carries the NaN onward.
double cos2_alpha_(double sin_alpha) {
  if (sin_alpha > 1) sin_alpha = 1;
  if (sin_alpha < -1) sin_alpha = -1;
  const double c2 = (1 - sin_alpha) * (1 + sin_alpha);
  return c2 > 0 ? c2 : cos2_equatorial_;
}

// Keeps asin and acos in their domain when rounding overshoots; NaN fails both tests and passes
// through.
double clamp_unit_(double x) { return x > 1 ? 1 : x < -1 ? -1 : x; }

// Vincenty's A and B of u^2 = e'^2 cos^2 alpha.
double series_a_(double u2) { return 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2))); }
double series_b_(double u2) { return u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2))); }

// Vincenty's correction between the arc sigma on the auxiliary sphere and the scaled distance s /
// (b A). The inverse solution subtracts it from sigma, the direct one adds it to the scaled
// distance, so both must use this same expression.
double delta_sigma_(double b, double sin_sigma, double cos_sigma, double cos2sm) {
  const double c2 = cos2sm * cos2sm;
  return b * sin_sigma *
         (cos2sm +
          b / 4 * (cos_sigma * (2 * c2 - 1) - b / 6 * cos2sm * (4 * sin_sigma * sin_sigma - 3) * (4 * c2 - 3)));
}

// Outputs of the inverse problem.
struct Inverse_out_ {
  double* dist;
  double* az12;
  double* az21;
  void put(double d, double forward, double back) const {
    pe_put_(dist, d);
    pe_put_(az12, forward);
    pe_put_(az21, back);
  }
};

// Where Vincenty's iteration does not settle (nearly antipodal points) the
// answer is the shortest geodesic all the same, from the series solution
// with Newton's method on the azimuth; Vincenty's own antipodal iteration
// falls kilometres short there.
void near_antipode_(double a, double e2, double lat1, double lat2, double L, const Inverse_out_& out) {
  double dist, forward, arrival;
  pe_geodesic_series_inverse_(a, e2, lat1, lat2, L, &dist, &forward, &arrival);
  // The series gives the direction of travel on arrival at point 2; half a turn makes it the
  // azimuth back to point 1.
  out.put(dist, forward, pe_delta(arrival + Common::pi));
}

void vincenty_(double a, double e2, double lat1, double lat2, double L, const Inverse_out_& out) {
  const Shape_ shape(a, e2);
  const Reduced_ u1(shape.f, lat1), u2(shape.f, lat2);
  Pe_vincenty_solution_ v;
  switch (pe_vincenty_iterate_(shape.f, u1, u2, L, &v)) {
    case Pe_vincenty_outcome_::converged:
      break;
    case Pe_vincenty_outcome_::near_antipode:
      near_antipode_(a, e2, lat1, lat2, L, out);
      return;
    case Pe_vincenty_outcome_::not_finite:
      out.put(pe_double_nan(), pe_double_nan(), pe_double_nan());
      return;
  }
  // The distance series is evaluated only on request; the azimuths below need just lambda and the
  // reduced latitudes.
  if (out.dist != nullptr) {
    const double u2sq = shape.ep2 * v.c2;
    *out.dist = shape.b * series_a_(u2sq) * (v.sigma - delta_sigma_(series_b_(u2sq), v.sin_sigma, v.cos_sigma, v.cos2sm));
  }
  if (out.az12 == nullptr && out.az21 == nullptr) return;
  const double cs = u1.c * u2.s, sc = u1.s * u2.c;
  const double sl = std::sin(v.lambda), cl = std::cos(v.lambda);
  pe_put_(out.az12, std::atan2(u2.c * sl, cs - sc * cl));
  // The atan2 is the forward direction at point 2, so half a turn is added to look back at point
  // 1.
  pe_put_(out.az21, pe_delta(std::atan2(u1.c * sl, cs * cl - sc) + Common::pi));
}

// The amplitude psi of the quotient q = sin(lat) / z, with the form that
// stays accurate within a degree of the pole.
double amplitude_(double lat, double z) {
  // Callers pass as z the signed sine of the highest latitude the geodesic reaches, so |q| is at
  // most 1 in exact arithmetic. At the vertex rounding may exceed that, and the quarter turn is
  // then the answer.
  if (std::fabs(lat) <= near_pole_limit_) {
    const double q = std::sin(lat) / z;
    if (q > 1) return Common::half_pi;
    if (q < -1) return -Common::half_pi;
    return std::asin(q);
  }
  const double c = std::cos(lat);
  const double s = pe_sgn_(lat) * std::sqrt(1 - c * c);
  return Common::half_pi - std::acos(clamp_unit_(s / z));
}

// The amplitude psi with Pi(n; psi | m) = target, by Newton steps from the
// quarter turn of target's sign. Pi grows by Pi(n | m) every quarter turn,
// so the root is bracketed between two quarter turns; a step that leaves the
// bracket bisects it instead (a far target makes plain Newton cycle).
double amplitude_of_(double n, double m, double target) {
  // Pi over one quarter turn, the unit in which target is counted. The negated test below rejects
  // NaN as well as zero and negative values.
  const double quarter = pe_ellint3(n, m);
  if (!std::isfinite(target) || !(quarter > 0)) return pe_double_nan();
  // For a target of 2.5 quarters k is 2 and the bracket is [pi, 3 pi / 2]; the start pi / 2 lies
  // outside, so the search begins at the midpoint 5 pi / 4. For -0.5 quarters k is -1, the bracket
  // is [-pi / 2, 0] and the start -pi / 2 is kept.
  const double k = std::floor(target / quarter);
  double lo = k * Common::half_pi, hi = (k + 1) * Common::half_pi;
  double psi = target >= 0 ? Common::half_pi : -Common::half_pi;
  if (!(lo <= psi && psi <= hi)) psi = (lo + hi) / 2;
  for (int step = 0; step < max_newton_steps_; ++step) {
    const double s = std::sin(psi);
    const double q = n * s * s;
    const double miss = pe_iellint3amp(n, psi, m) - target;
    // Pi increases with psi, so a positive miss puts the root below psi. One end moves on each
    // step, which keeps the root enclosed.
    if (miss > 0)
      hi = psi;
    else
      lo = psi;
    // The derivative of Pi is 1 / ((1 - n s^2) sqrt(1 - m s^2)), so dividing by it becomes this
    // product.
    const double h = miss * (1 - q) * std::sqrt(1 - m * s * s);
    if (!std::isfinite(h)) return pe_double_nan();
    double next = psi - h;
    if (!(lo < next && next < hi)) next = (lo + hi) / 2;
    const double moved = next - psi;
    psi = next;
    if (moved == 0 || std::fabs(moved) <= newton_tolerance_) break;
  }
  return psi;
}

}  // namespace

// Fixed-point iteration on the longitude difference lambda of the auxiliary sphere, shared with
// the area code. The record is filled as the passes go, so it is a full solution only when the
// outcome is converged. With f = 0 the first pass gives next = L and converges at once.
Pe_vincenty_outcome_ pe_vincenty_iterate_(double f, const Pe_reduced_latitude_& u1, const Pe_reduced_latitude_& u2,
                                          double L, Pe_vincenty_solution_* out) {
  const double ss = u1.s * u2.s, cc = u1.c * u2.c;
  const double cs = u1.c * u2.s, sc = u1.s * u2.c;
  double lambda = L, step = 0;
  for (int pass = 1;; ++pass) {
    const double sl = std::sin(lambda), cl = std::cos(lambda);
    const double p = u2.c * sl, q = cs - sc * cl;
    out->sin_sigma = std::sqrt(p * p + q * q);
    out->cos_sigma = ss + cc * cl;
    out->sigma = std::atan2(out->sin_sigma, out->cos_sigma);
    // The points coincide or are exactly opposite on the auxiliary sphere. Leaving here avoids the
    // division by zero below, and c2, cos2sm and lambda are not written in this pass.
    if (out->sin_sigma == 0) return Pe_vincenty_outcome_::near_antipode;
    const double sin_alpha = cc * sl / out->sin_sigma;
    const double c2 = cos2_alpha_(sin_alpha);
    out->c2 = c2;
    const double c = f / 16 * c2 * (4 + f * (4 - 3 * c2));
    // This is cos(2 sigma_m), sigma_m being the arc from the equator to the middle of the line. On
    // the equator ss is 0, so the tiny floor of c2 divides zero and the result stays finite.
    const double cos2sm = out->cos_sigma - 2 * ss / c2;
    out->cos2sm = cos2sm;
    const double next = L + (1 - c) * f * sin_alpha *
                                (out->sigma + c * out->sin_sigma * (cos2sm + c * out->cos_sigma * (2 * cos2sm * cos2sm - 1)));
    const bool converged = next == lambda || pe_eq_(next, lambda);
    const double previous_step = step;
    step = std::fabs(next - lambda);
    lambda = next;
    out->lambda = lambda;
    // Tested before convergence, so that a lambda that is not finite cannot be reported as a
    // solution.
    if (!std::isfinite(lambda)) return Pe_vincenty_outcome_::not_finite;
    if (converged) return Pe_vincenty_outcome_::converged;
    // Convergence has already been tested, so steps at rounding level do not count as slow. If
    // pass 2 moved lambda by 1e-3, pass 3 hands over at 3e-4 (above 2e-4) but goes on at 1e-4.
    if (std::fabs(lambda) > Common::pi || pass >= max_passes_ ||
        (pass >= slow_from_pass_ && step > slow_ratio_ * previous_step))
      return Pe_vincenty_outcome_::near_antipode;
  }
}

extern "C" {

void pe_geodesic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                          double* az12, double* az21) {
  if (pe_inverse_on_sphere_(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21)) return;
  const Inverse_out_ out{dist, az12, az21};
  const double L = pe_delta(lon2 - lon1);
  // Length of half a meridian, passed as a callable so that it is computed only if the helper asks
  // for it.
  const auto half = [&] { return 2 * pe_q90(a, e2); };
  if (pe_inverse_special_(lat1, lat2, lon2, L, Common::is_negligible(L), half, dist, az12, az21)) return;
  // Between these pairs the shortest line runs along a meridian, where the great ellipse is exact.
  // Latitudes equal and opposite are kept out: with L near half a turn such points are nearly
  // antipodal, and the shortest line need not follow the meridian.
  if (!pe_eq_(lat1, -lat2) &&
      (pe_pole_(lat1) || pe_pole_(lat2) || Common::is_negligible(L) || pe_eq_(std::fabs(L), Common::pi))) {
    pe_great_elliptic_distance(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21);
    return;
  }
  vincenty_(a, e2, lat1, lat2, L, out);
}

namespace {

// The constants of the direct problem that depend only on the start point
// and the azimuth alpha1 (neither at a pole nor along a meridian).
void line_constants_(double a, double e2, double lon1, double lat1, double alpha1, Pe_geodesic_line* line) {
  const Shape_ shape(a, e2);
  line->f = shape.f;
  line->b = shape.b;
  line->lon1 = lon1;
  // The cosine of the rounded pi / 2 is about 6e-17, not 0. An exact zero puts sigma1 at exactly a
  // quarter turn for a start off the equator.
  line->ca1 = alpha1 == Common::half_pi || alpha1 == -Common::half_pi ? 0 : std::cos(alpha1);
  line->sa1 = std::sin(alpha1);
  const Reduced_ u1(shape.f, lat1);
  line->u1_s = u1.s;
  line->u1_c = u1.c;
  // Arc on the auxiliary sphere from the equator crossing to point 1.
  const double sigma1 = std::atan2(u1.s, u1.c * line->ca1);
  // cos(2 sigma1 + sigma) from the sine and cosine of each part.
  line->c2s1 = std::cos(2 * sigma1);
  line->s2s1 = std::sin(2 * sigma1);
  // Clairaut's constant: the sine of the azimuth at the equator, the same at every point of the
  // line.
  line->sin_alpha = line->sa1 * u1.c;
  line->sin2_alpha = line->sin_alpha * line->sin_alpha;
  const double u2sq = shape.ep2 * (1 - line->sin2_alpha);
  line->big_a = series_a_(u2sq);
  line->big_b = series_b_(u2sq);
}

// Solves for the arc sigma by fixed-point iteration from the scaled distance, then converts it to
// a position. It only reads the line, so one prepared line serves any number of distances.
void line_position_(const Pe_geodesic_line& line, double dist, double* lon2, double* lat2) {
  const double f = line.f, ca1 = line.ca1, sa1 = line.sa1, c2s1 = line.c2s1, s2s1 = line.s2s1;
  const double sin_alpha = line.sin_alpha, sin2_alpha = line.sin2_alpha;
  const double s = dist / (line.b * line.big_a);
  double sigma = s, sin_sigma = 0, cos_sigma = 1;
  for (int pass = 0;; ++pass) {
    sin_sigma = sigma == Common::pi || sigma == -Common::pi ? 0 : std::sin(sigma);
    cos_sigma = sigma == Common::half_pi || sigma == -Common::half_pi ? 0 : std::cos(sigma);
    const double next = s + delta_sigma_(line.big_b, sin_sigma, cos_sigma, c2s1 * cos_sigma - s2s1 * sin_sigma);
    const bool converged = next == sigma || pe_eq_(next, sigma);
    sigma = next;
    if (converged || !std::isfinite(sigma) || pass >= max_direct_passes_) break;
  }
  if (!std::isfinite(sigma)) {
    pe_put_(lon2, pe_double_nan());
    pe_put_(lat2, pe_double_nan());
    return;
  }
  // The loop changed sigma after taking its sine and cosine, so both are taken again from the
  // final value.
  sin_sigma = std::sin(sigma);
  cos_sigma = std::cos(sigma);
  const double cos2sm = c2s1 * cos_sigma - s2s1 * sin_sigma;
  if (lat2 != nullptr) {
    // The root is the cosine of the reduced latitude at point 2; the factor 1 - f turns the
    // reduced latitude into the geodetic one.
    const double t = line.u1_s * sin_sigma - line.u1_c * cos_sigma * ca1;
    *lat2 = std::atan2(line.u1_s * cos_sigma + line.u1_c * sin_sigma * ca1, (1 - f) * std::sqrt(sin2_alpha + t * t));
  }
  if (lon2 != nullptr) {
    const double c2 = 1 - sin2_alpha;
    const double c = f / 16 * c2 * (4 + f * (4 - 3 * c2));
    // Longitude difference on the auxiliary sphere; the term subtracted next reduces it to the
    // spheroid, the inverse of the correction in pe_vincenty_iterate_.
    const double lambda = std::atan2(sa1 * sin_sigma, line.u1_c * cos_sigma - line.u1_s * sin_sigma * ca1);
    *lon2 = pe_delta(lambda -
                     (1 - c) * f * sin_alpha *
                         (sigma + c * sin_sigma * (cos2sm + c * cos_sigma * (2 * cos2sm * cos2sm - 1))) +
                     line.lon1);
  }
}

}  // namespace

void pe_geodesic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                            double* lat2) {
  if (pe_direct_on_sphere_(a, e2, lon1, lat1, dist, az, lon2, lat2)) return;
  const double alpha1 = pe_delta(az);
  // line_constants_ requires a start off the poles and an azimuth off the meridian, so these cases
  // must leave first. pe_geodesic_line_init makes the same test, and the two must stay in step.
  if (pe_pole_(lat1) || pe_meridional_(alpha1)) {
    pe_great_elliptic_coordinate(a, e2, lon1, lat1, dist, alpha1, lon2, lat2);
    return;
  }
  Pe_geodesic_line line;
  line_constants_(a, e2, lon1, lat1, alpha1, &line);
  line_position_(line, dist, lon2, lat2);
}

// The inputs are stored as given, because a line that is not general is passed back to
// pe_geodesic_coordinate on every call. For such a line the derived constants are left unset, and
// general must be checked before they are read.
void pe_geodesic_line_init(double a, double e2, double lon1, double lat1, double az, Pe_geodesic_line* line) {
  line->a = a;
  line->e2 = e2;
  line->lat1 = lat1;
  line->az = az;
  line->lon1 = lon1;
  const double alpha1 = pe_delta(az);
  line->general = e2 >= Common::negligible && !(pe_pole_(lat1) || pe_meridional_(alpha1));
  if (line->general) line_constants_(a, e2, lon1, lat1, alpha1, line);
}

void pe_geodesic_line_coordinate(const Pe_geodesic_line* line, double dist, double* lon2, double* lat2) {
  if (!line->general) {
    pe_geodesic_coordinate(line->a, line->e2, line->lon1, line->lat1, dist, line->az, lon2, lat2);
    return;
  }
  if (lon2 == nullptr && lat2 == nullptr) return;
  line_position_(*line, dist, lon2, lat2);
}

void pe_geodesic_longitude_intersect(double a, double e2, double lon1, double lat1, double az, double lon, double* lat,
                                     double* dist, double* az1, double* az2) {
  if (lat == nullptr && dist == nullptr && az1 == nullptr && az2 == nullptr) return;
  if (e2 < Common::negligible) {
    pe_great_circle_longitude_intersect(a, lon1, lat1, az, lon, lat, dist, az1, az2);
    return;
  }
  const double L = pe_delta(lon - lon1);
  double alpha = pe_delta(az);
  // Heads the line towards the meridian: with L = 0.5 and azimuth -1 radian, alpha becomes about
  // 2.14. L and sin(alpha) then agree in sign, so the amplitude grows from point 1 to the meeting
  // point.
  if (pe_sgn_(L) * pe_sgn_(alpha) < 0) alpha = pe_delta(alpha + Common::pi);
  const auto pole_dist = [&] { return pe_q90(a, e2) - std::fabs(pe_q(a, e2, lat1)); };
  // Cases answered by the helper end here. The target below divides by w, which is zero along a
  // meridian and at a pole.
  if (pe_meridian_meet_special_(lon1, lat1, alpha, L, a, pole_dist, lat, dist, az1, az2)) return;
  const Reduced_ u1(1 - std::sqrt(1 - e2), lat1);
  const double w = u1.c * std::sin(alpha);  // sine of the azimuth at the equator
  const double x = 1 - e2 * w * w;
  // Sine of the highest latitude on the geodesic, so that sin(lat) = z sin(psi). The negative sign
  // for southward headings makes psi increase in the direction of travel.
  double z = std::sqrt((1 - w * w) / x);
  if (std::fabs(alpha) > Common::half_pi) z = -z;
  const double z2 = z * z, m = e2 * z2;
  const double q1 = std::sin(lat1) / z;
  const double psi1 = q1 > 1 ? Common::half_pi : q1 < -1 ? -Common::half_pi : std::asin(q1);
  // Longitude along the line is w (1 - e2) / sqrt(x) times Pi(z2; psi | m). Dividing L by that
  // factor puts it in units of Pi, to be added to the value at point 1.
  const double target = pe_iellint3amp(z2, psi1, m) + L / (w * (1 - e2) / std::sqrt(x));
  const double psi = amplitude_of_(z2, m, target);
  const double meet = std::asin(clamp_unit_(std::sin(psi) * z));
  pe_put_(lat, meet);
  // With the characteristic equal to the parameter m, the same integral measures length instead of
  // longitude.
  pe_put_(dist, std::fabs((1 - e2) * a / std::sqrt(x) * (pe_iellint3amp(m, psi, m) - pe_iellint3amp(m, psi1, m))));
  pe_put_(az1, alpha);
  // The back azimuth comes from the inverse problem between the two points, solved only when it is
  // wanted.
  if (az2 != nullptr) pe_geodesic_distance(a, e2, lon1, lat1, lon, meet, nullptr, nullptr, az2);
}

void pe_geodesic_equator_intersect(double a, double e2, double lon1, double lat1, double az, double* lon, double* dist,
                                   double* az1, double* az2) {
  if (lon == nullptr && dist == nullptr && az1 == nullptr && az2 == nullptr) return;
  if (e2 < Common::negligible) {
    pe_great_circle_equator_intersect(a, lon1, lat1, az, lon, dist, az1, az2);
    return;
  }
  const double start = pe_delta(lon1);
  const double alpha = pe_delta(az);
  const auto arc = [&] { return std::fabs(pe_q(a, e2, lat1)); };
  if (pe_equator_meet_special_(start, lat1, alpha, pe_q90(a, e2), arc, lon, dist, az1, az2)) return;
  const Reduced_ u1(1 - std::sqrt(1 - e2), lat1);
  if (pe_east_west_(alpha)) {  // point 1 is the vertex
    const double v = pe_sgn_(alpha) * std::fabs(u1.c);
    const double w = 1 - e2 * v * v;
    const double y = std::sqrt((1 - v * v) / w);
    const double psi = amplitude_(lat1, y);
    const double k = (1 - e2) / std::sqrt(w);
    const double y2 = y * y;
    pe_put_(lon, pe_delta(pe_sgn_(alpha) * std::fabs(v * k * pe_iellint3amp(y2, psi, e2 * y2)) + start));
    pe_put_(dist, a * std::fabs(k * pe_iellint3amp(e2 * y2, psi, e2 * y2)));
    pe_put_(az1, alpha);
    // At reduced latitude 30 degrees and azimuth 90 the line crosses the equator heading 120, so
    // the back azimuth is -60, which is -(90 - 30). From -30 degrees the same formula gives -120.
    pe_put_(az2, (Common::half_pi - u1.angle()) * (alpha <= 0 ? 1 : -1));
    return;
  }
  const double x = u1.c * std::sin(alpha);
  const double big_x = 1 - e2 * x * x;
  double z = std::sqrt((1 - x * x) / big_x);
  if (std::fabs(alpha) > Common::half_pi) z = -z;
  const double psi = amplitude_(lat1, z);
  const double k = (1 - e2) / std::sqrt(big_x);
  const double z2 = z * z;
  // A positive psi means the crossing lies behind point 1, so its longitude offset is against the
  // heading. From a northern point with azimuth 45 degrees the crossing is to the west, and az1
  // below turns to -135.
  pe_put_(lon, pe_delta(-pe_sgn_(psi) * pe_sgn_(x) * std::fabs(x * k * pe_iellint3amp(z2, psi, e2 * z2)) + start));
  pe_put_(dist, a * std::fabs(k * pe_iellint3amp(e2 * z2, psi, e2 * z2)));
  pe_put_(az1, psi > 0 ? pe_delta(alpha + Common::pi) : alpha);
  const double xs = pe_sgn_(psi) * x;
  // The asin alone gives a northward azimuth, right when point 1 is north of the crossing. For a
  // southern point it is reflected to the southward azimuth with the same sine.
  pe_put_(az2, u1.s >= 0 ? std::asin(xs) : (xs >= 0 ? Common::pi : -Common::pi) - std::asin(xs));
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
