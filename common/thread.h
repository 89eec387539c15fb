// Common::Thread: base of the engine's own threads. A thread waits for its run
// signal, runs one batch of work (execute_) per signal and, when it ends, runs
// the process-wide exit hook. Construction, run_ and join_ may be called from
// any thread other than the thread itself.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "common/event.h"

namespace Kaldo_pelltide {
namespace Common {

class Thread {
 public:
  using Exit_proc = void (*)();
  // Run by every engine thread as its last act; set once at load, before any
  // engine thread starts (the Java bridge detaches the thread from the VM).
  static Exit_proc m_exit_proc;

  // Starts the system thread at once; it only waits for its run signal, so
  // derived constructors may finish afterwards.
  explicit Thread(const std::string& name);
  // join_. A derived class stops the thread (join_) in its own destructor:
  // execute_ must not run while the object is being taken apart.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  const std::string& name() const { return name_; }
  // Whether the caller runs on this thread.
  bool is_calling_thread() const { return std::this_thread::get_id() == thread_.get_id(); }

  // The number of processors: the "cpu<N>" entries of /sys/devices/system/cpu,
  // else the configured processors, at least 1. Computed once per process.
  static int get_processor_count();
  // The same count over another directory, not cached.
  static int count_processors(const std::string& cpu_directory);

 protected:
  // One batch of work; must end with signal_idle_().
  virtual void execute_() = 0;
  // Waits for the current batch to finish, stops the thread and joins it.
  // Never interrupts a batch; a second call returns at once.
  virtual void join_();

  void wait_idle_();
  // After wait_idle_, lets the thread run execute_ once more, unless it is stopping.
  void run_();
  // The same without waiting: does nothing unless the thread is idle.
  void run_if_idle_();
  void signal_idle_();

 private:
  static void thread_proc(Thread* thread);
  void start_batch_();

  std::thread thread_;  // started in the constructor, joined by join_
  std::atomic<bool> exit_{false};
  Event run_event_{true};
  Event idle_event_{false, true};
  const std::string name_;  // also the system thread's name, cut to 15 characters
};

}  // namespace Common
}  // namespace Kaldo_pelltide
