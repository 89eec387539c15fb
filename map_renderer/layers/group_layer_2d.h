// Group_layer_2D: the group layer of the map engine, a 2D layer whose 2D
// children are bound to the group's map while the group is, and whose child
// operations make the map rebuild its drawables. Made only by create and held
// by shared pointers. Never takes the map lock while holding its own mutex.
#pragma once

#include <memory>

#include "map_renderer/layers/group_layer.h"
#include "map_renderer/layers/layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Group_layer_2D : public Layer_2D, public Group_layer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // An empty, initialized group. Throws std::shared_ptr<Common::Exception>
  // "Out of memory." when it cannot be made.
  static std::shared_ptr<Group_layer_2D> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  Group_layer_2D(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Group_layer_2D(Private_key, const Group_layer_2D* other);
  // clear().
  ~Group_layer_2D() override;

  // A copy for a frame snapshot: sub-groups copied, other children shared.
  std::shared_ptr<Group_layer> copy() override;
  // Inserts before the child at index (0 … count − 1). Throws
  // std::shared_ptr<Common::Exception> "Group layer cannot contain itself",
  // "Invalid index." or, when the group is bound and the layer cannot be
  // bound to its map, "Unable to bind layer to map."; the list is then unchanged.
  bool insert_layer(const std::shared_ptr<Layer>& layer, int index) override;
  // Appends; the new child's index. Throws as insert_layer (no index check).
  int add_layer(const std::shared_ptr<Layer>& layer) override;
  // Unbinds the child and resets its group values; a bad index does nothing.
  void remove_layer(int index) override;
  // Throws "Invalid index." unless both indexes lie in 0 … count − 1.
  void move_layer(int from, int to) override;
  void clear() override;

  // Whether every 2D child can wrap around (recomputed after a join).
  bool supports_wrap_around() const override;
  // 0 to be recomputed, 1 some child cannot wrap around, 2 all can.
  int wrap_around_support() const;

 protected:
  bool on_bind_to_map_() override;
  void on_unbind_from_map_() override;

 private:
  // Adds layer at index (-1: append) and returns its index. where is the
  // throwing operation's signature.
  int join_(const std::shared_ptr<Layer>& layer, int index, const char* where);
  // Has the bound map drop its drawables; called without the group mutex.
  void clear_map_drawables_(Layer_host* map);

  // Guarded by group_mutex_.
  mutable int wrap_around_support_ = 2;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
