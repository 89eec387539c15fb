// Registration of the spatial SQL extension's virtual-table modules on one
// connection (the connection record as client data, no destructor: the
// record is freed with ActualMainIsReadOnly's registration).
#pragma once

struct sqlite3;

namespace Kaldo_pelltide {
namespace Geodatabase {

struct db_connection_info;

int db_register_vsrs_module(sqlite3* db, db_connection_info* info);
int db_register_vtspindex_module(sqlite3* db, db_connection_info* info);
int db_register_gpvtspindex_module(sqlite3* db, db_connection_info* info);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
