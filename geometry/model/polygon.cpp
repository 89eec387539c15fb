#include "geometry/model/polygon.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Polygon::equals(const Geometry& other) const {
  return other.get_geometry_type() == Geometry_type::polygon && other.get_impl_() != &other &&
         get_impl_()->equals(*other.get_impl_());
}

bool Polygon::equals(const Geometry& other, double tolerance) const {
  return other.get_geometry_type() == Geometry_type::polygon && other.get_impl_() != &other &&
         get_impl_()->equals(*other.get_impl_(), tolerance);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
