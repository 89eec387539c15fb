// Small pieces the definitions' XML writers share. Stateless: any thread.
#pragma once

#include <string>

#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// One element holding the value as the writer formats it (text escaped).
template <class Value>
void write_element(Xml_writer& writer, const char* name, const Value& value) {
  writer.begin_start_element(name);
  writer.end_start_element();
  writer.add_content(value);
  writer.add_end_element(name);
}

/// One element with nothing between its start and end tags.
inline void write_empty_element(Xml_writer& writer, const char* name) {
  writer.begin_start_element(name);
  writer.end_start_element();
  writer.add_end_element(name);
}

/// The start tag of an element with its xsi:type attribute, closed.
inline void begin_typed_element(Xml_writer& writer, const char* name, const char* type) {
  writer.begin_start_element(name);
  writer.add_attribute(Xml_types::XSITYPE, type);
  writer.end_start_element();
}

/// FieldFilteringEnabled (whether names are given) and FilteredFieldNames
/// with the names, an empty-element tag when there are none.
inline void write_field_filtering(Xml_writer& writer, const std::string& names) {
  write_element(writer, "FieldFilteringEnabled", !names.empty());
  writer.begin_start_element("FilteredFieldNames");
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::NAMES);
  if (names.empty()) {
    writer.end_empty_element();
  } else {
    writer.end_start_element();
    writer.add_content(names);
    writer.add_end_element("FilteredFieldNames");
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
