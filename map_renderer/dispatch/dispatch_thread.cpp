#include "map_renderer/dispatch/dispatch_thread.h"

#include <string>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// Set only inside a dispatch thread's destructor, so the static destruction
// at process exit never deletes the pool, whose threads may no longer be
// joinable then. Guarded by ms_pool_initialize_mutex.
bool g_pool_deletion_permitted = false;
}  // namespace

std::unique_ptr<Common::Queued_thread::Pool, Dispatch_thread::Pool_deleter> Dispatch_thread::ms_thread_pool;
Common::Mutex Dispatch_thread::ms_pool_initialize_mutex;
int Dispatch_thread::ms_pool_use_count = 0;

void Dispatch_thread::Pool_deleter::operator()(Common::Queued_thread::Pool* pool) const {
  if (g_pool_deletion_permitted) delete pool;
}

Dispatch_thread::Dispatch_thread() : Common::Queued_thread("Dispatch") {
  Common::Mutex_lock guard(ms_pool_initialize_mutex);
  if (!ms_thread_pool) {
    ms_thread_pool.reset(new Common::Queued_thread::Pool());
    const int count = Common::Thread::get_processor_count();
    for (int i = 0; i < count; ++i) {
      ms_thread_pool->add_thread(new Common::Queued_thread("Worker " + std::to_string(i)));
    }
  }
  ++ms_pool_use_count;
}

Dispatch_thread::~Dispatch_thread() {
  // The thread is stopped before the pool can go: a batch of this thread may
  // be waiting in the pool for a worker, and the pool it waits in must not be
  // deleted under it.
  stop_();
  Common::Mutex_lock guard(ms_pool_initialize_mutex);
  g_pool_deletion_permitted = true;
  // The last map may go on one of the pool's own workers (work there held
  // the last reference to it): deleting the pool would wait for that worker
  // too, forever. The pool then stays for the next map.
  if (--ms_pool_use_count == 0 && !(ms_thread_pool && ms_thread_pool->has_calling_thread())) ms_thread_pool.reset();
  g_pool_deletion_permitted = false;
}

Common::Queued_thread::Pool* Dispatch_thread::thread_pool() {
  Common::Mutex_lock guard(ms_pool_initialize_mutex);
  return ms_thread_pool.get();
}

int Dispatch_thread::pool_use_count() {
  Common::Mutex_lock guard(ms_pool_initialize_mutex);
  return ms_pool_use_count;
}

void Dispatch_thread::process_message_(const std::shared_ptr<Common::Message_queue::Message>& message) {
  // The pool lives at least as long as this thread (the destructor stops the
  // thread before it may delete the pool), so it is read without the mutex
  // that guards its creation, which a waiting batch must not hold.
  Common::Queued_thread::Pool* pool = ms_thread_pool.get();
  Common::Queued_thread* worker = pool != nullptr ? pool->get_thread(true) : nullptr;
  if (worker == nullptr) {
    message->signal_finished_();
    return;
  }
  worker->post_message(message);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
