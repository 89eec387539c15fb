/*
 * Holds what the concrete layers share: copying of effects, the type check before a downcast,
 * cloning, and the one-time creation of an optimized replacement. clone relies on the virtual
 * create_instance and copy_to, so a concrete class must copy its own members in its copy_to. The
 * replacement is published through an atomic flag, so later calls read it without the lock.
 */
#include "cim_rasterizer/model/symbol_layer.h"

#include <mutex>
#include <stdexcept>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/layer_optimizer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/stroke_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Symbol_layer::~Symbol_layer() = default;

void Symbol_layer::copy_to(Symbol_layer& target) const {
  // Without this check, clearing target's effects would empty the source too.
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

namespace {

// One lock for every layer's first fill: fills are rare (once per layer) and
// short, and a lock per layer would make layers uncopyable. Re-entrant: a
// marker layer's conversion measures its marker, which draws its graphic's
// layers and fills their caches.
std::recursive_mutex symbol_layer_optimized_mutex_;

}  // namespace

std::shared_ptr<Symbol_layer> Symbol_layer::get_optimized_layer(unsigned position) const {
  // The acquire load pairs with the release store below, so a thread that sees true also sees the
  // finished layer.
  if (!optimized_.ready.load(std::memory_order_acquire)) {
    std::lock_guard<std::recursive_mutex> lock(symbol_layer_optimized_mutex_);
    // Another thread may have filled the cache during the wait for the lock.
    if (!optimized_.ready.load(std::memory_order_relaxed)) {
      switch (get_symbol_layer_type()) {
        case Symbol_layer_type::stroke:
          optimized_.layer = convert_stroke_layer(static_cast<const Stroke_layer*>(this), position);
          break;
        case Symbol_layer_type::marker:
          optimized_.layer = convert_marker_layer(static_cast<const Marker_layer*>(this), position);
          break;
        case Symbol_layer_type::fill:
          optimized_.layer = convert_fill_layer(static_cast<const Fill_layer*>(this), position);
          break;
        default:
          break;
      }
      // Text and group layers are marked ready too, with an empty replacement. If a conversion
      // throws, the flag stays false and the next call tries again.
      optimized_.ready.store(true, std::memory_order_release);
    }
  }
  return optimized_.layer;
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
