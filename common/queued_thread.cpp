#include "common/queued_thread.h"

#include <utility>

namespace Kaldo_pelltide {
namespace Common {

Queued_thread::Queued_thread_message::Queued_thread_message() = default;

Queued_thread::Queued_thread_message::~Queued_thread_message() = default;

void Queued_thread::Queued_thread_message::signal_finished_() { finished_.set(); }

void Queued_thread::Queued_thread_message::on_process_() {}

Queued_thread::Queued_thread(const std::string& name) : Thread(name) {}

// Stopped here rather than in ~Thread: the thread must be gone before the
// queue it drains is destroyed.
Queued_thread::~Queued_thread() { stop_(); }

void Queued_thread::stop_() {
  clear();
  join_();
}

void Queued_thread::execute_() {
  while (const std::shared_ptr<Message> message = get_message(false)) process_message_(message);
}

void Queued_thread::process_message_(const std::shared_ptr<Message>& message) {
  auto* work = dynamic_cast<Queued_thread_message*>(message.get());
  if (work == nullptr || work->is_finished()) return;
  work->on_process_();
  work->signal_finished_();
}

void Queued_thread::on_queue_post_() {
  // A working thread reaches the new message itself: it checks the queue
  // under the same mutex before it reports idle. Never waits here, with the
  // queue mutex held, for a batch that needs that mutex to end.
  run_if_idle_();
}

void Queued_thread::on_queue_empty_() {
  signal_idle_();
  if (pool_ != nullptr) pool_->add_thread(this);
}

Queued_thread::Pool::Pool() = default;

Queued_thread::Pool::~Pool() { remove_threads(); }

void Queued_thread::Pool::add_thread(Queued_thread* thread) {
  std::lock_guard<std::mutex> guard(mutex_);
  idle_.emplace_back(thread);
  if (busy_.erase(thread) == 0) ++thread_count_;
  thread->pool_ = nullptr;
  thread_available_.set();
}

Queued_thread* Queued_thread::Pool::get_thread(bool wait) {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (!idle_.empty()) {
        Queued_thread* thread = idle_.front().release();
        idle_.pop_front();
        busy_.insert(thread);
        thread->pool_ = this;
        return thread;
      }
      if (busy_.empty()) return nullptr;
      // Reset under the pool mutex, so a return after the unlock sets it again.
      thread_available_.reset();
    }
    if (!wait) return nullptr;
    thread_available_.wait();
  }
}

void Queued_thread::Pool::wait_for_all_threads_(std::unique_lock<std::mutex>& lock) {
  while (!busy_.empty()) {
    thread_available_.reset();
    lock.unlock();
    thread_available_.wait();
    lock.lock();
  }
}

void Queued_thread::Pool::wait_for_all_threads_() {
  std::unique_lock<std::mutex> lock(mutex_);
  wait_for_all_threads_(lock);
}

void Queued_thread::Pool::remove_threads() {
  std::deque<std::unique_ptr<Queued_thread>> idle;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    wait_for_all_threads_(lock);
    idle.swap(idle_);
    thread_count_ = 0;
  }
  // Deleted outside the pool mutex: each deletion takes the thread's queue
  // mutex, which ranks before the pool mutex.
  idle.clear();
}

bool Queued_thread::Pool::has_calling_thread() const {
  std::lock_guard<std::mutex> guard(mutex_);
  for (const Queued_thread* thread : busy_)
    if (thread->is_calling_thread()) return true;
  for (const auto& thread : idle_)
    if (thread->is_calling_thread()) return true;
  return false;
}

int Queued_thread::Pool::thread_count() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return thread_count_;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
