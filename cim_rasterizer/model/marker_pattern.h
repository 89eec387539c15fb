// Marker_pattern: a point symbol repeated over the area by a marker placement.
#pragma once

#include <memory>

#include "cim_rasterizer/model/pattern.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Marker_placement;
class Symbol;

class Marker_pattern : public Pattern {
 public:
  Pattern* create_instance() const override { return new Marker_pattern(); }
  /// Throws std::invalid_argument "not a marker pattern" for another kind.
  void copy_to(Pattern& target) const override;
  Pattern_type get_pattern_type() const override { return Pattern_type::marker; }

  const std::shared_ptr<Symbol>& get_symbol() const { return symbol_; }
  void set_symbol(std::shared_ptr<Symbol> symbol) { symbol_ = std::move(symbol); }
  const std::shared_ptr<Marker_placement>& get_marker_placement() const { return marker_placement_; }
  void set_marker_placement(std::shared_ptr<Marker_placement> placement) {
    marker_placement_ = std::move(placement);
  }

 private:
  std::shared_ptr<Symbol> symbol_;
  std::shared_ptr<Marker_placement> marker_placement_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
