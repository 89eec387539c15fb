// The numbers with a meaning that more than one engine uses: the π family in
// double precision (the nearest doubles, as M_PI and its multiples round) and
// the negligible quantity 2^-48 below which the engines treat a difference,
// an eccentricity or a step as zero. Constants only; any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Common {

constexpr double pi = 3.14159265358979323846;
constexpr double half_pi = pi / 2;
constexpr double quarter_pi = pi / 4;
constexpr double two_pi = 2 * pi;
constexpr double three_half_pi = 3 * pi / 2;

// Degrees per radian and radians per degree.
constexpr double degrees_per_radian = 180 / pi;
constexpr double radians_per_degree = pi / 180;

// 2^-48 (3.552713678800501e-15): the engines' "negligible" tolerance.
constexpr double negligible = 0x1p-48;

// x is 0 or within the negligible tolerance of it (NaN is not).
constexpr bool is_negligible(double x) { return x <= negligible && x >= -negligible; }

}  // namespace Common
}  // namespace Kaldo_pelltide
