// Map_renderer::Animation_manager: one first-in-first-out queue of animations
// per type code; each pulse advances the first animation of every queue, in
// ascending type code. Any thread may add, stop and ask; one thread (the map's
// pulse) pulses. One mutex serialises all of it and is held while callbacks
// run, so a callback must not call back into the same manager; callbacks take
// other locks (the map's) after it, never before.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "common/mutex.h"
#include "common/thread_annotations.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Animation;

class Animation_manager {
 public:
  Animation_manager() = default;
  Animation_manager(const Animation_manager&) = delete;
  Animation_manager& operator=(const Animation_manager&) = delete;
  // Drops the queued animations without callbacks.
  ~Animation_manager();

  // Queues animation by its m_type as its m_add_mode says (replace stops the
  // type first, taking the mutex separately; replace_queued drops the waiting
  // ones without callbacks).
  // Requires: animation is not null and not queued already.
  void add_animation(const std::shared_ptr<Animation>& animation) PELLTIDE_EXCLUDES(mutex_);

  // Advances the first animation of every queue once; removes finished ones
  // and lets a supersede animation directly behind a running one end it.
  // An exception of a callback reaches the caller with the queues as they were.
  void pulse() PELLTIDE_EXCLUDES(mutex_);

  // Ends the type's running animation (its end is reported when it had
  // started) and drops the type's queue.
  void stop_animations_of_type(std::int32_t type) PELLTIDE_EXCLUDES(mutex_);
  // The same for every type.
  void stop_all_animations() PELLTIDE_EXCLUDES(mutex_);

  // The type has queued animations, started or not.
  bool has_animations_of_type(std::int32_t type) const PELLTIDE_EXCLUDES(mutex_);
  // The first animation of some type has started and not finished (one still
  // waiting out its delay does not count).
  bool animating() const PELLTIDE_EXCLUDES(mutex_);

 private:
  using Queue = std::deque<std::shared_ptr<Animation>>;

  // Finishes the first animation of queue, reporting the end when it had started.
  static void finish_first_(Queue& queue);

  mutable Common::Mutex mutex_;
  // Guarded by mutex_; no queue in it is empty after a public call returns.
  std::map<std::int32_t, Queue> queues_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
