// Test support for change-tracked tables: a registry database holding one
// tracked table, transactions at chosen moments (hours after a base time
// ahead of the clock, so that no moment of a test is behind another), and
// the versions of a table with their moments as those hours.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/transaction.h"
#include "tests/geodatabase/ddl/ddl_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

using Rows = std::vector<std::string>;

// OBJECTID, Name (text 50) and GlobalID.
inline Geodatabase::Table_definition tracked_table(const std::string& name) {
  using namespace Geodatabase;
  Table_definition table(name);
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Name", Value_type::text, Nullable::nullable, 50), Create_option::fail_existing);
  table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
  table.set_change_tracked(true);
  return table;
}

class Tracked_database {
 public:
  // The table `name`, created and tracked, in a new file.
  explicit Tracked_database(const std::string& name = "Parcels")
      : db(make_registry_database(dir_.file("t.geodatabase"))) {
    Geodatabase::create_table_basic(db, tracked_table(name));
    Geodatabase::setup_change_tracking(db, tracked_table(name), Geodatabase::Item_type::table);
  }
  Common::Date_time at(int hour) const {
    return Common::Date_time::from_unix_milliseconds(base_ms_ + hour * 3600000LL);
  }
  std::unique_ptr<Geodatabase::Transaction> begin(int hour) {
    auto transaction = db->create_transaction();
    transaction->start();
    db->get_connection_().set_transaction_time(at(hour));
    return transaction;
  }
  // The statements, in one transaction at that hour.
  void edit(int hour, const std::string& sql) {
    auto transaction = begin(hour);
    db->execute_sql_(sql);
    transaction->commit();
  }
  Rows rows(const std::string& sql) const { return rows_of(db->get_file(), sql); }
  // Every version: object id, name, the hours of its dates ("inf": current).
  Rows versions(const std::string& table = "Parcels") const {
    const std::string base = std::to_string(at(0).to_julian_date());
    return rows("select OBJECTID, Name, cast(round((gdb_from_date - " + base +
                ") * 24) as int), case when gdb_to_date = julianday('9999-12-31 23:59:59') then 'inf' else "
                "cast(round((gdb_to_date - " + base + ") * 24) as int) end from " +
                Geodatabase::quote_identifier(table) + " order by OBJECTID, gdb_from_date");
  }

 private:
  Temp_directory dir_;

 public:
  std::shared_ptr<Geodatabase::Database> db;

 private:
  long long base_ms_ = Common::Date_time::now().to_unix_milliseconds() + 3600000LL;
};

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
