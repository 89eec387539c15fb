// Group_layer (type 4): bundles marker, text and group layers so that they can
// be identified and aligned together.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/shared_list.h"
#include "cim_rasterizer/model/symbol_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Group_layer : public Symbol_layer, public Boxed_layer {
 public:
  Symbol_layer* create_instance() const override { return new Group_layer(); }
  /// Appends clones of this group's children after target's own and names
  /// them with this group's identifier. Throws std::invalid_argument "not a
  /// group layer" for another type.
  void copy_to(Symbol_layer& target) const override;
  Symbol_layer_type get_symbol_layer_type() const override { return Symbol_layer_type::group; }

  unsigned get_layer_count() const { return layers_.size(); }
  /// Throws std::out_of_range "layer index out of range" when index ≥ count.
  const std::shared_ptr<Symbol_layer>& get_layer(unsigned index) const;
  /// An empty pointer is ignored; a layer other than marker, text or group
  /// throws std::invalid_argument "not a valid layer for a group layer".
  void add_layer(std::shared_ptr<Symbol_layer> layer);
  /// The same checks; before index, an index ≥ count appends.
  void insert_layer(unsigned index, std::shared_ptr<Symbol_layer> layer);
  /// Throws std::out_of_range "layer index out of range" when index ≥ count.
  void remove_layer(unsigned index);
  void remove_layers() { layers_.clear(); }
  /// The children in drawing order, for range loops.
  const Shared_list<Symbol_layer>& layers() const { return layers_; }

  const std::string& get_identifier() const { return identifier_; }
  /// Stores id and names the children id + "." + position, recursively into
  /// groups; a marker child's marker takes its layer's identifier too.
  void set_identifier(const std::string& id);

 private:
  // Only marker, text and group layers, none empty.
  Shared_list<Symbol_layer> layers_;
  std::string identifier_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
