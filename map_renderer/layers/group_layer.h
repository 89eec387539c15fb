// Group_layer: an ordered list of child layers shown, hidden, faded and
// limited as one: the group passes its effective visibility and opacity to its
// children when they change, and its scale limits when a child joins. The
// child operations are those of the map's group (Group_layer_2D). Any thread;
// the group mutex guards the children, and propagation holds it while it calls
// the children, so nested groups lock top-down.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "map_renderer/layers/layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Group_layer : public virtual Layer {
 public:
  ~Group_layer() override;

  virtual std::shared_ptr<Group_layer> copy() = 0;
  virtual bool insert_layer(const std::shared_ptr<Layer>& layer, int index) = 0;
  virtual int add_layer(const std::shared_ptr<Layer>& layer) = 0;
  virtual void remove_layer(int index) = 0;
  virtual void move_layer(int from, int to) = 0;
  virtual void clear() = 0;

  void set_visible(bool visible) override;
  void set_opacity(float opacity) override;
  // The union of the children's full extents, computed once (reset when a
  // child leaves); null while it is empty.
  const Geometry::Envelope_2D* full_extent() const override;
  void set_group_visible_(bool visible) override;
  void set_group_opacity_(float opacity) override;

  // A copy of the child list, drawing order.
  std::vector<std::shared_ptr<Layer>> get_layers() const;
  // The first direct child whose name equals name ignoring case; null when none.
  std::shared_ptr<Layer> get_layer_by_name(const std::string& name) const;
  int layer_count() const;
  // True when layer is this group, contains it at any depth, or shares a
  // group with this group's tree.
  bool check_self_referencing_(const std::shared_ptr<Layer>& layer) const;
  void flatten_tree_(std::set<const Group_layer*>& groups, bool& found, const Group_layer* group) const;

 protected:
  Group_layer();

  // Hands the group's effective values to a child joining it. Requires: group_mutex_.
  void hand_group_values_(Layer& child) const;
  // Hands the group's effective visibility or opacity to every child (under
  // the group mutex; nested groups pass it on in turn).
  void pass_visibility_();
  void pass_opacity_();
  // The value children receive as their group visibility and opacity.
  bool children_visible_() const;
  float children_opacity_() const;

  // Re-entrant: the self-reference walk reads this group's children while a
  // joining operation holds it.
  mutable std::recursive_mutex group_mutex_;
  // Guarded by group_mutex_.
  std::vector<std::shared_ptr<Layer>> children_;
  mutable Geometry::Envelope_2D cached_full_extent_;
  bool children_shared_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
