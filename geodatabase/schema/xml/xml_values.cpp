/*
 * Carries single values and field type names between their C++ and XML forms. A value is written
 * with its XML type as an attribute, and read_value_with_type picks the matching conversion from
 * that attribute alone. Field types go both ways through one table ordered by Value_type. The
 * writing functions use a shared helper that opens the typed element, and each then adds the
 * content and the end tag.
 */
#include "geodatabase/schema/xml/xml_values.h"

#include <cstdint>
#include <cstring>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// By Value_type, 1 to 14.
const char* const field_type_texts_[] = {
    Field_type_name::INT16,  Field_type_name::INT32, Field_type_name::INT64,  Field_type_name::GUID,
    Field_type_name::FLOAT32, Field_type_name::FLOAT64, Field_type_name::DATE, Field_type_name::STRING,
    Field_type_name::OID,    Field_type_name::GLOBID, Field_type_name::BLOB,  Field_type_name::SHAPE,
    Field_type_name::RASTER, Field_type_name::XML,
};
// Must equal the number of entries in the table: the search and the range check rely on it, so a
// new type changes both.
constexpr int field_type_count_ = 14;

// Leaves the element open; the caller must add the content and then the end tag with the same
// name.
void begin_typed_element_(Xml_writer& writer, const char* name, const char* xs_type) {
  writer.begin_start_element(name);
  writer.add_attribute(Xml_types::XSITYPE, xs_type);
  writer.end_start_element();
}

}  // namespace

// Must be called between begin_start_element and end_start_element, while the tag still takes
// attributes.
void add_namespaces(Xml_writer& writer) {
  writer.add_attribute("xmlns:xsi", Xml_types::XSI_NAMESPACE);
  writer.add_attribute("xmlns:xs", Xml_types::XS_NAMESPACE);
  writer.add_attribute("xmlns:typens", Xml_types::TYPENS_NAMESPACE);
}

Value_type read_fieldtype_from_text(const std::string& text) {
  for (int i = 0; i < field_type_count_; ++i) {
    // Table positions start at 0 and types at 1, so a match at position 0 (INT16) gives type 1.
    // The comparison is exact, case included.
    if (text == field_type_texts_[i]) return static_cast<Value_type>(i + 1);
  }
  throw geodatabase_error(invalid_xml);
}

void write_fieldtype_text(Xml_writer& writer, const Value_type& type) {
  const int value = static_cast<int>(type);
  // Checked before indexing, since a type of 0 would otherwise read position -1.
  if (value < 1 || value > field_type_count_) throw geodatabase_error(invalid_xml);
  writer.add_content(field_type_texts_[value - 1]);
}

void write_value_with_type(Xml_writer& writer, const char* name, const Row_value& value) {
  // Nulls are refused before anything is written, although read_value_with_type can read one.
  if (value.is_null()) throw geodatabase_error(null_row_value);
  switch (value.get_type()) {
    case Value_type::int16:
      begin_typed_element_(writer, name, simple_xs_types::XS_SHORT);
      // The inner cast selects the conversion out of Row_value, the outer one gives the
      // fixed-width type passed to the writer.
      writer.add_content(static_cast<std::int16_t>(static_cast<short>(value)));
      break;
    case Value_type::int32:
      begin_typed_element_(writer, name, simple_xs_types::XS_INT);
      writer.add_content(static_cast<std::int32_t>(static_cast<int>(value)));
      break;
    case Value_type::int64:
      begin_typed_element_(writer, name, simple_xs_types::XS_LONG);
      writer.add_content(static_cast<std::int64_t>(static_cast<long long>(value)));
      break;
    case Value_type::float32:
      begin_typed_element_(writer, name, simple_xs_types::XS_FLOAT);
      writer.add_content(static_cast<float>(value));
      break;
    case Value_type::float64:
      begin_typed_element_(writer, name, simple_xs_types::XS_DOUBLE);
      writer.add_content(static_cast<double>(value));
      break;
    case Value_type::date:
      begin_typed_element_(writer, name, simple_xs_types::XS_DATETIME);
      writer.add_content(static_cast<Common::Date_time>(value).to_string(false));
      break;
    case Value_type::text:
      begin_typed_element_(writer, name, simple_xs_types::XS_STRING);
      writer.add_content(static_cast<std::string>(value));
      break;
    default:
      // Reached before any element has been opened, so a refused type, a GUID or a blob for
      // example, leaves the writer's output as it was.
      throw geodatabase_error(data_type_mismatch);
  }
  writer.add_end_element(name);
}

// Reads the current element and does not move the reader; the caller advances it.
Row_value read_value_with_type(Xml_reader& reader) {
  const std::string type = reader.get_attribute_value(Xml_types::XSITYPE);
  // The attribute is compared as plain text, prefix included, without resolving namespaces.
  if (type == simple_xs_types::XS_SHORT) return Row_value(static_cast<short>(reader.get_content_as_int16()));
  if (type == simple_xs_types::XS_INT) return Row_value(static_cast<int>(reader.get_content_as_int32()));
  if (type == simple_xs_types::XS_LONG) return Row_value(static_cast<long long>(reader.get_content_as_int64()));
  if (type == simple_xs_types::XS_FLOAT) return Row_value(reader.get_content_as_float());
  if (type == simple_xs_types::XS_DOUBLE) return Row_value(reader.get_content_as_double());
  if (type == simple_xs_types::XS_STRING) return Row_value(reader.get_content_as_string());
  if (type == simple_xs_types::XS_DATETIME) {
    return Row_value(Common::Date_time::from_string(reader.get_content_as_string()));
  }
  // The nil mark is consulted only when the type is absent or empty, so a typed element is read by
  // its type even if marked nil. An unknown type throws.
  if (type.empty() && reader.get_attribute_value(Xml_types::XSI_IS_NIL) == "true") return Row_value();
  throw geodatabase_error(invalid_xml);
}

void write_marker_timestamp_with_type(Xml_writer& writer, const char* name, const Common::Date_time& moment) {
  begin_typed_element_(writer, name, simple_xs_types::XS_DATETIME);
  // Passing true to to_string is the one difference from the date case of write_value_with_type,
  // which passes false.
  writer.add_content(moment.to_string(true));
  writer.add_end_element(name);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
