// Canvas_drawable's pulse without workers: what it schedules on the first
// and later pulses, merging a second change into a waiting pass, held
// redraws of layers that are not continuous, cancellation of passes the
// view left, and the strips of a moved view. The draw messages go to a
// stand-in dispatch thread that keeps them.
#include "map_renderer/canvas/canvas_drawable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/canvas/image_sandwich.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/core/map.h"
#include "platform/raster/sk_bitmap.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/canvas/canvas_test_layers.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;
using Pass = Canvas_layer::Render_properties;

TEST(Canvas_drawable, strips_of_a_moved_view) {
  struct Case {
    const char* name;
    Envelope_2D new_view;
    std::vector<Envelope_2D> strips;
  };
  const Envelope_2D old_view(0, 0, 1024, 512);
  const Case cases[] = {
      // 100 pixels to the right: one strip on the right, none inside-out on the left.
      {"right", {100, 0, 1124, 512}, {{1024, 0, 1124, 512}}},
      {"up and left", {-100, 100, 924, 612}, {{-100, 512, 924, 612}, {-100, 0, 0, 512}}},
      // 50 pixels: too thin to draw on its own.
      {"small", {50, 0, 1074, 512}, {}},
      // Past the old view shrunk by 64 pixels: the whole new view.
      {"far", {970, 0, 1994, 512}, {{970, 0, 1994, 512}}},
  };
  for (const Case& c : cases) {
    const auto strips = Canvas_drawable::chop_enevelope_(c.new_view, old_view, 1);
    ASSERT_EQ(strips.size(), c.strips.size()) << c.name;
    for (std::size_t i = 0; i < strips.size(); ++i) EXPECT_TRUE(strips[i].equals(c.strips[i])) << c.name << " " << i;
  }
  // Without an old view, everything.
  EXPECT_EQ(Canvas_drawable::chop_enevelope_(old_view, Envelope_2D(), 1).size(), 1u);
}

// A canvas drawable of one gated layer bound to a 512 × 256 map, pulsed by
// hand with copies of the map's view.
class Canvas_drawable_pulse : public ::testing::Test {
 protected:
  Canvas_drawable_pulse() {
    map_->add_layer(layer_);
    layer_->lock_map_binding_();  // the drawable's reference, released by its destructor
    drawable_->canvas_layers().push_back(layer_);
    drawable_->bind_drawable_to_map_(map_.get());
  }
  ~Canvas_drawable_pulse() override { drawable_->unbind_drawable_from_map_(); }

  std::shared_ptr<Display_properties> view() {
    auto display = map_->copy_display_properties();
    display->set_changed(false);
    return display;
  }
  std::size_t pulse(const std::shared_ptr<Display_properties>& display) {
    std::shared_ptr<Drawable::Render_properties> unused;
    drawable_->prepare(unused, &dispatch_, display);
    return dispatch_.taken().size();
  }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(512, 256);
  std::shared_ptr<Canvas_test::Gated_layer> layer_ = Canvas_test::Gated_layer::create();
  Canvas_test::Holding_thread dispatch_;
  std::shared_ptr<Canvas_drawable> drawable_ = Canvas_drawable::create();
};

TEST_F(Canvas_drawable_pulse, the_first_pulse_holds_back_and_the_second_draws_everything) {
  EXPECT_EQ(pulse(view()), 0u);
  EXPECT_TRUE(layer_->redraw_pending());
  EXPECT_FALSE(drawable_->processing_());
  EXPECT_EQ(pulse(view()), 1u);
  EXPECT_FALSE(layer_->redraw_pending());
  const auto queue = drawable_->render_queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_TRUE(queue[0]->envelopes().at(0).equals(Envelope_2D(0, 0, 512, 256)));
  EXPECT_EQ(queue[0]->width(), 512);
  EXPECT_EQ(queue[0]->height(), 256);
  EXPECT_EQ(queue[0]->device_anchor().x, 256);
  EXPECT_TRUE(drawable_->processing_());
  // Nothing changed: nothing more.
  EXPECT_EQ(pulse(view()), 1u);
}

TEST_F(Canvas_drawable_pulse, a_change_while_the_pass_waits_merges_into_it) {
  pulse(view());
  pulse(view());
  layer_->update(Envelope_2D(300, 10, 310, 20));
  EXPECT_EQ(pulse(view()), 1u) << "no second set of draw messages";
  EXPECT_EQ(drawable_->render_queue().size(), 1u);
}

TEST_F(Canvas_drawable_pulse, a_layer_that_is_not_continuous_waits_for_the_map_to_stop) {
  layer_->set_continuous_render(false);
  pulse(view());
  auto moving = view();
  moving->set_animation_count(1);
  layer_->update(Envelope_2D(10, 10, 20, 20));
  EXPECT_EQ(pulse(moving), 0u);
  EXPECT_TRUE(layer_->redraw_pending());
  EXPECT_EQ(pulse(view()), 1u);
  EXPECT_FALSE(layer_->redraw_pending());
}

TEST_F(Canvas_drawable_pulse, a_pass_the_view_left_is_canceled_and_one_still_in_view_kept) {
  pulse(view());
  pulse(view());
  const auto first = drawable_->render_queue().at(0);
  // A small move keeps the waiting pass (its area meets the new view's
  // inside); the strip merges into it.
  auto near = view();
  near->center_at(Point_2D(256 + 100, 128));
  near->set_changed(true);
  pulse(near);
  EXPECT_EQ(first->state(), Pass::State::new_pass);
  // Far away: canceled and dropped, and the new pass draws the whole view.
  auto far = view();
  far->center_at(Point_2D(256 + 5000, 128));
  far->set_changed(true);
  pulse(far);
  EXPECT_EQ(first->state(), Pass::State::canceled);
  const auto queue = drawable_->render_queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_NE(queue[0], first);
  EXPECT_EQ(dispatch_.taken().size(), 2u);
}


TEST_F(Canvas_drawable_pulse, a_failing_draw_message_keeps_its_exception_and_the_pass_unpublished) {
  pulse(view());
  ASSERT_EQ(pulse(view()), 1u);
  const auto held = std::dynamic_pointer_cast<Canvas_renderer::Draw_message>(dispatch_.taken().at(0));
  ASSERT_TRUE(held);
  // Without a layer the draw throws "Canvas layer is null."; the message
  // swallows it, the slice stays pending and the pass drawing until a later
  // pulse cancels it.
  Canvas_renderer::Draw_message broken(held->pass, held->renderer, nullptr, 0);
  EXPECT_NO_THROW(broken.on_process_());
  EXPECT_EQ(held->pass->state(), Pass::State::drawing);
  EXPECT_TRUE(held->pass->sandwich()->slice(0).pending());
  EXPECT_TRUE(drawable_->current_container()->chunks().empty());
  EXPECT_TRUE(drawable_->processing_());
}

// Loads that throw after two items, or post nothing, or draw a fill.
class Scripted_layer : public Canvas_layer {
 public:
  enum class Script { fill, nothing, fill_then_throw };
  static std::shared_ptr<Scripted_layer> create(Script script) {
    return std::shared_ptr<Scripted_layer>(new Scripted_layer(script));
  }
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>& pass) override {
    Item::Queue::Signal end(queue);
    if (script_ == Script::nothing) return;
    for (int i = 0; i < 2; ++i) {
      auto item = queue.cache().get_next_available_item();
      item->origin = pass->pieces().front().second;
      item->geometry = Graphics_test::box(10, 10, 30, 30);
      Canvas_test::fill_of(Cim_rasterizer::Color_RGBA(255, 0, 0, 255))->as_symbol_2d()->push_symbols(item->symbols, 0);
      queue.post_message(item);
    }
    if (script_ == Script::fill_then_throw) throw std::runtime_error("lost the data");
  }

 private:
  explicit Scripted_layer(Script script) : Layer(Type::canvas), Canvas_layer(nullptr), script_(script) {
    initialized_ = true;
  }
  const Script script_;
};

TEST(Canvas_renderer, draw_image_draws_one_layer_now_and_reports_failures_as_none) {
  // A living drawable keeps the loader pool.
  const auto drawable = Canvas_drawable::create();
  auto map = Graphics_test::make_map(64, 48);
  const auto display = map->copy_display_properties();
  using Script = Scripted_layer::Script;
  // A throwing load still delivers its items and leaves the loader working.
  for (int round = 0; round < 2; ++round) {
    const auto bitmap = Canvas_renderer::draw_image(Scripted_layer::create(Script::fill_then_throw), *display);
    ASSERT_TRUE(bitmap) << round;
    EXPECT_EQ(bitmap->width(), 64);
    EXPECT_EQ(bitmap->getColor(20, 48 - 20) >> 24, 255u);
    EXPECT_EQ(bitmap->getColor(50, 10), 0u);
  }
  EXPECT_FALSE(Canvas_renderer::draw_image(Scripted_layer::create(Script::nothing), *display));
  auto hidden = Scripted_layer::create(Script::fill);
  hidden->set_visible(false);
  EXPECT_FALSE(Canvas_renderer::draw_image(hidden, *display));
  auto clear = Scripted_layer::create(Script::fill);
  clear->set_opacity(0);
  EXPECT_FALSE(Canvas_renderer::draw_image(clear, *display));
  EXPECT_FALSE(Canvas_renderer::draw_image(nullptr, *display));
}

// The canvas graphics layer, telling the queue how far its items reach
// (half the stroke and a pixel, in map units = pixels).
class Reach_telling_layer : public Graphics_canvas_layer {
 public:
  Reach_telling_layer() : Layer(Type::canvas), Graphics_canvas_layer(Private_key(), nullptr) {}
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>& pass) override {
    queue.set_item_reach(Envelope_2D(-3, -3, 3, 3));
    Graphics_canvas_layer::load_items_for_display_(queue, pass);
  }
};

// Translucent anti-aliased triangles and wide strokes, overlapping in
// drawing order across every band boundary: a pass cut into bands gives the
// pixels of the pass drawn by one worker, in any order of the bands' ends,
// empty bands included, whether each band loads its own items or one band
// hands out those of one load, for the whole view and for one chunk row
// below others.
TEST(Canvas_drawable_bands, a_pass_drawn_in_bands_has_the_pixels_of_one_drawn_whole) {
  // The shapes lie in the lower of two chunk rows.
  auto map = Graphics_test::make_map(512, 512);
  auto layer = std::make_shared<Reach_telling_layer>();
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  auto fill = Canvas_test::fill_of(Cim_rasterizer::Color_RGBA(255, 0, 0, 140));
  auto stroke = Simple_line_symbol::create(Cim_rasterizer::Color_RGBA(0, 0, 255, 160), 2.5f,
                                           Simple_line_symbol_style::solid);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(0, 512), y(0, 256), offset(-30, 30);
  for (int i = 0; i < 4000; ++i) {
    const double cx = x(random), cy = y(random);
    if (i % 2 == 0) {
      auto polygon = std::make_shared<Geometry::Polygon>();
      polygon->start_path(cx + offset(random), cy + offset(random));
      polygon->line_to(cx + offset(random), cy + offset(random));
      polygon->line_to(cx + offset(random), cy + offset(random));
      layer->add_graphic(Graphic_2D::create(fill, polygon));
    } else {
      auto polyline = std::make_shared<Geometry::Polyline>();
      polyline->start_path(cx + offset(random), cy + offset(random));
      polyline->line_to(cx + offset(random), cy + offset(random));
      polyline->line_to(cx + offset(random), cy + offset(random));
      layer->add_graphic(Graphic_2D::create(stroke, polyline));
    }
  }
  map->add_layer(layer);
  layer->lock_map_binding_();  // the drawable's reference, released by its destructor
  auto drawable = Canvas_drawable::create();
  drawable->canvas_layers().push_back(layer);
  drawable->bind_drawable_to_map_(map.get());
  Canvas_test::Holding_thread dispatch;
  const auto pulse = [&] {
    std::shared_ptr<Drawable::Render_properties> unused;
    auto display = map->copy_display_properties();
    display->set_changed(false);
    drawable->prepare(unused, &dispatch, display);
  };
  pulse();  // the first pulse holds back

  using Pixels = std::map<std::pair<int, int>, std::vector<std::uint8_t>>;
  const Envelope_2D lower(0, 0, 512, 256);
  // Redraws the area, the held pass drawn here in the bands' order (none: by
  // one message; all at once on threads of their own when together), and
  // returns the chunks' pixels.
  const auto draw = [&](const std::vector<std::size_t>& order, bool one_load, bool together = false,
                        const Envelope_2D& area = Envelope_2D(0, 0, 512, 512)) {
    layer->update(area);
    pulse();
    const auto held = std::dynamic_pointer_cast<Canvas_renderer::Draw_message>(dispatch.taken().back());
    EXPECT_TRUE(held && held->pass->envelopes().size() == 1 && held->pass->envelopes().at(0).equals(area));
    if (!held) return Pixels();
    if (order.empty()) {
      Canvas_renderer::Draw_message(held->pass, held->renderer, held->layer, 0).on_process_();
    } else {
      auto bands = std::make_shared<Canvas_renderer::Bands>(order.size(), one_load);
      std::vector<std::thread> threads;
      for (std::size_t band : order) {
        const auto run = [&held, bands, band] {
          Canvas_renderer::Draw_message(held->pass, held->renderer, held->layer, 0, bands, band).on_process_();
        };
        if (together) {
          threads.emplace_back(run);
        } else {
          run();
        }
      }
      for (std::thread& thread : threads) thread.join();
    }
    EXPECT_EQ(held->pass->state(), Pass::State::done);
    Pixels pixels;
    for (const auto& entry : drawable->current_container()->chunks()) {
      const SkBitmap& bitmap = *entry.second->bitmap;
      const std::uint8_t* bytes = bitmap.getAddr(0, 0);
      pixels[{entry.first.column, entry.first.row}].assign(bytes, bytes + bitmap.rowBytes() * bitmap.height());
    }
    return pixels;
  };
  const Pixels whole = draw({}, false);
  ASSERT_EQ(whole.size(), 4u);
  // Band counts whose boundaries once fell where a clip's first row
  // differed; 300: more bands than rows, most of them empty.
  for (const std::size_t count : {2, 3, 7, 19, 27, 300}) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = count - 1 - i;
    // The band of the last rows runs (and loads, with one load) first.
    std::shuffle(order.begin() + 1, order.end(), random);
    EXPECT_TRUE(draw(order, false) == whole) << count << " bands";
    EXPECT_TRUE(draw(order, true) == whole) << count << " bands, one load";
  }
  // Drawing while it is handed items.
  const std::vector<std::size_t> eight = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_TRUE(draw(eight, false, true) == whole) << "together";
  EXPECT_TRUE(draw(eight, true, true) == whole) << "together, one load";
  // The lower chunk row alone: its bands start below the rows of the first.
  const Pixels lower_whole = draw({}, false, false, lower);
  const std::vector<std::size_t> three = {2, 0, 1};
  EXPECT_TRUE(draw(three, false, false, lower) == lower_whole) << "lower row";
  EXPECT_TRUE(draw(three, true, false, lower) == lower_whole) << "lower row, one load";
  drawable->unbind_drawable_from_map_();
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
