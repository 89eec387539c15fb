// Graphics_layer picking on a real map drawn on headless Mesa GL: the device
// pick at once on the GL thread and served by the next draw for pickers on
// other threads (top-most first, the window and count rules, the early outs,
// the bounded wait, identifiers past 24 bits).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"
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
using Graphics_test::graphic;
using Graphics_test::make_layer;
using Ids = std::vector<int>;

// A layer whose waiting device picks give up after a few milliseconds.
class Short_wait_layer : public Graphics_layer {
 public:
  static std::shared_ptr<Short_wait_layer> create() {
    auto layer = std::make_shared<Short_wait_layer>(Private_key());
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    return layer;
  }
  explicit Short_wait_layer(Private_key key) : Layer(Type::graphics), Graphics_layer(key, nullptr) {
    set_pick_wait_limit_(std::chrono::milliseconds(20));
  }
  using Graphics_layer::set_pick_wait_limit_;
};

class Graphics_pick_GL : public Test_support::Gl_test {
 protected:
  static constexpr int k_width = 64;
  static constexpr int k_height = 48;

  Graphics_pick_GL() : frame_(k_width, k_height) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }

  // Two overlapping squares, map x 8…40 (a) and 24…56 (b), y 8…40, so device
  // column 16 shows a alone, 32 both and 48 b alone (rows 8…40).
  template <typename Layer_class>
  std::shared_ptr<Layer_class> show(std::shared_ptr<Layer_class> layer, int draw_index_a = 0, int draw_index_b = 0) {
    auto first = graphic(fill(Color(255, 0, 0, 255)), box(8, 8, 40, 40));
    first->set_draw_index(draw_index_a);
    auto second = graphic(fill(Color(0, 0, 255, 255)), box(24, 8, 56, 40));
    second->set_draw_index(draw_index_b);
    a_ = layer->add_graphic(first);
    b_ = layer->add_graphic(second);
    map_->add_layer(layer);
    layers_.push_back(layer.get());
    return layer;
  }
  void draw() {
    frame_.bind();
    map_->draw(device_);
  }
  void settle_and_draw() {
    EXPECT_TRUE(Graphics_test::settle(*map_, layers_, [this] {
      for (auto* layer : layers_) {
        if (auto buffer = layer->graphic_buffer()) buffer->set_update_interval_ms(0);
      }
      draw();
    }));
    draw();
  }
  // Pulses and draws on this (the GL) thread until every picker is done.
  void serve_until(const std::atomic<int>& done, int pickers) {
    while (done.load() < pickers) {
      map_->on_pulse_();
      draw();
      std::this_thread::yield();
    }
  }
  // The simple fill a user makes (its sequences stack by draw index, then
  // identifier), without its outline.
  static std::shared_ptr<Simple_fill_symbol> fill(const Color& color) {
    auto symbol = Simple_fill_symbol::create();
    symbol->set_color(color);
    symbol->set_outline(nullptr);
    return symbol;
  }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(k_width, k_height);
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::vector<Graphics_layer*> layers_;
  int a_ = 0;
  int b_ = 0;
};

// On the GL thread the pick is drawn at once: top-most first, as many as
// asked for, in a window of whole pixels, at least one wide and high.
TEST_F(Graphics_pick_GL, device_pick_finds_the_top_most_first_within_the_count) {
  struct Case {
    int draw_index_a, draw_index_b;
    float x, y, width, height;
    int max_count;
    const char* expected;  // "ba": b, then a
  };
  const Case cases[] = {
      // Equal draw indexes: the later graphic is drawn on top.
      {0, 0, 32, 24, 4, 4, 1, "b"},
      {0, 0, 32, 24, 4, 4, 2, "ba"},
      {0, 0, 32, 24, 4, 4, 10, "ba"},
      {0, 0, 16, 24, 4, 4, 10, "a"},
      {0, 0, 48, 24, 4, 4, 10, "b"},
      {0, 0, 60, 4, 4, 4, 10, ""},
      // The higher draw index is on top whatever the order of adding.
      {5, 3, 32, 24, 4, 4, 1, "a"},
      {5, 3, 32, 24, 4, 4, 2, "ab"},
      // Column 6 alone misses a (from column 8); six columns reach it. Half a
      // pixel is one pixel, not none.
      {0, 0, 6.5f, 24, 0.5f, 0.5f, 10, ""},
      {0, 0, 6.5f, 24, 6, 0.5f, 10, "a"},
      {0, 0, 16.5f, 24.5f, 0.5f, 0.5f, 10, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y << " size " << c.width << " x " << c.height
                                    << " max " << c.max_count << " indexes " << c.draw_index_a << "/"
                                    << c.draw_index_b);
    map_ = Graphics_test::make_map(k_width, k_height);
    layers_.clear();
    auto layer = show(make_layer(), c.draw_index_a, c.draw_index_b);
    settle_and_draw();
    Ids ids{99};
    ASSERT_TRUE(layer->pick(device_, c.x, c.y, c.width, c.height, c.max_count, ids, true));
    Ids expected;
    for (const char* p = c.expected; *p != 0; ++p) expected.push_back(*p == 'a' ? a_ : b_);
    EXPECT_EQ(ids, expected);
  }
}

TEST_F(Graphics_pick_GL, device_pick_needs_a_bound_and_drawn_layer_and_finds_nothing_in_what_is_not_shown) {
  auto unbound = make_layer();
  Ids ids{7};
  try {
    unbound->pick(device_, 16, 24, 1, 1, 1, ids, false);
    ADD_FAILURE() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_EQ(std::string(e->what()), "Graphics layer is not bounded to a map!");
  }

  auto layer = show(make_layer());
  // Bound, but never drawn.
  ids = {7};
  EXPECT_FALSE(layer->pick(device_, 16, 24, 1, 1, 1, ids, false));
  EXPECT_TRUE(ids.empty());
  settle_and_draw();
  // The point form converts its arguments.
  ASSERT_TRUE(layer->pick(device_, Geometry::Point_2D(16, 24), 1u, 1u, 1u, ids, false));
  EXPECT_EQ(ids, Ids{a_});

  const struct {
    const char* what;
    void (*change)(Graphics_layer&, bool);
  } changes[] = {
      {"hidden", [](Graphics_layer& l, bool on) { l.set_visible(!on); }},
      {"transparent", [](Graphics_layer& l, bool on) { l.set_opacity(on ? 0.0f : 1.0f); }},
      {"not selectable", [](Graphics_layer& l, bool on) { l.set_selectable(!on); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    change.change(*layer, true);
    settle_and_draw();
    ids = {7};
    EXPECT_TRUE(layer->pick(device_, 16, 24, 1, 1, 1, ids, false));
    EXPECT_TRUE(ids.empty());
    change.change(*layer, false);
    settle_and_draw();
  }
}

// Pickers on other threads are served by the next draw, one after the other,
// each with its own window.
TEST_F(Graphics_pick_GL, waiting_device_picks_are_served_by_the_next_draw_one_at_a_time) {
  auto layer = show(make_layer());
  settle_and_draw();
  const struct {
    float x;
    int max_count;
  } requests[] = {{16, 5}, {48, 5}, {32, 5}, {32, 1}};
  std::vector<Ids> found(std::size(requests));
  std::vector<int> results(std::size(requests), -1);
  std::atomic<int> done{0};
  std::vector<std::thread> pickers;
  for (std::size_t i = 0; i < std::size(requests); ++i) {
    pickers.emplace_back([&, i] {
      results[i] = layer->pick(device_, requests[i].x, 24, 2, 2, requests[i].max_count, found[i], true) ? 1 : 0;
      ++done;
    });
  }
  serve_until(done, int(pickers.size()));
  for (auto& picker : pickers) picker.join();
  const std::vector<Ids> expected = {{a_}, {b_}, {b_, a_}, {b_}};
  for (std::size_t i = 0; i < std::size(requests); ++i) {
    EXPECT_EQ(results[i], 1) << i;
    EXPECT_EQ(found[i], expected[i]) << i;
  }
  // Served and gone: the next pulse has nothing to draw.
  EXPECT_FALSE(map_->on_pulse_());
}

// A frame in which the layer is outside its scale range releases the picker
// with no identifiers.
TEST_F(Graphics_pick_GL, a_frame_out_of_the_scale_range_releases_a_waiting_picker_empty_handed) {
  auto layer = show(make_layer());
  settle_and_draw();
  // The map shows about 1:3,780; zoomed-out limit 1:1,000.
  layer->set_minimum_scale(1000);
  Ids ids{7};
  int result = -1;
  std::atomic<int> done{0};
  std::thread picker([&] {
    result = layer->pick(device_, 32, 24, 2, 2, 5, ids, true) ? 1 : 0;
    ++done;
  });
  serve_until(done, 1);
  picker.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(ids.empty());
}

// No frame comes (the map is not drawn again): the picker gives up with
// false, the request is withdrawn, and the next picker is served normally.
TEST_F(Graphics_pick_GL, a_waiting_pick_without_frames_gives_up_and_leaves_no_request_behind) {
  auto layer = show(Short_wait_layer::create());
  settle_and_draw();
  Ids ids{7};
  int result = -1;
  std::thread([&] { result = layer->pick(device_, 32, 24, 2, 2, 5, ids, true) ? 1 : 0; }).join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(map_->on_pulse_());

  layer->set_pick_wait_limit_(Graphics_layer::pick_wait_limit);
  std::atomic<int> done{0};
  std::thread picker([&] {
    result = layer->pick(device_, 32, 24, 2, 2, 5, ids, true) ? 1 : 0;
    ++done;
  });
  serve_until(done, 1);
  picker.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ids, (Ids{b_, a_}));
}

// Identifiers whose low 24 bits are equal are told apart: each pick colour
// names the one identifier it was given to, and a colour given to none names
// nothing.
TEST_F(Graphics_pick_GL, identifiers_alike_in_their_low_24_bits_are_picked_as_themselves) {
  auto layer = make_layer();
  const int low = Graphics_container::ms_graphic_id.load();
  const int a = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(8, 8, 24, 40)));
  Graphics_container::ms_graphic_id = low + (1 << 24);
  const int b = layer->add_graphic(graphic(fill(Color(0, 0, 255, 255)), box(40, 8, 56, 40)));
  ASSERT_EQ(a & 0xffffff, b & 0xffffff);
  map_->add_layer(layer);
  layers_.push_back(layer.get());
  settle_and_draw();
  Ids ids;
  ASSERT_TRUE(layer->pick(device_, 16, 24, 2, 2, 5, ids, false));
  EXPECT_EQ(ids, Ids{a});
  ASSERT_TRUE(layer->pick(device_, 48, 24, 2, 2, 5, ids, false));
  EXPECT_EQ(ids, Ids{b});
  EXPECT_EQ(layer->graphic_buffer()->pick_id_of(0x123456), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
