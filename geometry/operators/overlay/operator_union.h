// The union operator (type 10001): every geometry of a cursor dissolved into
// one, in batches of similar size handed to the topology engine. Only the
// geometries of the highest dimension among the inputs reach the result. The
// operator is a stateless shared object of the operator factory; its cursor
// consumes its whole input at the first next() and belongs to one thread.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;

class Operator_union : public Operator, public Operator_accessors<Operator_union, Operator::type_union> {
 public:
  Operator_type get_operator_type() const override { return type_union; }

  /// A cursor whose first next() returns the union of every geometry of
  /// `geoms` (null when there was nothing to unite, or when reading or
  /// dissolving failed or the tracker cancelled); later calls return null.
  /// An input line or area beyond the coordinate limit, or with a vertex
  /// whose x or y is not finite, is refused instead
  /// (Internal_utils::check_xy_range), from that next().
  /// Nothing is read before that next(). A null `geoms` throws
  /// std::invalid_argument (empty message). The tracker may be null.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geoms,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Progress_tracker* tracker) = 0;
  /// The union of two geometries, as the cursor form over both in order.
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry1,
                                    const std::shared_ptr<Geometry>& geometry2,
                                    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_union_local final : public Operator_union {
 public:
  explicit Operator_union_local(Operator_factory* factory) : Operator_union(factory) {}
  using Operator_union::execute;

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geoms,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Progress_tracker* tracker) override;
};

/// Dissolves its whole input at the first next().
class OperatorUnionCursor final : public Geometry_cursor {
 public:
  /// One collected geometry with its vertex count and dimension, taken when
  /// the pair is made.
  struct Geom_pair {
    std::shared_ptr<Geometry> geometry;
    std::int32_t vertex_count = 0;
    std::int32_t dimension = 0;
  };

  /// Requires: inputs not null. The tracker is not owned; it must outlive
  /// the first next().
  OperatorUnionCursor(std::shared_ptr<Geometry_cursor> inputs, std::shared_ptr<Spatial_reference> sr,
                      Progress_tracker* tracker);

  /// The union at the first call, null afterwards. Failures while the
  /// input is read or dissolved give null; failures of the input's
  /// get_geometry_ID() and of the final simplify pass to the caller.
  std::shared_ptr<Geometry> next() override;
  /// -1 before the first next(), then the input's ID read at its start.
  int get_geometry_ID() override { return geometry_id_; }

  /// Points of a multipoint, polyline or polygon, 1 for a point, 4 for an
  /// envelope, 2 for a segment; Geometry_exception reason 0 otherwise.
  static int get_vertex_count_(const Geometry& geometry);
  /// The level of a vertex count: round(log4(count)), 0 for count ≤ 0.
  static int get_level_(int count);
  static int get_num_threads_() { return 1; }
  static int get_max_threads_() { return 1; }
  /// What made the first next() give null when something failed: callers
  /// that must not lose an error (the buffer, which unions its own
  /// results) rethrow it. Null when nothing failed.
  std::exception_ptr get_failure_() const { return failure_; }
  /// A cursor over `united` (a union's cursor) whose next() rethrows the
  /// failure the union made a null of, instead of returning that null; any
  /// other cursor passes through unchanged.
  static std::shared_ptr<Geometry_cursor> rethrowing_failures(std::shared_ptr<Geometry_cursor> united);

 private:
  std::shared_ptr<Geometry> dissolve_();

  // Set once in the constructor; geometry_id_ and done_ change at the first
  // next().
  std::shared_ptr<Geometry_cursor> inputs_;
  Progress_tracker* progress_tracker_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  int geometry_id_ = -1;
  bool done_ = false;
  std::exception_ptr failure_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
