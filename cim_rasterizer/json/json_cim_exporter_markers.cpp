// The writer's marker layers (placed point symbols, simple, picture,
// character and vector markers, the common marker members, marker graphics)
// and patterns.
#include <memory>
#include <string>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/json/json_cim_writing.h"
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
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

using namespace Json_cim_writing;

namespace {

// The set type of the on-point placement, which has no JSON form.
constexpr Property_set_type k_on_point_placement = 105;

}  // namespace

// Marker layers ------------------------------------------------------------------

void export_marker_layer(const Marker_layer& layer, std::string& out) {
  const std::shared_ptr<Marker>& marker = layer.get_marker();
  // A layer without a marker appends nothing, not even a brace. Array_elements, which gets here
  // through export_layer, then finds the string unchanged and takes back the comma it had put in
  // front.
  if (!marker) return;
  const std::shared_ptr<Marker_placement>& placement = layer.get_marker_placement();
  // The placement is tested before the marker's kind: a picture marker placed along a line goes
  // out as CIMPlacedPointSymbols, and its own kind shows only inside that object. No placement and
  // the on-point one both go on to the switch, so an on-point placement leaves no trace in the
  // JSON.
  if (placement && placement->get_type() != k_on_point_placement) {
    export_placed_points_layer(layer, out);
    return;
  }
  // Each cast relies on get_marker_type naming the marker's real class. There is no default: a
  // kind outside these four appends nothing.
  switch (marker->get_marker_type()) {
    case Marker_type::simple: export_simple_marker(layer, static_cast<const Simple_marker&>(*marker), out); return;
    case Marker_type::vector: export_vector_marker(layer, static_cast<const Vector_marker&>(*marker), out); return;
    case Marker_type::character:
      export_character_marker(layer, static_cast<const Character_marker&>(*marker), out);
      return;
    case Marker_type::picture:
      export_picture_marker(layer, static_cast<const Picture_marker&>(*marker), out);
      return;
  }
}

void export_marker_properties(const Marker_layer& layer, const Marker& marker, std::string& out) {
  // Numbers equal to 0 and false flags leave no member, so after the size a marker with rotation 0
  // goes straight on to its next value. Each writer puts the comma before its own member, and so
  // no line here needs to know which earlier ones wrote something.
  export_double("size", marker.get_size(), out);
  export_double("rotation", marker.get_rotation(), out);
  export_bool("rotateClockwise", marker.get_rotate_clockwise(), out);
  // The anchor the marker draws with: a vector marker without a stored one
  // anchors on its frame, which the reader would otherwise reset to (0, 0).
  const Geometry::Point anchor(marker.anchor_point());
  // export_geometry takes a Geometry pointer, so the anchor is wrapped in a local Point that has
  // to live just for this call.
  export_geometry("anchorPoint", &anchor, out);
  export_enum("anchorPointUnits", s_symbol_units, marker.get_anchor_point_units(), out);
  export_bool("scaleStrokesAndFills", marker.get_scale_strokes_and_fills(), out);
  export_double("angleX", marker.get_angle_x(), out);
  export_double("angleY", marker.get_angle_y(), out);
  export_double("offsetX", marker.get_offset_x(), out);
  export_double("offsetY", marker.get_offset_y(), out);
  export_double("offsetZ", marker.get_offset_z(), out);
  export_enum("dominantSizeAxis3D", s_dominant_size_axis_3D, marker.get_dominant_size_axis_3D(), out);
  // These two come from the layer, while all members above come from the marker: two layers that
  // share one marker write the same members up to here and may differ from here on.
  export_property_set("textPlacement", layer.get_text_placement().get(), s_text_placements, s_text_placement_count,
                      out);
  export_property_set("alignment", layer.get_alignment().get(), s_alignments, s_alignment_count, out);
}

void export_simple_marker(const Marker_layer& layer, const Simple_marker& marker, std::string& out) {
  // The type goes first in the object, and the object stays open for the members until the closing
  // brace at the end. With the type in front, find_type in the importer takes it without looking
  // ahead.
  open_object("CIMSimpleMarker", out);
  export_layer_properties(layer, out);
  export_marker_properties(layer, marker, out);
  export_color("fillColor", marker.get_fill_color(), out);
  export_color("outlineColor", marker.get_outline_color(), out);
  // A width of 0 leaves no member, although both colours above are written whatever they are.
  export_double("outlineWidth", marker.get_outline_width(), out);
  export_enum("simpleMarkerType", s_simple_marker_type, marker.get_simple_marker_type(), out);
  out += '}';
}

void export_picture_marker(const Marker_layer& layer, const Picture_marker& marker, std::string& out) {
  open_object("CIMPictureMarker", out);
  export_layer_properties(layer, out);
  export_marker_properties(layer, marker, out);
  export_string("url", marker.get_url(), out);  // the data URI as it was given
  export_enum("textureFilter", s_texture_filter, marker.get_texture_filter(), out);
  export_double("scaleX", marker.get_scale_x(), out);
  export_bool("invertBackfaceTexture", marker.get_invert_backface_texture(), out);
  export_color_substitutions(marker.get_color_substitutions(), out);
  out += '}';
}

void export_character_marker(const Marker_layer& layer, const Character_marker& marker, std::string& out) {
  open_object("CIMCharacterMarker", out);
  export_layer_properties(layer, out);
  export_marker_properties(layer, marker, out);
  export_string("fontFamilyName", marker.get_font_family_name(), out);
  export_string("fontStyleName", marker.get_font_style_name(), out);
  export_int32("characterIndex", marker.get_character_index(), out);
  // The glyph's symbol is named a polygon symbol outright, without the tests of export_symbol.
  // Those try points first, so a symbol without layers or effects, which accepts every geometry
  // type, would come out as CIMPointSymbol.
  if (const std::shared_ptr<Symbol>& glyph = marker.get_symbol()) {
    open_member("symbol", out);
    export_polygon_symbol(*glyph, out);
  }
  export_double("scaleX", marker.get_scale_x(), out);
  export_double("depth3D", marker.get_depth_3D(), out);
  export_bool("veritcalOrientation3D", marker.get_vertical_orientation_3D(), out);
  out += '}';
}

void export_vector_marker(const Marker_layer& layer, const Vector_marker& marker, std::string& out) {
  open_object("CIMVectorMarker", out);
  export_layer_properties(layer, out);
  export_marker_properties(layer, marker, out);
  // An unset frame leaves no member. The frame is wrapped in an Envelope for the same reason as
  // the anchor in export_marker_properties.
  if (!marker.get_frame().is_empty()) {
    const Geometry::Envelope frame(marker.get_frame());
    export_geometry("frame", &frame, out);
  }
  // The array is written even when no graphic gets into it, as "markerGraphics":[].
  open_member("markerGraphics", out);
  out += '[';
  // The comma hangs on what was written, not on the index. With three graphics of which the first
  // has no geometry, index 1 writes no comma and index 2 writes one; a test for i != 0 would open
  // the array with a comma.
  bool first = true;
  for (unsigned i = 0, n = marker.get_graphic_count(); i < n; ++i) {
    const std::shared_ptr<Geometry::Geometry>& geometry = marker.get_graphic_geometry(i);
    const std::shared_ptr<Symbol>& symbol = marker.get_graphic_symbol(i);
    // The reader refuses a graphic without its geometry or its symbol, and
    // such a graphic draws nothing: it is not written. An empty geometry is
    // written as such, and a symbol of no kind as a polygon symbol, for the
    // same reason.
    if (!geometry || !symbol) continue;
    if (!first) out += ',';
    first = false;
    open_object("CIMMarkerGraphic", out);
    // The last argument keeps an empty geometry; without it the member would be dropped and the
    // graphic left without a geometry.
    export_geometry("geometry", geometry.get(), out, true);
    // With a fallback kind each branch of write_symbol_of_its_kind writes an object, so this
    // member is there for every graphic that passed the test above.
    export_symbol("symbol", symbol, out, "CIMPolygonSymbol");
    out += '}';
  }
  out += ']';
  out += '}';
}

void export_placed_points_layer(const Marker_layer& layer, std::string& out) {
  const std::shared_ptr<Marker>& marker = layer.get_marker();
  // The layer must have a marker, as export_marker_layer has checked: the marker is dereferenced
  // again for the members after the array.
  open_object("CIMPlacedPointSymbols", out);
  export_layer_properties(layer, out);
  open_member("pointSymbols", out);
  out += '[';
  // A vector marker that is just one point graphic is unwrapped: the symbol of that graphic
  // becomes the point symbol itself, and no CIMVectorMarker is written around it. Other markers,
  // and a point graphic whose symbol is empty, take the branch below.
  if (std::shared_ptr<Symbol> point = get_simple_point_marker(marker)) {
    export_point_symbol(*point, out);
  } else {
    // The marker is put in a temporary symbol of one layer, which shares it and is given no
    // placement. That ends the recursion: export_point_symbol comes back to export_marker_layer
    // with the inner layer, which then goes on to the switch by kind. With the placement set on
    // the inner layer too, the two functions would call each other without end.
    Symbol wrapper;
    auto inner = std::make_shared<Marker_layer>();
    inner->set_marker(marker);
    wrapper.add_layer(std::move(inner));
    export_point_symbol(wrapper, out);
  }
  out += ']';
  // A placement type that s_CIM_marker_placements does not hold leaves out this member alone; the
  // layer object stays. The importer looks placements up in the same table.
  export_property_set("pointSymbolPlacementEffect", layer.get_marker_placement().get(), s_CIM_marker_placements,
                      s_CIM_marker_placement_count, out);
  // In the unwrapped form the marker itself is not written, so these values would be lost if they
  // stood only in its object. In the wrapped form they appear both here and in the inner marker.
  export_double("size", marker->get_size(), out);
  export_double("rotation", marker->get_rotation(), out);
  export_double("angleX", marker->get_angle_x(), out);
  export_double("angleY", marker->get_angle_y(), out);
  out += '}';
}

std::shared_ptr<Symbol> get_simple_point_marker(const std::shared_ptr<Marker>& marker) {
  // The kind is checked before the cast below, which does no check of its own.
  if (!marker || marker->get_marker_type() != Marker_type::vector) return nullptr;
  const auto& vector = static_cast<const Vector_marker&>(*marker);
  if (vector.get_graphic_count() != 1) return nullptr;
  const std::shared_ptr<Geometry::Geometry>& geometry = vector.get_graphic_geometry(0);
  // Only a geometry of type point passes; a multipoint does not, even if it holds a single point.
  if (!geometry || geometry->get_geometry_type() != Geometry::Geometry::point) return nullptr;
  // The graphic's symbol can be empty too, and the caller cannot tell that from a marker that is
  // not simple: it wraps the marker in both cases.
  return vector.get_graphic_symbol(0);
}

// Patterns -----------------------------------------------------------------------

void export_pattern(const std::shared_ptr<Pattern>& pattern, std::string& out) {
  if (!pattern) return;
  // The key is already in the string when the kind is chosen, so each way out of the switch has to
  // append a value. A kind that wrote nothing would leave a key with no value after it and break
  // the whole document.
  open_member("pattern", out);
  switch (pattern->get_pattern_type()) {
    case Pattern_type::solid: export_solid_pattern(static_cast<const Solid_pattern&>(*pattern), out); return;
    // This cast alone drops the const, because line_symbol() may change the pattern.
    case Pattern_type::hatch: export_hatch_pattern(static_cast<Hatch_pattern&>(*pattern), out); return;
    case Pattern_type::marker: export_marker_pattern(static_cast<const Marker_pattern&>(*pattern), out); return;
    case Pattern_type::gradient:
      export_gradient_pattern(static_cast<const Gradient_pattern&>(*pattern), out);
      return;
    case Pattern_type::tiled: export_tiled_pattern(static_cast<const Tiled_pattern&>(*pattern), out); return;
    // A texture pattern has no object form here and ends as "pattern":null, as does a kind outside
    // the switch.
    case Pattern_type::texture: break;
  }
  out += "null";
}

void export_solid_pattern(const Solid_pattern& pattern, std::string& out) {
  open_object("CIMSolidPattern", out);
  export_color("color", pattern.get_color(), out);
  out += '}';
}

void export_hatch_pattern(Hatch_pattern& pattern, std::string& out) {
  open_object("CIMHatchPattern", out);
  // No fallback kind is given: a line symbol that can draw none of the three geometry types leaves
  // out the member, and the hatch object goes on with its numbers.
  export_symbol("lineSymbol", pattern.line_symbol(), out);
  export_double("rotation", pattern.get_rotation(), out);
  export_double("separation", pattern.get_separation(), out);
  export_double("offsetX", pattern.get_offset_x(), out);
  export_double("offsetY", pattern.get_offset_y(), out);
  out += '}';
}

void export_gradient_pattern(const Gradient_pattern& pattern, std::string& out) {
  open_object("CIMGradientPattern", out);
  // The three tokens below are there in each gradient, while an angle, size or interval of 0
  // leaves no member.
  export_double("angle", pattern.get_angle(), out);
  export_enum("gradientMethod", s_gradient_pattern_style, pattern.get_gradient_method(), out);
  export_double("gradientSize", pattern.get_gradient_size(), out);
  export_enum("gradientSizeUnits", s_gradient_pattern_size_units, pattern.get_gradient_size_units(), out);
  export_enum("gradientType", s_gradient_pattern_type, pattern.get_gradient_type(), out);
  export_int32("interval", pattern.get_interval(), out);
  out += '}';
}

void export_tiled_pattern(const Tiled_pattern& pattern, std::string& out) {
  open_object("CIMTiledPattern", out);
  export_string("url", pattern.get_url(), out);
  export_double("rotation", pattern.get_rotation(), out);
  export_double("offsetX", pattern.get_offset_x(), out);
  export_double("offsetY", pattern.get_offset_y(), out);
  export_double("scaleX", pattern.get_scale_x(), out);
  export_double("height", pattern.get_height(), out);
  export_double("shearX", pattern.get_shear_x(), out);
  export_double("shearY", pattern.get_shear_y(), out);
  export_enum("textureFilter", s_texture_filter, pattern.get_texture_filter(), out);
  // Both directions use the same table, and each gets its token even when the two are equal.
  export_enum("wrapX", s_tiled_pattern_wrap_mode, pattern.get_wrap_x(), out);
  export_enum("wrapY", s_tiled_pattern_wrap_mode, pattern.get_wrap_y(), out);
  export_color("tintColor", pattern.get_tint_color(), out);
  export_double("textureColorMixRatio", pattern.get_texture_color_mix_ratio(), out);
  out += '}';
}

// Nothing of the pattern is read. The null is the value for the key that export_pattern has just
// opened.
void export_marker_pattern(const Marker_pattern&, std::string& out) { out += "null"; }

void export_color_substitutions(const std::vector<Color_substitution>& substitutions, std::string& out) {
  // An empty list is written as "colorSubstitutions":[], which import_color_substitutions_ reads
  // back as an empty list and not as a failure.
  open_member("colorSubstitutions", out);
  out += '[';
  for (std::size_t i = 0; i < substitutions.size(); ++i) {
    // The index is enough for the comma here, since each substitution writes an object; the marker
    // graphics, some of which are passed over, need a flag.
    if (i != 0) out += ',';
    export_color_substitution(substitutions[i], out);
  }
  out += ']';
}

void export_color_substitution(const Color_substitution& substitution, std::string& out) {
  open_object("CIMColorSubstitution", out);
  // The first half of the pair is the old colour and the second the new one;
  // import_color_substitution_ fills the halves the same way.
  export_color("oldColor", substitution.first, out);
  export_color("newColor", substitution.second, out);
  out += '}';
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
