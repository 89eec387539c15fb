// Label_layer on a real map with its real label engine: placement passes wait
// until the view has been still for more than 150 ms with no map animation
// (reached by ageing the layer's time of the last view change, never by
// sleeping), and the map's unbinding of its label layer while a pass runs
// returns only after both threads have ended, again and again (run under
// ThreadSanitizer as well).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/point.h"
#include "labeling/classes/label_class.h"
#include "common/json_parser.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/symbols/texture_font_symbol.h"
#include "map_renderer/values/normalized_extent_2d.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/pipeline/resource_test_support.h"
#include "tests/map_renderer/graphics/label_layer_test_access.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;

// The map's visible extent as the engine receives it.
Normalized_extent_2D visible_extent(Map& map) {
  const auto display = map.copy_display_properties();
  Point_2D lower_left, upper_right;
  display->query_north_aligned_visible_bounds(lower_left, upper_right);
  const Envelope_2D bounds(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
  Normalized_extent_2D extent;
  const std::vector<Envelope_2D> parts =
      display->wrap_around() ? normalize_envelope(bounds, display->world_width()) : std::vector<Envelope_2D>{bounds};
  extent.first = parts.front();
  if (parts.size() > 1) {
    extent.second = parts[1];
    extent.count = 2;
  }
  return extent;
}

double map_scale(Map& map) { return map.copy_display_properties()->scale(); }

// Polls (yielding) until done holds; false when it never does.
template <class Predicate>
bool eventually(Predicate done) {
  for (int i = 0; i < 2000000; ++i) {
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

std::shared_ptr<Labeling::Label_class> text_label_class(const std::string& family = "DejaVu Sans") {
  auto symbol = std::make_shared<Label_text_symbol>();
  Common::JSON_parser parser(R"({"type":"kaldoTS","color":[0,0,0,255],"font":{"family":")" + family +
                             R"(","size":10}})");
  symbol->init_from_JSON(parser);
  return Labeling::Label_class::create(symbol, "[NAME]");
}

// Registers a text class and count point features spread over the map.
void add_features(Labeling::Label_engine& engine, int count) {
  const int class_id = engine.schedule_add_label_class(text_label_class());
  for (int i = 0; i < count; ++i) {
    engine.schedule_add_feature(Labeling::Feature_data::Id{-1, i}, Point_2D(i * 7 % 64, i * 13 % 48), 0, class_id,
                                "L" + std::to_string(i));
  }
}

TEST(Label_layer_threads, placement_waits_for_a_still_view) {
  auto map = Graphics_test::make_map(64, 48);
  const std::shared_ptr<Label_layer> layer = map->label_layer();
  const std::shared_ptr<Labeling::Label_engine> engine = map->label_engine();
  ASSERT_EQ(engine, layer->label_engine());
  const auto stale = [&] { return engine->does_need_to_reload(visible_extent(*map), map_scale(*map)); };

  // The first frame sees a new view; the next ones are recent.
  map->on_pulse_();
  EXPECT_TRUE(layer->update_thread_running_());
  Map_renderer::Label_layer_test_access::age_last_extent_change(*layer, -3600);
  map->on_pulse_();
  EXPECT_FALSE(engine->has_pending_events());
  EXPECT_TRUE(stale());

  // Still for long enough, but the map animates.
  Map_renderer::Label_layer_test_access::age_last_extent_change(*layer, 7200);
  map->set_animating(true);
  map->on_pulse_();
  EXPECT_FALSE(engine->has_pending_events());
  EXPECT_TRUE(stale());

  // A moving view is never reloaded, however old the last change.
  map->set_animating(false);
  for (int i = 1; i <= 3; ++i) {
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_extent_(Envelope_2D(i, 0, 64 + i, 48));
    }
    map->on_pulse_();
    Map_renderer::Label_layer_test_access::age_last_extent_change(*layer, 3600);
    EXPECT_FALSE(engine->has_pending_events());
    EXPECT_TRUE(stale());
  }

  // Still: the next frame schedules the reload and the update thread runs it.
  map->on_pulse_();
  EXPECT_TRUE(eventually([&] { return !stale(); }));
}

TEST(Label_layer_threads, labels_placed_by_a_pass_fade_in_as_text_graphics) {
  auto map = Graphics_test::make_map(64, 48);
  const std::shared_ptr<Label_layer> layer = map->label_layer();
  Labeling::Label_engine& engine = *map->label_engine();
  const int class_id = engine.schedule_add_label_class(text_label_class());
  engine.schedule_add_feature(Labeling::Feature_data::Id{-1, 1}, Point_2D(12, 12), 0, class_id, "A");
  engine.schedule_add_feature(Labeling::Feature_data::Id{-1, 2}, Point_2D(50, 36), 0, class_id, "B");
  map->on_pulse_();
  Map_renderer::Label_layer_test_access::age_last_extent_change(*layer, 1);
  map->on_pulse_();
  // The pass registers each label's fade just after adding it.
  ASSERT_TRUE(eventually([&] { return layer->graphics_count() == 2 && layer->animated_graphics_count_() == 2; }));
  // No frame since: the test steps the fade itself.
  for (const int id : layer->get_graphics_ids()) {
    EXPECT_EQ(layer->graphic(id)->alpha(), 0);
    EXPECT_TRUE(layer->is_graphic_visible(id));
  }
  for (int i = 0; i < 32; ++i) layer->step_label_animation_();
  std::vector<std::string> texts;
  for (const auto& graphic : layer->get_graphics()) {
    EXPECT_EQ(graphic->alpha(), 255);
    texts.push_back(static_cast<const Text_symbol&>(*graphic->query_symbol()).text());
  }
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B"}));
}

TEST(Label_layer_threads, labels_wait_for_the_texture_fonts_of_tracked_classes) {
  Resource_test::Temp_dir dir;
  auto map = Graphics_test::make_map(64, 48);
  const auto host = std::make_shared<Resource_test::File_host>();
  map->initialize_resource_request_manager(host);
  const std::shared_ptr<Label_layer> layer = map->label_layer();
  Vector_pipeline::set_text_rendering_mode(Text_rendering_mode::texture_font);
  const auto tracked = text_label_class("Sans");
  Vector_pipeline::set_text_rendering_mode(Text_rendering_mode::text);
  const auto& symbol = static_cast<const Label_text_symbol&>(*tracked->get_label_symbol()).get_text_symbol();
  ASSERT_EQ(symbol->type(), Symbol_type::texture_font_symbol);
  // The built-in font under the requested font's name.
  const auto& font_symbol = static_cast<const Texture_font_symbol&>(*symbol);
  std::string font = c_default_texfont_json;
  const std::string builtin = "\"" + Textures_manager::s_default_texture_font_name + "\"";
  font.replace(font.find(builtin), builtin.size(), "\"" + font_symbol.texture_font_name() + "\"");
  host->serve(font_symbol.texture_font_uri(), dir.write("sans.json", font));

  // Classes of other symbols are not tracked.
  layer->before_add_update_label_class(text_label_class());
  layer->before_add_update_label_class(tracked);
  map->on_pulse_();
  EXPECT_FALSE(layer->update_thread_running_());
  ASSERT_TRUE(host->wait_for_requests(1));
  host->answer_all(*map);
  map->on_pulse_();
  EXPECT_TRUE(layer->update_thread_running_());
}

TEST(Label_layer_threads, label_text_is_hidden_beyond_the_default_label_scale) {
  auto map = Graphics_test::make_map(64, 48);
  const std::shared_ptr<Label_layer> layer = map->label_layer();
  auto symbol = Text_symbol::create();
  symbol->set_text("A");
  const int id = layer->add_graphic(Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(32, 24)));
  struct Row {
    double scale;
    bool shown;
  };
  for (const Row& row : {Row{2e7, false}, Row{5e6, true}}) {
    map->set_scale(row.scale);
    map->on_pulse_();
    EXPECT_EQ(layer->graphic(id)->text_visible(), row.shown) << row.scale;
  }
}

TEST(Label_layer_threads, unbinding_during_a_pass_ends_both_threads) {
  for (int round = 0; round < 12; ++round) {
    auto map = Graphics_test::make_map(64, 48);
    const std::shared_ptr<Label_layer> layer = map->label_layer();
    add_features(*map->label_engine(), 400);
    map->on_pulse_();
    Map_renderer::Label_layer_test_access::age_last_extent_change(*layer, 1);
    map->on_pulse_();
    ASSERT_TRUE(layer->update_thread_running_());
    const std::shared_ptr<Display_properties> display = map->copy_display_properties();
    // The map unbinds its label layer as it goes: at once, or after the pass
    // had a little while to get going.
    for (int i = 0; i < round * 200; ++i) std::this_thread::yield();
    map.reset();
    EXPECT_EQ(layer->bound_map(), nullptr);
    EXPECT_FALSE(layer->update_thread_running_());
    EXPECT_FALSE(layer->animation_thread_running_());
    // Stopped for good: frames start no thread again.
    std::shared_ptr<Drawable::Render_properties> properties;
    layer->prepare(properties, nullptr, display);
    EXPECT_FALSE(layer->update_thread_running_());
    EXPECT_FALSE(layer->animation_thread_running_());
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
