// Writes the medium refuses: a full disk (the connection's max_page_count
// reached) and read-only files and directories. Every writing call of the
// engine gives its geodatabase error, the file keeps what it held before the
// transaction, and the database goes on working once there is room.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/harnesses/harness_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;

// The geodatabase errors of SQLITE_FULL and SQLITE_READONLY, and of a
// failing SQL function: a full disk met inside the engine's own SQL
// functions (the row-id generator the edit view's trigger calls) reaches the
// caller as the function's error, "… failed with SQLite error 13 …".
constexpr int full_error = 11;
constexpr int function_error = 0;
constexpr int read_only_error = 6;

// One writing call; `k` makes each attempt write something new. A call
// that does not grow the file (a change-tracked delete ends versions in
// place) cannot meet a full disk.
struct Write_case {
  const char* name;
  bool grows;
  std::function<void(Database& db, int k)> write;
};

const std::vector<Write_case>& write_cases() {
  static const std::vector<Write_case> cases = {
      {"insert", true,
       [](Database& db, int k) { db.open<Table>("Parcels")->insert(parcel_row(k, k % 90, k % 45), false); }},
      {"update", true,
       [](Database& db, int k) { db.open<Table>("Parcels")->update(1 + k % 4, parcel_row(k, k % 90, 1)); }},
      {"delete", false, [](Database& db, int k) { db.open<Table>("Parcels")->delete_rows({5 + k}); }},
      {"attachment", true,
       [](Database& db, int) {
         Attachment attachment = Attachment::create_placeholder(0, "a.bin", "application/octet-stream", 0);
         attachment.set_data(Byte_vector(3000, 7));
         db.open<Table>("Parcels")->get_attachment_manager_()->add_attachment(1, attachment);
       }},
      {"relationship", true,
       [](Database& db, int k) {
         const long long note = db.open<Table>("Notes")->insert({{"NAME", Row_value(std::string(40, 'n'))}}, false);
         db.open<Relationship_class>("ParcelNotes")->create_relationship(1 + k % 4, note);
       }},
      {"new table", true,
       [](Database& db, int k) {
         Table_definition table("Extra" + std::to_string(k));
         table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
         table.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 50),
                         Create_option::fail_existing);
         db.create(table, Create_option::fail_existing);
       }},
      {"transaction", true,
       [](Database& db, int k) {
         auto transaction = db.create_transaction();
         transaction->start();
         try {
           auto parcels = db.open<Table>("Parcels");
           for (int i = 0; i < 3; ++i) parcels->insert(parcel_row(k, i, k % 45), false);
           auto inner = db.create_transaction();
           inner->start();
           parcels->update(1, parcel_row(k, 2, 2));
           inner->commit();
           transaction->commit();
         } catch (...) {
           // The caller's part: a failed transaction is aborted.
           transaction->abort();
           throw;
         }
       }},
  };
  return cases;
}

class Refused_write : public Harness_database {
 protected:
  void SetUp() override {
    Harness_database::SetUp();
    auto parcels = db_->open<Table>("Parcels");
    auto transaction = db_->create_transaction();
    transaction->start();
    // Rows 1 to 4 stay for updates and relationships; later ones are deleted.
    for (int k = 0; k < 400; ++k) parcels->insert(parcel_row(k, k % 90, k % 45), false);
    transaction->commit();
  }
};

TEST_F(Refused_write, a_full_disk_fails_each_write_and_leaves_the_file_as_before) {
  for (const Write_case& write : write_cases()) {
    if (!write.grows) continue;
    SCOPED_TRACE(write.name);
    const long long pages = std::stoll(raw("PRAGMA page_count"));
    // A few pages of room, so that the writes meet the limit at different points.
    db_->execute_sql_("PRAGMA max_page_count = " + std::to_string(pages + 3));
    int code = -1;
    std::string before;
    std::string text;
    int k = 0;
    for (; k < 300 && code == -1; ++k) {
      before = file_contents(path_);
      code = error_code_of([&] { write.write(*db_, k); }, &text);
    }
    ASSERT_TRUE(code == full_error || code == function_error) << code << " " << text << " after " << k << " writes";
    EXPECT_FALSE(db_->in_transaction());
    EXPECT_EQ(file_contents(path_), before);
    EXPECT_EQ(raw("PRAGMA integrity_check"), "ok");
    // With room again the same write lands.
    db_->execute_sql_("PRAGMA max_page_count = 1073741823");
    const std::string full = file_contents(path_);
    EXPECT_EQ(error_code_of([&] { write.write(*db_, k + 1000); }), -1);
    EXPECT_NE(file_contents(path_), full);
  }
}

// Runs every write in an unprivileged process (file modes bind root too
// otherwise) on the file opened through the engine; true when each gave
// `code`, or any error for `code` -1, and reading worked.
bool every_write_refused(const std::string& path, int code, bool read_only) {
  return run_unprivileged([&] {
    bool ok = true;
    auto db = Database::open_database(path);
    if (db->is_read_only_() != read_only) {
      std::fprintf(stderr, "opened read-only: %d\n", db->is_read_only_());
      ok = false;
    }
    if (db->list_(Item_type::table).empty()) ok = false;
    for (const Write_case& write : write_cases()) {
      std::string text;
      const int got = error_code_of([&] { write.write(*db, 7); }, &text);
      if (got == -1 || (code != -1 && got != code) || db->in_transaction()) {
        std::fprintf(stderr, "%s: %d %s\n", write.name, got, text.c_str());
        ok = false;
      }
    }
    Database::close(db);
    return ok;
  });
}

TEST_F(Refused_write, read_only_files_and_directories_refuse_writes_and_stay_as_they_were) {
  Database::close(db_);
  ::chmod(dir_.path.c_str(), 0755);
  const std::string bytes = file_bytes(path_);
  {
    SCOPED_TRACE("read-only file");
    ::chmod(path_.c_str(), 0444);
    EXPECT_TRUE(every_write_refused(path_, read_only_error, true));
    EXPECT_EQ(file_bytes(path_), bytes);
  }
  {
    SCOPED_TRACE("read-only directory");
    // A writable file in a directory where no journal can be made.
    ::chmod(path_.c_str(), 0644);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(path_.c_str(), 65534, 65534), 0);
    }
    ::chmod(dir_.path.c_str(), 0555);
    EXPECT_TRUE(every_write_refused(path_, -1, false));
    ::chmod(dir_.path.c_str(), 0755);
    EXPECT_EQ(file_bytes(path_), bytes);
    EXPECT_FALSE(std::filesystem::exists(path_ + "-journal"));
  }
  db_ = Database::open_database(path_);
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
