#include "geodatabase/schema/historical_marker.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/xml/xml_reader.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

Historical_marker::Historical_marker(const Historical_marker& other)
    : Item_definition(other.get_name()), time_stamp_(other.time_stamp_) {}

Historical_marker& Historical_marker::operator=(const Historical_marker& other) {
  if (this == &other) return *this;
  set_name(other.get_name());
  time_stamp_ = other.time_stamp_;
  return *this;
}

bool Historical_marker::operator==(const Historical_marker& other) const {
  if (this == &other) return true;
  return get_name() == other.get_name() && time_stamp_ == other.time_stamp_;
}

void Historical_marker::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2, std::string& info1,
                                                    std::string& info2, std::string& text1, std::string& text2,
                                                    int& properties) const {
  set_plain_catalog_dataset_fields(path, subtype1, subtype2, info1, info2, text1, text2, properties, 1);
}

void Historical_marker::write_(Xml_writer& writer, bool top_level) const {
  writer.begin_start_element(Xml_types::HISTORICAL_MARKER);
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::HISTORICAL_MARKER_FULLNAME);
  if (top_level) add_namespaces(writer);
  writer.end_start_element();
  write_element(writer, "Name", get_name());
  write_marker_timestamp_with_type(writer, "TimeStamp", time_stamp_);
  writer.add_end_element(Xml_types::HISTORICAL_MARKER);
}

void Historical_marker::read_(Xml_reader& reader) {
  if (!reader.is_element_name_equals(Xml_types::HISTORICAL_MARKER) &&
      !reader.is_element_name_equals(Xml_types::HISTORICAL_MARKER_FULLNAME)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!reader.move_to_inner()) throw geodatabase_error(invalid_xml);
  set_name(unqualify(reader.read_string("Name", true)));
  time_stamp_ = static_cast<Common::Date_time>(read_value_with_type(reader));
  reader.move_out_of_inner();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
