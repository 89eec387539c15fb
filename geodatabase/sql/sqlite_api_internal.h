// The spatial SQL extension reaches SQLite only through the routine table its
// entry point receives (kept process-wide by QXV_SQL_funcs_init): this header
// maps the sqlite3_* calls of the extension's files onto that table. Included
// only by the .cpp files of geodatabase/sql/, never by a header: an includer's
// own SQLite calls would go through the table too, null until the engine has
// opened a database.
#pragma once

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3
