// Relationship classes through the database: their creation with catalog
// items, links and relationship tables, options, open and close, updates;
// relating rows under their cardinality and related rows in both
// directions, checked in the file through sqlite3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/relationship_class_schema.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/map_geometry.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Rows = std::vector<std::string>;

// The columns and links helpers read the schema and the catalog by SQL, while related goes through
// the class under test. A test can thus compare what the object answers with what the file holds.
class Relationship_classes : public Relationship_database {
 protected:
  // Gives the columns in table order with their declared types, such as "RID INTEGER,WELL_ID
  // int64", so one comparison covers names, types and order.
  std::string columns(const std::string& table) {
    return raw("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('" + table + "')");
  }
  // Follows the catalog links that end at the class back to the items they start from. SQLite's
  // group_concat skips nulls but keeps empty strings, so an item with an empty name shows as a
  // trailing comma.
  std::string links(const std::string& name) {
    return raw("SELECT group_concat(o.Name, ',') FROM GDB_ItemRelationships r JOIN GDB_Items o ON o.UUID = "
               "r.OriginID JOIN GDB_Items d ON d.UUID = r.DestID WHERE d.Name = 'main." + name + "'");
  }
  // Rows related to `ids` of `table`, as "target id|source id".
  Rows related(Relationship_class& relationship, const std::string& table, std::vector<long long> ids,
               const Query_filter* filter = nullptr, const std::string& source = "") {
    Cursor cursor = relationship.get_related(table, ids, filter);
    // The source ids come back under "table.field".
    const std::string placeholder = source + ".OBJECTID";
    // Rows are kept as the cursor delivers them, neither sorted nor freed of duplicates, so the
    // expected lists also fix the order and the repeats.
    Rows found;
    while (cursor.next()) {
      // The id before the bar belongs to the row that was found, the one after it to the given row
      // that led there. "2|1" is target row 2, reached from source row 1.
      found.push_back(std::to_string(cursor.get_id()) + "|" +
                      std::to_string(static_cast<long long>(cursor[placeholder])));
    }
    return found;
  }
};

// One-to-many without attributes needs no relationship table: the key stands in WELL_GID, a column
// of Samples itself. What the class leaves in the file is its catalog item and links.
TEST_F(Relationship_classes, a_simple_class_keeps_no_table) {
  make_table("Wells", {}, true);
  make_table("Samples", {{"WELL_GID", Value_type::guid}});
  auto definition = relationship("WellSamples", "Wells", "", "WELL_GID", "Samples", Cardinality::one_to_many);
  // Creation writes the defaults it chose back into the definition passed in, which is why the
  // test keeps that variable and reads the key from it.
  auto wells = db_->create(definition, Create_option::fail_existing);
  // The origin key defaults to the table's global-id field.
  EXPECT_EQ(definition.get_origin_primary_key(), "GlobalID");
  EXPECT_EQ(wells->describe().get_origin_primary_key(), "GlobalID");
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'WellSamples'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.WellSamples'"), "1");
  EXPECT_EQ(links("WellSamples"), "main.Wells,main.Samples,");  // the root folder last
  EXPECT_EQ(wells->get_destination_oid_field_(), "OBJECTID");
  EXPECT_EQ(wells->get_origin_global_id_field_(), "GlobalID");
  // Samples was made without global ids, and the class reports that as an empty name, not as an
  // error.
  EXPECT_EQ(wells->get_destination_global_id_field_(), "");

  // One class per pair of tables; another destination is fine.
  auto again = relationship("Again", "Wells", "", "WELL_GID", "Samples", Cardinality::one_to_many);
  // The class name is new, but Wells and Samples are already related, so creation is refused with
  // 79. The count below shows that the refusal leaves no catalog item behind.
  EXPECT_EQ(error_code_of([&] { create(again); }), 79);
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Again'"), "0");
  make_table("Logs", {{"WELL_GID", Value_type::guid}});
  create(relationship("WellLogs", "Wells", "", "WELL_GID", "Logs", Cardinality::one_to_many));
  // The list has plain names without the "main." of the catalog, and WellLogs comes first although
  // it was created last.
  EXPECT_EQ(Details::Relationship_class_schema::list(db_), (std::vector<std::string>{"WellLogs", "WellSamples"}));
}

// Many-to-many keeps its pairs in a table of its own, whose key columns take the type of the keys
// they point to: int64 for an object id, uuidtext for a global id.
TEST_F(Relationship_classes, relationship_tables_take_the_key_types) {
  make_table("Wells", {}, true);
  make_table("Samples", {}, true);
  make_table("Tags", {});
  create(relationship("ByOid", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many, false, "OBJECTID",
                      "TAG_ID"));
  EXPECT_EQ(columns("ByOid"), "RID INTEGER,WELL_ID int64,TAG_ID int64");
  // Origin 'c' marks indexes made by CREATE INDEX, so the count leaves out any that SQLite makes
  // itself for a constraint.
  EXPECT_EQ(raw("SELECT count(*) FROM pragma_index_list('ByOid') WHERE origin = 'c'"), "2");
  create(relationship("ByGid", "Wells", "", "WELL_GID", "Samples", Cardinality::many_to_many, false, "",
                      "SAMPLE_GID"));
  // The empty destination key fell back to the global id of Samples, so both keys are global ids
  // and the table gets a GlobalID column of its own.
  EXPECT_EQ(columns("ByGid"), "GlobalID uuidtext,RID INTEGER,WELL_GID uuidtext,SAMPLE_GID uuidtext");
  // A global-id key on one side only: no GlobalID column.
  create(relationship("Mixed", "Samples", "", "SAMPLE_GID", "Tags", Cardinality::many_to_many, false, "", "TAG_ID"));
  // Tags has no global ids, so its empty key falls back to the object id and TAG_ID becomes int64.
  EXPECT_EQ(columns("Mixed"), "RID INTEGER,SAMPLE_GID uuidtext,TAG_ID int64");
}

// Tracking on the origin alone is enough; Tags is not tracked. The class is one-to-many, but its
// NOTE attribute needs a place, so it gets a relationship table.
TEST_F(Relationship_classes, a_tracked_table_tracks_the_relationship_table) {
  make_table("Wells", {}, false, true);
  make_table("Tags", {});
  auto definition = relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::one_to_many, false,
                                 "OBJECTID", "TAG_ID");
  definition.add_field(Field_definition("NOTE", Value_type::text, Nullable::nullable, 20), Create_option::fail_existing);
  auto tagged = db_->create(definition, Create_option::fail_existing);
  // The definition asked for no tracking. Creation took it over from Wells and wrote it back here.
  EXPECT_TRUE(definition.get_change_tracked());
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Tagged_evw'"), "1");
  // Relationship rows go through the edit view with the next object id.
  tagged->create_relationship(1, 7, {{"NOTE", Row_value(std::string("a"))}});
  // Both tables are empty, yet the link is stored: keys that are object ids are written as given,
  // without a matching row. With no attributes passed, NOTE stays null.
  tagged->create_relationship(2, 8);
  EXPECT_EQ(rows("SELECT RID, WELL_ID, TAG_ID, NOTE FROM Tagged_evw ORDER BY RID"), (Rows{"1|1|7|a", "2|2|8|NULL"}));
}

TEST_F(Relationship_classes, options_open_close_and_delete) {
  make_table("Wells", {});
  make_table("Tags", {});
  auto definition =
      relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many, false, "OBJECTID",
                   "TAG_ID");
  auto tagged = db_->create(definition, Create_option::fail_existing);
  // This row makes the replacement below visible: Tagged must be empty afterwards.
  tagged->create_relationship(1, 1);

  // The description of the open class equals its definition, so use_existing returns the very
  // object already held.
  auto same = db_->describe<Relationship_class>("Tagged");
  EXPECT_EQ(db_->create(same, Create_option::use_existing), tagged);
  // Differs from the first definition in the composite flag alone. That is enough for use_existing
  // to refuse with 79 instead of returning a class that does not match.
  auto other = relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many, true,
                            "OBJECTID", "TAG_ID");
  EXPECT_EQ(error_code_of([&] { db_->create(other, Create_option::use_existing); }), 79);
  // Opening ignores letter case and finds the object already open, so no second object arises for
  // one class.
  EXPECT_EQ(db_->open<Relationship_class>("tagged"), tagged);

  // Replacing makes a new object over a new table. The old holder's object loses its database and
  // does not pass over to the new class.
  auto replaced = db_->create(other, Create_option::replace_existing);
  EXPECT_NE(replaced, tagged);
  EXPECT_FALSE(tagged->get_database_());
  EXPECT_TRUE(replaced->describe().get_composite());
  EXPECT_EQ(raw("SELECT count(*) FROM Tagged"), "0");

  // Closing takes the object out of the open ones, so the next open makes another. The closed
  // object still describes itself from what it holds.
  Details::Relationship_class_schema::close(replaced);
  auto reopened = db_->open<Relationship_class>("Tagged");
  EXPECT_NE(reopened, replaced);
  EXPECT_EQ(replaced->describe().get_name(), "Tagged");

  // Deletion reaches the object that is open, and the table and the catalog item go with it.
  // Deleting or opening the name again then fails with 35.
  db_->delete_item<Relationship_class>("Tagged");
  EXPECT_FALSE(reopened->get_database_());
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Tagged'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Tagged'"), "0");
  EXPECT_EQ(error_code_of([&] { db_->delete_item<Relationship_class>("Tagged"); }), 35);
  EXPECT_EQ(error_code_of([&] { db_->open<Relationship_class>("Tagged"); }), 35);
}

TEST_F(Relationship_classes, updates_alter_or_rewrite_and_follow_a_rename) {
  make_table("Wells", {});
  make_table("Tags", {});
  auto definition = relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many, false,
                                 "OBJECTID", "TAG_ID");
  auto tagged = db_->create(definition, Create_option::fail_existing);
  // The row is followed through both updates: adding a field with a rename, and dropping a field,
  // must each keep it.
  tagged->create_relationship(1, 2);

  auto changed = db_->describe<Relationship_class>("Tagged");
  changed.add_field(Field_definition("NOTE", Value_type::text, Nullable::nullable, 20), Create_option::fail_existing);
  // The new name and the new field go into one update. The description is a copy, so nothing
  // changes in the file before update is called.
  changed.set_name("Labels");
  db_->update(changed);
  EXPECT_EQ(raw("SELECT group_concat(name, ',') FROM pragma_table_info('Labels')"), "RID,WELL_ID,TAG_ID,NOTE");
  EXPECT_EQ(raw("SELECT WELL_ID || '|' || TAG_ID FROM Labels"), "1|2");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Labels'"), "1");
  // The rename keeps the open object: opening by the new name returns the same one, and its
  // description already says Labels.
  EXPECT_EQ(db_->open<Relationship_class>("Labels"), tagged);
  EXPECT_EQ(tagged->describe().get_name(), "Labels");

  // A fresh description is taken under the new name, since the class is no longer known as Tagged.
  auto dropped = db_->describe<Relationship_class>("Labels");
  dropped.delete_field("NOTE");
  db_->update(dropped);
  EXPECT_EQ(raw("SELECT group_concat(name, ',') FROM pragma_table_info('Labels')"), "RID,WELL_ID,TAG_ID");
  EXPECT_EQ(raw("SELECT count(*) FROM Labels"), "1");

  // A case-only difference from the origin's name names the destination.
  tagged->update_ids_("wells", "OID2", "GID2");
  // The origin is called Wells, and the comparison is exact, so "wells" falls through to the
  // destination side. The origin's field keeps its old name.
  EXPECT_EQ(tagged->get_destination_oid_field_(), "OID2");
  EXPECT_EQ(tagged->get_origin_oid_field_(), "OBJECTID");
}

TEST_F(Relationship_classes, table_changes_reach_their_classes) {
  auto wells = make_table("Wells", {});
  make_table("Tags", {});
  auto tagged = create(relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many,
                                    false, "OBJECTID", "TAG_ID"));
  tagged->create_relationship(1, 1);
  // Tracking the table tracks the relationship table, and the open class
  // follows.
  Table_definition changed = wells->describe();
  // The update is made on Wells alone; the class is not mentioned and must be reached through its
  // table.
  changed.set_change_tracked(true);
  db_->update(changed);
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Tagged_evw'"), "1");
  // The pair stored before tracking began shows through the new view, so switching over loses no
  // links.
  EXPECT_EQ(raw("SELECT WELL_ID || '|' || TAG_ID FROM Tagged_evw"), "1|1");
  EXPECT_TRUE(tagged->describe().get_change_tracked());
  // The object opened before the change now has to write through the view. Had it kept its old
  // state, the pair 2|2 would be missing below.
  tagged->create_relationship(2, 2);
  EXPECT_EQ(raw("SELECT group_concat(WELL_ID || '|' || TAG_ID, ',') FROM Tagged_evw"), "1|1,2|2");
  // Deleting the table deletes its classes with their tables.
  db_->delete_item<Table>("Wells");
  // Wells is one of the two tables of the class, and deleting it also cuts the open object from
  // the database. The pattern 'Tagged%' below covers the edit view as well as the table.
  EXPECT_FALSE(tagged->get_database_());
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Tagged%'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Tagged'"), "0");
}

TEST_F(Relationship_classes, key_queries) {
  // When the key is the object id itself, the bound value serves directly. For another key the
  // sub-select below turns the object id into the key of that row.
  EXPECT_EQ(get_key_query("T", "OBJECTID", "OBJECTID"), "?");
  EXPECT_EQ(get_key_query("T", "GlobalID", "OBJECTID"), "(select \"GlobalID\" from \"T\" where \"OBJECTID\" = ?)");
}

TEST_F(Relationship_classes, one_to_one_refuses_a_second_relationship) {
  make_table("Wells", {});
  make_table("Pumps", {{"WELL_ID", Value_type::int64}});
  auto pumps = create(relationship("WellPump", "Wells", "OBJECTID", "WELL_ID", "Pumps", Cardinality::one_to_one));
  // Two wells and two pumps with ids 1 and 2, unrelated at first, so each WELL_ID read below comes
  // from the calls under test.
  db_->execute_sql_("INSERT INTO Wells (OBJECTID) VALUES (1), (2); INSERT INTO Pumps (OBJECTID) VALUES (1), (2)");
  pumps->create_relationship(1, 1);
  // Well 1 already has pump 1, so a second pump is refused with 34, and pump 2 keeps its null key.
  // The limit is on the origin's side; a destination that is already related is moved instead.
  EXPECT_EQ(error_code_of([&] { pumps->create_relationship(1, 2); }), 34);
  EXPECT_EQ(rows("SELECT OBJECTID, WELL_ID FROM Pumps ORDER BY 1"), (Rows{"1|1", "2|NULL"}));
  // A destination already related moves to the new origin.
  pumps->create_relationship(2, 1);
  EXPECT_EQ(rows("SELECT WELL_ID FROM Pumps WHERE OBJECTID = 1"), Rows{"2"});
  // Unrelating clears the key whatever origin it names.
  pumps->delete_relationship(1, 1);
  EXPECT_EQ(rows("SELECT WELL_ID FROM Pumps WHERE OBJECTID = 1"), Rows{"NULL"});
}

TEST_F(Relationship_classes, relationship_rows_with_attributes) {
  make_table("Wells", {}, true);
  make_table("Tags", {}, true);
  auto one = relationship("OneMany", "Wells", "", "WELL_GID", "Tags", Cardinality::one_to_many, false, "",
                          "TAG_GID");
  one.add_field(Field_definition("NOTE", Value_type::text, Nullable::nullable, 20), Create_option::fail_existing);
  one.add_field(Field_definition("RANK", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
  auto one_many = create(one);
  // Fixed global ids let the stored keys be compared as literal text further down.
  db_->execute_sql_(
      "INSERT INTO Wells (OBJECTID, GlobalID) VALUES (1, '{00000000-0000-0000-0000-00000000000A}'), "
      "(2, '{00000000-0000-0000-0000-00000000000B}');"
      "INSERT INTO Tags (OBJECTID, GlobalID) VALUES (1, '{00000000-0000-0000-0000-0000000000C1}')");
  one_many->create_relationship(1, 1, {{"NOTE", Row_value(std::string("first"))}, {"RANK", Row_value(1)}});
  // The destination already has a relationship row: it moves and takes the
  // new values; nothing is inserted. A null value stays null.
  Row_value none;
  one_many->create_relationship(2, 1, {{"NOTE", Row_value(std::string("second"))}, {"RANK", none}});
  // Still one row: WELL_GID went from the id ending in A to the one ending in B, and RANK went
  // from 1 to null. The relationship row has a GlobalID of its own, 38 characters long: 36 for the
  // id and two braces.
  EXPECT_EQ(rows("SELECT WELL_GID, TAG_GID, NOTE, RANK, length(GlobalID) FROM OneMany"),
            Rows{"{00000000-0000-0000-0000-00000000000B}|{00000000-0000-0000-0000-0000000000C1}|second|NULL|38"});
  // An update touches just the fields it names, so NOTE stays "second". The empty map in the next
  // call is accepted and changes nothing.
  one_many->update_attributes(2, 1, {{"RANK", Row_value(5)}});
  one_many->update_attributes(2, 1, {});
  EXPECT_EQ(rows("SELECT NOTE, RANK FROM OneMany"), Rows{"second|5"});

  Row_value date(Common::Date_time::now());
  // A date does not fit the text field and is refused with 19. A geometry is refused as an
  // attribute with 53, here on the create call.
  EXPECT_EQ(error_code_of([&] { one_many->update_attributes(2, 1, {{"NOTE", date}}); }), 19);
  Row_value shape;
  shape = Geometry::Map_geometry(std::make_shared<Geometry::Point>(1.0, 2.0), nullptr);
  EXPECT_EQ(error_code_of([&] { one_many->create_relationship(1, 1, {{"NOTE", shape}}); }), 53);
  // Attribute names are names, never SQL: this one names no column.
  EXPECT_NE(error_code_of([&] { one_many->update_attributes(2, 1, {{"RANK = 9, NOTE", Row_value(std::string("x"))}}); }),
            -1);
  // The row is as it was before the refused calls, so none of them left a value behind.
  EXPECT_EQ(rows("SELECT NOTE, RANK FROM OneMany"), Rows{"second|5"});
  // With a relationship table, unrelating removes the row instead of clearing a key.
  one_many->delete_relationship(2, 1);
  EXPECT_EQ(raw("SELECT count(*) FROM OneMany"), "0");
}

TEST_F(Relationship_classes, many_to_many_inserts_every_time) {
  make_table("Wells", {});
  make_table("Tags", {});
  auto tagged = create(relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many,
                                    false, "OBJECTID", "TAG_ID"));
  tagged->create_relationship(1, 1);
  // The same pair again is neither refused nor merged, unlike the one-to-many class above, which
  // moves its row. A single delete then removes both copies, because it goes by the pair of keys.
  tagged->create_relationship(1, 1);
  EXPECT_EQ(raw("SELECT count(*) FROM Tagged"), "2");
  tagged->delete_relationship(1, 1);
  EXPECT_EQ(raw("SELECT count(*) FROM Tagged"), "0");
}

TEST_F(Relationship_classes, related_rows_in_both_directions) {
  make_table("Wells", {});
  make_table("Tags", {});
  auto tagged = create(relationship("Tagged", "Wells", "OBJECTID", "WELL_ID", "Tags", Cardinality::many_to_many,
                                    false, "OBJECTID", "TAG_ID"));
  db_->execute_sql_("INSERT INTO Wells (OBJECTID, NAME) VALUES (1, 'w1'), (2, 'w2'), (3, 'w3');"
                    "INSERT INTO Tags (OBJECTID, NAME) VALUES (1, 't1'), (2, 't2')");
  // Well 1 has tags 1 and 2, well 2 has tag 2, and well 3 has none. Tag 2 is thus shared, which
  // gives the repeated rows below.
  for (const auto& pair : {std::make_pair(1, 1), std::make_pair(1, 2), std::make_pair(2, 2)}) {
    tagged->create_relationship(pair.first, pair.second);
  }
  EXPECT_EQ(related(*tagged, "Wells", {1, 3}, nullptr, "Wells"), (Rows{"1|1", "2|1"}));
  // A target row related to two given rows comes twice.
  EXPECT_EQ(related(*tagged, "Tags", {1, 2}, nullptr, "Tags"), (Rows{"1|1", "1|2", "2|2"}));
  // Another letter case counts as the destination side.
  EXPECT_EQ(related(*tagged, "wells", {2}, nullptr, "Tags"), (Rows{"1|2", "2|2"}));
  // No ids is a valid request and gives an empty cursor, not an error and not every row.
  EXPECT_EQ(related(*tagged, "Wells", {}, nullptr, "Wells"), Rows{});

  Query_filter filter;
  // Both tables have a NAME column; the clause applies to the rows sought, here Tags. Tag t2 is
  // related to both given wells and so comes twice.
  filter.set_where_clause("NAME = 't2'");
  EXPECT_EQ(related(*tagged, "Wells", {1, 2}, &filter, "Wells"), (Rows{"2|1", "2|2"}));
}

TEST_F(Relationship_classes, a_spatial_filter_narrows_related_features) {
  Table_definition parcels_table = parcels_definition("Parcels", true);
  auto parcels = db_->create(parcels_table, Create_option::fail_existing);
  make_table("Notes", {{"PARCEL_ID", Value_type::int64}});
  auto notes = create(relationship("ParcelNotes", "Parcels", "OBJECTID", "PARCEL_ID", "Notes", Cardinality::one_to_many));
  // Parcel 1 lies at (1, 1) and parcel 2 at (10, 10), so the window from 0 to 2 used below holds
  // the first alone.
  for (double x : {1.0, 10.0}) {
    Row_value shape(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(x, x)));
    parcels->insert({{"SHAPE", shape}}, false);
  }
  db_->execute_sql_("INSERT INTO Notes (OBJECTID, PARCEL_ID) VALUES (1, 1), (2, 2)");
  Query_filter near_one;
  near_one.set_search_envelope(std::make_shared<Geometry::Envelope>(0, 0, 2, 2));
  // The search starts from Notes, so the rows found are parcels and the window tests their shapes.
  // Note 2 leads to parcel 2 outside it and drops out; without the filter it comes back.
  EXPECT_EQ(related(*notes, "Notes", {1, 2}, &near_one, "Notes"), Rows{"1|1"});
  EXPECT_EQ(related(*notes, "Notes", {1, 2}, nullptr, "Notes"), (Rows{"1|1", "2|2"}));
}

// The key is a column of Pumps, so relating a pump edits a tracked row and must leave a version in
// its history.
TEST_F(Relationship_classes, a_simple_class_on_a_tracked_destination_edits_through_its_view) {
  make_table("Wells", {});
  auto pumps_table = make_table("Pumps", {{"WELL_ID", Value_type::int64}}, false, true);
  auto pumps = create(relationship("WellPumps", "Wells", "OBJECTID", "WELL_ID", "Pumps", Cardinality::one_to_many));
  db_->execute_sql_("INSERT INTO Wells (OBJECTID) VALUES (1)");
  pumps_table->insert({{"NAME", Row_value(std::string("p"))}}, false);
  pumps->create_relationship(1, 1);
  // The history keeps the row's version without the key.
  EXPECT_EQ(rows("SELECT WELL_ID FROM Pumps ORDER BY gdb_from_date"), (Rows{"NULL", "1"}));
  // Pumps now holds two versions of pump 1. The search must find the current one once, which is
  // why the second next() has to fail.
  std::vector<long long> ids{1};
  Cursor related = pumps->get_related("Wells", ids);
  ASSERT_TRUE(related.next());
  EXPECT_EQ(related.get_id(), 1);
  EXPECT_FALSE(related.next());
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
