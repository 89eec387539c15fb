// Boundary: the boundary of a geometry in the OGC sense: the rings of a
// polygon, the outline of an envelope, the end points of a segment and the
// end points of a polyline that occur an odd number of times. Points and
// multipoints have none. Stateless; any thread.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Progress_tracker;

class Boundary {
 public:
  /// A new geometry owned by the caller, or null for points and multipoints.
  /// Accepts handles and path implementations. A type without a boundary rule
  /// throws Geometry_exception reason 9. The tracker may be null.
  static std::unique_ptr<Geometry> calculate(const Geometry& g, Progress_tracker* tracker);
  /// The multipoint of a polyline's boundary points: `multipath_impl` is the
  /// polyline's Multi_path_impl. The tracker is not consulted.
  static std::unique_ptr<Geometry> calculate_polyline_boundary_(const void* multipath_impl, Progress_tracker* tracker);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
