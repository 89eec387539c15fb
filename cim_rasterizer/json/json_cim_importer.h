// The CIM symbol JSON reader: symbols (with their layers, patterns, markers
// and effects) and text placements read from a pull parser in one pass,
// without a document tree. Every object made is handed to the caller in the
// result; a failed read discards what it built. Calls on different parsers may
// run on different threads; one parser serves one call at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/dynamic_array.h"

namespace Kaldo_pelltide {
namespace Common {
class JSON_parser;
}
namespace Geometry {
class Geometry;
}
namespace Cim_rasterizer {

class Alignment;
class Effect_list;
class Geometric_effect;
class Group_layer;
class Marker;
class Marker_layer;
class Marker_placement;
class Pattern;
class Property_set;
class Symbol;
class Symbol_layer;
class Text_layer;
class Text_placement;
class Vector_marker;
struct Property_def;
struct Property_enum_def;
struct Property_set_def;

/// A read fails softly (an empty result) or throws:
/// - std::invalid_argument "Invalid JSON. Current token is not a start object"
///   when the entry's value is not an object, "Invalid JSON. invalid
///   propertySet" for a property-set object of a missing or unknown "type",
///   "Invalid JSON. Property type should be a string" for an enumeration
///   property that is neither a string nor an integer, "Invalid JSON. Invalid
///   symbol" for an element of "pointSymbols" that does not read as a symbol,
///   "not a valid layer for a group layer" for a fill or stroke layer in a group;
/// - std::shared_ptr<Common::JSON_exception> for malformed JSON, a "type" that
///   is not a string, an integer or text property of another kind, and a list
///   element that is not an object where objects are read;
/// - the geometry JSON reader's exceptions for a malformed geometry member.
/// Symbols, layers and patterns nest at most k_max_nesting_depth deep: a
/// deeper document is an unreadable symbol (an empty result).
class JSON_CIM_importer {
 public:
  static constexpr int k_max_nesting_depth = 64;

  /// The symbol the parser stands before (nothing read yet) or on; empty when
  /// it is not a readable symbol. On success the parser's current token is
  /// the symbol's closing brace.
  static std::shared_ptr<Symbol> import_symbol_from_JSON(Common::JSON_parser& parser);
  /// The same from text; empty for an empty text.
  static std::shared_ptr<Symbol> import_symbol_from_JSON(const std::string& json);
  /// A text placement ("point", "line" or "area"); throws as the symbol form.
  static std::shared_ptr<Text_placement> import_text_placement_from_JSON(Common::JSON_parser& parser);
  /// The same from text; empty for an empty text and for every failure.
  static std::shared_ptr<Text_placement> import_text_placement_from_JSON(const std::string& json);

 private:
  JSON_CIM_importer() = default;

  // Each routine starts with the parser on the opening brace (or bracket) of
  // what it reads and ends on its closing one; an empty result or false is a
  // soft failure, after which the parser stands somewhere inside.
  std::shared_ptr<Symbol> import_symbol_from_JSON_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol> import_multi_layer_symbol_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol> import_text_symbol_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol> import_symbol_reference_from_CIM_(Common::JSON_parser& parser);
  bool import_symbols_from_CIM_(Common::JSON_parser& parser, std::vector<std::shared_ptr<Symbol>>& symbols);

  // Layers as read, in document order; a handful fit without an allocation.
  using Layers_read_ = Geometry::Dynamic_array<std::shared_ptr<Symbol_layer>, 4>;
  bool import_layers_from_CIM_(Common::JSON_parser& parser, Layers_read_& layers);
  std::shared_ptr<Symbol_layer> import_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_fill_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_stroke_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_simple_marker_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_picture_marker_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_character_marker_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_vector_marker_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_placed_point_symbols_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_text_layer_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Symbol_layer> import_group_layer_from_CIM_(Common::JSON_parser& parser);
  // One member of the common layer or common marker rule, the parser on its value.
  bool import_layer_property_(Common::JSON_parser& parser, std::string_view key, Symbol_layer& layer);
  bool import_marker_property_(Common::JSON_parser& parser, std::string_view key, Marker_layer& layer,
                               Marker& marker);

  bool import_marker_graphics_from_CIM_(Common::JSON_parser& parser, Vector_marker& marker);
  bool import_marker_graphic_from_CIM_(Common::JSON_parser& parser, Vector_marker& marker);

  std::shared_ptr<Pattern> import_pattern_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Pattern> import_solid_pattern_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Pattern> import_hatch_pattern_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Pattern> import_gradient_pattern_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Pattern> import_marker_pattern_from_CIM_(Common::JSON_parser& parser);
  std::shared_ptr<Pattern> import_tiled_pattern_from_CIM_(Common::JSON_parser& parser);

  static bool import_color_substitutions_(Common::JSON_parser& parser, std::vector<Color_substitution>& list);
  static bool import_color_substitution_(Common::JSON_parser& parser, Color_substitution& substitution);

  // Appends the effects read to list.
  static void import_geometric_effects_(Common::JSON_parser& parser, Effect_list& list);
  static std::shared_ptr<Marker_placement> import_marker_placement_from_CIM_(Common::JSON_parser& parser);
  static std::shared_ptr<Text_placement> import_text_placement_from_JSON_(Common::JSON_parser& parser);
  static std::shared_ptr<Alignment> import_alignment_from_CIM_(Common::JSON_parser& parser);
  // Outer form: the kind found by "type" in a family's definitions; inner
  // form: the members read against one kind's property definitions.
  static void import_property_set_(Common::JSON_parser& parser, const Property_set_def* family, unsigned count,
                                   Property_set& set);
  static void import_property_set_(Common::JSON_parser& parser, const Property_def* properties, unsigned count,
                                   Property_set& set);
  static void import_property_(Common::JSON_parser& parser, const Property_def& property, Property_set& set);

  static std::shared_ptr<Geometry::Geometry> import_geometry_(Common::JSON_parser& parser);
  static std::shared_ptr<Marker> get_marker_from_symbol_(const std::shared_ptr<Symbol>& symbol);

  // One value of a kind from the current token; false, leaving the output
  // untouched, when the token is of another kind.
  static bool import_as_bool_(const Common::JSON_parser& parser, bool& value);
  static bool import_as_int_(const Common::JSON_parser& parser, int& value);
  static bool import_as_enum_(const Common::JSON_parser& parser, const Property_enum_def* table, int& value);
  static bool import_as_double_(const Common::JSON_parser& parser, double& value);
  static bool import_as_string_(const Common::JSON_parser& parser, std::string& value);
  static bool import_as_color_(Common::JSON_parser& parser, Color_RGBA& value);

  // Counts one more level of nested symbols, layers and patterns for as long
  // as it lives; false (the read fails) past the bound.
  class Depth_guard_ {
   public:
    explicit Depth_guard_(JSON_CIM_importer& importer) : depth_(++importer.depth_) {}
    ~Depth_guard_() { --depth_; }
    Depth_guard_(const Depth_guard_&) = delete;
    Depth_guard_& operator=(const Depth_guard_&) = delete;
    explicit operator bool() const { return depth_ <= k_max_nesting_depth; }

   private:
    int& depth_;
  };

  // The nesting of the symbols, layers and patterns being read.
  int depth_ = 0;
};

inline std::shared_ptr<Symbol> import_symbol_from_JSON(Common::JSON_parser& parser) {
  return JSON_CIM_importer::import_symbol_from_JSON(parser);
}
inline std::shared_ptr<Symbol> import_symbol_from_JSON(const std::string& json) {
  return JSON_CIM_importer::import_symbol_from_JSON(json);
}
inline std::shared_ptr<Text_placement> import_text_placement_from_JSON(Common::JSON_parser& parser) {
  return JSON_CIM_importer::import_text_placement_from_JSON(parser);
}
inline std::shared_ptr<Text_placement> import_text_placement_from_JSON(const std::string& json) {
  return JSON_CIM_importer::import_text_placement_from_JSON(json);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
