// Common::Queued_thread: a thread that drains its own message queue, its
// message base Queued_thread_message, and Queued_thread::Pool, a set of such
// threads handed out to posters. Any thread may post, take from or return to a
// pool; a queued thread processes its messages in posting order on itself.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "common/event.h"
#include "common/message_queue.h"
#include "common/thread.h"

namespace Kaldo_pelltide {
namespace Common {

class Queued_thread : public Thread, public Message_queue {
 public:
  class Pool;

  // A unit of work; a poster that needs the result waits until it is finished
  // (processed, or dropped by clear or a queue iterator).
  class Queued_thread_message : public Message_queue::Message {
   public:
    Queued_thread_message();
    ~Queued_thread_message() override;

    // Sets the finished event.
    void signal_finished_() override;
    // The work, run on the queued thread; does nothing in the base. It must
    // not throw: an exception leaving it ends the process.
    virtual void on_process_();

    bool is_finished() const { return finished_.is_set(); }
    void wait_finished() { finished_.wait(); }

   private:
    Event finished_{false};
  };

  // Starts idle, with an empty queue and no pool.
  explicit Queued_thread(const std::string& name);
  // stop_(). A derived class calls stop_() in its own destructor: a batch
  // must not run while the object is being taken apart.
  ~Queued_thread() override;

 protected:
  // Signals the pending messages finished without processing them, lets the
  // current message finish, then stops and joins the thread.
  void stop_();
  // Processes messages until the queue is empty.
  void execute_() override;
  // Runs a Queued_thread_message that is not finished yet (on_process_, then
  // signal_finished_); drops a finished (cancelled) one and other kinds.
  virtual void process_message_(const std::shared_ptr<Message>& message);
  // Starts a batch when the thread is idle.
  void on_queue_post_() override;
  // Reports idle and, when taken from a pool, returns to it.
  void on_queue_empty_() override;

 private:
  // The pool that handed this thread out, null while idle in it or unpooled.
  // Written under the pool mutex; read under the queue mutex by the thread
  // itself, after the post that follows the hand-out.
  Pool* pool_ = nullptr;
};

// Owns its idle threads; threads handed out return themselves when their queue
// runs dry. Lock order: a thread's queue mutex before the pool mutex.
class Queued_thread::Pool {
 public:
  Pool();
  // remove_threads.
  virtual ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Adds thread to the end of the idle list; the pool owns it from now on.
  // A thread not seen before adds 1 to thread_count().
  void add_thread(Queued_thread* thread);
  // Hands out the front idle thread, busy until its queue runs dry; the caller
  // posts to it. With none idle: null at once without wait or when the pool has
  // no threads at all, else waits for one to return.
  Queued_thread* get_thread(bool wait);
  // Waits until no thread is busy, then deletes (joins) every idle thread.
  void remove_threads();
  // Threads added since the last remove_threads.
  int thread_count() const;
  // Waits until no thread is busy (the work of every poster is done).
  void wait_for_all_threads_();
  // Whether the caller runs on one of the pool's threads: there, waiting for
  // every thread (remove_threads, the destructor) would wait for itself.
  bool has_calling_thread() const;

 private:
  void wait_for_all_threads_(std::unique_lock<std::mutex>& lock);

  mutable std::mutex mutex_;
  Event thread_available_{false};
  // Guarded by mutex_.
  std::set<Queued_thread*> busy_;                    // handed out, not owned
  std::deque<std::unique_ptr<Queued_thread>> idle_;  // owned, front first
  int thread_count_ = 0;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
