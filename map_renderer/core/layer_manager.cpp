/*
 * Turns a tree of layers into the flat list of drawables that a frame goes through, and searches
 * that same tree by id or for its first ordinary layer. populate_drawables_ walks the layers in
 * order, descends into groups and hands canvas layers to a step that lets neighbours share one
 * Canvas_drawable. Every entry is bound to the map when it is added and unbound by
 * clear_drawables, so the two have to stay paired. copy makes a second manager with binding locks
 * of its own, which its destruction gives back. Nothing here takes a mutex, so callers must hold
 * the one that guards the manager.
 */
#include "map_renderer/core/layer_manager.h"

#include <cmath>
#include <new>

#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/canvas/service_image_layer.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/tiles/tile_layer.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The drawable part of a layer of the class its type promises; null otherwise.
template <class Layer_class>
std::shared_ptr<Drawable> drawable_of_(const std::shared_ptr<Layer>& layer) {
  // The cast gives null when the layer's class does not match its type value, and
  // populate_drawables_ then adds nothing for it.
  return std::dynamic_pointer_cast<Layer_class>(layer);
}

}  // namespace

std::shared_ptr<Map::Layer_manager> Map::Layer_manager::create(Map* map) {
  // Running out of memory becomes a null result, which Map::initialize_ and copy both test for.
  try {
    return std::make_shared<Layer_manager>(Private_key(), map);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Map::Layer_manager::Layer_manager(Private_key, Map* map) : map_(map) {}

Map::Layer_manager::~Layer_manager() { clear_drawables(); }

void Map::Layer_manager::clear_drawables() {
  for (const Drawable_item& item : drawables_) {
    if (item.drawable) item.drawable->unbind_drawable_from_map_();
  }
  drawables_.clear();
  // In a snapshot this is its own copy of the display properties, so dropping a snapshot does not
  // mark the live view as changed.
  if (display_properties_) display_properties_->set_changed(true);
}

void Map::Layer_manager::add_drawable(const std::shared_ptr<Drawable>& drawable) {
  drawable->bind_drawable_to_map_(map_);
  drawables_.push_back(Drawable_item{drawable, nullptr});
}

void Map::Layer_manager::add_canvas_layer_to_drawables_(const std::shared_ptr<Canvas_layer>& layer) {
  const float p = layer->render_pixels_per_inch();
  std::shared_ptr<Canvas_drawable> target;
  // Only the last drawable can take the layer in; joining an earlier one would change the drawing
  // order. Canvas layers on either side of a tile layer therefore end up in separate drawables.
  if ((layer->drawable_break() & Canvas_layer::start_new) == 0 && !drawables_.empty()) {
    auto last = std::dynamic_pointer_cast<Canvas_drawable>(drawables_.back().drawable);
    if (last) {
      auto& members = last->canvas_layers();
      const bool open = members.empty() || (members.back()->drawable_break() & Canvas_layer::end_after) == 0;
      // An empty drawable counts as not continuous.
      const bool continuous = !members.empty() && members.front()->continuous_render();
      const float d = last->render_pixels_per_inch();
      // A negative density accepts any layer, and 0 stands for the common pixels_per_inch(). With
      // d at 96 a layer of 96 joins and one of 192 starts a new drawable.
      const bool density = d < 0 || p == d || (d == 0 && p == Map_renderer::pixels_per_inch());
      if (open && continuous == layer->continuous_render() && density) target = last;
    }
  }
  // The new drawable is added even if the layer turns out to be unbound below; it then stays
  // empty, and a following layer without continuous rendering may fill it.
  if (!target) {
    target = Canvas_drawable::create();
    add_drawable(target);
  }
  // A layer that is not bound to a map is not drawn.
  if (layer->bound_map() == nullptr) return;
  // add_drawable bound the target before this layer was a member of it, so the layer's own lock is
  // taken here.
  layer->lock_map_binding_();
  if (!(target->render_pixels_per_inch() == p)) target->set_render_pixels_per_inch(p);
  target->canvas_layers().push_back(layer);
  layer->set_changed_();
}

// For a list of tile A, a group of grid B and graphics C, then tile D, the order becomes A, B, C,
// D. Null entries are skipped at each level.
void Map::Layer_manager::populate_drawables_(const std::vector<std::shared_ptr<Layer>>& layers) {
  for (const auto& layer : layers) {
    if (!layer) continue;
    std::shared_ptr<Drawable> drawable;
    switch (layer->type()) {
      case Layer::Type::graphics:
        drawable = drawable_of_<Graphics_layer>(layer);
        break;
      case Layer::Type::grid:
        drawable = drawable_of_<Grid_layer>(layer);
        break;
      case Layer::Type::service_image:
        drawable = drawable_of_<Service_image_layer>(layer);
        break;
      case Layer::Type::tile:
        drawable = drawable_of_<Tile_layer>(layer);
        break;
      case Layer::Type::canvas:
        if (auto canvas = std::dynamic_pointer_cast<Canvas_layer>(layer)) add_canvas_layer_to_drawables_(canvas);
        break;
      case Layer::Type::group:
        if (auto group = std::dynamic_pointer_cast<Group_layer>(layer)) populate_drawables_(group->get_layers());
        break;
    }
    // Still null for canvas and group layers, whose branches have added what they need, so nothing
    // is listed twice.
    if (drawable) add_drawable(drawable);
  }
}

std::shared_ptr<Layer> Map::Layer_manager::get_first_non_group_layer_(const std::shared_ptr<Group_layer>& group) const {
  for (int i = 0;; ++i) {
    std::shared_ptr<Layer> child;
    {
      // The child list is fetched again for each index and let go before the recursion, while
      // child keeps its layer alive. Size and element come from the same fetch, so a list that
      // shrinks in between ends the loop.
      const auto children = group->get_layers();
      if (i >= static_cast<int>(children.size())) return nullptr;
      child = children[i];
    }
    if (!child) continue;
    if (child->type() != Layer::Type::group) return child;
    if (auto sub_group = std::dynamic_pointer_cast<Group_layer>(child)) {
      if (auto found = get_first_non_group_layer_(sub_group)) return found;
    }
  }
}

std::shared_ptr<Layer> Map::Layer_manager::get_first_non_group_layer() const {
  for (const auto& layer : layers_) {
    if (!layer) continue;
    if (layer->type() != Layer::Type::group) return layer;
    if (auto group = std::dynamic_pointer_cast<Group_layer>(layer)) {
      // A group with no ordinary layer inside does not end the search; the next sibling is tried.
      if (auto found = get_first_non_group_layer_(group)) return found;
    }
  }
  return nullptr;
}

// Leaves out untouched when nothing matches. A group is compared by its own id before its children
// are.
bool Map::Layer_manager::find_layer_by_id_(const std::vector<std::shared_ptr<Layer>>& layers, int id,
                                           std::shared_ptr<Layer>& out) const {
  for (const auto& layer : layers) {
    if (!layer) continue;
    if (layer->id() == id) {
      out = layer;
      return true;
    }
    if (layer->type() == Layer::Type::group) {
      if (auto group = std::dynamic_pointer_cast<Group_layer>(layer)) {
        if (find_layer_by_id_(group->get_layers(), id, out)) return true;
      }
    }
  }
  return false;
}

void Map::Layer_manager::find_layers_by_ids_(const std::vector<std::shared_ptr<Layer>>& layers,
                                             const std::unordered_set<int>& ids,
                                             std::unordered_map<int, std::shared_ptr<Layer>>& out) const {
  for (const auto& layer : layers) {
    // Stops as soon as out has one entry per wanted id: for ids 4 and 9, at two entries. Entries
    // already in out count too, so it should start empty.
    if (out.size() >= ids.size()) return;
    if (!layer) continue;
    // emplace keeps the first layer met for an id, the same one find_layer_by_id_ would return.
    if (ids.count(layer->id()) != 0) out.emplace(layer->id(), layer);
    if (out.size() < ids.size() && layer->type() == Layer::Type::group) {
      if (auto group = std::dynamic_pointer_cast<Group_layer>(layer)) find_layers_by_ids_(group->get_layers(), ids, out);
    }
  }
}

std::shared_ptr<Map::Layer_manager> Map::Layer_manager::copy() const {
  if (!display_properties_) return nullptr;
  auto snapshot = create(map_);
  if (!snapshot) return nullptr;
  snapshot->display_properties_ = display_properties_->copy();
  snapshot->layers_.reserve(layers_.size());
  for (const auto& layer : layers_) {
    auto* group = layer && layer->type() == Layer::Type::group ? dynamic_cast<Group_layer*>(layer.get()) : nullptr;
    // Layers other than groups are shared with the live manager, not copied.
    snapshot->layers_.push_back(group != nullptr ? std::shared_ptr<Layer>(group->copy()) : layer);
  }
  // The four extra places are for the special layers that Map::on_pulse_ adds to each snapshot.
  snapshot->drawables_.reserve(drawables_.size() + 4);
  for (const Drawable_item& item : drawables_) {
    // The snapshot's clear_drawables will unbind this entry once, so it needs a lock besides the
    // live list's.
    if (item.drawable) item.drawable->lock_drawable_to_map_binding_();
    snapshot->drawables_.push_back(item);
  }
  return snapshot;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
