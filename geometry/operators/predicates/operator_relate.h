// The DE-9IM relate operator (type 1): whether the intersection matrix of two
// geometries matches a nine-character pattern, answered by
// Relational_operations_matrix. A stateless shared object of the operator
// factory, called from any number of threads; it attaches no accelerators.
#pragma once

#include <memory>
#include <string>

#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;

class Operator_relate : public Operator, public Operator_accessors<Operator_relate, Operator::type_relate> {
 public:
  Operator_type get_operator_type() const override { return type_relate; }

  /// Whether the matrix of (a, b) matches `pattern` (nine of "*TF012"); a
  /// malformed pattern throws Geometry_exception reason 2.
  virtual bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                       const std::string& pattern, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_relate_local final : public Operator_relate {
 public:
  explicit Operator_relate_local(Operator_factory* factory) : Operator_relate(factory) {}
  bool execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
               const std::string& pattern, Progress_tracker* tracker) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
