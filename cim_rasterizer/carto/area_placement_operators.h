// The marker placements that do not walk paths: on point (105), polygon
// centre (107) and inside polygon (103, a regular grid over each polygon).
// Operators are stateless and shared; a cursor yields unrotated placements
// (translations) in its own transformation, overwritten at every next, and
// belongs to the pulling thread.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/transformation_cursor.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry_cursor;
class Multi_point;
class Polygon;
}  // namespace Geometry
namespace Cim_rasterizer {

/// Properties: 0 x offset, 1 y offset (not scaled). One marker per point of
/// points and multipoints; any other kind ends the placements.
class Operator_on_point final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return on_point; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

/// Properties: 0 "offsetX", 1 "offsetY", 2 "method" (0 the envelope's
/// centre, 1 the label point of the geometry engine). One marker per polygon.
class Operator_polygon_center final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return polygon_center; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

/// Properties: 0 "stepX", 1 "stepY", 2 "gridAngle" (degrees), 3
/// "shiftOddRows", 4 "offsetX", 5 "offsetY". The grid is anchored at the
/// origin of the geometry's coordinates and covers each polygon's extent in
/// grid coordinates plus up to half a step; markers are not tested against
/// the polygon (the drawing clips them).
class Operator_inside_polygon final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return inside_polygon; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

class Operator_on_point_cursor final : public Transformation_cursor {
 public:
  Operator_on_point_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double x_offset, double y_offset);

  /// The translation to the next point plus the offsets.
  std::shared_ptr<Geometry::Transformation_2D> next() override;
  /// The same markers: the point goes to `anchor`, the transformation holds
  /// only the offsets.
  std::shared_ptr<Geometry::Transformation_2D> next(Geometry::Point_2D& anchor) override;
  bool supports_world_anchor() const override { return true; }

 private:
  bool next_point_(Geometry::Point_2D& p);

  std::shared_ptr<Geometry::Geometry_cursor> input_;
  // The multipoint being placed and the index of its last point (-1: none).
  std::shared_ptr<Geometry::Multi_point> points_;
  int index_ = -1;
  double x_offset_;
  double y_offset_;
};

class Operator_polygon_center_cursor final : public Transformation_cursor {
 public:
  /// Offsets in geometry units.
  Operator_polygon_center_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double offset_x,
                                 double offset_y, int method);

  std::shared_ptr<Geometry::Transformation_2D> next() override;
  using Transformation_cursor::next;

 private:
  std::shared_ptr<Geometry::Geometry_cursor> input_;
  double offset_x_;
  double offset_y_;
  int method_;
};

class Operator_inside_polygon_cursor final : public Transformation_cursor {
 public:
  /// Steps and offsets in geometry units, the angle in degrees.
  Operator_inside_polygon_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double step_x, double step_y,
                                 double grid_angle, bool shift_odd_rows, double offset_x, double offset_y);

  std::shared_ptr<Geometry::Transformation_2D> next() override;
  using Transformation_cursor::next;

 private:
  // Takes the next polygon with a grid to place; false at the input's end.
  bool start_polygon_();

  std::shared_ptr<Geometry::Geometry_cursor> input_;
  // Set once in the constructor; offsets normalised into [-step/2, step/2).
  double step_x_;
  double step_y_;
  bool shift_odd_rows_;
  double offset_x_;
  double offset_y_;
  double cos_;
  double minus_sin_;
  // The polygon being covered, its column and row ranges, and the position
  // of the next marker.
  std::shared_ptr<Geometry::Polygon> polygon_;
  double min_i_ = 0, max_i_ = -1, min_j_ = 0, max_j_ = -1;
  double i_ = 0, j_ = 0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
