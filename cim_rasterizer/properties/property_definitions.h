// The static definition tables of property sets: for each set type its CIM
// JSON type name and its properties (JSON name, property index, value kind,
// token table), and the token tables of the enumerations, with their lookups.
// Constant data, read from any thread; the lookups return pointers into it.
#pragma once

#include <string_view>

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// How a property's value is stored (the reader's setter) and written.
/// number, length and angle are stored alike; only their meaning differs.
enum class Property_value_kind : int {
  boolean = 0,      // set_as_boolean
  integer = 1,      // set_as_integer
  enumeration = 2,  // set_as_integer, through the token table
  number = 3,       // set_as_double
  length = 4,       // set_as_double, points
  angle = 5,        // set_as_double, degrees
  text = 6,         // set_as_string
  number_list = 7,  // set_as_double_array
};

/// One (token, value) pair of a token table. A table ends with a terminator
/// whose token is null and whose value is the table's default.
struct Property_enum_def {
  const char* token;
  int value;
};

/// One property of a set. index -1: the JSON name is recognised and skipped,
/// never stored. enums is set only for the enumeration kind.
struct Property_def {
  int index;
  const char* name;
  Property_value_kind kind;
  const Property_enum_def* enums;
};

/// One set type: its JSON type name and its properties, in table order.
struct Property_set_def {
  Property_set_type type;
  const char* name;
  const Property_def* properties;
  unsigned property_count;
};

// The set definitions. Array order decides which definition a lookup finds
// first (both offset effects carry type 20; "CIMGeometricEffectOffset" wins).
extern const Property_set_def s_CIM_geometric_effects[];
extern const unsigned s_CIM_geometric_effect_count;  // 15
extern const Property_set_def s_CIM_marker_placements[];
extern const unsigned s_CIM_marker_placement_count;  // 7
extern const Property_set_def s_text_placements[];
extern const unsigned s_text_placement_count;  // 3
extern const Property_set_def s_alignments[];
extern const unsigned s_alignment_count;  // 1

// The property arrays of the sets.
extern const Property_def s_CIM_add_control_points[];
extern const Property_def s_CIM_arrow[];
extern const Property_def s_CIM_buffer[];
extern const Property_def s_CIM_cut[];
extern const Property_def s_CIM_dashes[];
extern const Property_def s_CIM_donut[];
extern const Property_def s_CIM_enclosing_polygon[];
extern const Property_def s_CIM_jog[];
extern const Property_def s_CIM_move[];
extern const Property_def s_CIM_offset[];
extern const Property_def s_CIM_offset_curve[];
extern const Property_def s_CIM_reverse[];
extern const Property_def s_CIM_rotate[];
extern const Property_def s_CIM_tapered_polygon[];
extern const Property_def s_CIM_wave[];
extern const Property_def s_CIM_along_line[];
extern const Property_def s_CIM_at_extremities[];
extern const Property_def s_CIM_decorations[];
extern const Property_def s_CIM_on_line[];
extern const Property_def s_CIM_on_vertices[];
extern const Property_def s_CIM_inside_polygon[];
extern const Property_def s_CIM_polygon_center[];
extern const Property_def s_tp_point[];
extern const Property_def s_tp_line[];
extern const Property_def s_tp_area[];
extern const Property_def s_alignment[];

// The token tables: of the sets' enumerations and of the typed members of
// patterns, markers, strokes and text layers.
extern const Property_enum_def s_arrow_type[];
extern const Property_enum_def s_dashes_endings[];
extern const Property_enum_def s_donut_method[];
extern const Property_enum_def s_enclosing_polygon_method[];
extern const Property_enum_def s_offset_method[];
extern const Property_enum_def s_offset_curve_method[];
extern const Property_enum_def s_offset_curve_option[];
extern const Property_enum_def s_wave_waveform[];
extern const Property_enum_def s_along_line_endings[];
extern const Property_enum_def s_at_extremities_placement[];
extern const Property_enum_def s_decorations_end_markers_adjustment[];
extern const Property_enum_def s_on_line_relative_to[];
extern const Property_enum_def s_polygon_center_method[];
extern const Property_enum_def s_inside_polygon_grid_type[];
extern const Property_enum_def s_clipping[];
extern const Property_enum_def* const s_polygon_center_clipping;  // s_clipping
extern const Property_enum_def s_tp_point_method[];
extern const Property_enum_def s_tp_line_method[];
extern const Property_enum_def s_tp_line_multipart_option[];
extern const Property_enum_def s_tp_line_offset_along_method[];
extern const Property_enum_def s_tp_line_offset_along_unit[];
extern const Property_enum_def s_tp_line_constraint_offset[];
extern const Property_enum_def s_tp_area_method[];
extern const Property_enum_def s_tp_area_preferred_zone[];
extern const Property_enum_def s_tp_area_multipart_option[];
extern const Property_enum_def s_text_horizontal_alignment[];
extern const Property_enum_def s_text_vertical_alignment[];
extern const Property_enum_def s_text_case[];
extern const Property_enum_def s_text_direction[];
extern const Property_enum_def s_caps[];
extern const Property_enum_def s_joins[];
extern const Property_enum_def s_stroke_alignments[];
extern const Property_enum_def s_line_style_3D[];
extern const Property_enum_def s_simple_marker_type[];
extern const Property_enum_def s_symbol_units[];
extern const Property_enum_def s_dominant_size_axis_3D[];
extern const Property_enum_def s_gradient_pattern_method[];
extern const Property_enum_def s_gradient_pattern_style[];
extern const Property_enum_def s_gradient_pattern_type[];
extern const Property_enum_def s_gradient_pattern_size_units[];
extern const Property_enum_def s_gradient_pattern_algorithm[];
extern const Property_enum_def s_texture_filter[];
extern const Property_enum_def s_tiled_pattern_wrap_mode[];

/// The first definition (array order) of that set type; null when none.
const Property_set_def* find_property_set_def(Property_set_type type, const Property_set_def* defs,
                                              unsigned count);
/// The first definition whose JSON type name equals name byte for byte.
const Property_set_def* find_property_set_def(std::string_view name, const Property_set_def* defs,
                                              unsigned count);
/// The first property definition with that property index; null when none.
const Property_def* find_property_in_set(int index, const Property_def* defs, unsigned count);
/// The first property definition whose JSON name equals name byte for byte.
const Property_def* find_property_in_set(std::string_view name, const Property_def* defs,
                                         unsigned count);

/// The value of the first entry whose token equals token exactly; the table's
/// default when none does (an unknown token is never an error).
int find_enum_value(const Property_enum_def* table, std::string_view token);
/// The token of the first entry with that value; else the token of the first
/// entry holding the default; else an empty text.
const char* find_enum_token(const Property_enum_def* table, int value);
/// The table's default (its terminator's value).
int get_enum_default(const Property_enum_def* table);

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
