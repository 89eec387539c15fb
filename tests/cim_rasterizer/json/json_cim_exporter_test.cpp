// The CIM symbol JSON writer: reference documents that read and write back
// byte for byte (every layer, pattern, marker and property-set kind), the
// symbol kinds, the differences the reader and writer pair is known for, the
// forms chosen where the reader would refuse what was left out, and the
// geometry-type tests.
#include "cim_rasterizer/json/json_cim_exporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "cim_json_test_support.h"
#include "cim_rasterizer/json/json_cim_writing.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Kaldo_pelltide::Cim_test;
namespace Geometry = Kaldo_pelltide::Geometry;
using Geometry_kind = Geometry::Geometry;

// Ignores the writer's return value: a refused symbol leaves out untouched, so failure shows up
// here as an empty string.
std::string written(const std::shared_ptr<Symbol>& symbol) {
  std::string out;
  export_symbol_to_JSON(symbol, out);
  return out;
}

// The document read and written again (empty when it does not read).
std::string rewritten(const std::string& single_quoted) {
  // The quote replacement leaves text that already uses double quotes as it is, so the writer's
  // own output can be passed in again, as the repeated round trips below do.
  std::shared_ptr<Symbol> symbol = read_symbol(single_quoted);
  return symbol ? written(symbol) : std::string();
}

// Wraps a layer so that it can go through the symbol writer, which takes whole symbols.
std::shared_ptr<Symbol> symbol_of_one(std::shared_ptr<Symbol_layer> layer) {
  auto symbol = std::make_shared<Symbol>();
  symbol->add_layer(std::move(layer));
  return symbol;
}

// Reusable pieces of reference documents, in the writer's own form.
const std::string k_black_fill =
    "{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMSolidPattern',"
    "'color':[0,0,0,255]}}]}";
// Used both as a whole document and nested as the line symbol of a hatch or marker graphic, so its
// members must stand exactly as the writer orders them.
const std::string k_blue_line =
    "{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMFilledStroke','width':1,'pattern':{'type':"
    "'CIMSolidPattern','color':[0,0,255,255]},'capStyle':'Butt','joinStyle':'Miter','miterLimit':10,'alignment':"
    "'Center','lineStyle3D':'Tube','patternFollowsStroke':true}]}";
// The anchor members follow size and rotation in a marker. They are kept apart from the tail
// because optional members, such as the scaling flag, angles and offsets, are written between the
// two.
const std::string k_marker_head = "'anchorPoint':{'x':0,'y':0},'anchorPointUnits':'Points'";
const std::string k_marker_tail = "'dominantSizeAxis3D':'Z'";
// Built from the two strings above, which must stay defined before it: globals of one source file
// are initialised in the order of their definitions, and an earlier use would read a string not
// yet constructed.
const std::string k_simple_marker = "{'type':'CIMSimpleMarker','size':8,'rotation':10," + k_marker_head + "," +
                                    k_marker_tail + ",'fillColor':[255,0,0,255],'outlineColor':[0,0,0,255],"
                                    "'simpleMarkerType':'Circle'}";

// The comparison is of text, not of models, so a document has to follow the writer's member order
// and number format and leave out what the writer leaves out. That is why 0.1 appears as
// 0.10000000000000001: stroke widths are written with 17 significant digits. A new document must
// keep to the same form.
TEST(JSON_CIM_exporter, reference_documents_write_back_unchanged) {
  const std::string documents[] = {
      // The symbol kinds; no layers at all is a point symbol.
      "{'type':'CIMPointSymbol','symbolLayers':[]}",
      k_black_fill,
      k_blue_line,
      // Stroke with layer effects, 17-digit numbers and every token.
      "{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMFilledStroke','effects':[{'type':"
      "'CIMGeometricEffectDashes','dashTemplate':[6,3.5],'lineDashEnding':'HalfGap','offsetAlongLine':1.25,"
      "'customEndingOffset':0}],'width':0.10000000000000001,'pattern':{'type':'CIMSolidPattern','color':[10,20,30,"
      "40]},'capStyle':'HollowFlat','joinStyle':'Bevel','miterLimit':4,'alignment':'Light','lineStyle3D':'Wall',"
      "'patternFollowsStroke':true}]}",
      // Symbol effects; fills of hatch, gradient and tiled patterns (top layer first).
      "{'type':'CIMPolygonSymbol','effects':[{'type':'CIMGeometricEffectBuffer','size':2}],'symbolLayers':["
      "{'type':'CIMFill','pattern':{'type':'CIMHatchPattern','lineSymbol':" + k_blue_line +
          ",'rotation':45,'separation':5,'offsetX':1,'offsetY':-2}},"
      "{'type':'CIMFill','pattern':{'type':'CIMGradientPattern','angle':30,'gradientMethod':'Circular',"
      "'gradientSize':50,'gradientSizeUnits':'Relative','gradientType':'Continuous','interval':7}},"
      "{'type':'CIMFill','pattern':{'type':'CIMTiledPattern','url':'data:image/png;base64,iVBORw0KGgo=',"
      "'rotation':30,'offsetX':1,'offsetY':2,'scaleX':1.5,'height':12,'shearX':0.5,'shearY':0.25,"
      "'textureFilter':'Picture','wrapX':'Clamp','wrapY':'Flip','tintColor':[1,2,3,4],"
      "'textureColorMixRatio':0.75}}]}",
      // Every marker kind and a group with a text layer.
      "{'type':'CIMPointSymbol','symbolLayers':[" + k_simple_marker + ","
      "{'type':'CIMSimpleMarker','effects':[{'type':'CIMGeometricEffectMove','xOffset':1,'yOffset':2}],'size':4,"
      "'rotation':-30,'rotateClockwise':true,'anchorPoint':{'x':0.5,'y':-0.25},'anchorPointUnits':'Relative',"
      "'scaleStrokesAndFills':true,'angleX':1,'angleY':2,'offsetX':3,'offsetY':-4,'offsetZ':5,"
      "'dominantSizeAxis3D':'Y','fillColor':[0,0,0,0],'outlineColor':[9,9,9,9],'outlineWidth':1.5,"
      "'simpleMarkerType':'Square'},"
      "{'type':'CIMPictureMarker','size':16," + k_marker_head + "," + k_marker_tail +
          ",'url':'data:image/png;base64,iVBORw0KGgo=','textureFilter':'Text','scaleX':2,"
          "'invertBackfaceTexture':true,'colorSubstitutions':[{'type':'CIMColorSubstitution','oldColor':[0,0,0,255],"
          "'newColor':[255,255,255,255]},{'type':'CIMColorSubstitution','oldColor':[1,1,1,1],'newColor':[2,2,2,2]}]},"
      "{'type':'CIMPictureMarker','size':6," + k_marker_head + "," + k_marker_tail +
          ",'url':'data:image/png;base64,iVBORw0KGgo=','textureFilter':'Draft','scaleX':1,"
          "'invertBackfaceTexture':true,'colorSubstitutions':[]},"
      "{'type':'CIMCharacterMarker','size':10," + k_marker_head + "," + k_marker_tail +
          ",'fontFamilyName':'Symbols','fontStyleName':'Regular','characterIndex':65,'symbol':" + k_black_fill +
          ",'scaleX':1,'depth3D':2,'veritcalOrientation3D':true},"
      "{'type':'CIMVectorMarker','size':10," + k_marker_head + "," + k_marker_tail +
          ",'frame':{'xmin':-5,'ymin':-5,'xmax':5,'ymax':5},'markerGraphics':[{'type':'CIMMarkerGraphic','geometry':"
          "{'rings':[[[-5,-5],[-5,5],[5,5],[5,-5],[-5,-5]]]},'symbol':" + k_black_fill + "},{'type':"
          "'CIMMarkerGraphic','geometry':{'paths':[[[0,0],[5,2.5]]]},'symbol':" + k_blue_line + "}]},"
      "{'type':'CIMGroupLayer','symbolLayers':[{'type':'CIMTextLayer','fontFamilyName':'Sans','horizontalAlignment':"
          "'Center','verticalAlignment':'Center','textCase':'Normal','textDirection':'LTR','height':10,"
          "'letterWidth':100,'text':'x'}," + k_simple_marker + "],'alignment':{'type':'Anchor','srcLayer':'L0',"
          "'srcAnchorX':'Right','srcAnchorY':'Top','dstAnchorX':'Left','dstAnchorY':'Bottom'}}]}",
      // Placed point symbols with a marker placement.
      "{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMPlacedPointSymbols','pointSymbols':[{'type':"
      "'CIMPointSymbol','symbolLayers':[" + k_simple_marker + "]}],'pointSymbolPlacementEffect':{'type':"
      "'CIMPointSymbolPlacementAlongLineSameSize','angleToLine':true,'placementTemplate':[10,5.5],'endings':"
      "'WithMarkers','offset':0},'size':8,'rotation':10}]}",
      // A text symbol with every text member; escaped strings.
      "{'type':'CIMTextSymbol','fontFamilyName':'Ari\\\\al','fontStyleName':'Bold Italic','symbol':" + k_black_fill +
          ",'horizontalAlignment':'Justify','verticalAlignment':'Baseline','textCase':'Allcaps','textDirection':"
          "'RTL','height':12,'letterWidth':90,'strikethrough':true,'underline':true,'lineGap':1,'wordSpacing':2,"
          "'letterSpacing':3,'angle':30,'text':'a \\'q\\'\\nb\\u0001','textPlacement':{'type':'line','method':"
          "'curved','centered':false,'offset':2.5,'offset_along_unit':'%','repeat_label':true},'alignment':{'type':"
          "'Anchor','srcAnchorY':'Baseline'}}",
  };
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    // A document that the reader refuses comes back empty, so it fails here as a mismatch rather
    // than a crash.
    EXPECT_EQ(rewritten(document), q(document));
  }
}

// Each set is placed in an otherwise fixed document, so the expected symbol kind varies with the
// set alone. This checks two things at once: that the set's members survive, and that the writer
// derives the right kind from the geometry types the set takes.
TEST(JSON_CIM_exporter, every_property_set_kind_writes_back) {
  struct Row {
    const char* set;
    // The writer works the kind out anew instead of remembering the one it read. A stroke takes
    // lines and areas; a buffer takes just areas and so makes a polygon symbol, while a move takes
    // both and the line symbol wins.
    const char* kind;  // of the symbol the set makes
  };
  // Effects on a stroke, marker placements on a marker layer.
  const Row effects[] = {
      {"{'type':'CIMGeometricEffectAddControlPoints','angleTolerance':120}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectArrow','geometricEffectArrowType':'Crossed','width':5}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectBuffer','size':1.5}", "CIMPolygonSymbol"},
      {"{'type':'CIMGeometricEffectCutCurve','beginCut':1,'endCut':2,'invert':false}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectDashes','dashTemplate':[],'lineDashEnding':'Custom','offsetAlongLine':0}",
       "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectDonut','width':3,'method':'TrueBuffer','simplifyGeometries':true}",
       "CIMPolygonSymbol"},
      {"{'type':'CIMGeometricEffectEnclosingPolygon','method':'ConvexHull'}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectJog','length':4,'position':50,'angle':225}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectMove','xOffset':-1,'yOffset':0.123456789012345}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectOffset','joinStyle':'Bevel','offset':-2}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectReverse','reverse':true}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectRotate','angle':15}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectTaperedPolygon','fromWidth':1,'toWidth':4,'length':10}", "CIMLineSymbol"},
      {"{'type':'CIMGeometricEffectWave','amplitude':2,'period':3,'seed':7,'waveform':'Random'}", "CIMLineSymbol"},
  };
  for (const Row& row : effects) {
    SCOPED_TRACE(row.set);
    // The stroke members are all given non-zero values, because zero numbers and false flags would
    // be left out on writing and the text would no longer match.
    const std::string document = std::string("{'type':'") + row.kind +
                                 "','symbolLayers':[{'type':'CIMFilledStroke','effects':[" + row.set +
                                 "],'width':1,'pattern':{'type':'CIMSolidPattern','color':[0,0,0,255]},'capStyle':"
                                 "'Round','joinStyle':'Round','miterLimit':10,'alignment':'Center','lineStyle3D':"
                                 "'Tube','patternFollowsStroke':true}]}";
    EXPECT_EQ(rewritten(document), q(document));
  }
  // The same scheme for marker placements: those along or on a line make a line symbol, and the
  // two that fill or centre in a polygon make a polygon symbol.
  const Row placements[] = {
      {"{'type':'CIMPointSymbolPlacementAlongLineSameSize','customEndingOffset':1,'controlPointPlacement':"
       "'NoConstraint','offsetAlongLine':2}", "CIMLineSymbol"},
      {"{'type':'CIMPointSymbolPlacementAtExtremities','offsetAlongLine':1,'extremityPlacement':'JustEnd',"
       "'angleToLine':true}", "CIMLineSymbol"},
      {"{'type':'CIMPointSymbolPlacementDecorations','beginPosition':1,'endPosition':2,'flipAll':false,'flipFirst':"
       "true,'angleToLine':true,'offset':1,'positionArray':[0,0.5,1],'positionAsRatio':true}", "CIMLineSymbol"},
      {"{'type':'CIMPointSymbolPlacementOnLine','startPointOffset':3,'relativeTo':'LineEnd','angleToLine':false}",
       "CIMLineSymbol"},
      {"{'type':'CIMPointSymbolPlacementOnVertices','placeOnControlPoints':true,'placeOnEndPoints':false,"
       "'placeOnRegularVertices':true,'angleToLine':true}", "CIMLineSymbol"},
      {"{'type':'CIMFillPlacementInsidePolygon','stepX':10,'stepY':12,'gridAngle':45,'shiftOddRows':true,'offsetX':"
       "1,'offsetY':2,'clipping':'DoNotClip'}", "CIMPolygonSymbol"},
      {"{'type':'CIMFillPlacementPolygonCenter','method':'FitInBounds','offsetX':1,'offsetY':2,'clipping':"
       "'RemoveIfCenterOutsideBoundary'}", "CIMPolygonSymbol"},
  };
  for (const Row& row : placements) {
    SCOPED_TRACE(row.set);
    // A marker with such a placement is written as placed point symbols, with the marker in a
    // nested point symbol. Size and rotation are repeated on the outer layer and must agree with
    // those of k_simple_marker.
    const std::string document = std::string("{'type':'") + row.kind +
                                 "','symbolLayers':[{'type':'CIMPlacedPointSymbols','pointSymbols':[{'type':"
                                 "'CIMPointSymbol','symbolLayers':[" + k_simple_marker +
                                 "]}],'pointSymbolPlacementEffect':" + row.set + ",'size':8,'rotation':10}]}";
    EXPECT_EQ(rewritten(document), q(document));
  }
  // Text placements, alone and in a text symbol.
  for (const char* set : {"{'type':'point','method':'northeast','offset':0}",
                          "{'type':'line','method':'perpendicular','multipart_option':'one_per_segment',"
                          "'offset_along_method':'after_end','offset_along':1.5,'constraint_offset':'below_line',"
                          "'use_line_direction':true,'min_repeat_interval':20}",
                          "{'type':'area','method':'curved_around','external_zone':'center_left','offset':1,"
                          "'multipart_option':'one_per_part','avoid_holes':true,'can_place_outside':false}"}) {
    SCOPED_TRACE(set);
    std::string out;
    // Text placements have a reader and a writer of their own, so they can be checked without a
    // symbol around them.
    EXPECT_TRUE(export_text_placement_to_JSON(import_text_placement_from_JSON(q(set)), out));
    EXPECT_EQ(out, q(set));
  }
  std::string out;
  auto unknown = std::make_shared<Text_placement>();
  // Type 203 has no written form. Both this and a null placement must report false and add nothing
  // to out.
  unknown->set_type(203);
  EXPECT_FALSE(export_text_placement_to_JSON(unknown, out));
  EXPECT_FALSE(export_text_placement_to_JSON(nullptr, out));
  EXPECT_EQ(out, "");
}

// Records where one round trip is not the identity. Each row gives a document and the exact text
// it becomes, so a change in what the reader or the writer drops shows up here even when both
// still agree with each other.
TEST(JSON_CIM_exporter, what_the_pair_changes_on_a_round_trip) {
  struct Row {
    const char* document;
    const char* written;
  };
  const Row rows[] = {
      // Text offsets are read from other names; zero and false are left out
      // and read back as the initial values.
      {"{'type':'CIMTextSymbol','x_offset':3,'y_offset':4,'height':0,'letterWidth':0}",
       "{'type':'CIMTextSymbol','horizontalAlignment':'Center','verticalAlignment':'Center','textCase':'Normal',"
       "'textDirection':'LTR','xOffset':3,'yOffset':4}"},
      {"{'type':'CIMTextSymbol','xOffset':3,'height':0}",
       "{'type':'CIMTextSymbol','horizontalAlignment':'Center','verticalAlignment':'Center','textCase':'Normal',"
       "'textDirection':'LTR','letterWidth':100}"},
      // A gradient method read by the reader's names is written by the style names.
      {"{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMGradientPattern',"
       "'gradientMethod':'Rectangular','angle':0,'gradientSize':0,'interval':0}}]}",
       "{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMGradientPattern',"
       "'gradientMethod':'Rectangle','gradientSizeUnits':'Relative','gradientType':'Discrete'}}]}"},
      {"{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMGradientPattern',"
       "'gradientMethod':'Rectangle'}}]}",
       "{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMGradientPattern',"
       "'angle':90,'gradientMethod':'Linear','gradientSize':75,'gradientSizeUnits':'Relative','gradientType':"
       "'Discrete','interval':5}}]}"},
      // A marker pattern is written as null, read back as no pattern.
      {"{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':'CIMMarkerPattern'}}]}",
       "{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':null}]}"},
      // Offset curves are written as offsets, with the offset's names only.
      {"{'type':'CIMLineSymbol','effects':[{'type':'CIMGeometricEffectOffsetCurve','count':3,'method':'Square',"
       "'offset':2,'option':'Accurate'}]}",
       "{'type':'CIMLineSymbol','effects':[{'type':'CIMGeometricEffectOffset','joinStyle':'Miter','offset':2}],"
       "'symbolLayers':[]}"},
      // A false boolean and a zero number are left out; they read back as true and 10.
      {"{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMFilledStroke','patternFollowsStroke':false,"
       "'miterLimit':0}]}",
       "{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMFilledStroke','pattern':{'type':'CIMSolidPattern',"
       "'color':[0,0,0,0]},'capStyle':'Round','joinStyle':'Round','alignment':'Center','lineStyle3D':'Tube'}]}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.document);
    // First trip: the text may have lost members whose value was zero or false, or that the reader
    // knows by another name.
    const std::string once = rewritten(row.document);
    EXPECT_EQ(once, q(row.written));
    // A second trip settles them: what is lost once reads back as the
    // initial values, which are written from then on.
    const std::string twice = rewritten(once);
    // Stability is asked for from the second trip on, not the first. In the first row letterWidth
    // 0 is left out, so the second trip reads the initial 100 and writes it; xOffset is written
    // but x_offset is what is read, so the offsets vanish. The third trip then has nothing left to
    // change.
    EXPECT_EQ(rewritten(twice), twice);
  }
}

// The kind is the geometry type that the symbol's effects and all its layers can take together.
// These cases cover a symbol with a kind, symbols with none, and layers that have nothing to
// write.
TEST(JSON_CIM_exporter, symbol_kinds_and_what_is_left_out) {
  auto fill = std::make_shared<Fill_layer>();
  // A fully transparent black is still written as four zeros: leaving out zeros applies to plain
  // numbers, not to colour arrays.
  fill->set_pattern(std::make_shared<Solid_pattern>(Color_RGBA(0, 0, 0, 0)));
  auto marker = std::make_shared<Marker_layer>();
  auto simple = std::make_shared<Simple_marker>();
  marker->set_marker(simple);
  auto text = std::make_shared<Text_layer>();

  auto symbol = std::make_shared<Symbol>();
  symbol->add_layer(fill);
  EXPECT_EQ(written(symbol), q("{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':"
                               "'CIMSolidPattern','color':[0,0,0,0]}}]}"));
  // An arrow takes only lines, a fill only areas: no kind, nothing written.
  auto arrow = std::make_shared<Geometric_effect>();
  arrow->set_type(11);
  symbol->add_effect(arrow);
  // Starts non-empty to show that a refused export neither clears the string nor leaves part of a
  // document in it.
  std::string out = "kept";
  // The arrow accepts a line and yields a line, but the fill needs an area, so no input type
  // passes through both.
  EXPECT_FALSE(export_symbol_to_JSON(symbol, out));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(export_symbol_to_JSON(nullptr, out));

  // A text layer with a marker layer: by the geometry tests (both take a point).
  auto two = std::make_shared<Symbol>();
  two->add_layer(text);
  two->add_layer(marker);
  // Searching backwards from position 0 and expecting 0 is a starts-with test. The marker was
  // added last yet comes first in the text, since layers are written from the top one down.
  EXPECT_EQ(written(two).rfind(q("{'type':'CIMPointSymbol','symbolLayers':[{'type':'CIMSimpleMarker',"
                                 "'rotateClockwise':true,'anchorPointUnits':'Points'"), 0), 0u)
      << written(two);
  // A marker on the on-point placement is written as its own kind, without it.
  auto on_point = std::make_shared<Marker_placement>();
  on_point->set_type(105);
  // The layer is shared by pointer, so changing its placement also changes the symbol it was
  // already added to.
  marker->set_marker_placement(on_point);
  EXPECT_EQ(written(two).find("pointSymbolPlacementEffect"), std::string::npos);
  // A placement of another kind makes placed point symbols, whose kind decides.
  auto along = std::make_shared<Marker_placement>();
  along->set_type(100);
  marker->set_marker_placement(along);
  // Type 100 takes lines and areas and the text layer takes points, so the export writes nothing.
  // The reader then refuses the empty text, and the result is empty again.
  EXPECT_EQ(rewritten(written(two)), "");  // a text layer without a placement takes only points: no kind
  auto lone = std::make_shared<Symbol>();
  lone->add_layer(marker);
  EXPECT_EQ(written(lone).rfind(q("{'type':'CIMLineSymbol','symbolLayers':[{'type':'CIMPlacedPointSymbols',"
                                  "'pointSymbols':[{'type':'CIMPointSymbol','symbolLayers':[{'type':"
                                  "'CIMSimpleMarker'"), 0), 0u)
      << written(lone);
  // A placement with no properties set is written with its type alone.
  EXPECT_NE(written(lone).find(q("'pointSymbolPlacementEffect':{'type':'CIMPointSymbolPlacementAlongLineSameSize'}")),
            std::string::npos);

  // Layers with nothing to write are skipped with their separators.
  auto empty_marker = std::make_shared<Marker_layer>();
  // A stroke layer without a stroke has no content of its own but still takes part in the choice
  // of kind; it accepts areas, so the fill beside it still leads to a polygon symbol.
  auto empty_stroke = std::make_shared<Stroke_layer>();
  auto no_marker = std::make_shared<Symbol>();
  no_marker->add_layer(empty_marker);
  EXPECT_EQ(written(no_marker), q("{'type':'CIMPointSymbol','symbolLayers':[]}"));
  auto sparse = std::make_shared<Symbol>();
  // The null layer and the empty stroke lie on either side of the fill, so a separator written for
  // a skipped layer would show before or after it and spoil the JSON.
  sparse->add_layer(nullptr);
  sparse->add_layer(fill);
  sparse->add_layer(empty_stroke);
  EXPECT_EQ(written(sparse), q("{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':{'type':"
                               "'CIMSolidPattern','color':[0,0,0,0]}}]}"));
  // A texture pattern is null, like a marker pattern.
  auto textured = std::make_shared<Fill_layer>();
  textured->set_pattern(std::make_shared<Texture_pattern>());
  auto texture_symbol = std::make_shared<Symbol>();
  texture_symbol->add_layer(textured);
  EXPECT_EQ(written(texture_symbol), q("{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFill','pattern':null}]}"));
}

// Covers models built in code, which may lack parts that a document read from JSON would have. The
// writer has to supply or choose a form that its own reader accepts, so most of these texts are
// read back.
TEST(JSON_CIM_exporter, writes_what_the_reader_needs_where_the_model_leaves_it_out) {
  // A stroke given only a colour keeps it as a solid pattern; a hatch writes
  // the line symbol it builds from its colour and width.
  auto stroke_layer = std::make_shared<Stroke_layer>();
  stroke_layer->set_stroke(std::make_shared<Stroke>(2.0, Color_RGBA(1, 2, 3, 4), Cap_type::butt, Join_type::bevel));
  // The arguments are colour, line width, separation and rotation. The zero rotation is left out
  // of the text, while the width of 0.5 reappears inside the generated line symbol.
  auto hatch = std::make_shared<Hatch_pattern>(Color_RGBA(5, 6, 7, 8), 0.5, 4.0, 0.0);
  auto hatch_fill = std::make_shared<Fill_layer>();
  hatch_fill->set_pattern(hatch);
  auto symbol = std::make_shared<Symbol>();
  // The fill is added first, so it lies below the stroke and is written after it.
  symbol->add_layer(hatch_fill);
  symbol->add_layer(stroke_layer);
  const std::string text = written(symbol);
  EXPECT_EQ(text, q("{'type':'CIMPolygonSymbol','symbolLayers':[{'type':'CIMFilledStroke','width':2,'pattern':{'type':"
                    "'CIMSolidPattern','color':[1,2,3,4]},'capStyle':'Butt','joinStyle':'Bevel','miterLimit':10,"
                    "'alignment':'Center','lineStyle3D':'Tube','patternFollowsStroke':true},{'type':'CIMFill',"
                    "'pattern':{'type':'CIMHatchPattern','lineSymbol':{'type':'CIMLineSymbol','symbolLayers':[{'type':"
                    "'CIMFilledStroke','width':0.5,'pattern':{'type':'CIMSolidPattern','color':[5,6,7,8]},'capStyle':"
                    "'Butt','joinStyle':'Miter','miterLimit':10,'alignment':'Center','lineStyle3D':'Tube',"
                    "'patternFollowsStroke':true}]},'separation':4}}]}"));
  // Reading the text back and writing it again must give the same bytes, which shows that the
  // colour moved into a pattern and the generated line symbol lose nothing further.
  EXPECT_EQ(rewritten(text), text);

  // Vector marker graphics: an empty geometry is written (the reader needs
  // it), a symbol of no kind as a polygon symbol, a graphic without geometry
  // or symbol not at all; without a stored anchor the frame's centre anchors.
  auto vector = std::make_shared<Vector_marker>();
  // The frame's centre is (2, 1), and the anchor is expected as (-2, -1): the centre negated, in
  // points.
  vector->set_frame(Geometry::Envelope_2D(0, 0, 4, 2));
  auto no_kind = std::make_shared<Symbol>();
  auto arrow = std::make_shared<Geometric_effect>();
  arrow->set_type(11);
  // Arrow and fill exclude each other as above, so this symbol would be refused at the top level.
  // Inside a marker graphic it has to be written all the same, and the polygon kind stands in.
  no_kind->add_effect(arrow);
  no_kind->add_layer(hatch_fill);
  // Of the three graphics just this one has both a geometry and a symbol. Its polygon has no
  // rings, which must come out as an empty array and not as a missing geometry.
  vector->add_graphic(std::make_shared<Geometry::Polygon>(), no_kind);
  vector->add_graphic(nullptr, no_kind);
  vector->add_graphic(std::make_shared<Geometry::Point>(1.0, 1.0), nullptr);
  auto marker_layer = std::make_shared<Marker_layer>();
  marker_layer->set_marker(vector);
  auto point_symbol = std::make_shared<Symbol>();
  point_symbol->add_layer(marker_layer);
  const std::string marker_text = written(point_symbol);
  EXPECT_NE(marker_text.find(q("'anchorPoint':{'x':-2,'y':-1}")), std::string::npos) << marker_text;
  EXPECT_NE(marker_text.find(q("'markerGraphics':[{'type':'CIMMarkerGraphic','geometry':{'rings':[]},'symbol':{"
                               "'type':'CIMPolygonSymbol','effects':[{'type':'CIMGeometricEffectArrow'}]")),
            std::string::npos)
      << marker_text;
  std::shared_ptr<Symbol> back = import_symbol_from_JSON(marker_text);
  ASSERT_TRUE(back);
  EXPECT_EQ(written(back), marker_text);

  // Control characters are escaped, but NUL stays a raw byte: the reader
  // takes it so and refuses its escape.
  auto text_layer = std::make_shared<Text_layer>();
  // The length is passed explicitly because a plain literal would end at the embedded NUL. The
  // seven characters are a, NUL, b, two control characters, a quote and a backslash.
  text_layer->set_text(std::string("a\0b\x01\x1f\"\\", 7));
  const std::string text_json = written(symbol_of_one(text_layer));
  // The length is needed here too: 8 characters up to the opening quote of the value, 3 raw ones,
  // twice 6 for the control escapes, twice 2 for the quote and backslash, and 1 closing quote make
  // 28.
  EXPECT_NE(text_json.find(std::string("\"text\":\"a\0b\\u0001\\u001f\\\"\\\\\"", 28)), std::string::npos)
      << text_json;
  std::shared_ptr<Symbol> text_back = import_symbol_from_JSON(text_json);
  ASSERT_TRUE(text_back);
  // Comparing whole strings covers the characters after the NUL, which a comparison of C strings
  // would miss.
  EXPECT_EQ(static_cast<Text_layer&>(*text_back->get_layer(0)).get_text(), text_layer->get_text());

  // Numbers that are not finite are written in forms the reader takes.
  auto odd = std::make_shared<Simple_marker>();
  odd->set_size(std::numeric_limits<double>::quiet_NaN());
  odd->set_rotation(std::numeric_limits<double>::infinity());
  odd->set_offset_x(-std::numeric_limits<double>::infinity());
  // Replaces the vector marker in the layer that point_symbol already holds, so the next export
  // writes the new marker.
  marker_layer->set_marker(odd);
  const std::string odd_text = written(point_symbol);
  // NaN is written as a bare word. Infinity becomes 1e999, which exceeds the range of a double and
  // so reads back as infinity; the sign has to survive for the negative offset.
  EXPECT_NE(odd_text.find("\"size\":NaN,\"rotation\":1e999,"), std::string::npos) << odd_text;
  std::shared_ptr<Symbol> odd_back = import_symbol_from_JSON(odd_text);
  ASSERT_TRUE(odd_back);
  const auto& read_marker = *static_cast<Marker_layer&>(*odd_back->get_layer(0)).get_marker();
  // NaN compares unequal even to itself, so it needs its own test, while the infinities can be
  // compared directly.
  EXPECT_TRUE(std::isnan(read_marker.get_size()));
  EXPECT_EQ(read_marker.get_rotation(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(read_marker.get_offset_x(), -std::numeric_limits<double>::infinity());
}

// Takes printf's general notation as the reference, at the two precisions used, so that a shortcut
// for whole numbers cannot change a byte of the output.
TEST(JSON_CIM_exporter, numbers_are_general_notation_at_17_and_15_digits) {
  // The fast path for whole numbers must give the general notation's text.
  const double values[] = {1, -1, 10, 0.5, 0.1, -0.0, 123456789012345.0, 999999999999999.0, 1e15, -1e15,
                           1e16, 1e17, 12345678901234567.0, 1e300, 5e-324, 2.5, -7.0, 4503599627370496.0};
  for (const double value : values) {
    for (const int digits : {17, 15}) {
      // General notation at 17 digits needs at most about two dozen characters, so 64 leaves room
      // for sign, point, exponent and terminator.
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.*g", digits, value);
      std::string out;
      Json_cim_writing::append_number(value, digits, out);
      EXPECT_EQ(out, expected) << digits;
    }
  }
}

// Goes from single effects and placements up to layers and whole symbols, because each level asks
// the one below. The kind chosen by the writer rests on these answers.
TEST(JSON_CIM_exporter, geometry_type_tests) {
  using G = Geometry_kind;
  const G::Geometry_type point = G::point, line = G::polyline, area = G::polygon;
  // What the object makes of (or whether it takes) a point, a line and an area.
  const auto expect_types = [&](const auto& object, auto on_point, auto on_line, auto on_area) {
    EXPECT_EQ(can_render_type(object, point), on_point);
    EXPECT_EQ(can_render_type(object, line), on_line);
    EXPECT_EQ(can_render_type(object, area), on_area);
  };
  struct Effect_row {
    int set_type;
    // The output type matters as much as acceptance: it is what the next effect or the layer is
    // asked about.
    G::Geometry_type point, line, area;  // what each input becomes; 0 refused
  };
  // The enumeration value 0 serves as the refusal, which lets one column hold either a type or a
  // no.
  const G::Geometry_type no = G::Geometry_type(0);
  // Rows are grouped by behaviour, from types that keep their input to those that change it. Type
  // 16 makes an area of a line, 22 a line of a point, 23 an area of a point and 30 an area of a
  // line. The last group, including 99, refuses all three.
  const Effect_row effects[] = {
      {10, no, line, area},   {20, no, line, area},   {27, no, line, area},   {31, no, line, area},
      {19, point, line, area}, {25, point, line, area}, {26, point, line, area},
      {11, no, line, no},     {13, no, line, no},     {18, no, line, no},     {24, no, line, no},
      {12, no, no, area},     {15, no, no, area},     {14, no, line, line},   {29, no, line, line},
      {16, no, area, area},   {22, line, no, no},     {23, area, no, no},     {30, no, area, no},
      {17, no, no, no},       {21, no, no, no},       {99, no, no, no},
  };
  for (const Effect_row& row : effects) {
    SCOPED_TRACE(row.set_type);
    Geometric_effect effect;
    effect.set_type(row.set_type);
    expect_types(effect, row.point, row.line, row.area);
  }
  struct Accept_row {
    int set_type;
    bool point, line, area;
  };
  // Type 105 is the one row that takes a point, which is why the writer can treat it as an
  // ordinary marker. Type 111 stands for numbers outside the known range and takes nothing.
  const Accept_row marker_placements[] = {
      {100, false, true, true}, {101, false, true, false}, {102, false, true, false}, {103, false, false, true},
      {104, false, true, true}, {105, true, false, false}, {106, false, true, true},  {107, false, false, true},
      {108, false, true, true}, {109, false, false, true}, {110, false, true, true},  {111, false, false, false},
  };
  for (const Accept_row& row : marker_placements) {
    SCOPED_TRACE(row.set_type);
    Marker_placement placement;
    placement.set_type(row.set_type);
    expect_types(placement, row.point, row.line, row.area);
  }
  const Accept_row text_placements[] = {
      {200, true, true, true}, {201, false, true, true}, {202, false, false, true}, {203, false, false, false}};
  for (const Accept_row& row : text_placements) {
    SCOPED_TRACE(row.set_type);
    Text_placement placement;
    placement.set_type(row.set_type);
    expect_types(placement, row.point, row.line, row.area);
    // An envelope gets the same answer as a point here, not as an area: type 202 takes areas but
    // refuses an envelope.
    EXPECT_EQ(can_render_type(placement, G::envelope), row.point);
  }

  // Layers: their effects first, then their kind.
  Fill_layer fill;
  Stroke_layer stroke;
  Text_layer text;
  Marker_layer marker;
  Group_layer group;
  // Holds the addresses of the locals above, so the table must not outlive them. The rows are
  // checked before any effect or placement is added, while each layer still shows the answer of
  // its bare kind.
  const struct {
    const Symbol_layer* layer;
    bool point, line, area;
  } layers[] = {{&fill, false, false, true}, {&stroke, false, true, true}, {&text, true, false, false},
                {&marker, true, false, false}, {&group, true, false, false}};
  for (const auto& row : layers) expect_types(*row.layer, row.point, row.line, row.area);
  auto tapered = std::make_shared<Geometric_effect>();
  tapered->set_type(30);
  fill.add_effect(tapered);  // a tapered line is an area: the fill takes lines only now
  // The tapered effect refuses an area outright, so the fill no longer takes the type it takes on
  // its own. A line becomes an area before the fill is asked, and passes.
  EXPECT_FALSE(can_render_type(fill, area));
  EXPECT_TRUE(can_render_type(fill, line));
  auto area_text = std::make_shared<Text_placement>();
  // A text placement replaces the layer's default of taking points: with type 202 the text takes
  // areas alone.
  area_text->set_type(202);
  text.set_text_placement(area_text);
  EXPECT_FALSE(can_render_type(text, point));
  EXPECT_TRUE(can_render_type(text, area));

  // Symbols: every layer must take the type its effects make.
  Symbol symbol;
  // With no layers and no effects nothing can object, so the empty symbol takes any type asked
  // here. This is why a symbol without layers is written as a point symbol.
  EXPECT_TRUE(can_render_type(symbol, point));
  EXPECT_TRUE(can_render_type(symbol, G::multi_point));
  auto to_line = std::make_shared<Geometric_effect>();
  to_line->set_type(22);
  symbol.add_effect(to_line);
  EXPECT_TRUE(can_render_type(symbol, point));
  // Effects can refuse on their own: type 22 does not accept a line, even though the symbol has no
  // layer yet that could object.
  EXPECT_FALSE(can_render_type(symbol, line));
  symbol.add_layer(std::make_shared<Stroke_layer>());
  EXPECT_TRUE(can_render_type(symbol, point));
  symbol.add_layer(std::make_shared<Fill_layer>());
  // The effect turns the point into a line, which the stroke takes and the fill does not. One
  // refusing layer is enough to refuse the whole symbol.
  EXPECT_FALSE(can_render_type(symbol, point));
}

// Checks the conversions value by value, since the two enumerations are separate types and a plain
// cast between them would depend on their numbering.
TEST(JSON_CIM_exporter, alignment_conversions_and_simple_point_markers) {
  using H = Text_info::Horizontal_alignment;
  using V = Text_info::Vertical_alignment;
  EXPECT_EQ(to_text_h_alignment(H::left), Text_horizontal_alignment::left);
  EXPECT_EQ(to_text_h_alignment(H::center), Text_horizontal_alignment::center);
  EXPECT_EQ(to_text_h_alignment(H::right), Text_horizontal_alignment::right);
  EXPECT_EQ(to_text_h_alignment(H::justify), Text_horizontal_alignment::justify);
  // A value outside the enumeration falls back to the centre; the vertical conversion does the
  // same with -1 below.
  EXPECT_EQ(to_text_h_alignment(H(9)), Text_horizontal_alignment::center);
  EXPECT_EQ(to_text_v_alignment(V::bottom), Text_vertical_alignment::bottom);
  EXPECT_EQ(to_text_v_alignment(V::center), Text_vertical_alignment::center);
  EXPECT_EQ(to_text_v_alignment(V::top), Text_vertical_alignment::top);
  EXPECT_EQ(to_text_v_alignment(V::baseline), Text_vertical_alignment::baseline);
  EXPECT_EQ(to_text_v_alignment(V(-1)), Text_vertical_alignment::center);
  // Every vertical alignment the reader sets survives the trip.
  for (const char* name : {"Top", "Center", "Baseline", "Bottom"}) {
    // Each name has to come back as itself; if two alignments were merged or one fell back to the
    // centre, its name would be missing from the text.
    const std::string text = rewritten(std::string("{'type':'CIMTextSymbol','verticalAlignment':'") + name + "'}");
    EXPECT_NE(text.find(std::string("\"verticalAlignment\":\"") + name + "\""), std::string::npos) << text;
  }

  auto inner = std::make_shared<Symbol>();
  auto vector = std::make_shared<Vector_marker>();
  // A simple point marker is a vector marker with exactly one graphic, whose geometry is a point;
  // the function then returns that graphic's symbol. With no graphics it returns null.
  EXPECT_FALSE(get_simple_point_marker(vector));
  vector->add_graphic(std::make_shared<Geometry::Point>(1.0, 2.0), inner);
  EXPECT_EQ(get_simple_point_marker(vector), inner);
  vector->add_graphic(std::make_shared<Geometry::Point>(1.0, 2.0), inner);
  // A second graphic disqualifies the marker even though it repeats the first one exactly.
  EXPECT_FALSE(get_simple_point_marker(vector));
  auto area = std::make_shared<Vector_marker>();
  area->add_graphic(std::make_shared<Geometry::Polygon>(), inner);
  // One graphic is not enough by itself: on a polygon, even an empty one, the symbol is not
  // returned. Another marker class and a null marker also give null.
  EXPECT_FALSE(get_simple_point_marker(area));
  EXPECT_FALSE(get_simple_point_marker(std::make_shared<Simple_marker>()));
  EXPECT_FALSE(get_simple_point_marker(nullptr));
}

}  // namespace
