// Sqlite_command's generated write statements: insert and update of the
// fields to write, and deletes by object id, staged in a temporary table of
// the connection (one statement for all ids) or, when no temporary table can
// be made, run once per id.
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/edit_savepoint.h"
#include "geodatabase/storage/sqlite_command.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// Ids a staging insert writes at once, well below SQLite's parameter limit.
constexpr std::size_t staged_ids_per_statement_ = 100;

}  // namespace

void Sqlite_command::generate_sql_() {
  const std::string table = quote_name(table_to_write_);
  const std::string key = quote_name(object_id_field_);
  const std::size_t n = fields_to_write_.size();
  if (type_ == insert) {
    std::string columns;
    for (const auto& field : fields_to_write_) columns += quote_name(field) + ",";
    // An empty list leaves SQL that does not prepare (code 0).
    if (!columns.empty()) columns.back() = ')';
    std::string values;
    for (std::size_t i = 1; i < n; ++i) values += "?, ";
    sql_ = "insert into " + table + " (" + columns + " values (" + values + "?)";
  } else if (type_ == update) {
    std::string sets;
    for (std::size_t i = 0; i < n; ++i) sets += (i > 0 ? ", " : "") + quote_name(fields_to_write_[i]) + " = ?";
    sql_ = "update " + table + " set " + sets + " where " + key + " = ?";
  } else if (type_ == remove) {
    const std::string name = "delete_ids_" + to_string(database_->create_guid(), Guid_option::plain);
    try {
      database_->create_command("create temp table " + name + " (id integer primary key)").execute();
    } catch (const geodatabase_error& e) {
      if (e.get_error() != database_cannot_open && e.get_error() != disk_io_error) throw;
      sql_ = "delete from " + table + " where  " + key + " = ?";
      return;
    }
    delete_ids_table_ = name;
    sql_ = "delete from " + table + " where " + key + " in (select id from " + name + ")";
  }
}

void Sqlite_command::bind_rows(std::vector<long long> ids) {
  if (delete_ids_table_.empty()) {
    row_ids_ = std::move(ids);
    return;
  }
  Edit_savepoint savepoint(database_);
  // Many rows per statement: a step per id costs more than the insert.
  const std::string insert = "insert into " + delete_ids_table_ + " (id) values (?)";
  std::string many = insert;
  for (std::size_t k = 1; k < staged_ids_per_statement_; ++k) many += ",(?)";
  std::size_t next = 0;
  if (ids.size() >= staged_ids_per_statement_) {
    Command stage = database_->create_command(many);
    for (; ids.size() - next >= staged_ids_per_statement_; next += staged_ids_per_statement_) {
      for (std::size_t k = 0; k < staged_ids_per_statement_; ++k) stage.bind(static_cast<int>(k) + 1, ids[next + k]);
      stage.execute();
      stage.clear_bindings();
    }
  }
  if (next < ids.size()) {
    Command stage = database_->create_command(insert);
    for (; next < ids.size(); ++next) {
      stage.bind(1, ids[next]);
      stage.execute();
      stage.clear_bindings();
    }
  }
  savepoint.commit();
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
