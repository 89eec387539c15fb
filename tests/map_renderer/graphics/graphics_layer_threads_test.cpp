// Graphics_layer under concurrent use: host threads add, replace and remove
// graphics while the map is pulsed and drawn on the GL thread and dispatch
// workers build sequences; the frame drawn at the end shows exactly what the
// threads left. A long queue built by several workers at once holds and
// draws what one-by-one builds give, and reports its failures in queue
// order. Also run under ThreadSanitizer (tests/threads).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/thread.h"
#include "hal/device/device.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_test::box;
using Graphics_test::Color;
using Graphics_test::Fill_test_symbol;
using Graphics_test::graphic;

class Graphics_layer_threads_GL : public Test_support::Gl_test {};

// The test fill, declared to build concurrently.
class Concurrent_fill : public Fill_test_symbol {
 public:
  using Fill_test_symbol::Fill_test_symbol;
  bool builds_concurrently() const override { return true; }
};

// A map of the test size with one layer whose buffer refreshes at once.
struct Layer_map {
  static constexpr int k_width = 96;
  static constexpr int k_height = 64;
  std::shared_ptr<Map> map = Graphics_test::make_map(k_width, k_height);
  std::shared_ptr<Graphics_layer> layer = Graphics_test::make_layer();
  Layer_map() {
    map->add_layer(layer);
    if (auto buffer = layer->graphic_buffer()) buffer->set_update_interval_ms(0);
  }
  Test_support::Rgba_image settle_and_draw(const std::shared_ptr<HAL::Device>& device,
                                           const Test_support::Gl_frame& frame) {
    std::vector<Graphics_layer*> layers{layer.get()};
    EXPECT_TRUE(Graphics_test::settle(*map, layers, [&] { map->draw(device); }));
    map->draw(device);
    return frame.read_back();
  }
};

TEST_F(Graphics_layer_threads_GL, a_long_queue_built_by_several_workers_holds_what_one_by_one_builds_give) {
  Test_support::Gl_frame frame(Layer_map::k_width, Layer_map::k_height);
  frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  // The factory's fill (tessellated, each worker with its own tessellator)
  // over 16 × 8 hexagons, a row of them overlapping the next.
  auto fill = Symbol_2D::create(Symbol_type::simple_fill_symbol);
  ASSERT_NE(fill, nullptr);
  fill->set_color(Color(255, 0, 0, 255));
  std::vector<std::shared_ptr<Graphic>> graphics;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 16; ++column) {
      graphics.push_back(graphic(fill, Graphics_test::ring(3 + 6 * column, 4 + 7.5 * row, 4.2, 6)));
    }
  }
  ASSERT_GE(graphics.size(), Graphics_layer::concurrent_build_minimum);
  // Each graphic's fill vertices, the identifier words (the graphic's own) aside.
  auto fills_of = [](const std::vector<std::shared_ptr<Graphic>>& built) {
    std::vector<std::pair<std::vector<unsigned>, std::vector<unsigned>>> fills;
    for (const auto& g : built) {
      const auto& sequences = static_cast<const Graphic_2D&>(*g).sequences();
      const auto sequence = sequences ? (*sequences)[Simple_fill_symbol::fill_sequence_name] : nullptr;
      if (!sequence) {
        ADD_FAILURE() << "graphic " << g->id() << " has no fill";
        fills.emplace_back();
        continue;
      }
      const auto& list = sequence->vertex_list();
      std::vector<unsigned> words(list.m_vertices.begin(), list.m_vertices.end());
      for (std::size_t i = Sequence_vertex_list::vertex_size_in_uints - 1; i < words.size();
           i += Sequence_vertex_list::vertex_size_in_uints) {
        EXPECT_EQ(words[i], unsigned(g->id()));
        words[i] = 0;
      }
      fills.emplace_back(std::move(words), list.m_indices);
    }
    return fills;
  };

  Layer_map together;
  int first = 0, last = 0;
  together.layer->add_graphics(graphics, first, last);
  const auto together_image = together.settle_and_draw(device, frame);
  const auto together_fills = fills_of(graphics);

  std::vector<std::shared_ptr<Graphic>> copies;
  Layer_map one_by_one;
  for (const auto& g : graphics) {
    copies.push_back(graphic(fill, g->geometry()));
    one_by_one.layer->add_graphic(copies.back());
    one_by_one.settle_and_draw(device, frame);
  }
  const auto one_by_one_image = one_by_one.settle_and_draw(device, frame);

  EXPECT_EQ(together_fills, fills_of(copies));
  EXPECT_TRUE(together_image.bytes() == one_by_one_image.bytes());
  EXPECT_GT(Test_support::coverage(together_image, Graphics_test::k_red), 0u);
}

TEST_F(Graphics_layer_threads_GL, a_long_queue_reports_its_failures_in_queue_order_and_draws_the_rest) {
  Test_support::Gl_frame frame(Layer_map::k_width, Layer_map::k_height);
  frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  Layer_map scene;
  std::mutex mutex;
  std::vector<int> failed;
  std::set<std::thread::id> builders;
  scene.layer->set_build_failure_callback([&](int id, const std::string&) {
    std::lock_guard<std::mutex> guard(mutex);
    failed.push_back(id);
  });
  // Every third graphic fails: alternately one that builds on any worker and
  // one that builds on the worker holding the layer.
  auto good = std::make_shared<Concurrent_fill>(Color(255, 0, 0, 255));
  good->build_pause_ms = 1;  // long enough for idle workers to join in
  good->on_build = [&] {
    std::lock_guard<std::mutex> guard(mutex);
    builders.insert(std::this_thread::get_id());
  };
  auto failing_anywhere = std::make_shared<Concurrent_fill>(Color(0, 0, 255, 255));
  failing_anywhere->fail = true;
  auto failing_here = std::make_shared<Fill_test_symbol>(Color(0, 0, 255, 255));
  failing_here->fail = true;
  constexpr int k_count = 96;  // 24 × 4 cells of 4 × 4 pixels
  std::vector<std::shared_ptr<Graphic>> graphics;
  for (int i = 0; i < k_count; ++i) {
    const auto& symbol = i % 3 != 2 ? std::shared_ptr<Symbol>(good)
                                    : (i % 6 == 2 ? std::shared_ptr<Symbol>(failing_anywhere) : failing_here);
    const double x = 4 * (i % 24), y = 4 * (i / 24);
    graphics.push_back(graphic(symbol, box(x + 1, y + 1, x + 3, y + 3)));
  }
  int first = 0, last = 0;
  scene.layer->add_graphics(graphics, first, last);
  const auto image = scene.settle_and_draw(device, frame);

  std::vector<int> expected;
  for (int i = 2; i < k_count; i += 3) expected.push_back(graphics[std::size_t(i)]->id());
  std::lock_guard<std::mutex> guard(mutex);
  EXPECT_EQ(failed, expected);
  EXPECT_EQ(Test_support::coverage(image, Graphics_test::k_red), std::size_t(k_count - k_count / 3) * 4);
  EXPECT_EQ(Test_support::coverage(image, Graphics_test::k_blue), 0u);
  // With a processor to spare, some idle worker helped.
  if (Common::Thread::get_processor_count() > 1) {
    EXPECT_GT(builders.size(), 1u);
  }
}

TEST_F(Graphics_layer_threads_GL, host_threads_change_graphics_while_frames_are_drawn) {
  constexpr int k_width = 96;
  constexpr int k_height = 64;
  constexpr int k_threads = 4;
  constexpr int k_per_thread = 12;
  Test_support::Gl_frame frame(k_width, k_height);
  frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  auto map = Graphics_test::make_map(k_width, k_height);
  auto layer = Graphics_test::make_layer();
  map->add_layer(layer);
  auto red = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  auto blue = std::make_shared<Fill_test_symbol>(Color(0, 0, 255, 255));

  // Thread t owns row t of 2 × 2 cells; each graphic gets a cell of its own.
  auto cell = [](int t, int i) { return box(2 + 4 * i, 2 + 8 * t, 4 + 4 * i, 4 + 8 * t); };
  std::atomic<int> running{k_threads};
  std::vector<std::thread> hosts;
  for (int t = 0; t < k_threads; ++t) {
    hosts.emplace_back([&, t] {
      std::vector<int> ids;
      for (int i = 0; i < k_per_thread; ++i) ids.push_back(layer->add_graphic(graphic(red, cell(t, i))));
      for (int i = 0; i < k_per_thread; ++i) layer->replace_graphic(ids[i], graphic(blue, cell(t, i)));
      // The odd cells go: one at a time, then the rest together.
      layer->remove_graphic(ids[1]);
      std::vector<int> rest;
      for (int i = 3; i < k_per_thread; i += 2) rest.push_back(ids[i]);
      layer->remove_graphics(rest);
      --running;
    });
  }
  // The GL thread meanwhile pulses and draws.
  while (running.load() > 0) {
    if (auto buffer = layer->graphic_buffer()) buffer->set_update_interval_ms(0);
    if (map->on_pulse_()) map->draw(device);
  }
  for (auto& host : hosts) host.join();
  std::vector<Graphics_layer*> layers{layer.get()};
  ASSERT_TRUE(Graphics_test::settle(*map, layers, [&] { map->draw(device); }));
  map->draw(device);
  const auto image = frame.read_back();

  EXPECT_EQ(layer->graphics_count(), std::size_t(k_threads * k_per_thread / 2));
  EXPECT_EQ(Test_support::coverage(image, Test_support::Rgba{0, 0, 255, 255}),
            std::size_t(k_threads * k_per_thread / 2 * 4));
  EXPECT_EQ(Test_support::coverage(image, Test_support::Rgba{255, 0, 0, 255}), 0u);
  EXPECT_FALSE(layer->processing_());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
