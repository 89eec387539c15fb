/*
 * Reads and advances the per-table counters in GDB_RowIDGenerators, reaching each row through the
 * table's registration. Reading and advancing are separate calls: generate_oid_for_base_table
 * returns the current value, and one of the update functions must move it on before the next read
 * can differ.
 */
#include "geodatabase/storage/rowid_generators.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Every statement finds the table's counter row through its registration.
constexpr char registration_of_table[] =
    "(select registration_id from GDB_TableRegistry where table_name = ? collate nocase)";

// The amount becomes part of the SQL text, so it must be a number made by the code, as both
// callers do; the table name is bound. An unregistered table matches no row and raises no error.
void add_to_base_id_(Database* database, const std::string& table, const std::string& amount) {
  Command command = database->create_command("update GDB_RowIDGenerators set base_id = base_id + " + amount +
                                             " where registration_id = " + registration_of_table);
  command.bind(1, unquote_name(table));
  command.execute();
}

}  // namespace

// Never lowers a counter: with base_id 20, id 12 leaves 20 and id 25 gives 26. The id is parameter
// 1 and the table name parameter 2, an order that Deferred_id_counters::write also relies on.
const char rowid_generator_raise_sql[] =
    "update GDB_RowIDGenerators set base_id = max(base_id, ? + 1) where registration_id = "
    "(select registration_id from GDB_TableRegistry where table_name = ? collate nocase)";

void update_rowid_generator(Database* database, const std::string& table) { add_to_base_id_(database, table, "1"); }

void update_rowid_generator(Database* database, const std::string& table, int count) {
  add_to_base_id_(database, table, std::to_string(count));
}

void update_rowid_generator_with_oid(Database* database, const std::string& table, long long oid) {
  Command command = database->create_command(rowid_generator_raise_sql);
  command.bind(1, oid);
  command.bind(2, unquote_name(table));
  command.execute();
}

// Prepares a query for a single read; callers reading repeatedly can keep the cursor from
// prepare_oid_for_base_table and use the overload taking it.
long long generate_oid_for_base_table(std::shared_ptr<Database>& database, const std::string& table) {
  Cursor query = prepare_oid_for_base_table(database.get());
  return generate_oid_for_base_table(query, table);
}

Cursor prepare_oid_for_base_table(Database* database) {
  return database->query(std::string("select base_id from GDB_RowIDGenerators where registration_id = ") +
                         registration_of_table);
}

long long generate_oid_for_base_table(Cursor& query, const std::string& table) {
  query.reset();
  query.bind(1, unquote_name(table));
  // No row means the table is unregistered or has no counter, so there is no id to give.
  if (!query.next()) throw geodatabase_error(internal_error, table);
  const long long id = query[0];
  // A query left on its row would keep reading the generators.
  query.reset();
  return id;
}

// Lifts the counter past ids already in the table: a largest id of 41 turns base_id 1 into 42,
// while 50 stays. In an empty table max is NULL, the comparison is not true, and the counter is
// left alone.
void initialize_oid_for_base_table(std::shared_ptr<Database>& database, const std::string& table,
                                   const std::string& oid_column) {
  const std::string largest = "SELECT max(" + quote_name(oid_column) + ") FROM " + quote_name(table);
  Command command = database->create_command(
      "UPDATE GDB_RowIDGenerators SET base_id = 1 + (" + largest + ") " +
      "WHERE registration_id = (SELECT registration_id from GDB_TableRegistry where table_name = ? collate nocase) " +
      "AND base_id < (1 + (" + largest + "))");
  command.bind(1, unquote_name(table));
  command.execute();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
