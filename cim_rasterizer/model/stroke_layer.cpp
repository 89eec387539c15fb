/*
 * Deep-copies a stroke layer: type check first, then the base's effects, then a cloned stroke;
 * without a stroke, target keeps its own.
 */
#include "cim_rasterizer/model/stroke_layer.h"

#include "cim_rasterizer/model/stroke.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Stroke_layer::copy_to(Symbol_layer& target) const {
  check_same_type_(target, "not a stroke layer");
  auto& copy = static_cast<Stroke_layer&>(target);
  if (&copy == this)
    return;
  Symbol_layer::copy_to(copy);
  if (stroke_)
    copy.stroke_.reset(stroke_->clone());
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
