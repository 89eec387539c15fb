// The reader's marker layers (simple, picture, character and vector markers,
// the common marker members, marker graphics) and patterns.
#include <string>
#include <utility>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/json/json_cim_reading.h"
#include "cim_rasterizer/model/character_marker.h"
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
#include "cim_rasterizer/properties/property_definitions.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

using Common::JSON_iterator;
using Common::JSON_parser;
using namespace Json_cim_reading;

namespace {

// A marker layer holding a new marker of the kind, reset as the reader needs:
// anchor (0, 0) and counter-clockwise rotation, where the constructors leave
// the anchor undefined and turn clockwise.
template <class Kind>
std::shared_ptr<Marker_layer> new_marker_layer(std::shared_ptr<Kind>& marker) {
  // The caller passes a pointer of its own marker kind and gets it back aimed at the new object.
  // The layer holds that same object, so what a member callback later sets through the typed
  // pointer is already in the layer, with no copying back at the end.
  marker = std::make_shared<Kind>();
  // Both resets come before any member is read, so an "anchorPoint" or "rotateClockwise" in the
  // document still overrides them. Made after the walk, they would wipe out what was read.
  marker->set_anchor_point(Geometry::Point_2D(0.0, 0.0));
  marker->set_rotate_clockwise(false);
  auto layer = std::make_shared<Marker_layer>();
  layer->set_marker(marker);
  return layer;
}

}  // namespace

// Marker layers ----------------------------------------------------------------

bool JSON_CIM_importer::import_marker_property_(JSON_parser& parser, std::string_view key, Marker_layer& layer,
                                                Marker& marker) {
  // Scratch values for the pattern used below, `read && (set, true)`. The setter runs only if the
  // value was of the right kind, and the comma makes the whole expression true whatever the setter
  // returns. So "size": 12 sets 12 and gives true, while "size": [] gives false and leaves the
  // marker's size as it was.
  double number = 0;
  int token = 0;
  bool flag = false;
  if (key == "size") return import_as_double_(parser, number) && (marker.set_size(number), true);
  if (key == "rotation") return import_as_double_(parser, number) && (marker.set_rotation(number), true);
  if (key == "rotateClockwise") return import_as_bool_(parser, flag) && (marker.set_rotate_clockwise(flag), true);
  if (key == "anchorPoint") {
    // The order of the tests below matters. Null is ruled out before the object is asked for its
    // type, and the type is proved to be a point before the static_cast, which checks nothing at
    // run time. Any other geometry, such as a polygon, makes the member fail, and with it the
    // layer.
    const std::shared_ptr<Geometry::Geometry> point = import_geometry_(parser);
    // An empty point (a member without "x") has no coordinates to anchor on.
    if (!point || point->get_geometry_type() != Geometry::Geometry::point || point->is_empty()) return false;
    marker.set_anchor_point(static_cast<const Geometry::Point&>(*point).get_xy());
    return true;
  }
  if (key == "anchorPointUnits")
    return import_as_enum_(parser, s_symbol_units, token) && (marker.set_anchor_point_units(token), true);
  if (key == "offsetX") return import_as_double_(parser, number) && (marker.set_offset_x(number), true);
  if (key == "offsetY") return import_as_double_(parser, number) && (marker.set_offset_y(number), true);
  if (key == "offsetZ") return import_as_double_(parser, number) && (marker.set_offset_z(number), true);
  if (key == "angleX") return import_as_double_(parser, number) && (marker.set_angle_x(number), true);
  if (key == "angleY") return import_as_double_(parser, number) && (marker.set_angle_y(number), true);
  if (key == "scaleStrokesAndFills")
    return import_as_bool_(parser, flag) && (marker.set_scale_strokes_and_fills(flag), true);
  if (key == "dominantSizeAxis3D")
    return import_as_enum_(parser, s_dominant_size_axis_3D, token) && (marker.set_dominant_size_axis_3D(token), true);
  if (key == "textPlacement") {
    layer.set_text_placement(import_text_placement_from_JSON_(parser));
    return true;
  }
  if (key == "alignment") {
    layer.set_alignment(import_alignment_from_CIM_(parser));
    return true;
  }
  // Last link of a chain: a marker kind tests its own keys first, then hands the rest to this
  // method, which hands what it does not know to the common layer rule. A key added at an earlier
  // link therefore hides the same key further down.
  return import_layer_property_(parser, key, layer);
}

// The members are set on a marker already made, so an empty object still gives a layer, carrying
// the defaults. If one member fails, nullptr is returned and the half-filled layer and marker are
// released with the local pointers, so the caller gets no partial result. The picture, character
// and vector forms below work the same way.
std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_simple_marker_layer_from_CIM_(JSON_parser& parser) {
  std::shared_ptr<Simple_marker> marker;
  std::shared_ptr<Marker_layer> layer = new_marker_layer(marker);
  const bool read = walk_object(parser, [&](std::string_view key) {
    Color_RGBA color;
    double number = 0;
    int token = 0;
    // A colour can span several tokens, so its reader takes the parser by non-const reference and
    // may advance it. The number, flag, string and enumeration readers take it const and leave it
    // on the value's single token.
    if (key == "fillColor") return import_as_color_(parser, color) && (marker->set_fill_color(color), true);
    if (key == "outlineColor") return import_as_color_(parser, color) && (marker->set_outline_color(color), true);
    if (key == "outlineWidth") return import_as_double_(parser, number) && (marker->set_outline_width(number), true);
    if (key == "simpleMarkerType")
      return import_as_enum_(parser, s_simple_marker_type, token) && (marker->set_simple_marker_type(token), true);
    return import_marker_property_(parser, key, *layer, *marker);
  });
  if (!read) return nullptr;
  return layer;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_picture_marker_layer_from_CIM_(JSON_parser& parser) {
  std::shared_ptr<Picture_marker> marker;
  std::shared_ptr<Marker_layer> layer = new_marker_layer(marker);
  const bool read = walk_object(parser, [&](std::string_view key) {
    std::string text;
    double number = 0;
    int token = 0;
    bool flag = false;
    if (key == "url") return import_as_string_(parser, text) && (marker->set_url(text), true);
    if (key == "textureFilter")
      return import_as_enum_(parser, s_texture_filter, token) && (marker->set_texture_filter(token), true);
    if (key == "scaleX") return import_as_double_(parser, number) && (marker->set_scale_x(number), true);
    if (key == "invertBackfaceTexture")
      return import_as_bool_(parser, flag) && (marker->set_invert_backface_texture(flag), true);
    if (key == "colorSubstitutions") {
      // The list is filled locally and moved into the marker only when the whole of it has been
      // read, so a failure part way does not hand over a shortened list.
      std::vector<Color_substitution> list;
      if (!import_color_substitutions_(parser, list)) return false;
      marker->set_color_substitutions(std::move(list));
      return true;
    }
    return import_marker_property_(parser, key, *layer, *marker);
  });
  if (!read) return nullptr;
  return layer;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_character_marker_layer_from_CIM_(JSON_parser& parser) {
  std::shared_ptr<Character_marker> marker;
  std::shared_ptr<Marker_layer> layer = new_marker_layer(marker);
  const bool read = walk_object(parser, [&](std::string_view key) {
    std::string text;
    double number = 0;
    int integer = 0;
    bool flag = false;
    if (key == "fontFamilyName") return import_as_string_(parser, text) && (marker->set_font_family_name(text), true);
    if (key == "fontStyleName") return import_as_string_(parser, text) && (marker->set_font_style_name(text), true);
    if (key == "characterIndex")
      return import_as_int_(parser, integer) && (marker->set_character_index(integer), true);
    if (key == "symbol") {
      // This recurses through the member function and not the public static one, because the
      // nesting count lives in this importer's depth_. A static call has no importer to carry on
      // from, so the bound would no longer cover the whole document.
      std::shared_ptr<Symbol> symbol = import_symbol_from_JSON_(parser);
      // A symbol that is present but unreadable fails the marker. One that is absent does not: the
      // callback is then not reached for this key, and the marker is returned without it.
      if (!symbol) return false;
      marker->set_symbol(std::move(symbol));
      return true;
    }
    if (key == "scaleX") return import_as_double_(parser, number) && (marker->set_scale_x(number), true);
    if (key == "depth3D") return import_as_double_(parser, number) && (marker->set_depth_3D(number), true);
    if (key == "veritcalOrientation3D")
      return import_as_bool_(parser, flag) && (marker->set_vertical_orientation_3D(flag), true);
    return import_marker_property_(parser, key, *layer, *marker);
  });
  if (!read) return nullptr;
  return layer;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_vector_marker_layer_from_CIM_(JSON_parser& parser) {
  std::shared_ptr<Vector_marker> marker;
  std::shared_ptr<Marker_layer> layer = new_marker_layer(marker);
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "frame") {
      const std::shared_ptr<Geometry::Geometry> frame = import_geometry_(parser);
      // Only an envelope is taken as a frame. Every geometry could answer the query_envelope call
      // below, so without this test a polygon would pass unnoticed, with its bounds used as the
      // frame.
      if (!frame || frame->get_geometry_type() != Geometry::Geometry::envelope) return false;
      Geometry::Envelope_2D box;
      frame->query_envelope(box);
      marker->set_frame(box);
      return true;
    }
    if (key == "markerGraphics") return import_marker_graphics_from_CIM_(parser, *marker);
    // The name is checked to be a string but not stored. Any other kind of value fails the layer,
    // whereas a marker graphic skips its own "primitiveName" unchecked.
    if (key == "primitiveName") return parser.current_token() == JSON_iterator::string_value;
    return import_marker_property_(parser, key, *layer, *marker);
  });
  if (!read) return nullptr;
  return layer;
}

// Appends to the marker as it goes, so graphics read before a failing one stay in it. That does no
// harm to the result, because the vector marker reader then drops the whole marker.
bool JSON_CIM_importer::import_marker_graphics_from_CIM_(JSON_parser& parser, Vector_marker& marker) {
  if (parser.current_token() != JSON_iterator::start_array) return false;
  // Each turn starts on an element's opening token and, after a good read, ends on its closing
  // brace, so next_token lands on the next element or on the closing bracket. An empty array ends
  // the loop at once and counts as success with no graphics added.
  while (parser.next_token() != JSON_iterator::end_array) {
    // An element of the wrong kind, as in [5], throws and ends the whole import, while an object
    // that cannot be read as a graphic only returns false. The check also upholds the precondition
    // of the graphic reader, which expects to start on an opening brace.
    if (parser.current_token() != JSON_iterator::start_object) fail_token(parser);
    if (!import_marker_graphic_from_CIM_(parser, marker)) return false;
  }
  return true;
}

bool JSON_CIM_importer::import_marker_graphic_from_CIM_(JSON_parser& parser, Vector_marker& marker) {
  std::string kept;
  if (find_type(parser, kept) != "CIMMarkerGraphic") return false;
  // Geometry and symbol are held here until the object has been read to its end, since JSON
  // members may come in either order and add_graphic needs both at once.
  std::shared_ptr<Geometry::Geometry> geometry;
  std::shared_ptr<Symbol> symbol;
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "geometry") return (geometry = import_geometry_(parser)) != nullptr;
    // A graphic takes no depth guard itself; the symbol it holds goes back through the symbol
    // reader, with the same importer and the same count.
    if (key == "symbol") return (symbol = import_symbol_from_JSON_(parser)) != nullptr;
    parser.skip_children();  // "primitiveName", "textString" and the rest
    return true;
  });
  // Both parts are required. An object that walks cleanly but lacks "geometry" or "symbol" still
  // fails here, and the failure takes the whole marker layer with it.
  if (!read || !geometry || !symbol) return false;
  marker.add_graphic(std::move(geometry), std::move(symbol));
  return true;
}

// Patterns -------------------------------------------------------------------

std::shared_ptr<Pattern> JSON_CIM_importer::import_pattern_from_CIM_(JSON_parser& parser) {
  // The guard must be a named local, since it has to live until the nested reads below return; its
  // destructor then lowers the count on every way out, exceptions included. It counts first and
  // tests after: a pattern met with depth_ at 63 makes it 64 and is read, one met at 64 makes it
  // 65 and gives nullptr.
  Depth_guard_ guard(*this);
  if (!guard) return nullptr;
  // Declared outside the call so that it outlives the view returned by find_type, which may refer
  // to it through all the comparisons.
  std::string kept;
  const std::string_view type = find_type(parser, kept);
  if (type == "CIMSolidPattern") return import_solid_pattern_from_CIM_(parser);
  if (type == "CIMHatchPattern") return import_hatch_pattern_from_CIM_(parser);
  if (type == "CIMGradientPattern") return import_gradient_pattern_from_CIM_(parser);
  if (type == "CIMMarkerPattern") return import_marker_pattern_from_CIM_(parser);
  if (type == "CIMTiledPattern") return import_tiled_pattern_from_CIM_(parser);
  // Reached for a type that matches none of the names exactly, case included. The caller sees the
  // same empty result as for a pattern whose members could not be read.
  return nullptr;
}

std::shared_ptr<Pattern> JSON_CIM_importer::import_solid_pattern_from_CIM_(JSON_parser& parser) {
  auto pattern = std::make_shared<Solid_pattern>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    Color_RGBA color;
    if (key == "color") return import_as_color_(parser, color) && (pattern->set_color(color), true);
    // A member not used here must still be stepped over whole. Otherwise the walk would go on
    // inside a nested object or array and take its keys for the pattern's own, for instance a
    // "color" deeper down.
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  return pattern;
}

std::shared_ptr<Pattern> JSON_CIM_importer::import_hatch_pattern_from_CIM_(JSON_parser& parser) {
  auto pattern = std::make_shared<Hatch_pattern>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    double number = 0;
    if (key == "lineSymbol") {
      // This closes a cycle: a symbol can hold a pattern, whose line symbol can hold a pattern
      // again. The shared nesting count is what stops such a document from exhausting the stack.
      std::shared_ptr<Symbol> symbol = import_symbol_from_JSON_(parser);
      if (!symbol) return false;
      pattern->set_line_symbol(std::move(symbol));
      return true;
    }
    if (key == "separation") return import_as_double_(parser, number) && (pattern->set_separation(number), true);
    if (key == "rotation") return import_as_double_(parser, number) && (pattern->set_rotation(number), true);
    if (key == "offsetX") return import_as_double_(parser, number) && (pattern->set_offset_x(number), true);
    if (key == "offsetY") return import_as_double_(parser, number) && (pattern->set_offset_y(number), true);
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  return pattern;
}

std::shared_ptr<Pattern> JSON_CIM_importer::import_gradient_pattern_from_CIM_(JSON_parser& parser) {
  auto pattern = std::make_shared<Gradient_pattern>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    double number = 0;
    int token = 0;
    if (key == "angle") return import_as_double_(parser, number) && (pattern->set_angle(number), true);
    if (key == "gradientMethod")
      return import_as_enum_(parser, s_gradient_pattern_method, token) && (pattern->set_gradient_method(token), true);
    if (key == "gradientSize")
      return import_as_double_(parser, number) && (pattern->set_gradient_size(number), true);
    if (key == "gradientSizeUnits")
      return import_as_enum_(parser, s_gradient_pattern_size_units, token) &&
             (pattern->set_gradient_size_units(token), true);
    if (key == "gradientType")
      return import_as_enum_(parser, s_gradient_pattern_type, token) && (pattern->set_gradient_type(token), true);
    // A plain integer, not an enumeration code; it only borrows the scratch variable of the
    // enumeration members above. A number is read for one member per call, so the two uses cannot
    // mix.
    if (key == "interval") return import_as_int_(parser, token) && (pattern->set_interval(token), true);
    parser.skip_children();  // "colorRamp" and the rest
    return true;
  });
  if (!read) return nullptr;
  return pattern;
}

std::shared_ptr<Pattern> JSON_CIM_importer::import_marker_pattern_from_CIM_(JSON_parser& parser) {
  auto pattern = std::make_shared<Marker_pattern>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "symbol") {
      // The symbol is kept whole, without a check that it contains a marker. If "symbol" is absent
      // the pattern is still returned, with none set.
      std::shared_ptr<Symbol> symbol = import_symbol_from_JSON_(parser);
      if (!symbol) return false;
      pattern->set_symbol(std::move(symbol));
      return true;
    }
    if (key == "markerPlacement") {
      pattern->set_marker_placement(import_marker_placement_from_CIM_(parser));
      return true;
    }
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  return pattern;
}

std::shared_ptr<Pattern> JSON_CIM_importer::import_tiled_pattern_from_CIM_(JSON_parser& parser) {
  auto pattern = std::make_shared<Tiled_pattern>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    // The scratch values are created afresh for each member, so nothing left from one key can
    // reach the setter of another.
    std::string text;
    double number = 0;
    int token = 0;
    Color_RGBA color;
    if (key == "url") return import_as_string_(parser, text) && (pattern->set_url(text), true);
    if (key == "offsetX") return import_as_double_(parser, number) && (pattern->set_offset_x(number), true);
    if (key == "offsetY") return import_as_double_(parser, number) && (pattern->set_offset_y(number), true);
    if (key == "rotation") return import_as_double_(parser, number) && (pattern->set_rotation(number), true);
    if (key == "scaleX") return import_as_double_(parser, number) && (pattern->set_scale_x(number), true);
    if (key == "height") return import_as_double_(parser, number) && (pattern->set_height(number), true);
    if (key == "shearX") return import_as_double_(parser, number) && (pattern->set_shear_x(number), true);
    if (key == "shearY") return import_as_double_(parser, number) && (pattern->set_shear_y(number), true);
    if (key == "textureFilter")
      return import_as_enum_(parser, s_texture_filter, token) && (pattern->set_texture_filter(token), true);
    // Both directions use the same table of names but are stored separately, so a pattern may wrap
    // differently along x and y. A document that gives only "wrapX" leaves the other at the
    // pattern's default.
    if (key == "wrapX")
      return import_as_enum_(parser, s_tiled_pattern_wrap_mode, token) && (pattern->set_wrap_x(token), true);
    if (key == "wrapY")
      return import_as_enum_(parser, s_tiled_pattern_wrap_mode, token) && (pattern->set_wrap_y(token), true);
    if (key == "colorSubstitutions") {
      std::vector<Color_substitution> list;
      // One unreadable substitution list fails the whole pattern, so a caller does not get a tile
      // drawn with its colours left unreplaced.
      if (!import_color_substitutions_(parser, list)) return false;
      pattern->set_color_substitutions(std::move(list));
      return true;
    }
    if (key == "tintColor") return import_as_color_(parser, color) && (pattern->set_tint_color(color), true);
    if (key == "textureColorMixRatio")
      return import_as_double_(parser, number) && (pattern->set_texture_color_mix_ratio(number), true);
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  return pattern;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
