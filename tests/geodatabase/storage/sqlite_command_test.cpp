// Commands: preparing, typed binds and reads (checked against what SQLite
// stored), stepping, column lookups by name and the generated insert,
// update and delete statements.
#include "geodatabase/storage/sqlite_command.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geometry/model/geometry.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::Raw_db;
using Geodatabase_test::Temp_directory;

// Each test has its own file with one table t, whose columns cover the declared types that the
// typed getters read.
class Sqlite_command_test : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("c.geodatabase");
    db_ = Sqlite::create_database(path_, false, 4096);
    db_->execute_sql_(
        "create table t (oid integer primary key, i16 int16, i32 int32, i64 int64, g uuidtext, f32 float32, "
        "f64 float64, d realdate, s text, b blob, editor text)");
  }
  // A raw connection after the engine's is closed.
  Raw_db raw() {
    // The engine's connection is closed first, so the raw one sees the finished file. As db_
    // cannot run statements after this, a test calls raw() once its work with the engine is done.
    db_->get_connection_().close();
    return Raw_db(path_);
  }
  std::unique_ptr<Database_command> writer(Database_command::Type type, std::vector<std::string> fields) {
    auto command = db_->create_database_command_();
    command->set_table_to_write("t");
    // Table, fields and object id field must be set before prepare, which generates the SQL from
    // them.
    command->set_fields_to_write(fields);
    command->set_oid_field("oid");
    command->prepare(type, nullptr);
    return command;
  }

  Temp_directory dir_;
  std::string path_;
  std::shared_ptr<Database> db_;
};

TEST_F(Sqlite_command_test, prepare_takes_exactly_one_statement) {
  // Code -1 means that nothing was thrown. Code 0 goes with SQLite's own errors, whose text is
  // followed by the SQL in brackets. A closing semicolon does not make a second statement, and a
  // comment alone counts as no statement.
  const struct {
    std::string sql;
    Database_command::Type type;
    int code;
    std::string text;
  } cases[] = {{"select 1; select 2", Database_command::query, 56, "select 1; select 2"},
               {"", Database_command::query, 57, ""},
               {"", Database_command::other, 57, ""},
               {"-- only a comment", Database_command::other, 57, "-- only a comment"},
               {"selec 1", Database_command::query, 0, "near \"selec\": syntax error[selec 1]"},
               {"select 1;", Database_command::query, -1, ""}};
  for (const auto& c : cases) {
    auto command = db_->create_database_command_();
    command->set_sql(c.sql);
    std::string text;
    EXPECT_EQ(error_code_of([&] { command->prepare(c.type, nullptr); }, &text), c.code) << c.sql;
    EXPECT_EQ(text, c.text) << c.sql;
  }
}

// A statement that fails is named, with what SQLite says of it: a function
// the engine lacks, a spatial SQL function's own refusal (a spatial
// reference the file lacks), a parameter past the statement's, new binds on
// a command that has run and was not reset. A command is reused by
// clear_bindings (or reset) between runs.
TEST_F(Sqlite_command_test, failures_name_the_statement_and_what_sqlite_says) {
  db_->execute_sql_("select CreateOGCTables(); create table towns (name text)");
  const std::string lacking = "select ST_SRID(s) from t";
  const std::string no_srid = "select AddGeometryColumn(NULL, 'towns', 'geom', 12345, 'point')";
  const std::string insert = "insert into t (s) values (?)";
  // One command is shared by the last two cases and the lines after the loop, so the order of the
  // cases matters: the bad index is tried before the command has run.
  Command again = db_->create_command(insert);
  const struct {
    int code;
    std::string text;
    std::function<void()> call;
  } cases[] = {
      {0, "no such function: ST_SRID[" + lacking + "]", [&] { db_->query(lacking); }},
      {0, "no such function: ST_SRID[" + lacking + "]", [&] { db_->execute_sql_(lacking); }},
      {0, "AddGeometryColumn: srid not found.[" + no_srid + "]", [&] { db_->query(no_srid).next(); }},
      {0, "AddGeometryColumn: srid not found.[" + no_srid + "]", [&] { db_->create_command(no_srid).execute(); }},
      {0, "AddGeometryColumn: srid not found.[" + no_srid + "]", [&] { db_->execute_sql_(no_srid); }},
      {24, "column index out of range[" + insert + "]", [&] { again.bind(2, 1); }},
      {20, "the command has run: it is bound again after clear_bindings or reset[" + insert + "]",
       [&] {
         again.bind(1, std::string("a"));
         again.execute();
         // Refused because the execute above has stepped the statement. Without the error the new
         // value could be lost unnoticed.
         again.bind(1, std::string("b"));
       }},
  };
  for (const auto& c : cases) {
    std::string text;
    EXPECT_EQ(error_code_of(c.call, &text), c.code) << c.text;
    EXPECT_EQ(text, c.text);
  }
  // The refused bind left no trace: after clearing, the command stores b once, and the table holds
  // a,b.
  again.clear_bindings();
  again.bind(1, std::string("b"));
  again.execute();
  EXPECT_EQ(raw().text("select group_concat(s) from t"), "a,b");
}

TEST_F(Sqlite_command_test, typed_values_round_trip_in_their_storage_classes) {
  boost::uuids::uuid guid;
  // The bytes run from A0 to AF, so each shows its own position and a swapped byte order would be
  // visible in the stored text.
  for (int i = 0; i < 16; ++i) guid.data[i] = static_cast<std::uint8_t>(0xA0 + i);
  const auto when = Common::Date_time::from_unix_milliseconds(1700000000000LL);
  auto insert = writer(Database_command::insert, {"i16", "i32", "i64", "g", "f32", "f64", "d", "s", "b"});
  insert->bind(1, short(-1));
  insert->bind(2, -2147483647 - 1);
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest value has no
  // literal of its own.
  insert->bind(3, 9007199254740993LL);
  // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
  // return 9007199254740992.
  insert->bind(4, guid);
  insert->bind(5, 1.25f);
  insert->bind(6, 0.1);
  insert->bind(7, when);
  // The length is given because the text holds a zero byte: c, a, f, two bytes for the accented
  // letter, the zero and x make 7. Stopping at the zero would lose the x.
  insert->bind(8, std::string("caf\xC3\xA9\0x", 7));
  insert->bind(9, Byte_vector{0, 1, 255});
  insert->execute();
  EXPECT_EQ(insert->get_inserted_rowid(), 1);

  Cursor rows = db_->query("select * from t");
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(static_cast<short>(rows["i16"]), -1);
  EXPECT_EQ(static_cast<int>(rows["i32"]), -2147483647 - 1);
  EXPECT_EQ(static_cast<long long>(rows["i64"]), 9007199254740993LL);
  EXPECT_EQ(static_cast<boost::uuids::uuid>(rows["g"]), guid);
  EXPECT_EQ(static_cast<float>(rows["f32"]), 1.25f);
  EXPECT_EQ(static_cast<double>(rows["f64"]), 0.1);
  // Dates are stored as a Julian day in a double, which cannot hold each millisecond exactly, so 1
  // ms is allowed.
  EXPECT_NEAR(static_cast<double>(static_cast<Common::Date_time>(rows["d"]).to_unix_milliseconds()),
              1700000000000.0, 1.0);
  EXPECT_EQ(static_cast<std::string>(rows["s"]), std::string("caf\xC3\xA9\0x", 7));
  EXPECT_EQ(static_cast<Byte_vector>(rows["b"]), (Byte_vector{0, 1, 255}));
  // Row values take the column's type from its declaration.
  EXPECT_EQ(Row_value(rows["i16"]).get_type(), Value_type::int16);
  EXPECT_EQ(Row_value(rows["g"]).get_type(), Value_type::guid);
  EXPECT_EQ(Row_value(rows["d"]).get_type(), Value_type::date);
  EXPECT_TRUE(Row_value(rows["editor"]).is_null());
  // The default stands in for a null value; below, a column with a value keeps its own type and
  // ignores the default.
  EXPECT_EQ(Row_value(rows["editor"], Row_value(5)), Row_value(5));
  EXPECT_EQ(Row_value(rows["s"], Row_value(5)).get_type(), Value_type::text);
  std::string null_column;
  EXPECT_EQ(error_code_of([&] { static_cast<void>(static_cast<std::string>(rows["editor"])); }, &null_column), 55);
  EXPECT_EQ(null_column, "editor") << "a null value's error names its column";
  // The cursor and the insert are released before raw() closes the connection their statements
  // belong to.
  rows.reset();
  insert.reset();

  Raw_db check = raw();
  // The type names run together without separators: integer, text, real, real, text, blob.
  EXPECT_EQ(check.text("select typeof(i16)||typeof(g)||typeof(f32)||typeof(d)||typeof(s)||typeof(b) from t"),
            "integertextrealrealtextblob");
  EXPECT_EQ(check.text("select g from t"), "{A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF}");
  char julian[64];
  // 17 significant digits are enough to bring a double back exactly, so the SQL can compare with =
  // and needs no tolerance.
  std::snprintf(julian, sizeof julian, "%.17g", when.to_julian_date());
  EXPECT_EQ(check.text(std::string("select d = ") + julian + " from t"), "1");
}

TEST_F(Sqlite_command_test, empty_blob_is_stored_as_null) {
  auto insert = writer(Database_command::insert, {"b"});
  insert->bind(1, Byte_vector{});
  insert->execute();
  Cursor rows = db_->query("select b from t");
  ASSERT_TRUE(rows.next());
  // After storing, a zero-length value can no longer be told from a missing one.
  EXPECT_TRUE(rows["b"].is_null());
}

TEST_F(Sqlite_command_test, constraint_failure_leaves_the_command_usable) {
  db_->execute_sql_("create unique index t_s on t (s)");
  auto insert = writer(Database_command::insert, {"s"});
  // The second a breaks the unique index and gives 18; the b after it shows that the same prepared
  // command still works.
  const struct {
    const char* value;
    int code;
  } rows[] = {{"a", -1}, {"a", 18}, {"b", -1}};
  for (const auto& row : rows) {
    insert->bind(1, std::string(row.value));
    EXPECT_EQ(error_code_of([&] { insert->execute(); }), row.code) << row.value;
    // Needed after success and failure alike: a command that has run refuses new binds until it is
    // reset.
    insert->reset();
  }
  EXPECT_EQ(error_code_of([&] { insert->bind(2, 1); }), 24);
}

TEST_F(Sqlite_command_test, next_stops_at_the_end_until_reset) {
  db_->execute_sql_("insert into t (oid) values (1); insert into t (oid) values (2)");
  Cursor rows = db_->query("select oid from t order by oid");
  // Before the first next() there is no current row, and a column cannot be found.
  EXPECT_EQ(error_code_of([&] { rows["oid"]; }), 42);
  ASSERT_TRUE(rows.next());
  ASSERT_TRUE(rows.next());
  EXPECT_FALSE(rows.next());
  // Asked twice on purpose: sqlite3_step on a finished statement starts it again, so the command
  // itself must remember that it reached the end.
  EXPECT_FALSE(rows.next());
  rows.reset();
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(static_cast<long long>(rows[0]), 1);
}

TEST_F(Sqlite_command_test, guid_reads_need_a_row) {
  boost::uuids::uuid guid{};
  auto insert = writer(Database_command::insert, {"g"});
  insert->bind(1, guid);
  insert->execute();
  auto query = db_->create_database_command_();
  query->set_sql("select g, s from t");
  query->prepare(Database_command::query, nullptr);
  // The command is run with execute() and not with next(). The null column s gives 55 and the GUID
  // column 76, while the text getter still returns the stored text.
  query->execute();
  EXPECT_EQ(error_code_of([&] { query->get_as_guid(0); }), 76);
  EXPECT_EQ(error_code_of([&] { query->get_as_guid(1); }), 55);
  EXPECT_EQ(query->get_as_text(0), "{00000000-0000-0000-0000-000000000000}");
}

TEST_F(Sqlite_command_test, a_stored_value_that_cannot_be_read_is_corrupt_data_naming_where) {
  // Such values come in damaged files and in databases from elsewhere. A
  // point's shape with 8 bytes of 0xFF over its coordinates, a GUID text
  // with bytes of 0xFF in it.
  db_->execute_sql_(
      "create table shapes (oid integer primary key, shape geometryblob);"
      "insert into shapes values (7, x'64E610000100000004010C0000000100FFFFFFFFFFFFFFFF80A8B3D7AB17');"
      "insert into t (oid, g) values (5, '{B4C0AA62-' || cast(x'FFFF' as text) || 'EF-4BD8-81FB-03D4BB8CC600}')");
  const std::string in_file = " (file: " + db_->get_file() + ")";
  // The object id is named when the query selects it, so the second case goes without. A column
  // with an alias is read as Label but reported under its stored name g. A value computed by the
  // query has no table behind it and gives 19 instead of 9.
  const struct {
    const char* sql;
    const char* column;
    int code;
    std::string text;
  } cases[] = {
      {"select oid, g from t", "g", 9, "Corrupted GUID. Table: t, object id: 5, field: g" + in_file},
      {"select g as Label from t", "Label", 9, "Corrupted GUID. Table: t, field: g" + in_file},
      {"select oid, shape from shapes", "shape", 9,
       "Corrupted shape. Table: shapes, object id: 7, field: shape" + in_file},
      // Not stored in a table: the caller's type mismatch.
      {"select 'not a guid' as g", "g", 19, "Corrupted GUID. Field: g"},
      {"select '{00000000-0000-0000-000' as g", "g", 19, "Corrupted GUID. Field: g"},
      {"select '' as g", "g", 19, "Corrupted GUID. Field: g"},
  };
  for (const auto& c : cases) {
    Cursor cursor = db_->query(c.sql);
    // The step itself succeeds on a damaged value; the error belongs to the read of the column, so
    // the other columns of the row stay readable.
    ASSERT_TRUE(cursor.next()) << c.sql;
    std::string text;
    const int code = error_code_of(
        [&] {
          if (std::string(c.column) == "shape") {
            static_cast<std::shared_ptr<Geometry::Geometry>>(cursor[c.column]);
          } else {
            static_cast<boost::uuids::uuid>(cursor[c.column]);
          }
        },
        &text);
    EXPECT_EQ(code, c.code) << c.sql;
    EXPECT_EQ(text, c.text) << c.sql;
  }
}

// A blob in a column declared a number (a GeoPackage geometry in a column
// whose declared type holds "int", a damaged row) is read as the blob, and
// no getter of a number turns its bytes into one.
TEST_F(Sqlite_command_test, a_stored_blob_never_reads_as_a_number) {
  // SQLite's column affinity does not convert blobs, so the bytes 47 50, the letters GP, stay a
  // blob in each of the numeric columns.
  db_->execute_sql_("insert into t (oid, i16, i32, i64, f32, f64, d) values (3, x'4750', x'4750', x'4750', x'4750', "
                    "x'4750', x'4750')");
  const std::string in_file = " (file: " + db_->get_file() + ")";
  Cursor rows = db_->query("select oid, i16, i32, i64, f32, f64, d, x'4750' as e from t");
  ASSERT_TRUE(rows.next());
  const std::vector<Field_definition> fields = rows.describe();
  // Field 3 is i64, declared a number. Described while a row is current, it takes the type of the
  // value in that row.
  EXPECT_EQ(fields[3].get_type(), Value_type::blob) << "a row's blob";
  const struct {
    const char* column;
    std::function<void(Bound_row_value&)> read;
  } cases[] = {
      {"i16", [](Bound_row_value& v) { static_cast<void>(static_cast<short>(v)); }},
      {"i32", [](Bound_row_value& v) { static_cast<void>(static_cast<int>(v)); }},
      {"i64", [](Bound_row_value& v) { static_cast<void>(static_cast<long long>(v)); }},
      {"f32", [](Bound_row_value& v) { static_cast<void>(static_cast<float>(v)); }},
      {"f64", [](Bound_row_value& v) { static_cast<void>(static_cast<double>(v)); }},
      {"d", [](Bound_row_value& v) { static_cast<void>(static_cast<Common::Date_time>(v)); }},
      {"e", [](Bound_row_value& v) { static_cast<void>(static_cast<long long>(v)); }},
  };
  for (const auto& c : cases) {
    // Taken without asking for a type, the value is the blob itself; only the typed read below
    // fails.
    const Row_value value = rows[c.column];
    EXPECT_EQ(value.get_type(), Value_type::blob) << c.column;
    EXPECT_EQ(static_cast<Byte_vector>(value), (Byte_vector{'G', 'P'})) << c.column;
    std::string text;
    // Column e is an expression and not stored, so its error is the caller's mismatch, 19, and
    // names no table or file.
    const bool stored = std::string(c.column) != "e";
    EXPECT_EQ(error_code_of([&] { c.read(rows[c.column]); }, &text), stored ? 9 : 19) << c.column;
    EXPECT_EQ(text, stored ? "A blob is not a number. Table: t, object id: 3, field: " + std::string(c.column) + in_file
                           : "A blob is not a number. Field: e");
  }
}

TEST_F(Sqlite_command_test, anonymous_editor_reads_empty_only_in_editor_columns) {
  // Both columns hold the same word in different mixtures of case, so only the role of the column
  // can explain the different results.
  db_->execute_sql_("insert into t (s, editor) values ('kaldo_ANONYMOUS', 'Kaldo_Anonymous')");
  auto query = db_->create_database_command_();
  query->set_sql("select s, editor from t");
  // The names of the creator and editor columns mark where the anonymous name is hidden; s is in
  // neither role and keeps its text.
  query->set_editor_tracking_fields("creator", "editor");
  query->prepare(Database_command::query, nullptr);
  ASSERT_TRUE(query->next());
  EXPECT_EQ(query->get_as_text(0), "kaldo_ANONYMOUS");
  EXPECT_EQ(query->get_as_text(1), "");
}

TEST_F(Sqlite_command_test, columns_are_found_by_qualified_aliased_and_case_free_names) {
  db_->execute_sql_("insert into t (oid, s) values (7, 'x')");
  const std::string oid_field = "\"oid\"";
  // The aliases cover three forms: a quoted name with a dot in it, a bare name, and a placeholder
  // that stands for a table and a field whose name has a space.
  Cursor rows = db_->query("select t.oid as \"T.OID\", s as Label, oid as " + make_placeholder("Parcels", "Land use") +
                               " from t",
                           &oid_field, nullptr);
  ASSERT_TRUE(rows.next());
  // Lookup ignores case and quotes, and treats a dot inside a quoted alias like the dot between
  // table and field.
  for (const char* name : {"T.OID", "t.oid", "\"t\".\"OID\"", "label", "\"Label\"", "Parcels.\"Land use\"",
                           "parcels.\"LAND USE\""}) {
    EXPECT_NO_THROW(rows[name]) << name;
  }
  EXPECT_EQ(static_cast<std::string>(rows["LABEL"]), "x");
  // The result has the column only under its alias T.OID; the bare name does not match the part
  // after the dot.
  EXPECT_EQ(error_code_of([&] { rows["oid"]; }), 42);
  EXPECT_EQ(error_code_of([&] { rows["missing"]; }), 42);
  const auto fields = rows.get_command_().describe();
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[1].get_name(), "Label");
  // The placeholder is turned back into the qualified name, with quotes around the part that needs
  // them.
  EXPECT_EQ(fields[2].get_name(), "Parcels.\"Land use\"");

  Cursor by_oid = db_->query("select oid, s from t", &oid_field, nullptr);
  ASSERT_TRUE(by_oid.next());
  // When the object id column is selected under its own name, rowid finds it as well, and get_id
  // reads the same value.
  EXPECT_EQ(static_cast<long long>(by_oid["rowid"]), 7);
  EXPECT_EQ(by_oid.get_id(), 7);
  EXPECT_EQ(by_oid.get_command_().get_column_type(0), Value_type::object_id);
}

TEST_F(Sqlite_command_test, generated_insert_and_update_bind_in_field_order) {
  auto insert = writer(Database_command::insert, {"i32", "s", "i64"});
  insert->bind(1, 1);
  insert->bind(2, std::string("one"));
  insert->bind(3, 10LL);
  insert->execute();
  auto update = writer(Database_command::update, {"s", "i64"});
  update->bind(1, std::string("uno"));
  update->bind(2, 11LL);
  // The object id comes after the written fields: s is 1, i64 is 2, so the row to update is
  // parameter 3.
  update->bind(3, 1LL);
  update->execute();
  EXPECT_EQ(db_->get_rows_affected_by_last_command_(), 1);
  // An insert or update without fields has nothing to write and fails in prepare. A delete takes
  // an empty list, as the tests below do.
  EXPECT_EQ(error_code_of([&] { writer(Database_command::insert, {}); }), 0);
  EXPECT_EQ(error_code_of([&] { writer(Database_command::update, {}); }), 0);
  insert.reset();
  update.reset();
  Raw_db check = raw();
  // i32 is still 1 because it was not among the updated fields; with uno and 11 the text reads
  // 1uno11.
  EXPECT_EQ(check.text("select i32||s||i64 from t"), "1uno11");
}

TEST_F(Sqlite_command_test, generated_statements_quote_every_name) {
  // The name contains quotes, a semicolon and a comment mark. Pasted in without quoting, it would
  // end the statement and drop t.
  const std::string table = "we\"ird\" table; drop table t; --";
  db_->execute_sql_("create table " + quote_name(table) + " (" + quote_name("a\"b") + " text)");
  auto insert = db_->create_database_command_();
  insert->set_table_to_write(table);
  insert->set_fields_to_write({"a\"b"});
  insert->prepare(Database_command::insert, nullptr);
  insert->bind(1, std::string("v"));
  insert->execute();
  insert.reset();
  Raw_db check = raw();
  EXPECT_EQ(check.text("select count(*) from sqlite_master where name = 't'"), "1");
  // Inside a quoted name each quote is doubled, so the column a"b is written "a""b".
  EXPECT_EQ(check.text("select \"a\"\"b\" from " + quote_name(table)), "v");
}

TEST_F(Sqlite_command_test, delete_stages_ids_in_a_temporary_table_dropped_with_the_command) {
  db_->execute_sql_("insert into t (oid) values (1); insert into t (oid) values (2); insert into t (oid) values (3)");
  {
    auto remove = writer(Database_command::remove, {});
    // Binding already writes the ids to the temporary table; execute then deletes the rows whose
    // ids are in it.
    remove->bind_rows({1, 3});
    remove->execute();
    // Counts the deleted rows 1 and 3, whatever the staging wrote before.
    EXPECT_EQ(db_->get_rows_affected_by_last_command_(), 2);
    Cursor temp = db_->query("select count(*) as n from sqlite_temp_master where name like 'delete_ids_%'");
    ASSERT_TRUE(temp.next());
    EXPECT_EQ(static_cast<long long>(temp["n"]), 1);
  }
  // The command was destroyed with the block, and its temporary table went with it. Otherwise
  // tables would pile up for as long as the connection lives.
  Cursor temp = db_->query("select count(*) as n from sqlite_temp_master where name like 'delete_ids_%'");
  ASSERT_TRUE(temp.next());
  EXPECT_EQ(static_cast<long long>(temp["n"]), 0);
  temp.reset();
  Raw_db check = raw();
  EXPECT_EQ(check.text("select group_concat(oid) from t"), "2");
}

TEST_F(Sqlite_command_test, many_delete_ids_are_staged_in_blocks_and_a_remainder) {
  // 250 ids: two blocks of the staging insert and 50 single rows.
  db_->execute_sql_("with recursive n(k) as (select 1 union all select k + 1 from n where k < 300) "
                    "insert into t (oid) select k from n");
  std::vector<long long> ids;
  // Runs down from 300 to 51, which is 250 ids, so nothing may depend on ascending order.
  for (long long id = 300; id > 50; --id) ids.push_back(id);
  auto remove = writer(Database_command::remove, {});
  remove->bind_rows(ids);
  remove->execute();
  remove.reset();
  Raw_db check = raw();
  // Rows 1 to 50 remain. The count shows that nothing was missed, and the largest id that the
  // right rows were kept.
  EXPECT_EQ(check.text("select count(*) || ' ' || max(oid) from t"), "50 50");
}

TEST_F(Sqlite_command_test, delete_ids_bound_twice_fail_and_an_open_transaction_stays_open) {
  auto remove = writer(Database_command::remove, {});
  // The staging table refuses an id given twice, with the same code as a broken unique index. The
  // check below shows that the failed staging leaves no transaction open.
  EXPECT_EQ(error_code_of([&] { remove->bind_rows({4, 4}); }), 18);
  EXPECT_FALSE(db_->in_transaction());
  auto transaction = db_->create_transaction();
  transaction->start();
  // The command that just failed is used again. Inside a caller's transaction the staging must not
  // commit, or the caller could no longer roll back.
  remove->bind_rows({5});
  EXPECT_TRUE(db_->in_transaction());
  // Asks SQLite itself, where 0 means that a transaction is open, in case the engine's own record
  // says something else.
  EXPECT_EQ(sqlite3_get_autocommit(static_cast<Sqlite_database&>(db_->get_connection_()).get_handle()), 0);
  transaction->commit();
}

TEST_F(Sqlite_command_test, delete_by_default_object_id_uses_the_rowid) {
  db_->execute_sql_("create table plain (v text); insert into plain values ('a'); insert into plain values ('b')");
  auto remove = db_->create_database_command_();
  remove->set_table_to_write("plain");
  // No object id field was set, so the ids are matched against SQLite's rowid, which numbers the
  // two rows 1 and 2 in order of insertion.
  remove->prepare(Database_command::remove, nullptr);
  remove->bind_rows({2});
  remove->execute();
  remove.reset();
  Raw_db check = raw();
  EXPECT_EQ(check.text("select group_concat(v) from plain"), "a");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
