// Geometric_effect: the property set of one geometric effect of a symbol or
// a layer (set types 10–31 of the definition tables). Shared through
// std::shared_ptr by its symbol or layer; no locks.
#pragma once

#include <memory>

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Geometry_cursor;
}  // namespace Geometry
namespace Cim_rasterizer {

class Geometric_effect : public Property_set {
 public:
  /// A new, empty Geometric_effect, owned by the caller.
  Property_set* create_instance() const override;

  /// How far, in points, the effect can move the drawing outwards (the
  /// symbol's inflate envelope grows by it): 0.75 × width for arrows (11),
  /// the size for buffers (12), property 2 for 17, half the length for jogs
  /// (18), the larger absolute offset for moves (19), the offset for offsets
  /// (20), property 1 for 21 and 22, property 0 for 23, half the larger
  /// absolute width for tapered polygons (30), the amplitude for waves (31);
  /// 0 for every other type.
  double get_inflate_size() const;

  /// A cursor that applies the effect to the geometries of input as the
  /// caller pulls (the carto operator of the set type, its lengths scaled by
  /// units, the geometry units per point); input itself for a set type
  /// without an operator (12, 15, 16, 19 and every type without a definition).
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     double units) const;
  /// The same over one geometry.
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                     double units) const;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
