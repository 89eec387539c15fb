/*
 * Writes a network dataset's catalog document as a bare root element and, on reading, checks that
 * the reader stands on that root under its short or full name. The document carries neither name
 * nor dataset id, so read_ leaves those of the definition as they were.
 */
#include "geodatabase/schema/transportation_network_definition.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Transportation_network_definition::write_(Xml_writer& writer, bool top_level) const {
  writer.begin_start_element(Xml_types::TRANSPORTATION_NETWORK);
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::TRANSPORTATION_NETWORK_FULLNAME);
  // Has to happen while the start tag is still open, as the declarations are part of it.
  if (top_level) add_namespaces(writer);
  writer.end_start_element();
  writer.add_end_element(Xml_types::TRANSPORTATION_NETWORK);
}

void Transportation_network_definition::read_(Xml_reader& reader) {
  // The reader is not moved, so it still stands on the root afterwards.
  if (!reader.is_element_name_equals(Xml_types::TRANSPORTATION_NETWORK) &&
      !reader.is_element_name_equals(Xml_types::TRANSPORTATION_NETWORK_FULLNAME)) {
    throw geodatabase_error(invalid_xml);
  }
}

void Transportation_network_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                                    std::string& info1, std::string& info2,
                                                                    std::string& text1, std::string& text2,
                                                                    int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 0);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
