// Graphics_canvas_layer under concurrent use: host threads add, move, select
// and remove graphics while walker threads read the store as a drawing walk
// does, holding the store lock for reading over the whole walk; drawing walks
// and picks of tracks side by side. Also run under ThreadSanitizer
// (tests/threads), which reports a graphic changed while a walk reads it.
// Both graphics layers shown and hidden by several threads at once keep their
// labeling registered exactly while they are shown.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/renderers/temporal_renderer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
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

// Draw walks and picks of a layer under the temporal renderer, side by side:
// both read the graphics under the store lock for reading, so neither may
// write them (ThreadSanitizer reports a write); each pick finds the latest
// observation by the large symbol it is drawn with.
TEST(Graphics_canvas_layer_threads, walks_and_picks_of_tracks_only_read_the_graphics) {
  constexpr int k_rounds = 40;
  auto map = Graphics_test::make_map(200, 100);
  auto layer = Graphics_canvas_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  map->add_layer(layer);
  layer->set_start_time_field("t");
  layer->set_time_filtering(true);
  const auto simple = [](const std::shared_ptr<Symbol>& symbol) {
    auto renderer = Simple_renderer::create();
    renderer->set_symbol(symbol);
    return renderer;
  };
  const Cim_rasterizer::Color_RGBA red(255, 0, 0, 255);
  auto renderer = Temporal_renderer::create();
  renderer->set_observation_renderer(simple(Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 4, red)));
  // 40 pixels wide: its edge lies 20 pixels from the point.
  renderer->set_latest_observation_renderer(
      simple(Simple_marker_symbol::create(Simple_marker_symbol_style::square, 30, red)));
  renderer->set_track_id_field("track");
  layer->set_renderer(renderer);
  const struct {
    double x, y;
    int t;
  } observations[] = {{150, 20, 10}, {150, 80, 20}, {60, 50, 30}};
  int latest = -1;
  for (const auto& o : observations) {
    auto made = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(o.x, o.y));
    made->set_attribute("track", Variant("A"));
    made->set_attribute("t", Variant(o.t));
    latest = layer->add_graphic(made);
  }

  auto pass = std::make_shared<Canvas_layer::Render_properties>();
  pass->set_resolution(1);
  pass->set_scale(3779.5275590551178);
  const Geometry::Envelope_2D area(0, 0, 200, 100);
  pass->set_envelope_information_({area}, area, Geometry::Point_2D(100, 50), 0);
  std::atomic<int> bad_walks{0};
  auto walk = [&] {
    for (int round = 0; round < k_rounds; ++round) {
      Canvas_layer::Item::Queue queue;
      layer->load_items_for_display_(queue, pass);
      int items = 0;
      for (;;) {
        auto item = queue.get_item(true);
        const bool end = !item->geometry;
        queue.cache().add_item(item);
        if (end) break;
        ++items;
      }
      if (items != 3) ++bad_walks;  // one per observation
    }
  };
  std::atomic<int> missed_picks{0};
  auto pick = [&] {
    for (int round = 0; round < k_rounds; ++round) {
      // 12 pixels right of the latest observation (y down).
      if (layer->pick(72, 50, 1, 1, 1) != std::vector<int>{latest}) ++missed_picks;
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(walk);
  threads.emplace_back(walk);
  threads.emplace_back(pick);
  for (auto& thread : threads) thread.join();

  EXPECT_EQ(bad_walks.load(), 0);
  EXPECT_EQ(missed_picks.load(), 0);
  for (const int id : layer->get_graphics_ids()) {
    EXPECT_FALSE(layer->has_attribute(id, Temporal_renderer::latest_attribute));
  }
  map->remove_layer(0);
}

// Hiding a labelled layer withdraws its labels from the engine and showing it
// registers them again. Threads racing to show and hide it must leave it
// registered exactly when it ends shown: a registration decided on a
// visibility another thread has changed since would lose its labels for good.
TEST(Graphics_layers_labeling_threads, registration_follows_the_visibility_the_race_leaves) {
  auto map = Graphics_test::make_map(64, 48);
  auto canvas = Graphics_canvas_layer::create(nullptr);
  canvas->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  auto gpu = Graphics_test::make_layer();
  const std::pair<const char*, std::pair<Layer*, Labelable*>> layers[] = {
      {"canvas", {canvas.get(), canvas.get()}}, {"GPU", {gpu.get(), gpu.get()}}};
  map->add_layer(canvas);
  map->add_layer(gpu);
  for (const auto& [name, layer] : layers) {
    layer.second->enable_labeling(true);
    ASSERT_TRUE(layer.second->registered()) << name;
    for (int round = 0; round < 40; ++round) {
      std::vector<std::thread> threads;
      for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([&, t, &layer = layer] {
          std::mt19937 random(round * 4 + t);
          for (int i = 0; i < 50; ++i) layer.first->set_visible(random() % 2 == 0);
        });
      }
      for (auto& thread : threads) thread.join();
      ASSERT_EQ(layer.second->registered(), layer.first->visible()) << name << ", round " << round;
    }
  }
  map->remove_layer(1);
  map->remove_layer(0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
