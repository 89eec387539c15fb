// The boundary operator (type 10109): the OGC boundary of each geometry of a
// cursor, or of one geometry, computed by Boundary::calculate. The operator
// is a stateless shared object of the operator factory; its cursor pulls one
// input geometry per next() and belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Operator_boundary : public Operator, public Operator_accessors<Operator_boundary, Operator::type_boundary> {
 public:
  Operator_type get_operator_type() const override { return type_boundary; }

  /// A cursor that yields the boundary of each geometry of `input` when
  /// pulled. An empty `input` throws std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                                   Progress_tracker* tracker) = 0;
  /// The boundary of `geometry`: a polyline for a polygon or an envelope, a
  /// multipoint for a polyline or a line, an empty point (with the input's
  /// vertex description) for a point or multipoint. Never null. A type
  /// without a boundary rule throws Geometry_exception reason 9.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_boundary_local final : public Operator_boundary {
 public:
  explicit Operator_boundary_local(Operator_factory* factory) : Operator_boundary(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                           Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, Progress_tracker* tracker) override;
};

/// Yields the boundaries of its input's geometries in order, with the input's
/// geometry IDs. Once the input is exhausted it is never asked again.
class Operator_boundary_cursor final : public Geometry_cursor {
 public:
  /// Requires: input not null. The tracker is copied.
  Operator_boundary_cursor(std::shared_ptr<Geometry_cursor> input, Progress_tracker* tracker);

  std::shared_ptr<Geometry> next() override;
  /// The input's ID of the geometry whose boundary came last; -1 before.
  int get_geometry_ID() override { return geometry_id_; }

  /// The boundary of one geometry, as the one-geometry execute gives it.
  static std::shared_ptr<Geometry> calculate_boundary(const std::shared_ptr<Geometry>& geometry,
                                                      Progress_tracker* tracker);

 private:
  Progress_tracker progress_tracker_;  // set once in the constructor
  bool done_ = false;
  std::shared_ptr<Geometry_cursor> input_;
  int geometry_id_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
