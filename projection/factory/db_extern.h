#pragma once
// The back end of external object database libraries, which the list
// selects for every database name other than those of its own back ends.
// The name picks a shared library, and the name can come from the
// environment: the library is only ever loaded from the library directory
// the application set (pe_loadlib_setdir), under a name without directory
// separators, bound at once with local symbols; a name that is refused or
// not found fails with 510. The library exports "pe_database_vector", a
// routine without arguments giving its pe_db_vector_t; its routines get a
// handle record of their own in place of the list's handle.
//
// With "loaddata" every record of the usual object types is read into
// sorted in-memory arrays at open and the library is released; with
// "loadlazy" records are cached as searches find them. A library that
// declares itself writable in its open is never cached and is called under
// one recursive mutex; the mutex also guards the cache arrays.

#include "projection/factory/database.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The entry point every library exports.
typedef const pe_db_vector_t* (*pe_database_vector_rtn)(void);

extern const pe_db_vector_t pe_db_extern_vector_tbl;
const pe_db_vector_t* pe_db_extern_vector(void);

// Open: 503 for an empty name, 1 without memory, 510 when the library
// cannot be loaded (as the name, then as "pe_db_" and the name), 508 when
// it lacks the entry point, 511 when that gives null, else the library's
// own open failure.
int pe_db_extern_open(pe_database_t* db, pe_err_t* err);
int pe_db_extern_close(pe_database_t* db);
int pe_db_extern_mask(pe_database_t* db);
// The changing routines fail with 502 on a handle without PE_DBFLAG_WRITE
// and otherwise pass the library's result through.
int pe_db_extern_create(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_extern_delete(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_extern_flush(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_extern_addrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_db_extern_updrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_db_extern_delrec(pe_database_t* db, int type, int kind, const void* key, pe_err_t* err);
// Reading: from the cache for a cached type, else from the library (0 or
// -1 once a loaddata open released it).
int pe_db_extern_count(pe_database_t* db, int type, int kind);
int pe_db_extern_index(pe_database_t* db, int type, int kind, int i, pe_dbrec_t* rec);
int pe_db_extern_search(pe_database_t* db, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
