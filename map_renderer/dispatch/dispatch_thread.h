// Dispatch_thread: a map's "Dispatch" thread, which hands every posted message
// to an idle thread of one process-wide pool of "Worker <i>" threads (one per
// processor), where the message runs. The pool is made by the first dispatch
// thread of the process and deleted with the last one. Any thread may post;
// construction and destruction run on the host's threads.
#pragma once

#include <memory>

#include "common/mutex.h"
#include "common/queued_thread.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Dispatch_thread : public Common::Queued_thread {
 public:
  // Starts idle; makes the worker pool when there is none.
  Dispatch_thread();
  // Drops the pending messages and joins the thread, then deletes the pool
  // when this was the last dispatch thread (after every worker went idle).
  ~Dispatch_thread() override;

  // Lets the thread take its first batch (it then waits for posts).
  void run() { run_(); }

  // The worker pool, null while no dispatch thread exists. The pointer stays
  // valid while the caller's dispatch thread lives.
  static Common::Queued_thread::Pool* thread_pool();
  // The number of living dispatch threads.
  static int pool_use_count();

 protected:
  // Waits for an idle worker and posts the message to it.
  // Reads the pool without its mutex (see the definition).
  void process_message_(const std::shared_ptr<Common::Message_queue::Message>& message) override
      PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;

 private:
  struct Pool_deleter {
    void operator()(Common::Queued_thread::Pool* pool) const;
  };

  // Guarded by ms_pool_initialize_mutex.
  static std::unique_ptr<Common::Queued_thread::Pool, Pool_deleter> ms_thread_pool
      PELLTIDE_GUARDED_BY(ms_pool_initialize_mutex);
  static Common::Mutex ms_pool_initialize_mutex;
  static int ms_pool_use_count PELLTIDE_GUARDED_BY(ms_pool_initialize_mutex);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
