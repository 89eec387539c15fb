// The XML form of field definitions: byte-exact elements written in their
// fixed order (checked for well-formedness by expat), round trips of every
// kind of default, and malformed or unsupported input with its codes.
#include <expat.h>
#include <gtest/gtest.h>

#include <string>

#include "common/date_time.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

bool well_formed(const std::string& text) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  // The last argument marks the text as the complete document, so an element left open counts as
  // an error. The result is stored first because the parser must be freed before returning. A
  // parser made by XML_ParserCreate does not process namespaces, so an undeclared prefix such as
  // typens still passes.
  const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// Copies the bytes by length into a string of its own, so the result outlives the local writer.
// With top_level set, the root takes the typens prefix and carries the namespace declarations.
std::string field_definition_xml_written(const Field_definition& field, bool top_level = false) {
  Xml_writer writer;
  field.write_(writer, top_level);
  return std::string(writer.get_bytes(), writer.get_byte_len());
}

// Fills a default-constructed field from the text. Errors from loading or reading pass through to
// the caller, which the tests on malformed input rely on.
Field_definition field_definition_xml_read_back(const std::string& text) {
  Xml_reader reader;
  reader.load(text.data(), text.size());
  Field_definition field;
  field.read_(reader);
  return field;
}

TEST(Field_definition_xml, bytes_in_the_element_order) {
  // A name with a space and an apostrophe is written inside quotation marks, with the quotes and
  // the apostrophe escaped, while the plain OBJECTID below goes out unquoted. Reading has to undo
  // this to get the same name back.
  Field_definition name("Owner's name", Value_type::text, 50);
  name.set_default_value(Row_value("a<b"));
  name.set_domain("Names");
  const std::string text = field_definition_xml_written(name);
  EXPECT_EQ(text,
            "<GPFieldInfoEx xsi:type=\"typens:GPFieldInfoEx\"><Name>&quot;Owner&apos;s name&quot;</Name><Alias></Alias>"
            "<ModelName></ModelName><DomainName>Names</DomainName><FieldType>kaldoFieldTypeString</FieldType>"
            "<DefaultValueString>a&lt;b</DefaultValueString><IsNullable>true</IsNullable></GPFieldInfoEx>");
  EXPECT_TRUE(well_formed(text));

  // Required and Editable appear here but not in the text field above, whose flags are all set.
  // Required is the reverse of deletable, so an object id, which is not deletable, gets true.
  const Field_definition oid("OBJECTID", Value_type::object_id, 0);
  EXPECT_EQ(
      field_definition_xml_written(oid),
      "<GPFieldInfoEx xsi:type=\"typens:GPFieldInfoEx\"><Name>OBJECTID</Name><Alias></Alias><ModelName></ModelName>"
      "<FieldType>kaldoFieldTypeOID</FieldType><IsNullable>false</IsNullable><Required>true</Required>"
      "<Editable>false</Editable></GPFieldInfoEx>");
  const std::string top = field_definition_xml_written(oid, true);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // of the document.
  EXPECT_EQ(top.rfind("<typens:GPFieldInfoEx xmlns:xsi=", 0), 0u) << top;
  EXPECT_NE(
      top.find(std::string("xmlns:typens=\"") + Xml_types::TYPENS_NAMESPACE + "\" xsi:type=\"typens:GPFieldInfoEx\">"),
      std::string::npos);
  // The closing tag is 23 characters long and must carry the same typens prefix as the opening
  // one.
  EXPECT_EQ(top.substr(top.size() - 23), "</typens:GPFieldInfoEx>");
  EXPECT_TRUE(well_formed(top));
  EXPECT_EQ(field_definition_xml_read_back(top), oid);
}

TEST(Field_definition_xml, round_trips) {
  // The defaults are chosen to expose loss: a negative short, 2 to the power 40 that does not fit
  // 32 bits, 0.1f that has no exact binary form and so needs enough digits, and text whose quotes
  // and ampersand need care.
  Field_definition small("s", Value_type::int16, 0);
  small.set_default_value(Row_value(short(-3)));
  Field_definition whole("i", Value_type::int64, 0);
  whole.set_default_value(Row_value(1LL << 40));
  Field_definition real("r", Value_type::float32, 0);
  real.set_default_value(Row_value(0.1f));
  Field_definition when("d", Value_type::date, 0);
  // In an OLE date the whole part counts days and the fraction is the time, so .25 stands for six
  // in the morning and checks that the time survives along with the day.
  when.set_default_value(Row_value(Common::Date_time::from_ole(45000.25)));
  Field_definition text("t", Value_type::text, 20);
  text.set_default_value(Row_value("\"quoted\" & more"));
  Field_definition gid("GlobalID", Value_type::global_id, 0);
  Field_definition fixed("f", Value_type::float64, 0);
  fixed.set_nullable(false);
  for (const Field_definition* f : {&small, &whole, &real, &when, &text, &gid, &fixed}) {
    const std::string doc = field_definition_xml_written(*f);
    EXPECT_TRUE(well_formed(doc)) << doc;
    const Field_definition back = field_definition_xml_read_back(doc);
    EXPECT_EQ(back, *f) << doc;
    // Field equality overlooks some differences, such as the letter case of the name. Writing the
    // field again and comparing the bytes is the stricter check.
    EXPECT_EQ(field_definition_xml_written(back), doc);
  }
  EXPECT_EQ(Common::Date_time(field_definition_xml_read_back(field_definition_xml_written(when)).get_default_value()).to_ole(), 45000.25);
}

TEST(Field_definition_xml, reading_rules) {
  const std::string head = "<GPFieldInfoEx xsi:type=\"typens:GPFieldInfoEx\"><Name>x</Name>";
  const std::string type = "<FieldType>kaldoFieldTypeInteger</FieldType>";
  // Elements the reader passes over, and flags that count whatever they hold.
  const Field_definition f = field_definition_xml_read_back(head + "<Alias>Ex</Alias><Other>1</Other>" + type +
                                       "<DefaultValueNumeric>-7.9</DefaultValueNumeric><IsNullable>false</IsNullable>"
                                       "<Required>false</Required><DomainFixed>false</DomainFixed><Editable>true"
                                       "</Editable></GPFieldInfoEx>");
  // Required holds "false", yet the field is not deletable: the presence of the element decides,
  // not its text.
  EXPECT_FALSE(f.get_deletable());
  EXPECT_FALSE(f.get_nullable());
  EXPECT_TRUE(f.get_editable());
  // The fraction is cut towards zero for an integer field: -7.9 becomes -7, not -8.
  EXPECT_EQ(int(f.get_default_value()), -7);
  EXPECT_NE(f, field_definition_xml_read_back(head + "<Alias>Ex</Alias>" + type +
                         "<DefaultValueNumeric>-7.9</DefaultValueNumeric><IsNullable>false</IsNullable>"
                         "<Required>false</Required></GPFieldInfoEx>"));  // domain fixed differs

  // Name must come first, and FieldType and IsNullable must both be present; breaking this, or
  // giving another root or an unknown type, is code 28. The last row is well structured, but a
  // number cannot be the default of a GUID field, so it fails with the type error 19.
  struct Case {
    const char* what;
    std::string text;
    int code;
  } cases[] = {
      {"no IsNullable", head + type + "</GPFieldInfoEx>", 28},
      {"no FieldType", head + "<IsNullable>true</IsNullable></GPFieldInfoEx>", 28},
      {"Name not first",
       "<GPFieldInfoEx><Alias/><Name>x</Name>" + type + "<IsNullable>true</IsNullable></GPFieldInfoEx>", 28},
      {"other element", "<Field><Name>x</Name>" + type + "<IsNullable>true</IsNullable></Field>", 28},
      {"no children", "<GPFieldInfoEx></GPFieldInfoEx>", 28},
      {"unknown type", head + "<FieldType>kaldoFieldTypeNone</FieldType><IsNullable>true</IsNullable></GPFieldInfoEx>",
       28},
      {"numeric default of a GUID",
       head + "<FieldType>kaldoFieldTypeGUID</FieldType><DefaultValueNumeric>1</DefaultValueNumeric>"
              "<IsNullable>true</IsNullable></GPFieldInfoEx>",
       19},
  };
  for (const Case& c : cases) EXPECT_EQ(error_code_of([&] { field_definition_xml_read_back(c.text); }), c.code) << c.what;

  // A GUID default is accepted by the setter and refused only on writing, with 40. A field of type
  // none can likewise be constructed but not written, and gives 28.
  Field_definition guid("g", Value_type::guid, 0);
  guid.set_default_value(Row_value(boost::uuids::uuid{}));
  EXPECT_EQ(error_code_of([&] { field_definition_xml_written(guid); }), 40);
  EXPECT_EQ(error_code_of([&] { field_definition_xml_written(Field_definition("n", Value_type::none, 0)); }), 28);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
