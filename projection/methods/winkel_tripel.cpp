#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/utilities.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Winkel Tripel (Winkel_Tripel, 43042): the mean of Aitoff and the
// equirectangular projection with standard parallel phi1 (slot 3), on the
// sphere of radius a. Source: Snyder, USGS PP 1453, p. 134. The inverse has
// no closed form: a grid of the forward images of every 10 degrees of
// latitude and 20 of longitude in the first quadrant gives a first estimate
// by interpolation in the triangle that holds the point, and alternating
// Newton solves of y for the latitude and of x for the longitude refine it.
// Constants: dvals 0 cos phi1, 1 h = a / 2; ivals {244, 2} and the grid, 121
// points (x, y) in units of h / 100000, row r (latitude 10 r) by column c
// (longitude 20 c from the central meridian), the last row and column a
// border just past the pole line and the antimeridian.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr int kInts_ = 244;
constexpr int kSide_ = 11;
constexpr double kUnits_ = 100000.0;
constexpr double kTen_degrees_ = 10 * Common::radians_per_degree;
constexpr int kMost_rounds_ = 100;
constexpr int kMost_steps_ = 100;

void forward_points_(double a, double cos1, double lambda0, int n, double* coord) {
  m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - lambda0);
    const double phi = y;
    const double l = dl * 0.5;
    const double c = std::acos(std::cos(l) * std::cos(phi));
    const double k = std::fabs(c) <= Common::negligible ? 1.0 : c / std::sin(c);
    x = (2.0 * a * k * std::cos(phi) * std::sin(l) + a * dl * cos1) * 0.5;
    y = (a * k * std::sin(phi) + a * phi) * 0.5;
  });
}

// The grid into t (242 ints) for the sphere's radius and the parameters.
void grid_(int32_t* t, double a, const double parm[16]) {
  const double h = a * 0.5;
  const double cos1 = std::cos(parm[Parm::Standard_Parallel_1.slot]);
  auto x = [t](int r, int c) -> int32_t& { return t[2 * (kSide_ * r + c)]; };
  auto y = [t](int r, int c) -> int32_t& { return t[2 * (kSide_ * r + c) + 1]; };
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      double p[2] = {pe_delta(parm[Parm::Central_Meridian.slot] + 2.0 * c * kTen_degrees_), r * kTen_degrees_};
      forward_points_(a, cos1, parm[Parm::Central_Meridian.slot], 1, p);
      x(r, c) = static_cast<int32_t>(std::fabs(p[0]) / h * kUnits_ + 0.5);
      y(r, c) = static_cast<int32_t>(std::fabs(p[1]) / h * kUnits_ + 0.5);
    }
  for (int c = 0; c < 10; ++c) {
    x(10, c) = x(9, c);
    y(10, c) = y(9, c) + 1;
  }
  y(10, 10) = y(10, 9);
  for (int r = 0; r < 10; ++r) {
    x(r, 10) = x(r, 9) + x(r, 9) / 36;
    y(r, 10) = y(r, 9);
  }
  x(10, 10) = x(9, 10);
}

int pe_prj_winkel_tripel_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  double* d = m::attach_constants(constants, 2, kInts_);
  if (d == nullptr) return -1;
  d[0] = std::cos(parm[Parm::Standard_Parallel_1.slot]);
  d[1] = sphere[0] * 0.5;
  grid_(pe_constants_ivals(constants) + 2, sphere[0], parm);
  return 2;
}

int pe_prj_winkel_tripel_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                             double* dvals) {
  if (n <= 0) return 0;
  forward_points_(sphere[0], dvals != nullptr ? dvals[0] : std::cos(parm[Parm::Standard_Parallel_1.slot]),
                  parm[Parm::Central_Meridian.slot], n, coord);
  return n;
}

// Solves t = b u + k sin(g u) for u by Newton's method from start; false
// when a step runs away or it does not settle. Over |t| > 1 the equation is
// divided by t and solved for g u; *b comes back as the coefficient solved
// with.
bool solve_(double t, double* b, double k, double g, double start, double* u) {
  double scale = 1.0;  // u = v / scale
  double v = start;
  if (std::fabs(t) > 1.0) {
    *b /= g * t;
    k /= t;
    scale = g;
    v = g * start;
    t = 1.0;
    g = 1.0;
  }
  for (int step = 0; step < kMost_steps_; ++step) {
    const double f = t - *b * v - k * std::sin(g * v);
    const double d = f / (-*b - k * g * std::cos(g * v));
    if (std::fabs(d) > 1e12) return false;
    v -= d;
    if (std::fabs(f) <= 1e-12) {
      *u = v / scale;
      return true;
    }
  }
  return false;  // also where a step was NaN
}

// c / sin c for the angle c whose cosine is d: Aitoff's stretch.
double stretch_(double d) {
  const double s = std::sqrt(1.0 - d * d);
  const double c = std::atan2(s, d);
  return c < 1e-10 ? 1.0 : c / s;
}

struct Estimate_ {
  bool found;
  double lambda, phi;
};

// The first estimate from the grid cell whose triangle holds (xx, yy), in
// grid units of the first quadrant.
Estimate_ estimate_(const int32_t* t, double xx, double yy) {
  auto x = [t](int r, int c) { return t[2 * (kSide_ * r + c)]; };
  auto y = [t](int r, int c) { return t[2 * (kSide_ * r + c) + 1]; };
  const int ix = static_cast<int>(xx + 0.5), iy = static_cast<int>(yy + 0.5);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      if (!(x(r + 1, c) <= ix && ix <= x(r, c + 1) && y(r, c) <= iy && iy <= y(r + 1, c + 1))) continue;
      int v[3][2];
      if (pe_is_point_in_triangle(x(r, c), y(r, c), x(r, c + 1), y(r, c + 1), x(r + 1, c + 1), y(r + 1, c + 1), xx,
                                  yy)) {
        const int a[3][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}};
        for (int i = 0; i < 3; ++i) v[i][0] = a[i][0], v[i][1] = a[i][1];
      } else if (pe_is_point_in_triangle(x(r, c), y(r, c), x(r + 1, c + 1), y(r + 1, c + 1), x(r + 1, c), y(r + 1, c),
                                         xx, yy)) {
        const int b[3][2] = {{r, c}, {r + 1, c + 1}, {r + 1, c}};
        for (int i = 0; i < 3; ++i) v[i][0] = b[i][0], v[i][1] = b[i][1];
      } else {
        continue;
      }
      double px[3], py[3];
      for (int i = 0; i < 3; ++i) {
        px[i] = x(v[i][0], v[i][1]) - xx;
        py[i] = y(v[i][0], v[i][1]) - yy;
      }
      const double w1 = px[1] * py[2] - px[2] * py[1];
      const double w2 = px[2] * py[0] - px[0] * py[2];
      const double w3 = px[0] * py[1] - py[0] * px[1];
      const double s = w1 + w2 + w3;
      if (std::fabs(s) <= Common::negligible) return {false, 0.0, 0.0};
      const double lambda = (w1 * v[0][1] + w2 * v[1][1] + w3 * v[2][1]) * 2.0 * kTen_degrees_ / s;
      const double phi = (w1 * v[0][0] + w2 * v[1][0] + w3 * v[2][0]) * kTen_degrees_ / s;
      if (std::fabs(lambda) > 1e10 || std::fabs(phi) > 1e10) return {false, 0.0, 0.0};
      return {true, lambda, phi};
    }
  return {false, 0.0, 0.0};
}

// The longitude and latitude of the first-quadrant point (|x|, |y|) / h
// from the grid estimate; false when it cannot be placed or does not
// settle.
bool invert_(const int32_t* t, double cos1, double ax, double ay, double* lambda, double* phi) {
  if (!(ax * kUnits_ < 1e9 && ay * kUnits_ < 1e9)) return false;  // far off the grid, or NaN
  const Estimate_ e = estimate_(t, ax * kUnits_, ay * kUnits_);
  if (!e.found) return false;
  double le = e.lambda, pe = e.phi, dist = 0.0;
  for (int round = 0; round < kMost_rounds_; ++round) {
    double b = 1.0, pn, ln;
    if (!solve_(ay, &b, stretch_(std::cos(pe) * std::cos(le * 0.5)), 1.0, pe, &pn)) return false;
    b = cos1;
    const double k = 2.0 * stretch_(std::cos(pn) * std::cos(le * 0.5)) * std::cos(pn);
    if (!solve_(ax, &b, k, 0.5, le, &ln)) return false;
    const double dl = (ln - le) * std::cos(pn * 0.5);
    dist = std::sqrt(dl * dl + (pn - pe) * (pn - pe)) * b;
    if (round < 2) {
      le = ln;
      pe = pn;
    } else {
      le = (le + ln) * 0.5;
      pe = (pe + pn) * 0.5;
    }
    if (dist <= 1e-16) break;
  }
  if (!(std::fabs(dist) <= Common::negligible)) return false;
  *lambda = le;
  *phi = pe;
  return true;
}

int pe_prj_winkel_tripel_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                             double* dvals) {
  if (n <= 0) return 0;
  int32_t local[kInts_ - 2];
  const int32_t* t = ivals != nullptr && dvals != nullptr ? ivals + 2 : local;
  const double cos1 = ivals != nullptr && dvals != nullptr ? dvals[0] : std::cos(parm[Parm::Standard_Parallel_1.slot]);
  const double h = ivals != nullptr && dvals != nullptr ? dvals[1] : sphere[0] * 0.5;
  if (t == local) grid_(local, sphere[0], parm);
  const double lambda0 = parm[Parm::Central_Meridian.slot];
  int converted = 0;
  for (int i = 0; i < 2 * n; i += 2) {
    double lambda, phi;
    if (!invert_(t, cos1, std::fabs(coord[i]) / h, std::fabs(coord[i + 1]) / h, &lambda, &phi)) {
      coord[i] = coord[i + 1] = pe_double_nan();
      continue;
    }
    if (coord[i] < 0.0) lambda = -lambda;
    if (coord[i + 1] < 0.0) phi = -phi;
    const double beyond = std::fabs(lambda) - Common::pi;
    coord[i] = lambda0 == 0.0 && beyond > 0.0 && beyond < 2e-7 ? std::copysign(Common::pi, lambda)
                                                               : pe_delta(lambda + lambda0);
    coord[i + 1] = phi;
    ++converted;
  }
  return converted;
}

int pe_prj_winkel_tripel_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::standard_parallel_checks, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_winkel_tripel_vector = {43042,
                                                     "KALDO",
                                                     "10.2.1",
                                                     "Winkel_Tripel",
                                                     pe_prj_winkel_tripel_fwd,
                                                     pe_prj_winkel_tripel_inv,
                                                     pe_prj_winkel_tripel_constants,
                                                     pe_prj_winkel_tripel_valid,
                                                     nullptr,
                                                     nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
