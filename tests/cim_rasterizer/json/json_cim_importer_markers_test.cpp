// The CIM symbol JSON reader on markers and patterns: every marker kind with
// the common marker members, marker graphics, placed point symbols, colours,
// colour substitutions and every pattern kind.
#include "cim_rasterizer/json/json_cim_importer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cim_json_test_support.h"
#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/character_marker.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/gradient_pattern.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/marker_pattern.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/tiled_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Kaldo_pelltide::Cim_test;
namespace Geo = Kaldo_pelltide::Geometry;

// The arguments run red, green, blue, alpha, the same order as a JSON colour array, so this is the
// expected value for [255,0,0,255] in the tests below.
const Color_RGBA red(255, 0, 0, 255);

// Sets the members shared by the marker kinds on one simple marker and reads them back, then
// checks the defaults per kind and the values that are refused. Some members land on the marker
// itself, while text placement, alignment and effects land on the layer around it.
TEST(JSON_CIM_importer_markers, common_marker_members) {
  // The last member, 'whatever', is unknown to the reader and holds a nested array and object. The
  // layer must still be read, so an unknown value has to be skipped whole, whatever its depth.
  auto layer = read_layer<Marker_layer>(
      "{'type':'CIMSimpleMarker','size':12,'rotation':45,'rotateClockwise':true,"
      "'anchorPoint':{'x':1,'y':-2},'anchorPointUnits':'Relative','offsetX':3,'offsetY':4,'offsetZ':5,"
      "'angleX':6,'angleY':7,'scaleStrokesAndFills':true,'dominantSizeAxis3D':'Y',"
      "'textPlacement':{'type':'point'},'alignment':{'type':'Anchor'},'enable':true,"
      "'effects':[{'type':'CIMGeometricEffectBuffer','size':2}],'whatever':[1,{}]}");
  // The ASSERT form leaves the test at once, which matters here because the following lines
  // dereference the result. The EXPECT checks only record a failure and carry on.
  ASSERT_TRUE(layer);
  // The reference points into the marker held by the layer, so the layer has to stay alive for as
  // long as it is used.
  const Marker& marker = *layer->get_marker();
  EXPECT_EQ(marker.get_size(), 12);
  EXPECT_EQ(marker.get_rotation(), 45);
  EXPECT_TRUE(marker.get_rotate_clockwise());
  EXPECT_EQ(marker.get_anchor_point().x, 1);
  EXPECT_EQ(marker.get_anchor_point().y, -2);
  // Enumerated words are stored as integers: 'Relative' becomes 1 here, and 'Y' for the dominant
  // axis becomes 2 below.
  EXPECT_EQ(marker.get_anchor_point_units(), 1);
  EXPECT_EQ(marker.get_offset_x(), 3);
  EXPECT_EQ(marker.get_offset_y(), 4);
  EXPECT_EQ(marker.get_offset_z(), 5);
  EXPECT_EQ(marker.get_angle_x(), 6);
  EXPECT_EQ(marker.get_angle_y(), 7);
  EXPECT_TRUE(marker.get_scale_strokes_and_fills());
  EXPECT_EQ(marker.get_dominant_size_axis_3D(), 2);
  // The type numbers identify which class was built from the nested object: 200 for the 'point'
  // text placement, 300 for the 'Anchor' alignment, and 12 for the buffer effect.
  EXPECT_EQ(layer->get_text_placement()->get_type(), 200);
  EXPECT_EQ(layer->get_alignment()->get_type(), 300);
  ASSERT_EQ(layer->get_effect_count(), 1u);
  EXPECT_EQ(layer->get_effect(0)->get_type(), 12);

  // A marker read from JSON starts at anchor (0, 0), counter-clockwise.
  for (const char* kind : {"CIMSimpleMarker", "CIMPictureMarker", "CIMCharacterMarker", "CIMVectorMarker"}) {
    SCOPED_TRACE(kind);
    auto plain = read_layer<Marker_layer>(std::string("{'type':'") + kind + "'}");
    ASSERT_TRUE(plain);
    ASSERT_TRUE(plain->get_marker());
    EXPECT_EQ(plain->get_marker()->get_anchor_point().x, 0);
    EXPECT_EQ(plain->get_marker()->get_anchor_point().y, 0);
    EXPECT_FALSE(plain->get_marker()->get_rotate_clockwise());
    // A missing size stays 0 and does not fail the layer. A size of the wrong kind does, as the
    // next loop shows.
    EXPECT_EQ(plain->get_marker()->get_size(), 0);
  }
  // Refused member values fail the layer.
  for (const char* member : {"'anchorPoint':{'xmin':0,'ymin':0,'xmax':1,'ymax':1}", "'anchorPoint':{}", "'anchorPoint':{'y':1}",
                             "'size':'8'", "'size':4294967296", "'rotateClockwise':1", "'offsetX':[]"}) {
    SCOPED_TRACE(member);
    // Each member is the only addition to an otherwise readable marker, so it alone causes the
    // refusal. An anchor needs its x and cannot be an envelope, numbers may not be quoted, a flag
    // must be a real boolean, and a size of 4294967296, which is 2 to the power 32, is out of
    // range.
    EXPECT_FALSE(read_layer<Marker_layer>(std::string("{'type':'CIMSimpleMarker',") + member + "}"));
  }
}

// Runs one table of colour values through two readers, a marker's fill colour and a solid pattern,
// so that both accept and refuse the same forms.
TEST(JSON_CIM_importer_markers, colours) {
  struct Case {
    const char* value;
    bool reads;
    Color_RGBA color;
  };
  // A colour is either four integers from 0 to 255 or one signed 32-bit integer with alpha in the
  // top byte. For example, -16777216 is 0xFF000000, giving alpha 255 and black, and 16711935 is
  // 0x00FF00FF, giving red 255, blue 255 and alpha 0. The same bits written unsigned, 4278190080,
  // exceed the signed range and are refused, as is 255.0 because it is not written as an integer.
  // Null gives the default colour.
  const Case cases[] = {
      {"[255,0,0,255]", true, red},
      {"-16777216", true, Color_RGBA(0, 0, 0, 255)},
      {"16711935", true, Color_RGBA(255, 0, 255, 0)},
      {"[0,0,0,0]", true, Color_RGBA()},
      {"null", true, Color_RGBA()},
      {"[255,0,0]", false, {}},
      {"[1,2,3,4,5]", false, {}},
      {"[256,0,0,255]", false, {}},
      {"[-1,0,0,255]", false, {}},
      {"[255.0,0,0,255]", false, {}},
      {"[255,0,null,255]", false, {}},
      {"['255',0,0,255]", false, {}},
      {"4278190080", false, {}},
      {"'red'", false, {}},
      {"{}", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto marker = read_marker<Simple_marker>(std::string("{'type':'CIMSimpleMarker','fillColor':") + c.value + "}");
    // Compares success with the expected outcome in both directions, so a bad value that is
    // accepted fails as surely as a good one that is refused. The colour of a refused case is
    // unused.
    ASSERT_EQ(marker != nullptr, c.reads);
    if (marker) {
      EXPECT_EQ(marker->get_fill_color(), c.color);
    }
    // The solid pattern of a fill layer reads colours alike and fails the symbol.
    auto fill = read_layer<Fill_layer>(std::string("{'type':'CIMFill','pattern':{'type':'CIMSolidPattern','color':") +
                                       c.value + "}}");
    // Only success is compared here; the colour value itself was checked through the marker above.
    ASSERT_EQ(fill != nullptr, c.reads);
  }
}

// Reads the simple, picture and character markers with the members particular to each, and then
// the defaults that apply when those members are left out.
TEST(JSON_CIM_importer_markers, marker_kinds) {
  auto simple = read_marker<Simple_marker>(
      "{'type':'CIMSimpleMarker','fillColor':[255,0,0,255],'outlineColor':[0,0,255,128],'outlineWidth':1.5,"
      "'simpleMarkerType':'Square'}");
  ASSERT_TRUE(simple);
  EXPECT_EQ(simple->get_fill_color(), red);
  EXPECT_EQ(simple->get_outline_color(), Color_RGBA(0, 0, 255, 128));
  EXPECT_EQ(simple->get_outline_width(), 1.5);
  EXPECT_EQ(simple->get_simple_marker_type(), 1);

  auto picture = read_marker<Picture_marker>(
      "{'type':'CIMPictureMarker','url':'data:image/png;base64,AAAA','textureFilter':'Text','scaleX':2,"
      "'invertBackfaceTexture':false,'colorSubstitutions':[{'type':'CIMColorSubstitution',"
      "'oldColor':[255,0,0,255],'newColor':[0,255,0,255]}]}");
  ASSERT_TRUE(picture);
  // The URL comes back as the same text that was given, with its data part still encoded.
  EXPECT_EQ(picture->get_url(), "data:image/png;base64,AAAA");
  EXPECT_EQ(picture->get_texture_filter(), 2);
  EXPECT_EQ(picture->get_scale_x(), 2);
  EXPECT_FALSE(picture->get_invert_backface_texture());
  ASSERT_EQ(picture->get_color_substitutions().size(), 1u);
  EXPECT_EQ(picture->get_color_substitutions()[0].first, red);
  EXPECT_EQ(picture->get_color_substitutions()[0].second, Color_RGBA(0, 255, 0, 255));
  // With no members given, scaleX is 1 and the backface flag is true. The values 2 and false used
  // above differ from these defaults, so they prove that the members were read.
  auto defaults = read_marker<Picture_marker>("{'type':'CIMPictureMarker'}");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->get_scale_x(), 1);
  EXPECT_TRUE(defaults->get_invert_backface_texture());

  auto character = read_marker<Character_marker>(
      "{'type':'CIMCharacterMarker','fontFamilyName':'Sym','fontStyleName':'Regular','characterIndex':65,"
      "'scaleX':0.5,'depth3D':2,'veritcalOrientation3D':false,"
      "'symbol':{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill'}]}}");
  ASSERT_TRUE(character);
  EXPECT_EQ(character->get_font_family_name(), "Sym");
  EXPECT_EQ(character->get_font_style_name(), "Regular");
  EXPECT_EQ(character->get_character_index(), 65);
  EXPECT_EQ(character->get_scale_x(), 0.5);
  EXPECT_EQ(character->get_depth_3D(), 2);
  EXPECT_FALSE(character->get_vertical_orientation_3D());
  // The nested symbol is read with its own layers, so a character marker carries a complete
  // polygon symbol.
  ASSERT_TRUE(character->get_symbol());
  EXPECT_EQ(character->get_symbol()->get_layer_count(), 1u);
  auto plain_character = read_marker<Character_marker>("{'type':'CIMCharacterMarker'}");
  ASSERT_TRUE(plain_character);
  // The character index starts at 33 when the member is missing, not at 0.
  EXPECT_EQ(plain_character->get_character_index(), 33);
  // The index must be written as an integer, so 65.0 is refused although its value is whole. A
  // fill is a layer and cannot stand where a symbol is expected, and a font name must be a string.
  for (const char* member : {"'characterIndex':65.0", "'symbol':{'type':'CIMFill'}", "'fontFamilyName':1"}) {
    SCOPED_TRACE(member);
    EXPECT_FALSE(read_marker<Character_marker>(std::string("{'type':'CIMCharacterMarker',") + member + "}"));
  }
}

// Checks that a vector marker keeps its frame and its list of graphics, each pairing a geometry
// with a symbol, and that one bad graphic refuses the whole marker.
TEST(JSON_CIM_importer_markers, vector_marker) {
  // The 'textString' member holds an array and still does not stop the graphic from being read.
  // The rings make the geometry a polygon.
  const std::string graphic =
      "{'type':'CIMMarkerGraphic','primitiveName':'g','textString':[1],'geometry':{'rings':[[[0,0],[0,2],[2,2],[0,0]]]},"
      "'symbol':{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill'}]}}";
  auto marker = read_marker<Vector_marker>("{'type':'CIMVectorMarker','primitiveName':'v','size':10,"
                                           "'frame':{'xmin':-1,'ymin':-2,'xmax':3,'ymax':4},"
                                           "'markerGraphics':[" + graphic + "," + graphic + "]}");
  ASSERT_TRUE(marker);
  EXPECT_EQ(marker->get_frame().xmin, -1);
  EXPECT_EQ(marker->get_frame().ymax, 4);
  ASSERT_EQ(marker->get_graphic_count(), 2u);
  // Index 1 is the second copy of the graphic, which shows that later entries are read as fully as
  // the first.
  EXPECT_EQ(marker->get_graphic_geometry(1)->get_geometry_type(), Geo::Geometry::polygon);
  EXPECT_EQ(marker->get_graphic_symbol(1)->get_layer_count(), 1u);

  // Each of these three graphics breaks one rule: the first lacks a symbol, the second lacks a
  // geometry, and the third has both but carries the wrong type name.
  const std::string no_symbol = "{'type':'CIMMarkerGraphic','geometry':{'x':1,'y':1}}";
  const std::string no_geometry = "{'type':'CIMMarkerGraphic','symbol':{'type':'CIMPointSymbol'}}";
  const std::string wrong_type = "{'type':'CIMGraphic','geometry':{'x':1,'y':1},'symbol':{'type':'CIMPointSymbol'}}";
  // A frame must be an envelope, so a point is refused, and the graphics must come as an array.
  // The last entry has a geometry member, but an empty object does not describe any geometry.
  for (const std::string& member : std::vector<std::string>{
           "'frame':{'x':1,'y':2}", "'primitiveName':3", "'markerGraphics':{}", "'markerGraphics':[" + no_symbol + "]",
        "'markerGraphics':[" + no_geometry + "]", "'markerGraphics':[" + wrong_type + "]",
        "'markerGraphics':[{'type':'CIMMarkerGraphic','geometry':{},'symbol':{'type':'CIMPointSymbol'}}]"}) {
    SCOPED_TRACE(member);
    EXPECT_FALSE(read_marker<Vector_marker>("{'type':'CIMVectorMarker'," + member + "}"));
  }
}

// Placed point symbols have no marker class of their own: the reader turns them into an ordinary
// marker, and which kind depends on the layers of the symbol.
TEST(JSON_CIM_importer_markers, placed_point_symbols) {
  const std::string simple_symbol =
      "{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMSimpleMarker','size':3}]}";
  // The first of the two listed symbols supplies the marker, since the second has no layers and
  // could not yield a simple marker.
  auto layer = read_layer<Marker_layer>(
      "{'type':'CIMPlacedPointSymbols','size':9,'angleX':2,'pointSymbols':[" + simple_symbol +
      ",{'type':'CIMPointSymbol'}],'pointSymbolPlacementEffect':{'type':'CIMPointSymbolPlacementOnLine',"
      "'relativeTo':'LineEnd'}}");
  ASSERT_TRUE(layer);
  auto marker = std::dynamic_pointer_cast<Simple_marker>(layer->get_marker());
  ASSERT_TRUE(marker);  // the marker of a one-marker-layer symbol itself
  // The outer members are applied over the inner marker, so the size is 9 from the outer object
  // and not 3 from the symbol.
  EXPECT_EQ(marker->get_size(), 9);
  EXPECT_EQ(marker->get_angle_x(), 2);
  EXPECT_EQ(marker->get_rotation(), 0);
  ASSERT_TRUE(layer->get_marker_placement());
  EXPECT_EQ(layer->get_marker_placement()->get_type(), 104);
  // Placement members are stored by index. Here index 1 holds 'relativeTo', and 'LineEnd' becomes
  // 2.
  EXPECT_EQ(layer->get_marker_placement()->get_as_integer(1), 2);

  // Two layers (or none) become a vector marker drawing the whole symbol at (0, 0).
  auto two = read_marker<Vector_marker>(
      "{'type':'CIMPlacedPointSymbols','pointSymbols':[{'type':'CIMPointSymbol','symbolLayers':"
      "[{'type':'CIMSimpleMarker'},{'type':'CIMTextLayer'}]}]}");
  ASSERT_TRUE(two);
  // Both layers stay together in the symbol of a single graphic; they are not split into one
  // graphic per layer.
  ASSERT_EQ(two->get_graphic_count(), 1u);
  auto origin = std::dynamic_pointer_cast<Geo::Point>(two->get_graphic_geometry(0));
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->get_xy().x, 0);
  EXPECT_EQ(origin->get_xy().y, 0);
  EXPECT_EQ(two->get_graphic_symbol(0)->get_layer_count(), 2u);

  // At least one symbol is needed, so a missing or empty list is refused, as is an object in place
  // of the array. The symbol must be a point symbol, and the outer size obeys the same rule as on
  // other markers, so a quoted number fails.
  for (const char* layer_text :
       {"{'type':'CIMPlacedPointSymbols'}", "{'type':'CIMPlacedPointSymbols','pointSymbols':[]}",
        "{'type':'CIMPlacedPointSymbols','pointSymbols':[{'type':'CIMPolygonSymbol','symbolLayers':"
        "[{'type':'CIMFill'}]}]}",
        "{'type':'CIMPlacedPointSymbols','pointSymbols':{}}",
        "{'type':'CIMPlacedPointSymbols','size':'1','pointSymbols':[{'type':'CIMPointSymbol'}]}"}) {
    SCOPED_TRACE(layer_text);
    EXPECT_FALSE(read_layer<Marker_layer>(layer_text));
  }
}

TEST(JSON_CIM_importer_markers, colour_substitutions) {
  // The old colour is left out on purpose: the pair is still read, with the default colour as its
  // first half.
  const std::string sub = "{'type':'CIMColorSubstitution','newColor':[1,1,1,1]}";
  // A repeated list replaces the earlier one.
  auto picture = read_marker<Picture_marker>("{'type':'CIMPictureMarker','colorSubstitutions':[" + sub + "," + sub +
                                             "],'colorSubstitutions':[" + sub + "]}");
  ASSERT_TRUE(picture);
  // The first list has two entries and the second has one. A count of 1 shows that the second list
  // took over; appending would give 3.
  ASSERT_EQ(picture->get_color_substitutions().size(), 1u);
  EXPECT_EQ(picture->get_color_substitutions()[0].first, Color_RGBA());
  EXPECT_EQ(picture->get_color_substitutions()[0].second, Color_RGBA(1, 1, 1, 1));
  // The list must be an array, its entries must carry the exact type name, and a colour of three
  // numbers is refused inside a substitution just as it is elsewhere.
  for (const char* list : {"{}", "[{'type':'CIMColorSubst'}]", "[{'oldColor':[1,1,1]}]",
                           "[{'type':'CIMColorSubstitution','oldColor':[1,1,1]}]"}) {
    SCOPED_TRACE(list);
    EXPECT_FALSE(read_marker<Picture_marker>(std::string("{'type':'CIMPictureMarker','colorSubstitutions':") + list +
                                             "}"));
  }
}

// Wraps the pattern text in a fill layer, reads that, and hands back its pattern. The result is
// null if the layer was refused or holds no pattern. The shared pointer keeps the pattern alive
// after the local layer is released.
std::shared_ptr<Pattern> read_pattern(const std::string& pattern) {
  auto fill = read_layer<Fill_layer>("{'type':'CIMFill','pattern':" + pattern + "}");
  return fill ? fill->get_pattern() : nullptr;
}

// Reads each pattern kind through a fill layer. The cast to the expected class gives null both for
// a failed read and for a pattern of another class, so the single check after each cast covers
// both.
TEST(JSON_CIM_importer_markers, patterns) {
  auto hatch = std::dynamic_pointer_cast<Hatch_pattern>(read_pattern(
      "{'type':'CIMHatchPattern','separation':5,'rotation':45,'offsetX':1,'offsetY':2,'primitiveName':'h',"
      "'lineSymbol':{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMFilledStroke','width':1}]}}"));
  ASSERT_TRUE(hatch);
  EXPECT_EQ(hatch->get_separation(), 5);
  EXPECT_EQ(hatch->get_rotation(), 45);
  EXPECT_EQ(hatch->get_offset_x(), 1);
  EXPECT_EQ(hatch->get_offset_y(), 2);
  ASSERT_TRUE(hatch->get_line_symbol());  // a symbol, not turned into a marker
  EXPECT_EQ(hatch->get_line_symbol()->get_layer_count(), 1u);

  // The colour ramp has a made-up type and still does not fail the gradient.
  auto gradient = std::dynamic_pointer_cast<Gradient_pattern>(read_pattern(
      "{'type':'CIMGradientPattern','angle':30,'gradientMethod':'Rectangular','gradientSize':20,"
      "'gradientSizeUnits':'Points','gradientType':'Continuous','interval':8,'colorRamp':{'type':'x','c':[1]}}"));
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gradient->get_angle(), 30);
  EXPECT_EQ(gradient->get_gradient_method(), 1);
  EXPECT_EQ(gradient->get_gradient_size(), 20);
  // 'Points' is stored as 0 while the value for a missing member is 1, as checked below, so this
  // proves that the word was recognised.
  EXPECT_EQ(gradient->get_gradient_size_units(), 0);
  EXPECT_EQ(gradient->get_gradient_type(), 1);
  EXPECT_EQ(gradient->get_interval(), 8);
  // An unrecognised word for the method does not fail the read but leaves 0, whereas 'Rectangular'
  // gives 1. The other members are missing and show their defaults, an angle of 90 and size units
  // of 1.
  auto rectangle =
      std::dynamic_pointer_cast<Gradient_pattern>(read_pattern("{'type':'CIMGradientPattern','gradientMethod':'Rectangle'}"));
  ASSERT_TRUE(rectangle);
  EXPECT_EQ(rectangle->get_gradient_method(), 0);  // the writer's word is not the reader's
  EXPECT_EQ(rectangle->get_angle(), 90);
  EXPECT_EQ(rectangle->get_gradient_size_units(), 1);

  auto markers = std::dynamic_pointer_cast<Marker_pattern>(read_pattern(
      "{'type':'CIMMarkerPattern','symbol':{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMSimpleMarker'}]},"
      "'markerPlacement':{'type':'CIMFillPlacementInsidePolygon','stepX':4,'gridType':'Fixed','clipping':'DoNotClip'}}"));
  ASSERT_TRUE(markers);
  ASSERT_TRUE(markers->get_symbol());
  ASSERT_TRUE(markers->get_marker_placement());
  EXPECT_EQ(markers->get_marker_placement()->get_type(), 103);
  // The step is at index 0 as a double and the clipping word is at index 6 as an integer, with
  // 'DoNotClip' stored as 2.
  EXPECT_EQ(markers->get_marker_placement()->get_as_double(0), 4);
  EXPECT_EQ(markers->get_marker_placement()->get_as_integer(6), 2);
  EXPECT_EQ(markers->get_marker_placement()->get_property_count(), 2u);  // "gridType" has no index

  // The numeric members take the distinct values 1 to 7, so a value stored in the wrong member
  // would show up in the checks.
  auto tiled = std::dynamic_pointer_cast<Tiled_pattern>(read_pattern(
      "{'type':'CIMTiledPattern','url':'data:image/png;base64,','offsetX':1,'offsetY':2,'rotation':3,'scaleX':4,"
      "'height':5,'shearX':6,'shearY':7,'textureFilter':'Picture','wrapX':'Clamp','wrapY':'Flip',"
      "'colorSubstitutions':[],'tintColor':[1,2,3,4],'textureColorMixRatio':0.5}"));
  ASSERT_TRUE(tiled);
  EXPECT_EQ(tiled->get_url(), "data:image/png;base64,");
  EXPECT_EQ(tiled->get_offset_x(), 1);
  EXPECT_EQ(tiled->get_offset_y(), 2);
  EXPECT_EQ(tiled->get_rotation(), 3);
  EXPECT_EQ(tiled->get_scale_x(), 4);
  EXPECT_EQ(tiled->get_height(), 5);
  EXPECT_EQ(tiled->get_shear_x(), 6);
  EXPECT_EQ(tiled->get_shear_y(), 7);
  EXPECT_EQ(tiled->get_texture_filter(), 1);
  EXPECT_EQ(tiled->get_wrap_x(), 1);
  EXPECT_EQ(tiled->get_wrap_y(), 2);
  // An empty substitution list is accepted and gives an empty result, unlike the empty list of
  // point symbols above.
  EXPECT_TRUE(tiled->get_color_substitutions().empty());
  EXPECT_EQ(tiled->get_tint_color(), Color_RGBA(1, 2, 3, 4));
  EXPECT_EQ(tiled->get_texture_color_mix_ratio(), 0.5);

  // A failure inside a nested object reaches the pattern: a fill is not a line symbol, and a
  // symbol without a type cannot be read. The interval must be an integer, so 8.5 is refused, and
  // an unknown pattern type is an error, although unknown members are skipped.
  for (const char* pattern :
       {"{'type':'CIMHatchPattern','lineSymbol':{'type':'CIMFill'}}", "{'type':'CIMHatchPattern','separation':'5'}",
        "{'type':'CIMGradientPattern','interval':8.5}", "{'type':'CIMMarkerPattern','symbol':{}}",
        "{'type':'CIMTiledPattern','url':5}", "{'type':'CIMTexturePattern'}"}) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(read_pattern(pattern));
  }
}

}  // namespace
