/*
 * Exercises a recursive mutex, first through its entry count on one thread and then under
 * contention between four. Each enter needs its own leave before another thread can get in.
 */
#include "projection/support/mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_mutex, recursive_entries_are_counted) {
  pe_mutex_t* m = pe_mutex_create();
  ASSERT_NE(m, nullptr);
  pe_mutex_enter(m);
  pe_mutex_enter(m);
  EXPECT_EQ(pe_mutex_count(m), 2);
  EXPECT_EQ(pe_mutex_leave(m), 0);
  EXPECT_EQ(pe_mutex_leave(m), 0);
  EXPECT_EQ(pe_mutex_count(m), 0);
  // Free again: another thread takes it.
  std::atomic<bool> entered{false};
  // If an entry were still held here, this thread would block and join would hang instead of
  // reporting a failure.
  std::thread other([&] {
    pe_mutex_enter(m);
    entered = true;
    pe_mutex_leave(m);
  });
  other.join();
  EXPECT_TRUE(entered);
  pe_mutex_enter(nullptr);
  EXPECT_EQ(pe_mutex_leave(nullptr), 0);
  pe_mutex_delete(m);
}

TEST(Pe_mutex, holders_exclude_each_other) {
  pe_mutex_t* m = pe_mutex_create();
  // A plain int, so the mutex alone keeps the increments apart: 4 threads of 10000 rounds must
  // give 40000, and overlapping holders could lose some.
  int counter = 0;
  std::thread threads[4];
  for (std::thread& t : threads) {
    t = std::thread([&] {
      for (int i = 0; i < 10000; ++i) {
        pe_mutex_enter(m);
        pe_mutex_enter(m);
        ++counter;
        pe_mutex_leave(m);
        pe_mutex_leave(m);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  // Deleting while entered releases the counted entries first.
  pe_mutex_enter(m);
  pe_mutex_enter(m);
  pe_mutex_delete(m);
  pe_mutex_delete(nullptr);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
