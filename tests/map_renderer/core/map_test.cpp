/*
 * Drives a map through its pulses and checks what each one adopts, publishes and reports to the
 * host. Most tests have no pulse thread: they call on_pulse_ themselves, so the state between two
 * pulses can be examined, and its result tells whether a frame was published. A layer supplies the
 * spatial reference, the window size completes the view, and from then on changes to layers or
 * grid lead to new frames. The later tests add real threads to exercise the map lock, pausing and
 * destruction. Pixel density and the worker pool belong to the process rather than to one map, so
 * tests that touch them depend on what earlier ones left behind.
 */
#include "map_renderer/core/map.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/pulse_thread.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/location/location_display.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/tiles/tile_layer.h"
#include "tests/map_renderer/test_layers.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Map_test::Recording_layer;

// One object stands in for the three host callbacks. The counters are atomic, but tracking is a
// plain vector without a lock, so read it only where the test thread itself runs the pulses.
struct Callbacks : Map::Spatial_reference_initialized_callback,
                   Map::Draw_request_callback,
                   Map::Track_drawing_callback {
  std::atomic<int> initialized{0};
  std::atomic<int> draw_requests{0};
  std::vector<std::string> tracking;
  void spatial_reference_initialized() override { ++initialized; }
  void request_draw() override { ++draw_requests; }
  void drawing_stopped() override { tracking.push_back("stopped"); }
  void drawing_started() override { tracking.push_back("started"); }
};

// Passes the same object in all three callback roles; null means a map without callbacks. With
// with_pulse_thread left false nothing pulses on its own and the test has to call on_pulse_.
std::shared_ptr<Map> map_make_map(const std::shared_ptr<Callbacks>& callbacks, bool with_pulse_thread = false) {
  return Map_test::make_map(callbacks, callbacks, callbacks, with_pulse_thread);
}

TEST(Map_pulse_thread, waits_the_rest_of_its_period) {
  struct Case {
    double elapsed_ms;
    int wait;
  };
  const Case cases[] = {{20, 0}, {5, 11}, {16, 0}, {15.9, 1}, {0, 16}, {0.7, 16}, {-3, 16}, {1000, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Map::Pulse_thread::next_wait_milliseconds(16, c.elapsed_ms), c.wait)
        << c.elapsed_ms;
  }
}

// A density or factor that is zero, negative or NaN falls back to 96 and 72. NaN needs its own
// case because ordered comparisons with it are false, so a test such as "less than or equal to
// zero" would let it through.
TEST(Map, create_settles_the_process_wide_density) {
  struct Case {
    float ppi, factor;
    float expected_ppi, expected_factor;
  };
  const Case cases[] = {{0, -1, 96, 72}, {160, 144, 160, 144}, {std::nanf(""), std::nanf(""), 96, 72}};
  for (const Case& c : cases) {
    auto map = Map::create(nullptr, nullptr, c.ppi, c.factor, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                           nullptr, Cim_rasterizer::Color_RGBA());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(pixels_per_inch(), c.expected_ppi);
    EXPECT_EQ(points_conversion_factor(), c.expected_factor);
    EXPECT_EQ(map->pixels_per_inch(), static_cast<int>(c.expected_ppi));
  }
  // The two values outlive the maps, so they are put back for the tests that run after this one.
  set_pixels_per_inch(96);
  set_points_conversion_factor(72);
}

TEST(Map, maps_made_on_two_threads_while_another_reads_the_density) {
  // Each map sets the process-wide density as it is made, while the threads
  // of the maps already running read it.
  set_pixels_per_inch(96);
  set_points_conversion_factor(72);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      // The two values are read separately and may come from different maps, so each is checked
      // against its own list and not as a pair. 96 and 72 are the starting values; the others are
      // those the two makers pass in.
      const float ppi = pixels_per_inch(), factor = points_conversion_factor();
      EXPECT_TRUE(ppi == 96 || ppi == 120 || ppi == 160) << ppi;
      EXPECT_TRUE(factor == 72 || factor == 144) << factor;
    }
  });
  const auto make_maps = [](float ppi) {
    for (int i = 0; i < 10; ++i) {
      // The returned map is a temporary, destroyed at the end of the statement, so destruction
      // overlaps with the other threads as well.
      EXPECT_NE(Map::create(nullptr, nullptr, ppi, 144, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                            nullptr, Cim_rasterizer::Color_RGBA()),
                nullptr);
    }
  };
  std::thread first(make_maps, 120.0f), second(make_maps, 160.0f);
  first.join();
  second.join();
  // The reader is stopped only after both makers have finished, so that it reads throughout their
  // work.
  stop = true;
  reader.join();
  // The last map made decides the density, and either thread may have made it.
  EXPECT_TRUE(pixels_per_inch() == 120 || pixels_per_inch() == 160);
  set_pixels_per_inch(96);
  set_points_conversion_factor(72);
}

// A window size alone does not make a view: without a layer there is no spatial reference to
// adopt, so the display properties stay null. The location display is still pulsed, which makes
// its count usable as a pulse counter.
TEST(Map, pulse_without_layers_publishes_nothing) {
  auto callbacks = std::make_shared<Callbacks>();
  auto map = map_make_map(callbacks);
  map->set_size(64, 64);
  EXPECT_FALSE(map->on_pulse_());
  EXPECT_EQ(map->display_properties(), nullptr);
  EXPECT_EQ(callbacks->draw_requests, 0);
  EXPECT_EQ(callbacks->initialized, 0);
  EXPECT_TRUE(callbacks->tracking.empty());
  EXPECT_EQ(map->location_display()->pulse_count(), 1);
}

TEST(Map, first_layer_gives_its_spatial_reference_once_the_size_is_known) {
  // The size first, then the layer: the pulse adopts and initializes.
  {
    auto callbacks = std::make_shared<Callbacks>();
    auto map = map_make_map(callbacks);
    map->set_size(64, 64);
    map->add_layer(Recording_layer::create("a", 3857));
    // This single pulse takes the spatial reference from the layer, makes the display properties,
    // fires the callback and publishes the first frame.
    EXPECT_TRUE(map->on_pulse_());
    ASSERT_NE(map->spatial_reference(), nullptr);
    EXPECT_EQ(map->spatial_reference()->get_ID(), 3857);
    EXPECT_NE(map->display_properties(), nullptr);
    EXPECT_EQ(callbacks->initialized, 1);
    Map_test::pulse_until_settled(*map);
    EXPECT_EQ(callbacks->initialized, 1);
  }
  // The layer first: adopted without a window, announced by the size.
  {
    auto callbacks = std::make_shared<Callbacks>();
    auto map = map_make_map(callbacks);
    map->add_layer(Recording_layer::create("a", 3857));
    // The spatial reference is adopted even though nothing can be published; the view still lacks
    // a size.
    EXPECT_FALSE(map->on_pulse_());
    EXPECT_NE(map->spatial_reference(), nullptr);
    EXPECT_EQ(map->display_properties(), nullptr);
    EXPECT_EQ(callbacks->initialized, 0);
    map->set_size(64, 64);
    // The callback has already run when set_size returns, without waiting for a pulse. The pulse
    // that follows publishes the frame but must not announce the reference a second time.
    EXPECT_EQ(callbacks->initialized, 1);
    EXPECT_TRUE(map->on_pulse_());
    EXPECT_EQ(callbacks->initialized, 1);
  }
}

// A tile layer with the levels of detail at the given resolutions.
class Scheme_tile_layer : public Tile_layer {
 public:
  // Layer is a virtual base, so the most derived class has to initialise it itself. Each level is
  // numbered by the size of the list before it is appended: resolutions 1000, 500, 250 become
  // levels 0, 1, 2.
  explicit Scheme_tile_layer(const std::vector<double>& resolutions) : Layer(Type::tile), Tile_layer(nullptr) {
    for (const double r : resolutions) {
      Slod level;
      level.level = static_cast<int>(scheme_.levels.size());
      level.resolution_x = level.resolution_y = r;
      scheme_.levels.push_back(level);
    }
  }
};

TEST(Map, first_layer_fills_in_the_settings_the_host_left_out) {
  // Before a window size is known the getters answer with what was adopted.
  auto map = map_make_map(nullptr);
  // The finest of these levels is 250, so the adopted zoomed-in limit is 250 / 2 = 125 units per
  // pixel.
  auto tiles = std::make_shared<Scheme_tile_layer>(std::vector<double>{1000, 500, 250});
  tiles->set_maximum_scale(2000);
  const Geometry::Envelope_2D extent(0, 0, 1000, 500);
  // The layer is initialised before it joins, so the first pulse already finds its spatial
  // reference and extent.
  tiles->initialize(Geometry::Spatial_reference::create(3857), nullptr, &extent);
  map->add_layer(tiles);
  EXPECT_FALSE(map->on_pulse_());
  EXPECT_EQ(map->minimum_units_per_pixel(), 125);  // half the finest level
  EXPECT_EQ(map->maximum_scale(), 2000);
  Geometry::Envelope_2D initial;
  EXPECT_TRUE(map->query_extent(initial));
  EXPECT_EQ(initial.xmax, 1000);
  // What the host gave stays.
  auto given = map_make_map(nullptr);
  // Set before the pulse that adopts settings, so the layer's 2000 must not replace it.
  given->set_maximum_scale(500);
  auto other = std::make_shared<Scheme_tile_layer>(std::vector<double>{});
  other->set_maximum_scale(2000);
  other->initialize(Geometry::Spatial_reference::create(3857), nullptr, &extent);
  given->add_layer(other);
  given->on_pulse_();
  EXPECT_EQ(given->maximum_scale(), 500);
  // NaN marks a limit that neither the host nor the layer has given.
  EXPECT_TRUE(std::isnan(given->minimum_units_per_pixel()));  // no levels: none
}

TEST(Map, layer_list_operations) {
  auto log = std::make_shared<Map_test::Hook_log>();
  auto map = map_make_map(nullptr);
  auto a = Recording_layer::create("A", 3857, log);
  auto b = Recording_layer::create("B", 3857, log);
  auto c = Recording_layer::create("C", 3857, log);
  EXPECT_EQ(map->add_layer(a), 0);
  EXPECT_EQ(map->add_layer(b), 1);
  EXPECT_EQ(map->add_layer(c), 2);
  // Joins the names in list order, so one string shows the whole order after each operation.
  auto names = [&] {
    std::string out;
    for (const auto& layer : map->layers()) out += layer->name();
    return out;
  };
  // The second index is the position after the layer has been taken out: moving 0 to 2 turns ABC
  // into BCA. Both indices must lie within the list, hence 3 is refused for three layers, while
  // moving a layer onto its own place succeeds.
  EXPECT_TRUE(map->move_layer(0, 2));
  EXPECT_EQ(names(), "BCA");
  EXPECT_FALSE(map->move_layer(2, 3));
  EXPECT_FALSE(map->move_layer(-1, 0));
  EXPECT_TRUE(map->move_layer(1, 1));
  // Removal reports a bad index by an exception, unlike move_layer and insert_layer, which return
  // false. The list is unchanged afterwards.
  EXPECT_THROW(map->remove_layer(5), std::out_of_range);
  EXPECT_EQ(names(), "BCA");
  auto d = Recording_layer::create("D", 3857, log);
  EXPECT_TRUE(map->insert_layer(d, 0));
  auto e = Recording_layer::create("E", 3857, log);
  // An index equal to the current size, here 4 for DBCA, is accepted and appends.
  EXPECT_TRUE(map->insert_layer(e, 4));
  EXPECT_EQ(names(), "DBCAE");
  // Outside the list the layer does not join the map.
  auto f = Recording_layer::create("F", 3857, log);
  EXPECT_FALSE(map->insert_layer(f, 9));
  EXPECT_EQ(f->bound_map(), nullptr);
  map->remove_layer(0);
  EXPECT_EQ(d->bound_map(), nullptr);
  EXPECT_EQ(names(), "BCAE");

  // Only 2D layers join a map.
  class Not_2d : public Layer {
   public:
    // The type tag is the one a genuine 2D layer may carry, so the refusal has to come from the
    // class, which does not derive from Layer_2D.
    Not_2d() : Layer(Type::graphics) {}
  };
  try {
    map->add_layer(std::make_shared<Not_2d>());
    FAIL() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& failure) {
    EXPECT_STREQ(failure->what(), "Layer type can not be added to a 2D map");
    EXPECT_STREQ(failure->where(),
                 "int Kaldo_pelltide::Map_renderer::Map::add_layer(const "
                 "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer>&)");
  }
  EXPECT_EQ(names(), "BCAE");

  // Destroying the map unbinds the layers from the last to the first.
  log->entries.clear();
  map.reset();
  EXPECT_EQ(log->entries, (std::vector<std::string>{"unbind E", "unbind A", "unbind C", "unbind B"}));
}

TEST(Map, finds_layers_nested_in_groups_and_the_special_layers) {
  auto map = map_make_map(nullptr);
  auto outer = Group_layer_2D::create(nullptr);
  auto inner = Group_layer_2D::create(nullptr);
  auto deep = Recording_layer::create("deep");
  auto empty = Group_layer_2D::create(nullptr);
  // The empty group goes in first so that the search for the first non-group layer has to step
  // past it, then descend through outer and inner to reach deep.
  map->add_layer(empty);
  map->add_layer(outer);
  outer->add_layer(inner);
  inner->add_layer(deep);
  EXPECT_EQ(map->find_layer_by_id(deep->id()), deep);
  EXPECT_EQ(map->find_layer_by_id(-5), nullptr);
  {
    // The layer manager is used with the map lock held by the caller.
    std::lock_guard<std::mutex> lock(map->map_lock());
    EXPECT_EQ(map->layer_manager()->get_first_non_group_layer(), deep);
  }
  // Nobody added this layer, yet it exists and is bound to the map. The accessor returns a
  // reference to the same stored pointer at each call, which the address comparison checks.
  auto& gps = map->GPS_layer();
  ASSERT_NE(gps, nullptr);
  EXPECT_EQ(&map->GPS_layer(), &gps);
  EXPECT_EQ(gps->bound_map(), map.get());
  EXPECT_EQ(map->find_layer_by_id(gps->id()), gps);
  // Mixes a nested layer, the GPS layer and a group, since one lookup has to cover all three
  // kinds.
  const auto found = map->find_layers_by_ids({deep->id(), gps->id(), inner->id()});
  EXPECT_EQ(found.size(), 3u);
  EXPECT_EQ(found.at(gps->id()), gps);
  EXPECT_NE(map->label_engine(), nullptr);
}

TEST(Map, consecutive_canvas_layers_share_a_drawable) {
  auto map = map_make_map(nullptr);
  // These layers go straight to a layer manager and not through add_layer, so the helper binds
  // them to the map by hand.
  auto canvas = [&](int drawable_break) {
    auto layer = Map_test::Empty_canvas_layer::create();
    layer->set_drawable_break(drawable_break);
    layer->bind_to_map_(map.get());
    return layer;
  };
  // With no breaks, three layers share one drawable. start_new on the second layer cuts before it,
  // and end_after on the first cuts behind it, so both split three layers into 1 and 2.
  struct Case {
    std::vector<int> breaks;
    std::vector<std::size_t> sizes;  // canvas layers per drawable
  };
  const Case cases[] = {
      {{0, 0, 0}, {3}},
      {{0, Canvas_layer::start_new, 0}, {1, 2}},
      {{Canvas_layer::end_after, 0, 0}, {1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<Layer>> layers;
    for (int b : c.breaks) layers.push_back(canvas(b));
    // A manager of its own, apart from the one the map uses, so its drawables come only from the
    // list passed in.
    auto manager = Map::Layer_manager::create(map.get());
    manager->populate_drawables_(layers);
    ASSERT_EQ(manager->drawables().size(), c.sizes.size());
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      auto drawable = std::dynamic_pointer_cast<Canvas_drawable>(manager->drawables()[i].drawable);
      ASSERT_NE(drawable, nullptr);
      EXPECT_EQ(drawable->canvas_layers().size(), c.sizes[i]);
    }
    // Being placed in a drawable takes one binding lock on each canvas layer, and clear_drawables
    // gives it back. A count left above zero would mean a layer still held by a drawable that is
    // gone.
    for (const auto& layer : layers) EXPECT_EQ(std::dynamic_pointer_cast<Canvas_layer>(layer)->binding_lock_count(), 1);
    manager->clear_drawables();
    for (const auto& layer : layers) EXPECT_EQ(std::dynamic_pointer_cast<Canvas_layer>(layer)->binding_lock_count(), 0);
  }
  // A group's tile and canvas layers take its place, in order.
  auto group = Group_layer_2D::create(nullptr);
  auto tiles = std::make_shared<Scheme_tile_layer>(std::vector<double>{});
  group->add_layer(tiles);
  group->add_layer(canvas(0));
  map->add_layer(group);
  auto manager = Map::Layer_manager::create(map.get());
  manager->populate_drawables_({group});
  ASSERT_EQ(manager->drawables().size(), 2u);
  // The tile layer is its own drawable, so the very same object is expected here, while the canvas
  // layer is wrapped in a Canvas_drawable.
  EXPECT_EQ(manager->drawables()[0].drawable, std::static_pointer_cast<Drawable>(tiles));
  EXPECT_NE(std::dynamic_pointer_cast<Canvas_drawable>(manager->drawables()[1].drawable), nullptr);
}

TEST(Map, track_drawing_tells_busy_and_idle_once_each) {
  auto callbacks = std::make_shared<Callbacks>();
  auto map = map_make_map(callbacks);
  map->set_size(64, 64);
  auto layer = Recording_layer::create("busy");
  // Busy for 5 pulses out of the 20 below, which leaves enough idle ones to show that "stopped" is
  // sent on the change and not repeated with each idle pulse.
  layer->busy_pulses = 5;
  map->add_layer(layer);
  for (int i = 0; i < 20; ++i) map->on_pulse_();
  EXPECT_EQ(callbacks->tracking, (std::vector<std::string>{"started", "stopped"}));
  // The layer is handed the map's own dispatch thread during the pulses.
  EXPECT_EQ(layer->dispatch_seen, map->dispatch_thread());
}

TEST(Map, content_changes_prepare_required_drawables_twice) {
  auto map = map_make_map(nullptr);
  map->set_size(64, 64);
  auto layer = Recording_layer::create("a");
  layer->wants_render_properties = true;
  map->add_layer(layer);
  Map_test::pulse_until_settled(*map);
  // Settling takes an unspecified number of prepares, so the checks below count from here.
  const int prepares = layer->prepares;
  EXPECT_EQ(layer->unchanged_view_prepares, 0);
  layer->content_changes = true;
  // The first pass leaves the wanted render properties missing, so the same pulse prepares again.
  // The view has not moved between the two passes, which is why exactly one prepare is counted as
  // having an unchanged view.
  EXPECT_TRUE(map->on_pulse_());
  EXPECT_EQ(layer->prepares, prepares + 2);
  EXPECT_EQ(layer->unchanged_view_prepares, 1);
  // With render properties from the first pass there is no second.
  layer->produce_render_properties = true;
  layer->content_changes = true;
  EXPECT_TRUE(map->on_pulse_());
  // Counted from the same base: two prepares from the earlier pulse and a single one from this
  // pulse.
  EXPECT_EQ(layer->prepares, prepares + 3);
}

TEST(Map, set_grid_requests_a_frame_only_for_another_grid) {
  auto map = map_make_map(nullptr);
  map->set_size(64, 64);
  map->add_layer(Recording_layer::create("a"));
  Map_test::pulse_until_settled(*map);
  // Hidden grids: their content is not what this counts.
  auto grid = Grid_layer::create(Grid_layer::grid_lat_lon, -1);
  grid->set_visible(false);
  map->set_grid(grid);
  // The grid is bound by set_grid itself, before any pulse.
  EXPECT_EQ(grid->bound_map(), map.get());
  EXPECT_TRUE(map->on_pulse_());
  Map_test::pulse_until_settled(*map);
  // The same pointer again is no change, so the settled map has nothing to publish.
  map->set_grid(grid);
  EXPECT_FALSE(map->on_pulse_());
  auto other = Grid_layer::create(Grid_layer::grid_lat_lon, -1);
  other->set_visible(false);
  // A different object counts as a change even though it was created with the same arguments and
  // is hidden as well.
  map->set_grid(other);
  EXPECT_TRUE(map->on_pulse_());
  // The replaced grid leaves the map.
  EXPECT_EQ(grid->bound_map(), nullptr);
}

TEST(Map, wrap_around_waits_until_every_layer_is_initialized) {
  auto map = map_make_map(nullptr);
  map->set_size(64, 64);
  auto ready = Recording_layer::create("ready", 3857);
  map->add_layer(ready);
  Map_test::pulse_until_settled(*map);
  class Late_layer : public Drawable_layer_2D {
   public:
    // Unlike Recording_layer here, this one has no spatial reference until the test calls
    // initialize, which keeps it in the uninitialised state for as long as needed.
    Late_layer() : Layer(Type::graphics), Drawable_layer_2D(nullptr, Type::graphics) {}
  };
  auto late = std::make_shared<Late_layer>();
  map->add_layer(late);
  // Enabling is only a request; a pulse decides it, and the uninitialised layer holds the decision
  // back.
  map->enable_wrap_around();
  Map_test::pulse_until_settled(*map);
  EXPECT_FALSE(map->wrap_around_enabled());
  const Geometry::Envelope_2D extent(-1000, -1000, 1000, 1000);
  // The request is still pending, so once the layer is initialised one pulse is enough and
  // enable_wrap_around need not be called again.
  late->initialize(Geometry::Spatial_reference::create(3857), nullptr, &extent);
  map->on_pulse_();
  EXPECT_TRUE(map->wrap_around_enabled());
  EXPECT_TRUE(map->display_properties()->wrap_around());
  // A layer that cannot wrap keeps it off.
  auto fixed = map_make_map(nullptr);
  fixed->set_size(64, 64);
  auto stays = Recording_layer::create("stays", 3857);
  // The layer is initialised, so this time the refusal comes from the layer's own answer and not
  // from waiting.
  stays->wraps = false;
  fixed->add_layer(stays);
  fixed->enable_wrap_around();
  Map_test::pulse_until_settled(*fixed);
  EXPECT_FALSE(fixed->wrap_around_enabled());
}

TEST(Map, layers_read_the_world_width_while_the_spatial_reference_arrives) {
  // Layers ask for the world's width from their own threads (a moved canvas
  // graphic folds into the central world) while the pulse gives the map its
  // spatial reference from the first layer.
  auto map = map_make_map(nullptr);
  map->set_size(64, 64);
  std::atomic<bool> stop{false};
  std::thread layer_thread([&] {
    while (!stop) {
      // The reader may see just two results: -1 before the spatial reference arrives, and the full
      // Web Mercator width, about 40075016.69 metres, after it. Anything between would be a
      // half-finished state.
      const double width = map->wrap_around_boundary();
      EXPECT_TRUE(width == -1 || std::fabs(width - 2 * 20037508.342789244) < 1e-3) << width;
    }
  });
  // The layer is added while the reader is running, so the adoption in the next pulse happens
  // under concurrent reads.
  map->add_layer(Recording_layer::create("first", 3857));
  Map_test::pulse_until_settled(*map);
  stop = true;
  layer_thread.join();
  EXPECT_NEAR(map->wrap_around_boundary(), 2 * 20037508.342789244, 1e-3);
}

TEST(Map, pulse_thread_runs_from_un_pause_and_again_after_pause) {
  auto map = map_make_map(nullptr, true);
  // The location display counts one for each pulse, which shows from outside that the pulse thread
  // is running.
  const auto pulses = [&] { return map->location_display()->pulse_count(); };
  // Paused before it ever ran: the stop request must not stop the first run.
  map->pause(nullptr, false);
  map->un_pause(nullptr);
  // Polls with a limit of 20 seconds, so a pulse thread that never starts fails the test instead
  // of hanging it.
  auto wait_for_pulses = [&](int count) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pulses() < count && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pulses() >= count;
  };
  EXPECT_TRUE(wait_for_pulses(2));
  map->pause(nullptr, false);
  // Read after pause, so reaching two more than this needs pulses from the restarted thread.
  const int paused_at = pulses();
  map->un_pause(nullptr);
  EXPECT_TRUE(wait_for_pulses(paused_at + 2));
  map->pause(nullptr, false);
}

TEST(Map, goes_when_its_pulse_thread_lets_go_last) {
  // A draw request holds the map while the host lets go of it, so the Pulse
  // thread drops the last reference: the map must still be destroyed (its
  // destructor joins that very thread).
  struct Holding_callback : Map::Draw_request_callback {
    // A weak reference, because the map owns its callback: a shared one would form a cycle and the
    // map would never go.
    std::weak_ptr<Map> map;
    std::promise<void> holding;
    std::shared_future<void> host_let_go;
    // Lets only the first draw request through. A later one would set the promise a second time,
    // which throws.
    std::atomic<bool> armed{true};
    void request_draw() override {
      if (!armed.exchange(false)) return;
      // Held until the function returns. By then the host has dropped its own reference, so this
      // one is the last and the map is destroyed on the pulse thread.
      const std::shared_ptr<Map> held = map.lock();
      holding.set_value();
      host_let_go.wait();
    }
  };
  auto callback = std::make_shared<Holding_callback>();
  std::promise<void> host_let_go;
  callback->host_let_go = host_let_go.get_future().share();
  std::future<void> holding = callback->holding.get_future();
  auto map = Map_test::make_map(nullptr, callback, nullptr, true);
  map->set_size(64, 64);
  map->add_layer(Recording_layer::create("a", 3857));
  // Assigned before un_pause, so the pulse thread finds the map when it first asks for a frame.
  callback->map = map;
  map->un_pause(nullptr);
  // Waits until the callback holds the map; otherwise the reset below could be the last release
  // and the destructor would run on the test thread.
  ASSERT_EQ(holding.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  map.reset();
  host_let_go.set_value();
  // Once destroyed, the map no longer holds its callback.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Destruction happens on the other thread, so the count is polled. When it drops to 1 only the
  // test's own pointer is left.
  while (callback.use_count() > 1 && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(callback.use_count(), 1);
}

TEST(Map, worker_pool_lives_from_the_first_map_to_the_last) {
  // Holds only if no map from an earlier test is still alive, since the pool is shared by the
  // whole process.
  ASSERT_EQ(Dispatch_thread::thread_pool(), nullptr);
  auto first = map_make_map(nullptr);
  Common::Queued_thread::Pool* pool = Dispatch_thread::thread_pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->thread_count(), Common::Thread::get_processor_count());
  auto second = map_make_map(nullptr);
  EXPECT_EQ(Dispatch_thread::thread_pool(), pool);
  // The map that started the pool may go first; the pool lasts as long as any map remains.
  first.reset();
  EXPECT_EQ(Dispatch_thread::thread_pool(), pool);
  second.reset();
  EXPECT_EQ(Dispatch_thread::thread_pool(), nullptr);
  // A map made after the pool has gone starts a new one, again with one thread per processor.
  auto third = map_make_map(nullptr);
  ASSERT_NE(Dispatch_thread::thread_pool(), nullptr);
  EXPECT_EQ(Dispatch_thread::thread_pool()->thread_count(), Common::Thread::get_processor_count());
}

TEST(Map, layer_changes_while_frames_are_prepared) {
  // A host thread reshapes groups and the layer list while the pulse runs:
  // the map lock is taken before group mutexes, never inside one.
  auto map = map_make_map(nullptr);
  map->set_size(64, 64);
  auto group = Group_layer_2D::create(nullptr);
  map->add_layer(Recording_layer::create("base"));
  map->add_layer(group);
  std::atomic<bool> stop{false};
  std::thread pulser([&] {
    while (!stop) map->on_pulse_();
  });
  // Each round changes something the pulse may be reading: the group's children, their opacity,
  // the group's visibility or the layer order. The lookup by id walks the groups as well, so it
  // meets both kinds of lock.
  for (int i = 0; i < 200; ++i) {
    auto child = Recording_layer::create("child");
    group->add_layer(child);
    child->set_opacity(i % 2 ? 0.5f : 1.0f);
    group->set_visible(i % 3 != 0);
    if (i % 4 == 0) map->move_layer(0, 1);
    // Keeps the group at three children at most: the fourth one added pushes out the oldest.
    if (group->layer_count() > 3) group->remove_layer(0);
    map->find_layer_by_id(child->id());
  }
  stop = true;
  pulser.join();
  // The moves above swap the two layers, so the group is looked up by identity instead of assuming
  // its index.
  map->remove_layer(map->layers()[0] == group ? 0 : 1);
  // The group is unbound by the removal itself, whereas its children are checked only after the
  // next pulse has published a frame without them.
  EXPECT_EQ(group->bound_map(), nullptr);
  // The children leave with the last published frame that draws them.
  EXPECT_TRUE(map->on_pulse_());
  for (const auto& child : group->get_layers()) {
    EXPECT_EQ(std::dynamic_pointer_cast<Layer_2D>(child)->bound_map(), nullptr);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
