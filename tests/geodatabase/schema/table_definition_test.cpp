/*
 * Exercises Table_definition in memory: a table is built, changed through its own methods, and
 * then checked through its getters or the error code a call raises. Apart from the tests of a new
 * definition and of alteration checks, the tests start from table_definition_parcels(), whose
 * change tracking is empty, so recorded changes are the test's own. Refusals go through
 * error_code_of, which gives -1 when a call is accepted. Fields, indexes, subtypes and editor
 * tracking refer to each other, so many steps depend on what earlier steps set up.
 */
#include "geodatabase/schema/table_definition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/field_rules.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Index_type = Index_definition::Index_type;

// Width 0 leaves the width unstated. The comparison behind Create_option::use_existing accepts it
// against a stored width: OWNER with 0 counts as equal to Owner with 50.
Field_definition field(const std::string& name, Value_type type, int width = 0) {
  return Field_definition(name, type, width);
}

// A table "Parcels" with an object id, a text and an integer field.
Table_definition table_definition_parcels() {
  Table_definition table;
  table.set_name("Parcels");
  table.add_field(field("OBJECTID", Value_type::object_id), Create_option::fail_existing);
  table.add_field(field("Owner", Value_type::text, 50), Create_option::fail_existing);
  table.add_field(field("Kind", Value_type::int16), Create_option::fail_existing);
  // Adding fields records them as changes. Clearing the record lets tests compare
  // get_changed_fields_() with exact lists of their own edits.
  table.clear_change_tracking_();
  return table;
}

TEST(Table_definition, a_new_definition) {
  const Table_definition table;
  EXPECT_TRUE(table.get_fields().empty());
  EXPECT_TRUE(table.get_is_editable());
  EXPECT_FALSE(table.get_subtypes_enabled());
  EXPECT_EQ(table.get_default_subtype(), 0);
  EXPECT_FALSE(table.get_editor_tracking_enabled());
  // Minus one marks an id that is not assigned yet; equal_dsid accepts it as a match for 7.
  EXPECT_EQ(table.get_dataset_id(), -1);
  EXPECT_EQ(table.get_item_type(), Item_type::table);
  EXPECT_TRUE(table.get_extent().is_empty());
}

TEST(Table_definition, adding_fields) {
  struct Case {
    const char* what;
    Field_definition added;
    Create_option option;
    int error;  // -1: accepted
    // The table starts with three fields, so an accepted new name gives 4, while a refusal, a
    // reuse or a replacement leaves 3.
    std::size_t fields_after;
  };
  // Names match without regard to letter case, so owner and OWNER both hit Owner. The option then
  // decides: fail_existing refuses, use_existing accepts a field that compares equal,
  // replace_existing swaps the definition. The last two cases are refused although their names are
  // free: a table holds one object id, and gdb_from_date is reserved.
  const Case cases[] = {
      {"a new field", field("Area", Value_type::float64), Create_option::fail_existing, -1, 4},
      {"an existing name, failing", field("owner", Value_type::text, 50), Create_option::fail_existing, field_already_exists,
       3},
      {"an existing name, an equal field used", field("OWNER", Value_type::text, 0), Create_option::use_existing, -1,
       3},
      {"an existing name, a different field", field("Owner", Value_type::int32), Create_option::use_existing,
       field_already_exists, 3},
      {"an existing name, replaced", field("Owner", Value_type::int32), Create_option::replace_existing, -1, 3},
      {"a second object id", field("OID2", Value_type::object_id), Create_option::fail_existing,
       duplicate_special_field, 3},
      {"a reserved name", field("gdb_from_date", Value_type::date), Create_option::fail_existing, reserved_name, 3},
  };
  for (const auto& c : cases) {
    // A fresh table per case keeps one case's addition or replacement out of the next one's count.
    Table_definition table = table_definition_parcels();
    std::string text;
    EXPECT_EQ(error_code_of([&] { table.add_field(c.added, c.option); }, &text), c.error) << c.what;
    EXPECT_EQ(table.get_fields().size(), c.fields_after) << c.what;
    // With these two codes the error text is the name as the caller spelled it: adding owner
    // reports owner, not the stored Owner.
    if (c.error == field_already_exists || c.error == reserved_name) {
      EXPECT_EQ(text, c.added.get_name()) << c.what;
    }
  }
  // A replaced field is recorded twice: deleted, then added.
  Table_definition table = table_definition_parcels();
  table.add_field(field("Owner", Value_type::int32), Create_option::replace_existing);
  EXPECT_EQ(table.get_changed_fields_(), (std::vector<std::string>{"Owner", "Owner"}));
  EXPECT_EQ(table.get_field("owner").get_type(), Value_type::int32);
  // An accepted equal field records nothing.
  table.clear_change_tracking_();
  table.add_field(field("Owner", Value_type::int32), Create_option::use_existing);
  EXPECT_TRUE(table.get_changed_fields_().empty());
  // One of each special kind; rasters are not limited.
  table.add_field(field("GlobalID", Value_type::global_id), Create_option::fail_existing);
  // This becomes the table's one geometry field, so S2 below is refused although its name and
  // shape type differ.
  table.add_field(Field_definition("Shape", Geometry::Geometry::polygon, 4326), Create_option::fail_existing);
  EXPECT_EQ(error_code_of([&] { table.add_field(field("G2", Value_type::global_id), Create_option::fail_existing); }),
            duplicate_special_field);
  EXPECT_EQ(error_code_of([&] {
              table.add_field(Field_definition("S2", Geometry::Geometry::point, 4326), Create_option::fail_existing);
            }),
            duplicate_special_field);
  table.add_field(field("R1", Value_type::raster), Create_option::fail_existing);
  table.add_field(field("R2", Value_type::raster), Create_option::fail_existing);
  // A lookup by type has a single answer here because a second geometry field cannot be added.
  EXPECT_EQ(table.get_field_name(Value_type::geometry), "Shape");
}

TEST(Table_definition, deleting_fields) {
  Table_definition table = table_definition_parcels();
  table.add_field(field("GlobalID", Value_type::global_id), Create_option::fail_existing);
  Field_definition fixed = field("Fixed", Value_type::int32);
  fixed.set_not_deletable();
  table.add_field(fixed, Create_option::fail_existing);
  // The index, tracking and subtypes come first so that the deletions below meet fields that other
  // settings refer to.
  table.add_index(Index_definition("IX_Owner", Index_type::ordinary, "Owner"), Create_option::fail_existing);
  table.enable_editor_tracking();
  table.enable_subtypes("Kind", 1, "One");
  table.clear_change_tracking_();
  // Four separate grounds for refusal: the object id, the global id, a field flagged as not
  // deletable, and the subtype field. Writing kind for Kind shows that the last check ignores
  // letter case.
  for (const char* undeletable : {"OBJECTID", "GlobalID", "Fixed", "kind"}) {
    EXPECT_EQ(error_code_of([&] { table.delete_field(undeletable); }), cannot_delete_field) << undeletable;
  }
  EXPECT_EQ(error_code_of([&] { table.delete_field("Missing"); }), field_not_found);
  // Another letter case finds the field, but the index names it as stored.
  table.delete_field("OWNER");
  EXPECT_EQ(error_code_of([&] { table.get_field("Owner"); }), field_not_found);
  EXPECT_EQ(table.get_indexes().size(), 1u);
  // Only the matching editor-tracking name is emptied.
  table.delete_field("created_date");
  // Tracking stays on after one of its fields is deleted, so code that reads a tracking name must
  // expect an empty string.
  EXPECT_EQ(table.get_creation_time_field(), "");
  EXPECT_EQ(table.get_creator_field(), "created_user");
  EXPECT_TRUE(table.get_editor_tracking_enabled());
  // Deletions are listed in call order under the caller's spelling, hence OWNER. The five refused
  // deletions left no entry.
  EXPECT_EQ(table.get_changed_fields_(), (std::vector<std::string>{"OWNER", "created_date"}));
  table.add_field(field("Note", Value_type::text), Create_option::fail_existing);
  table.add_index(Index_definition("IX_Note", Index_type::ordinary, "Note"), Create_option::fail_existing);
  // Named exactly as stored, the field takes its index with it: two indexes before the call, one
  // after.
  table.delete_field("Note");
  EXPECT_EQ(table.get_indexes().size(), 1u);
}

TEST(Table_definition, altering_fields) {
  Table_definition table = table_definition_parcels();
  // Tracking supplies created_user, and the index refers to Owner, so the renames below can be
  // followed into both places.
  table.enable_editor_tracking();
  table.add_index(Index_definition("IX_Owner", Index_type::ordinary, "Owner"), Create_option::fail_existing);
  table.clear_change_tracking_();

  // The copy remembers the name it was stored under, which lets alter_field find the field after
  // set_name. The new name is checked without regard to case, so OWNER collides with Owner.
  Field_definition same_name_other_case = table.get_field("Owner");
  same_name_other_case.set_name("OWNER");
  EXPECT_EQ(error_code_of([&] { table.alter_field(same_name_other_case); }), field_already_exists);
  EXPECT_EQ(error_code_of([&] { table.alter_field(field("Missing", Value_type::text)); }), field_not_found);

  Field_definition creator = table.get_field("created_user");
  creator.set_name("made_by");
  table.alter_field(creator);
  EXPECT_EQ(table.get_creator_field(), "made_by");
  // The change is listed under the old name, which the stored table still uses.
  EXPECT_EQ(table.get_changed_fields_(), std::vector<std::string>{"created_user"});

  Field_definition owner = table.get_field("Owner");
  owner.set_name("Holder");
  table.alter_field(owner);
  // The rename is carried into the index, which would otherwise name a field the table no longer
  // has.
  EXPECT_EQ(table.get_indexes()[0].get_fields(), std::vector<std::string>{"Holder"});
  // Until the update is stored, the field is found under its old name.
  EXPECT_EQ(table.get_field("Holder").get_original_name_(), "Owner");
  table.clear_change_tracking_();

  // Changes the stored table cannot follow.
  const auto changed = [&](const std::function<void(Field_definition&)>& change, const char* name) {
    Field_definition f = table.get_field(name);
    change(f);
    return error_code_of([&] { table.alter_field(f); });
  };
  EXPECT_EQ(changed([](Field_definition& f) { f.set_type(Value_type::int32); }, "Holder"), cannot_alter_field_type);
  // Even widening a text field, here from 50 to 60, is refused.
  EXPECT_EQ(changed([](Field_definition& f) { f.set_width(60); }, "Holder"), cannot_alter_field_width);
  EXPECT_EQ(changed([](Field_definition& f) { f.set_nullable(false); }, "Holder"), cannot_make_not_nullable);
  // A newly built field is editable, while the tracking field it would replace is not. That
  // difference is what gets reported, even though the width here is left at 0.
  Field_definition editable_again = field("made_by", Value_type::text);
  EXPECT_EQ(error_code_of([&] { table.alter_field(editable_again); }), cannot_make_editable);
  EXPECT_EQ(changed([](Field_definition& f) { f.set_nullable(true); }, "Kind"), -1);
}

TEST(Table_definition, alterations_validated) {
  const auto geometry = [] { return Field_definition("Shape", Geometry::Geometry::polygon, 4326); };
  Field_definition undeletable = field("F", Value_type::int32);
  undeletable.set_not_deletable();
  struct Case {
    const char* what;
    Field_definition before;
    std::function<void(Field_definition&)> change;
    int error;
  };
  // Each case gives validate_field_update a before and after pair directly, with no table or name
  // lookup involved. Width counts for text but not for int32: 10 to 20 is refused for the one and
  // accepted for the other. The deletable case overwrites the whole definition, since a new field
  // starts out deletable.
  const Case cases[] = {
      {"type", field("F", Value_type::int32), [](Field_definition& f) { f.set_type(Value_type::int64); },
       cannot_alter_field_type},
      {"text width", field("F", Value_type::text, 10), [](Field_definition& f) { f.set_width(20); },
       cannot_alter_field_width},
      {"integer width", field("F", Value_type::int32, 10), [](Field_definition& f) { f.set_width(20); }, -1},
      {"not nullable", field("F", Value_type::int32), [](Field_definition& f) { f.set_nullable(false); },
       cannot_make_not_nullable},
      {"deletable", undeletable, [](Field_definition& f) { f = field("F", Value_type::int32); }, cannot_make_deletable},
      {"shape type", geometry(), [](Field_definition& f) { f.set_shape_type(Geometry::Geometry::point); },
       cannot_change_geometry},
      {"has z", geometry(), [](Field_definition& f) { f.set_has_z(true); }, cannot_change_geometry},
      {"has m", geometry(), [](Field_definition& f) { f.set_has_m(true); }, cannot_change_geometry},
      {"spatial reference", geometry(), [](Field_definition& f) { f.set_spatial_reference_code(3857); },
       cannot_change_geometry},
      {"domain and alias", field("F", Value_type::int32), [](Field_definition& f) { f.set_domain("D"); }, -1},
  };
  for (const auto& c : cases) {
    Field_definition after = c.before;
    c.change(after);
    EXPECT_EQ(error_code_of([&] { validate_field_update(c.before, after); }), c.error) << c.what;
  }
}

TEST(Table_definition, indexes) {
  Table_definition table = table_definition_parcels();
  // An empty name asks for a generated one: IX_, the table name without its vowels, and a running
  // number. Parcels loses a and e, which gives IX_Prcls_1 and then IX_Prcls_2.
  table.add_index(Index_definition("", Index_type::ordinary, "Owner"), Create_option::fail_existing);
  table.add_index(Index_definition("", Index_type::ordinary, "Kind"), Create_option::fail_existing);
  EXPECT_EQ(table.get_indexes()[0].get_name(), "IX_Prcls_1");
  EXPECT_EQ(table.get_indexes()[1].get_name(), "IX_Prcls_2");
  // Index names are unique without regard to case; a different type and field make no difference.
  EXPECT_EQ(error_code_of([&] {
              table.add_index(Index_definition("ix_prcls_1", Index_type::unique, "Kind"),
                              Create_option::fail_existing);
            }),
            index_exists);
  EXPECT_EQ(error_code_of([&] {
              table.add_index(Index_definition("IX_x", Index_type::ordinary, "Nowhere"), Create_option::fail_existing);
            }),
            field_not_found);
  table.add_field(Field_definition("Shape", Geometry::Geometry::polygon, 4326), Create_option::fail_existing);
  // The name given for a spatial index is dropped. The real one is built from table and field and
  // kept in double quotes.
  table.add_index(Index_definition("whatever", Index_type::spatial, "Shape"), Create_option::fail_existing);
  EXPECT_EQ(table.get_spatial_index_name(), "\"st_spindex__Parcels_Shape\"");
  EXPECT_EQ(error_code_of([&] {
              table.add_index(Index_definition("other", Index_type::spatial, "Shape"), Create_option::fail_existing);
            }),
            index_exists);
  // Renaming the table renames its spatial index.
  table.set_name("Lots");
  EXPECT_EQ(table.get_spatial_index_name(), "\"st_spindex__Lots_Shape\"");
  EXPECT_EQ(table.get_original_name_(), "Parcels");
  table.delete_index("\"IX_PRCLS_2\"");
  // Three indexes stood before the deletion. The name matched despite its quotes and capitals, so
  // IX_Prcls_1 and the spatial index remain.
  EXPECT_EQ(table.get_indexes().size(), 2u);
  EXPECT_EQ(error_code_of([&] { table.delete_index("IX_PRCLS_2"); }), index_not_found);

  Table_definition unnamed;
  unnamed.add_field(field("A", Value_type::int32), Create_option::fail_existing);
  // Generated names are made from the table name, so a table without one is refused. Field A
  // exists, which rules out field_not_found.
  EXPECT_EQ(error_code_of([&] {
              unnamed.add_index(Index_definition("", Index_type::ordinary, "A"), Create_option::fail_existing);
            }),
            table_must_be_named);
}

TEST(Table_definition, fields_and_indexes_found_in_the_file) {
  Table_definition table = table_definition_parcels();
  Field_definition held = table.get_field("Owner");
  // Gives the held Owner something the file's OWNER lacks, which shows below which of the two was
  // kept.
  held.set_domain("Owners");
  table.alter_field(held);
  // The file decides which fields exist, and held definitions supply the details of those that
  // match by name. Kind is held but not found, so it goes; Extra is found but not held, so it is
  // added.
  std::vector<Field_definition> found = {field("OBJECTID", Value_type::object_id), field("OWNER", Value_type::text, 50),
                                         field("Extra", Value_type::int32)};
  // PK, unique over the object id alone, is left out, while Both stays although it starts with the
  // same field.
  std::vector<Index_definition> indexes = {Index_definition("PK", Index_type::unique, "OBJECTID"),
                                           Index_definition("Both", Index_type::ordinary, "OBJECTID", "Extra"),
                                           Index_definition("ByExtra", Index_type::ordinary, "Extra")};
  table.set_fields_and_indexes_(std::move(found), std::move(indexes));
  // ASSERT ends the test on a wrong count, so the element accesses below cannot run past the end.
  ASSERT_EQ(table.get_fields().size(), 3u);
  EXPECT_EQ(table.get_fields()[1].get_domain(), "Owners");  // the held definition wins
  EXPECT_EQ(table.get_fields()[2].get_name(), "Extra");
  ASSERT_EQ(table.get_indexes().size(), 2u);
  EXPECT_EQ(table.get_indexes()[0].get_name(), "Both");
}

TEST(Table_definition, subtypes) {
  Table_definition table = table_definition_parcels();
  Field_definition owner = table.get_field("Owner");
  owner.set_domain("Owners");
  owner.set_default_value(Row_value("nobody"));
  table.alter_field(owner);
  EXPECT_EQ(error_code_of([&] { table.add_subtype(1, "One"); }), subtypes_not_enabled);
  // The subtype field must exist and hold integers; Owner is text.
  EXPECT_EQ(error_code_of([&] { table.enable_subtypes("Owner", 1, "One"); }), subtype_field_not_integer);
  EXPECT_EQ(error_code_of([&] { table.enable_subtypes("Missing", 1, "One"); }), field_not_found);

  // Kind is int16, so codes run from -32768 to 32767: both ends are accepted and 32768 is refused.
  // The first subtype also becomes the default.
  table.enable_subtypes("Kind", -32768, "Lowest");
  EXPECT_EQ(table.get_subtype_field(), "Kind");
  EXPECT_EQ(table.get_default_subtype(), -32768);
  // The subtype field's own default follows the default subtype, held as a short to match int16.
  EXPECT_TRUE(table.get_field("Kind").get_default_value() == Row_value(short{-32768}));
  table.add_subtype(32767, "Highest");
  EXPECT_EQ(error_code_of([&] { table.add_subtype(32768, "Too high"); }), value_out_of_range);
  EXPECT_EQ(error_code_of([&] { table.add_subtype(32767, "Again"); }), subtype_exists);
  EXPECT_EQ(error_code_of([&] { table.set_default_subtype(5); }), item_not_found);
  // New subtypes take the field-level domain and default, never onto the subtype field.
  EXPECT_EQ(table.get_field("Owner").get_domain_for_subtype(32767), "Owners");
  EXPECT_TRUE(table.get_field("Owner").get_default_value_for_subtype(32767) == Row_value("nobody"));
  EXPECT_TRUE(table.get_field("Kind").get_default_value_for_subtype(32767).is_null());

  table.delete_subtype(-32768);
  // Deleting the default subtype sets the default back to 0. Settings that other fields held for
  // the deleted code go too.
  EXPECT_EQ(table.get_default_subtype(), 0);
  EXPECT_EQ(table.get_field("Owner").get_domain_for_subtype(-32768), "");
  table.delete_subtype(99);  // unknown: silent
  table.validate_subtypes();
  Field_definition stray = table.get_field("Owner");
  // alter_field accepts a setting for code 7, which no subtype has; it takes a call to
  // validate_subtypes() to notice.
  stray.set_domain_for_subtype(7, "Owners");
  table.alter_field(stray);
  EXPECT_EQ(error_code_of([&] { table.validate_subtypes(); }), invalid_subtype);

  Table_definition wide;
  wide.set_name("Wide");
  wide.add_field(field("Code", Value_type::int64), Create_option::fail_existing);
  // The lookup ignores case, but the table keeps the field's stored spelling.
  wide.enable_subtypes("code", 3, "Three");
  EXPECT_EQ(wide.get_subtype_field(), "Code");
  EXPECT_TRUE(wide.get_field("Code").get_default_value() == Row_value(3LL));
  wide.disable_subtypes();
  EXPECT_FALSE(wide.get_subtypes_enabled());
  EXPECT_TRUE(wide.get_subtypes().empty());
}

TEST(Table_definition, equality_and_copies) {
  Table_definition a = table_definition_parcels();
  Table_definition b;
  b.set_name("PARCELS");
  for (const char* name : {"Kind", "Owner", "OBJECTID"}) {
    b.add_field(a.get_field(name), Create_option::fail_existing);
  }
  Geometry::Envelope extent;
  extent.set_coords(0, 0, 1, 1);
  b.set_extent_(std::move(extent));
  EXPECT_TRUE(a == b);  // field order and extent take no part
  b.set_dataset_id_(7);
  // The id of a is still -1, which matches 7. Once a has 6, both ids are set and the tables
  // differ.
  EXPECT_TRUE(a == b);
  a.set_dataset_id_(6);
  EXPECT_FALSE(a == b);
  // The ids agree again, so the difference left is One against one: subtype names compare with
  // letter case.
  a.set_dataset_id_(7);
  a.enable_subtypes("Kind", 1, "One");
  b.enable_subtypes("Kind", 1, "one");
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(equal_dsid(-1, 7));
  EXPECT_TRUE(equal_dsid(7, 7));
  EXPECT_FALSE(equal_dsid(6, 7));

  const Table_definition copy(a);
  EXPECT_TRUE(copy == a);
  EXPECT_EQ(copy.get_original_name_(), copy.get_name());
}

TEST(Table_definition, catalog_columns) {
  struct Case {
    int shape;  // 0: no geometry field
    int subtype2;
  };
  for (const Case c : {Case{0x6C08, 4}, Case{0x201, 1}, Case{0x2206, 2}, Case{0x6407, 3}, Case{0, -1}}) {
    Table_definition table = table_definition_parcels();
    if (c.shape != 0) {
      table.add_field(Field_definition("Shape", Geometry::Geometry::Geometry_type(c.shape), 4326),
                      Create_option::fail_existing);
    }
    // The texts start as x and the numbers as 0, which no check below expects, so an output the
    // call leaves untouched makes the test fail.
    std::string path, info1 = "x", info2 = "x", text6 = "x", text7 = "x";
    int subtype1 = 0, subtype2 = 0, properties = 0;
    table.get_catalog_dataset_fields_(path, subtype1, subtype2, info1, info2, text6, text7, properties);
    EXPECT_EQ(path, "\\Parcels");
    EXPECT_EQ(subtype1, c.shape != 0 ? 1 : -1);
    EXPECT_EQ(subtype2, c.shape != 0 ? c.subtype2 : -1);
    EXPECT_EQ(info1, c.shape != 0 ? "Shape" : "");
    // Joined, the three texts are empty only if each one is.
    EXPECT_EQ(info2 + text6 + text7, "");
    EXPECT_EQ(properties, 1);
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
