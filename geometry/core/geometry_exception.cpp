// Throwers of Geometry_exception, kept out of line so callers stay small.
#include "geometry/core/geometry_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {

void throw_geometry_exception(Geometry_exception::Reason reason) { throw Geometry_exception(reason, 0); }

void throw_geometry_exception(Geometry_exception::Reason reason, int value) { throw Geometry_exception(reason, value); }

void geometry_release_assert_impl() { throw Geometry_exception(Geometry_exception::internal_error, 0); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
