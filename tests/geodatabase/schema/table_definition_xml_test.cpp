/*
 * Checks how a Table_definition becomes an XML document and is read back. One helper runs write_()
 * into an Xml_writer, another runs read_() on a loaded Xml_reader, and the tests chain the two to
 * compare texts or definitions. parcels_document() gives the expected text of a minimal table, and
 * table_definition_xml_replaced() changes one fragment of a text to make a variant of it. Indexes
 * do not come back from a document, so they have to be handed over with set_fields_and_indexes_()
 * before a table that has some can compare equal.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;

// With `namespaces` set, the root element also declares its XML namespaces; without it the text
// matches the layout of parcels_document().
std::string table_definition_document_of(const Table_definition& table, bool namespaces = false) {
  Xml_writer writer;
  table.write_(writer, namespaces);
  // The string is built from pointer and length, so it holds exactly the bytes written and needs
  // no terminating zero.
  return std::string(writer.get_bytes(), writer.get_byte_len());
}

// Errors from load() and read_() pass through to the caller, so the malformed cases can wrap this
// one call in error_code_of whichever step refuses the text.
Table_definition table_definition_xml_read_document(const std::string& text) {
  Xml_reader reader;
  reader.load(text.data(), text.size());
  Table_definition table;
  table.read_(reader);
  return table;
}

// An object-id field is written as required, not nullable and not editable, although the test
// gives only its name and type.
const char oid_field_xml[] =
    "<GPFieldInfoEx xsi:type=\"typens:GPFieldInfoEx\"><Name>OBJECTID</Name><Alias></Alias><ModelName></ModelName>"
    "<FieldType>kaldoFieldTypeOID</FieldType><IsNullable>false</IsNullable><Required>true</Required>"
    "<Editable>false</Editable></GPFieldInfoEx>";

// The document of a table "Parcels" holding only an object-id field, as the
// stored documents lay it out; `middle` stands between IsTimeInUTC and the
// end.
std::string parcels_document(const std::string& middle = "<ChangeTracked>false</ChangeTracked>") {
  // The first literal is wrapped in std::string because two character arrays cannot be joined with
  // +. Spacing, element order and empty elements all count, since the result is compared with the
  // writer's output byte for byte.
  return std::string(
             "<DETableInfo xsi:type=\"typens:DETableInfo\"><CatalogPath>\\main.Parcels</CatalogPath>"
             "<Name>main.Parcels</Name><ChildrenExpanded>false</ChildrenExpanded><DatasetType>kaldoDTTable"
             "</DatasetType><DSID>-1</DSID><Versioned>false</Versioned><CanVersion>false</CanVersion>"
             "<ConfigurationKeyword></ConfigurationKeyword><RequiredGeodatabaseClientVersion>10.0"
             "</RequiredGeodatabaseClientVersion><HasOID>true</HasOID><OIDFieldName>OBJECTID</OIDFieldName>"
             "<GPFieldInfoExs xsi:type=\"typens:ArrayOfGPFieldInfoEx\">") +
         oid_field_xml +
         "</GPFieldInfoExs><CLSID>{7A566981-C114-11D2-8A28-006097AFF44E}</CLSID><EXTCLSID></EXTCLSID>"
         "<RelationshipClassNames xsi:type=\"typens:Names\"></RelationshipClassNames><AliasName></AliasName>"
         "<ModelName></ModelName><HasGlobalID>false</HasGlobalID><GlobalIDFieldName></GlobalIDFieldName>"
         "<RasterFieldName></RasterFieldName><ExtensionProperties xsi:type=\"typens:PropertySet\"><PropertyArray "
         "xsi:type=\"typens:ArrayOfPropertySetProperty\"/></ExtensionProperties><ControllerMemberships "
         "xsi:type=\"typens:ArrayOfControllerMembership\"></ControllerMemberships><EditorTrackingEnabled>false"
         "</EditorTrackingEnabled><CreatorFieldName></CreatorFieldName><CreatedAtFieldName></CreatedAtFieldName>"
         "<EditorFieldName></EditorFieldName><EditedAtFieldName></EditedAtFieldName><IsTimeInUTC>true</IsTimeInUTC>" +
         middle + "</DETableInfo>";
}

// Matches parcels_document(): writing this table without namespaces must give that text. The name
// is plain Parcels, and the main. prefix in the document is added on writing.
Table_definition table_definition_xml_parcels() {
  Table_definition table;
  table.set_name("Parcels");
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  return table;
}

std::string table_definition_xml_replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // A fragment that is not found fails the test, so a case cannot pass or fail on an unchanged
  // text by accident. The check below then skips replace(), which would throw for npos. Only the
  // first occurrence is changed.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Table_definition_xml, a_small_table_is_written_byte_for_byte) {
  const std::string text = table_definition_document_of(table_definition_xml_parcels());
  EXPECT_EQ(text, parcels_document());
  EXPECT_TRUE(Geodatabase_test::is_well_formed(text.data(), text.size()));
  const std::string declared = table_definition_document_of(table_definition_xml_parcels(), true);
  // Position 0 shows that the declarations sit on the root element and that nothing, such as an
  // XML declaration, comes before it.
  EXPECT_EQ(declared.find("<DETableInfo xsi:type=\"typens:DETableInfo\" xmlns:xsi="), 0u);
  EXPECT_TRUE(Geodatabase_test::is_well_formed(declared.data(), declared.size()));
  // Nothing is written for a definition that cannot be.
  Xml_writer writer;
  EXPECT_EQ(error_code_of([&] { Table_definition().write_(writer, false); }), null_row_value);
  // The refusal comes before the first byte is written, so the caller's writer does not end up
  // with half a document.
  EXPECT_EQ(writer.get_byte_len(), 0u);
}

TEST(Table_definition_xml, a_feature_class_round_trips) {
  Table_definition table = table_definition_xml_parcels();
  // The space makes the name need quoting: the document has main. followed by the name in double
  // quotes, which are escaped as &quot;. Reading takes both the prefix and the quotes off again.
  table.set_name("Land Parcels");
  table.set_dataset_id_(12);
  table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
  Field_definition shape("Shape", Geometry::Geometry::polygon, 4326);
  shape.set_has_z(true);
  table.add_field(shape, Create_option::fail_existing);
  table.add_field(Field_definition("Kind", Value_type::int32, 0), Create_option::fail_existing);
  Field_definition owner("Owner", Value_type::text, 50);
  // Set before subtypes are enabled, so both subtypes take the domain over; it is checked below
  // for subtype 2.
  owner.set_domain("Owners");
  table.add_field(owner, Create_option::fail_existing);
  table.add_field(Field_definition("Surveyed", Value_type::date, 0), Create_option::fail_existing);
  table.add_index(Index_definition("", Index_definition::Index_type::spatial, "Shape"), Create_option::fail_existing);
  // The name holds characters that XML reserves, so it survives only if writing escapes them and
  // reading undoes that.
  table.enable_subtypes("Kind", 1, "Private <&>");
  table.add_subtype(2, "Public");
  Field_definition surveyed = table.get_field("Surveyed");
  // A default for subtype 2 alone. The date is written as an xs:double and must come back as the
  // same date value, not as a plain number.
  surveyed.set_default_value_for_subtype(2, Row_value(Common::Date_time::from_unix_milliseconds(1700000000000)));
  table.alter_field(surveyed);
  table.enable_editor_tracking();
  table.set_change_tracked(true);

  const std::string text = table_definition_document_of(table, true);
  EXPECT_TRUE(Geodatabase_test::is_well_formed(text.data(), text.size()));
  EXPECT_NE(text.find("<Name>main.&quot;Land Parcels&quot;</Name>"), std::string::npos);
  // One long fragment pins the order of the shape elements as well as their values.
  // HasSpatialIndex is true because of the spatial index added above, and the empty area and
  // length names are still written.
  EXPECT_NE(text.find("<ShapeType>kaldoGeometryPolygon</ShapeType><ShapeFieldName>Shape</ShapeFieldName>"
                      "<HasM>false</HasM><HasZ>true</HasZ><HasSpatialIndex>true</HasSpatialIndex>"
                      "<AreaFieldName></AreaFieldName><LengthFieldName></LengthFieldName><Extent"),
            std::string::npos);
  EXPECT_NE(text.find("<SubtypeFieldInfo xsi:type=\"typens:SubtypeFieldInfo\"><FieldName>Surveyed</FieldName>"
                      "<DomainName /><DefaultValue xsi:type=\"xs:double\">"),
            std::string::npos);

  Table_definition back = table_definition_xml_read_document(text);
  EXPECT_EQ(back.get_name(), "Land Parcels");
  EXPECT_EQ(back.get_dataset_id(), 12);
  EXPECT_EQ(back.get_subtypes().at(1), "Private <&>");
  EXPECT_EQ(back.get_field("Owner").get_domain_for_subtype(2), "Owners");
  EXPECT_TRUE(back.get_field("Surveyed").get_default_value_for_subtype(2) ==
              Row_value(Common::Date_time::from_unix_milliseconds(1700000000000)));
  EXPECT_TRUE(back.get_field("Shape").get_has_z());
  EXPECT_EQ(back.get_field("Shape").get_spatial_reference_code(), 4326);
  EXPECT_TRUE(back.get_change_tracked());
  EXPECT_TRUE(back.get_indexes().empty());  // the catalog supplies indexes
  // Equality takes indexes into account, so the ones from the original table are supplied first.
  // The fields are passed back unchanged.
  back.set_fields_and_indexes_(back.get_fields(), table.get_indexes());
  EXPECT_TRUE(back == table) << text;
  // Written again, only the carried extension properties differ (now
  // escaped text); from then on the document is stable.
  const std::string again = table_definition_document_of(back, true);
  // The first writing puts a fixed extension-properties element in place. Reading keeps its source
  // as text, and the next writing escapes that text, so < becomes &lt; and a quote becomes &quot;.
  // Nothing else may differ.
  EXPECT_EQ(again, table_definition_xml_replaced(
                       text, "<PropertyArray xsi:type=\"typens:ArrayOfPropertySetProperty\"/>",
                       "&lt;PropertyArray xsi:type=&quot;typens:ArrayOfPropertySetProperty&quot;/&gt;"));
  Table_definition third = table_definition_xml_read_document(again);
  third.set_fields_and_indexes_(third.get_fields(), table.get_indexes());
  EXPECT_EQ(table_definition_document_of(third, true), again);
}

TEST(Table_definition_xml, carried_texts_come_back_escaped) {
  // The fixed extension-properties fragment is read as text and written back
  // as escaped content; reading that gives the same text again.
  const Table_definition first = table_definition_xml_read_document(parcels_document());
  const std::string second_text = table_definition_document_of(first);
  EXPECT_NE(second_text.find("<ExtensionProperties xsi:type=\"typens:PropertySet\">&lt;PropertyArray "), std::string::npos);
  const Table_definition second = table_definition_xml_read_document(second_text);
  // Unescaping on reading and escaping on writing cancel out, so the text does not gain another
  // layer of escaping with each round.
  EXPECT_EQ(table_definition_document_of(second), second_text);
  // A copy starts without the carried texts.
  EXPECT_EQ(table_definition_document_of(Table_definition(second)), parcels_document());
}

TEST(Table_definition_xml, documents_that_make_a_table_read_only) {
  // First way to become read-only: the table belongs to a controller, here through a membership of
  // type TopologyMembership.
  const std::string controlled = table_definition_xml_replaced(
      parcels_document(),
      "<ControllerMemberships xsi:type=\"typens:ArrayOfControllerMembership\"></ControllerMemberships>",
      "<ControllerMemberships xsi:type=\"typens:ArrayOfControllerMembership\"><ControllerMembership "
      "xsi:type=\"typens:TopologyMembership\">x</ControllerMembership></ControllerMemberships>");
  // Second way: a tracking field is named while times are not kept in UTC. The two replacements
  // are nested because both have to be in the same document.
  const std::string local_times = table_definition_xml_replaced(
      table_definition_xml_replaced(parcels_document(), "<CreatorFieldName></CreatorFieldName>",
                                    "<CreatorFieldName>who</CreatorFieldName>"),
      "<IsTimeInUTC>true</IsTimeInUTC>", "<IsTimeInUTC>false</IsTimeInUTC>");
  for (const std::string& text : {controlled, local_times}) {
    Table_definition table = table_definition_xml_read_document(text);
    EXPECT_FALSE(table.get_is_editable());
    Table_definition copy = table;  // a copy stays read-only
    Xml_writer writer;
    // Several of these calls would be refused on an editable table too, such as deleting the
    // object id or adding a subtype before subtypes are enabled. Getting table_not_editable from
    // them shows that the guard runs before the other checks. std::function gives the lambdas,
    // which each have their own type, one element type for the array.
    const std::function<void()> guarded[] = {
        [&] { copy.write_(writer, true); },
        [&] { copy.add_field(Field_definition("X", Value_type::int32, 0), Create_option::fail_existing); },
        [&] { copy.delete_field("OBJECTID"); },
        [&] { copy.alter_field(copy.get_field("OBJECTID")); },
        [&] { copy.enable_subtypes("OBJECTID", 2, "Two"); },
        [&] { copy.disable_subtypes(); },
        [&] { copy.add_subtype(2, "Two"); },
        [&] { copy.delete_subtype(1); },
        [&] { copy.set_default_subtype(1); },
        [&] { copy.enable_editor_tracking(); },
        [&] { copy.disable_editor_tracking(); },
        [&] { copy.enable_attachments(); },
        [&] { copy.disable_attachments(); },
    };
    for (const auto& change : guarded) {
      std::string name;
      EXPECT_EQ(error_code_of(change, &name), table_not_editable);
      // The error carries the table's name as get_name() gives it, without the main. prefix of the
      // document.
      EXPECT_EQ(name, "Parcels");
    }
    // write_() was among the refused calls and must not have produced any output.
    EXPECT_EQ(writer.get_byte_len(), 0u);
    // Indexes are not guarded.
    copy.add_index(Index_definition("", Index_definition::Index_type::unique, "OBJECTID"), Create_option::fail_existing);
  }
}

TEST(Table_definition_xml, field_filtering_is_read_where_stored) {
  const std::string filtering =
      "<FieldFilteringEnabled>true</FieldFilteringEnabled><FilteredFieldNames xsi:type=\"typens:Names\">a,b"
      "</FilteredFieldNames>";
  // The two filtering elements are accepted at either place: after ChangeTracked, or between
  // IsTimeInUTC and ChangeTracked.
  const std::string at_end = parcels_document("<ChangeTracked>false</ChangeTracked>" + filtering);
  const std::string after_utc = parcels_document(filtering + "<ChangeTracked>false</ChangeTracked>");
  const std::string written = table_definition_document_of(table_definition_xml_read_document(after_utc));
  // The position read is not remembered. Both documents are written alike, with the filtering at
  // the end.
  EXPECT_EQ(written, table_definition_document_of(table_definition_xml_read_document(at_end)));
  // 14 is the length of </DETableInfo>, so the substring starts where the filtering elements must
  // begin and runs to the end of the document.
  EXPECT_EQ(written.substr(written.size() - filtering.size() - 14), filtering + "</DETableInfo>");
  EXPECT_TRUE(table_definition_xml_read_document(at_end) == table_definition_xml_read_document(after_utc));
  // Filtering takes part in equality, which gives the match between the two positions above its
  // meaning.
  EXPECT_FALSE(table_definition_xml_read_document(at_end) == table_definition_xml_read_document(parcels_document()));
}

TEST(Table_definition_xml, malformed_documents) {
  const std::string doc = parcels_document();
  Table_definition with_subtypes = table_definition_xml_parcels();
  with_subtypes.add_field(Field_definition("Kind", Value_type::int32, 0), Create_option::fail_existing);
  Field_definition rate("Rate", Value_type::float64, 0);
  // The default of 1.5 passes to the subtypes and is written as xs:double, which gives the cases
  // on a wrong or absent xsi:type something to change.
  rate.set_default_value(Row_value(1.5));
  with_subtypes.add_field(rate, Create_option::fail_existing);
  with_subtypes.enable_subtypes("Kind", 1, "One");
  with_subtypes.add_subtype(2, "Two");
  const std::string subtyped = table_definition_document_of(with_subtypes);
  // The unchanged document must be readable; otherwise the cases built from it could fail for a
  // reason other than their own edit.
  EXPECT_EQ(error_code_of([&] { table_definition_xml_read_document(subtyped); }), -1);
  // Each text departs from a readable one in a single respect. Another root needs both of its tags
  // changed, or the text would fail as badly nested XML instead. CLSID is passed over when read,
  // yet has to be present. Changing code 2 to 1 gives two subtypes with code 1, and Nowhere is a
  // field the table does not have.
  const struct {
    const char* what;
    std::string text;
    int error;
  } cases[] = {
      {"truncated", doc.substr(0, doc.size() / 2), invalid_xml},
      {"UTF-16 mark", "\xFF\xFE" + doc, invalid_xml},
      {"another root",
       table_definition_xml_replaced(table_definition_xml_replaced(doc, "<DETableInfo ", "<DEWorkspace "),
                                     "</DETableInfo>", "</DEWorkspace>"),
       invalid_xml},
      {"misordered",
       table_definition_xml_replaced(doc, "<CatalogPath>\\main.Parcels</CatalogPath><Name>main.Parcels</Name>",
                                     "<Name>main.Parcels</Name><CatalogPath>\\main.Parcels</CatalogPath>"),
       invalid_xml},
      {"missing AliasName", table_definition_xml_replaced(doc, "<AliasName></AliasName>", ""), invalid_xml},
      {"element passed over missing",
       table_definition_xml_replaced(doc, "<CLSID>{7A566981-C114-11D2-8A28-006097AFF44E}</CLSID>", ""), invalid_xml},
      {"membership without a type",
       table_definition_xml_replaced(
           doc, "ArrayOfControllerMembership\"></ControllerMemberships>",
           "ArrayOfControllerMembership\"><ControllerMembership>x</ControllerMembership></ControllerMemberships>"),
       invalid_xml},
      {"a subtype default of a wrong xsi:type",
       table_definition_xml_replaced(subtyped, "xsi:type=\"xs:double\"", "xsi:type=\"xs:boolean\""), invalid_xml},
      {"a subtype default of no xsi:type", table_definition_xml_replaced(subtyped, " xsi:type=\"xs:double\"", ""),
       invalid_xml},
      {"two subtypes of one code",
       table_definition_xml_replaced(subtyped, "<SubtypeCode>2</SubtypeCode>", "<SubtypeCode>1</SubtypeCode>"),
       invalid_xml},
      {"a subtype field info of an unknown field",
       table_definition_xml_replaced(subtyped, "<FieldName>Rate</FieldName>", "<FieldName>Nowhere</FieldName>"),
       invalid_xml},
  };
  // The cases share the code invalid_xml, so the description is what tells a failing one apart.
  for (const auto& c : cases) {
    EXPECT_EQ(error_code_of([&] { table_definition_xml_read_document(c.text); }), c.error) << c.what;
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
