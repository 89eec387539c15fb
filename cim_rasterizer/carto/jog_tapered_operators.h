// The jog effect (operator type 9: a line from the first to the last vertex
// of each path with an angled break in it) and the tapered polygon effect
// (21: a band around each path). Operators are stateless and shared; a
// cursor belongs to the thread that pulls it. Polylines only; the input
// geometries are only read.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/path_cursors.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polyline;
}
namespace Cim_rasterizer {

/// Properties: 0 "length" (points, absolute value), 1 "angle" (degrees), 2
/// "position" (percent, clamped to [20, 80]).
class Operator_jog final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return jog; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// Properties: 0 "fromWidth", 1 "toWidth", 2 "length" (points); the band
/// has the constant width fromWidth.
class Operator_tapered_polygon final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return tapered_polygon; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// Each path as the polyline S, Q1, Q2, E: its first and last vertex with a
/// break of `length` centred at `position` percent of the way, turned by
/// 90 - angle degrees from the direction S to E; successive paths of the
/// cursor get the break mirrored in turn. Paths of zero length or with one
/// vertex give nothing.
class Operator_jog_cursor final : public Path_geometry_cursor {
 public:
  /// `length` in geometry units.
  Operator_jog_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double length, double angle,
                      double position);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  // Set once in the constructor.
  double length_;
  double angle_;
  double position_;
  // Flips with every jog made.
  bool alternate_ = false;
};

/// Each path as a polygon of one ring: along the path's left side at half
/// the width in its direction, back along its right side; nothing when an
/// offset cannot be made.
class Operator_tapered_polygon_cursor final : public Path_geometry_cursor {
 public:
  /// Widths and length in geometry units.
  Operator_tapered_polygon_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double from_width,
                                  double to_width, double length);

  /// The polyline offset by `distance` (positive: to the right) with mitred
  /// joins, or empty when the offset is missing or empty.
  static std::shared_ptr<Geometry::Polyline> construct_offset(std::shared_ptr<Geometry::Polyline> polyline,
                                                              double distance);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  // Set once in the constructor; the to width and the length are kept but
  // the band has the constant from width.
  double from_width_;
  double to_width_;
  double length_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
