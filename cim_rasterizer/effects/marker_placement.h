// Marker_placement: the property set of a marker layer's placement (set types
// 100–107 of the definition tables, 105 and 110 without one). Shared through
// std::shared_ptr by its layer or pattern; no locks.
#pragma once

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Geometry_cursor;
}  // namespace Geometry
namespace Cim_rasterizer {

class Transformation_cursor;

class Marker_placement : public Property_set {
 public:
  /// A new, empty Marker_placement, owned by the caller.
  Property_set* create_instance() const override;

  /// How far, in points, the placement can move markers off the geometry:
  /// the offset (property 6) for along-line (100) and decorations (102), the
  /// larger absolute of properties 1 and 0 for 105, property 7 for 110; 0 for
  /// every other type.
  double get_inflate_size() const;

  /// A cursor of the placements on the geometries of input (the carto
  /// operator of the set type, 100 to 107, its lengths scaled by units); an
  /// empty cursor for every other type.
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                 double units) const;
  /// The same over one geometry.
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                 double units) const;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
