/*
 * Checks relationship class definitions: the exact XML text, what reading tolerates or refuses,
 * the fields and indexes of the relationship table, and how keys follow renames and drops in the
 * related tables. Most tests start from the same one-to-many definition and change one thing about
 * it. Variants of the XML are made by editing the text that the definition itself writes, so the
 * edits depend on its exact spelling. The point to keep in mind is where the origin foreign key
 * lives: in the destination table while there is no relationship table, and no longer there once
 * there is one.
 */
#include "geodatabase/schema/relationship_class_definition.h"

#include <gtest/gtest.h>

#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/geodatabase/schema/xml/xml_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Cardinality = Relationship_class_definition::Cardinality;

std::string relationship_class_document_of(const Relationship_class_definition& definition) {
  Xml_writer writer;
  // With false the text starts directly at the root element, which the byte comparison below
  // counts on.
  definition.write_(writer, false);
  return std::string(writer.get_bytes(), writer.get_byte_len());
}

Relationship_class_definition relationship_class_definition_read_document(const std::string& text) {
  Xml_reader reader;
  reader.load(text.data(), text.size());
  Relationship_class_definition definition;
  // Errors from load and from read_ both leave through this helper, so the fault cases below do
  // not tell which of the two steps found the fault.
  definition.read_(reader);
  return definition;
}

std::string relationship_class_definition_replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  // Only the first occurrence is replaced. Without this check a pattern that no longer occurs
  // would leave the document intact, and the test would run on unedited text without saying so.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Parcels 1 — n Owners through Owners.ParcelID.
Relationship_class_definition parcel_owners() {
  Relationship_class_definition d;
  d.set_name("ParcelOwners");
  d.set_origin_table("Parcels");
  d.set_origin_primary_key("GlobalID");
  d.set_origin_foreign_key("ParcelID");
  d.set_destination_table("Owners");
  return d;
}

TEST(Relationship_class_definition, a_default_document_byte_for_byte) {
  const std::string text = relationship_class_document_of(parcel_owners());
  // The definition holds plain names, but the document qualifies them with main., as in
  // \main.Parcels. The cardinality was never set and is written as one to many, and DSID is -1
  // because the definition has no dataset id yet.
  EXPECT_EQ(text,
            "<DERelationshipClassInfo xsi:type=\"typens:DERelationshipClassInfo\"><CatalogPath>\\main.ParcelOwners"
            "</CatalogPath><Name>main.ParcelOwners</Name><ChildrenExpanded>false</ChildrenExpanded><DatasetType>"
            "kaldoDTRelationshipClass</DatasetType><DSID>-1</DSID><Versioned>false</Versioned><CanVersion>false"
            "</CanVersion><ConfigurationKeyword></ConfigurationKeyword><RequiredGeodatabaseClientVersion>10.0"
            "</RequiredGeodatabaseClientVersion><HasOID>false</HasOID><OIDFieldName></OIDFieldName><GPFieldInfoExs "
            "xsi:type=\"typens:ArrayOfGPFieldInfoEx\"></GPFieldInfoExs><CLSID></CLSID><EXTCLSID></EXTCLSID>"
            "<RelationshipClassNames xsi:type=\"typens:Names\"></RelationshipClassNames><AliasName></AliasName>"
            "<ModelName></ModelName><HasGlobalID>false</HasGlobalID><GlobalIDFieldName></GlobalIDFieldName>"
            "<RasterFieldName></RasterFieldName><ExtensionProperties xsi:type=\"typens:PropertySet\"><PropertyArray "
            "xsi:type=\"typens:ArrayOfPropertySetProperty\"></PropertyArray></ExtensionProperties>"
            "<ControllerMemberships xsi:type=\"typens:ArrayOfControllerMembership\"></ControllerMemberships>"
            "<EditorTrackingEnabled>false</EditorTrackingEnabled><CreatorFieldName></CreatorFieldName>"
            "<CreatedAtFieldName></CreatedAtFieldName><EditorFieldName></EditorFieldName><EditedAtFieldName>"
            "</EditedAtFieldName><IsTimeInUTC>true</IsTimeInUTC><Cardinality>kaldoRelCardinalityOneToMany"
            "</Cardinality><Notification>kaldoRelNotificationNone</Notification><IsAttributed>false</IsAttributed>"
            "<IsComposite>false</IsComposite><OriginClassNames xsi:type=\"typens:Names\"><Name>\\main.Parcels</Name>"
            "</OriginClassNames><DestinationClassNames xsi:type=\"typens:Names\"><Name>\\main.Owners</Name>"
            "</DestinationClassNames><KeyType>kaldoRelKeyTypeSingle</KeyType><ClassKey>kaldoRelClassKeyUndefined"
            "</ClassKey><ForwardPathLabel></ForwardPathLabel><BackwardPathLabel></BackwardPathLabel><IsReflexive>"
            "false</IsReflexive><OriginClassKeys xsi:type=\"typens:ArrayOfRelationshipClassKey\">"
            "<RelationshipClassKey xsi:type=\"typens:RelationshipClassKey\"><ObjectKeyName>GlobalID</ObjectKeyName>"
            "<ClassKeyName></ClassKeyName><KeyRole>kaldoRelKeyRoleOriginPrimary</KeyRole></RelationshipClassKey>"
            "<RelationshipClassKey xsi:type=\"typens:RelationshipClassKey\"><ObjectKeyName>ParcelID</ObjectKeyName>"
            "<ClassKeyName></ClassKeyName><KeyRole>kaldoRelKeyRoleOriginForeign</KeyRole></RelationshipClassKey>"
            "</OriginClassKeys><RelationshipRules xsi:type=\"typens:ArrayOfRelationshipRule\"></RelationshipRules>"
            "<IsAttachmentRelationship>false</IsAttachmentRelationship><ChangeTracked>false</ChangeTracked>"
            "</DERelationshipClassInfo>");
  EXPECT_TRUE(Geodatabase_test::is_well_formed(text.data(), text.size()));
  const Relationship_class_definition back = relationship_class_definition_read_document(text);
  EXPECT_TRUE(back == parcel_owners());
  // Equality alone is not enough here, as it leaves out the dataset id and the case of table
  // names. Writing the definition again and comparing the text covers those too.
  EXPECT_EQ(relationship_class_document_of(back), text);
  Xml_writer writer;
  // A definition without names, tables and keys cannot be written; the call fails with
  // null_row_value.
  EXPECT_EQ(error_code_of([&] { Relationship_class_definition().write_(writer, true); }), null_row_value);
}

TEST(Relationship_class_definition, many_to_many_gains_its_table_key) {
  Relationship_class_definition d = parcel_owners();
  // Many to many needs a relationship table that holds a foreign key for each side, which is why
  // the destination keys are set as well.
  d.set_cardinality(Cardinality::many_to_many);
  d.set_destination_primary_key("OwnerID");
  d.set_destination_foreign_key("OwnerRef");
  d.set_composite(true);
  const std::string text = relationship_class_document_of(d);
  // d has no fields of its own, so the flag is false although the cardinality calls for a table.
  EXPECT_NE(text.find("<IsAttributed>false</IsAttributed>"), std::string::npos);
  EXPECT_NE(text.find("<DestinationClassKeys"), std::string::npos);
  Relationship_class_definition back = relationship_class_definition_read_document(text);
  // Reading a many-to-many document without fields adds the object id field RID. That is why
  // writing the result again gives IsAttributed true, and why this document, unlike the default
  // one, does not come back byte for byte.
  ASSERT_EQ(back.get_fields().size(), 1u);
  EXPECT_EQ(back.get_fields()[0].get_name(), "RID");
  EXPECT_EQ(back.get_fields()[0].get_type(), Value_type::object_id);
  EXPECT_EQ(back.get_destination_foreign_key(), "OwnerRef");
  EXPECT_TRUE(back.get_composite());
  EXPECT_NE(relationship_class_document_of(back).find("<IsAttributed>true</IsAttributed>"), std::string::npos);
  std::string path, info1, info2, text6, text7;
  int subtype1 = 0, subtype2 = 0, properties = 0;
  back.get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text6, text7, properties);
  // The catalog path uses the plain name: reading took off the main. prefix that the document
  // carries.
  EXPECT_EQ(path, "\\ParcelOwners");
  EXPECT_EQ(subtype1, 3);
  EXPECT_EQ(subtype2, 1);
  EXPECT_EQ(properties, 1);
}

TEST(Relationship_class_definition, reading_stored_variants_and_faults) {
  const std::string doc = relationship_class_document_of(parcel_owners());
  const std::string filtering =
      "<FieldFilteringEnabled>true</FieldFilteringEnabled><FilteredFieldNames xsi:type=\"typens:Names\">a"
      "</FilteredFieldNames>";
  // The filtering elements are accepted in two places, after ChangeTracked or after IsTimeInUTC.
  // Writing puts them at the end, so both variants must produce the same text, at_end.
  const std::string at_end =
      relationship_class_definition_replaced(doc, "</ChangeTracked>", "</ChangeTracked>" + filtering);
  const std::string after_utc = relationship_class_definition_replaced(doc, "<IsTimeInUTC>true</IsTimeInUTC>",
                                                                       "<IsTimeInUTC>true</IsTimeInUTC>" + filtering);
  EXPECT_EQ(relationship_class_document_of(relationship_class_definition_read_document(after_utc)), at_end);
  EXPECT_EQ(relationship_class_document_of(relationship_class_definition_read_document(at_end)), at_end);
  // An unknown cardinality is no fault and falls back to one_to_many, whereas an unexpected key
  // role in the cases below makes the whole document invalid.
  EXPECT_EQ(
      relationship_class_definition_read_document(
          relationship_class_definition_replaced(doc, "kaldoRelCardinalityOneToMany", "kaldoRelCardinalityTwoToTwo"))
          .get_cardinality(),
      Cardinality::one_to_many);
  // For another root both tags are replaced, so the text stays well formed and only the name is
  // wrong. The truncated case cuts 30 bytes: the 26 of the closing root tag and the last 4 of
  // </ChangeTracked>.
  const struct {
    const char* what;
    std::string text;
  } faults[] = {
      {"unknown key role", relationship_class_definition_replaced(doc, "kaldoRelKeyRoleOriginForeign",
                                                                  "kaldoRelKeyRoleDestinationForeign")},
      {"missing RelationshipRules",
       relationship_class_definition_replaced(
           doc, "<RelationshipRules xsi:type=\"typens:ArrayOfRelationshipRule\"></RelationshipRules>", "")},
      {"no children", "<DERelationshipClassInfo/>"},
      {"another root", relationship_class_definition_replaced(
                           relationship_class_definition_replaced(doc, "<DERelationshipClassInfo ", "<DETableInfo "),
                           "</DERelationshipClassInfo>", "</DETableInfo>")},
      {"truncated", doc.substr(0, doc.size() - 30)},
  };
  for (const auto& f : faults)
    EXPECT_EQ(error_code_of([&] { relationship_class_definition_read_document(f.text); }), invalid_xml) << f.what;
}

TEST(Relationship_class_definition, fields_of_the_relationship_table) {
  Relationship_class_definition d = parcel_owners();
  d.add_field(Field_definition("Share", Value_type::float64, 0), Create_option::fail_existing);
  // One attribute field is enough to require a relationship table, even though the cardinality is
  // still one to many.
  EXPECT_TRUE(d.requires_table_());
  // Field names ignore case, so "share" collides with "Share" although the type differs.
  EXPECT_EQ(error_code_of([&] { d.add_field(Field_definition("share", Value_type::int32, 0), Create_option::fail_existing); }),
            field_already_exists);
  // Adding Share counted as a change. Clearing it first lets the check below show that
  // use_existing leaves the existing field alone and records nothing.
  d.clear_change_tracking_();
  d.add_field(Field_definition("SHARE", Value_type::float64, 0), Create_option::use_existing);
  EXPECT_TRUE(d.get_changed_fields_().empty());
  // A relationship table takes attributes but no geometry, so the point field is refused with a
  // code of its own.
  EXPECT_EQ(error_code_of([&] {
              d.add_field(Field_definition("Shape", Geometry::Geometry::point, 4326), Create_option::fail_existing);
            }),
            attributed_relationship_geometry);
  d.add_field(Field_definition("RID", Value_type::object_id, 0), Create_option::fail_existing);
  // The name RID2 is free; it is the second object id field that is refused.
  EXPECT_EQ(error_code_of([&] { d.add_field(Field_definition("RID2", Value_type::object_id, 0), Create_option::fail_existing); }),
            duplicate_special_field);
  // The object id field cannot be dropped once it is there, and an unknown field name is an error,
  // unlike an unknown index name further down.
  EXPECT_EQ(error_code_of([&] { d.delete_field("RID"); }), cannot_delete_field);
  EXPECT_EQ(error_code_of([&] { d.delete_field("Nothing"); }), field_not_found);
  d.add_index(Index_definition("IX_Share", Index_definition::Index_type::ordinary, "Share"), Create_option::fail_existing);
  EXPECT_EQ(error_code_of([&] {
              d.add_index(Index_definition("ix_share", Index_definition::Index_type::ordinary, "Share"),
                          Create_option::fail_existing);
            }),
            index_exists);
  // Index names match whatever their case and quotes, so this removes IX_Share.
  d.delete_index("\"IX_SHARE\"");
  EXPECT_TRUE(d.get_indexes().empty());
  d.delete_index("IX_SHARE");  // none left: no error
  // alter_field finds the field to change by its original name, so the rename is made with
  // set_name on a copy, which remembers "Share".
  Field_definition renamed = d.get_fields()[0];
  renamed.set_name("Portion");
  d.alter_field(renamed);
  // The altered field is listed under its old name, Share, while delete_field below already needs
  // the new one. RID is listed because it was added after the tracking was cleared.
  EXPECT_EQ(d.get_changed_fields_(), (std::vector<std::string>{"RID", "Share"}));
  d.delete_field("Portion");
  EXPECT_EQ(d.get_fields().size(), 1u);
}

TEST(Relationship_class_definition, renames_and_drops_of_related_tables) {
  Relationship_class_definition d = parcel_owners();
  // The table name matches in spite of its case, and the key takes the new name exactly as given.
  d.item_renamed_(Item_type::table, "parcels", "Lots");
  EXPECT_EQ(d.get_origin_table(), "Lots");
  // "owners" does match the destination table; it is the item type that stops the rename, since
  // only a table can be an end of the relationship.
  d.item_renamed_(Item_type::relationship_class, "owners", "X");
  EXPECT_EQ(d.get_destination_table(), "Owners");
  // The origin foreign key lives in the destination table while there is no
  // relationship table.
  EXPECT_TRUE(d.field_renamed_("OWNERS", "parcelid", "LotID"));
  EXPECT_EQ(d.get_origin_foreign_key(), "LotID");
  // The result says whether a key was changed. Lots is the origin table, but Other is not its key,
  // so nothing happens.
  EXPECT_FALSE(d.field_renamed_("Lots", "Other", "X"));
  EXPECT_TRUE(d.field_renamed_("lots", "GLOBALID", "LotGlobalID"));
  std::string text;
  // Dropping a key field is refused with an error, not with a return value. The message text keeps
  // the spelling the caller passed, LOTS.lotglobalid, and not the stored names.
  EXPECT_EQ(error_code_of([&] { d.field_dropped_("LOTS", "lotglobalid"); }, &text), cannot_delete_relationship_key);
  EXPECT_EQ(text, "LOTS.lotglobalid");
  // False means that the field is no key and may be dropped without touching this definition.
  EXPECT_FALSE(d.field_dropped_("Lots", "Area"));
  // From here on the foreign keys belong to the relationship table. LotID is still the origin
  // foreign key, but a field of that name in Owners no longer has anything to do with it, so the
  // rename and the drop below are both ignored.
  d.set_cardinality(Cardinality::many_to_many);
  EXPECT_FALSE(d.field_renamed_("Owners", "LotID", "Again"));
  EXPECT_FALSE(d.field_dropped_("Owners", "LotID"));
}

TEST(Relationship_class_definition, equality) {
  Relationship_class_definition a = parcel_owners();
  Relationship_class_definition b = parcel_owners();
  // Neither the case of a table name nor the dataset id takes part in the comparison, so a and b
  // stay equal.
  b.set_origin_table("PARCELS");
  b.set_dataset_id_(7);
  EXPECT_TRUE(a == b);
  // The notification is changed by editing the document, and the single changed element must be
  // enough to make the definitions differ.
  const std::string changed = relationship_class_definition_replaced(
      relationship_class_document_of(a), "kaldoRelNotificationNone", "kaldoRelNotificationForward");
  EXPECT_TRUE(relationship_class_definition_read_document(changed) != a);
  b.set_composite(true);
  EXPECT_TRUE(a != b);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
