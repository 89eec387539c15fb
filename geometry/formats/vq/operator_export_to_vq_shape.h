// The VQ shape writer (operator type 10409): a geometry as the compressed
// blob of a geodatabase geometry column, its coordinates on the precision
// grid of the column's spatial reference, delta-coded as VLInt64 integers.
// The operator is a stateless shared object of the operator factory; the
// work is done by export_to_vq_shape_function.
#pragma once

#include <memory>

#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Byte_buffer;
class Envelope;
class Spatial_reference_precision_descriptor;

class Operator_export_to_vq_shape
    : public Operator,
      public Operator_accessors<Operator_export_to_vq_shape, Operator::type_export_to_vq_shape> {
 public:
  Operator_type get_operator_type() const override { return type_export_to_vq_shape; }

  /// The blob of a point, multipoint, polyline or polygon (not null) in a new
  /// buffer of exactly its size: the low three bytes of `srid` in the
  /// header, the coordinates on the descriptor's grid. Without z in the
  /// geometry, a given `default_z` is written as every vertex's z. The
  /// envelope as stored (its bounds on the grid) goes to `stored_envelope`
  /// when given. Throws std::runtime_error "Unsupported geometry type" for
  /// other types, std::out_of_range for a coordinate whose grid integer does
  /// not fit the coding (infinite, or 2^62 or more in magnitude) and for a
  /// blob of 2^27 bytes or more of data.
  virtual std::shared_ptr<Byte_buffer> execute(const Geometry* geometry, int srid,
                                               const Spatial_reference_precision_descriptor& precision,
                                               const double* default_z, Envelope* stored_envelope,
                                               Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_export_to_vq_shape_local final : public Operator_export_to_vq_shape {
 public:
  explicit Operator_export_to_vq_shape_local(Operator_factory* factory) : Operator_export_to_vq_shape(factory) {}

  std::shared_ptr<Byte_buffer> execute(const Geometry* geometry, int srid,
                                       const Spatial_reference_precision_descriptor& precision, const double* default_z,
                                       Envelope* stored_envelope, Progress_tracker* tracker) override;
};

/// The writer itself; the arguments and failures of the operator's execute.
std::shared_ptr<Byte_buffer> export_to_vq_shape_function(const Geometry* geometry, int srid,
                                                         const Spatial_reference_precision_descriptor& precision,
                                                         const double* default_z, Envelope* stored_envelope);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
