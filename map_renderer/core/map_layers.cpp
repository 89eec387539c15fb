// The map's layer list: adding, inserting, removing and moving layers and
// finding them by identifier. Each takes the map lock for the list change;
// binding and unbinding run outside it, since they may wait for the frames
// that hold a layer.
#include <algorithm>
#include <stdexcept>

#include "common/exception.h"
#include "common/mutex.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/layers/layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Lock = Common::Mutex_lock;

// Signatures handed to throw_exception as the place of the error, one for each caller of
// bind_new_layer_.
const char* const add_layer_where =
    "int Kaldo_pelltide::Map_renderer::Map::add_layer(const std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&)";
const char* const insert_layer_where =
    "bool Kaldo_pelltide::Map_renderer::Map::insert_layer(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&, int)";

// Refuses a layer that is not a 2D layer and binds a 2D one to map.
Layer_2D* bind_new_layer_(const std::shared_ptr<Layer>& layer, Map* map, const char* where) {
  // A null layer is not refused: the callers store it as an empty entry, which remove_layer and
  // move_layer leave where it is.
  if (!layer) return nullptr;
  auto* layer_2d = dynamic_cast<Layer_2D*>(layer.get());
  if (layer_2d == nullptr) Common::throw_exception("Layer type can not be added to a 2D map", where);
  layer_2d->bind_to_map_(map);
  return layer_2d;
}

}  // namespace

int Map::add_layer(const std::shared_ptr<Layer>& layer) {
  bind_new_layer_(layer, this, add_layer_where);
  int expected = 3;
  // A new layer takes wrap-around from state 3, the one wrap_around_enabled reports as on, back to
  // the 1 that enable_wrap_around sets. Any other state, such as 0 for disabled, is left alone.
  wrap_around_state_.compare_exchange_strong(expected, 1);
  Lock lock(mutex_);
  layer_manager_->layers().push_back(layer);
  // Done under the same lock as the list change, so nobody holding the lock sees one without the
  // other.
  layer_manager_->clear_drawables();
  return static_cast<int>(layer_manager_->layers().size()) - 1;
}

// The layer is bound before the index is checked, because binding must run outside the lock and
// the size is only firm inside it. A bad index therefore has to undo the binding.
bool Map::insert_layer(const std::shared_ptr<Layer>& layer, int index) {
  Layer_2D* layer_2d = bind_new_layer_(layer, this, insert_layer_where);
  int expected = 3;
  wrap_around_state_.compare_exchange_strong(expected, 1);
  {
    Lock lock(mutex_);
    auto& layers = layer_manager_->layers();
    // An index equal to the size appends: with three layers, 0 to 3 are accepted.
    if (index >= 0 && index <= static_cast<int>(layers.size())) {
      layers.insert(layers.begin() + index, layer);
      layer_manager_->clear_drawables();
      return true;
    }
  }
  // Outside the list: the layer does not join the map.
  if (layer_2d != nullptr) let_layer_leave_(layer);
  return false;
}

void Map::remove_layer(int index) {
  std::shared_ptr<Layer> removed;
  {
    Lock lock(mutex_);
    auto& layers = layer_manager_->layers();
    if (index < 0 || index >= static_cast<int>(layers.size())) {
      throw std::out_of_range("Map::remove_layer: index out of range");
    }
    if (!layers[index]) return;
    // This reference keeps the layer alive after the erase, until it has been unbound outside the
    // lock.
    removed = layers[index];
    layers.erase(layers.begin() + index);
    layer_manager_->clear_drawables();
  }
  let_layer_leave_(removed);
}

// Call without the map lock. A layer whose unbinding is still pending on this map is noted in
// leaving_layers_, weakly, so the note does not keep it alive.
void Map::let_layer_leave_(const std::shared_ptr<Layer>& layer) {
  const auto layer_2d = std::dynamic_pointer_cast<Layer_2D>(layer);
  if (!layer_2d) return;
  layer_2d->unbind_from_map_(false);
  if (!layer_2d->unbind_pending() || layer_2d->bound_map() != this) return;
  Lock lock(mutex_);
  auto& leaving = leaving_layers_;
  // Entries of destroyed layers are swept out on each addition, which keeps the list from growing
  // for ever.
  leaving.erase(std::remove_if(leaving.begin(), leaving.end(), [](const auto& weak) { return weak.expired(); }),
                leaving.end());
  leaving.push_back(layer_2d);
}

// to is the position in the finished list: moving 0 to 2 in A B C D gives B C A D. After the
// erase, count - 1 is the end of the list, so the largest to is still a valid place to insert.
bool Map::move_layer(int from, int to) {
  if (from == to) return true;
  Lock lock(mutex_);
  auto& layers = layer_manager_->layers();
  const int count = static_cast<int>(layers.size());
  if (from < 0 || to < 0 || from >= count || to >= count || !layers[from]) return false;
  const std::shared_ptr<Layer> layer = layers[from];
  layers.erase(layers.begin() + from);
  layer_manager_->clear_drawables();
  layers.insert(layers.begin() + to, layer);
  layer_manager_->clear_drawables();
  return true;
}

std::shared_ptr<Layer> Map::find_layer_by_id(int id) const {
  Lock lock(mutex_);
  const std::shared_ptr<Layer> special[] = {sketch_layer_, GPS_layer_, grid_layer_, label_layer_};
  // The special layers are checked first, so they win over a list layer with the same identifier.
  for (const auto& layer : special) {
    if (layer && layer->id() == id) return layer;
  }
  std::shared_ptr<Layer> found;
  layer_manager_->find_layer_by_id_(layer_manager_->layers(), id, found);
  return found;
}

std::unordered_map<int, std::shared_ptr<Layer>> Map::find_layers_by_ids(const std::unordered_set<int>& ids) const {
  Lock lock(mutex_);
  std::unordered_map<int, std::shared_ptr<Layer>> found;
  layer_manager_->find_layers_by_ids_(layer_manager_->layers(), ids, found);
  // The special layers matter only while some identifier is still unmatched, and emplace does not
  // replace a list layer already found.
  if (found.size() < ids.size()) {
    const std::shared_ptr<Layer> special[] = {sketch_layer_, GPS_layer_, grid_layer_, label_layer_};
    for (const auto& layer : special) {
      if (layer && ids.count(layer->id()) != 0) found.emplace(layer->id(), layer);
    }
  }
  return found;
}

// The list is copied under the lock, so the caller can walk it while other threads add or remove
// layers.
std::vector<std::shared_ptr<Layer>> Map::layers() const {
  Lock lock(mutex_);
  return layer_manager_->layers();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
