// Attachments through the table's manager and its cursors, checked in the
// file through sqlite3: the attachment table and class a table gets, keys by
// object id or global id, placeholders, lazy bytes, the rows without
// attachments, and the schema changes that enable and disable them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Rows = std::vector<std::string>;

TEST(Attachment_names, suffixes_go_inside_quotes) {
  EXPECT_EQ(attach_table_name("Parcels"), "Parcels__ATTACH");
  EXPECT_EQ(attach_rel_name("Parcels"), "Parcels__ATTACHREL");
  EXPECT_EQ(attach_table_name("\"My Parcels\""), "\"My Parcels__ATTACH\"");
  EXPECT_EQ(attach_rel_name("\"My Parcels\""), "\"My Parcels__ATTACHREL\"");
}

class Attachments : public Relationship_database {
 protected:
  std::string columns(const std::string& table) {
    return raw("SELECT group_concat(name || iif(pk, '', ' ' || \"notnull\"), ',') FROM pragma_table_info('" + table +
               "') WHERE name NOT LIKE 'gdb%'");
  }
  static Attachment with_bytes(const std::string& name, Byte_vector bytes) {
    Attachment attachment = Attachment::create_placeholder(0, name, "application/octet-stream", 0);
    attachment.set_data(std::move(bytes));
    return attachment;
  }
};

TEST_F(Attachments, tables_get_their_attachment_table_and_class) {
  auto by_oid = make_table("Wells", {}, false, true, true);
  auto by_gid = make_table("Parcels", {}, true, false, true);
  EXPECT_EQ(columns("Wells__ATTACH"), "ATTACHMENTID 1,REL_OBJECTID 1,CONTENT_TYPE 1,ATT_NAME 1,DATA_SIZE 1,DATA 0");
  EXPECT_EQ(columns("Parcels__ATTACH"),
            "ATTACHMENTID,REL_GLOBALID 1,CONTENT_TYPE 1,ATT_NAME 1,DATA_SIZE 1,DATA 0,GLOBALID 1");
  // The attachment table is change-tracked exactly as its table.
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Wells__ATTACH_evw'"), "1");
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Parcels__ATTACH_evw'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Wells__ATTACHREL'"), "1");
  EXPECT_EQ(by_oid->get_attachment_table_name(), "Wells__ATTACH");
  EXPECT_TRUE(by_oid->describe().get_attachments_enabled());
  EXPECT_EQ(db_->describe<Table>("Wells__ATTACH").get_attachment_base_table_(), "Wells");
  auto relationship = db_->describe<Relationship_class>("Parcels__ATTACHREL");
  EXPECT_TRUE(relationship.get_composite());
  EXPECT_TRUE(relationship.get_is_attachment_relationship());
  EXPECT_EQ(relationship.get_origin_primary_key(), "GlobalID");
  EXPECT_EQ(relationship.get_origin_foreign_key(), "REL_GLOBALID");
  EXPECT_EQ(make_table("Plain", {})->get_attachment_table_name(), "");

  // A second enabling meets the existing table.
  Table_definition wells = by_oid->describe();
  EXPECT_EQ(error_code_of([&] { Attachment_manager::enable_attachments(db_, wells); }), 79);
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name LIKE 'main.Wells__ATTACH%'"), "2");
}

TEST_F(Attachments, added_listed_read_updated_and_deleted) {
  auto wells = make_table("Wells", {}, false, false, true);
  wells->insert({{"NAME", Row_value(std::string("w1"))}}, false);
  wells->insert({{"NAME", Row_value(std::string("w2"))}}, false);
  auto manager = wells->get_attachment_manager_();
  ASSERT_TRUE(manager);

  Attachment photo = with_bytes("photo.jpg", {1, 2, 3});
  manager->add_attachment(1, photo);
  EXPECT_EQ(photo.get_id(), 1);
  // A positive id (one kept from the service) is written as it is.
  Attachment kept = Attachment::create_placeholder(40, "later.pdf", "application/pdf", 7);
  manager->add_attachment(1, kept);
  EXPECT_EQ(kept.get_id(), 40);
  EXPECT_EQ(rows("SELECT ATTACHMENTID, REL_OBJECTID, ATT_NAME, DATA_SIZE, length(DATA) FROM Wells__ATTACH ORDER BY 1"),
            (Rows{"1|1|photo.jpg|3|3", "40|1|later.pdf|7|NULL"}));

  std::vector<Attachment> listed = manager->get_attachments(1);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].get_name(), "photo.jpg");
  EXPECT_EQ(listed[0].get_parent_id(), 1);
  EXPECT_TRUE(listed[0].get_global_id().is_nil());
  EXPECT_TRUE(listed[0].has_data());
  EXPECT_EQ(listed[0].get_data(), (Byte_vector{1, 2, 3}));
  EXPECT_FALSE(listed[1].has_data());
  EXPECT_TRUE(listed[1].get_data().empty());
  EXPECT_TRUE(manager->get_attachments(2).empty());
  EXPECT_TRUE(manager->get_data(999).empty());

  // Renaming keeps the stored bytes.
  listed[0].set_name("renamed.jpg");
  manager->update_attachment(listed[0]);
  EXPECT_EQ(rows("SELECT ATT_NAME, hex(DATA) FROM Wells__ATTACH WHERE ATTACHMENTID = 1"), Rows{"renamed.jpg|010203"});
  // The placeholder's bytes arrive later.
  kept.set_data(Byte_vector{9});
  manager->update_attachment(kept);
  EXPECT_EQ(rows("SELECT DATA_SIZE, hex(DATA) FROM Wells__ATTACH WHERE ATTACHMENTID = 40"), Rows{"1|09"});

  // Deleting one of two leaves the row's mark alone; the last one marks it.
  EXPECT_FALSE(manager->has_no_attachments(1));
  manager->delete_attachment(1, listed[0]);
  EXPECT_FALSE(manager->has_no_attachments(1));
  manager->delete_attachment(1, kept);
  EXPECT_TRUE(manager->has_no_attachments(1));
  Attachment again = with_bytes("again.txt", {5});
  manager->add_attachment(1, again);
  EXPECT_FALSE(manager->has_no_attachments(1));

  // Deleting the row deletes its attachments (the class is composite).
  wells->delete_rows({1});
  EXPECT_EQ(raw("SELECT count(*) FROM Wells__ATTACH"), "0");
}

TEST_F(Attachments, through_cursors) {
  auto parcels = make_table("Parcels", {}, true, false, true);
  parcels->insert({{"NAME", Row_value(std::string("p"))}}, false);
  Query_filter filter;
  Cursor cursor = parcels->query(filter);
  ASSERT_TRUE(cursor.next());
  Attachment deed = with_bytes("deed.pdf", {7, 7});
  cursor.add_attachment(deed);
  EXPECT_EQ(raw("SELECT a.REL_GLOBALID = p.GlobalID AND length(a.GLOBALID) = 38 FROM Parcels__ATTACH a, Parcels p"),
            "1");
  std::vector<Attachment> listed = cursor.get_attachments();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].get_global_id().is_nil());
  EXPECT_EQ(listed[0].get_parent_global_id(), static_cast<boost::uuids::uuid>(cursor["GlobalID"]));
  EXPECT_FALSE(cursor.has_no_attachments());
  cursor.delete_attachment(listed[0]);
  EXPECT_TRUE(cursor.has_no_attachments());

  // A cursor over a query without an attachment manager does nothing.
  Cursor plain = db_->query("SELECT 1 AS OBJECTID");
  ASSERT_TRUE(plain.next());
  EXPECT_TRUE(plain.get_attachments().empty());
  plain.add_attachment(deed);
  plain.mark_no_attachments();
  EXPECT_TRUE(plain.has_no_attachments());
}

TEST_F(Attachments, schema_changes_switch_them) {
  auto wells = make_table("Wells", {});
  Table_definition changed = wells->describe();
  changed.enable_attachments();
  db_->update(changed);
  EXPECT_EQ(wells->get_attachment_table_name(), "Wells__ATTACH");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name = 'main.Wells__ATTACHREL'"), "1");

  changed = wells->describe();
  changed.set_change_tracked(true);
  db_->update(changed);
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Wells__ATTACH_evw'"), "1");

  changed = wells->describe();
  changed.disable_attachments();
  db_->update(changed);
  EXPECT_EQ(wells->get_attachment_table_name(), "");
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name = 'Wells__ATTACH'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name LIKE '%ATTACH%'"), "0");

  // Deleting a table deletes its attachment table and class.
  make_table("Parcels", {}, false, false, true);
  db_->delete_item<Table>("Parcels");
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Parcels%'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name LIKE '%Parcels%'"), "0");
}

// Enabled by the manager's own call, under a table opened before: the open
// table learns of it at once, as after an update of its definition, and its
// manager writes.
TEST_F(Attachments, enabled_under_an_open_table) {
  auto parcels = make_table("Parcels", {});
  parcels->insert({{"NAME", Row_value(std::string("p"))}}, false);
  Table_definition definition = parcels->describe();
  Attachment_manager::enable_attachments(db_, definition);
  EXPECT_EQ(parcels->get_attachment_table_name(), "Parcels__ATTACH");
  EXPECT_TRUE(parcels->describe().get_attachments_enabled());
  EXPECT_EQ(db_->open<Table>("Parcels"), parcels);
  auto manager = parcels->get_attachment_manager_();
  ASSERT_TRUE(manager);
  Attachment deed = with_bytes("deed.pdf", {7});
  manager->add_attachment(1, deed);
  EXPECT_EQ(rows("SELECT REL_OBJECTID, ATT_NAME FROM Parcels__ATTACH"), Rows{"1|deed.pdf"});
  ASSERT_EQ(manager->get_attachments(1).size(), 1u);
}

// Disabled by a manager made on the stack, under the same open table: the
// table learns of it at once, and every manager that still holds the gone
// attachment table or class (the table's own, one taken before, an
// attachment's) refuses with code 35 naming the table, rather than reading
// the deleted items. Enabling again gives the table a working manager.
TEST_F(Attachments, disabled_under_an_open_table) {
  auto parcels = make_table("Parcels", {});
  parcels->insert({{"NAME", Row_value(std::string("p1"))}}, false);
  parcels->insert({{"NAME", Row_value(std::string("p2"))}}, false);
  Table_definition definition = parcels->describe();
  Attachment_manager::enable_attachments(db_, definition);
  auto manager = parcels->get_attachment_manager_();
  ASSERT_TRUE(manager);
  Attachment deed = with_bytes("deed.pdf", {7});
  manager->add_attachment(1, deed);
  auto held = std::make_shared<Attachment_manager>(db_, "Parcels");
  std::vector<Attachment> listed = manager->get_attachments(1);
  ASSERT_EQ(listed.size(), 1u);

  Attachment_manager(db_, "Parcels").disable_attachments();
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Parcels__ATTACH%'"), "0");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name LIKE '%Parcels__ATTACH%'"), "0");
  EXPECT_EQ(db_->open<Table>("Parcels"), parcels);
  EXPECT_FALSE(parcels->describe().get_attachments_enabled());
  EXPECT_EQ(parcels->get_attachment_table_name(), "");
  EXPECT_FALSE(parcels->get_attachment_manager_());
  EXPECT_EQ(manager->get_attachment_table_name(), "");

  const std::string refused = "Attachments are not enabled on the table. Table: Parcels";
  Attachment survey = with_bytes("survey.pdf", {8});
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"get_attachments", [&] { manager->get_attachments(1); }},
      {"add_attachment", [&] { manager->add_attachment(2, survey); }},
      {"add_attachment by global id", [&] { manager->add_attachment(2, boost::uuids::uuid{}, survey); }},
      {"update_attachment", [&] { manager->update_attachment(deed); }},
      {"delete_attachment", [&] { manager->delete_attachment(1, deed); }},
      {"get_data of one held before", [&] { held->get_data(1); }},
      {"has_data of one held before", [&] { held->has_data(1); }},
      {"an attachment's get_data", [&] { listed[0].get_data(); }},
      {"set_change_tracked", [&] { held->set_change_tracked(true); }},
      {"truncate_table", [&] { manager->truncate_table(); }},
      {"trim_history", [&] { manager->trim_history(); }},
      {"delete_non_edited_rows", [&] { manager->delete_non_edited_rows(); }},
      {"disable_attachments again", [&] { held->disable_attachments(); }},
      {"a new manager's get_attachments", [&] { Attachment_manager(db_, "Parcels").get_attachments(1); }},
  };
  for (const auto& call : calls) {
    std::string text;
    EXPECT_EQ(error_code_of(call.second, &text), 35) << call.first;
    EXPECT_EQ(text, refused) << call.first;
  }
  EXPECT_EQ(survey.get_id(), 0);

  definition = parcels->describe();
  Attachment_manager::enable_attachments(db_, definition);
  EXPECT_EQ(parcels->get_attachment_table_name(), "Parcels__ATTACH");
  auto again = parcels->get_attachment_manager_();
  ASSERT_TRUE(again);
  again->add_attachment(2, survey);
  EXPECT_EQ(rows("SELECT REL_OBJECTID, ATT_NAME FROM Parcels__ATTACH"), Rows{"2|survey.pdf"});
  ASSERT_EQ(again->get_attachments(2).size(), 1u);
  // One that held the gone items stays refused.
  EXPECT_EQ(error_code_of([&] { manager->get_attachments(2); }), 35);

  // Disabled through the table's own manager, which the table alone holds
  // and drops meanwhile.
  again.reset();
  parcels->get_attachment_manager_()->disable_attachments();
  EXPECT_FALSE(parcels->get_attachment_manager_());
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Parcels__ATTACH%'"), "0");
  // A manager of a table that is deleted is refused too.
  definition = parcels->describe();
  Attachment_manager::enable_attachments(db_, definition);
  again = parcels->get_attachment_manager_();
  db_->delete_item<Table>("Parcels");
  EXPECT_EQ(error_code_of([&] { again->get_attachments(2); }), 35);
}

// Enabled, then disabled (by the manager and by an update), inside
// transactions that are rolled back: the open table says what the file
// holds afterwards. A manager taken meanwhile refuses (35) where it failed
// with code 0 on the gone table's SQL; the table's manager, and one taken
// before, write again; enabling again is 79 as the file holds them.
TEST_F(Attachments, rolled_back_enabling_and_disabling) {
  auto parcels = make_table("Parcels", {});
  parcels->insert({{"NAME", Row_value(std::string("p1"))}}, false);
  Table_definition definition = parcels->describe();
  auto transaction = db_->create_transaction();
  transaction->start();
  Attachment_manager::enable_attachments(db_, definition);
  const auto meanwhile = parcels->get_attachment_manager_();
  ASSERT_TRUE(meanwhile);
  transaction->abort();
  EXPECT_EQ(raw("SELECT count(*) FROM sqlite_master WHERE name LIKE 'Parcels__ATTACH%'"), "0");
  EXPECT_FALSE(parcels->describe().get_attachments_enabled());
  EXPECT_FALSE(parcels->get_attachment_manager_());
  std::string text;
  EXPECT_EQ(error_code_of([&] { meanwhile->get_attachments(1); }, &text), 35);
  EXPECT_EQ(text, "Attachments are not enabled on the table. Table: Parcels");

  definition = parcels->describe();
  Attachment_manager::enable_attachments(db_, definition);
  const auto before = parcels->get_attachment_manager_();
  Attachment deed = with_bytes("deed.pdf", {7});
  before->add_attachment(1, deed);
  const std::vector<std::pair<const char*, std::function<void()>>> disablings = {
      {"by the manager", [&] { parcels->get_attachment_manager_()->disable_attachments(); }},
      {"by an update", [&] {
         Table_definition changed = parcels->describe();
         changed.disable_attachments();
         db_->update(changed);
       }},
  };
  for (const auto& disabling : disablings) {
    SCOPED_TRACE(disabling.first);
    transaction->start();
    disabling.second();
    EXPECT_FALSE(parcels->get_attachment_manager_());
    transaction->abort();
    EXPECT_TRUE(parcels->describe().get_attachments_enabled());
    EXPECT_EQ(parcels->get_attachment_table_name(), "Parcels__ATTACH");
    ASSERT_TRUE(parcels->get_attachment_manager_());
    Attachment survey = with_bytes(std::string("survey ") + disabling.first, {8});
    parcels->get_attachment_manager_()->add_attachment(1, survey);
    EXPECT_EQ(before->get_attachments(1).size(), 2u);
    before->delete_attachment(1, survey);
    definition = parcels->describe();
    EXPECT_EQ(error_code_of([&] { Attachment_manager::enable_attachments(db_, definition); }), 79);
  }
  EXPECT_EQ(rows("SELECT REL_OBJECTID, ATT_NAME FROM Parcels__ATTACH"), Rows{"1|deed.pdf"});
}

// The attachment class and table deleted through delete_item under an open
// table: the table has attachments disabled, as after a disabling, where it
// kept a dead manager that a later enabling did not replace. Deleting the
// attachment table alone takes its class with it.
TEST_F(Attachments, items_deleted_under_an_open_table) {
  auto parcels = make_table("Parcels", {}, false, false, true);
  parcels->insert({{"NAME", Row_value(std::string("p1"))}}, false);
  const auto manager = parcels->get_attachment_manager_();
  db_->delete_item<Relationship_class>("Parcels__ATTACHREL");
  EXPECT_FALSE(parcels->describe().get_attachments_enabled());
  EXPECT_FALSE(parcels->get_attachment_manager_());
  db_->delete_item<Table>("Parcels__ATTACH");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name LIKE '%Parcels__ATTACH%'"), "0");
  EXPECT_EQ(error_code_of([&] { manager->get_attachments(1); }), 35);

  Table_definition definition = parcels->describe();
  Attachment_manager::enable_attachments(db_, definition);
  ASSERT_TRUE(parcels->get_attachment_manager_());
  Attachment deed = with_bytes("deed.pdf", {7});
  parcels->get_attachment_manager_()->add_attachment(1, deed);
  EXPECT_EQ(rows("SELECT REL_OBJECTID, ATT_NAME FROM Parcels__ATTACH"), Rows{"1|deed.pdf"});
  EXPECT_EQ(error_code_of([&] { manager->get_attachments(1); }), 35);

  db_->delete_item<Table>("Parcels__ATTACH");
  EXPECT_EQ(raw("SELECT count(*) FROM GDB_Items WHERE Name LIKE '%Parcels__ATTACH%'"), "0");
  EXPECT_FALSE(parcels->describe().get_attachments_enabled());
  EXPECT_FALSE(parcels->get_attachment_manager_());
}

TEST_F(Attachments, unedited_rows_of_gone_parents) {
  auto wells = make_table("Wells", {}, false, true, true);
  wells->insert({{"NAME", Row_value(std::string("w1"))}}, false);
  wells->insert({{"NAME", Row_value(std::string("w2"))}}, false);
  auto manager = wells->get_attachment_manager_();
  Attachment one = with_bytes("one", {1});
  Attachment two = with_bytes("two", {2});
  manager->add_attachment(1, one);
  manager->add_attachment(2, two);
  // Without a replica the last acknowledged upload is the epoch: every
  // version is an edit since then, and nothing goes.
  wells->delete_non_edited_rows();
  EXPECT_EQ(raw("SELECT count(*) FROM Wells__ATTACH"), "2");
  // Versions older than the moment are unedited; the parent of "two" is gone
  // from the table's current rows.
  db_->execute_sql_("UPDATE Wells SET gdb_from_date = 2440000 WHERE OBJECTID = 1");
  db_->execute_sql_("DELETE FROM Wells WHERE OBJECTID = 2");
  db_->execute_sql_("UPDATE Wells__ATTACH SET gdb_from_date = 2440000");
  manager->delete_non_edited_rows();
  EXPECT_EQ(rows("SELECT ATT_NAME FROM Wells__ATTACH"), Rows{"one"});
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
