// The generalize operator (type 10204): the vertices of polylines and
// polygons thinned by the Douglas-Peucker method on an explicit stack, so
// that no removed vertex lies farther than a maximum deviation from the path
// kept. The result is not simplified topologically. The operator is a
// stateless shared object of the operator factory; a cursor belongs to one
// thread. Points and multipoints, and empty inputs, come back themselves.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Line;
class Multi_path_impl;
class Progress_tracker;

class Operator_generalize : public Operator, public Operator_accessors<Operator_generalize, Operator::type_generalize> {
 public:
  Operator_type get_operator_type() const override { return type_generalize; }

  /// A cursor of the geometries of `geoms` generalized within
  /// max_deviation; remove_degenerate_parts drops paths that collapse to
  /// two vertices (closed) or to two vertices no farther apart than
  /// max_deviation (open). Nothing is read before the first next(). A null
  /// `geoms` throws std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geoms, double max_deviation,
                                                   bool remove_degenerate_parts, Progress_tracker* tracker) = 0;
  /// One geometry generalized; a null geometry throws std::invalid_argument
  /// "null param is not allowed.". Envelopes come back as polygons and
  /// segments as polylines; other types than point, multipoint, envelope,
  /// segment, polyline and polygon throw Geometry_exception reason 9.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geom, double max_deviation,
                                            bool remove_degenerate_parts, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_generalize_local final : public Operator_generalize {
 public:
  explicit Operator_generalize_local(Operator_factory* factory) : Operator_generalize(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geoms, double max_deviation,
                                           bool remove_degenerate_parts, Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geom, double max_deviation,
                                    bool remove_degenerate_parts, Progress_tracker* tracker) override;
};

/// Generalizes each geometry of its input. Progress is reported every 1024
/// vertices examined, counted across all paths and geometries.
class OperatorGeneralizeCursor final : public Geometry_cursor {
 public:
  /// `geoms` may be null for a cursor that only runs generalize_.
  OperatorGeneralizeCursor(std::shared_ptr<Geometry_cursor> geoms, double max_deviation, bool remove_degenerate_parts,
                           Progress_tracker* tracker);

  std::shared_ptr<Geometry> next() override;
  /// The input's current geometry ID.
  int get_geometry_ID() override;

  // Known elsewhere as _Generalize.
  std::shared_ptr<Geometry> generalize_(const std::shared_ptr<Geometry>& geom);
  // Known elsewhere as _GeneralizePath.
  void generalize_path_(const Multi_path_impl* src, int path, Multi_path_impl* dst, Line* segment);

 private:
  // Set once in the constructor, except the examined count and the
  // positions.
  Progress_tracker* progress_tracker_;
  std::shared_ptr<Geometry_cursor> input_;
  double max_deviation_;
  bool remove_degenerate_parts_;
  int examined_ = 0;
  // The current path's positions and those it keeps, reused across paths.
  std::vector<Point_2D> xy_;
  std::vector<Point_2D> xy_out_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
