// Text_placement: the property set that places a layer's text (set types
// 200 "point", 201 "line", 202 "area"). Shared through std::shared_ptr by its
// layer; no locks.
#pragma once

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Text_placement : public Property_set {
 public:
  /// A new, empty Text_placement, owned by the caller.
  Property_set* create_instance() const override;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
