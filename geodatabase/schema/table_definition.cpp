#include "geodatabase/schema/table_definition.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Table_definition::set_name(const std::string& name) {
  if (is_reserved_table_name(name)) throw geodatabase_error(reserved_name, name);
  Item_definition::set_name(name);
}

std::string Table_definition::get_field_name(Value_type type) const {
  for (const Field_definition& field : fields_) {
    if (field.get_type() == type) return field.get_name();
  }
  return std::string();
}

void if_not_editable_throw(const Table_definition& table_definition) {
  if (!table_definition.get_is_editable()) throw geodatabase_error(table_not_editable, table_definition.get_name());
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
