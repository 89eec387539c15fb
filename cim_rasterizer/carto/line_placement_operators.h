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
  std::shared_ptr<Geometry::Transformation_2D> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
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
  std::shared_ptr<Geometry::Transformation_2D> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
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
  std::shared_ptr<Geometry::Transformation_2D> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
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

/// Can follow another walk of its path (follow): it then places its markers
/// as that walk loads the segments, keeps them, and hands them out as it
/// would have placed them.
class Operator_along_line_cursor final : public Path_transformation_cursor,
                                         public Geometry_walker::Window_listener {
 public:
  /// `pattern` and the lengths in geometry units.
  Operator_along_line_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, const Dash_pattern& pattern,
                             int endings, bool angle_to_line, double offset_along_line, double custom_ending_offset,
                             double offset);
  ~Operator_along_line_cursor() override;

  /// Before the first next, for a cursor whose input is `geometry` alone:
  /// prepares to take the segments of its one path from the windows of
  /// another walk over it (on_window, from a walker the caller tells of this
  /// listener). False when the path is not one to follow: next then places
  /// as usual. Once following, next hands out the kept markers when the
  /// windows came in order up to where the placement ends, and else places
  /// them afresh, as if it had never followed.
  bool follow(const std::shared_ptr<Geometry::Multi_path>& geometry);
  void on_window(int first, const Geometry::Point_2D* points, const double* lengths, const double* limits,
                 int count) override;

  std::shared_ptr<Geometry::Transformation_2D> next() override;
  using Path_transformation_cursor::next;

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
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

  // Following another walk (the walker's fitting ratio, one part): the move
  // in progress has follow_rest_ pattern units still to go from the start
  // of segment follow_next_segment_ on; the markers placed so far, and how
  // many of them next has handed out.
  enum class Follow_state { off, following, complete, broken };
  Follow_state follow_state_ = Follow_state::off;
  double follow_ratio_ = 1.0;
  double follow_rest_ = 0.0;
  int follow_next_segment_ = 0;
  int follow_last_segment_ = -1;
  // A kept marker: its point and the unit direction it is turned to.
  struct Followed_marker_ {
    Geometry::Point_2D point;
    double cos_a, sin_a;
  };
  std::vector<Followed_marker_> follow_markers_;
  size_t follow_handed_out_ = 0;
  // The storage of the thread's last follower, for the next one: a line is
  // drawn again and again, and its markers need the same room. Empty once
  // the thread's is gone (at the thread's end).
  static std::vector<Followed_marker_>* spare_markers_();
  std::vector<double> follow_steps_;  // of the window, in pattern units
  // The rest of the move after a segment, and whether the placement goes on;
  // returned in registers, as the rest is the loop's one chain of latency.
  struct Followed_rest_ {
    double d;
    bool more;
  };
  Followed_rest_ follow_segment_(int k, const Geometry::Point_2D& start, const Geometry::Point_2D& end, double length,
                                 double d);
};

class Operator_decorations_cursor final : public Path_transformation_cursor {
 public:
  /// `positions` (and the lengths) in geometry units, or ratios of the usable length.
  Operator_decorations_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, const Dash_pattern& positions,
                              double begin_position, double end_position, bool angle_to_line, bool flip_first,
                              bool flip_all, bool position_as_ratio, double offset);

 protected:
  std::shared_ptr<Geometry::Transformation_2D> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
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
