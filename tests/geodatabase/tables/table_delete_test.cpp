// Row deletion with its cascade, checked in the file through sqlite3 after
// each delete: three tables with a composite, a simple and a many-to-many
// class and attachments; cycles of composite classes; related rows from the
// table's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Rows = std::vector<std::string>;

// Parcels (with attachments) own Owners through a composite class, have
// Notes through a simple class, and Owners and Notes relate many-to-many.
class Cascade : public Relationship_database {
 protected:
  void build(bool owners_tracked) {
    parcels_ = make_table("Parcels", {}, true, false, true);
    owners_ = make_table("Owners", {{"PARCEL_ID", Value_type::int64}}, false, owners_tracked);
    notes_ = make_table("Notes", {{"PARCEL_ID", Value_type::int64}});
    create(relationship("ParcelOwners", "Parcels", "OBJECTID", "PARCEL_ID", "Owners", Cardinality::one_to_many, true));
    create(relationship("ParcelNotes", "Parcels", "OBJECTID", "PARCEL_ID", "Notes", Cardinality::one_to_many));
    owner_notes_ = create(relationship("OwnerNotes", "Owners", "OBJECTID", "OWNER_ID", "Notes",
                                       Cardinality::many_to_many, false, "OBJECTID", "NOTE_ID"));
    for (const char* name : {"p1", "p2"}) parcels_->insert({{"NAME", Row_value(std::string(name))}}, false);
    const long long owners[][2] = {{1, 1}, {2, 1}, {3, 2}};
    for (const auto& owner : owners) {
      owners_->insert({{"NAME", Row_value("o" + std::to_string(owner[0]))}, {"PARCEL_ID", Row_value(owner[1])}},
                      false);
    }
    for (long long parcel : {1LL, 2LL}) {
      notes_->insert({{"NAME", Row_value("n" + std::to_string(parcel))}, {"PARCEL_ID", Row_value(parcel)}}, false);
    }
    owner_notes_->create_relationship(1, 1);
    owner_notes_->create_relationship(3, 2);
    owner_notes_->create_relationship(2, 2);
    Query_filter all;
    all.set_order_by("OBJECTID");
    Cursor cursor = parcels_->query(all);
    while (cursor.next()) {
      Attachment attachment = Attachment::create_placeholder(0, "photo.jpg", "image/jpeg", 0);
      attachment.set_data(Byte_vector{1, 2, static_cast<unsigned char>(cursor.get_id())});
      cursor.add_attachment(attachment);
    }
  }
  Rows current_owners() const {
    return select(owners_->describe().get_change_tracked() ? "SELECT OBJECTID FROM Owners_evw ORDER BY 1"
                                                           : "SELECT OBJECTID FROM Owners ORDER BY 1");
  }

  std::shared_ptr<Table> parcels_;
  std::shared_ptr<Table> owners_;
  std::shared_ptr<Table> notes_;
  std::shared_ptr<Relationship_class> owner_notes_;
};

TEST_F(Cascade, deleting_an_origin_row_follows_every_class) {
  build(false);
  ASSERT_EQ(select("SELECT OWNER_ID, NOTE_ID FROM OwnerNotes ORDER BY 1"), (Rows{"1|1", "2|2", "3|2"}));
  ASSERT_EQ(select("SELECT DATA_SIZE, length(DATA) FROM Parcels__ATTACH"), (Rows{"3|3", "3|3"}));

  parcels_->delete_rows({1});
  EXPECT_EQ(select("SELECT OBJECTID FROM Parcels"), Rows{"2"});
  EXPECT_EQ(current_owners(), Rows{"3"});
  EXPECT_EQ(select("SELECT OBJECTID, PARCEL_ID FROM Notes ORDER BY 1"), (Rows{"1|NULL", "2|2"}));
  EXPECT_EQ(select("SELECT OWNER_ID, NOTE_ID FROM OwnerNotes"), Rows{"3|2"});
  EXPECT_EQ(select("SELECT a.REL_GLOBALID = p.GlobalID FROM Parcels__ATTACH a, Parcels p"), Rows{"1"});

  // A destination row goes alone: its origin stays.
  owners_->delete_rows({3});
  EXPECT_EQ(select("SELECT OBJECTID FROM Parcels"), Rows{"2"});
  EXPECT_EQ(select("SELECT count(*) FROM OwnerNotes"), Rows{"0"});
  EXPECT_EQ(select("SELECT count(*) FROM Notes"), Rows{"2"});
}

TEST_F(Cascade, a_tracked_destination_keeps_its_deletions_as_history) {
  build(true);
  // The owners were inserted a day ago (a row deleted at the moment of its
  // insert leaves no version at all).
  db_->execute_sql_("UPDATE Owners SET gdb_from_date = gdb_from_date - 1");
  parcels_->delete_rows({1});
  EXPECT_EQ(current_owners(), Rows{"3"});
  // The owners of parcel 1 are closed versions, not gone: a plain origin
  // still deletes a tracked destination through its edit view.
  EXPECT_EQ(select("SELECT OBJECTID FROM Owners WHERE gdb_to_date < julianday('9999-12-31 23:59:59') ORDER BY 1"),
            (Rows{"1", "2"}));
  // The relationship table is tracked with its origin: its current rows.
  EXPECT_EQ(select("SELECT OWNER_ID FROM OwnerNotes_evw ORDER BY 1"), Rows{"3"});
}

TEST_F(Cascade, a_failing_step_leaves_the_whole_cascade_undone) {
  build(false);
  // The composite destination's table refuses the delete half way through.
  db_->execute_sql_("CREATE TRIGGER no_owner_deletes BEFORE DELETE ON Owners BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_NE(error_code_of([&] { parcels_->delete_rows({1}); }), -1);
  EXPECT_EQ(select("SELECT OBJECTID FROM Parcels ORDER BY 1"), (Rows{"1", "2"}));
  EXPECT_EQ(select("SELECT OBJECTID, PARCEL_ID FROM Notes ORDER BY 1"), (Rows{"1|1", "2|2"}));
  EXPECT_EQ(select("SELECT count(*) FROM Parcels__ATTACH"), Rows{"2"});
}

TEST_F(Cascade, checks_and_classes_that_do_not_cascade) {
  build(false);
  EXPECT_EQ(error_code_of([&] { parcels_->delete_rows({}); }), 67);
  parcels_->delete_rows_({}, true);
  // An origin named in another letter case is another table.
  make_table("Extras", {{"PARCEL_ID", Value_type::int64}});
  create(relationship("ParcelExtras", "parcels", "OBJECTID", "PARCEL_ID", "Extras", Cardinality::one_to_many, true));
  db_->execute_sql_("INSERT INTO Extras (NAME, PARCEL_ID) VALUES ('e', 2)");
  parcels_->delete_rows({2, 99});
  EXPECT_EQ(select("SELECT OBJECTID FROM Parcels"), Rows{"1"});
  EXPECT_EQ(select("SELECT count(*) FROM Extras"), Rows{"1"});
  EXPECT_EQ(parcels_->get_relationship_classes(),
            (std::vector<std::string>{"Parcels__ATTACHREL", "ParcelOwners", "ParcelNotes", "ParcelExtras"}));
}

TEST_F(Cascade, related_rows_from_the_table) {
  build(false);
  std::vector<long long> ids{1};
  Cursor owners = parcels_->get_related("ParcelOwners", ids);
  Rows names;
  while (owners.next()) names.push_back(owners["NAME"]);
  EXPECT_EQ(names, (Rows{"o1", "o2"}));
  EXPECT_EQ(error_code_of([&] { parcels_->get_related("Nowhere", ids); }), 35);
  // No service description maps relationship ids.
  EXPECT_EQ(error_code_of([&] { parcels_->get_related(0LL, ids); }), 35);
}

// Composite classes that lead back: A to B to A, and a table to itself.
class Composite_cycle : public Relationship_database {};

TEST_F(Composite_cycle, every_row_of_a_cycle_goes_once) {
  auto a = make_table("A", {{"B_ID", Value_type::int64}});
  auto b = make_table("B", {{"A_ID", Value_type::int64}});
  create(relationship("AB", "A", "OBJECTID", "A_ID", "B", Cardinality::one_to_many, true));
  create(relationship("BA", "B", "OBJECTID", "B_ID", "A", Cardinality::one_to_many, true));
  // A1 -> B1 -> A2 -> B2 -> A1; A3 and B3 stand apart.
  db_->execute_sql_("INSERT INTO A (OBJECTID, B_ID) VALUES (1, 2), (2, 1), (3, NULL)");
  db_->execute_sql_("INSERT INTO B (OBJECTID, A_ID) VALUES (1, 1), (2, 2), (3, NULL)");
  a->delete_rows({1});
  EXPECT_EQ(select("SELECT OBJECTID FROM A"), Rows{"3"});
  EXPECT_EQ(select("SELECT OBJECTID FROM B"), Rows{"3"});
}

TEST_F(Composite_cycle, a_table_related_to_itself) {
  auto t = make_table("Tree", {{"PARENT", Value_type::int64}});
  create(relationship("Children", "Tree", "OBJECTID", "PARENT", "Tree", Cardinality::one_to_many, true));
  db_->execute_sql_("INSERT INTO Tree (OBJECTID, PARENT) VALUES (1, NULL), (2, 1), (3, 2), (4, 4), (5, 4)");
  t->delete_rows({1});
  EXPECT_EQ(select("SELECT OBJECTID FROM Tree ORDER BY 1"), (Rows{"4", "5"}));
  t->delete_rows({4});
  EXPECT_EQ(select("SELECT count(*) FROM Tree"), Rows{"0"});
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
