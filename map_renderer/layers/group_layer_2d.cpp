/*
 * Keeps a group's child list in step with the map the group is bound to. Appending and inserting
 * both go through join_, which checks the request, binds the child and hands it the group's values
 * before it touches the list; removal and clearing undo those steps. When the group itself is
 * bound or unbound, it walks a copy of the list and does the same to its 2D children. The merged
 * extent and the wrap-around answer are caches adjusted along with the list under the group mutex,
 * which is released before the map is told to drop its drawables.
 */
#include "map_renderer/layers/group_layer_2d.h"

#include <new>

#include "common/exception.h"
#include "map_renderer/layers/layer_host.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Passed to throw_exception as the place of the error; join_ serves two operations and so receives
// its text as a parameter.
const char* const add_layer_where =
    "virtual int Kaldo_pelltide::Map_renderer::Group_layer_2D::add_layer(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&)";
const char* const insert_layer_where =
    "virtual bool Kaldo_pelltide::Map_renderer::Group_layer_2D::insert_layer(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&, int)";
const char* const move_layer_where = "virtual void Kaldo_pelltide::Map_renderer::Group_layer_2D::move_layer(int, int)";
const char* const copy_where =
    "virtual std::shared_ptr<Kaldo_pelltide::Map_renderer::Group_layer> "
    "Kaldo_pelltide::Map_renderer::Group_layer_2D::copy()";
const char* const create_where =
    "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Group_layer_2D> "
    "Kaldo_pelltide::Map_renderer::Group_layer_2D::create(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer::Spatial_reference_status_callback>&)";

}  // namespace

Group_layer_2D::Group_layer_2D(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::group), Layer_2D(callback, Type::group) {
  initialized_ = true;
}

// Null children are kept as null, so indexes match those of the source group. Sub-groups go
// through copy(), which gives the snapshot its own list at each nested level, while the other
// layers are the live group's own objects.
Group_layer_2D::Group_layer_2D(Private_key, const Group_layer_2D* other) : Layer(other), Layer_2D(other) {
  std::lock_guard<std::recursive_mutex> guard(other->group_mutex_);
  cached_full_extent_ = other->cached_full_extent_;
  wrap_around_support_ = other->wrap_around_support_;
  // Makes clear(), and with it the destructor, leave the children alone; otherwise the end of a
  // snapshot would unbind the live group's layers and reset their group values.
  children_shared_ = true;
  children_.reserve(other->children_.size());
  for (const auto& child : other->children_) {
    auto* group = child && child->type() == Type::group ? dynamic_cast<Group_layer*>(child.get()) : nullptr;
    children_.push_back(group != nullptr ? std::shared_ptr<Layer>(group->copy()) : child);
  }
}

Group_layer_2D::~Group_layer_2D() { clear(); }

std::shared_ptr<Group_layer_2D> Group_layer_2D::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  try {
    return std::make_shared<Group_layer_2D>(Private_key(), callback);
  } catch (const std::bad_alloc&) {
    // No return follows, so this relies on throw_exception not returning.
    Common::throw_exception("Out of memory.", create_where);
  }
}

std::shared_ptr<Group_layer> Group_layer_2D::copy() {
  try {
    return std::make_shared<Group_layer_2D>(Private_key(), this);
  } catch (const std::bad_alloc&) {
    Common::throw_exception("Out of memory.", copy_where);
  }
}

void Group_layer_2D::clear_map_drawables_(Layer_host* map) {
  if (map != nullptr) map->clear_drawables();
}

// The checks and the binding come before the first change to children_, so a throw from them
// leaves the list and both caches as they were.
int Group_layer_2D::join_(const std::shared_ptr<Layer>& layer, int index, const char* where) {
  std::unique_lock<std::recursive_mutex> lock(group_mutex_);
  if (check_self_referencing_(layer)) Common::throw_exception("Group layer cannot contain itself", where);
  // With three children, 0 to 2 insert and -1 appends; 3 is refused although the vector itself
  // would accept it as the end.
  if (index != -1 && (index < 0 || index >= static_cast<int>(children_.size()))) {
    Common::throw_exception("Invalid index.", where);
  }
  Map_binding_locker binding(shared_from_this());
  if (binding.locked()) {
    // A null layer, or one that is not 2D, gives null here, so a bound group refuses what an
    // unbound one lets past this step.
    auto* child = dynamic_cast<Layer_2D*>(layer.get());
    if (child == nullptr || !child->bind_to_map_(binding.map())) {
      Common::throw_exception("Unable to bind layer to map.", where);
    }
  }
  // Done after binding, so a layer the map refuses does not pick up this group's values.
  if (layer) hand_group_values_(*layer);
  // Settled under the lock: once that is released another thread may edit the list, and its size
  // would no longer give this child's index.
  int position;
  if (index == -1) {
    children_.push_back(layer);
    position = static_cast<int>(children_.size()) - 1;
  } else {
    children_.insert(children_.begin() + index, layer);
    position = index;
  }
  if (layer) {
    if (const Geometry::Envelope_2D* extent = layer->full_extent()) cached_full_extent_.merge(*extent);
  }
  // The new child may be the first that cannot wrap around, so the stored answer is dropped and
  // the next query walks the children again.
  wrap_around_support_ = 0;
  if (binding.locked()) {
    lock.unlock();
    clear_map_drawables_(binding.map());
  }
  return position;
}

int Group_layer_2D::add_layer(const std::shared_ptr<Layer>& layer) { return join_(layer, -1, add_layer_where); }

bool Group_layer_2D::insert_layer(const std::shared_ptr<Layer>& layer, int index) {
  // Refused here because join_ would take -1 as a request to append.
  if (index < 0) Common::throw_exception("Invalid index.", insert_layer_where);
  join_(layer, index, insert_layer_where);
  return true;
}

void Group_layer_2D::remove_layer(int index) {
  std::unique_lock<std::recursive_mutex> lock(group_mutex_);
  if (index < 0 || index >= static_cast<int>(children_.size())) return;
  // Holds the child past the erase; if this is the last reference, the layer is destroyed on
  // return, after the mutex has been released.
  const std::shared_ptr<Layer> child = children_[index];
  if (auto* child_2d = dynamic_cast<Layer_2D*>(child.get())) child_2d->unbind_from_map_(false);
  if (child) child->reset_group_values_();
  children_.erase(children_.begin() + index);
  // A union cannot be reduced by taking one part out, so it is rebuilt: x ranges 0 to 10 and 5 to
  // 20 merge to 0 to 20, and without the second must fall back to 0 to 10. The cast in the loop
  // also skips null children.
  cached_full_extent_.set_empty();
  for (const auto& remaining : children_) {
    if (dynamic_cast<Layer_2D*>(remaining.get()) == nullptr) continue;
    if (const Geometry::Envelope_2D* extent = remaining->full_extent()) cached_full_extent_.merge(*extent);
  }
  if (children_.empty()) wrap_around_support_ = 2;
  Layer_host* map = bound_map();
  lock.unlock();
  clear_map_drawables_(map);
}

// The index to is the child's final position, counted after its removal: moving 0 to 2 in A B C D
// gives B C D, then B C A D. Extent and wrap-around do not depend on order and stay as they are.
void Group_layer_2D::move_layer(int from, int to) {
  if (from == to) return;
  std::unique_lock<std::recursive_mutex> lock(group_mutex_);
  const int count = static_cast<int>(children_.size());
  if (from < 0 || from >= count || to < 0 || to >= count) Common::throw_exception("Invalid index.", move_layer_where);
  // Without this reference the erase could destroy a layer that the list alone owns.
  const std::shared_ptr<Layer> child = children_[from];
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + to, child);
  Layer_host* map = bound_map();
  lock.unlock();
  clear_map_drawables_(map);
}

void Group_layer_2D::clear() {
  std::unique_lock<std::recursive_mutex> lock(group_mutex_);
  // A snapshot empties just its own list: no unbinding, no reset of group values and no call to
  // the map.
  if (children_shared_) {
    children_.clear();
    cached_full_extent_.set_empty();
    wrap_around_support_ = 2;
    return;
  }
  // Held until the drawables are dropped, so the map pointer read next is used under the same
  // binding lock.
  lock_map_binding_();
  Layer_host* map = bound_map();
  for (const auto& child : children_) {
    if (auto* child_2d = dynamic_cast<Layer_2D*>(child.get())) child_2d->unbind_from_map_(false);
    if (child) child->reset_group_values_();
  }
  children_.clear();
  cached_full_extent_.set_empty();
  wrap_around_support_ = 2;
  lock.unlock();
  clear_map_drawables_(map);
  unlock_map_binding_();
}

bool Group_layer_2D::supports_wrap_around() const {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  if (wrap_around_support_ != 0) return wrap_around_support_ == 2;
  // Assumes yes until a 2D child says no, which ends the walk; null and non-2D children have no
  // say, and an empty group can wrap around.
  wrap_around_support_ = 2;
  for (const auto& child : children_) {
    const auto* child_2d = dynamic_cast<const Layer_2D*>(child.get());
    if (child_2d != nullptr && !child_2d->supports_wrap_around()) {
      wrap_around_support_ = 1;
      break;
    }
  }
  return wrap_around_support_ == 2;
}

int Group_layer_2D::wrap_around_support() const {
  std::lock_guard<std::recursive_mutex> guard(group_mutex_);
  return wrap_around_support_;
}

// Unlike join_, this ignores the children's answers: one that refuses the map does not stop the
// group from being bound.
bool Group_layer_2D::on_bind_to_map_() {
  Layer_host* map = bound_map();
  for (const auto& child : get_layers()) {
    if (auto* child_2d = dynamic_cast<Layer_2D*>(child.get())) child_2d->bind_to_map_(map);
  }
  return true;
}

void Group_layer_2D::on_unbind_from_map_() {
  // A map going away waits for the holders of every child too: a child still
  // loading on a renderer thread would otherwise reach the map once it is gone.
  const bool forced = unbinding_forced_();
  for (const auto& child : get_layers()) {
    if (auto* child_2d = dynamic_cast<Layer_2D*>(child.get())) child_2d->unbind_from_map_(forced);
  }
  // With none_yet rather than not_verified, verify_spatial_reference in Layer answers false until
  // a reference is set again.
  set_spatial_reference_(nullptr, none_yet);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
