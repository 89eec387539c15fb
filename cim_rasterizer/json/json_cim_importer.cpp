// The entries of the reader, the look-ahead for "type", the property sets
// and the value readers. Symbols and layers: json_cim_importer_symbols.cpp;
// markers and patterns: json_cim_importer_markers.cpp.
#include "cim_rasterizer/json/json_cim_importer.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_reading.h"
#include "cim_rasterizer/model/effect_list.h"
#include "cim_rasterizer/properties/property_definitions.h"
#include "common/json_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/model/map_geometry.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

using Common::JSON_iterator;
using Common::JSON_parser;
using namespace Json_cim_reading;

namespace Json_cim_reading {

void fail_token(const JSON_parser& parser) {
  // What is thrown is a shared pointer to the base exception, so a handler must name exactly that
  // type; one for std::exception does not see it. The pointer is converted before the throw
  // because a handler for the base pointer would not match a shared pointer to the derived class.
  throw std::shared_ptr<Common::JSON_exception>(std::make_shared<Common::JSON_parser_exception>(
      Common::JSON_parser_exception::invalid_call, nullptr, parser.current_token_start_index()));
}

std::string_view find_type(JSON_parser& parser, std::string& kept) {
  kept.clear();
  // An empty view stands for every way of having no type: not an object, an empty object, no
  // "type" member, or one that comes first but is null and has no other after it. The result may
  // point into the parser's current token, so it must be used before the parser moves on.
  if (parser.current_token() != JSON_iterator::start_object) return {};
  // Most objects give their type first: taken there, nothing is looked
  // ahead, and the walk goes on after it.
  if (parser.next_token() != JSON_iterator::field_name) return {};  // an empty object
  // The second test moves the parser only when the first key is "type". With any other key the
  // parser stays on that key, which is then the position to come back to.
  if (parser.current_string_view() == "type" && parser.next_token() != JSON_iterator::null_value)
    return parser.current_string_view();
  // For {"size":4,"type":"CIMFill"} the position at "size" is kept, the walk passes over 4, finds
  // the type and stops, and the parser goes back to "size", so the caller's own walk misses no
  // member.
  parser.push_position();
  walk_object(parser, [&](std::string_view key) {
    if (key == "type") {
      // The name is copied because going back takes the parser off this token; the view returned
      // at the end then points into the caller's string.
      kept.assign(parser.current_string_view());
      return false;
    }
    // Values are passed over whole, so that the "type" of a nested object is not taken for this
    // one's.
    parser.skip_children();
    return true;
  });
  parser.pop_position();
  return kept;
}

}  // namespace Json_cim_reading

// Entries ------------------------------------------------------------------

namespace {

// Reads the first token when nothing was read yet; refuses anything but an object.
void enter_object(JSON_parser& parser) {
  // A parser that already stands on an object inside a larger document is used from there, and no
  // token is consumed.
  if (parser.current_token() == JSON_iterator::end_of_data) parser.next_token();
  if (parser.current_token() != JSON_iterator::start_object) throw std::invalid_argument(k_not_start_object);
}

}  // namespace

std::shared_ptr<Symbol> JSON_CIM_importer::import_symbol_from_JSON(JSON_parser& parser) {
  enter_object(parser);
  // One importer serves one call, so nothing it holds is carried from one symbol to the next.
  JSON_CIM_importer importer;
  return importer.import_symbol_from_JSON_(parser);
}

std::shared_ptr<Symbol> JSON_CIM_importer::import_symbol_from_JSON(const std::string& json) {
  // Only an empty string gives an empty result quietly; exceptions raised by malformed JSON reach
  // the caller.
  if (json.empty()) return nullptr;
  JSON_parser parser(json);
  return import_symbol_from_JSON(parser);
}

std::shared_ptr<Text_placement> JSON_CIM_importer::import_text_placement_from_JSON(JSON_parser& parser) {
  enter_object(parser);
  return import_text_placement_from_JSON_(parser);
}

std::shared_ptr<Text_placement> JSON_CIM_importer::import_text_placement_from_JSON(const std::string& json) {
  if (json.empty()) return nullptr;
  try {
    JSON_parser parser(json);
    return import_text_placement_from_JSON(parser);
  } catch (...) {
    // Unlike the overload that takes a parser, this one turns each failure into an empty pointer,
    // and the caller cannot tell bad JSON from an empty string. The handler takes everything
    // because fail_token throws a shared pointer, which a handler for std::exception would let
    // through.
    return nullptr;
  }
}

// Property sets ------------------------------------------------------------

void JSON_CIM_importer::import_geometric_effects_(JSON_parser& parser, Effect_list& list) {
  // A value that is no array, such as null, is passed over and leaves the list as it was.
  if (parser.current_token() != JSON_iterator::start_array) {
    parser.skip_children();
    return;
  }
  while (parser.next_token() != JSON_iterator::end_array) {
    // An element that is no object ends the whole import with an exception. The end of the data is
    // no object either, so an array cut short cannot keep the loop going.
    if (parser.current_token() != JSON_iterator::start_object) fail_token(parser);
    auto effect = std::make_shared<Geometric_effect>();
    // The effect is filled before it is added: if its type is unknown this throws, and the list
    // never gets a half-read effect, though it keeps those added earlier.
    import_property_set_(parser, s_CIM_geometric_effects, s_CIM_geometric_effect_count, *effect);
    list.add_effect(std::move(effect));
  }
}

std::shared_ptr<Marker_placement> JSON_CIM_importer::import_marker_placement_from_CIM_(JSON_parser& parser) {
  // The reader below throws for anything without a known type, null included, so a caller that
  // allows null has to test for it first. The text placement and alignment readers work the same
  // way with their own tables.
  auto placement = std::make_shared<Marker_placement>();
  import_property_set_(parser, s_CIM_marker_placements, s_CIM_marker_placement_count, *placement);
  return placement;
}

std::shared_ptr<Text_placement> JSON_CIM_importer::import_text_placement_from_JSON_(JSON_parser& parser) {
  auto placement = std::make_shared<Text_placement>();
  import_property_set_(parser, s_text_placements, s_text_placement_count, *placement);
  return placement;
}

std::shared_ptr<Alignment> JSON_CIM_importer::import_alignment_from_CIM_(JSON_parser& parser) {
  auto alignment = std::make_shared<Alignment>();
  import_property_set_(parser, s_alignments, s_alignment_count, *alignment);
  return alignment;
}

void JSON_CIM_importer::import_property_set_(JSON_parser& parser, const Property_set_def* family, unsigned count,
                                             Property_set& set) {
  // Has to live as long as type, which may be a view into it.
  std::string kept;
  const std::string_view type = find_type(parser, kept);
  // The type must be known before any member is read, since it selects the table of properties;
  // hence the look-ahead in find_type when the type does not come first.
  const Property_set_def* kind = type.empty() ? nullptr : find_property_set_def(type, family, count);
  if (kind == nullptr) throw std::invalid_argument(k_invalid_property_set);
  // The type goes in before the values, whose indices have a meaning only within this kind's
  // table.
  set.set_type(kind->type);
  import_property_set_(parser, kind->properties, kind->property_count, set);
}

void JSON_CIM_importer::import_property_set_(JSON_parser& parser, const Property_def* properties, unsigned count,
                                             Property_set& set) {
  walk_object(parser, [&](std::string_view key) {
    // Keys that the table does not know are passed over, not refused, so a document with extra
    // members still reads. An index of -1 marks a property that is known but not stored, and
    // "primitiveName" is not even looked up.
    const Property_def* property = key == "primitiveName" ? nullptr : find_property_in_set(key, properties, count);
    if (property == nullptr || property->index == -1) {
      parser.skip_children();
    } else {
      import_property_(parser, *property, set);
    }
    return true;
  });
}

void JSON_CIM_importer::import_property_(JSON_parser& parser, const Property_def& property, Property_set& set) {
  const JSON_iterator::JSON_token token = parser.current_token();
  const bool nested = token == JSON_iterator::start_object || token == JSON_iterator::start_array;
  switch (property.kind) {
    // Any single token but true stores false: 1, null and the string "true" do so as well.
    case Property_value_kind::boolean:
      // A nested value is no single token: passed over whole, nothing stored.
      if (nested) parser.skip_children();
      else set.set_as_boolean(property.index, token == JSON_iterator::true_value);
      return;
    case Property_value_kind::integer:
      set.set_as_integer(property.index, parser.current_int32_value());
      return;
    case Property_value_kind::enumeration: {
      int value = 0;
      // A string goes through the property's table and a 32-bit integer is taken as it is; any
      // other token, null and fractions included, throws.
      if (!import_as_enum_(parser, property.enums, value)) throw std::invalid_argument(k_property_not_string);
      set.set_as_integer(property.index, value);
      return;
    }
    // Lengths and angles are read as plain numbers: no unit is converted here.
    case Property_value_kind::number:
    case Property_value_kind::length:
    case Property_value_kind::angle:
      if (nested) parser.skip_children();
      else set.set_as_double(property.index, parser.current_double_value());
      return;
    case Property_value_kind::text:
      set.set_as_string(property.index, std::string(parser.current_string_view()));
      return;
    case Property_value_kind::number_list: {
      // Something other than an array is passed over, and the set gets no value for this property.
      if (token != JSON_iterator::start_array) {
        parser.skip_children();
        return;
      }
      std::vector<double> values;
      values.reserve(4);  // dash templates mostly: one allocation, handed on
      while (parser.next_token() != JSON_iterator::end_array) {
        // For [4,[1,2],3] the inner array is skipped to its end and the list gets three values,
        // the middle one not a number. Without the skip, the end of the inner array would be taken
        // for that of the outer one and the 3 would be left behind.
        parser.skip_children();  // a nested element counts as one value that is not a number
        values.push_back(parser.current_double_value());
      }
      set.set_as_double_array(property.index, std::move(values));
      return;
    }
  }
  // Reached only by a kind outside the switch, as each case returns.
  throw std::invalid_argument(k_unknown_property_type);
}

// Geometry members -----------------------------------------------------------

std::shared_ptr<Geometry::Geometry> JSON_CIM_importer::import_geometry_(JSON_parser& parser) {
  // The factory's operators are made once and never change: looked up once.
  static Geometry::Operator_import_from_JSON* const importer = dynamic_cast<Geometry::Operator_import_from_JSON*>(
      Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_import_from_JSON).get());
  // An empty result stands both for an operator that is not there and for one that read no
  // geometry.
  if (importer == nullptr) return nullptr;
  const std::shared_ptr<Geometry::Map_geometry> read =
      importer->execute(0, Geometry::Geometry::Geometry_type(0), parser, nullptr);
  if (!read) return nullptr;
  return std::move(read->geometry);  // the map geometry was made for this call alone
}

// Values ---------------------------------------------------------------------

bool JSON_CIM_importer::import_as_bool_(const JSON_parser& parser, bool& value) {
  // Here, as in the int, enum, double, string and colour readers below, value changes only when
  // the result is true, so a default set by the caller survives a value of the wrong kind.
  const JSON_iterator::JSON_token token = parser.current_token();
  if (token != JSON_iterator::true_value && token != JSON_iterator::false_value) return false;
  value = token == JSON_iterator::true_value;
  return true;
}

bool JSON_CIM_importer::import_as_int_(const JSON_parser& parser, int& value) {
  // Only the 32-bit integer token passes: 4.0 is a double and 3000000000 does not fit, so both are
  // refused.
  if (parser.current_token() != JSON_iterator::int32_value) return false;
  value = parser.current_int32_value();
  return true;
}

bool JSON_CIM_importer::import_as_enum_(const JSON_parser& parser, const Property_enum_def* table, int& value) {
  if (parser.current_token() == JSON_iterator::string_value) {
    // A string counts as read whatever find_enum_value returns for it; false is left for tokens
    // that are neither a string nor a 32-bit integer.
    value = find_enum_value(table, parser.current_string_view());
    return true;
  }
  return import_as_int_(parser, value);
}

bool JSON_CIM_importer::import_as_double_(const JSON_parser& parser, double& value) {
  switch (parser.current_token()) {
    case JSON_iterator::int32_value:
      value = parser.current_int32_value();
      return true;
    case JSON_iterator::double_value: {
      const double number = parser.current_double_value();
      // An integer literal beyond 64 bits arrives as a double; like the
      // 64-bit ones it is refused. Only such large values need the text.
      if (std::fabs(number) >= 2147483648.0 && std::floor(number) == number) {
        const std::string text = parser.current_text();
        if (text.find_first_of(".eE") == std::string::npos) return false;
      }
      value = number;
      return true;
    }
    default:
      return false;
  }
}

bool JSON_CIM_importer::import_as_string_(const JSON_parser& parser, std::string& value) {
  if (parser.current_token() != JSON_iterator::string_value) return false;
  value.assign(parser.current_string_view());
  return true;
}

bool JSON_CIM_importer::import_as_color_(JSON_parser& parser, Color_RGBA& value) {
  // A colour is either one packed integer or an array of exactly four integers from 0 to 255.
  if (parser.current_token() == JSON_iterator::int32_value) {
    value = Color_RGBA::from_int(parser.current_int32_value());
    return true;
  }
  if (parser.current_token() != JSON_iterator::start_array) return false;
  int bytes[4];
  for (int& byte : bytes) {
    if (parser.next_token() != JSON_iterator::int32_value) return false;
    byte = parser.current_int32_value();
    // The range is checked before the casts to 8 bits below, where 300 would turn into 44. On a
    // refusal the parser stays inside the array, at the element that failed, so the caller must
    // not go on as if the value had been read to its end.
    if (byte < 0 || byte > 255) return false;
  }
  if (parser.next_token() != JSON_iterator::end_array) return false;
  value = Color_RGBA(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                     static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
  return true;
}

bool JSON_CIM_importer::import_color_substitutions_(JSON_parser& parser, std::vector<Color_substitution>& list) {
  if (parser.current_token() != JSON_iterator::start_array) return false;
  // Entries gather in a local list that replaces the caller's only at the end, so neither a false
  // result nor an exception leaves it partly filled.
  std::vector<Color_substitution> read;
  while (parser.next_token() != JSON_iterator::end_array) {
    // Two kinds of failure: an element that is no object throws, while an object of another type
    // or with a bad colour makes the function return false.
    if (parser.current_token() != JSON_iterator::start_object) fail_token(parser);
    Color_substitution substitution;
    if (!import_color_substitution_(parser, substitution)) return false;
    read.push_back(substitution);
  }
  list = std::move(read);
  return true;
}

bool JSON_CIM_importer::import_color_substitution_(JSON_parser& parser, Color_substitution& substitution) {
  std::string kept;
  // The type is compared at once, before the parser moves on and the view could become stale.
  if (find_type(parser, kept) != "CIMColorSubstitution") return false;
  return walk_object(parser, [&](std::string_view key) {
    // A colour that cannot be read returns false and stops the walk. A colour that is not in the
    // object is no failure: its half keeps the value it had on entry.
    if (key == "oldColor") return import_as_color_(parser, substitution.first);
    if (key == "newColor") return import_as_color_(parser, substitution.second);
    parser.skip_children();
    return true;
  });
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
