#include "geodatabase/catalog/update_triggers.h"

#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/ddl/change_tracking.h"
#include "geodatabase/ddl/schema_introspection.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The table's definition as the catalog stores it, with the fields and
// indexes of the file; an unregistered table by its fields alone.
Table_definition describe_(Catalog_dataset& catalog, const std::string& name) {
  const Item_record record = catalog.get_item_definition({Item_type::table, quote_only_if_required(name)});
  Table_definition definition;
  if (record.has_definition()) {
    record.get_item_definition(definition);
  } else {
    record.set_nonreg_item_definition(name, definition);
  }
  return definition;
}

}  // namespace

void update_change_tracking_update_triggers(std::shared_ptr<Database>& database) {
  Catalog_dataset& catalog = *database->get_catalog_dataset_();
  for (const std::string& name : database->list_(Item_type::table)) {
    const std::string view = construct_table_view_name(name);
    if (!schema_item_exists(database, view, "view")) continue;
    drop_trigger(database, view + "_update");
    set_trigger_for_update(database, describe_(catalog, name));
  }
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
