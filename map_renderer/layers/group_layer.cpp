/*
 * Keeps the children of a group in step with the group's own visibility, opacity and scale range,
 * and answers questions about the tree below it. A change is stored in the Layer base first and
 * then passed to the children as the group's effective value. The child list and the cached extent
 * are used under the group's recursive mutex.
 */
#include "map_renderer/layers/group_layer.h"

#include "map_renderer/settings/map_utilities.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// The virtual base is constructed by the most derived class.
Group_layer::Group_layer() : Layer(Type::group) {}

Group_layer::~Group_layer() = default;

bool Group_layer::children_visible_() const { return effective_visibility(); }

float Group_layer::children_opacity_() const { return effective_opacity(); }

void Group_layer::pass_visibility_() {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  for (const auto& child : children_) {
    if (child) child->set_group_visible_(children_visible_());
  }
}

void Group_layer::pass_opacity_() {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  for (const auto& child : children_) {
    if (child) child->set_group_opacity_(children_opacity_());
  }
}

void Group_layer::set_visible(bool visible) {
  if (visible == this->visible()) return;
  Layer::set_visible(visible);
  // Must follow the base call, because the children are given the effective visibility, which has
  // to include the new value.
  pass_visibility_();
}

// A value received from an enclosing group is passed on to this group's own children; an unchanged
// value stops here and spares the walk.
void Group_layer::set_group_visible_(bool visible) {
  if (visible == group_visible()) return;
  Layer::set_group_visible_(visible);
  pass_visibility_();
}

void Group_layer::set_opacity(float opacity) {
  if (opacity == this->opacity()) return;
  Layer::set_opacity(opacity);
  pass_opacity_();
}

void Group_layer::set_group_opacity_(float opacity) {
  if (opacity == group_opacity()) return;
  Layer::set_group_opacity_(opacity);
  pass_opacity_();
}

// Gives one child all four group values at once, whereas the setters above pass on only the value
// that changed.
void Group_layer::hand_group_values_(Layer& child) const {
  child.set_group_visible_(children_visible_());
  child.set_group_opacity_(children_opacity_());
  child.set_group_minimum_scale_(effective_minimum_scale());
  child.set_group_maximum_scale_(effective_maximum_scale());
}

const Geometry::Envelope_2D* Group_layer::full_extent() const {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  // The extent is merged only while the cache is empty, so children without an extent are asked
  // again on the next call. Once filled, it is returned as it stands. The pointer refers to a
  // member and must not outlive the group.
  if (cached_full_extent_.is_empty()) {
    for (const auto& child : children_) {
      if (!child) continue;
      if (const Geometry::Envelope_2D* extent = child->full_extent()) cached_full_extent_.merge(*extent);
    }
  }
  return cached_full_extent_.is_empty() ? nullptr : &cached_full_extent_;
}

std::vector<std::shared_ptr<Layer>> Group_layer::get_layers() const {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  // The caller gets a copy, which it can walk without the mutex and whose shared pointers keep the
  // children alive.
  return children_;
}

int Group_layer::layer_count() const {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  return static_cast<int>(children_.size());
}

// Looks at direct children only, not inside nested groups; the first match in list order wins.
std::shared_ptr<Layer> Group_layer::get_layer_by_name(const std::string& name) const {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  for (const auto& child : children_) {
    if (child && equal_ignoring_case(child->name(), name)) return child;
  }
  return nullptr;
}

bool Group_layer::check_self_referencing_(const std::shared_ptr<Layer>& layer) const {
  if (layer.get() == static_cast<const Layer*>(this)) return true;
  if (!layer || layer->type() != Type::group) return false;
  const auto* other = dynamic_cast<const Group_layer*>(layer.get());
  if (other == nullptr) return false;
  // Both walks share one set, so a group met twice in either tree or in both is found. If A holds
  // B and B is tested against A, the first walk stores A and B, and the second fails to insert B.
  std::set<const Group_layer*> groups;
  bool found = false;
  flatten_tree_(groups, found, this);
  if (!found) flatten_tree_(groups, found, other);
  return found;
}

void Group_layer::flatten_tree_(std::set<const Group_layer*>& groups, bool& found, const Group_layer* group) const {
  // Stopping at a group already in the set also ends the recursion when the tree contains a cycle.
  // Only groups are recorded, so an ordinary layer that occurs twice is not reported.
  if (!groups.insert(group).second) {
    found = true;
    return;
  }
  for (const auto& child : group->get_layers()) {
    if (const auto* sub_group = dynamic_cast<const Group_layer*>(child.get())) {
      flatten_tree_(groups, found, sub_group);
      if (found) return;
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
