// Graphic_buffer under threads: workers add, change, re-order and remove
// sequences while the GL thread visits, which takes the visit lock, the
// pending-update mutex and the content lock in that order. The run ends
// when every worker has finished and the last visit has applied everything.
#include "map_renderer/pipeline/graphic_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/hal/hal_test_support.h"
#include "tests/map_renderer/pipeline/buffer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Pipeline_test::Filled_sequence;
using Pipeline_test::One_run_visitor;

class Graphic_buffer_threads : public Test_support::Hal_test {};

TEST_F(Graphic_buffer_threads, workers_change_sequences_while_the_gl_thread_visits) {
  auto buffer = Graphic_buffer::create(nullptr, HAL::Buffer_type::index_16, Graphic_buffer_update_mode::deferred);
  constexpr int workers = 3, rounds = 40;
  std::vector<std::vector<std::shared_ptr<Filled_sequence>>> kept(workers);
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (int round = 0; round < rounds; ++round) {
        auto sequence = Filled_sequence::with_vertices(true, 3 + round % 4, Sequence::Z_order(w, round, 0));
        sequence->add_to_buffer(buffer);
        sequence->set_visible(round % 2 == 0);
        sequence->change_z_order(Sequence::Z_order(w, -round, 0));
        sequence->transfer_vertices(Filled_sequence::with_vertices(true, 6));
        if (round % 3 == 0) {
          sequence->remove_from_buffer();
        } else {
          kept[std::size_t(w)].push_back(sequence);
        }
        buffer->vbo_update_required();
      }
      ++finished;
    });
  }
  while (finished.load() < workers) {
    buffer->visit_sequences(device_, std::make_shared<One_run_visitor>(device_),
                            Graphic_buffer::Allow_throttling::force_updates);
  }
  for (auto& thread : threads) thread.join();
  auto last = std::make_shared<One_run_visitor>(device_);
  buffer->visit_sequences(device_, last, Graphic_buffer::Allow_throttling::force_updates);

  std::size_t expected = 0;
  for (const auto& list : kept) expected += list.size();
  EXPECT_EQ(std::size_t(buffer->sequence_count()), expected);
  EXPECT_EQ(buffer->vertex_bytes(), int(expected) * 6 * Sequence_vertex_list::vertex_size_in_bytes);
  for (const auto& list : kept) {
    for (const auto& sequence : list) {
      EXPECT_NE(sequence->vbo_offset(), Sequence::not_set);
      EXPECT_EQ(sequence->vbo_size(), 6 * Sequence_vertex_list::vertex_size_in_bytes);
    }
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
