// Label_layer animation, stepped directly: fades in and out (and out then
// removed) over 32 steps, a fade reversed midway, 4-step moves along the
// in-out cubic, 1-step turns (a half turn included), changes too small to
// animate, graphics gone meanwhile, bulk adds without fades and the label
// operations on ids the layer does not hold. The layer is unbound: offsets,
// angles and alphas are read from the graphics themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/symbols/text_symbol.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

class Label_animation : public ::testing::Test {
 protected:
  Label_animation() { layer_->initialize(nullptr, nullptr, nullptr); }

  static std::shared_ptr<Graphic_2D> text_graphic() {
    auto symbol = Text_symbol::create();
    symbol->set_text("Label");
    return Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(10, 20));
  }
  // A label added and faded in completely.
  int shown_label() {
    const int id = layer_->add_graphic(text_graphic());
    while (layer_->step_label_animation_()) {
    }
    return id;
  }
  unsigned fade_word(int id) const { return layer_->get_attribute(id, "f").value_as_number<unsigned>(); }
  unsigned alpha(int id) const { return layer_->graphic(id)->alpha(); }
  bool animated(int id) const {
    const std::vector<int> ids = layer_->animated_graphic_ids_();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }

  std::shared_ptr<Label_layer> layer_ = Label_layer::create(nullptr);
};

TEST_F(Label_animation, a_new_label_fades_in_over_32_steps) {
  const int id = layer_->add_graphic(text_graphic());
  EXPECT_EQ(alpha(id), 0u);
  EXPECT_EQ(fade_word(id), Label_layer::fade_in_word);
  EXPECT_TRUE(layer_->is_graphic_visible(id));
  std::vector<unsigned> alphas;
  while (layer_->step_label_animation_()) alphas.push_back(alpha(id));
  ASSERT_EQ(alphas.size(), 32u);
  for (unsigned i = 0; i < 31; ++i) EXPECT_EQ(alphas[i], 8 * (i + 1));
  EXPECT_EQ(alphas.back(), 255u);
  // The fade ended: bit 31 cleared, the rest kept.
  EXPECT_EQ(fade_word(id), 0x40000008u);
  EXPECT_FALSE(animated(id));
}

TEST_F(Label_animation, removing_fades_out_and_removes_only_at_the_end) {
  const int id = shown_label();
  layer_->remove_graphic(id);
  EXPECT_FALSE(layer_->is_graphic_visible(id));
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(layer_->step_label_animation_());
  ASSERT_TRUE(layer_->has_graphic(id));
  EXPECT_EQ(alpha(id), 7u);
  ASSERT_TRUE(layer_->step_label_animation_());
  EXPECT_FALSE(layer_->has_graphic(id));
  EXPECT_FALSE(layer_->step_label_animation_());
}

TEST_F(Label_animation, hiding_a_label_that_fades_in_reverses_the_fade_and_keeps_it) {
  const int id = layer_->add_graphic(text_graphic());
  for (int i = 0; i < 10; ++i) layer_->step_label_animation_();
  ASSERT_EQ(alpha(id), 80u);
  layer_->set_graphic_visibility(id, false);
  EXPECT_EQ(fade_word(id), Label_layer::fade_out_word);
  EXPECT_FALSE(layer_->is_graphic_visible(id));
  int steps = 0;
  while (layer_->step_label_animation_()) ++steps;
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(alpha(id), 0u);
  EXPECT_TRUE(layer_->has_graphic(id));
  // Only the alpha faded: the graphic's own flag stays set.
  EXPECT_TRUE(layer_->graphic(id)->visible());
  // Already hidden: nothing starts.
  layer_->set_graphic_visibility(id, false);
  EXPECT_FALSE(animated(id));
  layer_->set_graphic_visibility(id, true);
  EXPECT_EQ(fade_word(id), Label_layer::fade_in_word);
  EXPECT_TRUE(animated(id));
}

TEST_F(Label_animation, a_move_takes_four_eased_steps) {
  const int id = shown_label();
  layer_->set_label_offset_(id, Point_2D(8, 0));
  EXPECT_TRUE(layer_->has_attribute(id, "mf"));
  const double expected[] = {0.5, 4, 7.5, 8};
  for (const double x : expected) {
    ASSERT_TRUE(layer_->step_label_animation_());
    const Point_2D offset = layer_->get_graphic_symbol_offset(id);
    EXPECT_NEAR(offset.x, x, 1e-6);
    EXPECT_NEAR(offset.y, 0, 1e-6);
  }
  for (const char* name : {"mf", "ox", "oy", "nx", "ny"}) EXPECT_FALSE(layer_->has_attribute(id, name)) << name;
  EXPECT_FALSE(layer_->step_label_animation_());
  // A second change restarts from the current offset.
  layer_->set_label_offset_(id, Point_2D(8, -4));
  EXPECT_EQ(layer_->get_attribute(id, "ox").value_as_number<double>(), 8);
  EXPECT_EQ(layer_->get_attribute(id, "oy").value_as_number<double>(), 0);
}

TEST_F(Label_animation, a_turn_ends_in_one_step) {
  struct Case {
    float from;
    double to;
    float expected;
  };
  // 10 to 190 and -100 to 80 are half turns; 170 to -170 goes the short way.
  const Case cases[] = {{10, 40, 40}, {10, 190, -170}, {-100, 80, 80}, {170, -170, -170}};
  for (const Case& k : cases) {
    const int id = shown_label();
    layer_->rotate_graphic(id, k.from);
    layer_->set_label_angle_(id, k.to);
    ASSERT_TRUE(layer_->step_label_animation_()) << k.to;
    EXPECT_NEAR(layer_->get_graphic_rotation(id), k.expected, 1e-4) << k.from << " to " << k.to;
    for (const char* name : {"rf", "oa", "na"}) EXPECT_FALSE(layer_->has_attribute(id, name)) << name;
    EXPECT_FALSE(animated(id));
  }
}

TEST_F(Label_animation, changes_below_the_thresholds_start_nothing) {
  struct Case {
    Point_2D offset;
    double angle;
    bool animates;
  };
  const Case cases[] = {{Point_2D(0.0009, -0.0009), 0.0099, false},
                        {Point_2D(0.002, 0), 0, true},
                        {Point_2D(0, 0), 0.02, true}};
  for (const Case& k : cases) {
    const int id = shown_label();
    layer_->set_label_offset_(id, k.offset);
    layer_->set_label_angle_(id, k.angle);
    EXPECT_EQ(animated(id), k.animates) << k.offset.x << " " << k.angle;
    EXPECT_EQ(layer_->has_attribute(id, "mf") || layer_->has_attribute(id, "rf"), k.animates);
    while (layer_->step_label_animation_()) {
    }
  }
}

TEST_F(Label_animation, a_graphic_removed_meanwhile_is_dropped_at_the_next_step) {
  const int gone = layer_->add_graphic(text_graphic());
  const int kept = layer_->add_graphic(text_graphic());
  layer_->Graphics_layer::remove_graphics({gone});
  ASSERT_TRUE(layer_->step_label_animation_());
  EXPECT_FALSE(animated(gone));
  EXPECT_TRUE(animated(kept));
  EXPECT_EQ(alpha(kept), 8u);
}

TEST_F(Label_animation, bulk_added_graphics_get_no_fade) {
  int first = 0, last = 0;
  layer_->add_graphics({text_graphic(), text_graphic()}, first, last);
  for (int id = first; id <= last; ++id) {
    EXPECT_EQ(alpha(id), 255u);
    EXPECT_FALSE(layer_->has_attribute(id, "f"));
    EXPECT_FALSE(layer_->is_graphic_visible(id));
  }
  EXPECT_FALSE(layer_->step_label_animation_());
}

TEST_F(Label_animation, label_offsets_arrive_in_pixels) {
  Symbol_test::Points_scale scale(320, 160);
  const int id = shown_label();
  layer_->set_graphic_label_offset(id, Point_2D(10, 0));
  EXPECT_EQ(layer_->get_attribute(id, "nx").value_as_number<double>(), 5);
  while (layer_->step_label_animation_()) {
  }
  EXPECT_NEAR(layer_->get_graphic_symbol_offset(id).x, 5, 1e-6);
}

TEST_F(Label_animation, label_operations_ignore_unknown_ids) {
  const int id = shown_label();
  const int unknown = id + 1000;
  layer_->set_graphic_label_position(unknown, Point_2D(1, 1));
  layer_->set_graphic_label_text(unknown, "x");
  layer_->set_graphic_label_offset(unknown, Point_2D(1, 1));
  layer_->set_graphic_label_angle(unknown, 45);
  layer_->set_graphic_label_visibility(unknown, false);
  layer_->remove_graphic_label(unknown);
  EXPECT_EQ(layer_->graphics_count(), 1u);
  EXPECT_TRUE(layer_->animated_graphic_ids_().empty());
  // A known id goes through: the label fades out and is removed.
  layer_->remove_graphic_label(id);
  while (layer_->step_label_animation_()) {
  }
  EXPECT_EQ(layer_->graphics_count(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
