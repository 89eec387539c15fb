// The database's editor identity as its open tables see it: the workspace
// item's user and realm changed and stored, the name kept, and tables that
// were open before stamping the new name; checked through SQLite.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Table_schema;
using Geodatabase_test::error_code_of;
using Geodatabase_test::parcels_definition;
using Rows = std::vector<std::string>;

class Database_tables_test : public Geodatabase_test::Table_database {
 protected:
  // Writes behind the engine's back through a connection of the test's own.
  void raw_write(const std::string& sql) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
  }
  std::string workspace() {
    const std::string document = raw("SELECT Definition FROM GDB_Items WHERE Name = 'Workspace'");
    const auto text = [&](const std::string& element) {
      const auto open = document.find("<" + element + ">");
      if (open == std::string::npos) return std::string("-");
      const auto start = open + element.size() + 2;
      return document.substr(start, document.find("</" + element + ">") - start);
    };
    return text("User") + "|" + text("Realm");
  }
};

TEST_F(Database_tables_test, the_editor_identity_is_stored_and_told_to_open_tables) {
  Table_definition definition = parcels_definition("Parcels", false);
  definition.enable_editor_tracking();
  add_table(definition);
  auto parcels = Table_schema::open(db_, "Parcels");
  EXPECT_EQ(db_->get_editor_tracking_name_(), "Kaldo_Anonymous");

  // A realm without a user is still anonymous.
  db_->set_realm("north");
  EXPECT_EQ(workspace(), "-|north");  // no User element
  EXPECT_EQ(db_->get_editor_tracking_name_(), "Kaldo_Anonymous");
  db_->set_user("ana");
  EXPECT_EQ(workspace(), "ana|north");
  EXPECT_EQ(db_->get_editor_tracking_name_(), "ana@north");
  EXPECT_EQ(parcels->get_editor_tracking_name_(), "ana@north");
  parcels->insert({{"NAME", "a"}}, false);
  EXPECT_EQ(rows("select created_user, last_edited_user from Parcels"), Rows{"ana@north|ana@north"});

  // The name is kept, not read again.
  raw_write("UPDATE GDB_Items SET Definition = replace(Definition, '<User>ana</User>', '<User>bo</User>') "
            "WHERE Name = 'Workspace'");
  EXPECT_EQ(db_->get_editor_tracking_name_(), "ana@north");
  // The next change starts from the stored item.
  db_->set_realm("");
  EXPECT_EQ(db_->get_editor_tracking_name_(), "bo");
  parcels->update(1, {{"NAME", "b"}});
  EXPECT_EQ(rows("select created_user, last_edited_user from Parcels"), Rows{"ana@north|bo"});

  // Without a workspace item nothing changes.
  raw_write("DELETE FROM GDB_Items WHERE Name = 'Workspace'");
  EXPECT_EQ(error_code_of([&] { db_->set_user("cy"); }), 35);
  EXPECT_EQ(db_->get_editor_tracking_name_(), "bo");
  EXPECT_EQ(parcels->get_editor_tracking_name_(), "bo");
}

TEST_F(Database_tables_test, a_closed_table_is_not_told) {
  add_table(parcels_definition("Parcels", false));
  auto parcels = Table_schema::open(db_, "Parcels");
  Table_schema::close(parcels);
  db_->set_user("ana");
  EXPECT_EQ(parcels->get_editor_tracking_name_(), "Kaldo_Anonymous");
  EXPECT_EQ(Table_schema::open(db_, "Parcels")->get_editor_tracking_name_(), "ana");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
