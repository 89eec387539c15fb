// The object-id counters of registered tables (GDB_RowIDGenerators, one row
// per table, found through its GDB_TableRegistry registration): advancing a
// counter after rows were written outside it, raising it past an id or past
// a table's largest id, and reading the next id. Table names match ignoring
// ASCII case, quoted or not. Run on the database's thread; no locking of
// their own (a read and a later advance are atomic only within the caller's
// transaction).
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geodatabase {

class Cursor;
class Database;

// A table without a registration matches no counter: these three change
// nothing and report nothing. SQLite failures throw the translated code.
// Requires: the database is held by a shared pointer.

/// The next id is one higher.
void update_rowid_generator(Database* database, const std::string& table);
/// The next id moves by `count` (which may be negative).
void update_rowid_generator(Database* database, const std::string& table, int count);
/// The next id becomes at least oid + 1; the counter never moves back.
void update_rowid_generator_with_oid(Database* database, const std::string& table, long long oid);
/// The SQL of update_rowid_generator_with_oid: parameter 1 the id, 2 the
/// unquoted table name.
extern const char rowid_generator_raise_sql[];

/// The next id, without advancing the counter. geodatabase_error 77 when the
/// table has no counter.
long long generate_oid_for_base_table(std::shared_ptr<Database>& database, const std::string& table);
/// The query of generate_oid_for_base_table, prepared once for the many
/// calls of inserts; the caller owns it.
Cursor prepare_oid_for_base_table(Database* database);
/// generate_oid_for_base_table through that prepared query, which it leaves
/// reset.
long long generate_oid_for_base_table(Cursor& query, const std::string& table);
/// Raises the next id to one past the largest value of the object-id column;
/// a higher counter, and an empty table, leave it as it is.
void initialize_oid_for_base_table(std::shared_ptr<Database>& database, const std::string& table,
                                   const std::string& oid_column);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
