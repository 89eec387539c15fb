/*
 * Checks the bookkeeping around canvas drawing: how a pass splits its areas at the edge of the
 * world and moves between states, how items go from a producer through the queue and back to the
 * cache, and how layer settings feed scales, markers and the grouping of drawables. Many tests run
 * a table of cases through shared assertions. Pixel densities belong to the whole process, so a
 * test that sets them holds a guard that puts them back.
 */
#include "map_renderer/canvas/canvas_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/model/point.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/core/map.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "map_renderer/core/layer_manager.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;

// A canvas layer that opens its protected services to the tests.
class Open_canvas_layer : public Canvas_layer {
 public:
  static std::shared_ptr<Open_canvas_layer> create() {
    return std::shared_ptr<Open_canvas_layer>(new Open_canvas_layer());
  }
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>&) override {
    Item::Queue::Signal end(queue);
  }
  using Canvas_layer::get_display_properties_;
  using Canvas_layer::get_fringe_scale_;
  using Canvas_layer::scale_picture_marker_;
  using Canvas_layer::set_full_extent_;

 private:
  // Layer is a virtual base, so the most derived class has to construct it itself; an initializer
  // that Canvas_layer gives for it is not used here.
  Open_canvas_layer() : Layer(Type::canvas), Canvas_layer(nullptr) {}
};

// Restores the process-wide densities a test changes.
class Densities {
 public:
  Densities() : ppi_(pixels_per_inch()), factor_(points_conversion_factor()) {}
  // Runs also when a failed ASSERT leaves the test early, so a changed density does not reach the
  // tests that follow.
  ~Densities() {
    set_pixels_per_inch(ppi_);
    set_points_conversion_factor(factor_);
  }

 private:
  float ppi_;
  float factor_;
};

// A piece pairs an area moved into the world centred on 0 with the centre point moved by the same
// distance, so coordinates taken relative to the origin stay the same.
TEST(Canvas_layer_render_properties, pieces_lie_in_the_central_world_with_their_origins) {
  struct Case {
    Envelope_2D area;
    double wrap_width;
    std::vector<Canvas_layer::Render_properties::Piece> pieces;
  };
  // With a width of 360 the central world runs from -180 to 180. The area 400 to 420 moves by -360
  // to 40 to 60, and its origin from 410 to 50. The area 170 to 190 crosses the edge at 180 and
  // gives two pieces, neither cut there: one in place with origin 410, one moved to -190 to -170
  // with origin 50. The area -400 to -380 moves by +360, which puts its origin at 770.
  const Point_2D c(410, 5);
  const Case cases[] = {
      {{400, 0, 420, 10}, 360, {{{40, 0, 60, 10}, {50, 5}}}},
      {{170, 0, 190, 10}, 360, {{{170, 0, 190, 10}, {410, 5}}, {{-190, 0, -170, 10}, {50, 5}}}},
      {{-10, 0, 10, 10}, 360, {{{-10, 0, 10, 10}, {410, 5}}}},
      {{-400, 0, -380, 10}, 360, {{{-40, 0, -20, 10}, {770, 5}}}},
      // Without wrap-around every area is one piece at the centre point.
      {{400, 0, 420, 10}, 0, {{{400, 0, 420, 10}, {410, 5}}}},
      {{400, 0, 420, 10}, std::nan(""), {{{400, 0, 420, 10}, {410, 5}}}},
  };
  for (const Case& k : cases) {
    Canvas_layer::Render_properties pass;
    pass.set_envelope_information_({k.area}, Envelope_2D(0, 0, 1000, 10), c, k.wrap_width);
    ASSERT_EQ(pass.pieces().size(), k.pieces.size()) << k.area.xmin << " w " << k.wrap_width;
    for (std::size_t i = 0; i < k.pieces.size(); ++i) {
      EXPECT_TRUE(pass.pieces()[i].first.equals(k.pieces[i].first)) << k.area.xmin << " piece " << i;
      EXPECT_EQ(pass.pieces()[i].second.x, k.pieces[i].second.x) << k.area.xmin << " piece " << i;
      EXPECT_EQ(pass.pieces()[i].second.y, k.pieces[i].second.y) << k.area.xmin << " piece " << i;
    }
    ASSERT_EQ(pass.envelopes().size(), 1u);
    EXPECT_TRUE(pass.envelopes()[0].equals(k.area));
    EXPECT_TRUE(pass.full_envelope().equals(Envelope_2D(0, 0, 1000, 10)));
  }
}

// A new pass can be canceled from either side. Once drawing has begun, the drawing side is refused
// while the other side still succeeds; after the pass is done, that other side is refused too.
TEST(Canvas_layer_render_properties, cancellation_follows_the_pass_state) {
  using State = Canvas_layer::Render_properties::State;
  struct Case {
    int steps;  // 0 new, 1 drawing, 2 done
    bool drawing_side;
    bool canceled;
    State after;
  };
  const Case cases[] = {
      {0, true, true, State::canceled},    {0, false, true, State::canceled}, {1, true, false, State::drawing},
      {1, false, true, State::canceled},   {2, false, false, State::done},
  };
  for (const Case& k : cases) {
    Canvas_layer::Render_properties pass;
    EXPECT_EQ(pass.state(), State::new_pass);
    if (k.steps >= 1) {
      EXPECT_TRUE(pass.begin_drawing_());
    }
    if (k.steps >= 2) pass.set_done_();
    EXPECT_EQ(pass.set_canceled(k.drawing_side), k.canceled) << k.steps << " " << k.drawing_side;
    EXPECT_EQ(pass.state(), k.after) << k.steps << " " << k.drawing_side;
    EXPECT_EQ(pass.is_canceled(), k.after == State::canceled);
  }
  // A canceled pass is never drawn again, nor canceled twice.
  Canvas_layer::Render_properties pass;
  EXPECT_TRUE(pass.set_canceled(false));
  EXPECT_FALSE(pass.begin_drawing_());
  EXPECT_FALSE(pass.set_canceled(false));
  EXPECT_EQ(pass.state(), State::canceled);
}

TEST(Canvas_layer_render_properties, defaults) {
  const Canvas_layer::Render_properties pass;
  EXPECT_EQ(pass.rotation(), 0);
  EXPECT_TRUE(std::isnan(pass.resolution()));
  EXPECT_TRUE(std::isnan(pass.scale()));
  EXPECT_TRUE(std::isnan(pass.wrap_width()));
  EXPECT_TRUE(std::isnan(pass.device_anchor().x));
  EXPECT_TRUE(pass.full_envelope().is_empty());
  EXPECT_EQ(pass.width(), 0);
  EXPECT_TRUE(pass.pieces().empty());
  EXPECT_EQ(pass.time_extent(), Time_extent());
  EXPECT_FALSE(pass.merge_mode());
}

TEST(Canvas_layer_item_queue, returned_items_are_reset_and_the_end_marker_is_an_untouched_item) {
  Canvas_layer::Item::Queue queue;
  {
    // The inner block ends the Signal's life before the reads below, which do not wait: the end
    // marker has to be in the queue by then.
    Canvas_layer::Item::Queue::Signal end(queue);
    auto item = queue.cache().get_next_available_item();
    item->geometry = std::make_shared<Geometry::Point>(1, 2);
    item->origin = Point_2D(3, 4);
    item->clip_envelope = Envelope_2D(0, 0, 1, 1);
    item->fill_halo = true;
    item->selected = true;
    queue.post_message(item);
  }
  auto first = queue.get_item(false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->geometry, nullptr);
  EXPECT_EQ(first->origin.x, 3);
  // Returning an item resets it at once, as the pointer still held here shows. A consumer must
  // therefore be finished with an item before it gives it back.
  queue.cache().add_item(first);
  EXPECT_EQ(first->geometry, nullptr);
  EXPECT_TRUE(std::isnan(first->origin.x));
  EXPECT_TRUE(first->clip_envelope.is_empty());
  EXPECT_FALSE(first->fill_halo || first->selected);
  // The end marker is a real item without geometry, so a consumer tests the geometry and not the
  // pointer to find the end.
  auto end = queue.get_item(false);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->geometry, nullptr);
  EXPECT_TRUE(end->symbols.empty());
  EXPECT_TRUE(std::isnan(end->origin.x));
  EXPECT_EQ(queue.get_item(false), nullptr);
}

TEST(Canvas_layer_item_queue, a_throwing_producer_still_ends_its_items) {
  class Throwing_layer : public Canvas_layer {
   public:
    Throwing_layer() : Layer(Type::canvas), Canvas_layer(nullptr) {}
    void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>&) override {
      // The throw below unwinds the stack and destroys this Signal, which posts the end marker
      // after the three items already queued. Without the marker, a consumer that waits for items
      // would keep waiting.
      Item::Queue::Signal end(queue);
      for (int i = 0; i < 3; ++i) {
        auto item = queue.cache().get_next_available_item();
        item->geometry = std::make_shared<Geometry::Point>(i, 0);
        queue.post_message(item);
      }
      throw std::runtime_error("symbol failed");
    }
  };
  auto layer = std::make_shared<Throwing_layer>();
  Canvas_layer::Item::Queue queue;
  EXPECT_THROW(layer->load_items_for_display_(queue, std::make_shared<Canvas_layer::Render_properties>()),
               std::runtime_error);
  std::vector<double> xs;
  for (auto item = queue.get_item(false); item; item = queue.get_item(false)) {
    if (!item->geometry) break;
    xs.push_back(static_cast<Geometry::Point&>(*item->geometry).get_xy().x);
    queue.cache().add_item(item);
  }
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(queue.get_item(false), nullptr);
}

TEST(Canvas_layer, settings_of_an_unbound_layer) {
  const Densities restore;
  set_pixels_per_inch(96);
  auto layer = Open_canvas_layer::create();
  EXPECT_EQ(layer->selection_size(), 7);
  EXPECT_EQ(layer->get_display_properties_(), nullptr);
  EXPECT_EQ(layer->get_fringe_scale_(), 0);
  EXPECT_TRUE(layer->is_drawable_());
  EXPECT_EQ(layer->full_extent(), nullptr);
  struct Extent_case {
    Envelope_2D extent;
    bool valid;
  };
  // An extent needs a width and a height above zero. The valid row comes first, so the next one
  // also shows that a bad extent clears the one set before.
  const Extent_case extents[] = {{{0, 0, 10, 5}, true}, {{0, 0, 0, 5}, false}, {{0, 0, 10, 0}, false}, {{}, false}};
  for (const auto& k : extents) {
    layer->set_full_extent_(k.extent);
    EXPECT_EQ(layer->full_extent() != nullptr, k.valid) << k.extent.xmax << " " << k.extent.ymax;
  }
  struct Antialias_case {
    float render_ppi;
    bool antialias;
  };
  // Antialiasing stops at exactly 240: 239 still has it, 240 does not. A density of 0 means the
  // layer has none of its own, so the process value of 96 decides.
  const Antialias_case densities[] = {{0, true}, {120, true}, {239, true}, {240, false}, {300, false}};
  for (const auto& k : densities) {
    layer->set_render_pixels_per_inch(k.render_ppi);
    EXPECT_EQ(layer->antialias(), k.antialias) << k.render_ppi;
  }
  // Without a map an update is ignored.
  layer->update(Envelope_2D(0, 0, 1, 1));
  EXPECT_TRUE(layer->take_update_envelope_().is_empty());
}

TEST(Canvas_layer, updates_gather_while_the_layer_is_shown) {
  auto map = Testing::make_shown_map();  // scale 1.25 × 3937
  auto layer = Open_canvas_layer::create();
  ASSERT_TRUE(layer->bind_to_map_(map.get()));
  layer->update(Envelope_2D(0, 0, 10, 10));
  layer->update(Envelope_2D());
  layer->update(Envelope_2D(20, -5, 30, 5));
  // Updates join into one bounding envelope and the empty one adds nothing: x from 0 to 30, y from
  // -5 to 10. Taking the envelope also clears it.
  EXPECT_TRUE(layer->take_update_envelope_().equals(Envelope_2D(0, -5, 30, 10)));
  EXPECT_TRUE(layer->take_update_envelope_().is_empty());

  layer->set_visible(false);
  layer->update(Envelope_2D(0, 0, 10, 10));
  EXPECT_TRUE(layer->take_update_envelope_().is_empty());
  layer->set_visible(true);
  // Out of the scale range: the map is zoomed in beyond the maximum scale.
  layer->set_maximum_scale(10000);
  layer->update(Envelope_2D(0, 0, 10, 10));
  EXPECT_TRUE(layer->take_update_envelope_().is_empty());
  layer->set_maximum_scale(0);
  // The map's scale is 1.25 × 3937, about 4921. That is above 1000, so the map is zoomed out past
  // the minimum scale; a limit of 0 switches the check off.
  layer->set_minimum_scale(1000);
  layer->update(Envelope_2D(0, 0, 10, 10));
  EXPECT_TRUE(layer->take_update_envelope_().is_empty());
  layer->set_minimum_scale(0);
  layer->update(Envelope_2D(0, 0, 10, 10));
  EXPECT_FALSE(layer->take_update_envelope_().is_empty());
  layer->unbind_from_map_(true);
}

// The fringe scale is units per pixel times ratio times density, divided by the points factor. The
// ratio is reference scale over map scale, held between 0.01 and 15: a thousandth of the scale
// gives 0.01, not 0.001. A reference of 0 or below gives 1.
TEST(Canvas_layer, fringe_scale_follows_the_reference_scale_ratio) {
  const Densities restore;
  auto map = Testing::make_shown_map();
  auto layer = Open_canvas_layer::create();
  ASSERT_TRUE(layer->bind_to_map_(map.get()));
  EXPECT_EQ(layer->selection_size(), static_cast<float>(map->selection_size()));
  const auto display = layer->get_display_properties_();
  ASSERT_NE(display, nullptr);
  const double upp = display->units_per_pixel();
  const double scale = display->scale();
  ASSERT_GT(scale, 0);
  struct Case {
    double reference;
    float render_ppi;
    double ratio;
    float ppi;
  };
  // Read from the process, so the expected values hold for whatever density it runs with. A render
  // density of 0 falls back to this one; 200 replaces it.
  const float process_ppi = pixels_per_inch();
  const Case cases[] = {
      {0, 0, 1, process_ppi},           {2 * scale, 0, 2, process_ppi}, {1000 * scale, 0, 15, process_ppi},
      {scale / 1000, 0, 0.01, process_ppi}, {-1, 0, 1, process_ppi},    {2 * scale, 200, 2, 200},
  };
  for (const Case& k : cases) {
    layer->set_reference_scale(k.reference);
    layer->set_render_pixels_per_inch(k.render_ppi);
    EXPECT_NEAR(layer->get_fringe_scale_(), upp * k.ratio * k.ppi / points_conversion_factor(), 1e-12)
        << k.reference << " " << k.render_ppi;
  }
  layer->unbind_from_map_(true);
}

TEST(Canvas_layer, picture_markers_are_scaled_once_per_render_resolution) {
  const Densities restore;
  set_pixels_per_inch(120);
  auto layer = Open_canvas_layer::create();
  const std::shared_ptr<Symbol> simple = Simple_marker_symbol::create();
  auto picture = Picture_marker_symbol::create(HAL::Image_ARGB_32::create(4, 4));
  picture->set_width(10);
  picture->set_height(6);
  picture->set_xanchor(1);
  picture->set_yanchor(2);
  picture->set_xoffset(3);
  picture->set_yoffset(-4);
  const std::shared_ptr<Symbol> source = picture;
  const auto no_image = std::static_pointer_cast<Symbol>(Picture_marker_symbol::create());

  // Without an own resolution, or at the process one, nothing is scaled.
  EXPECT_EQ(layer->scale_picture_marker_(source), source);
  layer->set_render_pixels_per_inch(120);
  EXPECT_EQ(layer->scale_picture_marker_(source), source);

  layer->set_render_pixels_per_inch(240);
  EXPECT_EQ(layer->scale_picture_marker_(simple), simple);
  EXPECT_EQ(layer->scale_picture_marker_(no_image), no_image);
  const auto scaled = layer->scale_picture_marker_(source);
  ASSERT_NE(scaled, source);
  EXPECT_EQ(layer->scale_picture_marker_(source), scaled);
  const auto& marker = dynamic_cast<const Picture_marker_symbol&>(*scaled);
  EXPECT_EQ(marker.width(), 20);
  EXPECT_EQ(marker.height(), 12);
  EXPECT_EQ(marker.xanchor(), 2);
  EXPECT_EQ(marker.yanchor(), 4);
  EXPECT_EQ(marker.xoffset(), 6);
  EXPECT_EQ(marker.yoffset(), -8);
  EXPECT_EQ(picture->width(), 10);

  // A new density drops the kept marker. The factor 360 / 120 applies to the source, 10 × 3 = 30,
  // and not to the marker already scaled to 20.
  layer->set_render_pixels_per_inch(360);
  const auto rescaled = layer->scale_picture_marker_(source);
  EXPECT_NE(rescaled, scaled);
  EXPECT_EQ(dynamic_cast<const Picture_marker_symbol&>(*rescaled).width(), 30);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// With a world width, an area also meets copies of the other one a world away: 350 to 370 less 360
// is -10 to 10, which overlaps -5 to 5. The area 100 to 120 overlaps no copy, as the nearest lie
// at 355 to 365 and -365 to -355. A width of 0 compares the envelopes as they stand.
TEST(Canvas_layer, envelopes_meet_across_world_copies) {
  struct Case {
    Envelope_2D a, b;
    double world_width;
    bool meets;
  };
  const Case cases[] = {
      {{350, 0, 370, 10}, {-5, 0, 5, 10}, 360, true},
      {{350, 0, 370, 10}, {-5, 0, 5, 10}, 0, false},
      {{-370, 0, -350, 10}, {-5, 0, 5, 10}, 360, true},
      {{100, 0, 120, 10}, {-5, 0, 5, 10}, 360, false},
      {{100, 0, 120, 10}, {110, 5, 130, 20}, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Canvas_layer::envelope_intersects_(c.a, c.b, c.world_width), c.meets)
        << c.a.xmin << " w " << c.world_width;
  }
}

TEST(Canvas_layer, settings_that_change_the_grouping_rebuild_the_drawables) {
  const Densities restore;
  auto map = Graphics_test::make_map(64, 48);
  const float process = pixels_per_inch();
  auto layer = Open_canvas_layer::create();
  map->add_layer(layer);
  const auto grouped = [&] {
    map->on_pulse_();
    return !map->layer_manager()->drawables().empty();
  };
  // Runs no pulse: a change of the grouping empties the drawables at once, and the next pulse
  // fills them again. It has to be called before grouped().
  const auto rebuilt = [&] { return map->layer_manager()->drawables().empty(); };
  ASSERT_TRUE(grouped());
  struct Step {
    const char* name;
    std::function<void()> change;
    bool rebuilds;
  };
  // The rows build on each other. The first gives the layer a density other than the process one
  // and regroups; the second moves between two such densities, which leaves the grouping alone;
  // the third goes back to the process density and regroups.
  const Step steps[] = {
      {"own density", [&] { layer->set_render_pixels_per_inch(process + 80); }, true},
      {"another own density", [&] { layer->set_render_pixels_per_inch(process + 180); }, false},
      {"the process density", [&] { layer->set_render_pixels_per_inch(process); }, true},
      {"same break", [&] { layer->set_drawable_break(Canvas_layer::none); }, false},
      {"break", [&] { layer->set_drawable_break(Canvas_layer::start_new); }, true},
      {"progressive", [&] { layer->set_progressive_update(true); }, false},
      {"not continuous", [&] { layer->set_continuous_render(false); }, true},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(rebuilt(), s.rebuilds) << s.name;
    // Restores the drawables for the next row, which would otherwise find them empty and look like
    // a rebuild.
    ASSERT_TRUE(grouped()) << s.name;
  }
  // Continuous rendering off takes progressive updates with it; on again
  // through progressive updates.
  EXPECT_FALSE(layer->progressive_update());
  layer->set_progressive_update(true);
  EXPECT_TRUE(layer->continuous_render());
  map->remove_layer(0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
