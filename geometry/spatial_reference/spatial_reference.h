// Spatial_reference: the abstract interface of a spatial reference (the
// coordinate system of a geometry's coordinates with its precision and
// tolerances). Always held through std::shared_ptr; implementations are
// immutable after creation and may be read from any thread.
#pragma once

#include <memory>

#include "geometry/model/vertex_description.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference : public std::enable_shared_from_this<Spatial_reference> {
 public:
  /// The tolerance of one vertex attribute: position gives the xy tolerance,
  /// z the z tolerance, m the m tolerance, any other attribute 0. Except
  /// without a grid (floating_point), a value is never below ten grid steps.
  virtual double get_tolerance(Vertex_description::Semantics semantics) const = 0;

  /// Copies out the whole precision descriptor.
  virtual void query_precision_descriptor(Spatial_reference_precision_descriptor& descriptor) const = 0;

 protected:
  Spatial_reference() = default;
  // Owners destroy the implementation through the shared pointer that made it.
  ~Spatial_reference() = default;
  Spatial_reference(const Spatial_reference&) = default;
  Spatial_reference& operator=(const Spatial_reference&) = default;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
