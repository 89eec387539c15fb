// The coordinate notation conversions of the SpatialReference natives below
// the Java layer: a notation code chooses one notation operation of the
// spatial reference, which converts the whole list. The engine's failures
// (std::invalid_argument, Geometry_exception) pass through.
#pragma once

#include <string>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Pelltide_java {

/// Points to texts for the codes 21 (degrees and decimal minutes), 22
/// (decimal degrees), 23 (degrees, minutes, seconds), 24 (GARS), 25
/// (GEOREF), 26 (MGRS), 27 (USNG) and 28 (UTM); mode, precision and the
/// flags are passed unchanged where the operation takes them. False, and
/// nothing converted, for any other code.
bool points_to_notation(Geometry::Spatial_reference& sr, int code, int mode, int precision, bool flag1, bool flag2,
                        const std::vector<Geometry::Point_2D>& points, std::vector<std::string>& texts);

/// Texts to points for the codes 1 to 8, the same notations in the same
/// order; false for any other code.
bool notation_to_points(Geometry::Spatial_reference& sr, int code, int mode, const std::vector<std::string>& texts,
                        std::vector<Geometry::Point_2D>& points);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
