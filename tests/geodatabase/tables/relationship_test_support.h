// Test support for relationship classes, cascades and attachments: tables
// made through the database from a short field list and relationship class
// definitions made from their keys, in a fresh geodatabase file.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/tables/relationship_class.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

class Relationship_database : public Table_database {
 protected:
  using Value_type = Geodatabase::Value_type;
  using Cardinality = Geodatabase::Relationship_class_definition::Cardinality;

  // A table with OBJECTID, a text NAME and the given extra fields; with a
  // GlobalID field when `global_ids`.
  std::shared_ptr<Geodatabase::Table> make_table(const std::string& name,
                                                 const std::vector<std::pair<std::string, Value_type>>& fields,
                                                 bool global_ids = false, bool tracked = false,
                                                 bool attachments = false) {
    using namespace Geodatabase;
    Table_definition table(name);
    table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    table.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 50), Create_option::fail_existing);
    if (global_ids) table.add_field(Field_definition("GlobalID", Value_type::global_id, 0), Create_option::fail_existing);
    for (const auto& field : fields) {
      table.add_field(Field_definition(field.first, field.second, Nullable::nullable, 0), Create_option::fail_existing);
    }
    table.set_change_tracked(tracked);
    if (attachments) table.enable_attachments();
    return db_->create(table, Create_option::fail_existing);
  }
  // A class from origin (primary key, foreign key) to destination; the
  // destination keys are for classes with a table.
  static Geodatabase::Relationship_class_definition relationship(
      const std::string& name, const std::string& origin, const std::string& origin_key,
      const std::string& origin_foreign_key, const std::string& destination, Cardinality cardinality,
      bool composite = false, const std::string& destination_key = "", const std::string& destination_foreign_key = "") {
    Geodatabase::Relationship_class_definition definition;
    definition.set_name(name);
    definition.set_origin_table(origin);
    definition.set_origin_primary_key(origin_key);
    definition.set_origin_foreign_key(origin_foreign_key);
    definition.set_destination_table(destination);
    definition.set_destination_primary_key(destination_key);
    definition.set_destination_foreign_key(destination_foreign_key);
    definition.set_cardinality(cardinality);
    definition.set_composite(composite);
    return definition;
  }
  std::shared_ptr<Geodatabase::Relationship_class> create(Geodatabase::Relationship_class_definition definition) {
    return db_->create(definition, Geodatabase::Create_option::fail_existing);
  }
  // The rows of the query as "a|b" texts.
  std::vector<std::string> select(const std::string& sql) const { return rows(sql); }
};

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
