// Test support for open tables and their queries: a new geodatabase file in
// a fresh directory with tables created and registered in its catalog the
// way table creation does it, and a raw connection that reads rows back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/date_time.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/table_ddl.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/transaction.h"
#include "tests/geodatabase/ddl/ddl_test_support.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

// OBJECTID, NAME (text 50), POP (int32), GlobalID and, for a feature class,
// SHAPE as points in 4326 with its spatial index.
inline Geodatabase::Table_definition parcels_definition(const std::string& name, bool feature_class) {
  using namespace Geodatabase;
  Table_definition table(name);
  table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  table.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 50), Create_option::fail_existing);
  table.add_field(Field_definition("POP", Value_type::int32, Nullable::nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
  if (feature_class) {
    table.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 4326),
                    Create_option::fail_existing);
    Index_definition index("", Index_definition::Index_type::spatial, "SHAPE");
    table.add_index(index, Create_option::fail_existing);
  }
  return table;
}

// A new geodatabase in a fresh directory.
class Table_database : public ::testing::Test {
 protected:
  void SetUp() override { db_ = Geodatabase::Database::create_database(path_, Geodatabase::Create_option::fail_existing, 4096); }
  void TearDown() override { Geodatabase::Database::close(db_); }

  // Creates the table and its catalog item (and change tracking).
  void add_table(const Geodatabase::Table_definition& definition) {
    using namespace Geodatabase;
    create_table_basic(db_, definition);
    db_->get_catalog_dataset_()->create_item(
        Catalog_item_reference{Item_type::table, quote_only_if_required(definition.get_name())}, definition, nullptr);
    if (definition.get_change_tracked()) setup_change_tracking(db_, definition, Item_type::table);
  }
  // The statements in one transaction stamped `hour` hours after a base
  // moment ahead of the clock, so that each edit keeps its own version.
  void edit_at(int hour, const std::string& sql) {
    auto transaction = db_->create_transaction();
    transaction->start();
    db_->get_connection_().set_transaction_time(
        Common::Date_time::from_unix_milliseconds(base_ms_ + hour * 3600000LL));
    db_->execute_sql_(sql);
    transaction->commit();
  }
  std::vector<std::string> rows(const std::string& sql) const { return rows_of(path_, sql); }
  std::string raw(const std::string& sql) const { return Raw_db(path_).text(sql); }

  Temp_directory dir_;
  std::string path_ = dir_.file("tables.geodatabase");
  std::shared_ptr<Geodatabase::Database> db_;
  long long base_ms_ = Common::Date_time::now().to_unix_milliseconds() + 3600000LL;
};

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
