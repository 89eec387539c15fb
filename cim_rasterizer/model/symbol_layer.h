// Symbol_layer: the abstract base of the layers a symbol stacks (fill,
// stroke, marker, text, group), with the layer's own geometric effects and the
// cached replacement the layer optimizer makes for it; Boxed_layer: the second
// base of marker, text and group layers (text placement, alignment, box).
// Layers travel as std::shared_ptr and deep-copy through clone. The
// optimized-layer cache is filled once, on first use, under a process-wide
// lock: the canvas workers draw one symbol's layers from several threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "cim_rasterizer/model/effect_list.h"
#include "cim_rasterizer/properties/text_alignment.h"
#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Alignment;
class Text_placement;

/// What get_symbol_layer_type returns.
enum class Symbol_layer_type : std::int32_t { fill = 0, stroke = 1, marker = 2, text = 3, group = 4 };

// The enumerations of strokes and texts; their values are those of the token
// tables s_caps, s_joins and s_text_direction (the text alignments are in
// properties/text_alignment.h).
enum class Cap_type : std::int32_t { butt = 0, round = 1, square = 2, hollow_butt = 3, hollow_flat = 4 };
enum class Join_type : std::int32_t { miter = 0, round = 1, bevel = 2 };
enum class Text_direction : std::int32_t { LTR = 0, RTL = 1 };

class Symbol_layer : public Effect_list {
 public:
  Symbol_layer() = default;
  Symbol_layer(const Symbol_layer&) = delete;
  Symbol_layer& operator=(const Symbol_layer&) = delete;
  virtual ~Symbol_layer();

  /// A new default object of the concrete class, owned by the caller.
  virtual Symbol_layer* create_instance() const = 0;
  /// Copies this layer into target, a layer of the same type. The concrete
  /// classes throw std::invalid_argument "not a <kind> layer" for another
  /// type (target unchanged). The base part replaces target's effects by
  /// clones of this layer's; the optimized-layer cache is not copied.
  virtual void copy_to(Symbol_layer& target) const;
  /// create_instance, then copy_to: a deep copy owned by the caller.
  virtual Symbol_layer* clone() const;
  virtual Symbol_layer_type get_symbol_layer_type() const = 0;

  /// The layer optimizer's replacement of this layer (possibly empty): a
  /// stroke, marker or fill layer converted into a texture layer whose
  /// texture marker is named after `position`, the layer's index in its
  /// symbol (layer_optimizer.h). Computed once on the first call and
  /// returned from then on whatever the position.
  std::shared_ptr<Symbol_layer> get_optimized_layer(unsigned position) const;

 protected:
  /// Throws std::invalid_argument with message unless target has this
  /// layer's type.
  void check_same_type_(const Symbol_layer& target, const char* message) const;

 private:
  // Filled on the first get_optimized_layer, never reset; `ready` is set
  // (release) after `layer`, which is not written again. A copy starts empty
  // and fills its own.
  struct Optimized_cache {
    Optimized_cache() = default;
    Optimized_cache(const Optimized_cache&) {}
    Optimized_cache& operator=(const Optimized_cache&) { return *this; }
    std::atomic<bool> ready{false};
    std::shared_ptr<Symbol_layer> layer;
  };
  mutable Optimized_cache optimized_;
};

class Boxed_layer {
 public:
  Boxed_layer() = default;
  Boxed_layer(const Boxed_layer&) = delete;
  Boxed_layer& operator=(const Boxed_layer&) = delete;
  virtual ~Boxed_layer();

  const std::shared_ptr<Text_placement>& get_text_placement() const { return text_placement_; }
  void set_text_placement(std::shared_ptr<Text_placement> placement) { text_placement_ = std::move(placement); }
  const std::shared_ptr<Alignment>& get_alignment() const { return alignment_; }
  void set_alignment(std::shared_ptr<Alignment> alignment) { alignment_ = std::move(alignment); }
  /// In points; empty when made.
  const Geometry::Envelope_2D& get_box() const { return box_; }
  void set_box(const Geometry::Envelope_2D& box) { box_ = box; }

  /// target's text placement and alignment become clones of this layer's
  /// (an empty one leaves target's); the box is copied always.
  void copy_to(Boxed_layer& target) const;

 private:
  std::shared_ptr<Text_placement> text_placement_;
  std::shared_ptr<Alignment> alignment_;
  Geometry::Envelope_2D box_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
