#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Polyline::equals(const Geometry& other) const {
  return other.get_geometry_type() == Geometry_type::polyline && other.get_impl_() != &other &&
         get_impl_()->equals(*other.get_impl_());
}

bool Polyline::equals(const Geometry& other, double tolerance) const {
  return other.get_geometry_type() == Geometry_type::polyline && other.get_impl_() != &other &&
         get_impl_()->equals(*other.get_impl_(), tolerance);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
