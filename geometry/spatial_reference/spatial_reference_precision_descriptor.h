// Spatial_reference_precision_descriptor: the storage grid (false origin and
// steps per unit for x/y, z and m), the tolerances and the precision kind of a
// spatial reference. A plain value, copied and compared field by field; one
// writer at a time.
#pragma once

#include "geometry/core/envelope_2d.h"
#include "geometry/core/vertex_description.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference_precision_descriptor {
 public:
  /// Whether coordinates live on a 32-bit or 53-bit integer grid, or on none.
  enum Precision : int { integer32 = 0, integer53 = 1, floating_point = 2 };

  /// Steps of the integer32 grid: 2^31 - 3.
  static constexpr double grid_limit_integer32 = 2147483645.0;
  /// Steps of the integer53 grid: 2^53 - 2.
  static constexpr double grid_limit_integer53 = 9007199254740990.0;

  /// Origin 0, one step per unit, every tolerance 25 * 2^-50, floating_point.
  Spatial_reference_precision_descriptor() = default;

  // The setters store the values unchanged; nothing is validated or derived.
  void set_grid_params(double false_x, double false_y, double xy_units);
  void set_z_params(double false_z, double z_units);
  void set_m_params(double false_m, double m_units);
  void set_precision(Precision precision) { precision_ = precision; }

  /// Stores the xy (position), z or m tolerance. Another semantics throws
  /// std::invalid_argument "cannot set tolerance for this attribute".
  void set_tolerance(Vertex_description::Semantics semantics, double tolerance);

  /// The effective tolerance of position, z or m: on an integer grid never
  /// below ten grid steps (10 / units), without a grid never below 0. Any
  /// other semantics gives 0.
  double get_tolerance(Vertex_description::Semantics semantics) const;

  /// All ten doubles equal by == (a NaN field never equals) and the same kind.
  bool equals(const Spatial_reference_precision_descriptor& other) const;

  /// The x, y area the grid addresses: from the false origin over
  /// limit / xy units for an integer kind, every finite double without a grid.
  /// A kind outside 0-2 throws Geometry_exception internal_error.
  Envelope_2D get_xy_grid_range() const;

  /// The largest finite double.
  static double get_limit_float();

  double get_false_x() const { return false_x_; }
  double get_false_y() const { return false_y_; }
  double get_xy_units() const { return xy_units_; }
  double get_false_z() const { return false_z_; }
  double get_z_units() const { return z_units_; }
  double get_false_m() const { return false_m_; }
  double get_m_units() const { return m_units_; }
  Precision get_precision() const { return precision_; }

 private:
  friend class Spatial_reference_impl;

  /// Lowers the xy units, for an integer kind, so that the grid from the
  /// false origin never needs more steps than the kind's limit where the
  /// origin's magnitude rounds the span.
  void snap_precision_();
  /// The kind's grid limit; integer53's for floating_point too.
  double grid_limit_() const;

  static constexpr double default_tolerance_ = 2.220446049250313e-14;  // 25 * 2^-50

  double false_x_ = 0.0;
  double false_y_ = 0.0;
  double xy_units_ = 1.0;
  double false_z_ = 0.0;
  double z_units_ = 1.0;
  double false_m_ = 0.0;
  double m_units_ = 1.0;
  double xy_tolerance_ = default_tolerance_;
  double z_tolerance_ = default_tolerance_;
  double m_tolerance_ = default_tolerance_;
  Precision precision_ = floating_point;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
