// The marker placements on the paths of polylines and polygon rings: on line
// (104), at extremities (101), on vertices (106), along line (100) and
// decorations (102). Each operator is stateless and shared; its cursor yields
// one transformation per marker (cos a, -sin a, P.x, sin a, cos a, P.y), its
// own object overwritten at every next, and belongs to the pulling thread.
// The input geometries are only read.
#pragma once

#include <memory>
#include <vector>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/dash_pattern.h"
#include "cim_rasterizer/carto/geometry_walker.h"
#include "cim_rasterizer/carto/path_cursors.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// Properties: 0 "startPointOffset", 1 "relativeTo" (LineMiddle 0,
/// LineBeginning 1, LineEnd 2), 2 "angleToLine". One marker per path.
class Operator_on_line final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return on_line; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

/// Properties: 0 "extremityPlacement" (Both 0, JustBegin 1, JustEnd 2, None
/// 3), 1 "offsetAlongLine", 2 "angleToLine". Polylines only; each marker
/// points out of the line.
class Operator_at_extremities final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return at_extremities; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

/// Properties: 0 "placeOnEndPoints", 1 "placeOnControlPoints", 2
/// "placeOnRegularVertices", 3 "angleToLine".
class Operator_on_vertices final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return on_vertices; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

/// Properties: 0 "placementTemplate", 1 "endings" (WithMarkers 0,
/// WithFullGap 1, WithHalfGap 2, NoConstraint 3, Custom 4), 3 "angleToLine",
/// 4 "offsetAlongLine", 5 "customEndingOffset", 6 "offset" (to the left).
class Operator_along_line final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return along_line; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

/// Properties: 1 "beginPosition", 2 "endPosition", 3 "flipAll", 4
/// "flipFirst", 5 "angleToLine", 6 "offset", 7 "positionArray", 9
/// "positionAsRatio".
class Operator_decorations final : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return decorations; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 const Property_set* properties, double units) const override;
};

class Operator_on_line_cursor final : public Path_transformation_cursor {
 public:
  Operator_on_line_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double start_point_offset,
                          int relative_to, bool angle_to_line);

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(std::shared_ptr<Geometry::Multi_path> geometry,
                                                            int path_index) override;

 private:
  // Set once in the constructor; lengths in geometry units.
  double start_point_offset_;
  int relative_to_;
  bool angle_to_line_;
};

class Operator_at_extremities_cursor final : public Path_transformation_cursor {
 public:
  Operator_at_extremities_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, int extremity,
                                 double offset_along_line, bool angle_to_line);

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(std::shared_ptr<Geometry::Multi_path> geometry,
                                                            int path_index) override;

 private:
  // Set once in the constructor; lengths in geometry units.
  int extremity_;
  double offset_along_line_;
  bool angle_to_line_;
  // Set while the end marker of a "Both" path is still to come.
  bool second_pass_ = false;
};

class Operator_on_vertices_cursor final : public Path_transformation_cursor {
 public:
  /// A marker to place: where, and turned by how much (radians).
  struct Tag {
    double x, y, angle;
  };

  Operator_on_vertices_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, bool on_end_points,
                              bool on_control_points, bool on_regular_vertices, bool angle_to_line);

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(std::shared_ptr<Geometry::Multi_path> geometry,
                                                            int path_index) override;

 private:
  void build_tags_(const Geometry::Multi_path& geometry, int path_index);

  // Set once in the constructor.
  bool on_end_points_;
  bool on_control_points_;
  bool on_regular_vertices_;
  bool angle_to_line_;
  // The tags of the current path and the next one to hand out.
  std::vector<Tag> tags_;
  size_t next_tag_ = 0;
};

class Operator_along_line_cursor final : public Path_transformation_cursor {
 public:
  /// `pattern` and the lengths in geometry units.
  Operator_along_line_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, const Dash_pattern& pattern,
                             int endings, bool angle_to_line, double offset_along_line, double custom_ending_offset,
                             double offset);

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(std::shared_ptr<Geometry::Multi_path> geometry,
                                                            int path_index) override;

 private:
  // The advance to the first marker of the path; the pattern then stands on
  // the value that follows it.
  double start_path_(const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index);

  Dash_pattern pattern_;  // its end offset set per path
  Geometry_walker walker_;
  // Set once in the constructor; lengths in geometry units.
  int endings_;
  bool no_angle_;
  double offset_along_line_;
  double custom_ending_offset_;
  double offset_;
  // The endings in force on the current path.
  int effective_endings_ = 0;
  bool polygon_ = false;
};

class Operator_decorations_cursor final : public Path_transformation_cursor {
 public:
  /// `positions` (and the lengths) in geometry units, or ratios of the usable length.
  Operator_decorations_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, const Dash_pattern& positions,
                              double begin_position, double end_position, bool angle_to_line, bool flip_first,
                              bool flip_all, bool position_as_ratio, double offset);

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(std::shared_ptr<Geometry::Multi_path> geometry,
                                                            int path_index) override;

 private:
  Dash_pattern positions_;
  Geometry_walker walker_;
  // Set once in the constructor; lengths in geometry units.
  double begin_position_;
  double end_position_;
  bool angle_to_line_;
  bool flip_first_;
  bool flip_all_;
  bool position_as_ratio_;
  double offset_;
  // Per path: the length the ratios refer to, the markers still to place and
  // whether the next one is the path's first.
  double usable_length_ = 0.0;
  int remaining_markers_ = 0;
  bool first_marker_ = true;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
