// The reshape operator (type 10006): a stretch of a polyline or of a polygon
// ring replaced by the part of a drawn one-path polyline (the reshaper)
// between its first and last crossing of the shape. The work is Reshaper's.
// The operator is a stateless shared object of the operator factory.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Polyline;
class Progress_tracker;
class Spatial_reference;

class Operator_reshape : public Operator, public Operator_accessors<Operator_reshape, Operator::type_reshape> {
 public:
  Operator_type get_operator_type() const override { return type_reshape; }

  /// The reshaped shape, or null when the reshaper does not cross it at two
  /// places (for a polygon: on one ring). The shape is not changed. A
  /// reshaper of more than one path throws Geometry_exception reason 9.
  virtual std::shared_ptr<Multi_path> execute(const Multi_path& shape, const Polyline& reshaper,
                                              const std::shared_ptr<Spatial_reference>& spatial_reference,
                                              Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_reshape_local final : public Operator_reshape {
 public:
  explicit Operator_reshape_local(Operator_factory* factory) : Operator_reshape(factory) {}

  std::shared_ptr<Multi_path> execute(const Multi_path& shape, const Polyline& reshaper,
                                      const std::shared_ptr<Spatial_reference>& spatial_reference,
                                      Progress_tracker* tracker) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
