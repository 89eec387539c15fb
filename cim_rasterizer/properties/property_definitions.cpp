#include "cim_rasterizer/properties/property_definitions.h"

#include <iterator>

// The tables are constant data (no initialiser runs), so a reader may use
// them from any static initialiser too. Tokens and names stand as the JSON
// form has them, misspellings included.

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

using K = Property_value_kind;

// Whether a table's name equals name byte for byte. Most entries differ in
// their first byte, which is tested before the name's length is taken.
bool same_name(const char* entry, std::string_view name) {
  if (name.empty()) return entry[0] == '\0';
  return entry[0] == name[0] && name == entry;
}

constexpr Property_def def_(int index, const char* name, K kind, const Property_enum_def* enums = nullptr) {
  return Property_def{index, name, kind, enums};
}

}  // namespace

// Token tables; each ends with its default.

const Property_enum_def s_arrow_type[] = {{"OpenEnded", 0}, {"Block", 1}, {"Crossed", 2}, {nullptr, 0}};
const Property_enum_def s_dashes_endings[] = {{"NoConstraint", 0}, {"HalfPattern", 1}, {"HalfGap", 3},
                                              {"FullPattern", 2},  {"FullGap", 4},     {"Custom", 5},
                                              {nullptr, 0}};
const Property_enum_def s_donut_method[] = {
    {"Mitered", 0}, {"Bevelled", 1}, {"Rounded", 2}, {"TrueBuffer", 3}, {nullptr, 0}};
const Property_enum_def s_enclosing_polygon_method[] = {
    {"ClosePath", 0}, {"ConvexHull", 1}, {"RectangularBox", 2}, {nullptr, 0}};
const Property_enum_def s_offset_method[] = {{"Miter", 0}, {"Round", 2}, {"Bevel", 1}, {nullptr, 0}};
const Property_enum_def s_offset_curve_method[] = {
    {"Mitered", 0}, {"Bevelled", 1}, {"Rounded", 2}, {"Square", 3}, {nullptr, 0}};
const Property_enum_def s_offset_curve_option[] = {{"Fast", 0}, {"Accurate", 1}, {nullptr, 0}};
const Property_enum_def s_wave_waveform[] = {
    {"Sinus", 0}, {"Square", 1}, {"Triangle", 2}, {"Random", 3}, {nullptr, 0}};
const Property_enum_def s_along_line_endings[] = {{"NoConstraint", 3}, {"WithMarkers", 0}, {"WithFullGap", 1},
                                                  {"WithHalfGap", 2},  {"Custom", 4},      {nullptr, 3}};
const Property_enum_def s_at_extremities_placement[] = {
    {"Both", 0}, {"JustBegin", 1}, {"JustEnd", 2}, {"None", 3}, {nullptr, 0}};
const Property_enum_def s_decorations_end_markers_adjustment[] = {{"Manual", 0}, {"Automatic", 1}, {nullptr, 0}};
const Property_enum_def s_on_line_relative_to[] = {
    {"LineMiddle", 0}, {"LineBeginning", 1}, {"LineEnd", 2}, {nullptr, 0}};
const Property_enum_def s_polygon_center_method[] = {
    {"PolygonCenter", 0}, {"BoundingBoxCenter", 0}, {"FitInBounds", 1}, {"LabelPoint", 1}, {nullptr, 0}};
const Property_enum_def s_inside_polygon_grid_type[] = {
    {"Fixed", 0}, {"RandomNormal", 0}, {"RandomUniform", 0}, {"RandomFixedQuantity", 0}, {nullptr, 0}};
const Property_enum_def s_clipping[] = {{"ClipAtBoundary", 0},
                                        {"DoNotTouchBoundary", 1},
                                        {"DoNotClip", 2},
                                        {"RemoveIfCenterOutsideBoundary", 3},
                                        {nullptr, 0}};
const Property_enum_def* const s_polygon_center_clipping = s_clipping;
const Property_enum_def s_tp_point_method[] = {
    {"around", 0},    {"centered", 1}, {"north", 2},     {"northeast", 3}, {"east", 4}, {"southeast", 5},
    {"south", 6},     {"southwest", 7}, {"west", 8},     {"northwest", 9}, {nullptr, 1}};
const Property_enum_def s_tp_line_method[] = {
    {"horizontal", 0}, {"straight", 1}, {"curved", 2}, {"perpendicular", 3}, {nullptr, 1}};
const Property_enum_def s_tp_line_multipart_option[] = {
    {"one_per_feature", 0}, {"one_per_part", 1}, {"one_per_segment", 2}, {nullptr, 0}};
const Property_enum_def s_tp_line_offset_along_method[] = {
    {"best", 0}, {"before_start", 1}, {"from_start", 2}, {"from_end", 3}, {"after_end", 4}, {nullptr, 0}};
const Property_enum_def s_tp_line_offset_along_unit[] = {{"mm", 0}, {"in", 1}, {"pt", 2}, {"%", 3}, {nullptr, 2}};
const Property_enum_def s_tp_line_constraint_offset[] = {{"no_constraint", 0}, {"above_line", 1},
                                                         {"below_line", 2},    {"left_of_line", 3},
                                                         {"right_of_line", 4}, {nullptr, 0}};
const Property_enum_def s_tp_area_method[] = {{"horizontal", 0},        {"straight", 1},      {"curved", 2},
                                              {"horizontal_around", 3}, {"curved_around", 4}, {nullptr, 0}};
const Property_enum_def s_tp_area_preferred_zone[] = {
    {"above_left", 0},  {"above_center", 1}, {"above_right", 2}, {"center_right", 3}, {"below_right", 4},
    {"below_center", 5}, {"below_left", 6},  {"center_left", 7}, {"center", 8},       {nullptr, 2}};
const Property_enum_def s_tp_area_multipart_option[] = {{"one_per_feature", 0}, {"one_per_part", 1}, {nullptr, 0}};
const Property_enum_def s_text_horizontal_alignment[] = {
    {"Left", 0}, {"Center", 1}, {"Right", 2}, {"Justify", 3}, {nullptr, 0}};
const Property_enum_def s_text_vertical_alignment[] = {
    {"Top", 0}, {"Center", 1}, {"Baseline", 2}, {"Bottom", 3}, {nullptr, 0}};
const Property_enum_def s_text_case[] = {{"Normal", 0}, {"LowerCase", 1}, {"Allcaps", 2}, {nullptr, 0}};
const Property_enum_def s_text_direction[] = {{"LTR", 0}, {"RTL", 1}, {nullptr, 0}};
const Property_enum_def s_caps[] = {
    {"Butt", 0}, {"Round", 1}, {"Square", 2}, {"HollowButt", 3}, {"HollowFlat", 4}, {nullptr, 0}};
const Property_enum_def s_joins[] = {{"Miter", 0}, {"Round", 1}, {"Bevel", 2}, {nullptr, 0}};
const Property_enum_def s_stroke_alignments[] = {{"Left", 0}, {"Light", 1}, {"Center", 2}, {nullptr, 0}};
const Property_enum_def s_line_style_3D[] = {{"Tube", 0}, {"Strip", 1}, {"Wall", 2}, {nullptr, 0}};
const Property_enum_def s_simple_marker_type[] = {{"Circle", 0}, {"Square", 1}, {nullptr, 0}};
const Property_enum_def s_symbol_units[] = {{"Points", 0}, {"Relative", 1}, {nullptr, 0}};
const Property_enum_def s_dominant_size_axis_3D[] = {{"Z", 0}, {"X", 1}, {"Y", 2}, {nullptr, 0}};
const Property_enum_def s_gradient_pattern_method[] = {
    {"Linear", 0}, {"Rectangular", 1}, {"Circular", 2}, {"Buffered", 3}, {nullptr, 0}};
const Property_enum_def s_gradient_pattern_style[] = {
    {"Linear", 0}, {"Rectangle", 1}, {"Circular", 2}, {"Buffer", 3}, {nullptr, 3}};
const Property_enum_def s_gradient_pattern_type[] = {{"Discrete", 0}, {"Continuous", 1}, {nullptr, 0}};
const Property_enum_def s_gradient_pattern_size_units[] = {{"Points", 0}, {"Relative", 1}, {nullptr, 0}};
const Property_enum_def s_gradient_pattern_algorithm[] = {{"HSV", 0}, {"CIE Lab", 1}, {"LabLCh", 2}, {nullptr, 0}};
const Property_enum_def s_texture_filter[] = {{"Draft", 0}, {"Picture", 1}, {"Text", 2}, {nullptr, 0}};
const Property_enum_def s_tiled_pattern_wrap_mode[] = {{"Repeat", 0}, {"Clamp", 1}, {"Flip", 2}, {nullptr, 0}};

// Geometric effects.

const Property_def s_CIM_add_control_points[] = {def_(0, "angleTolerance", K::angle)};
const Property_def s_CIM_arrow[] = {def_(0, "geometricEffectArrowType", K::enumeration, s_arrow_type),
                                    def_(1, "width", K::length)};
const Property_def s_CIM_buffer[] = {def_(0, "size", K::length)};
const Property_def s_CIM_cut[] = {def_(0, "beginCut", K::length), def_(1, "endCut", K::length),
                                  def_(2, "invert", K::boolean)};
const Property_def s_CIM_dashes[] = {def_(3, "customEndingOffset", K::length),
                                     def_(0, "dashTemplate", K::number_list),
                                     def_(1, "lineDashEnding", K::enumeration, s_dashes_endings),
                                     def_(2, "offsetAlongLine", K::length),
                                     def_(-1, "controlPointEnding", K::enumeration, s_dashes_endings)};
const Property_def s_CIM_donut[] = {def_(0, "width", K::length),
                                    def_(2, "method", K::enumeration, s_donut_method),
                                    def_(1, "simplifyGeometries", K::boolean)};
const Property_def s_CIM_enclosing_polygon[] = {def_(0, "method", K::enumeration, s_enclosing_polygon_method)};
const Property_def s_CIM_jog[] = {def_(0, "length", K::length), def_(2, "position", K::number),
                                  def_(1, "angle", K::angle)};
const Property_def s_CIM_move[] = {def_(0, "xOffset", K::length), def_(1, "yOffset", K::length)};
// Read into the offset-curve set: "joinStyle" lands on the method index 1,
// its tokens carrying the offset-curve methods' values.
const Property_def s_CIM_offset[] = {def_(1, "joinStyle", K::enumeration, s_offset_method),
                                     def_(0, "offset", K::length)};
const Property_def s_CIM_offset_curve[] = {def_(4, "count", K::integer),
                                           def_(1, "method", K::enumeration, s_offset_curve_method),
                                           def_(0, "offset", K::length),
                                           def_(3, "option", K::enumeration, s_offset_curve_option)};
const Property_def s_CIM_reverse[] = {def_(0, "reverse", K::boolean)};
const Property_def s_CIM_rotate[] = {def_(0, "angle", K::angle)};
const Property_def s_CIM_tapered_polygon[] = {def_(0, "fromWidth", K::length), def_(1, "toWidth", K::length),
                                              def_(2, "length", K::length)};
const Property_def s_CIM_wave[] = {def_(1, "amplitude", K::length), def_(0, "period", K::length),
                                   def_(3, "seed", K::integer),
                                   def_(2, "waveform", K::enumeration, s_wave_waveform)};

// Marker placements.

const Property_def s_CIM_along_line[] = {def_(3, "angleToLine", K::boolean),
                                         def_(6, "offset", K::length),
                                         def_(2, "controlPointPlacement", K::enumeration, s_along_line_endings),
                                         def_(5, "customEndingOffset", K::length),
                                         def_(1, "endings", K::enumeration, s_along_line_endings),
                                         def_(4, "offsetAlongLine", K::length),
                                         def_(0, "placementTemplate", K::number_list)};
const Property_def s_CIM_at_extremities[] = {
    def_(1, "offsetAlongLine", K::length),
    def_(0, "extremityPlacement", K::enumeration, s_at_extremities_placement),
    def_(2, "angleToLine", K::boolean), def_(-1, "offset", K::length)};
// No index 0 and no index 8.
const Property_def s_CIM_decorations[] = {
    def_(1, "beginPosition", K::length),
    def_(2, "endPosition", K::length),
    def_(3, "flipAll", K::boolean),
    def_(4, "flipFirst", K::boolean),
    def_(5, "angleToLine", K::boolean),
    def_(6, "offset", K::length),
    def_(-1, "endMarkersAdjustment", K::enumeration, s_decorations_end_markers_adjustment),
    def_(7, "positionArray", K::number_list),
    def_(-1, "decorateSubPartsOfMultiPartGeom", K::boolean),
    def_(9, "positionAsRatio", K::boolean)};
const Property_def s_CIM_on_line[] = {def_(0, "startPointOffset", K::length),
                                      def_(1, "relativeTo", K::enumeration, s_on_line_relative_to),
                                      def_(2, "angleToLine", K::boolean), def_(-1, "offset", K::length)};
const Property_def s_CIM_on_vertices[] = {def_(1, "placeOnControlPoints", K::boolean),
                                          def_(0, "placeOnEndPoints", K::boolean),
                                          def_(2, "placeOnRegularVertices", K::boolean),
                                          def_(3, "angleToLine", K::boolean), def_(-1, "offset", K::length)};
const Property_def s_CIM_inside_polygon[] = {
    def_(0, "stepX", K::length),
    def_(1, "stepY", K::length),
    def_(2, "gridAngle", K::angle),
    def_(-1, "gridType", K::enumeration, s_inside_polygon_grid_type),
    def_(3, "shiftOddRows", K::boolean),
    def_(4, "offsetX", K::length),
    def_(5, "offsetY", K::length),
    def_(-1, "seed", K::integer),
    def_(-1, "stdDeviationX", K::length),
    def_(-1, "stdDeviationY", K::length),
    def_(6, "clipping", K::enumeration, s_clipping)};
const Property_def s_CIM_polygon_center[] = {def_(2, "method", K::enumeration, s_polygon_center_method),
                                             def_(0, "offsetX", K::length), def_(1, "offsetY", K::length),
                                             def_(3, "clipping", K::enumeration, s_clipping)};

// Text placements.

const Property_def s_tp_point[] = {def_(0, "method", K::enumeration, s_tp_point_method),
                                   def_(1, "offset", K::length)};
const Property_def s_tp_line[] = {
    def_(0, "method", K::enumeration, s_tp_line_method),
    def_(1, "centered", K::boolean),
    def_(2, "offset", K::length),
    def_(3, "multipart_option", K::enumeration, s_tp_line_multipart_option),
    def_(4, "offset_along_method", K::enumeration, s_tp_line_offset_along_method),
    def_(5, "offset_along", K::number),
    def_(6, "offset_along_unit", K::enumeration, s_tp_line_offset_along_unit),
    def_(7, "constraint_offset", K::enumeration, s_tp_line_constraint_offset),
    def_(8, "use_line_direction", K::boolean),
    def_(9, "repeat_label", K::boolean),
    def_(10, "min_repeat_interval", K::number)};
const Property_def s_tp_area[] = {def_(0, "method", K::enumeration, s_tp_area_method),
                                  def_(1, "external_zone", K::enumeration, s_tp_area_preferred_zone),
                                  def_(2, "offset", K::length),
                                  def_(3, "multipart_option", K::enumeration, s_tp_area_multipart_option),
                                  def_(4, "avoid_holes", K::boolean),
                                  def_(5, "can_place_outside", K::boolean)};

// Layer alignment.

const Property_def s_alignment[] = {def_(0, "srcLayer", K::text),
                                    def_(1, "srcAnchorX", K::enumeration, s_text_horizontal_alignment),
                                    def_(2, "srcAnchorY", K::enumeration, s_text_vertical_alignment),
                                    def_(3, "dstAnchorX", K::enumeration, s_text_horizontal_alignment),
                                    def_(4, "dstAnchorY", K::enumeration, s_text_vertical_alignment)};

// The set definitions.

#define PELLTIDE_CIM_SET_(type, name, properties) \
  Property_set_def { type, name, properties, static_cast<unsigned>(std::size(properties)) }

const Property_set_def s_CIM_geometric_effects[] = {
    PELLTIDE_CIM_SET_(10, "CIMGeometricEffectAddControlPoints", s_CIM_add_control_points),
    PELLTIDE_CIM_SET_(11, "CIMGeometricEffectArrow", s_CIM_arrow),
    PELLTIDE_CIM_SET_(12, "CIMGeometricEffectBuffer", s_CIM_buffer),
    PELLTIDE_CIM_SET_(13, "CIMGeometricEffectCutCurve", s_CIM_cut),
    PELLTIDE_CIM_SET_(14, "CIMGeometricEffectDashes", s_CIM_dashes),
    PELLTIDE_CIM_SET_(15, "CIMGeometricEffectDonut", s_CIM_donut),
    PELLTIDE_CIM_SET_(16, "CIMGeometricEffectEnclosingPolygon", s_CIM_enclosing_polygon),
    PELLTIDE_CIM_SET_(18, "CIMGeometricEffectJog", s_CIM_jog),
    PELLTIDE_CIM_SET_(19, "CIMGeometricEffectMove", s_CIM_move),
    PELLTIDE_CIM_SET_(20, "CIMGeometricEffectOffset", s_CIM_offset),
    PELLTIDE_CIM_SET_(20, "CIMGeometricEffectOffsetCurve", s_CIM_offset_curve),
    PELLTIDE_CIM_SET_(24, "CIMGeometricEffectReverse", s_CIM_reverse),
    PELLTIDE_CIM_SET_(25, "CIMGeometricEffectRotate", s_CIM_rotate),
    PELLTIDE_CIM_SET_(30, "CIMGeometricEffectTaperedPolygon", s_CIM_tapered_polygon),
    PELLTIDE_CIM_SET_(31, "CIMGeometricEffectWave", s_CIM_wave),
};
const unsigned s_CIM_geometric_effect_count = static_cast<unsigned>(std::size(s_CIM_geometric_effects));

// Types not ascending: the inside-polygon and polygon-centre fills come last.
const Property_set_def s_CIM_marker_placements[] = {
    PELLTIDE_CIM_SET_(100, "CIMPointSymbolPlacementAlongLineSameSize", s_CIM_along_line),
    PELLTIDE_CIM_SET_(101, "CIMPointSymbolPlacementAtExtremities", s_CIM_at_extremities),
    PELLTIDE_CIM_SET_(102, "CIMPointSymbolPlacementDecorations", s_CIM_decorations),
    PELLTIDE_CIM_SET_(104, "CIMPointSymbolPlacementOnLine", s_CIM_on_line),
    PELLTIDE_CIM_SET_(106, "CIMPointSymbolPlacementOnVertices", s_CIM_on_vertices),
    PELLTIDE_CIM_SET_(103, "CIMFillPlacementInsidePolygon", s_CIM_inside_polygon),
    PELLTIDE_CIM_SET_(107, "CIMFillPlacementPolygonCenter", s_CIM_polygon_center),
};
const unsigned s_CIM_marker_placement_count = static_cast<unsigned>(std::size(s_CIM_marker_placements));

const Property_set_def s_text_placements[] = {
    PELLTIDE_CIM_SET_(200, "point", s_tp_point),
    PELLTIDE_CIM_SET_(201, "line", s_tp_line),
    PELLTIDE_CIM_SET_(202, "area", s_tp_area),
};
const unsigned s_text_placement_count = static_cast<unsigned>(std::size(s_text_placements));

const Property_set_def s_alignments[] = {
    PELLTIDE_CIM_SET_(300, "Anchor", s_alignment),
};
const unsigned s_alignment_count = static_cast<unsigned>(std::size(s_alignments));

#undef PELLTIDE_CIM_SET_

// Lookups: linear scans of at most 15 entries.

const Property_set_def* find_property_set_def(Property_set_type type, const Property_set_def* defs,
                                              unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (defs[i].type == type)
      return &defs[i];
  }
  return nullptr;
}

const Property_set_def* find_property_set_def(std::string_view name, const Property_set_def* defs,
                                              unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (same_name(defs[i].name, name))
      return &defs[i];
  }
  return nullptr;
}

const Property_def* find_property_in_set(int index, const Property_def* defs, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (defs[i].index == index)
      return &defs[i];
  }
  return nullptr;
}

const Property_def* find_property_in_set(std::string_view name, const Property_def* defs, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (same_name(defs[i].name, name))
      return &defs[i];
  }
  return nullptr;
}

int find_enum_value(const Property_enum_def* table, std::string_view token) {
  const Property_enum_def* entry = table;
  for (; entry->token != nullptr; ++entry) {
    if (same_name(entry->token, token))
      return entry->value;
  }
  return entry->value;
}

int get_enum_default(const Property_enum_def* table) {
  const Property_enum_def* entry = table;
  while (entry->token != nullptr)
    ++entry;
  return entry->value;
}

const char* find_enum_token(const Property_enum_def* table, int value) {
  for (const Property_enum_def* entry = table; entry->token != nullptr; ++entry) {
    if (entry->value == value)
      return entry->token;
  }
  const int default_value = get_enum_default(table);
  for (const Property_enum_def* entry = table; entry->token != nullptr; ++entry) {
    if (entry->value == default_value)
      return entry->token;
  }
  return "";
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
