/*
 * Runs one queue of animations per type, where only the front one is advanced. pulse() drives it
 * through Animation::pulse_ and then removes it when it has finished or is superseded; the stop
 * methods end it early through finish_first_. Whatever waits behind the front has not started, so
 * dropping it needs no end report.
 */
#include "map_renderer/animation/animation_manager.h"

#include <iterator>

#include "map_renderer/animation/animation.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Animation_manager::~Animation_manager() = default;

void Animation_manager::add_animation(const std::shared_ptr<Animation>& animation) {
  // Called before the lock because it takes mutex_ itself. Another thread can therefore queue an
  // animation of this type between the two steps.
  if (animation->m_add_mode == Animation::replace) stop_animations_of_type(animation->m_type);
  Common::Mutex_lock lock(mutex_);
  Queue& queue = queues_[animation->m_type];
  // Keeps the front even if it is still in its delay: a queue of 3 shrinks to 1, then grows to 2.
  if (animation->m_add_mode == Animation::replace_queued && queue.size() > 1) queue.resize(1);
  queue.push_back(animation);
}

// m_finished is set before the callback and checked first, so an end is not reported twice.
void Animation_manager::finish_first_(Queue& queue) {
  if (queue.empty()) return;
  Animation& first = *queue.front();
  if (first.m_finished) return;
  first.m_finished = true;
  if (first.m_started && first.m_callback) first.m_callback->animation_did_end(&first);
}

void Animation_manager::pulse() {
  Common::Mutex_lock lock(mutex_);
  for (auto it = queues_.begin(); it != queues_.end();) {
    // Found before the current queue is worked on, so that it may be erased.
    const auto next = std::next(it);
    Queue& queue = it->second;
    if (queue.empty()) {
      it = next;
      continue;
    }
    Animation& first = *queue.front();
    first.pulse_();
    // The successor moved to the front here gets its first pulse_ in the next pulse(). If a
    // supersede animation stands behind it, it is ended below without callbacks, never having
    // started.
    if (first.m_finished) queue.pop_front();
    if (queue.empty()) {
      queues_.erase(it);
    } else if (queue.size() >= 2 && !queue.front()->m_finished &&
               queue[1]->m_add_mode == Animation::supersede) {
      const std::shared_ptr<Animation> running = queue.front();
      // Only the superseded animation's own target is read later; its previous
      // is dropped so that a long pinch does not chain every animation of it.
      running->m_previous.reset();
      queue[1]->m_previous = running;
      // One takeover per pulse: with A, B, C queued and B and C superseding, this pulse ends A,
      // and the next one starts B before C ends it.
      finish_first_(queue);
      queue.pop_front();
    }
    it = next;
  }
}

void Animation_manager::stop_animations_of_type(std::int32_t type) {
  Common::Mutex_lock lock(mutex_);
  const auto it = queues_.find(type);
  if (it == queues_.end()) return;
  finish_first_(it->second);
  queues_.erase(it);
}

void Animation_manager::stop_all_animations() {
  Common::Mutex_lock lock(mutex_);
  for (auto& entry : queues_) finish_first_(entry.second);
  queues_.clear();
}

bool Animation_manager::has_animations_of_type(std::int32_t type) const {
  Common::Mutex_lock lock(mutex_);
  const auto it = queues_.find(type);
  return it != queues_.end() && !it->second.empty();
}

bool Animation_manager::animating() const {
  Common::Mutex_lock lock(mutex_);
  for (const auto& entry : queues_) {
    if (entry.second.empty()) continue;
    const Animation& first = *entry.second.front();
    if (first.m_started && !first.m_finished) return true;
  }
  return false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
