// The CIM symbol JSON writer: symbols and text placements appended as compact
// JSON to a caller's string, in the member order and with the omission rules
// that JSON_CIM_importer reads back; the geometry-type tests that choose a
// symbol's kind. Free functions that keep nothing; they only read the model
// (a hatch pattern builds and caches its line symbol), so any thread may
// write a symbol while nobody changes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/model/text_info.h"
#include "cim_rasterizer/properties/color_rgba.h"
#include "cim_rasterizer/properties/text_alignment.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

class Character_marker;
class Effect_list;
class Fill_layer;
class Geometric_effect;
class Group_layer;
class Gradient_pattern;
class Hatch_pattern;
class Marker;
class Marker_layer;
class Marker_pattern;
class Marker_placement;
class Pattern;
class Picture_marker;
class Property_set;
class Simple_marker;
class Solid_pattern;
class Stroke_layer;
class Symbol;
class Symbol_layer;
class Text_layer;
class Text_placement;
class Tiled_pattern;
class Vector_marker;
struct Property_def;
struct Property_enum_def;
struct Property_set_def;

using Geometry_type = Geometry::Geometry::Geometry_type;

// Entries --------------------------------------------------------------------

/// Appends the symbol's document: "CIMTextSymbol" for a symbol of one text
/// layer, else the first of "CIMPointSymbol", "CIMLineSymbol" and
/// "CIMPolygonSymbol" whose geometry type the symbol can draw; nothing when it
/// can draw none (or symbol is empty). True when something was appended.
/// The geometry JSON exporter's exceptions pass through, out partly written.
bool export_symbol_to_JSON(const std::shared_ptr<Symbol>& symbol, std::string& out);
/// Appends the text placement ("point", "line" or "area"); nothing when its
/// set type has no JSON form. True when something was appended.
bool export_text_placement_to_JSON(const std::shared_ptr<Text_placement>& placement, std::string& out);

// Geometry-type tests ---------------------------------------------------------

/// The geometry type the effect makes of input; 0 when it cannot take input.
Geometry_type can_render_type(const Geometric_effect& effect, Geometry_type input);
bool can_render_type(const Marker_placement& placement, Geometry_type type);
bool can_render_type(const Text_placement& placement, Geometry_type type);
/// The layer's effects in order, then what its kind accepts (a marker or text
/// layer: its placement; without one only a point).
bool can_render_type(const Symbol_layer& layer, Geometry_type type);
/// The symbol's effects in order, then every layer; a symbol without layers
/// accepts every type that survives its effects.
bool can_render_type(const Symbol& symbol, Geometry_type type);

/// The symbol of a vector marker holding exactly one graphic, a point; else
/// empty.
std::shared_ptr<Symbol> get_simple_point_marker(const std::shared_ptr<Marker>& marker);

/// Text_info alignments as the values of s_text_horizontal_alignment and
/// s_text_vertical_alignment; an unknown value gives Center.
Text_horizontal_alignment to_text_h_alignment(Text_info::Horizontal_alignment alignment);
Text_vertical_alignment to_text_v_alignment(Text_info::Vertical_alignment alignment);

// The writing routines: each appends one piece to out. Objects open with
// {"type":"<kind>", so every further member is written as ,"<key>":<value>.

void export_point_symbol(const Symbol& symbol, std::string& out);
void export_line_symbol(const Symbol& symbol, std::string& out);
void export_polygon_symbol(const Symbol& symbol, std::string& out);
void export_text_symbol(const Text_layer& layer, std::string& out);
/// A symbol object of the kind (a quoted-free name) with its effects and its
/// layers from the last to the first.
void export_multi_layer_symbol(const Symbol& symbol, const char* kind, std::string& out);
/// The member ,"<key>":<symbol> with the kind chosen as export_symbol_to_JSON
/// does; left out when symbol is empty. When the symbol fits no kind it is
/// left out too, unless fallback_kind names the kind to write it as.
void export_symbol(const char* key, const std::shared_ptr<Symbol>& symbol, std::string& out,
                   const char* fallback_kind = nullptr);

void export_effects(const Effect_list& effects, std::string& out);
void export_layer_effects(const Symbol_layer& layer, std::string& out);
void export_layer_properties(const Symbol_layer& layer, std::string& out);

void export_layers(const Symbol& symbol, std::string& out);
/// One layer object; nothing for an empty layer or one that has nothing to
/// write (no stroke, no marker, an unknown kind).
void export_layer(const std::shared_ptr<Symbol_layer>& layer, std::string& out);
void export_fill_layer(const Fill_layer& layer, std::string& out);
void export_stroke_layer(const Stroke_layer& layer, std::string& out);
void export_marker_layer(const Marker_layer& layer, std::string& out);
void export_text_layer(const Text_layer& layer, std::string& out);
void export_group_layer(const Group_layer& layer, std::string& out);

void export_simple_marker(const Marker_layer& layer, const Simple_marker& marker, std::string& out);
void export_picture_marker(const Marker_layer& layer, const Picture_marker& marker, std::string& out);
void export_character_marker(const Marker_layer& layer, const Character_marker& marker, std::string& out);
void export_vector_marker(const Marker_layer& layer, const Vector_marker& marker, std::string& out);
void export_placed_points_layer(const Marker_layer& layer, std::string& out);
/// The common marker members, then the layer's text placement and alignment.
void export_marker_properties(const Marker_layer& layer, const Marker& marker, std::string& out);

void export_text_content(const Text_layer& layer, std::string& out);

/// The member ,"pattern":…; left out for an empty pattern.
void export_pattern(const std::shared_ptr<Pattern>& pattern, std::string& out);
void export_solid_pattern(const Solid_pattern& pattern, std::string& out);
void export_hatch_pattern(Hatch_pattern& pattern, std::string& out);
void export_gradient_pattern(const Gradient_pattern& pattern, std::string& out);
void export_tiled_pattern(const Tiled_pattern& pattern, std::string& out);
void export_marker_pattern(const Marker_pattern& pattern, std::string& out);

void export_color_substitutions(const std::vector<Color_substitution>& substitutions, std::string& out);
void export_color_substitution(const Color_substitution& substitution, std::string& out);

/// Outer form: the member ,"<key>":<set> (key null: the bare object) of the
/// first definition of the family carrying the set's type; nothing when none
/// does. Inner form: the object against one kind's definitions.
void export_property_set(const char* key, const Property_set* set, const Property_set_def* family, unsigned count,
                         std::string& out);
void export_property_set(const Property_set& set, const Property_set_def& kind, std::string& out);

/// The member ,"<key>":<geometry JSON>, 15 significant digits, no spatial
/// reference; left out for an empty pointer and, unless keep_empty, for an
/// empty geometry.
void export_geometry(const char* key, const Geometry::Geometry* geometry, std::string& out, bool keep_empty = false);

// Members of one value kind, left out as the value kinds say (false, 0, an
// empty string); tokens and colours are always written.
void export_bool(const char* key, bool value, std::string& out);
void export_int32(const char* key, int value, std::string& out);
void export_double(const char* key, double value, std::string& out);
void export_string(const char* key, const std::string& value, std::string& out);
void export_enum(const char* key, const Property_enum_def* table, int value, std::string& out);
/// The bare quoted token of value in table.
void export_enum_(const Property_enum_def* table, int value, std::string& out);
void export_color(const char* key, Color_RGBA color, std::string& out);
/// The bare array of numbers, each with 15 significant digits.
void export_double_array(const std::vector<double>& values, std::string& out);

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
