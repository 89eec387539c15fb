// The map's label layer drawn on headless Mesa GL with its real engine and
// label text symbols: a placed label fades in on the animation thread and its
// text is drawn by its point; a feature moved has its label drawn at the new
// place, and a feature removed has its label faded out and gone. The same
// for the labels of a GPU graphics layer's point graphics, through its data
// source: moved with the graphic and gone when the layer is hidden. A view
// that moves away and back before it is still gets its labels placed again.
// Frames are
// pulsed and drawn as a host without a pulse thread does, until the label
// layer reaches the state looked for.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/values/variant.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/graphics/label_layer_test_access.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Test_support::Pixel_box;
using Test_support::Rgba;

bool dark(const Rgba& c) { return c.r < 128 && c.g < 128 && c.b < 128; }

// How far features and graphics move: the label stays inside the 64-pixel frame.
constexpr int k_shift = 20;

class Label_layer_GL : public Graphics_test::Layer_GL {
 protected:
  Label_layer_GL() { class_id_ = engine_.schedule_add_label_class(label_class()); }

  // Black 10-point text of the NAME attribute.
  static std::shared_ptr<Labeling::Label_class> label_class() {
    auto symbol = std::make_shared<Label_text_symbol>();
    Common::JSON_parser parser(R"({"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":10}})");
    symbol->init_from_JSON(parser);
    return Labeling::Label_class::create(symbol, "[NAME]");
  }

  // Pulses and draws frames until done holds after one; false when it never does.
  bool frames_until(const std::function<bool()>& done, int limit = 200000) {
    for (int i = 0; i < limit; ++i) {
      map_->on_pulse_();
      image_ = draw();
      if (done()) return true;
      std::this_thread::yield();
    }
    return false;
  }
  // The one label graphic, drawn fully opaque with its fade ended.
  bool one_label_shown() {
    const auto graphics = layer_->get_graphics();
    return graphics.size() == 1 && graphics[0]->alpha() == 255 && layer_->animated_graphic_ids_().empty();
  }
  Pixel_box ink() const { return Test_support::bounding_box(image_, dark); }
  // After the first frames the view is still: old enough for a reload at once.
  void still_view() {
    map_->on_pulse_();
    Map_renderer::Label_layer_test_access::age_last_extent_change(*layer_, 1);
  }

  const std::shared_ptr<Label_layer> layer_ = map_->label_layer();
  Labeling::Label_engine& engine_ = *map_->label_engine();
  int class_id_ = -1;
  Test_support::Rgba_image image_;
};

TEST_F(Label_layer_GL, a_placed_label_fades_in_and_follows_its_feature) {
  const Labeling::Feature_data::Id feature{-1, 7};
  engine_.schedule_add_feature(feature, Point_2D(16, 24), 0, class_id_, "AB");
  still_view();
  ASSERT_TRUE(frames_until([&] { return one_label_shown(); }));
  const Pixel_box first = ink();
  ASSERT_FALSE(first.empty()) << first;
  // Text of a 10-point font (13 pixels at 96/72) near its point: left of the
  // middle, about the point's row.
  EXPECT_LT((first.left + first.right) / 2, 32) << first;
  EXPECT_GT(first.bottom - first.top, 4) << first;
  EXPECT_LT(first.bottom - first.top, 20) << first;
  EXPECT_LT(first.top, 24 + 12) << first;
  EXPECT_GT(first.bottom, 24 - 12) << first;

  // Moved right: drawn there, same size (within a pixel of anti-aliasing at
  // the edges).
  engine_.schedule_set_feature_location(feature, Point_2D(16 + k_shift, 24));
  ASSERT_TRUE(frames_until([&] {
    const Pixel_box now = ink();
    return one_label_shown() && !now.empty() && now.left >= first.left + k_shift - 2;
  }));
  const Pixel_box moved = ink();
  EXPECT_NEAR(moved.left, first.left + k_shift, 1) << moved;
  EXPECT_NEAR(moved.right, first.right + k_shift, 1) << moved;
  EXPECT_NEAR(moved.top, first.top, 1) << moved;

  // Removed: faded out, then gone, with nothing drawn.
  engine_.schedule_remove_feature(feature);
  ASSERT_TRUE(frames_until([&] { return layer_->graphics_count() == 0; }));
  image_ = draw();
  EXPECT_TRUE(ink().empty()) << ink();
}

TEST_F(Label_layer_GL, a_graphics_layer_s_point_labels_follow_the_graphic_and_the_layer) {
  const auto graphics = show(Graphics_test::make_layer());
  graphics->add_label_class(label_class());
  graphics->enable_labeling(true);
  // A small red marker: not dark, so only the text counts as ink.
  const auto marker =
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 3, Graphics_test::Color(255, 0, 0, 255));
  auto point = Graphic_2D::create(marker, std::make_shared<Geometry::Point>(16, 24));
  point->set_attribute("NAME", Variant("AB"));
  const int id = graphics->add_graphic(point);
  still_view();
  ASSERT_TRUE(frames_until([&] { return one_label_shown(); }));
  const Pixel_box first = ink();
  ASSERT_FALSE(first.empty());
  EXPECT_LT((first.left + first.right) / 2, 32) << first;

  graphics->move_graphic(id, 16 + k_shift, 24);
  ASSERT_TRUE(frames_until([&] {
    const Pixel_box now = ink();
    return one_label_shown() && !now.empty() && now.left >= first.left + k_shift - 2;
  }));
  EXPECT_NEAR(ink().left, first.left + k_shift, 1) << ink();
  EXPECT_NEAR(ink().right, first.right + k_shift, 1) << ink();
  EXPECT_NEAR(ink().top, first.top, 1) << ink();

  // A hidden layer withdraws its labels.
  graphics->set_visible(false);
  ASSERT_TRUE(frames_until([&] { return layer_->graphics_count() == 0; }));
  image_ = draw();
  EXPECT_TRUE(ink().empty()) << ink();
}

// A moving view stops the engine's passes until the view is reloaded. A view
// that comes back to the extent last placed before it was ever still must be
// reloaded all the same, or no label is placed there again.
TEST_F(Label_layer_GL, a_view_moved_away_and_back_gets_its_labels_placed) {
  engine_.schedule_add_feature({-1, 7}, Point_2D(16, 24), 0, class_id_, "AB");
  still_view();
  ASSERT_TRUE(frames_until([&] { return one_label_shown(); }));
  // Away and back between two pulses: never still elsewhere.
  map_->pan(10, 0);
  map_->on_pulse_();
  map_->pan(-10, 0);
  map_->on_pulse_();
  engine_.schedule_add_feature({-1, 8}, Point_2D(16, 8), 0, class_id_, "CD");
  still_view();
  EXPECT_TRUE(frames_until(
      [&] {
        const auto graphics = layer_->get_graphics();
        return graphics.size() == 2 && layer_->animated_graphic_ids_().empty();
      },
      20000));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
