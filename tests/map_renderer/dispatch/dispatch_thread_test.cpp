#include "map_renderer/dispatch/dispatch_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/thread.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Work that records the thread it ran on and can be held until released.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  int started = 0;
  bool open = false;
  std::set<std::string> threads;
};

class Gated_message : public Common::Queued_thread::Queued_thread_message {
 public:
  explicit Gated_message(Gate& gate) : gate_(gate) {}
  void on_process_() override {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    std::unique_lock<std::mutex> lock(gate_.mutex);
    gate_.threads.insert(name);
    ++gate_.started;
    gate_.changed.notify_all();
    gate_.changed.wait(lock, [&] { return gate_.open; });
  }

 private:
  Gate& gate_;
};

TEST(Dispatch_thread, one_pool_per_process_made_again_after_the_last_map) {
  ASSERT_EQ(Dispatch_thread::thread_pool(), nullptr);
  const int processors = Common::Thread::get_processor_count();
  for (int round = 0; round < 2; ++round) {
    {
      Dispatch_thread first;
      Common::Queued_thread::Pool* pool = Dispatch_thread::thread_pool();
      ASSERT_NE(pool, nullptr);
      EXPECT_EQ(pool->thread_count(), processors);
      Dispatch_thread second;  // makes no workers of its own
      EXPECT_EQ(Dispatch_thread::thread_pool(), pool);
      EXPECT_EQ(pool->thread_count(), processors);
      EXPECT_EQ(Dispatch_thread::pool_use_count(), 2);
    }
    EXPECT_EQ(Dispatch_thread::thread_pool(), nullptr);
    EXPECT_EQ(Dispatch_thread::pool_use_count(), 0);
  }
}

TEST(Dispatch_thread, hands_one_message_to_each_free_worker) {
  Dispatch_thread dispatch;
  dispatch.run();
  const int workers = Dispatch_thread::thread_pool()->thread_count();
  Gate gate;
  std::vector<std::shared_ptr<Gated_message>> messages;
  // One more than the workers, and one more that is still queued when cleared.
  for (int i = 0; i <= workers + 1; ++i) {
    messages.push_back(std::make_shared<Gated_message>(gate));
    dispatch.post_message(messages.back());
  }
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.changed.wait(lock, [&] { return gate.started == workers; });
    // Every worker is busy: the last message waits for one to come back.
    EXPECT_EQ(gate.started, workers);
    std::set<std::string> expected;
    for (int i = 0; i < workers; ++i) expected.insert("Worker " + std::to_string(i));
    EXPECT_EQ(gate.threads, expected);
    // Clearing signals the queued work finished without running it.
    dispatch.clear();
    EXPECT_TRUE(messages.back()->is_finished());
    gate.open = true;
    gate.changed.notify_all();
  }
  for (const auto& message : messages) message->wait_finished();
  EXPECT_LE(gate.started, workers + 1);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
