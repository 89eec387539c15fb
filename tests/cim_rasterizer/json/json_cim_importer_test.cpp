// The CIM symbol JSON reader on symbols and layers: the symbol kinds, layer
// order and identifiers, the stroke, fill, text and group layers, the member
// rules (null, unknown, repeated members), the entries and every failure rule
// with its message.
#include "cim_rasterizer/json/json_cim_importer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cim_json_test_support.h"
#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "tests/support/expect_exception.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Kaldo_pelltide::Cim_test;
using Kaldo_pelltide::Common::JSON_exception;
using Kaldo_pelltide::Common::JSON_parser;
using Kaldo_pelltide::Test_support::expect_throw_with_message;
using Kaldo_pelltide::Test_support::message_of;

// A simple marker layer told apart by its size.
std::string marker_of_size(int size) { return "{'type':'CIMSimpleMarker','size':" + std::to_string(size) + "}"; }

// Gives the size that marker_of_size wrote into a layer, so a test can tell which layer of the
// document ended up at which index. A null layer, another kind of layer or a marker layer without
// a marker gives -1, which matches none of the sizes used here, so a wrong layer fails the
// comparison instead of crashing.
double marker_size(const std::shared_ptr<Symbol_layer>& layer) {
  auto* marker_layer = dynamic_cast<Marker_layer*>(layer.get());
  return marker_layer && marker_layer->get_marker() ? marker_layer->get_marker()->get_size() : -1;
}

TEST(JSON_CIM_importer, symbol_kinds) {
  // The bare type name is enough for a symbol: absent "symbolLayers" and "effects" leave both
  // lists empty and are no failure.
  for (const char* kind : {"CIMPointSymbol", "CIMLineSymbol", "CIMPolygonSymbol"}) {
    SCOPED_TRACE(kind);
    std::shared_ptr<Symbol> symbol = read_symbol(std::string("{'type':'") + kind + "'}");
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->get_layer_count(), 0u);
    EXPECT_EQ(symbol->get_effect_count(), 0u);
  }
  // A reference gives its nested symbol, read by its own type; none without one.
  std::shared_ptr<Symbol> nested = read_symbol(
      "{'type':'CIMSymbolReference','symbolName':'x','symbol':{'type':'CIMLineSymbol','symbolLayers':[" +
      marker_of_size(4) + "]}}");
  ASSERT_TRUE(nested);
  // The count and size prove that the nested symbol itself comes back, with no wrapper for the
  // reference around it.
  ASSERT_EQ(nested->get_layer_count(), 1u);
  EXPECT_EQ(marker_size(nested->get_layer(0)), 4);
  // A reference without a nested symbol gives null and does not throw, so callers have to test the
  // result.
  EXPECT_FALSE(read_symbol("{'type':'CIMSymbolReference','symbolName':'x'}"));
  // A text symbol holds one text layer without identifier, and skips effects.
  std::shared_ptr<Symbol> text = read_symbol(
      "{'type':'CIMTextSymbol','height':12,'effects':[{'type':'CIMGeometricEffectMove'}],'text':'abc'}");
  ASSERT_TRUE(text);
  ASSERT_EQ(text->get_layer_count(), 1u);
  // The members of the text symbol itself (height, text) land on this one layer, because the
  // document has no "symbolLayers" to take them from.
  auto* text_layer_read = dynamic_cast<Text_layer*>(text->get_layer(0).get());
  ASSERT_TRUE(text_layer_read);
  EXPECT_EQ(text_layer_read->get_text(), "abc");
  EXPECT_EQ(text_layer_read->get_height(), 12);
  EXPECT_EQ(text_layer_read->get_identifier(), "");
  EXPECT_EQ(text_layer_read->get_effect_count(), 0u);
  EXPECT_EQ(text->get_effect_count(), 0u);
  // A type that is unknown, missing or null gives a null symbol, not an exception. A type of the
  // wrong token kind, such as 5, throws instead; failures_that_throw covers that.
  for (const char* unknown : {"{'type':'CIMSymbol'}", "{'name':'x'}", "{}", "{'type':null}"}) {
    SCOPED_TRACE(unknown);
    EXPECT_FALSE(read_symbol(unknown));
  }
}

TEST(JSON_CIM_importer, layer_order_and_identifiers) {
  // The sizes 1, 2, 3 stand for the document positions. The same three layers are read once
  // directly in a symbol and once in a group, since the two store them in opposite orders.
  const std::string abc = marker_of_size(1) + "," + marker_of_size(2) + "," + marker_of_size(3);
  std::shared_ptr<Symbol> symbol = read_symbol("{'type':'CIMPointSymbol','symbolLayers':[" + abc + "]}");
  ASSERT_TRUE(symbol);
  ASSERT_EQ(symbol->get_layer_count(), 3u);
  EXPECT_EQ(marker_size(symbol->get_layer(0)), 3);  // the document lists the top layer first
  EXPECT_EQ(marker_size(symbol->get_layer(2)), 1);

  std::shared_ptr<Symbol> grouped =
      read_symbol("{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMGroupLayer','symbolLayers':[" + abc + "]}]}");
  ASSERT_TRUE(grouped);
  auto group = std::dynamic_pointer_cast<Group_layer>(grouped->get_layer(0));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->get_layer_count(), 3u);
  EXPECT_EQ(marker_size(group->get_layer(0)), 1);  // a group keeps document order
  EXPECT_EQ(marker_size(group->get_layer(2)), 3);

  // Marker at array position 0, text at 1: layer 0 is the text "L0", layer 1
  // the marker "L1" with its marker "M1"; fill layers get no name.
  std::shared_ptr<Symbol> named = read_symbol(
      "{'type':'CIMPointSymbol','symbolLayers':[" + marker_of_size(5) +
      ",{'type':'CIMTextLayer'},{'type':'CIMFill'}]}");
  ASSERT_TRUE(named);
  // The document order is marker, text, fill, and the stored order is the reverse: fill at 0, text
  // at 1, marker at 2. The number in an identifier is this final index, not the document position,
  // so the text is "L1" and the marker "L2". The fill takes up index 0 although it gets no name.
  ASSERT_EQ(named->get_layer_count(), 3u);
  EXPECT_EQ(named->get_layer(0)->get_symbol_layer_type(), Symbol_layer_type::fill);
  auto text = std::dynamic_pointer_cast<Text_layer>(named->get_layer(1));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get_identifier(), "L1");
  auto marker = std::dynamic_pointer_cast<Marker_layer>(named->get_layer(2));
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->get_identifier(), "L2");
  // The marker inside the layer carries the number of its layer, with "M" in place of "L".
  EXPECT_EQ(marker->get_marker()->get_identifier(), "M2");

  // A repeated "symbolLayers" adds to the layers read before.
  std::shared_ptr<Symbol> twice = read_symbol("{'type':'CIMPointSymbol','symbolLayers':[" + marker_of_size(1) +
                                              "],'symbolLayers':[" + marker_of_size(2) + "]}");
  ASSERT_TRUE(twice);
  ASSERT_EQ(twice->get_layer_count(), 2u);
  // The reversal covers both arrays together: read in turn they give 1, 2, so the stored order is
  // 2, 1. Reversing each array by itself would leave size 1 at index 0.
  EXPECT_EQ(marker_size(twice->get_layer(0)), 2);
}

TEST(JSON_CIM_importer, stroke_layer) {
  // One document sets nearly every stroke member to a value other than the default, so a member
  // that is not read shows up. The second part of the test pins those defaults: cap and join
  // round, miter limit 10, alignment 2, pattern follows stroke.
  auto layer = read_layer<Stroke_layer>(
      "{'type':'CIMFilledStroke','enable':true,'name':'s','colorLocked':false,'width':2.5,"
      "'capStyle':'Square','joinStyle':'Miter','miterLimit':4,'alignment':'Left','lineStyle3D':'Wall',"
      "'patternFollowsStroke':false,'primitiveName':'p','pattern':{'type':'CIMSolidPattern','color':[1,2,3,4]},"
      "'effects':[{'type':'CIMGeometricEffectDashes','dashTemplate':[2,1]}]}");
  ASSERT_TRUE(layer);
  // The layer keeps its line values in a separate Stroke, while the effects stay on the layer
  // itself, as the last two checks show.
  const Stroke& stroke = *layer->get_stroke();
  EXPECT_EQ(stroke.get_width(), 2.5);
  EXPECT_EQ(stroke.get_cap_type(), Cap_type::square);
  EXPECT_EQ(stroke.get_join_type(), Join_type::miter);
  EXPECT_EQ(stroke.get_miter_limit(), 4);
  // Alignment and 3D line style are kept as plain integers: "Left" is stored as 0, where an absent
  // alignment gives 2, and "Wall" as 2.
  EXPECT_EQ(stroke.get_alignment(), 0);
  EXPECT_EQ(stroke.get_line_style_3D(), 2);
  EXPECT_FALSE(stroke.get_pattern_follows_stroke());
  EXPECT_EQ(stroke.get_color(), Color_RGBA(1, 2, 3, 4));  // a solid pattern gives the stroke its colour
  ASSERT_EQ(layer->get_effect_count(), 1u);
  // 14 is the set type of "CIMGeometricEffectDashes".
  EXPECT_EQ(layer->get_effect(0)->get_type(), 14);

  // Absent members keep the stroke's own defaults; null ones are passed over.
  auto plain = read_layer<Stroke_layer>("{'type':'CIMFilledStroke','width':null,'capStyle':null}");
  // Without the rule for null this layer would fail, because a width has to be a number and a cap
  // style a name or an integer.
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_stroke()->get_width(), 0);
  EXPECT_EQ(plain->get_stroke()->get_cap_type(), Cap_type::round);
  EXPECT_EQ(plain->get_stroke()->get_join_type(), Join_type::round);
  EXPECT_EQ(plain->get_stroke()->get_miter_limit(), 10);
  EXPECT_EQ(plain->get_stroke()->get_alignment(), 2);
  EXPECT_TRUE(plain->get_stroke()->get_pattern_follows_stroke());
}

// A token member takes either a name or an integer. "Square" and 2 both give 2, and 7 is stored as
// it stands. The number 2.0 fails although its value is whole, because the kind of token decides
// and not the value.
TEST(JSON_CIM_importer, token_members) {
  struct Case {
    const char* cap;
    int expected;  // -1: the layer fails
  };
  const Case cases[] = {{"'Square'", 2}, {"'round'", 0}, {"2", 2}, {"7", 7}, {"'HollowFlat'", 4},
                        {"2.0", -1},     {"true", -1},  {"[1]", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    auto layer = read_layer<Stroke_layer>(std::string("{'type':'CIMFilledStroke','capStyle':") + c.cap + "}");
    // A bad token makes the whole layer null; the member is not dropped with its default kept.
    if (c.expected < 0) {
      EXPECT_FALSE(layer);
    } else {
      ASSERT_TRUE(layer);
      EXPECT_EQ(int(layer->get_stroke()->get_cap_type()), c.expected);
    }
  }
}

// Integer tokens have to fit a signed 32-bit range: 2147483647 reads, while 4294967296 and
// -2147483649 fail the layer. A number written with an exponent is a double token and has no such
// limit, so 1e30 reads although it is far larger. Property sets differ: there a double property
// takes 4294967296 as well.
TEST(JSON_CIM_importer, value_kinds_of_members) {
  // Each row: a member of a stroke layer and whether the layer reads.
  struct Case {
    const char* member;
    bool reads;
  };
  const Case cases[] = {
      {"'width':3", true},           {"'width':-2.5e1", true},       {"'width':NaN", true},
      {"'width':'3'", false},        {"'width':true", false},        {"'width':4294967296", false},
      {"'width':-2147483649", false}, {"'width':2147483647", true},  {"'width':99999999999999999999999", false},
      {"'width':1e30", true},        {"'width':[1]", false},         {"'enable':1", false},
      {"'name':3", false},           {"'colorLocked':'true'", false}, {"'patternFollowsStroke':0", false},
      {"'unknown':{'a':[{'b':{'c':[[[]]]}}]}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // The trailing width of 7 shows two things at once: the reader stands on the right token after
    // the member under test, even after skipping the deeply nested unknown one, and a repeated
    // width takes its last value.
    auto layer = read_layer<Stroke_layer>(std::string("{'type':'CIMFilledStroke',") + c.member + ",'width':7}");
    EXPECT_EQ(layer != nullptr, c.reads);
    if (layer) {
      EXPECT_EQ(layer->get_stroke()->get_width(), 7);  // later members still read
    }
  }
  // The table cannot show the stored value of 1e30, since its trailing width overwrites it, so it
  // is read here alone.
  auto big = read_layer<Stroke_layer>("{'type':'CIMFilledStroke','width':1e30}");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->get_stroke()->get_width(), 1e30);
}

TEST(JSON_CIM_importer, fill_layer_and_type_lookahead) {
  // "type": null is passed over; a later "type" dispatches.
  auto fill = read_layer<Fill_layer>(
      "{'type':null,'pattern':{'color':[0,0,255,255],'type':'CIMSolidPattern'},'type':'CIMFill','fillEffect':3,"
      "'effects':[{'type':'CIMGeometricEffectMove','xOffset':1}]}");
  // The pattern stands before the type that decides how the layer is read, and the colour stands
  // before the type of the pattern. Both still arrive, so members met ahead of the type must not
  // be lost.
  ASSERT_TRUE(fill);
  auto solid = std::dynamic_pointer_cast<Solid_pattern>(fill->get_pattern());
  ASSERT_TRUE(solid);
  EXPECT_EQ(solid->get_color(), Color_RGBA(0, 0, 255, 255));
  ASSERT_EQ(fill->get_effect_count(), 1u);
  EXPECT_EQ(fill->get_effect(0)->get_type(), 19);
  // A type given first dispatches, and a "type" met later is passed over.
  auto first = read_layer<Fill_layer>(
      "{'type':'CIMFill','type':'CIMFilledStroke','effects':[{'type':'CIMGeometricEffectMove','type':7}]}");
  // The effect holds a second "type" with the value 7. Once the type is known, a later one is
  // skipped whatever its token kind, whereas a number as the first type is an error.
  ASSERT_TRUE(first);
  ASSERT_EQ(first->get_effect_count(), 1u);
  EXPECT_EQ(first->get_effect(0)->get_type(), 19);
  // A pattern that is present but cannot be read fails the layer, be it of an unknown type or no
  // object at all. An absent pattern, as in the bare layer below, is allowed and leaves a null
  // that users of the layer have to check for.
  EXPECT_FALSE(read_layer<Fill_layer>("{'type':'CIMFill','pattern':{'type':'CIMNoPattern'}}"));
  EXPECT_FALSE(read_layer<Fill_layer>("{'type':'CIMFill','pattern':5}"));
  EXPECT_FALSE(read_layer<Fill_layer>("{'type':'CIMFillLayer'}"));
  auto bare = read_layer<Fill_layer>("{'type':'CIMFill'}");
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->get_pattern());
}

TEST(JSON_CIM_importer, text_layer) {
  auto text = read_layer<Text_layer>(
      "{'type':'CIMTextLayer','fontFamilyName':'Serif','fontStyleName':'Bold','horizontalAlignment':'Right',"
      "'verticalAlignment':'Baseline','textCase':'Allcaps','textDirection':'RTL','height':8,'letterWidth':90,"
      "'strikethrough':true,'underline':true,'lineGap':1,'wordSpacing':2,'letterSpacing':3,'x_offset':4,"
      "'y_offset':5,'angle':30,'text':'Hi','name':5,'effects':[{'type':'CIMGeometricEffectMove'}],"
      "'symbol':{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':"
      "{'type':'CIMSolidPattern','color':[255,0,0,255]}}]},"
      "'textPlacement':{'type':'line','method':'curved'},'alignment':{'type':'Anchor','srcLayer':'L1'}}");
  // The "name" of 5 does no harm here, although a stroke layer fails on a name that is not a
  // string.
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get_font().family, "Serif");
  EXPECT_EQ(text->get_font_style_name(), "Bold");
  // 16 is the value with no style set, as the plain layer below shows. Bold, underline and
  // strikethrough add the bits 1, 4 and 8, which gives 29 in all.
  EXPECT_EQ(text->get_font().style_flags, 16u + 1 + 4 + 8);
  EXPECT_EQ(text->get_text_info().horizontal_alignment, Text_info::Horizontal_alignment::right);
  EXPECT_EQ(text->get_text_info().vertical_alignment, Text_info::Vertical_alignment::baseline);
  EXPECT_EQ(text->get_text_case(), 2);
  EXPECT_EQ(text->get_text_direction(), Text_direction::RTL);
  // One member feeds two places: the direction of the layer and the flag in its text info have to
  // agree. Height does the same with the font size, checked below.
  EXPECT_TRUE(text->get_text_info().right_to_left);
  EXPECT_EQ(text->get_height(), 8);
  EXPECT_EQ(text->get_font().size, 8.0f);
  EXPECT_EQ(text->get_letter_width(), 90);
  EXPECT_EQ(text->get_line_gap(), 1);
  EXPECT_EQ(text->get_word_spacing(), 2);
  EXPECT_EQ(text->get_letter_spacing(), 3);
  EXPECT_EQ(text->get_x_offset(), 4);
  EXPECT_EQ(text->get_y_offset(), 5);
  EXPECT_EQ(text->get_angle(), 30);
  EXPECT_EQ(text->get_text(), "Hi");
  EXPECT_EQ(text->get_effect_count(), 0u);  // effects are skipped on text layers
  ASSERT_TRUE(text->get_fill_symbol());
  // The text colour comes from the solid fill inside the nested polygon symbol; the layer has no
  // colour member of its own in this document.
  EXPECT_EQ(text->get_text_info().text_color, Color_RGBA(255, 0, 0, 255));
  ASSERT_TRUE(text->get_text_placement());
  // 201 is the set type of the "line" placement, and its method "curved" is stored as the integer
  // 2 at index 0.
  EXPECT_EQ(text->get_text_placement()->get_type(), 201);
  EXPECT_EQ(text->get_text_placement()->get_as_integer(0), 2);
  ASSERT_TRUE(text->get_alignment());
  EXPECT_EQ(text->get_alignment()->get_type(), 300);
  EXPECT_EQ(text->get_alignment()->get_as_string(0), "L1");

  auto plain = read_layer<Text_layer>("{'type':'CIMTextLayer','underline':false}");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_font().style_flags, 16u);
  EXPECT_EQ(plain->get_text_info().horizontal_alignment, Text_info::Horizontal_alignment::center);
  EXPECT_EQ(plain->get_height(), 10);
  // The nested symbol has to be of a symbol kind. "CIMFill" is a layer kind, so the text layer
  // fails with it.
  EXPECT_FALSE(read_layer<Text_layer>("{'type':'CIMTextLayer','symbol':{'type':'CIMFill'}}"));
  EXPECT_FALSE(read_layer<Text_layer>("{'type':'CIMTextLayer','text':7}"));
}

TEST(JSON_CIM_importer, group_layer) {
  std::shared_ptr<Symbol> symbol = read_symbol(
      "{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMGroupLayer','effects':[{'type':'CIMGeometricEffectMove'}],"
      "'alignment':{'type':'Anchor','dstAnchorX':'Right'},'textPlacement':{'type':'point','method':'north'},"
      "'symbolLayers':[{'type':'CIMTextLayer'},{'type':'CIMGroupLayer'}]}]}");
  ASSERT_TRUE(symbol);
  auto group = std::dynamic_pointer_cast<Group_layer>(symbol->get_layer(0));
  ASSERT_TRUE(group);
  // The group is given an effect but stores none, the same rule as for text layers.
  EXPECT_EQ(group->get_effect_count(), 0u);
  // The inner group has no layers of its own and still counts as a layer.
  EXPECT_EQ(group->get_layer_count(), 2u);
  EXPECT_EQ(group->get_alignment()->get_as_integer(3), 2);
  EXPECT_EQ(group->get_text_placement()->get_as_integer(0), 2);
  // A fill inside a group is a readable layer in the wrong place, and this throws. The malformed
  // "symbolLayers" object below gives a null symbol instead, so callers have to handle both
  // outcomes.
  expect_throw_with_message<std::invalid_argument>(
      [] { read_symbol(one_layer("{'type':'CIMGroupLayer','symbolLayers':[{'type':'CIMFill'}]}")); },
      "not a valid layer for a group layer");
  EXPECT_FALSE(read_symbol(one_layer("{'type':'CIMGroupLayer','symbolLayers':{}}")));
}

// Names and types are read from views of the parser where they stand plain
// in the text, and copied where it shows them decoded (escapes) or streamed:
// a symbol reads the same either way.
TEST(JSON_CIM_importer, names_read_alike_escaped_and_streamed) {
  const std::string plain =
      q("{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMHatchPattern',"
        "'rotation':45,'separation':3,'lineSymbol':{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMFilledStroke',"
        "'width':0.5,'pattern':{'type':'CIMSolidPattern','color':[9,8,7,255]}}]}}},"
        "{'capStyle':'Round','type':'CIMFilledStroke','joinStyle':'Bevel','width':2,'pattern':{'color':[1,2,3,255],"
        "'type':'CIMSolidPattern'},'effects':[{'dashTemplate':[2,1],'type':'CIMGeometricEffectDashes',"
        "'lineDashEnding':'FullPattern'}]}]}");
  const std::string point =
      q("{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMVectorMarker','anchorPointUnits':'Absolute',"
        "'dominantSizeAxis3D':'X','size':7,'frame':{'xmin':-1,'ymin':-1,'xmax':1,'ymax':1},"
        "'markerGraphics':[{'type':'CIMMarkerGraphic','geometry':{'hasZ':false,'spatialReference':{'wkid':4326},"
        "'rings':[[[0,0],[0,1],[1,1],[0,0]]]},'symbol':{'type':'CIMPolygonSymbol',"
        "'symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMSolidPattern','color':[4,5,6,255]}}]}}],"
        "'scaleSymbolsProportionally':true}]}");
  // Symbols are compared through their exported text, which covers nested patterns, geometry and
  // effects without a check for each. A null symbol or a failed export is reported here and does
  // not stop the loop.
  auto written = [](const std::shared_ptr<Symbol>& symbol) {
    std::string out;
    EXPECT_TRUE(symbol && export_symbol_to_JSON(symbol, out));
    return out;
  };
  for (const std::string& document : {plain, point}) {
    // The same document with an escape in every name and string that has an 'e'.
    std::string escaped;
    bool in_string = false;
    for (char c : document) {
      if (c == '"') in_string = !in_string;
      if (in_string && c == 'e') {
        escaped += "\\u0065";
      } else {
        escaped += c;
      }
    }
    const std::string expected = written(import_symbol_from_JSON(document));
    // Makes sure the reference output has real content. If the reader lost the stroke or the
    // geometry in every form alike, the comparisons below would still agree with each other.
    EXPECT_TRUE(expected.find("Round") != std::string::npos || expected.find("rings") != std::string::npos) << expected;
    // Each document is read four ways: plain and escaped, each from a string and from a stream.
    // All four are compared with the one reference.
    for (const std::string& text : {document, escaped}) {
      EXPECT_EQ(written(import_symbol_from_JSON(text)), expected) << text;
      JSON_parser streamed(std::shared_ptr<std::istream>(std::make_shared<std::istringstream>(text)));
      EXPECT_EQ(written(import_symbol_from_JSON(streamed)), expected) << text;
    }
  }
}

TEST(JSON_CIM_importer, entries) {
  // The parser form reads the first token itself and stops on the symbol's
  // closing brace.
  JSON_parser parser(q("{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMFill'}]} "));
  // Before this call the parser has not been advanced, so callers of this form hand over a fresh
  // parser.
  ASSERT_TRUE(import_symbol_from_JSON(parser));
  EXPECT_EQ(parser.current_token(), JSON_parser::end_object);
  // The reader takes nothing beyond the closing brace, and the next step is left to the caller.
  // Only the trailing blank remains here, so the data ends.
  EXPECT_EQ(parser.next_token(), JSON_parser::end_of_data);

  EXPECT_FALSE(import_symbol_from_JSON(std::string()));
  EXPECT_FALSE(import_text_placement_from_JSON(std::string()));
  // The string form for placements turns every failure tried here into null: empty text, cut-off
  // JSON, an unknown kind and a document that is not an object. The parser form at the end of this
  // test throws for the same unknown kind.
  EXPECT_FALSE(import_text_placement_from_JSON(std::string("{\"type\":")));
  EXPECT_FALSE(import_text_placement_from_JSON(q("{'type':'around'}")));
  EXPECT_FALSE(import_text_placement_from_JSON(std::string("[1]")));
  std::shared_ptr<Text_placement> placement =
      import_text_placement_from_JSON(q("{'type':'area','avoid_holes':true,'offset':2}"));
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->get_type(), 202);
  // Properties are looked up by index, not by document position: "avoid_holes" is stored at 4 and
  // "offset" at 2.
  EXPECT_TRUE(placement->get_as_boolean(4));
  EXPECT_EQ(placement->get_as_double(2), 2);
  JSON_parser placement_parser(q("{'type':'around'}"));
  expect_throw_with_message<std::invalid_argument>(
      [&] { import_text_placement_from_JSON(placement_parser); }, "Invalid JSON. invalid propertySet");
}

// Two families of exceptions leave the reader. Structure it can parse but not accept gives
// std::invalid_argument with a fixed message; text or tokens that the parser rejects give its own
// exception. Code that calls the reader has to catch both.
TEST(JSON_CIM_importer, failures_that_throw) {
  struct Case {
    const char* document;
    const char* message;
  };
  const Case invalid_arguments[] = {
      {"[]", "Invalid JSON. Current token is not a start object"},
      {"{'type':'CIMPointSymbol','effects':[{'type':'CIMGeometricEffectSpin'}]}", "Invalid JSON. invalid propertySet"},
      {"{'type':'CIMPointSymbol','effects':[{'width':1}]}", "Invalid JSON. invalid propertySet"},
      {"{'type':'CIMPointSymbol','effects':[{'type':'CIMGeometricEffectArrow','geometricEffectArrowType':true}]}",
       "Invalid JSON. Property type should be a string"},
      {"{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMSimpleMarker','textPlacement':{'type':'curved'}}]}",
       "Invalid JSON. invalid propertySet"},
      {"{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMPlacedPointSymbols','pointSymbols':[{'type':'X'}]}]}",
       "Invalid JSON. Invalid symbol"},
  };
  for (const Case& c : invalid_arguments) {
    SCOPED_TRACE(c.document);
    expect_throw_with_message<std::invalid_argument>([&] { read_symbol(c.document); }, c.message);
  }
  // The parser's own errors.
  const char* parser_errors[] = {
      "{'type':",
      "{'type':5}",
      "{'type':'CIMPointSymbol','symbolLayers':[5]}",
      "{'type':'CIMPointSymbol','effects':[[]]}",
      "{'type':'CIMPointSymbol','effects':[{'type':'CIMGeometricEffectOffsetCurve','count':1.5}]}",
      "{'type':'CIMPointSymbol','effects':[{'type':'CIMGeometricEffectWave','seed':4294967296}]}",
      "{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMFill','effects':[{'type':'CIMGeometricEffectMove'}]}],}",
  };
  // These cover cut-off text, a value of the wrong kind where a string or an object is due, a
  // fraction and an integer beyond 32 bits for integer properties, and a trailing comma.
  for (const char* document : parser_errors) {
    SCOPED_TRACE(document);
    // The parser throws its exception as a shared pointer, so the catch type is the pointer and
    // not the class. Only a non-empty message is asked for; its wording is left open.
    EXPECT_NE(message_of<std::shared_ptr<JSON_exception>>([&] { read_symbol(document); }), "");
  }
}

TEST(JSON_CIM_importer, nesting_is_bounded) {
  auto repeat = [](const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  };
  // Wraps a point symbol in the given number of references, so the document holds depth + 1
  // symbols, one inside the other.
  auto nested = [&](int depth) {
    return repeat("{'type':'CIMSymbolReference','symbol':", depth) + "{'type':'CIMPointSymbol'}" +
           repeat("}", depth);
  };
  // The innermost symbol counts too: one reference fewer than the limit makes exactly the limit of
  // nested symbols and reads, and one more gives null. The bound is there because each level of
  // nesting would otherwise cost stack, which 20000 levels could exhaust.
  EXPECT_TRUE(read_symbol(nested(JSON_CIM_importer::k_max_nesting_depth - 1)));
  EXPECT_FALSE(read_symbol(nested(JSON_CIM_importer::k_max_nesting_depth)));
  EXPECT_FALSE(read_symbol(nested(20000)));
  // Groups in groups count alike.
  const std::string groups = repeat("{'type':'CIMGroupLayer','symbolLayers':[", 5000) + "{'type':'CIMTextLayer'}" +
                             repeat("]}", 5000);
  // Going too deep gives null here as well, not an exception. The groups are nested by layers
  // rather than symbols, so a limit on symbols alone would miss them.
  EXPECT_FALSE(read_symbol(one_layer(groups)));
}

}  // namespace
