/*
 * Tests Event, the worker base class Thread, the processor count and Thread_id, with real threads.
 * A Counting_thread runs one execute_() for each run_() and reports back through the idle signal,
 * which is what makes its plain fields readable from the test. State used by the exit hook is
 * global, because the hook is a plain function without arguments.
 */
#include "common/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/event.h"
#include "common/thread_id.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

TEST(Event, manual_event_releases_every_waiter) {
  constexpr int waiters = 6;
  Event event(false);
  std::mutex mutex;
  std::condition_variable changed;
  int ready = 0;
  int released = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < waiters; ++i)
    threads.emplace_back([&] {
      {
        std::lock_guard<std::mutex> guard(mutex);
        ++ready;
      }
      changed.notify_all();
      event.wait();
      {
        std::lock_guard<std::mutex> guard(mutex);
        ++released;
      }
      changed.notify_all();
    });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // A thread counts itself ready before it calls wait(), so some may not be waiting yet when the
    // event is set. They must still pass, because a manual event stays set until reset().
    changed.wait(lock, [&] { return ready == waiters; });
  }
  event.set();
  {
    std::unique_lock<std::mutex> lock(mutex);
    // One set must be enough; the bound only keeps a broken event from hanging the test.
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return released == waiters; });
    EXPECT_EQ(released, waiters);
  }
  EXPECT_TRUE(event.is_set());
  // Should the check above fail, these sets can free threads that are still waiting, so that the
  // joins can finish.
  for (int i = 0; i < waiters; ++i) event.set();
  for (auto& thread : threads) thread.join();
  event.reset();
  EXPECT_FALSE(event.is_set());
}

TEST(Event, auto_reset_event_is_taken_by_the_waiter_that_passes) {
  Event event(true, true);
  event.reset();  // no effect on an auto-reset event
  EXPECT_TRUE(event.is_set());
  event.wait();
  EXPECT_FALSE(event.is_set());

  std::thread waiter([&] { event.wait(); });
  event.set();
  waiter.join();
  EXPECT_FALSE(event.is_set());  // taken by the waiter, whether it waited before or after the set
}

// Counts its batches.
class Counting_thread : public Thread {
 public:
  Counting_thread() : Thread("Counting batches") {}
  // The join has to happen in this class: once the base destructor runs, the fields and the
  // execute_() override that the thread uses are gone.
  ~Counting_thread() override { join_(); }
  using Thread::join_;
  using Thread::run_;
  using Thread::wait_idle_;

  int batches = 0;          // written by the thread between run_ and the idle signal
  std::string system_name;  // likewise

 private:
  void execute_() override {
    ++batches;
    // Linux limits a thread name to 15 characters and a NUL, so the 16-character name loses its
    // last letter.
    char text[16] = {};
    pthread_getname_np(pthread_self(), text, sizeof text);
    system_name = text;
    // This must come last, because wait_idle_() lets the test read the fields that are written
    // above.
    signal_idle_();
  }
};

std::atomic<int> exit_hook_calls{0};
std::atomic<bool> exit_hook_on_other_thread{false};
// Not atomic, so it must be set before the thread that reads it starts.
std::thread::id test_thread;

void count_exit() {
  exit_hook_calls.fetch_add(1);
  exit_hook_on_other_thread = std::this_thread::get_id() != test_thread;
}

TEST(Thread, runs_one_batch_per_run_and_ends_with_the_exit_hook) {
  test_thread = std::this_thread::get_id();
  exit_hook_calls = 0;
  Thread::m_exit_proc = &count_exit;
  {
    Counting_thread thread;
    EXPECT_EQ(thread.name(), "Counting batches");
    // No wait separates the calls, so three batches prove that a run is not merged into the one
    // before it.
    for (int i = 0; i < 3; ++i) thread.run_();
    thread.wait_idle_();
    EXPECT_EQ(thread.batches, 3);
    EXPECT_EQ(thread.system_name, "Counting batche");
    EXPECT_EQ(exit_hook_calls.load(), 0);

    thread.join_();
    EXPECT_EQ(exit_hook_calls.load(), 1);
    EXPECT_TRUE(exit_hook_on_other_thread.load());
    thread.join_();  // returns at once
    thread.run_();   // a stopped thread runs no more
    EXPECT_EQ(thread.batches, 3);
  }
  // The destructor joined once more, and the hook must not run again for that.
  EXPECT_EQ(exit_hook_calls.load(), 1);
  // The hook is shared by all threads of the process; left in place, it would run for those of
  // other tests too.
  Thread::m_exit_proc = nullptr;
}

TEST(Thread, processor_count_counts_cpu_entries_only) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::string dir = ::testing::TempDir() + "pelltide_cpus_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const auto fallback = static_cast<int>(sysconf(_SC_NPROCESSORS_CONF));
  // Without any cpu entry the count comes from sysconf, and is 1 if that gives nothing positive.
  EXPECT_EQ(Thread::count_processors(dir), fallback > 0 ? fallback : 1);
  const std::vector<std::string> entries = {"cpu0", "cpu1", "cpu2", "cpu3", "cpufreq", "cpuidle", "online"};
  for (const auto& entry : entries) ASSERT_EQ(mkdir((dir + "/" + entry).c_str(), 0700), 0);
  // Only cpu followed by a number counts, so cpufreq and cpuidle do not.
  EXPECT_EQ(Thread::count_processors(dir), 4);
  for (const auto& entry : entries) rmdir((dir + "/" + entry).c_str());
  rmdir(dir.c_str());

  EXPECT_EQ(Thread::count_processors(dir), fallback > 0 ? fallback : 1);  // missing directory
  EXPECT_GE(Thread::get_processor_count(), 1);
  EXPECT_EQ(Thread::get_processor_count(), Thread::count_processors("/sys/devices/system/cpu"));
}

TEST(Thread_id, identifies_the_calling_thread) {
  const Thread_id self = Thread_id::current();
  Thread_id other = self;
  std::thread([&] { other = Thread_id::current(); }).join();
  EXPECT_EQ(self, Thread_id::current());
  EXPECT_EQ(self.hash(), Thread_id::current().hash());
  // The calling thread is still alive, so the other one cannot have been given its id.
  EXPECT_NE(self, other);
  // Exactly one of the two must hold, as a strict order demands for different ids.
  EXPECT_NE(self < other, other < self);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
