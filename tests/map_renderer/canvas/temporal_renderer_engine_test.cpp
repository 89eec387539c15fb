// Temporal_renderer_engine on the GPU graphics layer bound to a real map:
// tracks in time order, the latest observation of each and what is drawn
// again as graphics come and go (told by symbols that record every build),
// and a track drawn on headless Mesa GL with its line and latest symbol; on
// the CPU graphics layer: its latest set and redraw areas.
#include "map_renderer/canvas/temporal_renderer_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/group_layer_2d.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/renderers/temporal_renderer.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Color = Cim_rasterizer::Color_RGBA;
using Test_support::Rgba;
using Test_support::Rgba_image;

// One build of a graphic: the symbol's name, the graphic's identifier (-1
// for a track line) and its vertices.
struct Build {
  std::string symbol;
  int id;
  std::vector<Geometry::Point_2D> points;
};
using Build_log = std::vector<Build>;

// Records every build and builds nothing.
class Recording_symbol : public Symbol_2D {
 public:
  Recording_symbol(std::string name, std::shared_ptr<Build_log> log)
      : Symbol_2D(Symbol_type::simple_line_symbol, Color(0, 0, 0, 255)), name_(std::move(name)), log_(std::move(log)) {}
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Recording_symbol>(name_, log_); }
  bool register_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>&, double, double, float,
                                                   const Geometry::Point_2D&,
                                                   const std::shared_ptr<Graphic>& graphic) const override {
    Build build{name_, graphic->id(), {}};
    if (const auto* vertices = dynamic_cast<const Geometry::Multi_vertex_geometry*>(graphic->geometry().get())) {
      for (int i = 0; i < vertices->get_point_count(); ++i) build.points.push_back(vertices->get_xy(i));
    }
    log_->push_back(build);
    return nullptr;
  }
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&, std::shared_ptr<Multi_sequence>,
                                         double, double, float, const Geometry::Point_2D&,
                                         const std::shared_ptr<Graphic>&) const override {}

 private:
  std::string name_;
  std::shared_ptr<Build_log> log_;
};

// Builds at once on the changing thread, as the label layer does, so every
// build is in the log when the change returns.
class Synchronous_layer : public Graphics_layer {
 public:
  static std::shared_ptr<Synchronous_layer> create() {
    auto layer = std::make_shared<Synchronous_layer>(Private_key());
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    return layer;
  }
  explicit Synchronous_layer(Private_key key) : Layer(Type::graphics), Graphics_layer(key, nullptr) {
    set_asynchronous_updates_(0);
  }
};

std::shared_ptr<Simple_renderer> simple(const std::shared_ptr<Symbol>& symbol) {
  auto renderer = Simple_renderer::create();
  renderer->set_symbol(symbol);
  return renderer;
}

std::shared_ptr<Graphic_2D> observation(double x, double y, std::initializer_list<std::pair<const char*, Variant>> attributes) {
  auto made = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(x, y));
  for (const auto& attribute : attributes) made->set_attribute(attribute.first, attribute.second);
  return made;
}

class Temporal_engine_GL : public Test_support::Gl_test {
 protected:
  Temporal_engine_GL() {
    renderer_->set_observation_renderer(simple(std::make_shared<Recording_symbol>("observation", log_)));
    renderer_->set_latest_observation_renderer(simple(std::make_shared<Recording_symbol>("latest", log_)));
    renderer_->set_track_renderer(simple(std::make_shared<Recording_symbol>("track", log_)));
    renderer_->set_track_id_field("track");
    layer_->set_start_time_field("t");
    layer_->set_end_time_field("t_end");
    map_->add_layer(layer_);
  }

  // The symbol of the graphic's last build ("" when it was not built).
  std::string last_symbol(int id) const {
    for (auto it = log_->rbegin(); it != log_->rend(); ++it) {
      if (it->id == id) return it->symbol;
    }
    return "";
  }
  // The x of the vertices of every track line built, in build order.
  std::vector<std::vector<double>> lines() const {
    std::vector<std::vector<double>> result;
    for (const Build& build : *log_) {
      if (build.symbol != "track") continue;
      result.emplace_back();
      for (const auto& p : build.points) result.back().push_back(p.x);
    }
    return result;
  }
  // The graphics built since the log was last cleared, with their symbols.
  std::map<int, std::string> built() const {
    std::map<int, std::string> result;
    for (const Build& build : *log_) {
      if (build.id >= 0) result[build.id] = build.symbol;
    }
    return result;
  }

  std::shared_ptr<Build_log> log_ = std::make_shared<Build_log>();
  std::shared_ptr<Temporal_renderer> renderer_ = Temporal_renderer::create();
  std::shared_ptr<Map> map_ = Graphics_test::make_map(64, 48);
  std::shared_ptr<Synchronous_layer> layer_ = Synchronous_layer::create();
};

TEST_F(Temporal_engine_GL, a_track_runs_in_time_order_and_its_last_observation_is_the_latest) {
  // x is the time, so that the line's vertices show the order.
  const int t30 = layer_->add_graphic(observation(30, 0, {{"track", "A"}, {"t", 30}}));
  const int t10 = layer_->add_graphic(observation(10, 0, {{"track", "A"}, {"t", 10}}));
  const int t20 = layer_->add_graphic(observation(20, 0, {{"track", "A"}, {"t", 20}}));
  log_->clear();
  layer_->set_renderer(renderer_);
  ASSERT_TRUE(renderer_->engine());
  EXPECT_EQ(lines(), (std::vector<std::vector<double>>{{10, 20, 30}}));
  // The layer rebuilds every graphic after binding the renderer: the latest
  // observation keeps its symbol through that second build.
  EXPECT_EQ(built(), (std::map<int, std::string>{{t10, "observation"}, {t20, "observation"}, {t30, "latest"}}));
  EXPECT_EQ(renderer_->time_stamp_field(), "t");
  EXPECT_EQ(renderer_->time_extent(), map_->time_extent());

  // A later observation takes over: the old latest one is drawn again as an
  // ordinary observation, the new one as the latest.
  log_->clear();
  const int t40 = layer_->add_graphic(observation(40, 0, {{"track", "A"}, {"t", 40}}));
  EXPECT_EQ(last_symbol(t30), "observation");
  EXPECT_EQ(last_symbol(t40), "latest");
  EXPECT_EQ(last_symbol(t10), "");
  EXPECT_EQ(lines(), (std::vector<std::vector<double>>{{10, 20, 30, 40}}));

  // Removing it hands the latest back.
  log_->clear();
  layer_->remove_graphic(t40);
  EXPECT_EQ(built(), (std::map<int, std::string>{{t30, "latest"}}));
  EXPECT_EQ(lines(), (std::vector<std::vector<double>>{{10, 20, 30}}));

  // Any later rebuild of the layer keeps the latest symbol where it belongs.
  log_->clear();
  layer_->regenerate_graphics();
  EXPECT_EQ(built(), (std::map<int, std::string>{{t10, "observation"}, {t20, "observation"}, {t30, "latest"}}));
}

TEST_F(Temporal_engine_GL, which_graphics_form_tracks_and_which_is_latest) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, std::vector<std::pair<const char*, Variant>>>> graphics;  // x, attributes
    bool hide_first;
    std::int64_t offset;
    std::vector<std::vector<double>> lines;  // x of each line, tracks in id order
    std::vector<double> latest;              // x of the latest graphics
  };
  const Case cases[] = {
      // A line needs two points: tracks of one graphic show only in the
      // latest set.
      {"no track id: the track of the empty id",
       {{2, {{"t", 2}}}, {1, {{"t", 1}}}, {3, {{"t", 3}, {"track", "B"}}}},
       false, 0, {{1, 2}}, {2, 3}},
      {"no time and no track id: in no track",
       {{1, {{"t", 1}}}, {2, {{"t", 2}}}, {7, {}}},
       false, 0, {{1, 2}}, {2}},
      {"a track id without time: a track of its own, in the order of the ids",
       {{7, {{"track", "C"}}}, {8, {{"track", "C"}}}},
       false, 0, {{7, 8}}, {8}},
      {"equal times: the greater id is latest",
       {{1, {{"t", 5}, {"track", "A"}}}, {2, {{"t", 5}, {"track", "A"}}}},
       false, 0, {{1, 2}}, {2}},
      {"the end time stands in for a missing start, offset applied",
       {{58, {{"t_end", 58}, {"track", "A"}}}, {52, {{"t", 52}, {"track", "A"}}}, {60, {{"t", 60}, {"track", "A"}}}},
       false, 5, {{52, 58, 60}}, {60}},
      {"with both, the start time counts",
       {{10, {{"t", 10}, {"t_end", 90}, {"track", "A"}}}, {20, {{"t", 20}, {"track", "A"}}}},
       false, 0, {{10, 20}}, {20}},
      {"a hidden graphic takes no part",
       {{30, {{"t", 30}, {"track", "A"}}}, {10, {{"t", 10}, {"track", "A"}}}, {20, {{"t", 20}, {"track", "A"}}}},
       true, 0, {{10, 20}}, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = Synchronous_layer::create();
    layer->set_start_time_field("t");
    layer->set_end_time_field("t_end");
    layer->set_time_offset(c.offset);
    const int index = map_->add_layer(layer);
    std::map<int, double> x_of;
    bool first = true;
    for (const auto& g : c.graphics) {
      auto made = Graphic_2D::create(nullptr, std::make_shared<Geometry::Point>(g.first, 0));
      for (const auto& attribute : g.second) made->set_attribute(attribute.first, attribute.second);
      if (first && c.hide_first) made->set_visible(false);
      first = false;
      x_of[layer->add_graphic(made)] = g.first;
    }
    log_->clear();
    layer->set_renderer(renderer_->clone());
    EXPECT_EQ(lines(), c.lines);
    std::vector<double> latest;
    for (const auto& entry : built()) {
      if (entry.second == "latest") latest.push_back(x_of[entry.first]);
    }
    std::sort(latest.begin(), latest.end());
    EXPECT_EQ(latest, c.latest);
    map_->remove_layer(index);
  }
}

TEST_F(Temporal_engine_GL, binding_and_unbinding) {
  // A layer that holds no graphics gets no engine; nor does a renderer
  // without an owner.
  const auto group = Group_layer_2D::create(nullptr);
  renderer_->on_bind_to_layer(group);
  EXPECT_FALSE(renderer_->engine());
  Temporal_renderer unowned(*renderer_);
  EXPECT_THROW(unowned.on_bind_to_layer(layer_), std::bad_weak_ptr);

  layer_->add_graphic(observation(1, 0, {{"track", "A"}, {"t", 1}}));
  layer_->add_graphic(observation(2, 0, {{"track", "A"}, {"t", 2}}));
  layer_->set_renderer(renderer_);
  EXPECT_EQ(lines().size(), 1u);
  // Once another renderer is installed, changes no longer reach the engine.
  layer_->set_renderer(simple(std::make_shared<Recording_symbol>("plain", log_)));
  log_->clear();
  const int id = layer_->add_graphic(observation(3, 0, {{"track", "A"}, {"t", 3}}));
  EXPECT_EQ(built(), (std::map<int, std::string>{{id, "plain"}}));
  EXPECT_TRUE(lines().empty());
}

TEST_F(Temporal_engine_GL, a_track_id_that_is_no_text_fails_the_change) {
  layer_->set_renderer(renderer_);
  const auto bad = observation(1, 0, {{"track", 5}, {"t", 1}});
  try {
    layer_->add_graphic(bad);
    FAIL() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Value is not a string");
  }
}

// The engine on the CPU graphics layer: its latest set and the areas it asks
// to draw again.
class Canvas_tracks_layer : public Graphics_canvas_layer {
 public:
  Canvas_tracks_layer() : Layer(Type::canvas), Graphics_canvas_layer(Private_key(), nullptr) {}
  double fringe_scale() const { return get_fringe_scale_(); }
};

class Temporal_engine_canvas : public ::testing::Test {
 protected:
  void SetUp() override {
    layer_->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    map_->add_layer(layer_);
    layer_->set_start_time_field("t");
    renderer_->set_observation_renderer(simple(Simple_marker_symbol::create()));
    renderer_->set_track_id_field("track");
    layer_->set_renderer(renderer_);
  }
  void TearDown() override { map_->remove_layer(0); }

  std::shared_ptr<Graphic_2D> add(double x, double y, std::initializer_list<std::pair<const char*, Variant>> attributes) {
    auto made = observation(x, y, attributes);
    layer_->add_graphic(made);
    return made;
  }
  std::unordered_set<std::shared_ptr<Graphic>> latest() {
    Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
    return layer_->latest_graphics_();
  }
  // The union of the graphics' drawn envelopes.
  Geometry::Envelope_2D drawn(std::initializer_list<std::shared_ptr<Graphic_2D>> graphics) {
    Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
    Geometry::Envelope_2D envelope;
    for (const auto& graphic : graphics) envelope.merge(layer_->get_graphic_envelope_(graphic, scale_()));
    return envelope;
  }
  double scale_() { return static_cast<Canvas_tracks_layer&>(*layer_).fringe_scale(); }
  static void expect_box(const Geometry::Envelope_2D& actual, const Geometry::Envelope_2D& expected) {
    ASSERT_FALSE(actual.is_empty());
    EXPECT_DOUBLE_EQ(actual.xmin, expected.xmin);
    EXPECT_DOUBLE_EQ(actual.ymin, expected.ymin);
    EXPECT_DOUBLE_EQ(actual.xmax, expected.xmax);
    EXPECT_DOUBLE_EQ(actual.ymax, expected.ymax);
  }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(200, 100);
  std::shared_ptr<Canvas_tracks_layer> layer_ = std::make_shared<Canvas_tracks_layer>();
  std::shared_ptr<Temporal_renderer> renderer_ = Temporal_renderer::create();
};

TEST_F(Temporal_engine_canvas, additions_redraw_the_new_graphic_its_neighbours_and_the_old_latest) {
  const auto t30 = add(30, 10, {{"track", "A"}, {"t", 30}});
  const auto t10 = add(10, 20, {{"track", "A"}, {"t", 10}});
  const auto t20 = add(20, 30, {{"track", "A"}, {"t", 20}});
  const auto other = add(100, 60, {{"track", "B"}, {"t", 5}});
  EXPECT_EQ(latest(), (std::unordered_set<std::shared_ptr<Graphic>>{t30, other}));

  layer_->take_update_envelope_();
  const auto t40 = add(40, 40, {{"track", "A"}, {"t", 40}});
  // The old latest one is also the new one's neighbour.
  expect_box(layer_->take_update_envelope_(), drawn({t30, t40}));
  EXPECT_EQ(latest(), (std::unordered_set<std::shared_ptr<Graphic>>{t40, other}));

  // Between 10 and 20: both neighbours, the latest set unchanged.
  const auto t15 = add(15, 50, {{"track", "A"}, {"t", 15}});
  expect_box(layer_->take_update_envelope_(), drawn({t10, t15, t20}));
  EXPECT_EQ(latest(), (std::unordered_set<std::shared_ptr<Graphic>>{t40, other}));

  // A removal redraws every graphic and hands the latest back.
  const auto gone = drawn({t40});
  layer_->remove_graphic(t40->id());
  auto expected = drawn({t10, t15, t20, t30, other});
  expected.merge(gone);
  expect_box(layer_->take_update_envelope_(), expected);
  EXPECT_EQ(latest(), (std::unordered_set<std::shared_ptr<Graphic>>{t30, other}));

  // Updates change nothing on this layer.
  renderer_->engine()->on_temporal_graphics_updated({t10->id()});
  EXPECT_TRUE(layer_->take_update_envelope_().is_empty());
  EXPECT_EQ(latest(), (std::unordered_set<std::shared_ptr<Graphic>>{t30, other}));
  EXPECT_EQ(renderer_->time_stamp_field(), "t");
}

TEST_F(Temporal_engine_canvas, a_load_queues_the_track_lines_first_and_marks_the_latest) {
  const auto red = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 8, Color(255, 0, 0, 255));
  const auto blue = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 8, Color(0, 0, 255, 255));
  renderer_->set_observation_renderer(simple(red));
  renderer_->set_latest_observation_renderer(simple(blue));
  renderer_->set_track_renderer(simple(Simple_line_symbol::create(Color(0, 0, 0, 255), 2, Simple_line_symbol_style::solid)));
  layer_->set_time_filtering(true);
  const auto t30 = add(30, 10, {{"track", "A"}, {"t", 30}});
  add(10, 20, {{"track", "A"}, {"t", 10}});
  add(20, 30, {{"track", "A"}, {"t", 20}});

  auto pass = std::make_shared<Canvas_layer::Render_properties>();
  pass->set_resolution(1);
  pass->set_scale(3779.5275590551178);
  const Geometry::Envelope_2D area(0, 0, 200, 100);
  pass->set_envelope_information_({area}, area, Geometry::Point_2D(100, 50), 0);
  Canvas_layer::Item::Queue queue;
  std::thread loader([&] { layer_->load_items_for_display_(queue, pass); });
  std::vector<std::pair<std::shared_ptr<Geometry::Geometry>, std::shared_ptr<Cim_rasterizer::Symbol>>> posted;
  for (;;) {
    auto item = queue.get_item(true);
    const bool end = !item->geometry;
    if (!end) posted.emplace_back(item->geometry, item->symbols.empty() ? nullptr : item->symbols.front().first);
    queue.cache().add_item(item);
    if (end) break;
  }
  loader.join();
  // The line through 10, 20, 30, then the graphics in the layer's order,
  // the latest one with its own symbol.
  ASSERT_EQ(posted.size(), 4u);
  const auto* line = dynamic_cast<const Geometry::Multi_vertex_geometry*>(posted[0].first.get());
  ASSERT_TRUE(line != nullptr);
  ASSERT_EQ(line->get_point_count(), 3);
  EXPECT_EQ(line->get_xy(0).x, 10);
  EXPECT_EQ(line->get_xy(2).x, 30);
  EXPECT_EQ(posted[1].second, blue->get_internal_symbol());
  EXPECT_EQ(posted[2].second, red->get_internal_symbol());
  EXPECT_EQ(posted[3].second, red->get_internal_symbol());
  EXPECT_EQ(latest(), (std::unordered_set<std::shared_ptr<Graphic>>{t30}));
}

// The engine on the layer as applications use it (built on the dispatch
// workers), drawn: red observations, the blue latest one, the black line.
class Temporal_track_GL : public Test_support::Gl_test {
 protected:
  static constexpr int k_width = 64;
  static constexpr int k_height = 48;

  Temporal_track_GL() : frame_(k_width, k_height) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
    map_->add_layer(layer_);
    if (auto buffer = layer_->graphic_buffer()) buffer->set_update_interval_ms(0);
  }
  Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  Rgba_image settle_and_draw() {
    EXPECT_TRUE(Graphics_test::settle(*map_, {layer_.get()}, [this] {
      if (auto buffer = layer_->graphic_buffer()) buffer->set_update_interval_ms(0);
      draw();
    }));
    return draw();
  }

  Symbol_test::Unit_points unit_;
  std::shared_ptr<Map> map_ = Graphics_test::make_map(k_width, k_height);
  std::shared_ptr<Graphics_layer> layer_ = Graphics_test::make_layer();
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Temporal_track_GL, the_line_runs_under_the_observations_and_the_latest_is_blue) {
  const Rgba red{255, 0, 0, 255};
  const Rgba blue{0, 0, 255, 255};
  const Rgba black{0, 0, 0, 255};
  const Rgba white{255, 255, 255, 255};
  auto renderer = Temporal_renderer::create();
  renderer->set_observation_renderer(
      simple(Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color(255, 0, 0, 255))));
  renderer->set_latest_observation_renderer(
      simple(Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color(0, 0, 255, 255))));
  renderer->set_track_renderer(simple(Simple_line_symbol::create(Color(0, 0, 0, 255), 2,
                                                                 Simple_line_symbol_style::solid)));
  renderer->set_track_id_field("track");
  layer_->set_start_time_field("t");
  layer_->set_renderer(renderer);
  // Map y 24 is row 24; the track goes left to right in time.
  layer_->add_graphic(observation(50, 24, {{"track", "A"}, {"t", 3}}));
  layer_->add_graphic(observation(10, 24, {{"track", "A"}, {"t", 1}}));
  const int middle = layer_->add_graphic(observation(30, 24, {{"track", "A"}, {"t", 2}}));
  Rgba_image frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 10, 24, red, 2));
  EXPECT_TRUE(Test_support::pixel_is(frame, 30, 24, red, 2));
  EXPECT_TRUE(Test_support::pixel_is(frame, 50, 24, blue, 2));
  // Between the markers: the line, and nothing above it.
  EXPECT_TRUE(Test_support::pixel_is(frame, 20, 24, black, 8));
  EXPECT_TRUE(Test_support::pixel_is(frame, 40, 24, black, 8));
  EXPECT_TRUE(Test_support::pixel_is(frame, 20, 16, white, 0));

  // Only the middle observation left of its track being removed: the line
  // now skips it (still black between), and the last one stays latest.
  layer_->remove_graphic(middle);
  frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 30, 24, black, 8));
  EXPECT_TRUE(Test_support::pixel_is(frame, 50, 24, blue, 2));

  // A track without graphics leaves no line behind.
  layer_->remove_all_graphics();
  frame = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(frame, white), static_cast<std::size_t>(k_width * k_height));
}

// Taken off the map and bound to it again, the layer rebuilds its graphics
// in a new buffer; the track lines, which are not among them, come back too.
TEST_F(Temporal_track_GL, track_lines_are_drawn_again_when_the_layer_is_bound_again) {
  const Rgba black{0, 0, 0, 255};
  const Rgba white{255, 255, 255, 255};
  auto renderer = Temporal_renderer::create();
  renderer->set_observation_renderer(
      simple(Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color(255, 0, 0, 255))));
  renderer->set_track_renderer(simple(Simple_line_symbol::create(Color(0, 0, 0, 255), 2,
                                                                 Simple_line_symbol_style::solid)));
  renderer->set_track_id_field("track");
  layer_->set_start_time_field("t");
  layer_->set_renderer(renderer);
  layer_->add_graphic(observation(10, 24, {{"track", "A"}, {"t", 1}}));
  layer_->add_graphic(observation(50, 24, {{"track", "A"}, {"t", 2}}));
  EXPECT_TRUE(Test_support::pixel_is(settle_and_draw(), 30, 24, black, 8));

  map_->remove_layer(0);
  EXPECT_TRUE(Test_support::pixel_is(settle_and_draw(), 30, 24, white, 0));
  map_->add_layer(layer_);
  if (auto buffer = layer_->graphic_buffer()) buffer->set_update_interval_ms(0);
  const Rgba_image frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 30, 24, black, 8));
  EXPECT_FALSE(Test_support::pixel_is(frame, 10, 24, white, 0));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
