// The path-editing effects: add control points (1), cut curve (4), reverse
// (15), rotate (16) and offset curve (11, also the offset effect). Each
// operator is stateless and shared; its cursor builds new geometries (the
// input geometries are only read) and belongs to the thread that pulls it.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/path_cursors.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// Property 0 "angleTolerance" (degrees).
class Operator_add_ctrl_pts final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return add_ctrl_pts; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// Properties: 0 "beginCut", 1 "endCut" (points; negative counts as 0), 2 "invert".
class Operator_cut_curve final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return cut_curve; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// Property 0 "reverse": turn the lines around, or only copy them.
class Operator_reverse final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return reverse; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// Property 0 "angle" (degrees, counter-clockwise).
class Operator_rotate final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return rotate; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// Properties: 0 "offset" (points), 1 "method" or "joinStyle" (Mitered 0,
/// Bevelled 1, Rounded 2, Square 3), 3 "option" (unused), 4 "count" (below
/// 1 means 1; a set without it gives one copy).
class Operator_offset_curve final : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return offset_curve; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set* properties, double units) const override;
};

/// A copy of each path of polylines and polygons whose vertices where the
/// path turns by more than the threshold get ID 1 (control points); the
/// ends of a polyline and the first vertex of a ring are never marked, the
/// other vertices keep their ID. Paths of zero length or with one vertex
/// give nothing.
class Operator_add_ctrl_pts_cursor final : public Path_geometry_cursor {
 public:
  /// `threshold` in radians: (1 - angleTolerance / 180) pi.
  Operator_add_ctrl_pts_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double threshold);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  double threshold_;  // set once in the constructor
};

/// Each path of polylines cut by `begin` at its start and `end` at its end
/// (geometry units): the middle as a new polyline, or nothing when the cuts
/// meet; inverted, the two ends as two paths (the start piece forwards, the
/// end piece from the line's end inwards), or the whole path when the cuts
/// meet.
class Operator_cut_curve_cursor final : public Path_geometry_cursor {
 public:
  Operator_cut_curve_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double begin, double end,
                            bool invert);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  // Set once in the constructor.
  double begin_;
  double end_;
  bool invert_;
};

/// A copy of every non-empty polyline of the input, its paths reversed when
/// `reverse`; every other geometry is skipped. The identifier is the input's
/// for the geometry pulled last.
class Operator_reverse_cursor final : public Geometry::Geometry_cursor {
 public:
  Operator_reverse_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, bool reverse);

  std::shared_ptr<Geometry::Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

 private:
  std::shared_ptr<Geometry::Geometry_cursor> input_;  // set once in the constructor
  int geometry_ID_ = -1;
  bool reverse_;  // set once in the constructor
};

/// Multipoints, polylines and polygons copied and rotated by the angle about
/// the centre of their 2D envelope; points come back as they are (the same
/// object); empty geometries, envelopes and lines are skipped. The
/// identifier is the input's for the geometry pulled last.
class Operator_rotate_cursor final : public Geometry::Geometry_cursor {
 public:
  /// `angle` in degrees, counter-clockwise.
  Operator_rotate_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double angle);

  std::shared_ptr<Geometry::Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

 private:
  std::shared_ptr<Geometry::Geometry_cursor> input_;  // set once in the constructor
  int geometry_ID_ = -1;
  double angle_;  // set once in the constructor
};

/// `count` parallel copies of each path of polylines and polygons, at
/// offset, 2 offset, ... to the left of a polyline's direction, one per call;
/// a copy the geometry offset cannot make ends that path.
class Operator_offset_curve_cursor final : public Path_geometry_cursor {
 public:
  /// `offset` in geometry units; `join` the geometry offset's join type.
  Operator_offset_curve_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double offset, int join,
                               int option, int count);

 protected:
  std::shared_ptr<Geometry::Geometry> process_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                   int path_index) override;

 private:
  // Set once in the constructor.
  double offset_;
  int join_;
  int option_;  // fast or accurate; nothing reads it
  int count_;
  // The path in progress: -1 when it has not started.
  int copies_remaining_ = -1;
  double accumulated_offset_ = 0.0;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
