#include "map_renderer/layers/layer_2d.h"

#include <sched.h>

#include "common/exception.h"
#include "common/mutex.h"
#include "map_renderer/layers/layer_host.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Layer_2D::Message::Message(const std::shared_ptr<Layer_2D>& layer) : layer_(layer) {}

Layer_2D::Message::~Message() = default;

void Layer_2D::Message::on_process_() {
  const std::shared_ptr<Layer_2D> layer = layer_.lock();
  if (!layer) return;
  try {
    layer->process_message_(std::static_pointer_cast<Message>(shared_from_this()));
  } catch (...) {
    // The worker runs the work of every map of the process; one layer's
    // failed work ends with its message.
  }
}

Layer_2D::Map_binding_locker::Map_binding_locker(const std::shared_ptr<Layer_2D>& layer) : layer_(layer) {
  if (!layer_) return;
  Layer_host* bound = nullptr;
  {
    Common::Mutex_lock guard(layer_->binding_mutex_);
    if (layer_->bound_map_ != nullptr) {
      ++layer_->binding_lock_count_;
      bound = layer_->bound_map_;
    }
  }
  if (bound == nullptr) return;
  // A map already being destroyed has no shared reference left: the count
  // is given back at once, since unbinding waits for it to reach 0.
  if (!bound->being_destroyed()) {
    map_ = bound;
    locked_ = true;
  } else {
    layer_->unlock_map_binding_();
  }
}

Layer_2D::Map_binding_locker::~Map_binding_locker() {
  if (locked_) layer_->unlock_map_binding_();
}

Layer_2D::Layer_2D(const std::shared_ptr<Spatial_reference_status_callback>& callback, Type type) : Layer(type) {
  status_callback_ = callback;
  spatial_reference_status_ = none_yet;
}

Layer_2D::Layer_2D(const Layer_2D* other) : Layer(other) {
  copy_spatial_reference_from_(*other);
  Common::Mutex_lock guard(other->binding_mutex_);
  bound_map_ = other->bound_map_;
}

Layer_2D::~Layer_2D() = default;

bool Layer_2D::supports_wrap_around() const { return true; }

bool Layer_2D::on_bind_to_map_() { return true; }

void Layer_2D::on_unbind_from_map_() {}

void Layer_2D::process_message_(const std::shared_ptr<Message>&) {
  Common::throw_exception("Layer_2D::process_message_() called.",
                          "virtual void Kaldo_pelltide::Map_renderer::Layer_2D::process_message_(const "
                          "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer_2D::Message>&)");
}

bool Layer_2D::bind_to_map_(Layer_host* map) {
  if (map == nullptr) return false;
  Common::Mutex_unique_lock lock(binding_mutex_);
  if (bound_map_ != nullptr) {
    if (!unbind_pending_) return false;
    // With holders left the pending unbinding can still be called off; with
    // none it is being completed, so even the same map has to wait for it.
    if (binding_lock_count_ > 0 && bound_map_ == map) {
      unbind_pending_ = false;
      return true;
    }
    while (bound_map_ != nullptr) {
      lock.unlock();
      sched_yield();
      lock.lock();
    }
  }
  bound_map_ = map;
  lock.unlock();
  return on_bind_to_map_();
}

void Layer_2D::unbind_from_map_(bool force) {
  Common::Mutex_unique_lock lock(binding_mutex_);
  if (bound_map_ == nullptr) return;
  if (binding_lock_count_ >= 1 && !force) {
    unbind_pending_ = true;
    return;
  }
  while (binding_lock_count_ > 0) {
    lock.unlock();
    sched_yield();
    lock.lock();
  }
  if (bound_map_ == nullptr) return;
  unbinding_forced_flag_ = force;
  lock.unlock();
  on_unbind_from_map_();
  lock.lock();
  bound_map_ = nullptr;
  unbind_pending_ = false;
  unbinding_forced_flag_ = false;
  reset_spatial_reference_verification_();
}

void Layer_2D::wait_for_pending_unbinding_(const Layer_host* map) {
  Common::Mutex_unique_lock lock(binding_mutex_);
  while (bound_map_ == map && unbind_pending_) {
    lock.unlock();
    sched_yield();
    lock.lock();
  }
}

void Layer_2D::lock_map_binding_() {
  Common::Mutex_lock guard(binding_mutex_);
  if (bound_map_ != nullptr) ++binding_lock_count_;
}

void Layer_2D::unlock_map_binding_() {
  Common::Mutex_unique_lock lock(binding_mutex_);
  if (bound_map_ == nullptr) return;
  const int count = binding_lock_count_--;
  // The request stays pending until the unbinding is done: a bind to another
  // map arriving meanwhile waits for it instead of being refused.
  if (count == 1 && unbind_pending_) {
    lock.unlock();
    unbind_from_map_(false);
  }
}

Layer_host* Layer_2D::bound_map() const {
  Common::Mutex_lock guard(binding_mutex_);
  return bound_map_;
}

bool Layer_2D::unbinding_forced_() const {
  Common::Mutex_lock guard(binding_mutex_);
  return unbinding_forced_flag_;
}

int Layer_2D::binding_lock_count() const {
  Common::Mutex_lock guard(binding_mutex_);
  return binding_lock_count_;
}

bool Layer_2D::unbind_pending() const {
  Common::Mutex_lock guard(binding_mutex_);
  return unbind_pending_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
