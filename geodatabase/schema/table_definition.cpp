#include "geodatabase/schema/table_definition.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Table_definition::set_name(const std::string& name) {
  if (is_reserved_table_name(name)) throw geodatabase_error(reserved_name, name);
  Item_definition::set_name(name);
}

void if_not_editable_throw(const Table_definition& table_definition) {
  if (!table_definition.get_is_editable()) throw geodatabase_error(table_not_editable, table_definition.get_name());
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
