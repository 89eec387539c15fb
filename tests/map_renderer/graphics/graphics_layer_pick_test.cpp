// Graphics_layer picking on a real map drawn on headless Mesa GL: the device
// pick at once on the GL thread and served by the next draw for pickers on
// other threads (top-most first, the window and count rules, the early outs,
// the bounded wait, identifiers past 24 bits), and the path pick, which
// draws the graphics' symbols on the CPU (the same answers as the device
// pick; the deque's rules; rotated displays; wrap-around).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "hal/device/device.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/values/variant.h"
#include "platform/raster/sk_path.h"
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

// A layer whose path pick records the paths it is given and answers with
// fixed identifiers.
class Path_recording_layer : public Graphics_layer {
 public:
  static std::shared_ptr<Path_recording_layer> create() {
    return std::make_shared<Path_recording_layer>(Private_key());
  }
  explicit Path_recording_layer(Private_key key) : Layer(Type::graphics), Graphics_layer(key, nullptr) {}
  using Graphics_layer::pick;
  std::size_t pick(std::deque<int>& ids, const SkPath& path, std::int32_t max_count) override {
    paths.push_back(path);
    counts.push_back(max_count);
    ids = {3, 1, 2};
    return ids.size();
  }
  std::vector<SkPath> paths;
  std::vector<std::int32_t> counts;
};

// The point pick is the path pick of the counter-clockwise oval inscribed in
// the window, at least one pixel wide and high from its given start; the
// vector forms keep the deque's order.
TEST(Graphics_container, the_point_pick_is_the_path_pick_of_the_window_oval) {
  auto layer = Path_recording_layer::create();
  const struct {
    float x, y, width, height;
    SkRect bounds;
  } cases[] = {
      {100, 100, 10, 10, SkRect{95, 95, 105, 105}},
      {10, 20, 0, 0, SkRect{10, 20, 11, 21}},
      {10, 20, 0.5f, 6, SkRect{9.75f, 17, 10.75f, 23}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " size " << c.width << " x " << c.height);
    layer->paths.clear();
    EXPECT_EQ(layer->pick(c.x, c.y, c.width, c.height, 7), (Ids{3, 1, 2}));
    ASSERT_EQ(layer->paths.size(), 1u);
    EXPECT_EQ(layer->counts.back(), 7);
    const SkRect bounds = layer->paths[0].getBounds();
    EXPECT_FLOAT_EQ(bounds.fLeft, c.bounds.fLeft);
    EXPECT_FLOAT_EQ(bounds.fTop, c.bounds.fTop);
    EXPECT_FLOAT_EQ(bounds.fRight, c.bounds.fRight);
    EXPECT_FLOAT_EQ(bounds.fBottom, c.bounds.fBottom);
    SkPath expected;
    expected.addOval(c.bounds, SkPath::kCCW_Direction);
    EXPECT_EQ(layer->paths[0].points(), expected.points());
  }
  SkPath any;
  any.addRect(0, 0, 1, 1);
  EXPECT_EQ(layer->pick(any, 0), (Ids{3, 1, 2}));
}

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
    // The point pick draws the symbols on the CPU and agrees.
    EXPECT_EQ(layer->pick(c.x, c.y, c.width, c.height, c.max_count), expected);
  }
}

// A circle 6 points (8 pixels) wide at map (12, 24), offset 30 points (40
// pixels) to the right, is drawn about column 52: the device pick and the
// point pick find it there, and not where it would stand without the offset.
TEST_F(Graphics_pick_GL, an_offset_marker_is_picked_where_it_is_drawn) {
  auto marker =
      Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 6, Color(0, 0, 255, 255));
  marker->set_xoffset(30);
  auto layer = make_layer();
  const int id = layer->add_graphic(graphic(marker, std::make_shared<Geometry::Point>(12, 24)));
  map_->add_layer(layer);
  layers_.push_back(layer.get());
  settle_and_draw();
  const struct {
    float x;
    Ids picked;
  } taps[] = {{52, {id}}, {49.5f, {id}}, {54.5f, {id}}, {12, {}}, {32, {}}, {60, {}}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.x);
    Ids ids;
    layer->pick(device_, t.x, 24, 2, 2, 0, ids, true);
    EXPECT_EQ(ids, t.picked);
    EXPECT_EQ(layer->pick(t.x, 24, 2, 2, 0), t.picked);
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
  // Bound, but never drawn: no pick, at once, whether the caller would wait
  // or not.
  ids = {7};
  EXPECT_FALSE(layer->pick(device_, 16, 24, 1, 1, 1, ids, false));
  EXPECT_TRUE(ids.empty());
  std::thread([&] {
    ids = {7};
    EXPECT_FALSE(layer->pick(device_, 16, 24, 1, 1, 1, ids, true));
    EXPECT_TRUE(ids.empty());
  }).join();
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

// --- Path pick -----------------------------------------------------------------------

SkPath screen_rectangle(float l, float t, float r, float b) {
  SkPath path;
  path.addRect(l, t, r, b);
  return path;
}

// The deque is overwritten from the front only when something is hit; a
// count of 0 or less is no limit.
TEST_F(Graphics_pick_GL, path_pick_fills_the_deque_top_most_first) {
  auto layer = show(make_layer(), 5, 3);
  settle_and_draw();
  const SkPath both = screen_rectangle(30, 20, 34, 28);
  const SkPath none = screen_rectangle(58, 2, 62, 6);
  const struct {
    const SkPath* path;
    int max_count;
    std::deque<int> before;
    std::deque<int> after;
  } cases[] = {
      {&both, 0, {7, 7, 7}, {a_, b_}},
      {&both, -1, {}, {a_, b_}},
      {&both, 1, {7, 7, 7}, {a_}},
      {&both, 2, {7}, {a_, b_}},
      {&none, 0, {7, 7, 7}, {7, 7, 7}},
      {&none, 1, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.max_count << " before " << c.before.size());
    std::deque<int> ids = c.before;
    EXPECT_EQ(layer->pick(ids, *c.path, c.max_count), c.after.size());
    EXPECT_EQ(ids, c.after);
  }
  EXPECT_EQ(layer->pick(both, 0), (Ids{a_, b_}));
}

// What is drawn is what is picked: a graphic's own symbol, else the
// renderer's, widened by the symbol's reach; never a hidden graphic, never
// the selection symbol.
TEST_F(Graphics_pick_GL, path_pick_draws_what_the_graphics_show) {
  auto layer = make_layer();
  map_->add_layer(layer);
  layers_.push_back(layer.get());
  // A selection symbol reaching far does not widen the hit.
  layer->set_selection_symbol(Simple_marker_symbol::create(Simple_marker_symbol_style::square, 60,
                                                           Color(0, 0, 255, 255)));
  // A selected line along map y = 24 (screen row 24) from x 4 to 20, 12
  // points wide (16 pixels at 96 pixels per inch).
  auto wide_line = Simple_line_symbol::create(Color(255, 0, 0, 255), 12, Simple_line_symbol_style::solid);
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(4, 24);
  line->line_to(20, 24);
  auto line_graphic = graphic(wide_line, line);
  line_graphic->set_selected(true);
  const int wide = layer->add_graphic(line_graphic);
  // A box without symbol at map 40…44.
  const int bare = layer->add_graphic(graphic(nullptr, box(40, 22, 44, 26)));
  // A hidden box at map 50…54.
  auto hidden = graphic(fill(Color(0, 0, 255, 255)), box(50, 22, 54, 26));
  hidden->set_visible(false);
  layer->add_graphic(hidden);
  settle_and_draw();

  const SkPath beside_line = screen_rectangle(10, 30, 12, 32);  // 6 to 8 pixels off the line
  const SkPath far_off_line = screen_rectangle(10, 36, 12, 38);
  const SkPath on_bare = screen_rectangle(41, 23, 43, 25);
  const SkPath on_hidden = screen_rectangle(51, 23, 53, 25);
  EXPECT_EQ(layer->pick(beside_line, 0), Ids{wide});
  EXPECT_EQ(layer->pick(far_off_line, 0), Ids{});
  EXPECT_EQ(layer->pick(on_bare, 0), Ids{});
  EXPECT_EQ(layer->pick(on_hidden, 0), Ids{});

  // The renderer's symbol stands in for the missing one.
  auto renderer = Simple_renderer::create();
  renderer->set_symbol(fill(Color(0, 255, 0, 255)));
  layer->set_renderer(renderer);
  EXPECT_EQ(layer->pick(on_bare, 0), Ids{bare});
  EXPECT_EQ(layer->pick(beside_line, 0), Ids{wide});
}

// The path pick looks graphics up by their geometries' envelopes: every
// change of the store, a geometry or a symbol's reach shows in the next pick.
TEST_F(Graphics_pick_GL, path_pick_follows_every_change_of_the_graphics) {
  auto layer = make_layer();
  map_->add_layer(layer);
  layers_.push_back(layer.get());
  const int moved = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(8, 22, 12, 26)));
  const int dot = layer->add_graphic(
      graphic(Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 3, Color(0, 0, 255, 255)),
              std::make_shared<Geometry::Point>(20, 24)));
  settle_and_draw();
  const SkPath at_8 = screen_rectangle(9, 23, 11, 25);
  const SkPath at_20 = screen_rectangle(19, 23, 21, 25);
  const SkPath at_30 = screen_rectangle(29, 23, 31, 25);
  const SkPath at_40 = screen_rectangle(41, 23, 43, 25);
  const SkPath near_40 = screen_rectangle(47, 23, 49, 25);  // 3 to 5 pixels right of the box at 40…44
  EXPECT_EQ(layer->pick(at_8, 0), Ids{moved});
  EXPECT_EQ(layer->pick(at_20, 0), Ids{dot});

  layer->set_geometry(moved, box(40, 22, 44, 26));
  EXPECT_EQ(layer->pick(at_8, 0), Ids{});
  EXPECT_EQ(layer->pick(at_40, 0), Ids{moved});
  layer->move_graphic(dot, 30, 24);
  EXPECT_EQ(layer->pick(at_20, 0), Ids{});
  EXPECT_EQ(layer->pick(at_30, 0), Ids{dot});
  // An outline 6 points wide (8 pixels) reaches 4 pixels beyond the box.
  EXPECT_EQ(layer->pick(near_40, 0), Ids{});
  auto outlined = fill(Color(255, 0, 0, 255));
  outlined->set_outline(Simple_line_symbol::create(Color(0, 0, 0, 255), 6, Simple_line_symbol_style::solid));
  layer->set_symbol(moved, outlined);
  EXPECT_EQ(layer->pick(near_40, 0), Ids{moved});

  const int late = layer->add_graphic(graphic(fill(Color(0, 255, 0, 255)), box(8, 22, 12, 26)));
  EXPECT_EQ(layer->pick(at_8, 0), Ids{late});
  layer->remove_graphic(late);
  EXPECT_EQ(layer->pick(at_8, 0), Ids{});
  layer->remove_all_graphics();
  EXPECT_EQ(layer->pick(at_40, 0), Ids{});
}

// On a rotated map the path is turned with the display: a box left of the
// centre lies under a horizontal strip, and after a quarter turn under a
// vertical one.
TEST_F(Graphics_pick_GL, path_pick_follows_the_rotation_of_the_map) {
  auto layer = make_layer();
  map_->add_layer(layer);
  layers_.push_back(layer.get());
  const int left = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(10, 22, 14, 26)));
  settle_and_draw();
  const SkPath horizontal = screen_rectangle(2, 22, 62, 26);
  const SkPath vertical = screen_rectangle(30, 1, 34, 47);
  EXPECT_EQ(layer->pick(horizontal, 0), Ids{left});
  EXPECT_EQ(layer->pick(vertical, 0), Ids{});
  for (double degrees : {90.0, -90.0}) {
    SCOPED_TRACE(degrees);
    map_->set_orientation(degrees);
    settle_and_draw();
    EXPECT_EQ(layer->pick(horizontal, 0), Ids{});
    EXPECT_EQ(layer->pick(vertical, 0), Ids{left});
    // The device pick finds it where the path pick does.
    Ids drawn;
    for (float y : {4.0f, 44.0f}) {
      Ids here;
      ASSERT_TRUE(layer->pick(device_, 32, y, 4, 4, 5, here, false));
      drawn.insert(drawn.end(), here.begin(), here.end());
      EXPECT_EQ(layer->pick(32, y, 4, 4, 5), here);
    }
    EXPECT_EQ(drawn, Ids{left});
  }
}

// With wrap-around a graphic just east of the western edge shows, and is
// picked, east of the eastern edge.
TEST_F(Graphics_pick_GL, path_pick_finds_world_copies_with_wrap_around) {
  auto layer = make_layer();
  map_->add_layer(layer);
  layers_.push_back(layer.get());
  const double edge = 20037508.342789244;
  const int id = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(-edge + 4, 12, -edge + 20, 36)));
  // Centred just west of the eastern edge: the edge is screen column 40.
  map_->set_map_anchor(edge - 8, 24);
  settle_and_draw();
  const SkPath east_of_edge = screen_rectangle(48, 20, 52, 28);
  EXPECT_EQ(layer->pick(east_of_edge, 0), Ids{});
  map_->enable_wrap_around();
  settle_and_draw();
  EXPECT_EQ(layer->pick(east_of_edge, 0), Ids{id});
  EXPECT_EQ(layer->pick(50, 24, 2, 2, 0), Ids{id});
  EXPECT_EQ(layer->pick(screen_rectangle(36, 20, 39, 28), 0), Ids{});
}

// A hidden layer, one outside its scale range and, when time-aware, a graphic
// outside the map's time extent are not picked; an unbound or uninitialised
// layer cannot be.
TEST_F(Graphics_pick_GL, path_pick_needs_a_shown_bound_initialized_layer) {
  auto layer = show(make_layer());
  settle_and_draw();
  const SkPath on_a = screen_rectangle(14, 22, 18, 26);
  std::deque<int> ids{7};
  layer->set_visible(false);
  EXPECT_EQ(layer->pick(ids, on_a, 0), 1u);
  layer->set_visible(true);
  layer->set_minimum_scale(1000);
  EXPECT_EQ(layer->pick(ids, on_a, 0), 1u);
  layer->set_minimum_scale(0);
  EXPECT_EQ(ids, std::deque<int>{7});
  EXPECT_EQ(layer->pick(ids, on_a, 0), 1u);
  EXPECT_EQ(ids, std::deque<int>{a_});

  // A graphic of time 500 at screen 2…6 × 2…6; a has no time.
  layer->set_time_filtering(true);
  layer->set_start_time_field("t");
  auto late = graphic(fill(Color(0, 255, 0, 255)), box(2, 42, 6, 46));
  late->set_attribute("t", Variant(500));
  const int late_id = layer->add_graphic(late);
  const SkPath on_late = screen_rectangle(3, 3, 5, 5);
  for (const std::int64_t end : {600, 200}) {
    SCOPED_TRACE(end);
    {
      std::lock_guard<std::mutex> lock(map_->map_lock());
      map_->set_time_extent_(Time_extent{0, end});
    }
    settle_and_draw();
    EXPECT_EQ(layer->pick(on_late, 0), end > 500 ? Ids{late_id} : Ids{});
    EXPECT_EQ(layer->pick(on_a, 0), Ids{a_});
  }

  const struct {
    std::shared_ptr<Graphics_layer> layer;
    const char* message;
  } failures[] = {
      {make_layer(), "Layer is not bound to a map!"},
      {Graphics_layer::create(nullptr), "Layer has not been initialized!"},
  };
  for (const auto& failure : failures) {
    try {
      failure.layer->pick(ids, on_a, 0);
      ADD_FAILURE() << "no exception";
    } catch (const std::shared_ptr<Common::Exception>& e) {
      EXPECT_EQ(std::string(e->what()), failure.message);
    }
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
