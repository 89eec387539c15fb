// The traversal's overrides (applied for one draw and undone, also when a
// primitive throws) and the alignment of layer boxes (offsets resolved once
// per symbol, applied to marker, text and group layers).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/properties/property.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

std::shared_ptr<cim::Text_layer> overrides_alignment_text_layer(const std::string& id, const std::string& text) {
  auto layer = std::make_shared<cim::Text_layer>();
  layer->set_identifier(id);
  layer->set_text(text);
  return layer;
}

void add_text(cim::Overrides& overrides, const std::string& id, const std::string& text) {
  overrides.get_overrides().push_back({id, -1, std::make_unique<cim::Property_val<std::string>>(text)});
}

TEST(Overrides, texts_are_replaced_for_one_draw) {
  struct Case {
    const char* name;
    bool in_group;
    bool second_record;
    bool throwing;
  };
  const Case cases[] = {
      {"text layer", false, false, false},
      {"only the first record counts", false, true, false},
      {"through a group layer", true, false, false},
      {"undone when a primitive throws", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = overrides_alignment_text_layer("T1", "x");
    auto symbol = std::make_shared<cim::Symbol>();
    if (c.in_group) {
      auto group = std::make_shared<cim::Group_layer>();
      group->add_layer(text);
      group->set_identifier("G");
      text->set_identifier("T1");
      symbol->add_layer(group);
    } else {
      symbol->add_layer(text);
    }
    auto overrides = std::make_shared<cim::Overrides>();
    add_text(*overrides, "T2", "other");
    add_text(*overrides, "T1", "abc");
    if (c.second_record)
      add_text(*overrides, "T1", "def");
    Recording_draw_helper helper;
    if (c.throwing) {
      helper.throw_on = "text";
      EXPECT_THROW(helper.draw(symbol, point_at(0, 0), overrides), std::runtime_error);
    } else {
      helper.draw(symbol, point_at(0, 0), overrides);
      ASSERT_EQ(helper.of("text").size(), 1u);
      EXPECT_EQ(helper.of("text")[0].text, "abc");
    }
    EXPECT_EQ(text->get_text(), "x");
    // The overrides themselves are left as they were given.
    ASSERT_EQ(overrides->get_overrides().size(), c.second_record ? 3u : 2u);
    EXPECT_EQ(static_cast<const cim::Property_val<std::string>&>(*overrides->get_overrides()[1].value).get(), "abc");
  }
}

TEST(Overrides, markers_and_their_rotation_are_replaced_for_one_draw) {
  auto own = circle(4);
  own->set_rotation(5);
  auto layer = marker_layer(own);
  layer->set_identifier("M1");
  auto replacement = circle(8);
  replacement->set_rotation(10);
  auto overrides = std::make_shared<cim::Overrides>();
  overrides->get_overrides().push_back({"M1", 3, std::make_unique<cim::Property_val<double>>(45.0)});
  overrides->get_overrides().push_back(
      {"M1", 1, std::make_unique<cim::Property_ref<cim::Marker>>(replacement)});
  // A record of the wrong kind is not converted: ignored.
  overrides->get_overrides().push_back({"", 2, std::make_unique<cim::Property_val<std::string>>("30")});
  Recording_draw_helper helper;
  helper.draw(symbol_of({layer}), point_at(0, 0), overrides);
  const auto markers = helper.of("marker");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].marker, replacement);
  EXPECT_EQ(helper.get_graphic_rotation(), 0.0);
  // After the draw: the layer has its own marker back, and neither marker's
  // rotation changed.
  EXPECT_EQ(layer->get_marker(), own);
  EXPECT_DOUBLE_EQ(own->get_rotation(), 5);
  EXPECT_DOUBLE_EQ(replacement->get_rotation(), 10);
}

TEST(Overrides, marker_rotation_applies_while_drawing) {
  // The rotation record turns the installed marker during the draw: a square
  // of half side 1 turned 90° counter-clockwise maps (1, 0) to (0, 1).
  auto own = circle(4);
  auto layer = marker_layer(own);
  layer->set_identifier("M1");
  auto replacement = circle(2);
  replacement->set_simple_marker_type(1);
  replacement->set_rotate_clockwise(false);
  auto overrides = std::make_shared<cim::Overrides>();
  overrides->get_overrides().push_back(
      {"M1", 1, std::make_unique<cim::Property_ref<cim::Marker>>(replacement)});
  overrides->get_overrides().push_back({"M1", 3, std::make_unique<cim::Property_val<double>>(90.0)});
  Recording_draw_helper helper;
  helper.draw(symbol_of({layer}), point_at(0, 0), overrides);
  expect_near_point(helper.of("fill").at(0).world.transform(Point_2D(1, 0)), Point_2D(0, 1));
  EXPECT_DOUBLE_EQ(replacement->get_rotation(), 0);
}

std::shared_ptr<cim::Alignment> alignment(int src_x, int src_y, int dst_x, int dst_y) {
  auto result = std::make_shared<cim::Alignment>();
  result->set_type(300);
  result->set_as_integer(1, src_x);
  result->set_as_integer(2, src_y);
  result->set_as_integer(3, dst_x);
  result->set_as_integer(4, dst_y);
  return result;
}

// Two marker layers with circles of sizes 10 and 4 (boxes (−5, −5, 5, 5)
// and (−2, −2, 2, 2)); the second aligned as given. The offset it resolves.
Point_2D resolved_offset(const std::shared_ptr<cim::Alignment>& second, Recording_draw_helper& helper) {
  auto layer = marker_layer(circle(4));
  layer->set_alignment(second);
  helper.draw(symbol_of({marker_layer(circle(10)), layer}), point_at(0, 0));
  double x = 0, y = 0;
  second->get_offset(x, y);
  return Point_2D(x, y);
}

TEST(Layer_alignment, offsets_place_a_box_against_the_previous_one) {
  // Left 0, Center 1, Right 2; Top 0, Center 1, Baseline 2, Bottom 3.
  struct Case {
    const char* name;
    int src_x, src_y, dst_x, dst_y;
    Point_2D offset;
  };
  const Case cases[] = {
      {"right centre to left centre", 2, 1, 0, 1, {7, 0}},
      {"top to bottom", 1, 0, 1, 3, {0, 7}},
      {"baseline counts as no anchor", 1, 2, 1, 0, {0, -2}},
      {"justify counts as no anchor", 3, 1, 2, 1, {-2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording_draw_helper helper;
    const Point_2D offset = resolved_offset(alignment(c.src_x, c.src_y, c.dst_x, c.dst_y), helper);
    expect_near_point(offset, c.offset);
    // The second marker is drawn moved by the offset (ratio 1: in points).
    const auto markers = helper.of("marker");
    ASSERT_EQ(markers.size(), 2u);
    expect_near_point(Point_2D(markers[1].transformation.xd, markers[1].transformation.yd), c.offset);
  }
}

TEST(Layer_alignment, offsets_are_resolved_once_per_symbol) {
  auto aligned = alignment(2, 1, 0, 1);
  auto layer = marker_layer(circle(4));
  layer->set_alignment(aligned);
  auto symbol = symbol_of({marker_layer(circle(10)), layer});
  Recording_draw_helper helper;
  helper.draw(symbol, point_at(0, 0));
  EXPECT_TRUE(symbol->get_alignments_resolved());
  EXPECT_TRUE(layer->get_box().equals(Geometry::Envelope_2D(-2, -2, 2, 2)));
  // Changing the anchors afterwards changes nothing for this symbol object.
  aligned->set_as_integer(1, 0);
  Recording_draw_helper other;
  other.draw(symbol, point_at(0, 0));
  double x = 0, y = 0;
  aligned->get_offset(x, y);
  EXPECT_DOUBLE_EQ(x, 7);
  EXPECT_DOUBLE_EQ(other.of("marker").at(1).transformation.xd, 7);
}

TEST(Layer_alignment, the_first_boxed_layer_keeps_its_place) {
  // Only the first boxed layer is aligned: nothing before it, no offset. A
  // stroke layer in between has no box and does not break the chain.
  auto first = marker_layer(circle(10));
  first->set_alignment(alignment(2, 1, 0, 1));
  auto second = marker_layer(circle(4));
  second->set_alignment(alignment(2, 1, 0, 1));
  Recording_draw_helper helper;
  helper.draw(symbol_of({stroke_layer(1, k_red), first, stroke_layer(1, k_red), second}), square(0, 0, 1, 1));
  double x = 1, y = 1;
  first->get_alignment()->get_offset(x, y);
  expect_near_point(Point_2D(x, y), Point_2D(0, 0));
  second->get_alignment()->get_offset(x, y);
  expect_near_point(Point_2D(x, y), Point_2D(7, 0));
}

TEST(Layer_alignment, text_boxes_are_measured_once_and_baseline_against_top) {
  // srcAnchorY Baseline, dstAnchorY Top on a text box whose ymax is 3: −3.
  auto text = overrides_alignment_text_layer("", "abc");
  text->set_alignment(alignment(1, 2, 1, 0));
  Recording_draw_helper helper;
  helper.text_box = Geometry::Envelope_2D(-4, -1, 4, 3);
  auto symbol = symbol_of({marker_layer(circle(10)), text});
  helper.draw(symbol, point_at(0, 0));
  helper.draw(symbol, point_at(0, 0));
  double x = 0, y = 0;
  text->get_alignment()->get_offset(x, y);
  expect_near_point(Point_2D(x, y), Point_2D(0, -3));
  EXPECT_EQ(helper.text_box_calls, 1);
  const auto texts = helper.of("text");
  ASSERT_EQ(texts.size(), 2u);
  expect_near_point(texts[1].placement.offset, Point_2D(0, -3));
}

TEST(Layer_alignment, groups_align_their_children_and_add_up_offsets) {
  // Inside a group, the second child aligns on the first; the group's own
  // offset and the enclosing group's add to every child's offset.
  auto second = marker_layer(circle(4));
  second->set_alignment(alignment(2, 1, 0, 1));
  auto inner = std::make_shared<cim::Group_layer>();
  inner->add_layer(marker_layer(circle(10)));
  inner->add_layer(second);
  auto inner_alignment = std::make_shared<cim::Alignment>();
  inner->set_alignment(inner_alignment);
  auto outer = std::make_shared<cim::Group_layer>();
  outer->add_layer(inner);
  auto outer_alignment = std::make_shared<cim::Alignment>();
  outer->set_alignment(outer_alignment);
  auto symbol = symbol_of({outer});
  // Resolving the symbol sets the inner alignments; the groups' own offsets
  // come from the code that builds the symbol.
  Recording_draw_helper helper;
  helper.draw(symbol, point_at(0, 0));
  double x = 0, y = 0;
  second->get_alignment()->get_offset(x, y);
  expect_near_point(Point_2D(x, y), Point_2D(7, 0));
  EXPECT_TRUE(inner->get_box().equals(Geometry::Envelope_2D(-5, -5, 9, 5)));

  inner_alignment->set_offset(1, 2);
  outer_alignment->set_offset(3, 4);
  Recording_draw_helper offsets;
  offsets.draw(symbol, point_at(0, 0));
  const auto markers = offsets.of("marker");
  ASSERT_EQ(markers.size(), 2u);
  expect_near_point(Point_2D(markers[0].transformation.xd, markers[0].transformation.yd), Point_2D(4, 6));
  expect_near_point(Point_2D(markers[1].transformation.xd, markers[1].transformation.yd), Point_2D(11, 6));
  // Each sub-layer is drawn at the origin of the group.
  expect_near_point(markers[1].point, Point_2D(0, 0));
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
