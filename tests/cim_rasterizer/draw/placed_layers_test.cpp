// Layers placed by text placements: text layers on their own placement,
// marker layers on a text placement, group layers once per placement of the
// group with their sub-layers at the group's anchor.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/text_layer.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

const double kPlaced_layers_pi = 3.14159265358979323846;

// Text on a point: method 0 places at the point without a shift or an
// alignment; method 1 centres (Center, Center); method 3 puts the text to the
// upper right (Left, Bottom).
std::shared_ptr<cim::Text_placement> on_point(int method, double offset = 0) {
  auto placement = std::make_shared<cim::Text_placement>();
  placement->set_type(200);
  placement->set_as_integer(0, method);
  placement->set_as_double(1, offset);
  return placement;
}

std::shared_ptr<cim::Text_layer> placed_text(const std::string& text, std::shared_ptr<cim::Text_placement> placement) {
  auto layer = std::make_shared<cim::Text_layer>();
  layer->set_text(text);
  layer->set_text_placement(std::move(placement));
  return layer;
}

TEST(Text_layer_drawing, on_its_placement_with_the_layer_offsets_and_angle) {
  auto layer = placed_text("abc", on_point(0));
  layer->set_x_offset(2);
  layer->set_y_offset(3);
  layer->set_angle(90);
  Recording_draw_helper helper;
  helper.draw(symbol_of({layer}), point_at(10, 20));
  const auto texts = helper.of("text");
  ASSERT_EQ(texts.size(), 1u);
  expect_near_point(texts[0].placement.position, Point_2D(10, 20));
  EXPECT_NEAR(texts[0].placement.scale, 1.0, 1e-12);
  // The text frame turns by −angle, and a placement's angle is atan2(−yx, xx).
  EXPECT_NEAR(texts[0].placement.angle, kPlaced_layers_pi / 2, 1e-12);
  expect_near_point(texts[0].placement.offset, Point_2D(2, 3));
}

TEST(Text_layer_drawing, one_text_per_point_of_a_multipoint) {
  Recording_draw_helper helper;
  helper.set_device_scale(2, -2);
  helper.draw(symbol_of({placed_text("abc", on_point(0))}), multipoint_of({{1, 2}, {3, 4}, {5, 6}}));
  const auto texts = helper.of("text");
  ASSERT_EQ(texts.size(), 3u);
  expect_near_point(texts[2].placement.position, Point_2D(5, 6));
  EXPECT_NEAR(texts[2].placement.scale, 2.0, 1e-12);
}

TEST(Text_layer_drawing, placement_alignments_shift_by_the_text_box) {
  // Box (−4, −1, 4, 3). Center, Center moves its centre (0, 1) onto the
  // anchor; no alignment leaves it.
  struct Case {
    int method;
    Point_2D offset;
  };
  const Case cases[] = {{0, {0, 0}}, {1, {0, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Recording_draw_helper helper;
    helper.text_box = Geometry::Envelope_2D(-4, -1, 4, 3);
    helper.draw(symbol_of({placed_text("abc", on_point(c.method))}), point_at(0, 0));
    expect_near_point(helper.of("text").at(0).placement.offset, c.offset);
  }
}

TEST(Marker_layer_drawing, on_a_text_placement) {
  // Method 3 (Left, Bottom): the marker's box (−5, −5, 5, 5) moves so its
  // lower left corner is at the placement's point; the scale at the top is
  // the reference scale ratio.
  auto layer = marker_layer(circle(10));
  layer->set_text_placement(on_point(3, 0));
  Recording_draw_helper helper;
  helper.set_ref_scale_ratio(2);
  helper.draw(symbol_of({layer}), point_at(10, 20));
  const auto markers = helper.of("marker");
  ASSERT_EQ(markers.size(), 1u);
  expect_near_point(markers[0].point, Point_2D(10, 20));
  const Geometry::Transformation_2D& t = markers[0].transformation;
  EXPECT_DOUBLE_EQ(t.xx, 2);
  EXPECT_DOUBLE_EQ(t.yy, 2);
  // The placement moves beside the symbol envelope (−5, −5, 5, 5): to (5, 5).
  expect_near_point(Point_2D(t.xd, t.yd), Point_2D(10, 10));
}

TEST(Group_layer_drawing, once_per_group_placement_at_its_anchor) {
  auto marker = circle(2);
  auto group = std::make_shared<cim::Group_layer>();
  auto text = std::make_shared<cim::Text_layer>();
  text->set_text("in group");
  group->add_layer(text);
  group->add_layer(marker_layer(marker));
  group->set_text_placement(on_point(0));
  Recording_draw_helper helper;
  helper.draw(symbol_of({group}), multipoint_of({{1, 2}, {3, 4}}));
  EXPECT_EQ(helper.kinds(), "text marker fill text marker fill");
  const auto texts = helper.of("text");
  expect_near_point(texts[0].placement.position, Point_2D(1, 2));
  expect_near_point(texts[1].placement.position, Point_2D(3, 4));
  const auto markers = helper.of("marker");
  expect_near_point(markers[1].point, Point_2D(3, 4));
  expect_transformation(helper.to_world_transfo(), Geometry::Transformation_2D());
}

TEST(Group_layer_drawing, placement_alignment_shifts_sub_layers_by_the_group_box) {
  // The group's box is its text's (−4, −1, 4, 3). Center, Center shifts the
  // sub-layers by −(ymin + ymax)/2 = −1 and by −(xmin + xmax)/2 = 0; a text
  // layer inside is drawn with the group's shift.
  auto group = std::make_shared<cim::Group_layer>();
  auto text = std::make_shared<cim::Text_layer>();
  text->set_text("abc");
  group->add_layer(text);
  group->set_text_placement(on_point(1));
  Recording_draw_helper helper;
  helper.text_box = Geometry::Envelope_2D(-4, -1, 4, 3);
  // A marker layer gives the symbol an envelope about the anchor, so the
  // centring placement does not move the anchor.
  helper.draw(symbol_of({marker_layer(circle(2)), group}), point_at(5, 5));
  const auto texts = helper.of("text");
  ASSERT_EQ(texts.size(), 1u);
  expect_near_point(texts[0].placement.position, Point_2D(5, 5));
  expect_near_point(texts[0].placement.offset, Point_2D(0, -1));
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
