// The precision grid of a VQ shape: a value of an axis as a 64-bit integer
// (rounded half away from zero) and back, and the reserved integers. Plain
// values, used by the VQ writer and reader.
#pragma once

#include <cmath>
#include <stdexcept>

#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Vq_axis {
  double false_origin;
  double units;

  /// Requires: v is not NaN. Throws std::out_of_range when the integer would
  /// reach 2^62 in magnitude (so that differences of two fit the coding).
  long long to_grid(double v) const {
    const double d = (v - false_origin) * units;
    if (!(std::fabs(d) < 4611686018427387904.0)) throw std::out_of_range("coordinate outside the precision grid");
    return static_cast<long long>(d >= 0 ? std::trunc(d + 0.5) : std::trunc(d - 0.5));
  }
  double from_grid(long long i) const { return static_cast<double>(i) / units + false_origin; }
  /// The value as stored: on the grid and back; NaN stays NaN.
  double snapped(double v) const { return std::isnan(v) ? v : from_grid(to_grid(v)); }
};

struct Vq_grid {
  explicit Vq_grid(const Spatial_reference_precision_descriptor& d)
      : x{d.get_false_x(), d.get_xy_units()},
        y{d.get_false_y(), d.get_xy_units()},
        z{d.get_false_z(), d.get_z_units()},
        m{d.get_false_m(), d.get_m_units()} {}

  /// The z integer of the part separator: that of z = -100000.
  long long z_separator() const { return z.to_grid(-100000.0); }

  Vq_axis x, y, z, m;
};

/// Reserved integers.
struct Vq_reserved {
  static constexpr long long nan_value = -1;    // x and y of an empty point, a NaN z or m
  static constexpr long long separator_x = -1;  // (-1, 0) separates parts
  static constexpr long long separator_y = 0;
  static constexpr long long m_separator = -1;
  static constexpr unsigned char no_values = 0x42;  // a z or m section without values
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
