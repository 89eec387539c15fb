// Fill_layer (type 0): fills areas with a pattern.
#pragma once

#include <memory>

#include "cim_rasterizer/model/symbol_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Pattern;

class Fill_layer : public Symbol_layer {
 public:
  Symbol_layer* create_instance() const override { return new Fill_layer(); }
  /// Throws std::invalid_argument "not a fill layer" for another type.
  void copy_to(Symbol_layer& target) const override;
  Symbol_layer_type get_symbol_layer_type() const override { return Symbol_layer_type::fill; }

  const std::shared_ptr<Pattern>& get_pattern() const { return pattern_; }
  void set_pattern(std::shared_ptr<Pattern> pattern) { pattern_ = std::move(pattern); }

 private:
  std::shared_ptr<Pattern> pattern_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
