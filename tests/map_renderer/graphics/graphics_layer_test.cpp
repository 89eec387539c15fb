// Graphics_layer on a real map with real dispatch workers, drawn on headless
// Mesa GL and read back: graphics added, replaced and removed, opacity through
// the offscreen buffer, the worker's slices and the changed flag, failed
// builds, rebuilds after scale, origin and wrap-around changes, the overflow
// of a 16-bit buffer, and the store's rules and failures.
#include "map_renderer/graphics/graphics_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "hal/device/device.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_test::box;
using Graphics_test::Color;
using Graphics_test::Fill_test_symbol;
using Graphics_test::graphic;
using Graphics_test::make_layer;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Test_support::Rgba_image;

using Graphics_test::k_blue;
using Graphics_test::k_red;
using Graphics_test::k_white;
using Graphics_test::not_white;

// A graphics layer whose buffers index with 16 bits, as on devices without
// 32-bit indices.
class Short_index_layer : public Graphics_layer {
 public:
  static std::shared_ptr<Short_index_layer> create() {
    auto layer = std::make_shared<Short_index_layer>(Private_key());
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    return layer;
  }
  explicit Short_index_layer(Private_key key) : Layer(Type::graphics), Graphics_layer(key, nullptr) {
    set_buffer_type_(HAL::Buffer_type::index_16);
  }
};

using Graphics_layer_GL = Graphics_test::Layer_GL;
using Graphics_test::Recording_callback;

// Map x 0…64 are the columns, map y 48…0 the rows (top row first).
TEST_F(Graphics_layer_GL, a_red_polygon_reaches_the_frame) {
  auto layer = show(make_layer());
  // The simple fill symbol a user makes, without its outline.
  auto red = Simple_fill_symbol::create();
  red->set_color(Color(255, 0, 0, 255));
  red->set_outline(nullptr);
  const int id = layer->add_graphic(graphic(red, box(16, 12, 48, 36)));
  EXPECT_GE(id, 1);
  EXPECT_TRUE(layer->processing_() || layer->changed());
  const auto frame = settle_and_draw();
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{16, 12, 48, 36}));
  EXPECT_EQ(Test_support::coverage(frame, k_red), 32u * 24u);
  EXPECT_FALSE(layer->processing_());
}

TEST_F(Graphics_layer_GL, replaced_and_removed_graphics_leave_the_frame) {
  auto layer = show(make_layer());
  const int a = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(4, 4, 20, 20)));
  const int b = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(40, 4, 60, 20)));
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 16u * 16u + 20u * 16u);

  layer->replace_graphic(a, graphic(fill(Color(0, 0, 255, 255)), box(4, 30, 14, 40)));
  auto frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 10u * 10u);
  EXPECT_EQ(Test_support::coverage(frame, k_red), 20u * 16u);
  const auto ids = layer->get_graphics_ids();
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{a, b}));

  layer->remove_graphic(b);
  frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_red), 0u);
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 10u * 10u);

  layer->remove_all_graphics();
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), not_white), Pixel_box{});
  EXPECT_EQ(layer->graphics_count(), 0u);
}

// Graphics without a symbol of their own are drawn with the renderer's, at
// the angle of its rotation expression; a new renderer rebuilds them.
TEST_F(Graphics_layer_GL, the_renderer_symbolises_graphics_without_a_symbol) {
  auto layer = show(make_layer());
  auto blue = fill(Color(0, 0, 255, 255));
  auto renderer = Simple_renderer::create();
  renderer->set_symbol(blue);
  renderer->set_rotation_expression("[heading]");
  layer->set_renderer(renderer);
  EXPECT_TRUE(layer->has_renderer());
  auto bare = graphic(nullptr, box(4, 4, 20, 20));
  bare->set_attribute("heading", Variant(30.0));
  layer->add_graphic(bare);
  layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(40, 4, 60, 20)));
  auto frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 16u * 16u);
  EXPECT_EQ(Test_support::coverage(frame, k_red), 20u * 16u);
  // The rotation reached the build.
  EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<Fill_test_symbol>(renderer->symbol())->built_angle.load(), 30.0f);

  auto green = Simple_renderer::create();
  green->set_symbol(fill(Color(0, 255, 0, 255)));
  layer->set_renderer(green);
  frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 0u);
  EXPECT_EQ(Test_support::coverage(frame, Rgba{0, 255, 0, 255}), 16u * 16u);
  layer->set_renderer(nullptr);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), Rgba{0, 255, 0, 255}), 0u);
}

// A translucent layer is drawn into the offscreen buffer and composited once:
// its overlapping graphics do not add up.
TEST_F(Graphics_layer_GL, opacity_composites_the_layer_once) {
  auto layer = show(make_layer());
  layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(8, 8, 40, 40)));
  layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(24, 8, 56, 40)));
  layer->set_opacity(0.5f);
  const auto frame = settle_and_draw();
  const Rgba half{255, 128, 128, 255};
  EXPECT_TRUE(Test_support::region_is(frame, Pixel_box{8, 8, 56, 40}, half, 2));
  EXPECT_TRUE(Test_support::pixel_is(frame, 4, 4, k_white));

  layer->set_opacity(0.0f);
  EXPECT_EQ(Test_support::bounding_box(settle_and_draw(), not_white), Pixel_box{});
  layer->set_opacity(1.0f);
  EXPECT_TRUE(Test_support::region_is(settle_and_draw(), Pixel_box{8, 8, 56, 40}, k_red));
}

// The worker builds in slices, each at least one graphic long even when a
// build outlasts the slice, and marks the layer changed only once the queue
// is empty. (Which thread takes the mutex between two slices is the
// scheduler's choice, so that is not asserted here.)
TEST_F(Graphics_layer_GL, builds_run_in_slices_and_mark_the_layer_changed_at_the_end) {
  auto layer = show(make_layer());
  settle_and_draw();
  ASSERT_FALSE(layer->changed());
  auto slow = fill(Color(255, 0, 0, 255));
  // Each build outlasts a slice, so every build ends one.
  slow->build_pause_ms = 25;
  std::atomic<int> changed_during_builds{0};
  std::atomic<bool> first_build{true};
  slow->on_build = [&] {
    // Adding marked the layer changed: taken here, as a pulse would.
    if (first_build.exchange(false)) {
      layer->take_changed_();
    } else if (layer->changed()) {
      ++changed_during_builds;
    }
  };
  constexpr int k_count = 6;
  // Queued at once, so the queue stays non-empty until the last build.
  std::vector<std::shared_ptr<Graphic>> graphics;
  for (int i = 0; i < k_count; ++i) graphics.push_back(graphic(slow, box(2 + 10 * i, 2, 8 + 10 * i, 8)));
  int first_id = 0;
  int last_id = 0;
  layer->add_graphics(graphics, first_id, last_id);
  while (layer->processing_()) std::this_thread::yield();
  EXPECT_EQ(changed_during_builds.load(), 0);
  EXPECT_TRUE(layer->changed());
  EXPECT_EQ(slow->builds.load(), k_count);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), std::size_t(k_count) * 36u);
}

// While builds are queued the layer asks for no frame, so that no frame
// shows part of what was added (nor holds the layer against the worker);
// the frame after the last build shows all of it.
TEST_F(Graphics_layer_GL, no_frame_is_published_while_builds_are_queued) {
  auto layer = show(make_layer());
  settle_and_draw();
  auto slow = fill(Color(255, 0, 0, 255));
  slow->build_pause_ms = 25;
  constexpr int k_count = 4;
  std::vector<std::shared_ptr<Graphic>> graphics;
  for (int i = 0; i < k_count; ++i) graphics.push_back(graphic(slow, box(2 + 10 * i, 2, 8 + 10 * i, 8)));
  int first_id = 0;
  int last_id = 0;
  layer->add_graphics(graphics, first_id, last_id);
  // Prepared as the Pulse thread prepares it (other layers of the map may
  // still ask for frames of their own).
  const std::shared_ptr<Display_properties> display = map_->copy_display_properties();
  int asked_while_building = 0;
  while (layer->processing_()) {
    std::shared_ptr<Drawable::Render_properties> properties;
    const bool asked = layer->prepare(properties, nullptr, display);
    // Still queued after the preparation: the layer was building during it.
    if (asked && layer->processing_()) ++asked_while_building;
    std::this_thread::yield();
  }
  EXPECT_EQ(asked_while_building, 0);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), std::size_t(k_count) * 36u);
}

// A build that throws leaves the queue and is reported; the worker goes on
// with the other graphics instead of retrying it forever.
TEST_F(Graphics_layer_GL, a_failed_build_is_reported_and_dropped) {
  auto layer = show(make_layer());
  std::mutex mutex;
  std::vector<std::pair<int, std::string>> failures;
  layer->set_build_failure_callback([&](int id, const std::string& message) {
    std::lock_guard<std::mutex> guard(mutex);
    failures.emplace_back(id, message);
  });
  auto broken = fill(Color(0, 0, 255, 255));
  broken->fail = true;
  const int bad = layer->add_graphic(graphic(broken, box(4, 4, 20, 20)));
  layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(40, 4, 60, 20)));
  const auto frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_red), 20u * 16u);
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 0u);
  EXPECT_EQ(broken->builds.load(), 1);
  std::lock_guard<std::mutex> guard(mutex);
  EXPECT_EQ(failures, (std::vector<std::pair<int, std::string>>{{bad, "no fill"}}));
}

TEST_F(Graphics_layer_GL, a_scale_change_refreshes_scale_dependent_graphics_at_rest) {
  auto layer = show(make_layer());
  auto scaled = fill(Color(255, 0, 0, 255));
  scaled->scale_dependent = true;
  auto fixed = fill(Color(0, 0, 255, 255));
  layer->add_graphic(graphic(scaled, box(16, 12, 48, 36)));
  layer->add_graphic(graphic(fixed, box(2, 2, 6, 6)));
  settle_and_draw();
  const double before = layer->cached_resolution();
  map_->set_units_per_pixel(2.0);
  settle_and_draw();
  EXPECT_NE(layer->cached_resolution(), before);
  EXPECT_EQ(layer->cached_resolution(), map_->units_per_pixel());
  EXPECT_EQ(scaled->refreshes.load(), 1);
  EXPECT_EQ(scaled->refreshed_at.load(), map_->units_per_pixel());
  EXPECT_EQ(fixed->refreshes.load(), 0);
  // Nothing was built again in full.
  EXPECT_EQ(scaled->builds.load(), 1);
  EXPECT_EQ(fixed->builds.load(), 1);
}

// While the map moves the new resolution waits; the first frame at rest
// refreshes the scale-dependent graphics and reports a change.
TEST_F(Graphics_layer_GL, a_moving_map_refreshes_at_rest) {
  auto layer = show(make_layer());
  auto scaled = fill(Color(255, 0, 0, 255));
  scaled->scale_dependent = true;
  layer->add_graphic(graphic(scaled, box(16, 12, 48, 36)));
  settle_and_draw();
  const double before = layer->cached_resolution();
  map_->set_interacting(true);
  map_->set_units_per_pixel(2.0);
  settle_and_draw();
  EXPECT_EQ(layer->cached_resolution(), before);
  EXPECT_EQ(scaled->refreshes.load(), 0);
  map_->set_interacting(false);
  EXPECT_TRUE(map_->on_pulse_());
  settle_and_draw();
  EXPECT_EQ(layer->cached_resolution(), 2.0);
  EXPECT_EQ(scaled->refreshes.load(), 1);
}

// A time-aware layer shows the graphics whose time meets the map's extent,
// when they are added and whenever the extent changes.
TEST_F(Graphics_layer_GL, a_time_aware_layer_follows_the_time_extent) {
  auto layer = show(make_layer());
  layer->set_time_filtering(true);
  layer->set_start_time_field("t");
  auto set_extent = [this](std::int64_t start, std::int64_t end) {
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_time_extent_(Time_extent{start, end});
  };
  set_extent(0, 200);
  auto early = graphic(fill(Color(255, 0, 0, 255)), box(4, 4, 20, 20));
  early->set_attribute("t", Variant(100));
  auto late = graphic(fill(Color(0, 0, 255, 255)), box(40, 4, 60, 20));
  late->set_attribute("t", Variant(500));
  layer->add_graphic(early);
  layer->add_graphic(late);
  auto frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_red), 16u * 16u);
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 0u);

  set_extent(400, 600);
  frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_red), 0u);
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 20u * 16u);
}

// Outside its scale range a layer draws nothing and builds on.
TEST_F(Graphics_layer_GL, a_layer_outside_its_scale_range_draws_nothing) {
  auto layer = show(make_layer());
  layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(16, 12, 48, 36)));
  // The map's scale is about 3800: a zoomed-out limit of 1000 is below it.
  layer->set_minimum_scale(1000);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 0u);
  layer->set_minimum_scale(0);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 32u * 24u);
}

// Without wrap-around a moved world origin goes to the buffer, which uploads
// the vertices again: nothing is rebuilt and the graphic stays in place.
TEST_F(Graphics_layer_GL, a_moved_world_origin_moves_no_graphic) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  // Far away, so that showing it moves the origin.
  const double far = 5e6;
  layer->add_graphic(graphic(red, box(far + 16, 12, far + 48, 36)));
  settle_and_draw();
  const auto origin = layer->graphic_buffer()->world_origin();
  map_->set_map_anchor(far + 32, 24);
  const auto frame = settle_and_draw();
  EXPECT_NE(layer->graphic_buffer()->world_origin().x, origin.x);
  EXPECT_EQ(red->builds.load(), 1);
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{16, 12, 48, 36}));
}

// With wrap-around a graphic east of the date line shows west of it too; the
// switch rebuilds every graphic, and so does a moved origin.
TEST_F(Graphics_layer_GL, wrap_around_repeats_graphics_across_the_date_line) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  const double edge = 20037508.342789244;
  // Just east of the western edge of the world.
  layer->add_graphic(graphic(red, box(-edge + 4, 12, -edge + 20, 36)));
  // The view is centred just west of the eastern edge.
  map_->set_map_anchor(edge - 8, 24);
  auto frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, k_red), 0u);
  const int built = red->builds.load();

  map_->enable_wrap_around();
  frame = settle_and_draw();
  EXPECT_GT(red->builds.load(), built);
  // The edge is column 40: columns 44 … 60.
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{44, 12, 60, 36}));
  EXPECT_EQ(Test_support::coverage(frame, k_red), 16u * 24u);
  // Centred exactly on the edge (column 32): the world east of it still shows.
  map_->set_map_anchor(edge, 24);
  frame = settle_and_draw();
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{36, 12, 52, 36}));
  EXPECT_EQ(Test_support::coverage(frame, k_red), 16u * 24u);

  map_->disable_wrap_around();
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 0u);
}

// More vertices than 16-bit indices can name: the buffer is made again
// without indices and every graphic is built again into it.
TEST_F(Graphics_layer_GL, an_overflowed_16_bit_buffer_is_rebuilt_without_indices) {
  auto layer = show(Short_index_layer::create());
  ASSERT_EQ(layer->graphic_buffer()->buffer_type(), HAL::Buffer_type::index_16);
  auto red = fill(Color(255, 0, 0, 255));
  auto blue = fill(Color(0, 0, 255, 255));
  // Two discs of 40,000 vertices each.
  layer->add_graphic(graphic(red, Graphics_test::ring(16, 24, 12, 40000)));
  layer->add_graphic(graphic(blue, Graphics_test::ring(48, 24, 12, 40000)));
  const auto frame = settle_and_draw();
  EXPECT_EQ(layer->buffer_type(), HAL::Buffer_type::no_index);
  EXPECT_EQ(layer->graphic_buffer()->buffer_type(), HAL::Buffer_type::no_index);
  EXPECT_FALSE(layer->graphic_buffer()->index_overflow());
  EXPECT_GT(layer->graphic_buffer()->vertex_bytes(), 0);
  EXPECT_TRUE(Test_support::pixel_is(frame, 16, 24, k_red));
  EXPECT_TRUE(Test_support::pixel_is(frame, 48, 24, k_blue));
  EXPECT_GE(red->builds.load(), 2);
}

TEST_F(Graphics_layer_GL, unbinding_drops_the_sequences_and_binding_builds_them_again) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  const int id = layer->add_graphic(graphic(red, box(16, 12, 48, 36)));
  settle_and_draw();
  std::weak_ptr<Graphic_buffer> buffer = layer->graphic_buffer();
  map_->remove_layer(0);
  layers_.clear();
  // The frame drawn last still holds the layer: it is unbound once the next
  // frame replaces that one.
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 0u);
  EXPECT_EQ(layer->graphic_buffer(), nullptr);
  EXPECT_EQ(layer->get_graphics_ids(), std::vector<int>{id});
  // The map's release list let go of the buffer at its next draw.
  EXPECT_TRUE(buffer.expired());

  show(layer);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 32u * 24u);
  EXPECT_EQ(red->builds.load(), 2);
}

// --- The store, without drawing ------------------------------------------------

TEST(Graphics_layer, identifiers_come_from_one_counter_across_layers) {
  auto first = make_layer();
  auto second = make_layer();
  auto symbol = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  const int next = first->highest_graphic_id_in_use();
  EXPECT_GE(next, 1);
  const int a = first->add_graphic(graphic(symbol, box(0, 0, 1, 1)));
  const int b = second->add_graphic(graphic(symbol, box(0, 0, 1, 1)));
  const int c = first->add_graphic(graphic(symbol, box(0, 0, 1, 1)));
  EXPECT_EQ(a, next);
  EXPECT_EQ(b, next + 1);
  EXPECT_EQ(c, next + 2);
  first->remove_graphic(c);
  EXPECT_EQ(second->add_graphic(graphic(symbol, box(0, 0, 1, 1))), next + 3);
  EXPECT_EQ(first->highest_graphic_id_in_use(), next + 4);
  EXPECT_EQ(first->add_graphic(nullptr), -1);

  int first_id = 5;
  int last_id = 5;
  first->add_graphics({}, first_id, last_id);
  EXPECT_EQ(std::make_pair(first_id, last_id), std::make_pair(0, 0));
  first->add_graphics({nullptr, nullptr}, first_id, last_id);
  EXPECT_EQ(std::make_pair(first_id, last_id), std::make_pair(-1, -1));
  first->add_graphics({nullptr, graphic(symbol, box(0, 0, 1, 1)), graphic(symbol, box(0, 0, 1, 1))}, first_id,
                      last_id);
  EXPECT_EQ(std::make_pair(first_id, last_id), std::make_pair(next + 4, next + 5));
  // Unbound: stored, nothing built.
  EXPECT_EQ(first->graphics_count(), 3u);
  EXPECT_EQ(symbol->builds.load(), 0);
  EXPECT_FALSE(first->processing_());
}

// The host lets go of the map while a worker builds for it: the map goes with
// the host's reference (waiting for the worker's binding), not with the
// worker's, which would end the map's dispatch thread on a worker and wait
// there for the worker itself.
TEST(Graphics_layer, a_map_dropped_while_a_worker_builds_is_destroyed_by_the_host) {
  auto map = Graphics_test::make_map(64, 48);
  const std::weak_ptr<Map> weak_map = map;
  auto layer = make_layer();
  map->add_layer(layer);
  auto symbol = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  std::atomic<bool> building{false};
  std::atomic<bool> go_on{false};
  symbol->on_build = [&] {
    building = true;
    while (!go_on.load()) std::this_thread::yield();
  };
  layer->add_graphic(graphic(symbol, box(0, 0, 10, 10)));
  while (!building.load()) std::this_thread::yield();
  std::thread host([&] { map.reset(); });
  // The host's reference is the last one.
  while (!weak_map.expired()) std::this_thread::yield();
  go_on = true;
  host.join();
  EXPECT_EQ(layer->graphic_buffer(), nullptr);
  EXPECT_EQ(layer->bound_map(), nullptr);
}

TEST(Graphics_layer, failures_name_the_graphic_operation) {
  const std::string get_where =
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic> "
      "Kaldo_pelltide::Map_renderer::Graphics_layer::get_graphic_by_id_(int) const";
  const std::string replace_where =
      "void Kaldo_pelltide::Map_renderer::Graphics_layer::replace_graphic_(int, const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic>&)";
  auto symbol = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  struct Case {
    const char* name;
    std::function<void(Graphics_layer&, int id)> call;
    std::string what;
    std::string where;
  };
  const std::vector<Case> cases = {
      {"remove unknown", [](Graphics_layer& l, int id) { l.remove_graphic(id + 100); }, "Invalid graphic ID!",
       "virtual void Kaldo_pelltide::Map_renderer::Graphics_layer::remove_graphic(int)"},
      {"replace unknown",
       [&](Graphics_layer& l, int id) { l.replace_graphic(id + 100, graphic(symbol, box(0, 0, 1, 1))); },
       "Invalid graphic ID!", get_where},
      {"replace with null", [](Graphics_layer& l, int id) { l.replace_graphic(id, nullptr); },
       "Graphic pointer must not be null!", replace_where},
      {"remove several, one unknown", [](Graphics_layer& l, int id) { l.remove_graphics({id, id + 100}); },
       "Invalid graphic ID!", get_where},
      {"initialize twice", [](Graphics_layer& l, int) { l.initialize(nullptr, nullptr, nullptr); },
       "Layer has already been initialized!", "void Kaldo_pelltide::Map_renderer::Layer::check_initialized_()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = make_layer();
    auto callback = std::make_shared<Recording_callback>();
    const int id = layer->add_graphic(graphic(symbol, box(0, 0, 1, 1)));
    layer->add_content_changed_callback(callback);
    try {
      c.call(*layer, id);
      ADD_FAILURE() << "no exception";
    } catch (const std::shared_ptr<Common::Exception>& e) {
      EXPECT_EQ(e->what(), c.what);
      EXPECT_EQ(e->where(), c.where);
      EXPECT_EQ(e->code(), 0);
    }
    // The graphics before the failing one stay removed, and nobody hears of it.
    const bool first_removed = std::string(c.name) == "remove several, one unknown";
    EXPECT_EQ(layer->graphics_count(), first_removed ? 0u : 1u);
    EXPECT_TRUE(callback->calls.empty());
  }
}

TEST(Graphics_layer, changes_are_announced_to_the_callbacks) {
  auto layer = make_layer();
  auto symbol = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  auto callback = std::make_shared<Recording_callback>();
  auto never = std::make_shared<Recording_callback>();
  layer->add_content_changed_callback(callback);
  layer->add_content_changed_callback(callback);
  layer->remove_content_changed_callback(never);
  const int a = layer->add_graphic(graphic(symbol, box(0, 0, 1, 1)));
  int first = 0;
  int last = 0;
  layer->add_graphics({graphic(symbol, box(0, 0, 1, 1)), graphic(symbol, box(0, 0, 1, 1))}, first, last);
  layer->replace_graphic(a, graphic(symbol, box(0, 0, 2, 2)));
  layer->remove_graphics({first});
  layer->remove_graphic(last);
  layer->remove_all_graphics();
  using Calls = std::vector<std::pair<std::string, std::vector<int>>>;
  EXPECT_EQ(callback->calls, (Calls{{"added", {a}},
                                    {"added", {first, last}},
                                    {"updated", {a}},
                                    {"removed", {first}},
                                    {"removed", {last}},
                                    {"removed", {}}}));
  // Registered twice, removed once: gone.
  layer->remove_content_changed_callback(callback);
  layer->add_graphic(graphic(symbol, box(0, 0, 1, 1)));
  EXPECT_EQ(callback->calls.size(), 6u);
}

TEST(Graphics_layer, draw_index_bounds_follow_the_store) {
  auto layer = make_layer();
  auto symbol = std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255));
  EXPECT_EQ(layer->highest_draw_index_in_use(), std::nullopt);
  EXPECT_EQ(layer->lowest_draw_index_in_use(), std::nullopt);
  std::map<int, int> ids;
  for (const int index : {3, -2, 7, 5}) {
    auto g = graphic(symbol, box(0, 0, 1, 1));
    g->set_draw_index(index);
    ids[index] = layer->add_graphic(g);
  }
  EXPECT_EQ(layer->highest_draw_index_in_use(), 7);
  EXPECT_EQ(layer->lowest_draw_index_in_use(), -2);
  layer->remove_graphic(ids[7]);
  layer->remove_graphic(ids[-2]);
  EXPECT_EQ(layer->highest_draw_index_in_use(), 5);
  EXPECT_EQ(layer->lowest_draw_index_in_use(), 3);
  auto replacement = graphic(symbol, box(0, 0, 1, 1));
  replacement->set_draw_index(-9);
  layer->replace_graphic(ids[3], replacement);
  EXPECT_EQ(layer->lowest_draw_index_in_use(), -9);
  EXPECT_EQ(layer->highest_draw_index_in_use(), 5);
  layer->remove_all_graphics();
  EXPECT_EQ(layer->highest_draw_index_in_use(), std::nullopt);
}

TEST(Graphics_layer, full_extent_needs_area) {
  struct Case {
    const char* name;
    std::optional<Geometry::Envelope_2D> extent;
    bool has_extent;
  };
  const std::vector<Case> cases = {
      {"none", std::nullopt, false},
      {"zero width", Geometry::Envelope_2D(1, 1, 1, 5), false},
      {"zero height", Geometry::Envelope_2D(1, 1, 5, 1), false},
      {"empty", Geometry::Envelope_2D(), false},
      {"with area", Geometry::Envelope_2D(1, 2, 3, 4), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = Graphics_layer::create(nullptr);
    layer->initialize(nullptr, nullptr, c.extent ? &*c.extent : nullptr);
    const auto* extent = layer->full_extent();
    ASSERT_EQ(extent != nullptr, c.has_extent);
    if (extent) {
      EXPECT_EQ(extent->ymax, 4);
    }
  }
}

TEST_F(Graphics_layer_GL, a_new_marker_anchor_mode_rebuilds_once) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  layer->add_graphic(graphic(red, box(16, 12, 48, 36)));
  settle_and_draw();
  for (int i = 0; i < 2; ++i) {
    layer->set_marker_anchor_mode(Graphics_layer::Marker_transformation_anchor::marker_offset);
    settle_and_draw();
  }
  EXPECT_EQ(red->builds.load(), 2);
  layer->regenerate_graphics();
  settle_and_draw();
  EXPECT_EQ(red->builds.load(), 3);
}

// A map that is only pulsed, never drawn (a host between frames, a benchmark's
// set-up): the location display's layer (every graphic hidden until a fix),
// an empty layer and a hidden layer must let the pulses come to rest however
// much time passes, as their waiting buffer updates change nothing drawn.
TEST(Graphics_layer_frames, a_map_never_drawn_rests_with_empty_hidden_and_location_layers) {
  Testing::Manual_clock clock;
  auto map = Graphics_test::make_map(64, 48);
  auto empty = make_layer();
  auto hidden = make_layer();
  auto nothing_shown = make_layer();
  map->add_layer(empty);
  map->add_layer(hidden);
  map->add_layer(nothing_shown);
  hidden->add_graphic(graphic(std::make_shared<Fill_test_symbol>(Color(255, 0, 0, 255)), box(8, 8, 40, 40)));
  hidden->set_visible(false);
  auto unseen = graphic(std::make_shared<Fill_test_symbol>(Color(0, 0, 255, 255)), box(8, 8, 40, 40));
  unseen->set_visible(false);
  nothing_shown->add_graphic(unseen);
  const std::vector<Graphics_layer*> layers = {empty.get(), hidden.get(), nothing_shown.get(),
                                               map->GPS_layer().get()};
  constexpr int k_quiet_pulses = 20;
  int quiet = 0;
  int idle_pulses = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (quiet < k_quiet_pulses && idle_pulses < 200 && std::chrono::steady_clock::now() < give_up) {
    bool busy = false;
    for (auto* layer : layers) busy = layer->processing_() || busy;
    // Far past the buffers' update interval at every pulse.
    clock.advance(0.5);
    const bool published = map->on_pulse_();
    if (busy) {
      std::this_thread::yield();
      continue;
    }
    ++idle_pulses;
    quiet = published ? 0 : quiet + 1;
  }
  EXPECT_EQ(quiet, k_quiet_pulses) << "still asking for frames after " << idle_pulses << " pulses";
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
