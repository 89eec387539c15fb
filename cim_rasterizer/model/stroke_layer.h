// Stroke_layer (type 1): strokes lines and outlines with a Stroke.
#pragma once

#include <memory>

#include "cim_rasterizer/model/symbol_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Stroke;

class Stroke_layer : public Symbol_layer {
 public:
  Symbol_layer* create_instance() const override { return new Stroke_layer(); }
  /// Throws std::invalid_argument "not a stroke layer" for another type.
  void copy_to(Symbol_layer& target) const override;
  Symbol_layer_type get_symbol_layer_type() const override { return Symbol_layer_type::stroke; }

  const std::shared_ptr<Stroke>& get_stroke() const { return stroke_; }
  void set_stroke(std::shared_ptr<Stroke> stroke) { stroke_ = std::move(stroke); }

 private:
  std::shared_ptr<Stroke> stroke_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
