// Marker_layer (type 2): draws a marker at every placement its marker
// placement yields.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/symbol_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Marker;
class Marker_placement;

class Marker_layer : public Symbol_layer, public Boxed_layer {
 public:
  Symbol_layer* create_instance() const override { return new Marker_layer(); }
  /// Throws std::invalid_argument "not a marker layer" for another type.
  void copy_to(Symbol_layer& target) const override;
  Symbol_layer_type get_symbol_layer_type() const override { return Symbol_layer_type::marker; }

  /// Assigned by a parent group (Group_layer::set_identifier).
  const std::string& get_identifier() const { return identifier_; }
  void set_identifier(const std::string& identifier) { identifier_ = identifier; }
  const std::shared_ptr<Marker>& get_marker() const { return marker_; }
  void set_marker(std::shared_ptr<Marker> marker) { marker_ = std::move(marker); }
  const std::shared_ptr<Marker_placement>& get_marker_placement() const { return marker_placement_; }
  void set_marker_placement(std::shared_ptr<Marker_placement> placement) {
    marker_placement_ = std::move(placement);
  }

 private:
  std::string identifier_;
  std::shared_ptr<Marker> marker_;
  std::shared_ptr<Marker_placement> marker_placement_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
