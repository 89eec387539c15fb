// Table_definition, the definition of a table or feature class: its name,
// fields and indexes, with the editability guard of tables. A plain value
// used by one thread at a time. (Subtypes, extent and the XML form join it
// with the catalog.)
#pragma once

#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/item_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Table_definition : public Item_definition {
 public:
  Item_type get_item_type() const override { return Item_type::table; }
  /// A reserved table name (is_reserved_table_name) throws geodatabase_error
  /// 82 with the name.
  void set_name(const std::string& name) override;
  bool get_is_editable() const { return is_editable_; }
  void set_is_editable(bool editable) { is_editable_ = editable; }

  /// The field vector and the index vector themselves, for the schema code.
  std::vector<Field_definition>& get_fields_() { return fields_; }
  const std::vector<Field_definition>& get_fields_() const { return fields_; }
  std::vector<Index_definition>& get_indexes_() { return indexes_; }
  const std::vector<Index_definition>& get_indexes_() const { return indexes_; }
  /// The name of the first field of the type; empty when none has it.
  std::string get_field_name(Value_type type) const;

 private:
  bool is_editable_ = true;
  std::vector<Field_definition> fields_;
  std::vector<Index_definition> indexes_;
};

/// Throws geodatabase_error 41 with the table's name when it is not editable.
void if_not_editable_throw(const Table_definition& table_definition);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
