// The arrow effect (operator type 2): each path of a polyline becomes the
// outline of an arrow along it, pointing at its last vertex: open-ended,
// block (closed across the shaft's start) or crossed (the shaft's sides
// cross over before the head). The outline's corners are control points, so
// a dash effect after it fits its pattern to each side. Operator_arrow is
// stateless and shared; its cursor belongs to the thread that pulls it.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/path_cursors.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polyline;
struct Point_2D;
}  // namespace Geometry
namespace Cim_rasterizer {

/// Properties: 0 "geometricEffectArrowType" (OpenEnded 0, Block 1, Crossed 2;
/// others draw open-ended), 1 "width" (points).
class Operator_arrow final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return arrow; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// One new polyline per path of polylines: the arrow's outline, one path,
/// with ID 1 on its corners; nothing when a shaft, an offset or a barb point
/// cannot be made. The shaft is `width` wide and the barbs reach a quarter
/// width beyond it on each side.
class Operator_arrow_cursor final : public Path_geometry_cursor {
 public:
  enum Arrow_type : int { open_ended = 0, block = 1, crossed = 2 };

  /// `width` in geometry units.
  Operator_arrow_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double width, int arrow_type);

  /// Open-ended (`open`) or block arrow along the path: head length the
  /// width, or half the path when it is shorter than twice the width.
  std::shared_ptr<Geometry::Polyline> construct_simple_arrow(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                             int path_index, bool open) const;
  /// The crossed arrow: head length the width, or the path's length over
  /// 2 + sqrt(3) when shorter.
  std::shared_ptr<Geometry::Polyline> construct_crossed_arrow(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                              int path_index) const;
  /// The polyline offset by `distance` (positive: to the right) with round
  /// joins, or empty when the offset is missing or empty.
  static std::shared_ptr<Geometry::Polyline> construct_offset(std::shared_ptr<Geometry::Polyline> polyline,
                                                              double distance);
  /// The point `d` to the right (negative: left) of the end E of the last
  /// segment of the polyline's last path, across its direction; a last
  /// segment of zero length takes the direction of the last one with a
  /// length. False when there is no such segment.
  static bool construct_arrow_base_point(std::shared_ptr<Geometry::Polyline> polyline, double d,
                                         Geometry::Point_2D& point);
  /// Sets ID 1 on vertex 0 (`at_start`) or on the vertex numbered by the
  /// segment count (the last vertex of a one-path polyline).
  static void make_control_point(std::shared_ptr<Geometry::Polyline> polyline, bool at_start);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  // Set once in the constructor.
  double width_;
  int arrow_type_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
