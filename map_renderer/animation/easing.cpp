/*
 * Computes b plus c times a progress curve over u = t / d. The polynomial and circular "out"
 * curves shift u by -1 so that the curve flattens at the end, and most "in-out" curves join two
 * halves that each cover c / 2. The functions keep no state and divide by d, so d must not be 0.
 */
#include "map_renderer/animation/easing.h"

#include <cmath>

#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// The "in-out" curves run the first half on v = t/(d/2) < 1 and the second on v ≥ 1.
double half(double t, double d) { return t / (d / 2); }

}  // namespace

double linear_tween(double t, double b, double c, double d) { return c * t / d + b; }

double ease_in_quad(double t, double b, double c, double d) {
  const double u = t / d;
  return c * u * u + b;
}

// The factor -u(u - 2) equals 1 - (1 - u)^2: halfway, 0.75 of the change is done.
double ease_out_quad(double t, double b, double c, double d) {
  const double u = t / d;
  return -c * u * (u - 2) + b;
}

double ease_in_out_quad(double t, double b, double c, double d) {
  const double v = half(t, d);
  if (v < 1) return c / 2 * v * v + b;
  // Meets the first half at v = 1, where the bracket is -1 and gives c / 2; at v = 2 it is -2 and
  // gives c.
  return -c / 2 * ((v - 1) * (v - 3) - 1) + b;
}

double ease_in_cubic(double t, double b, double c, double d) {
  const double u = t / d;
  return c * u * u * u + b;
}

double ease_out_cubic(double t, double b, double c, double d) {
  // u runs from -1 to 0, so the cube needs + 1 to run from 0 to 1; halfway it gives 0.875.
  const double u = t / d - 1;
  return c * (u * u * u + 1) + b;
}

double ease_in_out_cubic(double t, double b, double c, double d) {
  double v = half(t, d);
  if (v < 1) return c / 2 * v * v * v + b;
  // Maps the second half from [1, 2] to [-1, 0], so v * v * v + 2 runs from 1 to 2 and the result
  // from c / 2 to c.
  v -= 2;
  return c / 2 * (v * v * v + 2) + b;
}

double ease_in_quart(double t, double b, double c, double d) {
  const double u = t / d;
  return c * u * u * u * u + b;
}

double ease_out_quart(double t, double b, double c, double d) {
  const double u = t / d - 1;
  // An even power loses the sign of u, hence -c and - 1 where the cubic has c and + 1.
  return -c * (u * u * u * u - 1) + b;
}

double ease_in_out_quart(double t, double b, double c, double d) {
  double v = half(t, d);
  if (v < 1) return c / 2 * v * v * v * v + b;
  v -= 2;
  return -c / 2 * (v * v * v * v - 2) + b;
}

double ease_in_quint(double t, double b, double c, double d) {
  const double u = t / d;
  return c * u * u * u * u * u + b;
}

double ease_out_quint(double t, double b, double c, double d) {
  const double u = t / d - 1;
  return c * (u * u * u * u * u + 1) + b;
}

double ease_in_out_quint(double t, double b, double c, double d) {
  double v = half(t, d);
  if (v < 1) return c / 2 * v * v * v * v * v + b;
  v -= 2;
  return c / 2 * (v * v * v * v * v + 2) + b;
}

double ease_in_sine(double t, double b, double c, double d) {
  return c - c * std::cos(t / d * Common::half_pi) + b;
}

double ease_out_sine(double t, double b, double c, double d) { return c * std::sin(t / d * Common::half_pi) + b; }

// The cosine falls from 1 to -1 over the duration, so one formula covers both halves.
double ease_in_out_sine(double t, double b, double c, double d) {
  return -c / 2 * (std::cos(Common::pi * t / d) - 1) + b;
}

double ease_in_expo(double t, double b, double c, double d) { return c * std::pow(2.0, 10 * (t / d - 1)) + b; }

// At t = d this is still c / 1024 short of b + c.
double ease_out_expo(double t, double b, double c, double d) { return c * (1 - std::pow(2.0, -10 * t / d)) + b; }

// Misses both ends by c / 2048, but the halves meet exactly at c / 2.
double ease_in_out_expo(double t, double b, double c, double d) {
  const double v = half(t, d);
  if (v < 1) return c / 2 * std::pow(2.0, 10 * (v - 1)) + b;
  return c / 2 * (2 - std::pow(2.0, -10 * (v - 1))) + b;
}

// Past t = d the root's argument turns negative and the result is NaN, so callers must stop at d.
// At u = 0.6 the progress is 0.2.
double ease_in_circ(double t, double b, double c, double d) {
  const double u = t / d;
  return -c * (std::sqrt(1 - u * u) - 1) + b;
}

double ease_out_circ(double t, double b, double c, double d) {
  const double u = t / d - 1;
  return c * std::sqrt(1 - u * u) + b;
}

// Each half is a quarter circle: v = 0.6 gives 0.1 of the change, and v = 1.4, shifted to -0.6,
// gives 0.9.
double ease_in_out_circ(double t, double b, double c, double d) {
  double v = half(t, d);
  if (v < 1) return -c / 2 * (std::sqrt(1 - v * v) - 1) + b;
  v -= 2;
  return c / 2 * (std::sqrt(1 - v * v) + 1) + b;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
