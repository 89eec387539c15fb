#include "cim_rasterizer/model/symbol_layer.h"

#include <stdexcept>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/text_placement.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Symbol_layer::~Symbol_layer() = default;

void Symbol_layer::copy_to(Symbol_layer& target) const {
  if (&target == this)
    return;
  target.effects_.clear();
  target.append_effect_clones_(*this);
}

void Symbol_layer::check_same_type_(const Symbol_layer& target, const char* message) const {
  if (target.get_symbol_layer_type() != get_symbol_layer_type())
    throw std::invalid_argument(message);
}

Symbol_layer* Symbol_layer::clone() const {
  std::unique_ptr<Symbol_layer> copy(create_instance());
  copy_to(*copy);
  return copy.release();
}

std::shared_ptr<Symbol_layer> Symbol_layer::get_optimized_layer(unsigned /*position*/) const {
  if (!optimized_ready_) {
    // The conversions of stroke, marker and fill layers into texture layers
    // come with the layer optimizer; until then every layer draws as it is,
    // and that answer is cached as a conversion's would be.
    optimized_layer_.reset();
    optimized_ready_ = true;
  }
  return optimized_layer_;
}

Boxed_layer::~Boxed_layer() = default;

void Boxed_layer::copy_to(Boxed_layer& target) const {
  if (text_placement_)
    target.text_placement_.reset(static_cast<Text_placement*>(text_placement_->clone()));
  if (alignment_)
    target.alignment_.reset(static_cast<Alignment*>(alignment_->clone()));
  target.box_ = box_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
