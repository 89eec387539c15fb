// Item_definition, the base of every catalog item's definition (its name),
// and Table_definition, the definition of a table or feature class, with the
// editability guard of tables. Plain values. (Fields, indexes and the XML form
// join them with the catalog.)
#pragma once

#include <string>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Item_definition {
 public:
  virtual ~Item_definition() = default;
  virtual Item_type get_item_type() const = 0;
  const std::string& get_name() const { return name_; }
  virtual void set_name(const std::string& name) { name_ = name; }

 private:
  std::string name_;
};

/// The definition's get_item_type().
inline Item_type get_type(const Item_definition& definition) { return definition.get_item_type(); }

class Table_definition : public Item_definition {
 public:
  Item_type get_item_type() const override { return Item_type::table; }
  /// A reserved table name (is_reserved_table_name) throws geodatabase_error
  /// 82 with the name.
  void set_name(const std::string& name) override;
  bool get_is_editable() const { return is_editable_; }
  void set_is_editable(bool editable) { is_editable_ = editable; }

 private:
  bool is_editable_ = true;
};

/// Throws geodatabase_error 41 with the table's name when it is not editable.
void if_not_editable_throw(const Table_definition& table_definition);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
