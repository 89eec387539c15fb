/*
 * Checks that Mutex, as a static and as a local object, keeps other threads out while
 * std::lock_guard holds it.
 */
#include "common/mutex.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
namespace {

Mutex static_mutex;  // constant-initialised: no constructor runs at load

TEST(Mutex, static_instance_excludes_concurrent_writers) {
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&counter] {
      for (int i = 0; i < 20000; ++i) {
        std::lock_guard<Mutex> guard(static_mutex);
        // The increment reads, adds and writes back; unlocked, two threads could lose one and miss
        // 160000.
        ++counter;
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 8 * 20000);
}

TEST(Mutex, try_lock_fails_while_another_thread_holds_it) {
  Mutex mutex;
  std::lock_guard<Mutex> guard(mutex);
  bool taken = true;
  std::thread([&] { taken = mutex.try_lock(); }).join();
  EXPECT_FALSE(taken);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
