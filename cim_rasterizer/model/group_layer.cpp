/*
 * Keeps a tree of layers and names its members by position. Everything entering the list passes
 * accepted_, which is why copying and naming can dereference a child without a null test. Adding,
 * inserting or removing a layer renames nothing, so set_identifier has to run again after the list
 * changes if the names are to match the positions.
 */
#include "cim_rasterizer/model/group_layer.h"

#include <stdexcept>

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/text_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

const char k_layer_index_out_of_range[] = "layer index out of range";

// False for an empty layer (ignored); throws for a type a group cannot hold.
bool accepted_(const std::shared_ptr<Symbol_layer>& layer) {
  // Tested first, as the type query below dereferences the pointer.
  if (!layer)
    return false;
  const Symbol_layer_type type = layer->get_symbol_layer_type();
  if (type != Symbol_layer_type::marker && type != Symbol_layer_type::text && type != Symbol_layer_type::group)
    throw std::invalid_argument("not a valid layer for a group layer");
  return true;
}

}  // namespace

void Group_layer::copy_to(Symbol_layer& target) const {
  check_same_type_(target, "not a group layer");
  auto& copy = static_cast<Group_layer&>(target);
  // Copying onto itself would append to the list being walked.
  if (&copy == this)
    return;
  Symbol_layer::copy_to(copy);
  Boxed_layer::copy_to(copy);
  for (const std::shared_ptr<Symbol_layer>& child : layers_)
    copy.add_layer(std::shared_ptr<Symbol_layer>(child->clone()));
  // Last, because naming reaches only children already in the list; with 2 in target and 3 added,
  // all 5 are renamed.
  copy.set_identifier(identifier_);
}

const std::shared_ptr<Symbol_layer>& Group_layer::get_layer(unsigned index) const {
  return layers_.at(index, k_layer_index_out_of_range);
}

void Group_layer::add_layer(std::shared_ptr<Symbol_layer> layer) {
  if (accepted_(layer))
    layers_.append(std::move(layer));
}

void Group_layer::insert_layer(unsigned index, std::shared_ptr<Symbol_layer> layer) {
  if (accepted_(layer))
    layers_.insert(index, std::move(layer));
}

void Group_layer::remove_layer(unsigned index) { layers_.remove(index, k_layer_index_out_of_range); }

void Group_layer::set_identifier(const std::string& id) {
  identifier_ = id;
  unsigned position = 0;
  for (const std::shared_ptr<Symbol_layer>& child : layers_) {
    // With id "7", a group in second place becomes "7.1" and its first child "7.1.0".
    const std::string child_id = id + "." + std::to_string(position++);
    // The type tag decides the downcast; the two must match, as static_cast checks nothing.
    switch (child->get_symbol_layer_type()) {
      case Symbol_layer_type::text:
        static_cast<Text_layer&>(*child).set_identifier(child_id);
        break;
      case Symbol_layer_type::group:
        static_cast<Group_layer&>(*child).set_identifier(child_id);
        break;
      case Symbol_layer_type::marker: {
        auto& markers = static_cast<Marker_layer&>(*child);
        markers.set_identifier(child_id);
        if (const std::shared_ptr<Marker>& marker = markers.get_marker())
          marker->set_identifier(child_id);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
