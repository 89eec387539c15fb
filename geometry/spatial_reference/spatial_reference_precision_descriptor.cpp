/*
 * Stores the grid, tolerance and precision values as given and derives the effective tolerance and
 * the grid's extent from them on each call. Since the setters neither check nor adjust one
 * another, they can run in any order. snap_precision_ is the exception: it rewrites the xy units
 * from the false origin and the precision kind, so it has to run after those are set, and again
 * when they change.
 */
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {

void Spatial_reference_precision_descriptor::set_grid_params(double false_x, double false_y, double xy_units) {
  false_x_ = false_x;
  false_y_ = false_y;
  xy_units_ = xy_units;
}

void Spatial_reference_precision_descriptor::set_z_params(double false_z, double z_units) {
  false_z_ = false_z;
  z_units_ = z_units;
}

void Spatial_reference_precision_descriptor::set_m_params(double false_m, double m_units) {
  false_m_ = false_m;
  m_units_ = m_units;
}

void Spatial_reference_precision_descriptor::set_tolerance(Vertex_description::Semantics semantics, double tolerance) {
  switch (semantics) {
    case Vertex_description::position:
      xy_tolerance_ = tolerance;
      break;
    case Vertex_description::z:
      z_tolerance_ = tolerance;
      break;
    case Vertex_description::m:
      m_tolerance_ = tolerance;
      break;
    default:
      throw std::invalid_argument("cannot set tolerance for this attribute");
  }
}

double Spatial_reference_precision_descriptor::get_tolerance(Vertex_description::Semantics semantics) const {
  double tolerance;
  double units;
  switch (semantics) {
    case Vertex_description::position:
      tolerance = xy_tolerance_;
      units = xy_units_;
      break;
    case Vertex_description::z:
      tolerance = z_tolerance_;
      units = z_units_;
      break;
    case Vertex_description::m:
      tolerance = m_tolerance_;
      units = m_units_;
      break;
    default:
      return 0.0;
  }
  // With this argument order a NaN tolerance comes out as 0, because the comparison with NaN is
  // false and std::max then returns its first argument.
  if (precision_ == floating_point) return std::max(0.0, tolerance);
  // The stored value stays untouched and only the result is raised. With 1000 units and a stored
  // tolerance of 0.001, ten steps are 10 / 1000 = 0.01, and 0.01 is returned.
  return std::max(tolerance, 10.0 / units);
}

// Compares the stored tolerances, not the effective ones. At 1000 units on an integer grid, stored
// values of 0 and 0.001 both read back as 0.01, yet the descriptors are unequal.
bool Spatial_reference_precision_descriptor::equals(const Spatial_reference_precision_descriptor& other) const {
  return false_x_ == other.false_x_ && false_y_ == other.false_y_ && xy_units_ == other.xy_units_ &&
         false_z_ == other.false_z_ && z_units_ == other.z_units_ && false_m_ == other.false_m_ &&
         m_units_ == other.m_units_ && xy_tolerance_ == other.xy_tolerance_ && z_tolerance_ == other.z_tolerance_ &&
         m_tolerance_ == other.m_tolerance_ && precision_ == other.precision_;
}

Envelope_2D Spatial_reference_precision_descriptor::get_xy_grid_range() const {
  double limit;
  switch (precision_) {
    case integer32:
      limit = grid_limit_integer32;
      break;
    case integer53:
      limit = grid_limit_integer53;
      break;
    case floating_point: {
      const double f = get_limit_float();
      return Envelope_2D(-f, -f, f, f);
    }
    default:
      throw_geometry_exception(Geometry_exception::internal_error);
  }
  // For integer32 at 1000 units the span is 2147483.645 in each direction.
  const double span = limit / xy_units_;
  return Envelope_2D(false_x_, false_y_, false_x_ + span, false_y_ + span);
}

double Spatial_reference_precision_descriptor::grid_limit_() const {
  return precision_ == integer32 ? grid_limit_integer32 : grid_limit_integer53;
}

void Spatial_reference_precision_descriptor::snap_precision_() {
  if (precision_ == floating_point) return;
  const double limit = grid_limit_();
  const double span = limit / xy_units_;
  // Adding and subtracting the origin exposes the rounding. For integer53 with origin 5 and 1
  // unit, 5 + (2^53 - 2) rounds to 2^53 + 4, so dx is 2^53 - 1, one step over the limit, and the
  // units drop just below 1.
  const double dx = (false_x_ + span) - false_x_;
  if (std::trunc(xy_units_ * dx) > limit) xy_units_ = limit / dx;
  const double dy = (false_y_ + span) - false_y_;
  // Tests with the units x may already have lowered, so this can only lower them further and the x
  // result still holds.
  if (std::trunc(xy_units_ * dy) > limit) xy_units_ = limit / dy;
}

double Spatial_reference_precision_descriptor::get_limit_float() { return std::numeric_limits<double>::max(); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
