#include "geodatabase/ddl/schema_introspection.h"

#include <algorithm>
#include <cctype>

#include "geodatabase/core/change_tracking_names.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/database.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

using Index_type = Index_definition::Index_type;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes outside ASCII.
std::string lower_ascii_(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A text column of a PRAGMA row; NULL reads as empty.
std::string text_of_(Cursor& cursor, const char* column) {
  Bound_row_value& value = cursor[column];
  return value.is_null() ? std::string() : static_cast<std::string>(value);
}

// `select` goes into the SQL text as it stands, so it must be a fixed expression from this code;
// the name and type are bound. The comparison is case-sensitive, and quotes around the name are
// removed first.
Cursor master_lookup_(std::shared_ptr<Database>& database, const char* select, const std::string& name,
                      const std::string& type) {
  Cursor cursor = database->query(std::string("select ") + select + " from sqlite_master where type = ? and name = ?");
  cursor.bind(1, type);
  cursor.bind(2, unquote_name(name));
  return cursor;
}

}  // namespace

long long get_sqlite_master_id(std::shared_ptr<Database>& database, const std::string& name,
                               const std::string& type) {
  Cursor cursor = master_lookup_(database, "rowid", name, type);
  if (!cursor.next()) throw geodatabase_error(item_not_found, name);
  return static_cast<int>(cursor[0]);
}

bool schema_item_exists(std::shared_ptr<Database>& database, const std::string& name, const std::string& type) {
  Cursor cursor = master_lookup_(database, "1", name, type);
  return cursor.next();
}

std::vector<Field_definition> populate_field_definitions(std::shared_ptr<Database>& database,
                                                         const std::string& table_name) {
  std::vector<Field_definition> fields;
  Cursor columns = database->query("PRAGMA table_info(" + quote_identifier(table_name) + ");");
  while (columns.next()) {
    const std::string name = text_of_(columns, "name");
    const std::string declared = text_of_(columns, "type");
    Value_type type = get_type(declared);
    // SQLite reports the declared type as written, INTEGER as often as integer.
    if (static_cast<int>(columns["pk"]) == 1 && lower_ascii_(declared).find("int") != std::string::npos) {
      type = Value_type::object_id;
    }
    int width = 0;
    const auto open = declared.find('(');
    const auto close = declared.rfind(')');
    // For "text(255)" the parentheses stand at 4 and 8, so three characters from position 5 are
    // read and the width is 255. Without parentheses the width stays 0.
    if (type == Value_type::text && open != std::string::npos && close != std::string::npos && open < close) {
      width = string_to_number<int>(declared.substr(open + 1, close - open - 1));
    }
    if (Change_tracking::is_change_tracking_field(name)) continue;
    Field_definition field(name, type, width);
    // Object id and global id fields keep the nullability their definition starts with, whatever
    // the column declares.
    if (type != Value_type::object_id && type != Value_type::global_id) {
      field.set_nullable(static_cast<int>(columns["notnull"]) == 0);
    }
    fields.push_back(std::move(field));
  }
  return fields;
}

std::vector<Index_definition> populate_index_definitions(std::shared_ptr<Database>& database,
                                                         const std::string& table_name) {
  const std::string table = quote_identifier(table_name);
  std::string geometry_column;
  std::string key_column;
  {
    Cursor columns = database->query("PRAGMA table_info(" + table + ");");
    while (columns.next()) {
      const std::string declared = text_of_(columns, "type");
      // The declared type is compared exactly, in lower case. If several columns match, the last
      // one is used.
      if (declared == "geometry" || declared == "geometryblob") geometry_column = text_of_(columns, "name");
      if (static_cast<int>(columns["pk"]) == 1) key_column = text_of_(columns, "name");
    }
  }
  std::vector<Index_definition> indexes;
  Cursor list = database->query("PRAGMA index_list(" + table + ");");
  while (list.next()) {
    const std::string name = text_of_(list, "name");
    // The prefix is 17 characters long. SQLite creates such indexes itself for unique and primary
    // key constraints, so they are not separate definitions.
    if (name.compare(0, 17, "sqlite_autoindex_") == 0 || Change_tracking::is_change_tracking_index(name)) continue;
    Index_definition index(name, static_cast<int>(list["unique"]) != 0 ? Index_type::unique : Index_type::ordinary);
    Cursor info = database->query("PRAGMA index_info(" + quote_identifier(name) + ");");
    while (info.next()) {
      // An expression column has no name.
      if (info["name"].is_null()) continue;
      const std::string field = text_of_(info, "name");
      // This drops the end date that create_index appends to a unique index of a tracked table.
      // Left in, it would be listed as a field and appended a second time when the index is
      // created again.
      if (Change_tracking::is_change_tracking_field(field)) continue;
      index.add_field(field);
      // One key column among the fields is enough to reclassify the whole index, replacing the
      // unique or ordinary type set above.
      if (field == key_column) index.set_type(Index_type::primary_key);
    }
    indexes.push_back(std::move(index));
  }
  if (!geometry_column.empty()) {
    // A spatial index does not show up in index_list; its sign is a table whose name derives from
    // the table and geometry column. The definition gets that column as its field, which is what
    // drop_index needs to remove it.
    const std::string spatial_index = create_spatial_index_name(table_name, geometry_column);
    Cursor found =
        database->query("SELECT name FROM sqlite_master WHERE name = ? collate nocase AND Type = 'table';");
    found.bind(1, unquote_name(spatial_index));
    if (found.next()) indexes.emplace_back(spatial_index, Index_type::spatial, geometry_column);
  }
  return indexes;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
