// Simple_field, Directed_field, Field_value_evaluator over both, and the
// mapping-field factory.
#include "routing/directions/recognition/field_value_evaluator.h"

#include <cstdio>
#include <map>
#include <utility>

#include "common/string_utils.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

// Keeps only the first list, which serves edges, junctions and adjacent edges alike. The two
// unnamed lists are accepted so that Field_value_evaluator can construct either field class with
// the same four arguments.
Simple_field::Simple_field(std::vector<std::string>& edge_fields, std::vector<std::string>&, std::vector<std::string>&,
                           const Geodatabase::Row_value& default_value)
    : fields_(edge_fields), default_(default_value) {}

// A source id is a position in fields_. An id below zero or past the end gives the empty name,
// which callers treat as having no field; the empty string is static because a reference to it is
// returned.
const std::string& Simple_field::field_of_(std::int32_t source) const {
  static const std::string none;
  return source < 0 || static_cast<std::size_t>(source) >= fields_.size() ? none
                                                                          : fields_[static_cast<std::size_t>(source)];
}

const Geodatabase::Row_value& Simple_field::get_edge_info(const Traversal_result& traversal, int record) const {
  const Traversal_result::Traversal_result_record& r = traversal.records[static_cast<std::size_t>(record)];
  // A record without a real edge has no row to read, so this test comes before the source lookup.
  if (r.edge.eid < 0) return default_;
  const std::string& name = field_of_(r.edge_source.source_object.source_id);
  if (name.empty()) return default_;
  const Geodatabase::Row_value& value = traversal.get_field_value(r.edge_source.source_object, name);
  return value.is_null() || value.get_type() != default_.get_type() ? default_ : value;
}

// Passes the stored value on as it is: the default replaces only a missing field name, not a null
// or a value of another type as it does for edges.
const Geodatabase::Row_value& Simple_field::get_junction_info(const Traversal_result& traversal, int record) const {
  const Traversal_result::Traversal_result_record& r = traversal.records[static_cast<std::size_t>(record)];
  const std::string& name = field_of_(r.junction_source.source_id);
  return name.empty() ? default_ : traversal.get_field_value(r.junction_source, name);
}

const Geodatabase::Row_value& Simple_field::get_adjacent_edge_info(const Traversal_result& traversal, int record,
                                                                   int adjacent) const {
  const auto source = traversal.get_adjacent_edge_source_info(record, adjacent);
  const std::string& name = field_of_(source.source_id);
  return name.empty() ? default_ : traversal.get_field_value(source, name);
}

namespace {

// Same lookup as field_of_, but over a list chosen by the caller, so that one function serves the
// three lists of Directed_field.
const std::string& directed_field_name(const std::vector<std::string>& names, std::int32_t source) {
  static const std::string none;
  return source < 0 || static_cast<std::size_t>(source) >= names.size() ? none
                                                                        : names[static_cast<std::size_t>(source)];
}

// A value as text: numbers written in decimal (a junction's or adjacent
// edge's level is asked for as text), text as is; any other type throws
// the geodatabase's type mismatch.
std::string field_value_text(const Geodatabase::Row_value& value) {
  // Null is handled before the switch, so no numeric cast below meets a value without content.
  if (value.is_null()) return static_cast<std::string>(value);
  char buffer[32];
  switch (value.get_type()) {
    case Geodatabase::Value_type::int16: return std::to_string(static_cast<short>(value));
    case Geodatabase::Value_type::int32: return std::to_string(static_cast<int>(value));
    case Geodatabase::Value_type::int64: return std::to_string(static_cast<long long>(value));
    case Geodatabase::Value_type::float32:
      // Nine significant digits are enough to read the same float back: 0.1f becomes 0.100000001.
      std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(static_cast<float>(value)));
      return buffer;
    case Geodatabase::Value_type::float64:
      // A double needs seventeen digits for the same round trip. The longest result, with sign and
      // three-digit exponent, is 24 characters and fits the buffer.
      std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
      return buffer;
    default: return static_cast<std::string>(value);
  }
}

}  // namespace

// Takes the lists over from the caller and leaves them empty, although the parameters look like
// plain inputs. A caller must therefore build new lists for each field, as create_mapping_fields
// does for each attribute.
Directed_field::Directed_field(std::vector<std::string>& along_fields, std::vector<std::string>& against_fields,
                               std::vector<std::string>& undirected_fields, const Geodatabase::Row_value& default_value)
    : along_(std::move(along_fields)),
      against_(std::move(against_fields)),
      undirected_(std::move(undirected_fields)),
      default_(default_value) {
  // Moving alone leaves a vector valid but with unspecified content; clearing makes the empty
  // state certain.
  along_fields.clear();
  against_fields.clear();
  undirected_fields.clear();
}

// The type must equal the default's exactly and no conversion is tried: with an int32 default, an
// int16 value of 2 yields the default, not 2. Results are thus never null unless the default
// itself is.
const Geodatabase::Row_value& Directed_field::checked_(const Geodatabase::Row_value& value) const {
  return value.is_null() || value.get_type() != default_.get_type() ? default_ : value;
}

// The positions on the source edge give the direction of travel: from 0.2 to 0.8 reads the along
// field, from 0.8 to 0.2 the against field. Equal positions count as against.
const Geodatabase::Row_value& Directed_field::get_edge_info(const Traversal_result& traversal, int record) const {
  const auto& source = traversal.records[static_cast<std::size_t>(record)].edge_source;
  const std::int32_t index = source.source_object.source_id;
  if (index < 0) return default_;
  const std::string& name =
      directed_field_name(source.from_position < source.to_position ? along_ : against_, index);
  return name.empty() ? default_ : checked_(traversal.get_field_value(source.source_object, name));
}

// A junction has no direction of travel, so its name comes from the undirected list.
const Geodatabase::Row_value& Directed_field::get_junction_info(const Traversal_result& traversal, int record) const {
  const auto& source = traversal.records[static_cast<std::size_t>(record)].junction_source;
  if (source.source_id < 0) return default_;
  const std::string& name = directed_field_name(undirected_, source.source_id);
  return name.empty() ? default_ : checked_(traversal.get_field_value(source, name));
}

const Geodatabase::Row_value& Directed_field::get_adjacent_edge_info(const Traversal_result& traversal, int record,
                                                                     int adjacent) const {
  // The range supplies both the source id and the direction of the adjacent edge, which may differ
  // from those of the record's own edge. Equal positions again select the against field.
  const auto range = traversal.get_adjacent_edge_source_range_info(record, adjacent);
  const std::string& name = directed_field_name(range.to_position > range.from_position ? along_ : against_,
                                                range.source_object.source_id);
  return name.empty() ? default_ : checked_(traversal.get_adjacent_edge_field_value(record, adjacent, name));
}

Geodatabase::Row_value Int32_field::operator()(const std::string& text) const {
  // Starts at 0, so text from which the conversion stores nothing gives 0.
  int value = 0;
  Common::String_utils::str_to_int32(text, 0, static_cast<unsigned>(text.size()), value);
  return Geodatabase::Row_value(value);
}

// Each numeric branch starts from zero and assigns a value of exactly the requested type, which
// later decides the type the evaluator reports and the source values it accepts.
void Field_evaluator_factory::convert_(Geodatabase::Value_type type, const std::string& text,
                                       Geodatabase::Row_value& out) {
  const auto length = static_cast<unsigned>(text.size());
  if (type == Geodatabase::Value_type::int32) {
    int value = 0;
    Common::String_utils::str_to_int32(text, 0, length, value);
    out = value;
  } else if (type == Geodatabase::Value_type::float64) {
    double value = 0.0;
    Common::String_utils::str_to_double(text, 0, length, value);
    out = value;
  } else {
    out = text;
  }
}

// Configuration defaults are text, so the attributes listed here need a typed default: "0" for
// LEVEL becomes int32 0. An attribute that is not listed keeps its default as configured, and its
// source values are then compared with that type.
void Field_evaluator_factory::get_default_value_(const Directions_configuration::Attribute& attribute,
                                                 Geodatabase::Row_value& out) {
  using Type = Geodatabase::Value_type;
  static const std::map<std::string, Type> types = {
      {"LEVEL", Type::int32},         {"FROMVALENCY", Type::int32}, {"TOVALENCY", Type::int32},
      {"TURNANGLE", Type::float64},   {"FROMAZIMUTH", Type::float64}, {"TOAZIMUTH", Type::float64},
      {"CURVE_ANGLE", Type::float64}, {"LENGTH", Type::float64},    {"TIME", Type::float64},
  };
  // Looked up by the attribute's own name, not by origin_field, the key used to find its source
  // mapping.
  const auto found = types.find(attribute.name);
  if (found == types.end()) {
    out = attribute.default_value;
  } else {
    convert_(found->second, attribute.default_value, out);
  }
}

// Makes one evaluator for each attribute of source origin, in the order of the attributes, and
// skips the rest. The three name lists are rebuilt each time because the evaluator's constructor
// empties them.
std::vector<std::unique_ptr<Evaluator_observer>> Field_evaluator_factory::create_mapping_fields(
    const std::vector<Directions_configuration::Attribute>& attributes,
    const std::vector<Source_directions>& source_directions) {
  std::vector<std::unique_ptr<Evaluator_observer>> evaluators;
  for (const Directions_configuration::Attribute& attribute : attributes) {
    if (attribute.origin_type != Directions_configuration::Attribute_origin_type::source) continue;
    std::vector<std::string> along, against, undirected;
    for (const Source_directions& directions : source_directions) {
      const Geodatabase::Transportation_network_definition::Directions::Field_mapping* mapping = nullptr;
      // The first mapping with the key wins; later duplicates within the same source are ignored.
      for (const auto& m : directions.field_mappings) {
        if (m.key_name == attribute.origin_field) {
          mapping = &m;
          break;
        }
      }
      // A source without a mapping still adds an empty name to each list. Lookups use the source
      // id as the position, so skipping it would shift the names of all later sources: if only
      // source 1 maps, along is "", then its field.
      along.push_back(mapping == nullptr ? std::string() : mapping->along_field);
      against.push_back(mapping == nullptr ? std::string() : mapping->against_field);
      undirected.push_back(mapping == nullptr ? std::string() : mapping->undirected_field);
    }
    Geodatabase::Row_value default_value;
    get_default_value_(attribute, default_value);
    evaluators.push_back(std::make_unique<Field_value_evaluator<Directed_field>>(attribute.name, along, against,
                                                                                 undirected, default_value));
  }
  return evaluators;
}

// The default's type becomes the evaluator's type. The lists are handed on by position, so for
// Directed_field they are the along, against and undirected names, whatever the parameters are
// called here.
template <class Field>
Field_value_evaluator<Field>::Field_value_evaluator(const std::string& key, std::vector<std::string>& edge_fields,
                                                    std::vector<std::string>& junction_fields,
                                                    std::vector<std::string>& turn_fields,
                                                    const Geodatabase::Row_value& default_value)
    : Traversal_result_access_evaluator(key, default_value.get_type()),
      field_(edge_fields, junction_fields, turn_fields, default_value) {}

// Needs a traversal to be set first, as the pointer is dereferenced without a test; the other
// getters below share this. The cast is Row_value's own, with no switch on the type.
template <class Field>
void Field_value_evaluator<Field>::get_edge_info(int record, int& out) {
  out = static_cast<int>(field_.get_edge_info(*traversal(), record));
}

// Works for numeric fields as well: an int32 level of 2 is returned as "2".
template <class Field>
void Field_value_evaluator<Field>::get_edge_info(int record, std::string& out) {
  out = field_value_text(field_.get_edge_info(*traversal(), record));
}

template <class Field>
void Field_value_evaluator<Field>::get_adjacent_info(int record, int adjacent, int& out) {
  out = static_cast<int>(field_.get_adjacent_edge_info(*traversal(), record, adjacent));
}

template <class Field>
void Field_value_evaluator<Field>::get_adjacent_info(int record, int adjacent, std::string& out) {
  out = field_value_text(field_.get_adjacent_edge_info(*traversal(), record, adjacent));
}

// Junction values are offered only as text here, so a numeric level also passes through
// field_value_text.
template <class Field>
void Field_value_evaluator<Field>::get_to_junction_info(int record, std::string& out) {
  out = field_value_text(field_.get_junction_info(*traversal(), record));
}

// The member templates are defined in this source file, so other translation units can link only
// against the instantiations made here. Another field class needs its own line.
template class Field_value_evaluator<Simple_field>;
template class Field_value_evaluator<Directed_field>;

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
