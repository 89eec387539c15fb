// Geometric_effect: the property set of one geometric effect of a symbol or
// a layer (set types 10–31 of the definition tables). Shared through
// std::shared_ptr by its symbol or layer; no locks.
#pragma once

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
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
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
