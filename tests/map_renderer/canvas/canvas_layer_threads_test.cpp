// The item queue as the canvas path runs it: a producer thread and a consumer
// thread over the bounded item cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "map_renderer/canvas/canvas_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Each item goes back to the cache before the next is taken, so 75 items pass through at most 20
// objects, in the order they were posted.
TEST(Canvas_layer_item_queue, a_producer_of_many_items_recycles_the_twenty_of_its_cache) {
  constexpr int k_items = 75;
  Canvas_layer::Item::Queue queue;
  std::atomic<int> in_flight{0};
  std::atomic<int> most_in_flight{0};
  std::thread producer([&] {
    Canvas_layer::Item::Queue::Signal end(queue);
    for (int i = 0; i < k_items; ++i) {
      auto item = queue.cache().get_next_available_item();
      const int now = ++in_flight;
      int seen = most_in_flight.load();
      // Raises the maximum without a lock: a failed exchange reloads seen, and the loop ends once
      // the stored value is at least as large as now.
      while (now > seen && !most_in_flight.compare_exchange_weak(seen, now)) {
      }
      item->geometry = std::make_shared<Geometry::Point>(i, 0);
      queue.post_message(item);
    }
  });
  std::vector<double> xs;
  std::set<const Canvas_layer::Item*> objects;
  for (;;) {
    auto item = queue.get_item(true);
    ASSERT_NE(item, nullptr);
    // Recorded before the end check, so the end marker counts too: it comes out of the same 20
    // items.
    objects.insert(item.get());
    if (!item->geometry) break;
    xs.push_back(static_cast<Geometry::Point&>(*item->geometry).get_xy().x);
    // The count drops before the item goes back. The other way round, the producer could take the
    // returned item and count 21 while 20 exist.
    --in_flight;
    queue.cache().add_item(item);
  }
  producer.join();
  ASSERT_EQ(xs.size(), static_cast<std::size_t>(k_items));
  for (int i = 0; i < k_items; ++i) EXPECT_EQ(xs[i], i);
  EXPECT_LE(most_in_flight.load(), Canvas_layer::Item::Queue::Cache::k_item_count);
  EXPECT_LE(objects.size(), static_cast<std::size_t>(Canvas_layer::Item::Queue::Cache::k_item_count));
}

TEST(Canvas_layer_item_queue, a_full_cache_holds_the_producer_until_an_item_returns) {
  Canvas_layer::Item::Queue queue;
  std::atomic<int> taken{0};
  std::thread producer([&] {
    for (int i = 0; i < Canvas_layer::Item::Queue::Cache::k_item_count + 1; ++i) {
      auto item = queue.cache().get_next_available_item();
      item->geometry = std::make_shared<Geometry::Point>(i, 0);
      queue.post_message(item);
      ++taken;
    }
  });
  // The 21st item can only come from the cache once one is returned: the
  // 20 posted items are all there are.
  std::vector<std::shared_ptr<Canvas_layer::Item>> posted;
  while (posted.size() < static_cast<std::size_t>(Canvas_layer::Item::Queue::Cache::k_item_count)) {
    posted.push_back(queue.get_item(true));
  }
  // An upper bound and not an equality, because the producer counts an item just after posting it
  // and may not have counted the last one yet.
  EXPECT_LE(taken.load(), Canvas_layer::Item::Queue::Cache::k_item_count);
  const Canvas_layer::Item* returned = posted.front().get();
  queue.cache().add_item(posted.front());
  auto last = queue.get_item(true);
  // Joined before the count is read, since the last item can arrive here before its increment.
  producer.join();
  EXPECT_EQ(taken.load(), Canvas_layer::Item::Queue::Cache::k_item_count + 1);
  EXPECT_EQ(last.get(), returned);
  EXPECT_EQ(static_cast<Geometry::Point&>(*last->geometry).get_xy().x, 20);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
