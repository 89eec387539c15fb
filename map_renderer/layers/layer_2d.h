// Layer_2D: a layer the map engine can hold. It is bound to at most one map at
// a time, which it uses through the map's Layer_host side only, and guards
// the binding with a counted lock, so the Pulse, GL and worker threads can use
// the map through the layer while a host thread removes it: the last holder
// completes a pending unbinding. Work the layer posts to
// the map's dispatch thread comes back as Layer_2D::Message objects. Any
// thread; the binding mutex is held only for short updates.
#pragma once

#include <cstdint>
#include <memory>

#include "common/mutex.h"
#include "common/queued_thread.h"
#include "map_renderer/layers/layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Layer_host;

class Layer_2D : public virtual Layer, public std::enable_shared_from_this<Layer_2D> {
 public:
  // A unit of layer work; keeps only a weak reference to its layer, so a
  // layer released by the host is destroyed while its messages still wait.
  // Always made as a shared object.
  class Message : public Common::Queued_thread::Queued_thread_message {
   public:
    explicit Message(const std::shared_ptr<Layer_2D>& layer);
    ~Message() override;
    // Hands the message to its layer's process_message_; dropped silently
    // when the layer is gone. A failure of the layer's work is dropped with
    // the message: it must not end the worker thread (and the process).
    void on_process_() override;
    std::shared_ptr<Layer_2D> layer() const { return layer_.lock(); }

    // What became of the work, in the layer's own codes (0 on creation);
    // written and read by the threads the layer hands the message to.
    std::int32_t status = 0;

   private:
    std::weak_ptr<Layer_2D> layer_;
  };

  // Holds the layer's binding for a scope: while locked() the layer is bound
  // and map() may be used. The count alone keeps the map usable (its
  // destruction waits for every holder); the locker takes no share of the
  // map, so it never ends up destroying the map on its own thread (on a
  // dispatch worker that would wait for the worker pool, itself included).
  class Map_binding_locker {
   public:
    explicit Map_binding_locker(const std::shared_ptr<Layer_2D>& layer);
    ~Map_binding_locker();
    Map_binding_locker(const Map_binding_locker&) = delete;
    Map_binding_locker& operator=(const Map_binding_locker&) = delete;

    bool locked() const { return locked_; }
    Layer_host* map() const { return map_; }

   private:
    std::shared_ptr<Layer_2D> layer_;
    Layer_host* map_ = nullptr;
    bool locked_ = false;
  };

  ~Layer_2D() override;

  // Whether the layer can be drawn repeated across the date line; true here.
  virtual bool supports_wrap_around() const;

  // Binds the layer to map. False for a null map, or when the layer is bound
  // (to any map) and no unbinding is pending. With an unbinding pending: for
  // the same map the unbinding is cancelled (true, the hook is not run
  // again) while a holder is left; for another map, or once the last holder
  // is completing it, waits (yielding) until the old binding ends.
  // Otherwise returns the result of on_bind_to_map_.
  bool bind_to_map_(Layer_host* map);
  // Unbinds the layer. While holders keep the binding locked, only marks the
  // unbinding pending (the last holder completes it), unless forced: then
  // waits (yielding) until no holder remains.
  void unbind_from_map_(bool force);
  // Waits (yielding) until an unbinding from map left pending completes.
  void wait_for_pending_unbinding_(const Layer_host* map);
  // The lock and unlock steps of the binding count (no effect while unbound).
  void lock_map_binding_();
  void unlock_map_binding_();

  // The bound map, null while unbound. Use it only while holding the binding.
  Layer_host* bound_map() const;
  int binding_lock_count() const;
  bool unbind_pending() const;

 protected:
  Layer_2D(const std::shared_ptr<Spatial_reference_status_callback>& callback, Type type);
  // A copy for a frame snapshot; the binding count starts at 0.
  explicit Layer_2D(const Layer_2D* other);

  // Run after the layer became bound; whether the binding is accepted.
  virtual bool on_bind_to_map_();
  // Run before the layer stops being bound.
  virtual void on_unbind_from_map_();
  // Within on_unbind_from_map_: whether the unbinding waits for every holder
  // (the map is going away), which layers unbinding others must pass on.
  bool unbinding_forced_() const;
  // Handles a message this layer posted. Throws std::shared_ptr<Common::Exception>
  // "Layer_2D::process_message_() called." in the base.
  virtual void process_message_(const std::shared_ptr<Message>& message);

 private:
  // Guards the four fields below.
  mutable Common::Mutex binding_mutex_;
  Layer_host* bound_map_ PELLTIDE_GUARDED_BY(binding_mutex_) = nullptr;
  int binding_lock_count_ PELLTIDE_GUARDED_BY(binding_mutex_) = 0;
  bool unbind_pending_ PELLTIDE_GUARDED_BY(binding_mutex_) = false;
  bool unbinding_forced_flag_ PELLTIDE_GUARDED_BY(binding_mutex_) = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
