#include "common/read_write_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

// The message of the Common::Exception that f throws, or "" when it throws none.
template <typename F>
std::string failure_of(F&& f) {
  try {
    f();
  } catch (const std::shared_ptr<Exception>& e) {
    EXPECT_STREQ(e->where(), "void Kaldo_pelltide::Common::Read_write_lock::unlock()");
    return e->what();
  }
  return "";
}

TEST(Read_write_lock, nested_reads_unlock_to_free) {
  Read_write_lock lock;
  lock.lock_read();
  lock.lock_read();
  lock.unlock();
  lock.unlock();
  EXPECT_EQ(failure_of([&] { lock.unlock(); }), "Unlock called with no current locks!");
  lock.lock_write();  // free again: a writer gets in at once
  lock.unlock();
}

TEST(Read_write_lock, unlock_by_a_thread_that_does_not_read_changes_nothing) {
  Read_write_lock lock;
  lock.lock_read();
  std::string failure;
  std::thread([&] { failure = failure_of([&] { lock.unlock(); }); }).join();
  EXPECT_EQ(failure, "Unlocked called by thread that does not own lock!");
  lock.unlock();  // the reader's own lock was kept
  EXPECT_EQ(failure_of([&] { lock.unlock(); }), "Unlock called with no current locks!");
}

TEST(Read_write_lock, a_thread_reading_many_locks_keeps_each_depth_apart) {
  // More locks than a thread keeps at hand, released out of order.
  constexpr int count = 20;
  std::vector<std::unique_ptr<Read_write_lock>> locks;
  for (int i = 0; i < count; ++i) locks.push_back(std::make_unique<Read_write_lock>());
  for (int i = 0; i < count; ++i)
    for (int depth = 0; depth <= i % 3; ++depth) locks[std::size_t(i)]->lock_read();
  for (int step = 0; step < count; ++step) {
    const std::size_t i = std::size_t((step * 7) % count);  // 7 and 20 are coprime: every lock once
    Read_write_lock& lock = *locks[i];
    std::string failure;
    std::thread([&] { failure = failure_of([&] { lock.unlock(); }); }).join();
    EXPECT_EQ(failure, "Unlocked called by thread that does not own lock!") << i;
    for (std::size_t depth = 0; depth <= i % 3; ++depth) lock.unlock();
    EXPECT_EQ(failure_of([&] { lock.unlock(); }), "Unlock called with no current locks!") << i;
  }
  // A lock made where a released one stood is not taken for it.
  locks.clear();
  Read_write_lock fresh;
  EXPECT_EQ(failure_of([&] { fresh.unlock(); }), "Unlock called with no current locks!");
  fresh.lock_write();
  fresh.unlock();
}

TEST(Read_write_lock, destroying_a_held_lock_throws) {
  auto lock = std::make_unique<Read_write_lock>();
  lock->lock_read();
  try {
    delete lock.release();
    FAIL() << "nothing thrown";
  } catch (const std::shared_ptr<Exception>& e) {
    EXPECT_STREQ(e->what(), "Lock is in-place during destruction!");
    EXPECT_STREQ(e->where(), "Kaldo_pelltide::Common::Read_write_lock::~Read_write_lock()");
  }
}

TEST(Read_write_lock, waiting_writer_holds_back_new_readers_but_not_nested_ones) {
  Read_write_lock lock;
  std::mutex log_mutex;
  std::vector<std::string> log;
  const auto note = [&](const char* what) {
    std::lock_guard<std::mutex> guard(log_mutex);
    log.emplace_back(what);
  };
  std::promise<void> writer_may_unlock;
  const std::shared_future<void> unlock_allowed = writer_may_unlock.get_future().share();

  lock.lock_read();  // this thread is reader A
  std::thread writer([&] {
    lock.lock_write();
    note("B writes");
    unlock_allowed.wait();
    note("B unlocks");
    lock.unlock();
  });
  // Nothing tells when the writer has claimed the lock (it spins without a
  // trace), so give it ample time before a new reader arrives.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until) std::this_thread::yield();

  std::thread late_reader([&] {
    lock.lock_read();
    note("C reads");
    lock.unlock();
  });
  lock.lock_read();  // nesting succeeds although the writer waits
  note("A nests");
  lock.unlock();
  note("A leaves");
  lock.unlock();
  writer_may_unlock.set_value();
  writer.join();
  late_reader.join();

  const std::vector<std::string> expected = {"A nests", "A leaves", "B writes", "B unlocks", "C reads"};
  EXPECT_EQ(log, expected);
}

TEST(Read_write_lock, writers_exclude_everyone_under_contention) {
  Read_write_lock lock;
  std::atomic<int> readers_inside{0};
  std::atomic<int> writers_inside{0};
  std::atomic<bool> overlap{false};
  long shared_value = 0;  // written only under the write lock
  constexpr int threads = 6;
  constexpr int rounds = 3000;

  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < rounds; ++i) {
        if ((i + t) % 4 == 0) {
          lock.lock_write();
          if (writers_inside.fetch_add(1) != 0 || readers_inside.load() != 0) overlap = true;
          ++shared_value;
          writers_inside.fetch_sub(1);
          lock.unlock();
        } else {
          const int depth = 1 + (i + t) % 3;
          for (int d = 0; d < depth; ++d) lock.lock_read();
          readers_inside.fetch_add(1);
          if (writers_inside.load() != 0) overlap = true;
          volatile long seen = shared_value;
          (void)seen;
          readers_inside.fetch_sub(1);
          for (int d = 0; d < depth; ++d) lock.unlock();
        }
      }
    });
  for (auto& worker : workers) worker.join();

  EXPECT_FALSE(overlap.load());
  long writes = 0;
  for (int t = 0; t < threads; ++t)
    for (int i = 0; i < rounds; ++i) writes += (i + t) % 4 == 0;
  EXPECT_EQ(shared_value, writes);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
