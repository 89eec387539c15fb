// Text_placement: the property set that places a layer's text (set types
// 200 "point", 201 "line", 202 "area"). Shared through std::shared_ptr by its
// layer; no locks.
#pragma once

#include <memory>

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
struct Envelope_2D;
}  // namespace Geometry
namespace Cim_rasterizer {

class Text_transformation_cursor;

class Text_placement : public Property_set {
 public:
  /// A new, empty Text_placement, owned by the caller.
  Property_set* create_instance() const override;

  /// A cursor of the placements of a text on geometry (the text operator of
  /// the set type, 200 to 202), given the envelope of the rest of the symbol
  /// in points around the anchor; an empty cursor for every other type.
  std::shared_ptr<Text_transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                      const Geometry::Envelope_2D& envelope, double units) const;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
