// Tables, feature classes and relationship classes held while their items
// are deleted, replaced or their creation rolled back: every call that
// reaches the file refuses with 35 naming the item, and the file (read
// through sqlite3) keeps what it holds, a new item of the same name
// included; what the object holds answers. A held domain is the detached
// copy its deletion leaves. A rolled-back deletion opens the held table
// again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/catalog/domain_schema.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/range_domain.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "geometry/model/envelope.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Rows = std::vector<std::string>;

class Held_after_deletion : public Relationship_database {
 protected:
  // Parcels as parcels_definition makes it (a point feature class when
  // asked), with attachments when asked, and one row named `row`.
  std::shared_ptr<Table> parcels(bool feature_class, bool attachments, const std::string& row,
                                 Create_option option = Create_option::fail_existing) {
    Table_definition definition = parcels_definition("Parcels", feature_class);
    if (attachments) definition.enable_attachments();
    auto table = db_->create(definition, option);
    table->insert({{"NAME", Row_value(row)}}, false);
    return table;
  }
  // The calls a holder makes on a table, each refused once it is deleted.
  static std::vector<std::pair<const char*, std::function<void(Table&)>>> table_calls() {
    const Row_map row{{"NAME", Row_value(std::string("late"))}};
    return {
        {"get_row_count", [](Table& t) { t.get_row_count(); }},
        {"query", [](Table& t) { t.query(Query_filter()); }},
        {"insert", [row](Table& t) { t.insert(row, false); }},
        {"update", [row](Table& t) { t.update(1, row); }},
        {"delete_rows", [](Table& t) { t.delete_rows({1}); }},
        {"truncate_table", [](Table& t) { t.truncate_table(); }},
        {"validate_for_insert", [row](Table& t) { t.validate_for_insert(row); }},
        {"get_relationship_classes", [](Table& t) { t.get_relationship_classes(); }},
        {"get_related", [](Table& t) {
           std::vector<long long> ids{1};
           t.get_related("Parcels__ATTACHREL", ids);
         }},
        {"has_changes", [](Table& t) { t.has_changes(Difference_from::last_sync); }},
        {"get_inserted_rows_count", [](Table& t) { t.get_inserted_rows_count(Difference_from::last_sync); }},
        {"is_edited", [](Table& t) { t.is_edited(1); }},
        {"revert_changes", [](Table& t) { t.revert_changes(Difference_from::last_sync, boost::none); }},
        {"trim_history", [](Table& t) { t.trim_history(); }},
        {"delete_non_edited_rows", [](Table& t) { t.delete_non_edited_rows(); }},
        {"get_read_only_fields_", [](Table& t) { t.get_read_only_fields_(); }},
        {"use_last_upload_as_transaction_time", [](Table& t) { t.use_last_upload_as_transaction_time(true); }},
    };
  }
  // Every call refused with 35 "The <kind> was deleted. <label>: <name>".
  template <class Item, class Calls>
  void expect_refused(Item& item, const Calls& calls, const std::string& refusal) {
    for (const auto& call : calls) {
      std::string text;
      EXPECT_EQ(error_code_of([&] { call.second(item); }, &text), 35) << call.first;
      EXPECT_EQ(text, refusal) << call.first;
    }
  }
};

// Calls x deletions x (table, feature class) x (with, without attachments);
// the held attachment table too. Each died on a null database (SIGSEGV).
TEST_F(Held_after_deletion, every_call_on_a_table_refuses) {
  struct Deletion {
    const char* what;
    const char* held;  // the held table's name
    bool needs_attachments;
    // Makes the table (returns the held one), then deletes it; what the file
    // holds afterwards under the name "Parcels".
    std::function<std::shared_ptr<Table>(bool, bool)> make;
    std::function<void(bool, bool)> remove;
    Rows file_rows;  // SELECT NAME FROM Parcels, or {"none"} without the table
  };
  std::unique_ptr<Transaction> transaction;
  const Deletion deletions[] = {
      {"delete_item", "Parcels", false,
       [&](bool fc, bool att) { return parcels(fc, att, "old"); },
       [&](bool, bool) { db_->delete_item<Table>("Parcels"); }, Rows{"none"}},
      {"replaced by a new table of the name", "Parcels", false,
       [&](bool fc, bool att) { return parcels(fc, att, "old"); },
       [&](bool fc, bool att) { parcels(fc, att, "new", Create_option::replace_existing); },
       Rows{"new"}},
      {"creation rolled back", "Parcels", false,
       [&](bool fc, bool att) {
         transaction = db_->create_transaction();
         transaction->start();
         return parcels(fc, att, "old");
       },
       [&](bool, bool) { transaction->abort(); }, Rows{"none"}},
      {"the attachment table of a deleted table", "Parcels__ATTACH", true,
       [&](bool fc, bool att) {
         parcels(fc, att, "old");
         return db_->open<Table>("Parcels__ATTACH");
       },
       [&](bool, bool) { db_->delete_item<Table>("Parcels"); }, Rows{"none"}},
  };
  for (const Deletion& deletion : deletions) {
    for (bool feature_class : {false, true}) {
      for (bool attachments : {false, true}) {
        if (deletion.needs_attachments && !attachments) continue;
        SCOPED_TRACE(std::string(deletion.what) + (feature_class ? ", feature class" : ", table") +
                     (attachments ? ", attachments" : ""));
        std::shared_ptr<Table> held = deletion.make(feature_class, attachments);
        std::shared_ptr<Attachment_manager> manager = held->get_attachment_manager_();
        const Table_definition before = held->describe();
        deletion.remove(feature_class, attachments);

        expect_refused(*held, table_calls(), std::string("The table was deleted. Table: ") + deletion.held);
        if (manager) {
          EXPECT_EQ(error_code_of([&] { manager->get_attachments(1); }), 35);
        }
        // What the object holds answers.
        EXPECT_EQ(held->describe().get_name(), deletion.held);
        EXPECT_TRUE(held->get_extent()->equals(before.get_extent()));
        EXPECT_EQ(held->get_attachment_table_name(), "");
        // The file: no table, or the new one untouched by the held object.
        const bool kept = deletion.file_rows != Rows{"none"};
        EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Parcels'"), kept ? "1" : "0");
        if (kept) {
          EXPECT_EQ(rows("SELECT NAME FROM Parcels"), deletion.file_rows);
          EXPECT_NE(db_->open<Table>("Parcels"), held);
          EXPECT_EQ(db_->open<Table>("Parcels")->get_row_count(), 1);
        } else {
          // Neither a description nor an open of the name takes the held
          // table's definition for the file's.
          EXPECT_EQ(error_code_of([&] { db_->describe<Table>(deletion.held); }), 35);
          EXPECT_EQ(error_code_of([&] { db_->open<Table>(deletion.held); }), 35);
        }
        if (db_->exists_(Item_type::table, "Parcels")) db_->delete_item<Table>("Parcels");
        transaction.reset();
      }
    }
  }
}

// A deletion that is rolled back opens the held table, its attachment
// manager and its relationship classes again; a table closed by its holder
// stays closed.
TEST_F(Held_after_deletion, a_rolled_back_deletion_opens_the_table_again) {
  auto held = parcels(true, true, "old");
  boost::uuids::uuid parent{};
  {
    Cursor row = held->query(Query_filter());
    ASSERT_TRUE(row.next());
    parent = row.get_global_id();
  }
  Attachment attachment = Attachment::create_placeholder(0, "deed.pdf", "application/pdf", 0);
  held->get_attachment_manager_()->add_attachment(1, parent, attachment);
  auto closed = make_table("Wells", {});
  Details::Table_schema::close(closed);
  auto transaction = db_->create_transaction();
  transaction->start();
  db_->delete_item<Table>("Parcels");
  db_->delete_item<Table>("Wells");
  EXPECT_EQ(error_code_of([&] { held->get_row_count(); }), 35);
  transaction->abort();

  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name IN ('Parcels', 'Parcels__ATTACH')"), "2");
  EXPECT_EQ(held->get_row_count(), 1);
  EXPECT_EQ(db_->open<Table>("Parcels"), held);
  held->insert({{"NAME", Row_value(std::string("again"))}}, false);
  EXPECT_EQ(rows("SELECT NAME FROM Parcels ORDER BY OBJECTID"), (Rows{"old", "again"}));
  ASSERT_TRUE(held->get_attachment_manager_());
  EXPECT_EQ(held->get_attachment_manager_()->get_attachments(1).size(), 1u);
  std::string text;
  EXPECT_EQ(error_code_of([&] { closed->get_row_count(); }, &text), 35);
  EXPECT_EQ(text, "The table was closed. Table: Wells");
}

// Relationship classes: calls x deletions (the class, its origin table, its
// destination table, its creation rolled back). Each died on a null
// database; a relate wrote the destination's key.
TEST_F(Held_after_deletion, every_call_on_a_relationship_class_refuses) {
  const std::vector<std::pair<const char*, std::function<void(Relationship_class&)>>> calls = {
      {"create_relationship", [](Relationship_class& c) { c.create_relationship(1, 1); }},
      {"create_relationship with attributes", [](Relationship_class& c) { c.create_relationship(1, 1, Row_map()); }},
      {"update_attributes", [](Relationship_class& c) { c.update_attributes(1, 1, Row_map()); }},
      {"delete_relationship", [](Relationship_class& c) { c.delete_relationship(1, 1); }},
      {"get_related", [](Relationship_class& c) {
         std::vector<long long> ids{1};
         c.get_related("Owners", ids);
       }},
  };
  std::unique_ptr<Transaction> transaction;
  const std::pair<const char*, std::function<void()>> deletions[] = {
      {"the class", [&] { db_->delete_item<Relationship_class>("Owns"); }},
      {"its origin table", [&] { db_->delete_item<Table>("Owners"); }},
      {"its destination table", [&] { db_->delete_item<Table>("Wells"); }},
      {"its creation rolled back", [&] { transaction->abort(); }},
  };
  for (const auto& deletion : deletions) {
    SCOPED_TRACE(deletion.first);
    const bool rolled_back = std::string(deletion.first) == "its creation rolled back";
    if (rolled_back) {
      transaction = db_->create_transaction();
      transaction->start();
    }
    make_table("Owners", {})->insert({{"NAME", Row_value(std::string("o"))}}, false);
    make_table("Wells", {{"OWNER", Value_type::int64}})->insert({{"NAME", Row_value(std::string("w"))}}, false);
    auto owns = create(relationship("Owns", "Owners", "OBJECTID", "OWNER", "Wells", Cardinality::one_to_many));
    deletion.second();

    expect_refused(*owns, calls, "The relationship class was deleted. Relationship class: Owns");
    EXPECT_EQ(owns->describe().get_name(), "Owns");
    if (!rolled_back) {
      EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Owns'"), "0");
      if (db_->exists_(Item_type::table, "Wells")) {
        EXPECT_EQ(rows("SELECT OWNER FROM Wells"), Rows{"NULL"});
      }
    }
    for (const char* table : {"Owners", "Wells"}) {
      if (db_->exists_(Item_type::table, table)) db_->delete_item<Table>(table);
    }
    transaction.reset();
  }
}

// A domain is a value: the holder of a deleted one keeps the detached copy,
// which answers; the database no longer knows the name.
TEST_F(Held_after_deletion, a_deleted_domain_is_a_detached_copy) {
  Range_domain depth("Depth", Value_type::float64);
  depth.set_min_value(Row_value(0.0));
  depth.set_max_value(Row_value(10.0));
  auto held = Details::Range_domain_schema::create(db_, depth, Create_option::fail_existing);
  Details::Domain_schema::delete_item(db_, "Depth");
  EXPECT_TRUE(held->is_valid(Row_value(5.0)));
  EXPECT_FALSE(held->is_valid(Row_value(11.0)));
  EXPECT_EQ(error_code_of([&] { Details::Domain_schema::describe(db_, "Depth"); }), 35);
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
