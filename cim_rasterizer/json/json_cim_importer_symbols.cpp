// The reader's symbols and layers: the symbol kinds, layer lists in their
// model order, the fill, stroke, text and group layers, placed point symbols,
// the common layer members and the nesting bound.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_importer.h"
#include "cim_rasterizer/json/json_cim_reading.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "cim_rasterizer/properties/property_definitions.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

using Common::JSON_iterator;
using Common::JSON_parser;
using namespace Json_cim_reading;

// Symbols --------------------------------------------------------------------

std::shared_ptr<Symbol> JSON_CIM_importer::import_symbol_from_JSON_(JSON_parser& parser) {
  // References, text fills and point symbols come back to this function for their inner symbols,
  // so testing the guard here limits how deep such a chain can go. When it refuses, the result is
  // null before anything of the object is read.
  Depth_guard_ guard(*this);
  if (!guard) return nullptr;
  // Must outlive type, whose view may point into this buffer when find_type had to look ahead past
  // other members.
  std::string kept;
  const std::string_view type = find_type(parser, kept);
  // The three kinds share one reading and the Symbol built does not record which it was. An object
  // without a type, or with another one, falls through to null with the parser still inside it, so
  // the callers here stop reading instead of walking on.
  if (type == "CIMPointSymbol" || type == "CIMLineSymbol" || type == "CIMPolygonSymbol")
    return import_multi_layer_symbol_from_CIM_(parser);
  if (type == "CIMTextSymbol") return import_text_symbol_from_CIM_(parser);
  if (type == "CIMSymbolReference") return import_symbol_reference_from_CIM_(parser);
  return nullptr;
}

// Reads effects straight into the symbol but gathers the layers in a list first, since their order
// can be turned round only once all are known. A missing or null "symbolLayers" is no error:
// walk_object passes over null members, and the symbol ends up with no layers.
std::shared_ptr<Symbol> JSON_CIM_importer::import_multi_layer_symbol_from_CIM_(JSON_parser& parser) {
  auto symbol = std::make_shared<Symbol>();
  Layers_read_ layers;
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "effects") {
      import_geometric_effects_(parser, *symbol);
      return true;
    }
    if (key == "symbolLayers") return import_layers_from_CIM_(parser, layers);
    // The parser must end on the last token of the value. Without the skip, walk_object would take
    // the first token inside a nested object or array for the next member.
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  // The document lists layers from the top down; the model draws bottom first.
  for (int i = layers.size() - 1; i >= 0; --i) symbol->add_layer(std::move(layers[i]));
  // Identifiers by model index, which overrides address.
  for (unsigned i = 0; i < symbol->get_layer_count(); ++i) {
    // Not tested for null, because import_layers_from_CIM_ gives up at the first layer that could
    // not be read and adds none that is empty.
    const std::shared_ptr<Symbol_layer>& layer = symbol->get_layer(i);
    if (layer->get_symbol_layer_type() == Symbol_layer_type::marker) {
      const std::string index = std::to_string(i);
      auto& marker_layer = static_cast<Marker_layer&>(*layer);
      // The number counts layers of every kind, not markers alone. A document list of marker then
      // fill puts the fill at 0 and the marker at 1, so the marker layer becomes L1 and its marker
      // M1. This has to come after the reversal.
      marker_layer.set_identifier("L" + index);
      if (marker_layer.get_marker()) marker_layer.get_marker()->set_identifier("M" + index);
    } else if (layer->get_symbol_layer_type() == Symbol_layer_type::text) {
      static_cast<Text_layer&>(*layer).set_identifier("L" + std::to_string(i));
    }
  }
  return symbol;
}

// The text symbol's object is itself read as one text layer: find_type leaves the parser where the
// layer's walk can go on, so the font and text members are taken from the symbol's own level. The
// layer gets no identifier here, unlike text layers of a multi-layer symbol.
std::shared_ptr<Symbol> JSON_CIM_importer::import_text_symbol_from_CIM_(JSON_parser& parser) {
  std::shared_ptr<Symbol_layer> layer = import_text_layer_from_CIM_(parser);
  if (!layer) return nullptr;
  auto symbol = std::make_shared<Symbol>();
  symbol->add_layer(std::move(layer));
  return symbol;
}

std::shared_ptr<Symbol> JSON_CIM_importer::import_symbol_reference_from_CIM_(JSON_parser& parser) {
  std::shared_ptr<Symbol> symbol;
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "symbol") {
      symbol = import_symbol_from_JSON_(parser);
      // An inner symbol that could not be read ends the walk and with it the whole reference. A
      // reference with no "symbol", or a null one, walks to its end and still gives null, because
      // symbol was never set.
      return symbol != nullptr;
    }
    parser.skip_children();  // "symbolName" and every other member
    return true;
  });
  if (!read) return nullptr;
  return symbol;
}

bool JSON_CIM_importer::import_symbols_from_CIM_(JSON_parser& parser, std::vector<std::shared_ptr<Symbol>>& symbols) {
  // Failure takes three forms here: a value that is not an array returns false, an element that is
  // not an object (null included) raises the parser's error, and an object that is no readable
  // symbol throws std::invalid_argument. Symbols read before a throw stay in the caller's vector.
  if (parser.current_token() != JSON_iterator::start_array) return false;
  while (parser.next_token() != JSON_iterator::end_array) {
    if (parser.current_token() != JSON_iterator::start_object) fail_token(parser);
    std::shared_ptr<Symbol> symbol = import_symbol_from_JSON_(parser);
    if (!symbol) throw std::invalid_argument(k_invalid_symbol);
    symbols.push_back(std::move(symbol));
  }
  return true;
}

// Layers ---------------------------------------------------------------------

bool JSON_CIM_importer::import_layers_from_CIM_(JSON_parser& parser, Layers_read_& layers) {
  // Shared by symbols and groups. It keeps document order and leaves it to the caller to reverse
  // or not.
  if (parser.current_token() != JSON_iterator::start_array) return false;
  while (parser.next_token() != JSON_iterator::end_array) {
    if (parser.current_token() != JSON_iterator::start_object) fail_token(parser);
    std::shared_ptr<Symbol_layer> layer = import_layer_from_CIM_(parser);
    // One layer of unknown kind or with a bad member refuses the whole list, and so the symbol or
    // group around it; layers are not skipped one by one.
    if (!layer) return false;
    layers.add(std::move(layer));
  }
  return true;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_layer_from_CIM_(JSON_parser& parser) {
  // Groups reach their children through this function, so groups within groups are bounded here. A
  // text symbol calls the text layer reader directly and relies on the guard taken for the symbol.
  Depth_guard_ guard(*this);
  if (!guard) return nullptr;
  std::string kept;
  const std::string_view type = find_type(parser, kept);
  if (type == "CIMFill") return import_fill_layer_from_CIM_(parser);
  if (type == "CIMFilledStroke") return import_stroke_layer_from_CIM_(parser);
  if (type == "CIMSimpleMarker") return import_simple_marker_layer_from_CIM_(parser);
  if (type == "CIMPictureMarker") return import_picture_marker_layer_from_CIM_(parser);
  if (type == "CIMCharacterMarker") return import_character_marker_layer_from_CIM_(parser);
  if (type == "CIMVectorMarker") return import_vector_marker_layer_from_CIM_(parser);
  if (type == "CIMPlacedPointSymbols") return import_placed_point_symbols_layer_from_CIM_(parser);
  if (type == "CIMTextLayer") return import_text_layer_from_CIM_(parser);
  if (type == "CIMGroupLayer") return import_group_layer_from_CIM_(parser);
  return nullptr;
}

// The fallback of the fill, stroke and placed-symbol readers for members they do not handle
// themselves. It consumes the value in each case, and returns false only when a flag or the name
// could not be read, which makes the caller drop its layer.
bool JSON_CIM_importer::import_layer_property_(JSON_parser& parser, std::string_view key, Symbol_layer& layer) {
  if (key == "effects") {
    import_geometric_effects_(parser, layer);
    return true;
  }
  bool flag = false;
  std::string text;
  // These values go into locals and are not passed to the layer; reading them checks that they
  // have the right form.
  if (key == "enable" || key == "colorLocked") return import_as_bool_(parser, flag);
  if (key == "name") return import_as_string_(parser, text);
  parser.skip_children();
  return true;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_fill_layer_from_CIM_(JSON_parser& parser) {
  auto layer = std::make_shared<Fill_layer>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "pattern") {
      std::shared_ptr<Pattern> pattern = import_pattern_from_CIM_(parser);
      // Taken before the move, after which the local pointer is empty. A pattern that is present
      // but unreadable refuses the layer, while a fill with no "pattern" member is accepted
      // without one.
      const bool found = pattern != nullptr;
      layer->set_pattern(std::move(pattern));
      return found;
    }
    if (key == "fillEffect") {
      parser.skip_children();
      return true;
    }
    return import_layer_property_(parser, key, *layer);
  });
  if (!read) return nullptr;
  return layer;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_stroke_layer_from_CIM_(JSON_parser& parser) {
  auto layer = std::make_shared<Stroke_layer>();
  auto stroke = std::make_shared<Stroke>();
  // The stroke is handed to the layer first and filled through the local pointer during the walk,
  // so a member the document leaves out keeps the value a new Stroke has.
  layer->set_stroke(stroke);
  const bool read = walk_object(parser, [&](std::string_view key) {
    double number = 0;
    int token = 0;
    bool flag = false;
    // The form used for simple members: the setter runs only if the value was read, and the comma
    // gives true because the setter's own result is no condition. A failed read gives false and
    // ends the walk.
    if (key == "width") return import_as_double_(parser, number) && (stroke->set_width(number), true);
    if (key == "pattern") {
      std::shared_ptr<Pattern> pattern = import_pattern_from_CIM_(parser);
      if (!pattern) return false;
      stroke->set_pattern(std::move(pattern));
      return true;
    }
    // The number found in the table is cast straight to the enumeration, so the values in s_caps
    // and s_joins must stay equal to those of Cap_type and Join_type.
    if (key == "capStyle")
      return import_as_enum_(parser, s_caps, token) && (stroke->set_cap_type(Cap_type(token)), true);
    if (key == "joinStyle")
      return import_as_enum_(parser, s_joins, token) && (stroke->set_join_type(Join_type(token)), true);
    if (key == "miterLimit") return import_as_double_(parser, number) && (stroke->set_miter_limit(number), true);
    if (key == "alignment")
      return import_as_enum_(parser, s_stroke_alignments, token) && (stroke->set_alignment(token), true);
    if (key == "lineStyle3D")
      return import_as_enum_(parser, s_line_style_3D, token) && (stroke->set_line_style_3D(token), true);
    if (key == "patternFollowsStroke")
      return import_as_bool_(parser, flag) && (stroke->set_pattern_follows_stroke(flag), true);
    if (key == "primitiveName") {
      parser.skip_children();
      return true;
    }
    return import_layer_property_(parser, key, *layer);
  });
  if (!read) return nullptr;
  return layer;
}

// Builds a marker layer from a list of point symbols: the first symbol supplies the marker, the
// placement comes from its own member, and size and angles given on the layer are laid over the
// marker at the end.
std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_placed_point_symbols_layer_from_CIM_(JSON_parser& parser) {
  auto layer = std::make_shared<Marker_layer>();
  std::shared_ptr<Marker> marker;
  bool symbols_read = false;
  // Applied to the marker taken from the point symbols, where given, so that
  // the layer reads back what the writer wrote from its marker.
  double size = 0, rotation = 0, angle_x = 0, angle_y = 0;
  // Zero is a valid rotation or angle, so flags tell a member that was given from one that was
  // not. With "rotation" 0 the marker is set to 0; without it the marker keeps its own rotation.
  bool has_size = false, has_rotation = false, has_angle_x = false, has_angle_y = false;
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "pointSymbols") {
      std::vector<std::shared_ptr<Symbol>> symbols;
      // All the symbols are read, so a bad one further on still throws, but only the first is
      // used. An empty array refuses the layer.
      if (!import_symbols_from_CIM_(parser, symbols) || symbols.empty()) return false;
      marker = get_marker_from_symbol_(symbols.front());
      symbols_read = true;
      return marker != nullptr;
    }
    if (key == "pointSymbolPlacementEffect") {
      // The result is stored without a test, so an empty placement does not end the walk.
      layer->set_marker_placement(import_marker_placement_from_CIM_(parser));
      return true;
    }
    if (key == "size") return has_size = import_as_double_(parser, size);
    if (key == "rotation") return has_rotation = import_as_double_(parser, rotation);
    if (key == "angleX") return has_angle_x = import_as_double_(parser, angle_x);
    if (key == "angleY") return has_angle_y = import_as_double_(parser, angle_y);
    return import_layer_property_(parser, key, *layer);
  });
  // A true symbols_read together with a finished walk means marker is not null, which the setters
  // below depend on.
  if (!read || !symbols_read) return nullptr;
  // Done after the walk because members come in any order: "size" may stand before "pointSymbols",
  // when there is no marker yet to set it on.
  if (has_size) marker->set_size(size);
  if (has_rotation) marker->set_rotation(rotation);
  if (has_angle_x) marker->set_angle_x(angle_x);
  if (has_angle_y) marker->set_angle_y(angle_y);
  layer->set_marker(std::move(marker));
  return layer;
}

std::shared_ptr<Marker> JSON_CIM_importer::get_marker_from_symbol_(const std::shared_ptr<Symbol>& symbol) {
  // A symbol of one layer gives up that layer's marker itself, shared and not copied; the layer's
  // own effects and placement are left behind. A single layer of another kind, such as a fill,
  // gives null, and the caller then refuses its layer.
  if (symbol->get_layer_count() == 1) {
    const std::shared_ptr<Symbol_layer>& layer = symbol->get_layer(0);
    if (!layer || layer->get_symbol_layer_type() != Symbol_layer_type::marker) return nullptr;
    return static_cast<Marker_layer&>(*layer).get_marker();
  }
  // Any other layer count, zero included, cannot be reduced to one marker, so the whole symbol is
  // wrapped as the graphic of a vector marker, drawn at a point at the origin.
  auto marker = std::make_shared<Vector_marker>();
  marker->add_graphic(std::make_shared<Geometry::Point>(0.0, 0.0), symbol);
  return marker;
}

// Serves both a text layer in a list and a whole text symbol. It does not use
// import_layer_property_, so "effects", "enable" and "name" are skipped like unknown members.
std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_text_layer_from_CIM_(JSON_parser& parser) {
  auto layer = std::make_shared<Text_layer>();
  const bool read = walk_object(parser, [&](std::string_view key) {
    double number = 0;
    int token = 0;
    bool flag = false;
    std::string text;
    if (key == "fontFamilyName")
      return import_as_string_(parser, layer->get_font().family);
    if (key == "fontStyleName")
      return import_as_string_(parser, text) && (layer->set_font_style_name(text), true);
    if (key == "symbol") {
      std::shared_ptr<Symbol> fill = import_symbol_from_JSON_(parser);
      if (!fill) return false;
      layer->set_fill_symbol(fill);
      return true;
    }
    if (key == "horizontalAlignment")
      return import_as_enum_(parser, s_text_horizontal_alignment, token) &&
             (layer->set_text_horizontal_alignment(Text_horizontal_alignment(token)), true);
    if (key == "verticalAlignment")
      return import_as_enum_(parser, s_text_vertical_alignment, token) &&
             (layer->set_text_vertical_alignment(Text_vertical_alignment(token)), true);
    if (key == "textCase") return import_as_enum_(parser, s_text_case, token) && (layer->set_text_case(token), true);
    if (key == "textDirection")
      return import_as_enum_(parser, s_text_direction, token) &&
             (layer->set_text_direction(Text_direction(token)), true);
    if (key == "height") return import_as_double_(parser, number) && (layer->set_height(number), true);
    if (key == "letterWidth") return import_as_double_(parser, number) && (layer->set_letter_width(number), true);
    if (key == "strikethrough" || key == "underline") {
      if (!import_as_bool_(parser, flag)) return false;
      const unsigned bit = key == "underline" ? Font_info::k_underline : Font_info::k_strikethrough;
      unsigned& flags = layer->get_font().style_flags;
      // Each member changes its own bit and keeps the other, so their order does not matter:
      // "underline" true then "strikethrough" false leaves underline set.
      flags = flag ? flags | bit : flags & ~bit;
      return true;
    }
    if (key == "lineGap") return import_as_double_(parser, number) && (layer->set_line_gap(number), true);
    if (key == "wordSpacing") return import_as_double_(parser, number) && (layer->set_word_spacing(number), true);
    if (key == "letterSpacing")
      return import_as_double_(parser, number) && (layer->set_letter_spacing(number), true);
    if (key == "x_offset") return import_as_double_(parser, number) && (layer->set_x_offset(number), true);
    if (key == "y_offset") return import_as_double_(parser, number) && (layer->set_y_offset(number), true);
    if (key == "angle") return import_as_double_(parser, number) && (layer->set_angle(number), true);
    if (key == "text") return import_as_string_(parser, text) && (layer->set_text(text), true);
    if (key == "textPlacement") {
      // As with the alignment below, an empty result is stored and the walk goes on; only a throw
      // from the reading stops it.
      layer->set_text_placement(import_text_placement_from_JSON_(parser));
      return true;
    }
    if (key == "alignment") {
      layer->set_alignment(import_alignment_from_CIM_(parser));
      return true;
    }
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  return layer;
}

std::shared_ptr<Symbol_layer> JSON_CIM_importer::import_group_layer_from_CIM_(JSON_parser& parser) {
  auto layer = std::make_shared<Group_layer>();
  Layers_read_ layers;  // in document order, which the group keeps
  const bool read = walk_object(parser, [&](std::string_view key) {
    if (key == "symbolLayers") return import_layers_from_CIM_(parser, layers);
    if (key == "alignment") {
      layer->set_alignment(import_alignment_from_CIM_(parser));
      return true;
    }
    if (key == "textPlacement") {
      layer->set_text_placement(import_text_placement_from_JSON_(parser));
      return true;
    }
    parser.skip_children();
    return true;
  });
  if (!read) return nullptr;
  // Children are moved over only after the whole object was read. They go in front to back,
  // without the reversal made for a symbol's own layers, and get no identifiers here.
  for (std::shared_ptr<Symbol_layer>& child : layers) layer->add_layer(std::move(child));
  return layer;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
