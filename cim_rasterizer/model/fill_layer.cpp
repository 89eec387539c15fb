/*
 * Copies a fill layer into another, the base class part first and then a clone of the pattern, so
 * that the two share no pattern.
 */
#include "cim_rasterizer/model/fill_layer.h"

#include "cim_rasterizer/model/pattern.h"
#include "cim_rasterizer/properties/property.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Fill_layer::copy_to(Symbol_layer& target) const {
  // Must precede the cast, which checks nothing itself.
  check_same_type_(target, "not a fill layer");
  auto& copy = static_cast<Fill_layer&>(target);
  if (&copy == this)
    return;
  Symbol_layer::copy_to(copy);
  if (pattern_)
    copy.pattern_ = clone_shared(*pattern_);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
