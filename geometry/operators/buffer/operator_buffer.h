// The buffer operator (type 10101): each geometry of a cursor buffered by
// its own distance (the last distance for the rest), through
// Bufferer::Buffer with the default deviation and 96 vertices per full
// circle, optionally unioned into one polygon. The operator is a stateless
// shared object of the operator factory; its cursor belongs to one thread.
#pragma once

#include <memory>
#include <vector>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Operator_buffer : public Operator, public Operator_accessors<Operator_buffer, Operator::type_buffer> {
 public:
  Operator_type get_operator_type() const override { return type_buffer; }

  /// A cursor that buffers the k-th geometry of `geometries` by
  /// distances[k] (by the last distance once the list runs out) when
  /// pulled; with union_result, a cursor whose one geometry is the union of
  /// all the buffers. A null `geometries` or an empty distance list throws
  /// std::invalid_argument ("Operator_buffer: no geometry cursor", "…: no
  /// buffer distance"). Errors of the buffer pass out of
  /// next(), in union mode too. The tracker may be null.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                   const std::vector<double>& distances, bool union_result,
                                                   Progress_tracker* tracker) = 0;
  /// One geometry buffered by `distance`; null for a null geometry.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Spatial_reference>& spatial_reference,
                                            double distance, Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_buffer_local final : public Operator_buffer {
 public:
  explicit Operator_buffer_local(Operator_factory* factory) : Operator_buffer(factory) {}
  using Operator_buffer::execute;

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           const std::shared_ptr<Spatial_reference>& spatial_reference,
                                           const std::vector<double>& distances, bool union_result,
                                           Progress_tracker* tracker) override;
};

/// Buffers one input geometry per next(), in input order.
class OperatorBufferCursor final : public Geometry_cursor {
 public:
  /// Requires: inputs not null, distances not empty.
  OperatorBufferCursor(std::shared_ptr<Geometry_cursor> inputs, std::shared_ptr<Spatial_reference> spatial_reference,
                       std::vector<double> distances, Progress_tracker* tracker);

  std::shared_ptr<Geometry> next() override;
  /// The input's ID of the geometry read last; -1 before the first.
  int get_geometry_ID() override { return geometry_id_; }
  /// Bufferer::Buffer with the cursor's spatial reference, the default
  /// deviation, 96 vertices per full circle and its tracker.
  std::shared_ptr<Geometry> Buffer(const std::shared_ptr<Geometry>& geometry, double distance);

 private:
  // Set once in the constructor, except the geometry ID and the distance
  // index, which next() advances.
  std::shared_ptr<Geometry_cursor> inputs_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  Progress_tracker progress_tracker_;
  std::vector<double> distances_;
  int geometry_id_ = -1;
  int distance_index_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
