// The traversal's text layers and group layers: texts without a placement at
// the placement anchor, scaled to device units, with the font and text
// parameters of the layer; group layers drawing their sub-layers in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/text_layer.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

std::shared_ptr<cim::Text_layer> text_group_layers_text_layer(const std::string& text) {
  auto layer = std::make_shared<cim::Text_layer>();
  layer->set_text(text);
  layer->set_height(12);
  layer->get_font().family = "Serif";
  layer->set_text_horizontal_alignment(cim::Text_horizontal_alignment::right);
  // Without a placement the layer's own offsets and angle are not used.
  layer->set_x_offset(2);
  layer->set_y_offset(3);
  layer->set_angle(90);
  return layer;
}

TEST(Text_layer_drawing, without_placement_at_the_placement_anchor) {
  auto layer = text_group_layers_text_layer("abc");
  auto alignment = std::make_shared<cim::Alignment>();
  alignment->set_offset(1, -1);
  layer->set_alignment(alignment);
  Recording_draw_helper helper;
  helper.set_device_scale(2, -2);
  helper.draw(symbol_of({layer}), polyline_of({{5, 5}, {6, 6}}));
  const auto texts = helper.of("text");
  ASSERT_EQ(texts.size(), 1u);
  const auto& text = texts[0];
  EXPECT_EQ(text.text, "abc");
  EXPECT_EQ(text.font.family, "Serif");
  EXPECT_FLOAT_EQ(text.font.size, 12.0f);
  EXPECT_EQ(text.info.horizontal_alignment, cim::Text_info::Horizontal_alignment::right);
  expect_near_point(text.placement.position, Point_2D(0, 0));
  EXPECT_DOUBLE_EQ(text.placement.scale, 2.0);  // device units per point at the top level
  EXPECT_DOUBLE_EQ(text.placement.angle, 0.0);
  expect_near_point(text.placement.offset, Point_2D(2, -2));  // the alignment offset, scaled
}

TEST(Text_layer_drawing, empty_text_draws_nothing) {
  auto with_placement = text_group_layers_text_layer("");
  auto placement = std::make_shared<cim::Text_placement>();
  placement->set_type(200);
  with_placement->set_text_placement(placement);
  Recording_draw_helper helper;
  helper.draw(symbol_of({text_group_layers_text_layer(""), with_placement}), point_at(1, 1));
  EXPECT_TRUE(helper.calls.empty());
}

TEST(Group_layer_drawing, sub_layers_are_drawn_in_order_at_the_group_origin) {
  auto marker = std::make_shared<cim::Simple_marker>();
  marker->set_size(2);
  marker->set_fill_color(k_red);
  auto inner = std::make_shared<cim::Group_layer>();
  inner->add_layer(text_group_layers_text_layer("inner"));
  auto group = std::make_shared<cim::Group_layer>();
  group->add_layer(marker_layer(marker));
  group->add_layer(inner);
  group->add_layer(text_group_layers_text_layer("last"));
  Recording_draw_helper helper;
  helper.draw(symbol_of({group}), point_at(7, 8));
  EXPECT_EQ(helper.kinds(), "marker fill text text");
  expect_near_point(helper.of("marker").at(0).point, Point_2D(0, 0));
  EXPECT_EQ(helper.of("text").at(0).text, "inner");
  EXPECT_EQ(helper.of("text").at(1).text, "last");
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
