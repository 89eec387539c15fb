/*
 * Checks how field types, typed row values, namespaces and timestamps are turned into catalog XML,
 * and how the first two are read back. Each test writes into a fresh Xml_writer or loads a
 * literal, then compares the exact text or the resulting value. Typed values make the full trip:
 * write_value_with_type states the type in an xsi:type attribute, and read_value_with_type relies
 * on it to rebuild a Row_value of the same type.
 */
#include "geodatabase/schema/xml/xml_values.h"

#include <gtest/gtest.h>

#include <string>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

std::string text_of(Xml_writer& writer) { return std::string(writer.get_bytes(), writer.get_byte_len()); }

TEST(Xml_values, field_type_texts) {
  // Each row is checked in both directions, so a text changed on only one side fails here.
  const struct {
    Value_type type;
    const char* text;
  } cases[] = {
      {Value_type::int16, "kaldoFieldTypeSmallInteger"}, {Value_type::int32, "kaldoFieldTypeInteger"},
      {Value_type::int64, "kaldoFieldTypeInteger64"},    {Value_type::guid, "kaldoFieldTypeGUID"},
      {Value_type::float32, "kaldoFieldTypeSingle"},     {Value_type::float64, "kaldoFieldTypeDouble"},
      {Value_type::date, "kaldoFieldTypeDate"},          {Value_type::text, "kaldoFieldTypeString"},
      {Value_type::object_id, "kaldoFieldTypeOID"},      {Value_type::global_id, "kaldoFieldTypeGlobalID"},
      {Value_type::blob, "kaldoFieldTypeBlob"},          {Value_type::geometry, "kaldoFieldTypeGeometry"},
      {Value_type::raster, "kaldoFieldTypeRaster"},      {Value_type::xml, "kaldoFieldTypeXML"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_fieldtype_from_text(c.text), c.type) << c.text;
    Xml_writer writer;
    write_fieldtype_text(writer, c.type);
    EXPECT_EQ(text_of(writer), c.text);
  }
  // Matching is exact: neither different case nor a trailing space is forgiven.
  for (const char* bad : {"kaldofieldtypeinteger64", "", "kaldoFieldTypeInteger64 "}) {
    EXPECT_EQ(error_code_of([&] { read_fieldtype_from_text(bad); }), invalid_xml) << bad;
  }
  // A number that is no field type must raise an error instead of leaving an element with no type
  // text.
  for (const int bad : {0, 15, -1}) {
    Xml_writer writer;
    EXPECT_EQ(error_code_of([&] { write_fieldtype_text(writer, static_cast<Value_type>(bad)); }), invalid_xml);
  }
}

TEST(Xml_values, namespaces_are_declared_on_the_root) {
  Xml_writer writer;
  writer.begin_start_element(Xml_types::TABLE);
  writer.add_attribute(Xml_types::XSITYPE, Xml_types::TABLE_FULLNAME);
  // Has to come between begin_start_element and the end of the tag, since the declarations are
  // attributes. The xsi prefix may be used before its declaration because both stand in the same
  // tag.
  add_namespaces(writer);
  writer.end_empty_element();
  const std::string text = text_of(writer);
  EXPECT_EQ(text, std::string("<DETableInfo xsi:type=\"typens:DETableInfo\" "
                              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:typens=\"") +
                      Xml_types::TYPENS_NAMESPACE + "\" />");
  // is_well_formed creates its parser without namespace handling, so it does not check that
  // prefixes are declared; the exact comparison above does that.
  EXPECT_TRUE(Geodatabase_test::is_well_formed(text.data(), text.size()));
}

TEST(Xml_values, typed_values_round_trip) {
  const auto date = Common::Date_time::from_unix_milliseconds(1700000000123);
  // Floats are expected with nine significant digits and doubles with seventeen, enough to read
  // back the identical value. 1LL << 40 is 1099511627776, too large for 32 bits, and the date
  // keeps its 123 milliseconds as .123000.
  const struct {
    Row_value value;
    const char* expected;
  } cases[] = {
      {Row_value(short{-3}), "<V xsi:type=\"xs:short\">-3</V>"},
      {Row_value(70000), "<V xsi:type=\"xs:int\">70000</V>"},
      {Row_value(1LL << 40), "<V xsi:type=\"xs:long\">1099511627776</V>"},
      {Row_value(0.1f), "<V xsi:type=\"xs:float\">0.100000001</V>"},
      {Row_value(0.1), "<V xsi:type=\"xs:double\">0.10000000000000001</V>"},
      {Row_value(date), "<V xsi:type=\"xs:dateTime\">2023-11-14T22:13:20.123000</V>"},
      {Row_value("a<b & \"c\""), "<V xsi:type=\"xs:string\">a&lt;b &amp; &quot;c&quot;</V>"},
  };
  for (const auto& c : cases) {
    Xml_writer writer;
    write_value_with_type(writer, "V", c.value);
    const std::string text = text_of(writer);
    EXPECT_EQ(text, c.expected);
    EXPECT_TRUE(Geodatabase_test::is_well_formed(text.data(), text.size()));
    Xml_reader reader;
    ASSERT_TRUE(reader.load(text.data(), text.size()));
    const Row_value back = read_value_with_type(reader);
    // The type is compared separately from the value, so a number that came back in another width
    // would be noticed.
    EXPECT_EQ(back.get_type(), c.value.get_type()) << text;
    EXPECT_TRUE(back == c.value) << text;
  }
  Xml_writer writer;
  // A null has no type to state and a byte vector has none among those written here; each gets its
  // own error code.
  EXPECT_EQ(error_code_of([&] { write_value_with_type(writer, "V", Row_value()); }), null_row_value);
  EXPECT_EQ(error_code_of([&] { write_value_with_type(writer, "V", Row_value(Byte_vector{1})); }), data_type_mismatch);
}

TEST(Xml_values, untyped_and_unknown_values) {
  // Only xsi:nil="true" stands for null. With "false", with no attribute, or with a type that is
  // not handled, the reader refuses to guess from the content.
  const struct {
    const char* text;
    int error;  // -1: a null value
  } cases[] = {
      {"<V xsi:nil=\"true\"/>", -1},
      {"<V xsi:nil=\"false\"/>", invalid_xml},
      {"<V>1</V>", invalid_xml},
      {"<V xsi:type=\"xs:boolean\">true</V>", invalid_xml},
  };
  for (const auto& c : cases) {
    Xml_reader reader;
    ASSERT_TRUE(reader.load(c.text, std::char_traits<char>::length(c.text)));
    // Starts as a non-null 5, so is_null() below can hold only if the read really assigned a null.
    Row_value value(5);
    const int error = error_code_of([&] { value = read_value_with_type(reader); });
    EXPECT_EQ(error, c.error) << c.text;
    if (c.error == -1) {
      EXPECT_TRUE(value.is_null()) << c.text;
    }
  }
}

TEST(Xml_values, marker_timestamps_round_up_to_the_second) {
  Xml_writer writer;
  // The moment is 22:13:20.123; the marker carries 22:13:21 with a zero fraction, while the
  // ordinary date value above keeps its milliseconds.
  write_marker_timestamp_with_type(writer, "TimeStamp", Common::Date_time::from_unix_milliseconds(1700000000123));
  EXPECT_EQ(text_of(writer), "<TimeStamp xsi:type=\"xs:dateTime\">2023-11-14T22:13:21.000000</TimeStamp>");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
