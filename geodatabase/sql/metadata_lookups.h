// The spatial SQL extension's lookups in its metadata tables: the coordinate
// reference of a srid (cached in the connection record), the registration of
// a geometry column in st_geometry_columns or gpkg_geometry_columns with its
// spatial index, and the GeoPackage R*Tree extension row. Each returns an
// SQLite result code and reports absence through *status (-255, -268).
// Called on the connection's thread, inside the extension's SQL functions.
#pragma once

#include <string>

struct sqlite3;

namespace Kaldo_pelltide {
namespace Geodatabase {

struct SgCoordRef;
struct db_connection_info;

/// The spatial index of one geometry column.
struct db_spindex_descriptor {
  int index_type = 0;         // 0 none, 2 R*Tree on x and y
  std::u16string index_table;  // SQL form with the schema; empty without index
  std::u16string column;       // the geometry column's name
};

/// The record of the srid in the schema's st_spatial_reference_systems,
/// owned by the connection record's cache (do not free). *status -255 when
/// no row exists (nothing cached); the result -83 on a GeoPackage connection.
int db_coordref_for_srid(sqlite3* db, db_connection_info* info, const char16_t* schema, int srid,
                         SgCoordRef** record, int* status);

/// The gpkg_geometry_columns row of (table, column): its rowid, shape type
/// (0 geometry, 1 point, 3, 5, 7, 9, 11), 2 + z + m and, when asked, its
/// index. *status -268 without a row.
int db_gpkg_geometry_column(sqlite3* db, const char16_t* schema, const char16_t* table, const char16_t* column,
                            long long* id, int* shape_type, int* dimensions, db_spindex_descriptor* descriptor,
                            int* status);

/// The st_geometry_columns row of the table (its first): gcid, the old shape
/// code and dimension code of its geometry type and, when asked, its index.
/// *status -268 without a row.
int db_geometry_column(sqlite3* db, const char16_t* schema, const char16_t* table, long long* id,
                       int* shape_type, int* dimension, db_spindex_descriptor* descriptor, int* status);

/// Whether the schema's gpkg_geometry_columns has the column.
bool db_gpkg_geometry_columns_has(sqlite3* db, const char16_t* schema, const char* column);

/// The name of gpkg_geometry_columns' type column in the schema:
/// "geometry_type_name" where the table has it (the GeoPackage standard's
/// name, which other writers use), else "geometry_type".
const char* db_gpkg_geometry_type_column(sqlite3* db, const char16_t* schema);

/// Whether gpkg_extensions holds 'gpkg_rtree_index' for the column; a
/// missing gpkg_extensions table means not found.
int db_gpkg_rtree_extension_exists(sqlite3* db, const char16_t* schema, const char16_t* table,
                                   const char16_t* column, int* found);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
