// The open table by itself: row counts (through the edit view when change
// tracked), extent and spatial index, system fields, replaced ids,
// truncation with the tables of its relationship classes, closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/json_parser.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "geometry/model/envelope.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Table_schema;
using Geodatabase_test::parcels_definition;

// The fixture adds no state of its own. It gives these tests a suite name, while the base class
// creates a new geodatabase file before each test and closes it afterwards.
class Table_test : public Geodatabase_test::Table_database {};

TEST_F(Table_test, counts_the_current_rows) {
  add_table(parcels_definition("Owners", false));
  Table_definition tracked = parcels_definition("History", false);
  tracked.set_change_tracked(true);
  add_table(tracked);
  db_->execute_sql_("insert into Owners (OBJECTID, NAME, GlobalID) values (1, 'a', Next_GlobalID()), "
                    "(2, 'b', Next_GlobalID()), (3, 'c', Next_GlobalID())");
  // Through the edit view: the update and delete keep old versions in the
  // base table, which the count does not see.
  edit_at(1, "insert into History_evw (NAME, GlobalID) values ('a', Next_GlobalID()); "
             "insert into History_evw (NAME, GlobalID) values ('b', Next_GlobalID())");
  // The hours passed to edit_at rise with each edit, so this update ends the version of 'b' that
  // was written at hour 1 and starts a later one.
  edit_at(2, "update History_evw set NAME = 'c' where NAME = 'b'");
  edit_at(3, "delete from History_evw where NAME = 'a'");
  // Two inserts make two base rows, the update of 'b' to 'c' adds a third, and the delete of 'a'
  // ends its version without removing or adding a row.
  EXPECT_EQ(raw("select count(*) from History"), "3");

  EXPECT_EQ(Table_schema::open(db_, "Owners")->get_row_count(), 3);
  // Of the three base rows just the 'c' version is current. The raw count over the edit view must
  // give the same number, which ties get_row_count to that view.
  EXPECT_EQ(Table_schema::open(db_, "History")->get_row_count(), 1);
  EXPECT_EQ(raw("select count(*) from History_evw"), "1");
}

TEST_F(Table_test, extent_spatial_index_and_attachments) {
  add_table(parcels_definition("Parcels", true));
  add_table(parcels_definition("Owners", false));
  auto parcels = Table_schema::open(db_, "Parcels");
  EXPECT_TRUE(parcels->has_spindex());
  EXPECT_FALSE(Table_schema::open(db_, "Owners")->has_spindex());
  // Without attachments the name is empty, so a caller can test for them without handling an
  // error.
  EXPECT_EQ(parcels->get_attachment_table_name(), "");

  // A new envelope each time, from the definition's extent.
  EXPECT_TRUE(parcels->get_extent()->is_empty());
  Table_definition wider = parcels->describe();
  wider.set_extent_(Geometry::Envelope(1, 2, 3, 4));
  // The wider extent is set on a local definition and reaches the open table through
  // update_definition_. The calls to get_extent below therefore show what the table holds now,
  // without opening it again.
  parcels->update_definition_(wider, false);
  // Copies the bounds into an Envelope_2D, whose xmin to ymax can be read directly in the checks.
  const auto box_of = [](const Geometry::Envelope& envelope) {
    Geometry::Envelope_2D box;
    envelope.query_envelope(box);
    return box;
  };
  auto extent = parcels->get_extent();
  EXPECT_EQ(box_of(*extent).xmin, 1);
  EXPECT_EQ(box_of(*extent).ymax, 4);
  // Overwrites the envelope that was handed out. If the table shared that object, the next
  // get_extent would report an xmax of 9; the expected 3 is the definition's bound.
  extent->set_coords(0, 0, 9, 9);
  EXPECT_EQ(box_of(*parcels->get_extent()).xmax, 3);
}

TEST_F(Table_test, the_geometry_field_takes_the_srid_of_its_layer) {
  add_table(parcels_definition("Parcels", true));
  db_->execute_sql_("update GDB_Layers set srid = 4326 where table_name = 'Parcels'");
  auto parcels = Table_schema::open(db_, "Parcels");
  const Field_definition shape = parcels->describe().get_field("SHAPE");
  // An assertion that ends the test, because the next line dereferences the reference.
  ASSERT_TRUE(shape.get_spatial_ref());
  // The expected srid is read from the layer row in the file over a separate raw connection, so
  // the field is compared with what is stored. The raw query returns text, hence the conversion.
  EXPECT_EQ(shape.get_spatial_ref()->get_srid(), std::stoi(raw("select srid from GDB_Layers where table_name = 'Parcels'")));
}

TEST_F(Table_test, system_fields_follow_the_definition) {
  using Kind = Table::System_field;
  struct Case {
    const char* creator;
    const char* created;
    const char* editor;
    const char* edited;
    bool tracked;
    // The map compares names without regard to case, so lookups by entry name do not depend on the
    // spelling in the definition. This is also why WHO and who can stand for one entry.
    std::map<std::string, Kind, iless> expected;
  };
  const Case cases[] = {
      {"", "", "", "", false, {}},
      {"Creator", "Created", "Editor", "Edited", false,
       {{"Creator", Kind::editor_name}, {"Created", Kind::editor_time}, {"Editor", Kind::editor_name},
        {"Edited", Kind::editor_time}}},
      // One field for both names: one entry of kind editor_name.
      {"WHO", "", "who", "", false, {{"WHO", Kind::editor_name}}},
      {"", "", "", "", true, {{Change_tracking::GDB_FROM_DATE, Kind::from_date}, {Change_tracking::GDB_TO_DATE, Kind::to_date}}},
  };
  add_table(parcels_definition("Owners", false));
  auto table = Table_schema::open(db_, "Owners");
  // All cases run on the same open table, so each update_definition_ must rebuild the system
  // fields and not add to them. After the case with four editor fields, the WHO case must leave
  // exactly one.
  for (const Case& c : cases) {
    Table_definition definition = parcels_definition("Owners", false);
    // An empty creator means that editor tracking is not enabled at all, which the first and last
    // cases need. In the WHO case the two time fields are empty names and must yield no entries.
    if (*c.creator != '\0') definition.enable_editor_tracking(c.creator, c.created, c.editor, c.edited);
    definition.set_change_tracked(c.tracked);
    table->update_definition_(definition, false);
    const auto& fields = table->get_system_fields_();
    // The size check catches entries left over from the case before, which the loop over the
    // expected names would not notice.
    ASSERT_EQ(fields.size(), c.expected.size()) << c.creator;
    for (const auto& entry : c.expected) {
      // Must end the test on failure, since at() on the next line throws for a name that is not
      // there.
      ASSERT_EQ(fields.count(entry.first), 1u) << entry.first;
      EXPECT_EQ(fields.at(entry.first), entry.second) << entry.first;
    }
  }
}

TEST_F(Table_test, replaced_ids_overwrite_earlier_ones) {
  add_table(parcels_definition("Owners", false));
  auto table = Table_schema::open(db_, "Owners");
  // Maps temporary negative ids to the ids that replaced them. The second call merges into the
  // first: -10 goes from 5 to 7, while -11 keeps 6 although it is not mentioned again.
  table->row_ids_changed_({{-10, 5}, {-11, 6}});
  table->row_ids_changed_({{-10, 7}});
  EXPECT_EQ(table->get_negative_ids_(), (std::map<long long, long long>{{-11, 6}, {-10, 7}}));
}

TEST_F(Table_test, truncating_empties_the_relationship_tables) {
  add_table(parcels_definition("Parcels", true));
  add_table(parcels_definition("Owners", false));
  // A many-to-many class keeps its own table, Owns; a one-to-many one none.
  db_->execute_sql_("create table Owns (RID integer primary key, ParcelID int, OwnerID int); "
                    "insert into Owns (ParcelID, OwnerID) values (1, 1), (1, 2)");
  // Sells is a table that merely has the name of a one-to-many class. Its single row shows whether
  // truncation goes by the cardinality or by the existence of a table with that name.
  db_->execute_sql_("create table Sells (RID integer primary key); insert into Sells default values");
  Catalog_dataset& catalog = *db_->get_catalog_dataset_();
  for (const char* name : {"Owns", "Sells"}) {
    Relationship_class_definition relationship;
    relationship.set_name(name);
    relationship.set_origin_table("Parcels");
    relationship.set_origin_primary_key("OBJECTID");
    relationship.set_origin_foreign_key("ParcelID");
    relationship.set_destination_table("Owners");
    // Sells keeps the default cardinality, so the two classes differ in name and cardinality
    // alone.
    if (std::string(name) == "Owns") relationship.set_cardinality(Relationship_class_definition::Cardinality::many_to_many);
    catalog.create_item({Item_type::relationship_class, name}, relationship, nullptr);
    // Besides naming Parcels as its origin, the class is linked to the Parcels item in the
    // catalog, as a related dataset.
    catalog.create_relationship_between_items(Relationship_type::datasets_related_through,
                                              {Item_type::table, "Parcels"}, {Item_type::relationship_class, name});
  }
  db_->execute_sql_("insert into Parcels (OBJECTID, NAME, GlobalID) values (1, 'a', Next_GlobalID()), "
                    "(2, 'b', Next_GlobalID()); insert into Owners (OBJECTID, NAME, GlobalID) values (1, 'x', "
                    "Next_GlobalID())");

  Table_schema::open(db_, "Parcels")->truncate_table();
  EXPECT_EQ(raw("select count(*) from Parcels"), "0");
  EXPECT_EQ(raw("select count(*) from Owns"), "0");
  EXPECT_EQ(raw("select count(*) from Sells"), "1");
  // Owners is the destination of both classes, yet its row stays: truncating the origin clears the
  // link rows in Owns, not the related table.
  EXPECT_EQ(raw("select count(*) from Owners"), "1");
}

TEST_F(Table_test, the_layer_extent_grows_with_z_and_m) {
  Table_definition points = parcels_definition("Points", false);
  Field_definition shape("SHAPE", Geometry::Geometry::Geometry_type::point, 4326);
  shape.set_has_z(true);
  shape.set_has_m(true);
  points.add_field(shape, Create_option::fail_existing);
  add_table(points);
  const std::string extent = "select minx, miny, maxx, maxy, minz, maxz, minm, maxm from GDB_Layers where table_name = 'Points'";
  // A layer without rows has minimums above its maximums, so the first real envelope replaces all
  // four bounds by plain min and max. The z and m bounds start as NULL instead.
  EXPECT_EQ(rows(extent)[0], "9.999e+35|9.999e+35|-9.999e+35|-9.999e+35|NULL|NULL|NULL|NULL");

  Geometry::Envelope flat(1, 2, 3, 4);
  db_->update_extent_("Points", flat);
  EXPECT_EQ(rows(extent)[0], "1.0|2.0|3.0|4.0|NULL|NULL|NULL|NULL");
  // Merged bound by bound with (1, 2, 3, 4): minx falls to 0 and maxy rises to 5, while miny 2 and
  // maxx 3 stay. The z and m intervals replace NULL as they are.
  Geometry::Envelope deep(0, 3, 2, 5);
  deep.add_attribute(Geometry::Vertex_description::z);
  deep.set_interval(Geometry::Vertex_description::z, 0, 10, 20);
  deep.add_attribute(Geometry::Vertex_description::m);
  deep.set_interval(Geometry::Vertex_description::m, 0, -1, 1);
  // The quoted, lower-case name must reach the same layer row as Points.
  db_->update_extent_("\"points\"", deep);
  EXPECT_EQ(rows(extent)[0], "0.0|2.0|3.0|5.0|10.0|20.0|-1.0|1.0");
  // Without z and m the z and m bounds stay; an empty envelope changes nothing.
  db_->update_extent_("Points", Geometry::Envelope(-1, -1, 0, 0));
  db_->update_extent_("Points", Geometry::Envelope());
  EXPECT_EQ(rows(extent)[0], "-1.0|-1.0|3.0|5.0|10.0|20.0|-1.0|1.0");
}

TEST(Table_json, skipping_to_the_end_of_an_object) {
  // The parser stands on the opening brace of the outer object's member
  // "skip"; what follows the skipped object is read next.
  const struct {
    const char* text;
    // The token expected right after the skipped object. In the first case a skip that stopped at
    // the first closing brace would end inside "e"'s elder sibling "b" and meet another end_object
    // here, not a field name.
    Common::JSON_iterator::JSON_token after;
  } cases[] = {
      {R"({"a":1,"skip":{"b":{"c":[1,{"d":{}}]},"e":[[],{}]},"next":2})", Common::JSON_iterator::field_name},
      {R"({"a":1,"skip":{},"next":2})", Common::JSON_iterator::field_name},
      {R"({"a":1,"skip":{"b":"}"}})", Common::JSON_iterator::end_object},
  };
  for (const auto& c : cases) {
    Common::JSON_parser parser(c.text);
    parser.next_token();  // {
    // Has no check for the end of the text, so each case must contain a member named "skip".
    while (!(parser.current_token() == Common::JSON_iterator::field_name && parser.current_string() == "skip")) {
      parser.next_token();
    }
    parser.next_token();  // the object to skip
    // Must leave the parser on the closing brace of the skipped object and not beyond it, so that
    // the caller's next call reads what follows. The brace inside the string "}" must not count as
    // an end.
    Table::skip_to_end_object_(parser);
    EXPECT_EQ(parser.current_token(), Common::JSON_iterator::end_object) << c.text;
    EXPECT_EQ(parser.next_token(), c.after) << c.text;
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
