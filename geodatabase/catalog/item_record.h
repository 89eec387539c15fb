// Item_record: one catalog item as read from GDB_Items, with the fields,
// indexes and extent of the table behind it, and the parse of its stored
// document into a definition object. A plain value used by one thread.
#pragma once

#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geometry/model/envelope.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Item_definition;
class Table_definition;

class Item_record {
 public:
  /// No fields, indexes or extent.
  Item_record(Item_type type, std::vector<unsigned char>&& definition, long long dataset_id);
  Item_record(Item_type type, std::vector<unsigned char> definition, std::vector<Index_definition> indexes,
              std::vector<Field_definition> fields, Geometry::Envelope extent, long long dataset_id);
  /// No definition and an empty extent: a table the catalog does not
  /// register (dataset id -1).
  Item_record(Item_type type, std::vector<Index_definition> indexes, std::vector<Field_definition> fields,
              long long dataset_id);

  /// Reads the stored document into `definition` (its read_ decides the
  /// class), sets its dataset id, and gives a table its fields, indexes and
  /// extent, a relationship class its table's fields and indexes. A record
  /// of type 2 or 6 with a definition of another class throws
  /// geodatabase_error 77; the reader's and read_'s failures pass through.
  void get_item_definition(Item_definition& definition) const;
  /// Names an unregistered table's definition and gives it the record's
  /// fields and indexes.
  void set_nonreg_item_definition(std::string name, Table_definition& definition) const;
  bool has_definition() const { return !definition_.empty(); }
  Item_type get_Item_Type() const { return type_; }

  const std::vector<unsigned char>& get_definition() const { return definition_; }
  const std::vector<Index_definition>& get_indexes() const { return indexes_; }
  const std::vector<Field_definition>& get_fields() const { return fields_; }
  const Geometry::Envelope& get_extent() const { return extent_; }
  long long get_dataset_id() const { return dataset_id_; }

 private:
  Item_type type_;
  std::vector<unsigned char> definition_;  // the document; empty for an unregistered table
  std::vector<Index_definition> indexes_;  // tables and relationship classes only
  std::vector<Field_definition> fields_;   // tables and relationship classes only
  Geometry::Envelope extent_;              // a feature class's, from GDB_Layers
  long long dataset_id_;                   // GDB_Items.ObjectID, -1 when unregistered
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
