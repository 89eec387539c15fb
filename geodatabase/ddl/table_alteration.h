// Table drop, rename and alteration: a table dropped or renamed together with
// its geometry metadata, spatial index, registry rows and edit view; fields
// and indexes added in place, or the whole table rewritten through a
// temporary copy; and the checks a schema update runs on values and
// domains. Free functions on the caller's thread and database.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/field_rules.h"
#include "geodatabase/schema/index_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Row_value;
class Table_definition;

/// The order in which index sets are walked: spatial indexes first (by name,
/// ASCII case ignored), then the others by name byte for byte.
struct Index_sort {
  bool operator()(const Index_definition* a, const Index_definition* b) const;
};

/// In one transaction: the spatial index and geometry metadata (when the
/// table has a geometry column), the GDB_TableRegistry, GDB_ColumnRegistry
/// and GDB_Layers rows, the table, its edit view and triggers. The
/// GDB_RowIDGenerators row stays. Rolled back when a step fails.
void drop_table_basic(std::shared_ptr<Database>& database, const std::string& table_name);
/// RenameGeometryTable (through a temporary name when only the letter case
/// changes), then the registry rows in one transaction, then the old edit
/// view is dropped (the caller sets tracking up for the new name).
void rename_table_basic(std::shared_ptr<Database>& database, const std::string& old_name,
                        const std::string& new_name);
/// Adds the columns (registered with object_id -1), drops then creates the
/// indexes. Added fields on a change-tracked table throw geodatabase_error
/// 83 before anything changes. No transaction of its own.
void alter_table_in_place(std::shared_ptr<Database>& database, const std::string& table_name,
                          const std::vector<const Field_definition*>& added_fields,
                          const std::set<const Index_definition*, Index_sort>& added_indexes,
                          const std::set<const Index_definition*, Index_sort>& dropped_indexes, bool change_tracked);
/// Rebuilds the table with the complete new field and index lists: a
/// registered temporary copy "<table>__temp" receives the current rows (by
/// each field's name before a rename; the added fields take their defaults;
/// only current versions when tracking is turned off), the table is dropped
/// and the copy renamed to it, then the indexes are created. The copy runs
/// with the connection's stamp pinned to the table's last acknowledged
/// upload, unpinned whether it succeeds or fails. A failure part way leaves
/// the temporary table unless the caller's transaction rolls back.
void alter_table_rewrite(std::shared_ptr<Database>& database, const std::string& table_name,
                         const std::vector<Field_definition>& fields, const std::vector<Index_definition>& indexes,
                         const std::set<std::string>& added_field_names, bool change_tracked);
/// Whether the value may be stored in the field: the same type, an integer
/// in an object id, a GUID in a global id or a text in an XML field.
bool check_data_type_match(const Row_value& value, const Field_definition& field);
/// The domains of the table's fields, overall and per subtype, once each in
/// byte order.
std::set<std::string> get_referenced_domains(const Table_definition& table);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
