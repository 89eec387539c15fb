#include "geometry/boundary.h"

#include "geometry/geometry.h"
#include "geometry/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::unique_ptr<Geometry> Boundary::calculate(Geometry const& g, Progress_tracker*) {
  int const type = static_cast<int>(g.get_geometry_type());
  if (type & 0x200) return nullptr;  // points and multipoints have no boundary
  throw_geometry_exception(Geometry_exception::Reason::not_implemented);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
