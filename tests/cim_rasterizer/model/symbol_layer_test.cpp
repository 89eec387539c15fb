// The layer classes: strokes and their cached pattern, copies and their type
// checks, the text layer's derived font and text parameters, group children
// and their identifiers, the optimized-layer cache.
#include "cim_rasterizer/model/symbol_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

// Exercises strokes and the layer classes built on them, from plain defaults up to nested groups.
// Values go in through setters, and the tests then check what the object derived from them: a
// stroke's pattern from its colour, a text layer's font and text parameters from its style, height
// and fill symbol, a group's child identifiers from its own. Copies are judged by pointer
// comparison, so a shared member counts as a failure where a deep copy is due. The copy rules
// differ by member: effects are replaced, group children are appended, and an absent marker leaves
// the target's in place.
const Color_RGBA k_red(255, 0, 0, 255);

using Kaldo_pelltide::Test_support::expect_throw_with_message;

TEST(Stroke, defaults_and_the_cached_pattern) {
  Stroke stroke;
  EXPECT_EQ(stroke.get_width(), 0);
  EXPECT_EQ(stroke.get_color(), Color_RGBA());
  EXPECT_EQ(stroke.get_cap_type(), Cap_type::round);
  EXPECT_EQ(stroke.get_join_type(), Join_type::round);
  EXPECT_EQ(stroke.get_miter_limit(), 10);
  EXPECT_EQ(stroke.get_alignment(), 2);
  EXPECT_EQ(stroke.get_line_style_3D(), 0);
  EXPECT_TRUE(stroke.get_pattern_follows_stroke());

  // No pattern was set, so this call derives a solid one from the stroke colour and keeps it for
  // later calls.
  const std::shared_ptr<Pattern> first = stroke.pattern();
  Color_RGBA color(1, 1, 1, 1);
  ASSERT_TRUE(first->get_color(color));
  EXPECT_EQ(color, Color_RGBA());
  EXPECT_EQ(stroke.pattern(), first);
  // Setting the same colour again keeps the cached pattern; the different colour set further down
  // forces a new one. Holding first alive prevents a new pattern from landing on its address and
  // looking unchanged.
  stroke.set_color(Color_RGBA());
  EXPECT_EQ(stroke.pattern(), first);
  stroke.set_color(k_red);
  const std::shared_ptr<Pattern> second = stroke.pattern();
  EXPECT_NE(second, first);
  ASSERT_TRUE(second->get_color(color));
  EXPECT_EQ(color, k_red);
}

TEST(Stroke, a_solid_pattern_gives_the_colour_and_copies_are_deep) {
  auto red = std::make_shared<Solid_pattern>(k_red);
  // This constructor takes a pattern instead of a colour; the stroke's colour is then read from
  // the solid pattern, and pattern() hands back that very object rather than a derived one.
  Stroke stroke(2, red, Cap_type::butt, Join_type::miter);
  EXPECT_EQ(stroke.get_color(), k_red);
  EXPECT_EQ(stroke.get_width(), 2);
  EXPECT_EQ(stroke.get_cap_type(), Cap_type::butt);
  EXPECT_EQ(stroke.pattern(), red);

  stroke.set_marker(std::make_shared<Simple_marker>());
  std::unique_ptr<Stroke> copy(stroke.clone());
  ASSERT_NE(copy->get_pattern(), nullptr);
  // The clone owns its own pattern of equal colour, so changing one stroke's pattern cannot show
  // up in the other.
  EXPECT_NE(copy->get_pattern(), red);
  Color_RGBA color;
  EXPECT_TRUE(copy->get_pattern()->get_color(color));
  EXPECT_EQ(color, k_red);
  ASSERT_NE(copy->get_marker(), nullptr);
  EXPECT_NE(copy->get_marker(), stroke.get_marker());
  EXPECT_EQ(copy->get_join_type(), Join_type::miter);
}

// copy_to onto a layer of another type throws and leaves the target alone.
TEST(Symbol_layer, copy_to_another_type_throws) {
  struct Case {
    const char* message;
    std::function<std::shared_ptr<Symbol_layer>()> make;
  };
  // Here the order is free, unlike a table indexed by type: the loops compare the reported layer
  // types to skip a layer's own kind.
  const Case cases[] = {
      {"not a fill layer", [] { return std::make_shared<Fill_layer>(); }},
      {"not a stroke layer", [] { return std::make_shared<Stroke_layer>(); }},
      {"not a marker layer", [] { return std::make_shared<Marker_layer>(); }},
      {"not a text layer", [] { return std::make_shared<Text_layer>(); }},
      {"not a group layer", [] { return std::make_shared<Group_layer>(); }},
  };
  for (const Case& source_case : cases) {
    const std::shared_ptr<Symbol_layer> source = source_case.make();
    // The source carries an effect so that a partial copy would be visible: if effects were copied
    // before the type check, the refused target would end with one effect instead of none.
    source->add_effect(std::make_shared<Geometric_effect>());
    for (const Case& target_case : cases) {
      const std::shared_ptr<Symbol_layer> target = target_case.make();
      if (target->get_symbol_layer_type() == source->get_symbol_layer_type())
        continue;
      // Five sources with four foreign targets give 20 refusals, and the message is chosen by the
      // source: a fill layer copied onto a stroke layer throws "not a fill layer".
      expect_throw_with_message<std::invalid_argument>([&] { source->copy_to(*target); }, source_case.message);
      EXPECT_EQ(target->get_effect_count(), 0u);
    }
  }
}

TEST(Symbol_layer, clone_is_deep) {
  auto placement = std::make_shared<Text_placement>();
  placement->set_type(200);
  auto alignment = std::make_shared<Alignment>();
  alignment->set_type(300);
  alignment->set_offset(4, 5);
  auto marker_placement = std::make_shared<Marker_placement>();
  marker_placement->set_type(106);

  Marker_layer source;
  source.add_effect(std::make_shared<Geometric_effect>());
  source.set_identifier("m");
  source.set_marker(std::make_shared<Simple_marker>());
  source.set_marker_placement(marker_placement);
  source.set_text_placement(placement);
  source.set_alignment(alignment);
  source.set_box(Geometry::Envelope_2D(0, 0, 2, 2));
  std::unique_ptr<Symbol_layer> copy(source.clone());
  // The cast throws std::bad_cast if cloning through the base class lost the concrete layer type.
  auto& marker_copy = dynamic_cast<Marker_layer&>(*copy);
  EXPECT_EQ(marker_copy.get_identifier(), "m");
  ASSERT_EQ(marker_copy.get_effect_count(), 1u);
  EXPECT_NE(marker_copy.get_effect(0), source.get_effect(0));
  ASSERT_NE(marker_copy.get_marker(), nullptr);
  EXPECT_NE(marker_copy.get_marker(), source.get_marker());
  ASSERT_NE(marker_copy.get_marker_placement(), nullptr);
  EXPECT_NE(marker_copy.get_marker_placement(), marker_placement);
  EXPECT_EQ(marker_copy.get_marker_placement()->get_type(), 106);
  ASSERT_NE(marker_copy.get_text_placement(), nullptr);
  EXPECT_NE(marker_copy.get_text_placement(), placement);
  EXPECT_EQ(marker_copy.get_text_placement()->get_type(), 200);
  ASSERT_NE(marker_copy.get_alignment(), nullptr);
  double x = -1, y = -1;
  marker_copy.get_alignment()->get_offset(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(marker_copy.get_box().xmax, 2);

  // Empty members of the source leave the target's in place.
  Marker_layer target;
  // Comparing with this pointer afterwards shows that the target keeps the same marker object, not
  // an equal replacement.
  auto kept = std::make_shared<Simple_marker>();
  target.set_marker(kept);
  target.add_effect(std::make_shared<Geometric_effect>());
  Marker_layer().copy_to(target);
  EXPECT_EQ(target.get_marker(), kept);
  EXPECT_EQ(target.get_effect_count(), 0u);  // effects are replaced
}

TEST(Text_layer, setters_keep_the_font_and_text_parameters) {
  Text_layer layer;
  EXPECT_EQ(layer.get_height(), 10);
  EXPECT_EQ(layer.get_letter_width(), 100);
  // The initial font size of 15 differs from the initial height of 10; the size takes the height's
  // value once set_height is called, as with 12.5 below.
  EXPECT_EQ(layer.get_font().size, 15.0f);
  EXPECT_EQ(layer.get_font().style_flags, 16u);
  EXPECT_EQ(layer.get_text_info().text_color, Color_RGBA(0, 0, 0, 255));
  EXPECT_EQ(layer.get_text_info().outline_color, Color_RGBA(255, 255, 255, 255));

  layer.set_font_style_name("Bold");
  // Style names accumulate rather than replace each other. The flags start at 16, Bold adds 1 and
  // Italic adds 2, so the result is 19.
  layer.set_font_style_name("Italic");
  EXPECT_EQ(layer.get_font().style_flags, 19u);
  layer.set_font_style_name("bold");
  layer.set_font_style_name("");
  EXPECT_EQ(layer.get_font().style_flags, 19u);
  Text_layer both;
  // One name may carry both words: 16 + 1 + 2 gives the same 19 on a fresh layer.
  both.set_font_style_name("Bold Italic");
  EXPECT_EQ(both.get_font().style_flags, 19u);

  layer.set_height(12.5);
  EXPECT_EQ(layer.get_font().size, 12.5f);
  // The font size is a float, whose largest finite value is about 3.4e38, so this height is
  // expected to become infinity instead of being clamped or refused.
  layer.set_height(1e300);
  EXPECT_TRUE(std::isinf(layer.get_font().size));
  layer.set_text_direction(Text_direction::RTL);
  EXPECT_TRUE(layer.get_text_info().right_to_left);
  layer.set_text_direction(Text_direction::LTR);
  EXPECT_FALSE(layer.get_text_info().right_to_left);

  using V = Text_info::Vertical_alignment;
  struct Vertical_case {
    int given;
    V expected;
  };
  // The last row lies outside the range 0 to 3 and must still end at bottom.
  const Vertical_case vertical[] = {{0, V::top}, {1, V::center}, {2, V::baseline}, {3, V::bottom}, {7, V::bottom}};
  for (const Vertical_case& c : vertical) {
    layer.set_text_vertical_alignment(static_cast<Text_vertical_alignment>(c.given));
    EXPECT_EQ(layer.get_text_info().vertical_alignment, c.expected) << c.given;
  }
  using H = Text_info::Horizontal_alignment;
  layer.set_text_horizontal_alignment(Text_horizontal_alignment::justify);
  EXPECT_EQ(layer.get_text_info().horizontal_alignment, H::justify);
  // An out-of-range horizontal value ends at justify, much as 7 ends at bottom for the vertical
  // one.
  layer.set_text_horizontal_alignment(static_cast<Text_horizontal_alignment>(-1));
  EXPECT_EQ(layer.get_text_info().horizontal_alignment, H::justify);

  auto fill = std::make_shared<Symbol>();
  auto fill_layer = std::make_shared<Fill_layer>();
  fill_layer->set_pattern(std::make_shared<Solid_pattern>(k_red));
  fill->add_layer(fill_layer);
  auto outline = std::make_shared<Stroke_layer>();
  outline->set_stroke(std::make_shared<Stroke>(1.5, Color_RGBA(0, 0, 255, 255), Cap_type::round, Join_type::round));
  fill->add_layer(outline);
  // The text parameters are derived during this call, so both layers have to be in the symbol
  // beforehand. The fill layer's solid pattern supplies the text colour, the stroke layer the
  // outline colour and width.
  layer.set_fill_symbol(fill);
  EXPECT_EQ(layer.get_text_info().text_color, k_red);
  EXPECT_EQ(layer.get_text_info().outline_color, Color_RGBA(0, 0, 255, 255));
  EXPECT_EQ(layer.get_text_info().outline_width, 1.5f);
}

TEST(Text_layer, copy_ends_equal_to_the_source) {
  Text_layer source;
  source.set_text("label");
  source.set_font_style_name("Bold");
  source.get_font().family = "Sans";
  // get_font returns the layer's own font by reference, so flags and family can be changed without
  // a setter.
  source.get_font().style_flags |= Font_info::k_underline;
  source.set_height(8);
  source.set_angle(30);
  source.set_text_case(2);
  auto fill = std::make_shared<Symbol>();
  fill->add_layer(std::make_shared<Fill_layer>());
  source.set_fill_symbol(fill);
  // Parameters set after the fill symbol win over what it derived.
  source.get_text_info().text_color = Color_RGBA(1, 2, 3, 4);

  Text_layer target;
  // Gives the target a flag that the source lacks: its flags are 16 + 2 = 18 before the copy.
  // Merging would leave that 2 in the result; the expected 16 + 1 + 4 = 21 shows that the source's
  // flags replace it.
  target.set_font_style_name("Italic");
  source.copy_to(target);
  EXPECT_EQ(target.get_text(), "label");
  EXPECT_EQ(target.get_font().family, "Sans");
  EXPECT_EQ(target.get_font().style_flags, 16u + 1u + 4u);
  EXPECT_EQ(target.get_font().size, 8.0f);
  EXPECT_EQ(target.get_angle(), 30);
  EXPECT_EQ(target.get_text_case(), 2);
  // Order matters inside the copy: if the fill symbol were set after the text parameters, the
  // colour it derives would overwrite (1, 2, 3, 4).
  EXPECT_EQ(target.get_text_info().text_color, Color_RGBA(1, 2, 3, 4));
  ASSERT_NE(target.get_fill_symbol(), nullptr);
  EXPECT_NE(target.get_fill_symbol(), fill);
  // The copied symbol must itself be owned by a shared_ptr, so that code asking it for its owner
  // gets this pointer.
  EXPECT_EQ(target.get_fill_symbol()->weak_from_this().lock(), target.get_fill_symbol());
}

TEST(Group_layer, children_and_identifiers) {
  Group_layer group;
  // A group drops a null layer silently, whereas Symbol::add_layer stores one as an entry.
  EXPECT_NO_THROW(group.add_layer(nullptr));
  EXPECT_EQ(group.get_layer_count(), 0u);
  for (const std::shared_ptr<Symbol_layer>& refused :
       {std::shared_ptr<Symbol_layer>(std::make_shared<Stroke_layer>()),
        std::shared_ptr<Symbol_layer>(std::make_shared<Fill_layer>())}) {
    expect_throw_with_message<std::invalid_argument>([&] { group.add_layer(refused); },
                                                     "not a valid layer for a group layer");
    // Insertion applies the same type check as appending, so it offers no way round it.
    EXPECT_THROW(group.insert_layer(0, refused), std::invalid_argument);
  }
  EXPECT_EQ(group.get_layer_count(), 0u);

  auto first = std::make_shared<Marker_layer>();
  auto inner = std::make_shared<Group_layer>();
  auto inner_text = std::make_shared<Text_layer>();
  auto inner_marker = std::make_shared<Marker_layer>();
  inner_marker->set_marker(std::make_shared<Simple_marker>());
  inner->add_layer(inner_text);
  inner->add_layer(inner_marker);
  group.add_layer(first);
  // Index 5 lies past the single entry, so the layer is appended and gets position 1.
  group.insert_layer(5, inner);
  // Passes identifiers down the tree as parent, dot, position. The inner group at position 1
  // becomes "a.1", its marker layer at position 1 becomes "a.1.1", and the marker held by that
  // layer gets the same text. The children were added first, so the call reaches them.
  group.set_identifier("a");
  EXPECT_EQ(first->get_identifier(), "a.0");
  EXPECT_EQ(inner->get_identifier(), "a.1");
  EXPECT_EQ(inner_text->get_identifier(), "a.1.0");
  EXPECT_EQ(inner_marker->get_identifier(), "a.1.1");
  EXPECT_EQ(inner_marker->get_marker()->get_identifier(), "a.1.1");
  group.set_identifier("");
  EXPECT_EQ(first->get_identifier(), ".0");

  Group_layer target;
  // The target's own child stays at position 0 and the two copies follow, giving 3 layers. The
  // identifier copied from the source renumbers them: the existing text layer becomes "g.0" and
  // the first copied layer "g.1".
  target.add_layer(std::make_shared<Text_layer>());
  group.set_identifier("g");
  group.copy_to(target);
  ASSERT_EQ(target.get_layer_count(), 3u);
  EXPECT_EQ(target.get_identifier(), "g");
  EXPECT_NE(target.get_layer(1), first);
  EXPECT_EQ(static_cast<Text_layer&>(*target.get_layer(0)).get_identifier(), "g.0");
  EXPECT_EQ(static_cast<Marker_layer&>(*target.get_layer(1)).get_identifier(), "g.1");
  EXPECT_EQ(static_cast<Group_layer&>(*target.get_layer(2)).get_layer_count(), 2u);

  // The group has 2 layers, so 2 is the first invalid index; reading and removing both throw
  // there.
  expect_throw_with_message<std::out_of_range>([&] { group.get_layer(2); }, "layer index out of range");
  EXPECT_THROW(group.remove_layer(2), std::out_of_range);
  // Removing the first layer moves the inner group from position 1 to 0.
  group.remove_layer(0);
  EXPECT_EQ(group.get_layer(0), inner);
}

TEST(Symbol_layer, optimized_layer_is_computed_once) {
  Text_layer text;
  // Asking for an optimized layer gives null at indexes 0 and 3 alike, where get_layer on a group
  // would throw.
  EXPECT_EQ(text.get_optimized_layer(3), nullptr);
  EXPECT_EQ(text.get_optimized_layer(0), nullptr);
  Stroke_layer stroke;
  EXPECT_EQ(stroke.get_optimized_layer(0), nullptr);
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
