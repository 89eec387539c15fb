/*
 * Exercises a queue of shared messages, first from one thread and then with several producers and
 * consumers. Messages leave it oldest first through get_message, whose flag chooses between
 * waiting and returning null at once. They can also leave through clear or an iterator, which mark
 * them finished without processing them. The message type used here records producer, index and
 * whether it was processed, so the tests can tell these outcomes apart.
 */
#include "common/message_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "common/queued_thread.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

class Counted_message : public Queued_thread::Queued_thread_message {
 public:
  Counted_message(int producer, int index) : producer(producer), index(index) {}
  void on_process_() override { processed = true; }

  const int producer;
  const int index;
  bool processed = false;
};

std::shared_ptr<Counted_message> message(int index) { return std::make_shared<Counted_message>(0, index); }

// The cast is unchecked: the message must be non-null and a Counted_message.
int index_of(const std::shared_ptr<Message_queue::Message>& m) { return static_cast<const Counted_message&>(*m).index; }

// Counts the hook calls in plain ints, which is enough because one thread makes all the calls.
class Hooked_queue : public Message_queue {
 public:
  int posts = 0;
  int empties = 0;

 private:
  void on_queue_post_() override { ++posts; }
  void on_queue_empty_() override { ++empties; }
};

TEST(Message_queue, hands_out_messages_oldest_first_and_calls_its_hooks) {
  Hooked_queue queue;
  EXPECT_EQ(queue.get_message(false), nullptr);
  EXPECT_EQ(queue.empties, 1);
  for (int i = 0; i < 3; ++i) queue.post_message(message(i));
  EXPECT_EQ(queue.posts, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(index_of(queue.get_message(false)), i);
  // Taking the last message does not call the empty hook. It runs when a get finds nothing, as the
  // next one does.
  EXPECT_EQ(queue.empties, 1);
  EXPECT_EQ(queue.get_message(false), nullptr);
  EXPECT_EQ(queue.empties, 2);
}

TEST(Message_queue, waiting_get_returns_the_next_post) {
  Message_queue queue;
  std::shared_ptr<Message_queue::Message> received;
  // Post and get may come in either order with the same result. The join makes it valid to read
  // received without a lock.
  std::thread taker([&] { received = queue.get_message(true); });
  const auto posted = message(7);
  queue.post_message(posted);
  taker.join();
  EXPECT_EQ(received, posted);
}

TEST(Message_queue, clear_signals_pending_messages_without_processing_them) {
  Message_queue queue;
  const auto first = message(1);
  const auto second = message(2);
  queue.post_message(first);
  queue.post_message(second);
  queue.clear();
  for (const auto& m : {first, second}) {
    EXPECT_TRUE(m->is_finished());
    EXPECT_FALSE(m->processed);
  }
  EXPECT_EQ(queue.get_message(false), nullptr);
}

TEST(Message_queue, iterator_walks_and_removes_under_the_queue_lock) {
  Message_queue queue;
  std::vector<std::shared_ptr<Counted_message>> posted;
  for (int i = 0; i < 4; ++i) {
    posted.push_back(message(i));
    queue.post_message(posted.back());
  }
  {
    // The iterator holds the queue's lock, so the inner scope must end it before get_message is
    // called below.
    const auto it = queue.get_iterator();
    EXPECT_EQ(index_of(it->current()), 0);
    it->next();
    EXPECT_TRUE(it->remove_message());  // removes 1, stands on 2
    EXPECT_EQ(index_of(it->current()), 2);
    it->next();
    EXPECT_TRUE(it->remove_message());  // removes 3
    EXPECT_TRUE(it->at_end());
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_FALSE(it->remove_message());
  }
  EXPECT_TRUE(posted[1]->is_finished());
  EXPECT_TRUE(posted[3]->is_finished());
  EXPECT_FALSE(posted[0]->is_finished());
  EXPECT_EQ(index_of(queue.get_message(false)), 0);
  EXPECT_EQ(index_of(queue.get_message(false)), 2);
  EXPECT_EQ(queue.get_message(false), nullptr);
}

TEST(Message_queue, many_producers_and_consumers_lose_nothing) {
  constexpr int producers = 4;
  constexpr int consumers = 3;
  constexpr int per_producer = 2000;
  Message_queue queue;
  std::vector<std::vector<std::shared_ptr<Counted_message>>> received(consumers);
  std::vector<std::thread> threads;
  // Consumers take the first slots of threads, so producer p is found at consumers + p.
  for (int c = 0; c < consumers; ++c)
    threads.emplace_back([&, c] {
      for (;;) {
        auto m = std::static_pointer_cast<Counted_message>(queue.get_message(true));
        if (m->index < 0) return;  // end marker
        received[c].push_back(std::move(m));
      }
    });
  for (int p = 0; p < producers; ++p)
    threads.emplace_back([&, p] {
      for (int i = 0; i < per_producer; ++i) queue.post_message(std::make_shared<Counted_message>(p, i));
    });
  // Producers are joined before the end markers are posted, which puts the markers behind every
  // real message. Each consumer takes one marker and returns; an earlier marker could end a
  // consumer while messages were still coming.
  for (int p = 0; p < producers; ++p) threads[consumers + p].join();
  for (int c = 0; c < consumers; ++c) queue.post_message(message(-1));
  for (int c = 0; c < consumers; ++c) threads[c].join();

  std::vector<std::vector<int>> seen(producers, std::vector<int>(per_producer, 0));
  for (const auto& list : received) {
    // Order holds for one producer's messages within one consumer's list, not across lists.
    // Starting at -1 lets index 0 pass.
    std::vector<int> last(producers, -1);
    for (const auto& m : list) {
      ++seen[m->producer][m->index];
      EXPECT_GT(m->index, last[m->producer]) << "a consumer saw a producer's messages out of order";
      last[m->producer] = m->index;
    }
  }
  for (const auto& counts : seen)
    for (const int count : counts) ASSERT_EQ(count, 1);
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
