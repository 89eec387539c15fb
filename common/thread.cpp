/*
 * Drives a worker thread with two events: starting a batch clears the idle event and sets the run
 * event, which wakes the loop to call execute_; the idle event then admits the next batch or the
 * join.
 */
#include "common/thread.h"

#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>

namespace Kaldo_pelltide {
namespace Common {

Thread::Exit_proc Thread::m_exit_proc = nullptr;

Thread::Thread(const std::string& name) : name_(name) {
  // Started last, so that the new thread sees every member constructed.
  thread_ = std::thread(&Thread::thread_proc, this);
}

Thread::~Thread() { join_(); }

void Thread::thread_proc(Thread* thread) {
  if (thread != nullptr) {
    // Shown by debuggers and process listings; the system keeps 15 characters.
    pthread_setname_np(pthread_self(), thread->name_.substr(0, 15).c_str());
    for (;;) {
      thread->run_event_.wait();
      // Tested between the wake-up and execute_, so the signal from join_ ends the loop without
      // another batch.
      if (thread->exit_.load()) break;
      thread->execute_();
    }
  }
  if (m_exit_proc != nullptr) m_exit_proc();
}

void Thread::wait_idle_() { idle_event_.wait(); }

void Thread::run_() {
  wait_idle_();
  start_batch_();
}

void Thread::run_if_idle_() {
  if (idle_event_.is_set()) start_batch_();
}

void Thread::start_batch_() {
  if (exit_.load()) return;
  // Cleared before the run signal; otherwise a quick batch could signal idle first and this reset
  // would erase it, leaving wait_idle_ blocked.
  idle_event_.reset();
  run_event_.set();
}

void Thread::signal_idle_() { idle_event_.set(); }

void Thread::join_() {
  wait_idle_();
  if (exit_.exchange(true)) return;
  run_event_.set();
  if (thread_.joinable()) thread_.join();
}

int Thread::count_processors(const std::string& cpu_directory) {
  int count = 0;
  if (DIR* directory = opendir(cpu_directory.c_str())) {
    while (const dirent* entry = readdir(directory)) {
      int index;
      // Counts cpu0 and cpu12 but not cpufreq or cpuidle, where no number follows the prefix.
      if (std::sscanf(entry->d_name, "cpu%d", &index) == 1 && index >= 0) ++count;
    }
    closedir(directory);
  }
  if (count == 0) count = static_cast<int>(sysconf(_SC_NPROCESSORS_CONF));
  // A sysconf failure (-1) also ends up as 1.
  return count > 0 ? count : 1;
}

int Thread::get_processor_count() {
  static std::atomic<int> cached{0};
  int count = cached.load();
  if (count > 0) return count;
  count = count_processors("/sys/devices/system/cpu");
  cached.store(count);
  return count;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
