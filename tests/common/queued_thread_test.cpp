/*
 * Runs threads that process messages from their own queues, and a pool that lends such threads
 * out. A message is marked finished after it was processed, or unprocessed when its thread is
 * destroyed first, so wait_finished returns in both cases. A thread taken from the pool goes back
 * by itself once its queue is empty. Events and waits, not sleeps, bring the threads to the state
 * that each test needs.
 */
#include "common/queued_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/event.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

using Message_ptr = std::shared_ptr<Queued_thread::Queued_thread_message>;

// Appends its number to a shared log when processed.
class Logged_message : public Queued_thread::Queued_thread_message {
 public:
  Logged_message(std::vector<int>& log, int number) : log_(log), number_(number) {}
  void on_process_() override { log_.push_back(number_); }

 private:
  // The vector has no lock of its own: the test may read it once the thread has finished with its
  // messages.
  std::vector<int>& log_;
  const int number_;
};

// Blocks its thread until released, so that a test can act while it runs.
class Blocking_message : public Queued_thread::Queued_thread_message {
 public:
  void on_process_() override {
    // Tells the test that this message has left the queue and is being processed.
    started.set();
    release.wait();
  }
  Event started{false};
  Event release{false};
};

class Counting_message : public Queued_thread::Queued_thread_message {
 public:
  // The counter is atomic because several workers may process such messages at the same moment.
  explicit Counting_message(std::atomic<int>& count) : count_(count) {}
  void on_process_() override { count_.fetch_add(1); }

 private:
  std::atomic<int>& count_;
};

class Test_thread : public Queued_thread {
 public:
  explicit Test_thread(const std::string& name = "Worker") : Queued_thread(name) {}
  ~Test_thread() override { stop_(); }
  using Queued_thread::join_;
  using Queued_thread::wait_idle_;
};

TEST(Queued_thread, processes_posts_in_order_then_is_idle) {
  Test_thread thread;
  std::vector<int> log;  // written on the thread before each finished signal
  std::vector<Message_ptr> posted;
  for (int i = 1; i <= 3; ++i) {
    posted.push_back(std::make_shared<Logged_message>(log, i));
    thread.post_message(posted.back());
  }
  for (const auto& m : posted) m->wait_finished();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  thread.wait_idle_();
  EXPECT_EQ(thread.get_message(false), nullptr);
}

TEST(Queued_thread, skips_messages_finished_before_they_are_taken) {
  Test_thread thread;
  std::vector<int> log;
  const auto cancelled = std::make_shared<Logged_message>(log, 1);
  // Finishing a message before the thread takes it cancels it: on_process_ is not run.
  cancelled->signal_finished_();
  const auto kept = std::make_shared<Logged_message>(log, 2);
  thread.post_message(cancelled);
  thread.post_message(std::make_shared<Message_queue::Message>());  // another kind: dropped
  thread.post_message(kept);
  // The queue keeps its order, so once kept is finished the two messages before it have been dealt
  // with.
  kept->wait_finished();
  EXPECT_EQ(log, (std::vector<int>{2}));
}

TEST(Queued_thread, destruction_signals_pending_messages_and_lets_the_current_one_finish) {
  auto thread = std::make_unique<Test_thread>();
  std::vector<int> log;
  const auto blocker = std::make_shared<Blocking_message>();
  const auto pending = std::make_shared<Logged_message>(log, 1);
  thread->post_message(blocker);
  thread->post_message(pending);
  // Without this wait the blocker could still be in the queue when the destructor clears it, and
  // it would be finished without having run.
  blocker->started.wait();

  // Destruction waits for the message being processed. On this thread it would block before
  // release.set() is reached, hence a thread of its own.
  std::thread destroyer([&] { thread.reset(); });
  pending->wait_finished();  // signalled by the destructor's clear, not processed
  EXPECT_FALSE(blocker->is_finished());
  blocker->release.set();
  destroyer.join();
  EXPECT_TRUE(blocker->is_finished());
  EXPECT_TRUE(log.empty());
}

TEST(Queued_thread, post_after_join_is_never_processed) {
  auto thread = std::make_unique<Test_thread>();
  thread->join_();
  std::vector<int> log;
  const auto late = std::make_shared<Logged_message>(log, 1);
  // The joined thread still accepts a post. Its destruction marks the message finished, so that a
  // waiter would not hang.
  thread->post_message(late);
  thread.reset();
  EXPECT_TRUE(late->is_finished());
  EXPECT_TRUE(log.empty());
}

TEST(Queued_thread_pool, member_returns_to_the_pool_when_its_queue_runs_dry) {
  Queued_thread::Pool pool;
  EXPECT_EQ(pool.get_thread(true), nullptr);  // no threads at all: no wait
  // The pool takes the raw pointer over: the test does not delete it, nor use it after
  // remove_threads.
  auto* member = new Test_thread;
  pool.add_thread(member);
  EXPECT_EQ(pool.thread_count(), 1);

  Queued_thread* taken = pool.get_thread(false);
  EXPECT_EQ(taken, member);
  // The one member is lent out, so a call that may not wait returns null.
  EXPECT_EQ(pool.get_thread(false), nullptr);
  std::atomic<int> count{0};
  taken->post_message(std::make_shared<Counting_message>(count));
  EXPECT_EQ(pool.get_thread(true), member);  // waits for the member to come back
  // The member came back after its queue ran empty, so the message has been counted by now.
  EXPECT_EQ(count.load(), 1);
  EXPECT_EQ(pool.thread_count(), 1);
  pool.add_thread(member);  // returned unused: still one thread
  EXPECT_EQ(pool.thread_count(), 1);

  pool.remove_threads();
  EXPECT_EQ(pool.thread_count(), 0);
  EXPECT_EQ(pool.get_thread(false), nullptr);
}

// Forwards every message to a worker of its pool, waiting while none is idle.
class Dispatch_thread : public Queued_thread {
 public:
  explicit Dispatch_thread(Pool& pool) : Queued_thread("Dispatch"), pool_(pool) {}
  // The thread calls process_message_, which uses pool_, so it must be stopped while this derived
  // object is still whole.
  ~Dispatch_thread() override { stop_(); }

 private:
  void process_message_(const std::shared_ptr<Message>& message) override {
    // A pool without threads returns null even to a caller willing to wait, so workers must be
    // added before the first message arrives.
    pool_.get_thread(true)->post_message(message);
  }
  Pool& pool_;
};

TEST(Queued_thread_pool, dispatch_to_busy_workers_under_contention) {
  constexpr int workers = 3;
  constexpr int producers = 4;
  constexpr int per_producer = 500;
  Queued_thread::Pool pool;
  for (int i = 0; i < workers; ++i) pool.add_thread(new Queued_thread("Worker " + std::to_string(i)));
  std::atomic<int> count{0};
  // The full size is set in advance so that producers fill separate slots without a lock: producer
  // 2 puts its message 3 at 2 * 500 + 3 = 1003.
  std::vector<Message_ptr> posted(producers * per_producer);
  {
    Dispatch_thread dispatch(pool);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p)
      threads.emplace_back([&, p] {
        for (int i = 0; i < per_producer; ++i) {
          auto& m = posted[p * per_producer + i];
          m = std::make_shared<Counting_message>(count);
          dispatch.post_message(m);
        }
      });
    for (auto& thread : threads) thread.join();
    // This wait must come before the scope ends. The dispatcher's destructor marks messages still
    // in its queue finished without forwarding them, and the count would fall short of 2000.
    for (const auto& m : posted) m->wait_finished();
  }
  pool.wait_for_all_threads_();
  EXPECT_EQ(count.load(), producers * per_producer);
  EXPECT_EQ(pool.thread_count(), workers);
}

TEST(Queued_thread_pool, many_posters_share_a_few_workers) {
  constexpr int workers = 2;
  constexpr int posters = 6;
  constexpr int rounds = 300;
  Queued_thread::Pool pool;
  for (int i = 0; i < workers; ++i) pool.add_thread(new Queued_thread("Worker " + std::to_string(i)));
  std::atomic<int> count{0};
  std::vector<std::thread> threads;
  for (int p = 0; p < posters; ++p)
    threads.emplace_back([&] {
      // With six posters and two workers, get_thread often has to wait. A worker is taken anew for
      // each message, since it returns to the pool once its queue is empty.
      for (int i = 0; i < rounds; ++i) pool.get_thread(true)->post_message(std::make_shared<Counting_message>(count));
    });
  for (auto& thread : threads) thread.join();
  pool.wait_for_all_threads_();  // every handed-out worker has drained its queue
  EXPECT_EQ(count.load(), posters * rounds);
  EXPECT_EQ(pool.thread_count(), workers);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
