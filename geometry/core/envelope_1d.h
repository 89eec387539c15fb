// Envelope_1D: a closed interval of doubles, empty when vmin is NaN. A plain
// value: may be read from several threads, written by one.
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>

namespace Kaldo_pelltide {
namespace Geometry {

struct Envelope_1D {
  double vmin = std::numeric_limits<double>::quiet_NaN();
  double vmax = std::numeric_limits<double>::quiet_NaN();

  /// The empty interval.
  Envelope_1D() = default;
  /// [a, b], normalised (reversed ends are swapped, a NaN end empties it).
  Envelope_1D(double a, double b) : vmin(a), vmax(b) { normalize(); }

  bool is_empty() const { return std::isnan(vmin); }
  void set_empty() { vmin = vmax = std::numeric_limits<double>::quiet_NaN(); }
  void set_infinite() {
    vmin = -std::numeric_limits<double>::infinity();
    vmax = std::numeric_limits<double>::infinity();
  }

  /// Swaps reversed ends; a NaN vmax empties the interval.
  void normalize() {
    if (vmax >= vmin || is_empty()) return;
    if (std::isnan(vmax)) {
      set_empty();
    } else {
      const double t = vmin;
      vmin = vmax;
      vmax = t;
    }
  }

  /// Widens a non-empty interval to v.
  void merge_ne(double v) {
    if (v < vmin)
      vmin = v;
    else if (v > vmax)
      vmax = v;
  }
  void merge(double v) {
    if (is_empty())
      vmin = vmax = v;
    else
      merge_ne(v);
  }
  void merge(const Envelope_1D& e) {
    if (e.is_empty()) return;
    merge(e.vmin);
    merge(e.vmax);
  }

  /// vmin <= v <= vmax; false for an empty interval or a NaN v.
  bool contains(double v) const { return vmin <= v && v <= vmax; }

  /// The common part; empty when either is empty or they do not meet.
  void intersect(const Envelope_1D& e) {
    if (is_empty() || e.is_empty()) {
      set_empty();
      return;
    }
    if (e.vmin > vmin) vmin = e.vmin;
    if (e.vmax < vmax) vmax = e.vmax;
    if (vmin > vmax) set_empty();
  }

  /// Widens by d at both ends; a negative d may empty the interval.
  void inflate(double d) {
    if (is_empty()) return;
    vmin -= d;
    vmax += d;
    if (vmin > vmax) set_empty();
  }

  /// (|vmin| + |vmax| + 1) * 2^-52 * 100; 100 * 2^-52 when empty.
  double calculate_tolerance_from_envelope() const {
    constexpr double eps = std::numeric_limits<double>::epsilon();
    if (is_empty()) return 100.0 * eps;
    return (std::fabs(vmin) + std::fabs(vmax) + 1.0) * eps * 100.0;
  }

  /// v clamped into [vmin, vmax].
  double snap_clip(double v) const {
    if (v < vmin) return vmin;
    if (v > vmax) return vmax;
    return v;
  }
};

/// Writes [vmin,vmax] with the stream's formatting.
std::ostream& operator<<(std::ostream& out, const Envelope_1D& e);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
