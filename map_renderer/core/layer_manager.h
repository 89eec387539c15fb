// Map::Layer_manager: what a frame is made of: the map's layer list, the
// drawables derived from it, each with the render properties of its last
// prepare, and the display properties. The map's live manager is read and
// changed under the map lock; every pulse copies it into a frame snapshot,
// private to the pulsing thread until published and read-only afterwards.
// Invariant: every item of a drawables list holds one binding lock on its
// drawable's layer, taken when the item is added or copied and given back by
// clear_drawables (also on destruction).
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "map_renderer/core/map.h"
#include "map_renderer/layers/drawable.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Canvas_layer;
class Group_layer;

class Map::Layer_manager {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  struct Drawable_item {
    std::shared_ptr<Drawable> drawable;
    std::shared_ptr<Drawable::Render_properties> render_properties;  // null until prepare produces them
  };

  // An empty manager whose drawables are bound to map (not owned); null when
  // memory runs out.
  static std::shared_ptr<Layer_manager> create(Map* map);
  Layer_manager(Private_key, Map* map);
  // clear_drawables().
  virtual ~Layer_manager();
  Layer_manager(const Layer_manager&) = delete;
  Layer_manager& operator=(const Layer_manager&) = delete;

  const std::shared_ptr<Display_properties>& display_properties() const { return display_properties_; }
  void set_display_properties(const std::shared_ptr<Display_properties>& display) { display_properties_ = display; }
  std::vector<std::shared_ptr<Layer>>& layers() { return layers_; }
  const std::vector<std::shared_ptr<Layer>>& layers() const { return layers_; }
  std::vector<Drawable_item>& drawables() { return drawables_; }
  const std::vector<Drawable_item>& drawables() const { return drawables_; }

  // Gives back every item's binding lock, empties the list and marks the view
  // changed (the next pulse rebuilds the list).
  void clear_drawables();
  // Takes a binding lock on the drawable and appends it with no render properties.
  void add_drawable(const std::shared_ptr<Drawable>& drawable);
  // Appends a canvas layer to the last canvas drawable it may share, or to a new one.
  void add_canvas_layer_to_drawables_(const std::shared_ptr<Canvas_layer>& layer);
  // The drawables of layers, in order, groups in their children's place.
  void populate_drawables_(const std::vector<std::shared_ptr<Layer>>& layers);
  // Depth first in list order: the first layer that is not a group; null when none.
  std::shared_ptr<Layer> get_first_non_group_layer() const;
  std::shared_ptr<Layer> get_first_non_group_layer_(const std::shared_ptr<Group_layer>& group) const;
  // Depth first in list order, groups through their children; true when found.
  bool find_layer_by_id_(const std::vector<std::shared_ptr<Layer>>& layers, int id,
                         std::shared_ptr<Layer>& out) const;
  void find_layers_by_ids_(const std::vector<std::shared_ptr<Layer>>& layers, const std::unordered_set<int>& ids,
                           std::unordered_map<int, std::shared_ptr<Layer>>& out) const;
  // The frame snapshot: a deep copy of the display properties, the layers
  // (groups copied, so their content cannot change under the frame) and the
  // drawables (each bound once more). Null without display properties.
  std::shared_ptr<Layer_manager> copy() const;

 private:
  Map* const map_;
  std::shared_ptr<Display_properties> display_properties_;
  std::vector<std::shared_ptr<Layer>> layers_;
  std::vector<Drawable_item> drawables_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
