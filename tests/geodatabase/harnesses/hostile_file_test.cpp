// Damaged and hostile files: cut short, a header byte flipped, a foreign
// application id, catalog rows with broken XML, without their definition or
// naming a table that is gone, a trigger another tool dropped. Opening gives
// the documented error, naming the file, and writes nothing to a file it
// refuses, or opens and serves what is sound; nothing crashes (these run
// under AddressSanitizer).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/harnesses/harness_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;

// The SQLite error of a statement, "The database file is corrupt.", "The
// database file can't be opened.", "File exists, but is not a SQLite
// database.", "Invalid XML." and "Item not found in the database." (a file
// without the catalog); -1 for no error.
constexpr int sql_error = 0;
constexpr int corrupt = 9;
constexpr int cannot_open = 12;
constexpr int not_a_database = 25;
constexpr int invalid_xml = 28;
constexpr int not_a_geodatabase = 35;
constexpr int opens = -1;

void run_sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

void cut_to(const std::string& path, long size) { ASSERT_EQ(::truncate(path.c_str(), size), 0); }

void flip_byte(const std::string& path, long offset) {
  std::string bytes = file_bytes(path);
  ASSERT_LT(offset, static_cast<long>(bytes.size()));
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0xff);
  write_file(path, bytes);
}

struct Hostile_case {
  const char* name;
  std::function<void(const std::string& path)> damage;
  // What opening the file gives.
  int open_code;
  // When it opens: what opening each table or relationship class gives.
  std::vector<std::pair<std::string, int>> items;
  // When Parcels opens: what inserting a parcel gives.
  int insert_code = opens;
  // The item that an item's Invalid XML names: the one whose document broke.
  std::string broken_item = "";
  // The text of a refusal, "%s" standing for the path; the path alone when
  // empty. An item's refusal as corrupt has the same form.
  std::string refusal = "";
};

std::string with_path(const std::string& form, const std::string& path) {
  std::string text = form.empty() ? "%s" : form;
  return text.replace(text.find("%s"), 2, path);
}

class Hostile_file : public Harness_database {
 protected:
  void SetUp() override {
    Harness_database::SetUp();
    auto parcels = db_->open<Table>("Parcels");
    for (int k = 0; k < 300; ++k) parcels->insert(parcel_row(k, k % 90, k % 45), false);
    db_->open<Table>("Notes")->insert({{"NAME", Row_value(std::string("n"))}}, false);
    Database::close(db_);
  }

  // The item opened the way its type opens.
  static void open_item(Database& db, const std::string& name) {
    if (name == "ParcelNotes") {
      db.open<Relationship_class>(name);
    } else {
      db.open<Table>(name)->get_row_count();
    }
  }
};

TEST_F(Hostile_file, opening_gives_the_documented_error_or_serves_what_is_sound) {
  const std::vector<std::pair<std::string, int>> all_sound = {
      {"Parcels", opens}, {"Notes", opens}, {"ParcelNotes", opens}};
  const std::vector<Hostile_case> cases = {
      // An empty file is an empty SQLite database: no catalog.
      {"cut to nothing",
       [](const std::string& p) { cut_to(p, 0); },
       not_a_geodatabase,
       {},
       opens,
       "",
       "%s: not a geodatabase (a SQLite database without its catalog)"},
      // Another application's SQLite database: tables, but not the catalog.
      {"catalog dropped",
       [](const std::string& p) { run_sql(p, "drop table GDB_Items"); },
       not_a_geodatabase,
       {},
       opens,
       "",
       "%s: not a geodatabase (a SQLite database without its catalog)"},
      {"removed", [](const std::string& p) { ::unlink(p.c_str()); }, cannot_open, {}},
      {"a text file", [](const std::string& p) { write_file(p, "name,x,y\nA,1,2\n"); }, not_a_database, {}},
      {"cut inside the header", [](const std::string& p) { cut_to(p, 50); }, corrupt, {}},
      {"cut to its first page", [](const std::string& p) { cut_to(p, 4096); }, corrupt, {}},
      {"cut in half", [](const std::string& p) { cut_to(p, file_bytes(p).size() / 2); }, corrupt, {}},
      {"flipped magic byte", [](const std::string& p) { flip_byte(p, 0); }, not_a_database, {}},
      {"flipped page size byte", [](const std::string& p) { flip_byte(p, 16); }, not_a_database, {}},
      {"foreign application id", [](const std::string& p) { run_sql(p, "PRAGMA application_id = 42"); }, opens,
       all_sound},
      {"broken table XML",
       [](const std::string& p) {
         run_sql(p, "update GDB_Items set Definition = '<DETableInfo xsi:type=' where Name = 'main.Notes'");
       },
       opens,
       {{"Parcels", opens}, {"Notes", invalid_xml}},
       opens,
       "Notes"},
      // Opening finds the workspace item; a table needs its document.
      {"broken workspace XML",
       [](const std::string& p) { run_sql(p, "update GDB_Items set Definition = '<' where Name = 'Workspace'"); },
       opens,
       {{"Parcels", invalid_xml}, {"Notes", invalid_xml}},
       opens,
       "Workspace"},
      // Catalog rows that lost their definition: the workspace's (read as the
      // file opens) and a relationship class's. Both were refused as null
      // values (code 55) naming no item.
      {"workspace row without its definition",
       [](const std::string& p) { run_sql(p, "update GDB_Items set Definition = null where Name = 'Workspace'"); },
       corrupt,
       {},
       opens,
       "",
       "The definition of item \"Workspace\" is missing. Table: GDB_Items, object id: 2, field: Definition (file: "
       "%s)"},
      {"relationship class row without its definition",
       [](const std::string& p) {
         run_sql(p, "update GDB_Items set Definition = null where Name = 'main.ParcelNotes'");
       },
       opens,
       // The tables read their relationship classes as they open.
       {{"Parcels", corrupt}, {"Notes", corrupt}, {"ParcelNotes", corrupt}},
       opens,
       "",
       "The definition of item \"ParcelNotes\" is missing. Table: GDB_Items, object id: 8, field: Definition "
       "(file: %s)"},
      {"catalog row of a dropped table",
       [](const std::string& p) { run_sql(p, "drop table Notes"); },
       opens,
       {{"Parcels", opens}, {"Notes", sql_error}}},
      // The edit view cannot take the row: the insert fails, nothing lands.
      {"dropped edit-view trigger", [](const std::string& p) { run_sql(p, "drop trigger Parcels_evw_insert"); }, opens,
       all_sound, sql_error},
  };
  for (const Hostile_case& hostile : cases) {
    SCOPED_TRACE(hostile.name);
    Temp_directory dir;
    const std::string path = dir.file("hostile.geodatabase");
    write_file(path, file_bytes(path_));
    hostile.damage(path);
    const std::string damaged = file_bytes(path);
    std::shared_ptr<Database> db;
    std::string text;
    EXPECT_EQ(error_code_of([&] { db = Database::open_database(path); }, &text), hostile.open_code) << text;
    if (db == nullptr) {
      EXPECT_EQ(text, with_path(hostile.refusal, path)) << "a refused file is named";
      EXPECT_EQ(file_bytes(path), damaged) << "a refused file was written";
      continue;
    }
    for (const auto& [name, code] : hostile.items) {
      EXPECT_EQ(error_code_of([&, &name = name] { open_item(*db, name); }, &text), code) << name << ": " << text;
      if (code == invalid_xml) {
        EXPECT_EQ(text, hostile.broken_item) << "the item whose document is broken is named";
      }
      if (code == corrupt) {
        EXPECT_EQ(text, with_path(hostile.refusal, path)) << "the damaged row and the file are named";
      }
    }
    if (!hostile.items.empty() && hostile.items.front() == std::make_pair(std::string("Parcels"), opens)) {
      const std::string rows_before = file_contents(path);
      EXPECT_EQ(error_code_of([&] { db->open<Table>("Parcels")->insert(parcel_row(1, 2, 3), false); }, &text),
                hostile.insert_code)
          << text;
      if (hostile.insert_code != opens) {
        EXPECT_EQ(file_contents(path), rows_before);
      }
    }
    Database::close(db);
  }
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
