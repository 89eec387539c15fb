// ST_IsEmpty, ST_MinX, ST_MaxX, ST_MinY and ST_MaxY on GeoPackage
// connections: the GeoPackage R*Tree triggers call them. NULL for NULL and
// for values that are no GeoPackage geometry; the bounds are NULL for an
// empty geometry.
#include "geodatabase/sql/blob_formats.h"
#include "geodatabase/sql/function_support.h"
#include "geodatabase/sql/sqlite_api_internal.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The extent of a GeoPackage blob value; false when it is none.
bool extent_of_(sqlite3_value* value, db_envelope* e) {
  if (sqlite3_value_type(value) != SQLITE_BLOB) return false;
  const auto* blob = static_cast<const unsigned char*>(sqlite3_value_blob(value));
  return db_geopackage_blob_get_extent(blob, sqlite3_value_bytes(value), e) == 0;
}

void bound_(sqlite3_context* context, sqlite3_value* value, int which) {
  db_envelope e;
  if (!extent_of_(value, &e) || db_envelope_is_empty(e)) {
    sqlite3_result_null(context);
    return;
  }
  const double bounds[4] = {e.xmin, e.xmax, e.ymin, e.ymax};
  sqlite3_result_double(context, bounds[which]);
}

}  // namespace

void db_st_is_empty(sqlite3_context* context, int, sqlite3_value** argv) {
  db_envelope e;
  if (!extent_of_(argv[0], &e)) {
    sqlite3_result_null(context);
    return;
  }
  sqlite3_result_int(context, db_envelope_is_empty(e) ? 1 : 0);
}

void db_st_min_x(sqlite3_context* context, int, sqlite3_value** argv) { bound_(context, argv[0], 0); }
void db_st_max_x(sqlite3_context* context, int, sqlite3_value** argv) { bound_(context, argv[0], 1); }
void db_st_min_y(sqlite3_context* context, int, sqlite3_value** argv) { bound_(context, argv[0], 2); }
void db_st_max_y(sqlite3_context* context, int, sqlite3_value** argv) { bound_(context, argv[0], 3); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
