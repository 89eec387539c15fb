// Graphics_canvas_layer under concurrent use: host threads add, move, select
// and remove graphics while walker threads read the store as a drawing walk
// does, holding the store lock for reading over the whole walk. Also run
// under ThreadSanitizer (tests/threads), which reports a geometry changed
// while a walk reads it.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "geometry/model/geometry.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Graphics_canvas_layer_threads, changes_wait_for_walks_and_walks_see_whole_changes) {
  constexpr int k_writers = 3;
  constexpr int k_rounds = 60;
  auto map = Graphics_test::make_map(200, 100);
  auto layer = Graphics_canvas_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  map->add_layer(layer);
  std::vector<int> moved;
  for (int i = 0; i < k_writers; ++i) {
    moved.push_back(layer->add_graphic(Graphic_2D::create(nullptr, Graphics_test::box(0, 0, 10, 10))));
  }

  std::atomic<bool> done{false};
  std::atomic<int> bad_walks{0};
  auto walk = [&] {
    while (!done.load()) {
      Graphics_canvas_layer::Read_guard guard(layer->store_lock_());
      int previous = -1;
      for (const auto& entry : layer->graphics_()) {
        // Every box keeps its size while it moves; ids ascend within a draw index.
        Geometry::Envelope_2D e;
        entry.second->geometry()->query_envelope(e);
        if (e.xmax - e.xmin != 10 || entry.second->id() != entry.first.id || entry.first.id <= previous) ++bad_walks;
        previous = entry.first.id;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) threads.emplace_back(walk);
  std::vector<std::thread> writers;
  for (int w = 0; w < k_writers; ++w) {
    writers.emplace_back([&, w] {
      for (int round = 0; round < k_rounds; ++round) {
        layer->move_graphic(moved[w], 20.0 * w + round, 50);
        const int id = layer->add_graphic(Graphic_2D::create(nullptr, Graphics_test::box(round, 0, round + 10, 10)));
        layer->select_graphic(id, true);
        layer->remove_graphic(id);
      }
    });
  }
  for (auto& writer : writers) writer.join();
  done = true;
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(bad_walks.load(), 0);
  EXPECT_EQ(layer->get_graphics_ids(), moved);
  EXPECT_TRUE(layer->get_selected_graphic_ids().empty());
  for (int w = 0; w < k_writers; ++w) {
    Geometry::Envelope_2D e;
    layer->get_geometry(moved[w])->query_envelope(e);
    EXPECT_DOUBLE_EQ(0.5 * (e.xmin + e.xmax), 20.0 * w + k_rounds - 1);
  }
  map->remove_layer(0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
