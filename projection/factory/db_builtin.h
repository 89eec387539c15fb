#pragma once
// The built-in object database: the read-only back end over the tables
// compiled into the engine (projection/tables/builtin_tables.h), opened by
// default under the name and location "builtin". Searches by code, old code,
// synonym and type-and-code halve sorted rows; those by name, new code and
// synonym object name scan. Nothing is allocated per call and no state is
// kept: every routine may run on any thread.

#include "projection/factory/database.h"
#include "projection/tables/builtin_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The routine vector, in the slot order of pe_db_vector_t.
extern const pe_db_vector_t pe_db_builtin_vector_tbl;
const pe_db_vector_t* pe_db_builtin_vector(void);
// Opens "builtin" with the type mask (no error record).
void pe_db_builtin_default_open(int mask);

// The routines. Open fails with 502 when the handle asks for changes; it
// narrows the types to those the tables serve and marks the handle as
// matching any location. The writing routines always fail with 502.
int pe_db_builtin_open(pe_database_t* db, pe_err_t* err);
int pe_db_builtin_close(pe_database_t* db);
int pe_db_builtin_mask(pe_database_t* db);
int pe_db_builtin_create(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_builtin_delete(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_builtin_flush(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_builtin_addrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_db_builtin_updrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_db_builtin_delrec(pe_database_t* db, int type, int kind, const void* key, pe_err_t* err);
// Records of that type and kind; -1 for a type the tables do not know.
int pe_db_builtin_count(pe_database_t* db, int type, int kind);
// The i-th record (0-based) into rec: 0, or -1 when there is none.
int pe_db_builtin_index(pe_database_t* db, int type, int kind, int i, pe_dbrec_t* rec);
// The record matching the key into rec: 0, or -1.
int pe_db_builtin_search(pe_database_t* db, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec);

// The lookups behind the routines: 0 with rec filled or -1; the table
// lookups give the row or null.
int pe_db_builtin_data_lookup(const pe_db_builtin_data_tbl_t* table, int type, const void* key, int keyform,
                              pe_dbrec_t* rec);
int pe_db_builtin_obj_copy(pe_dbrec_t* rec, const void* row, const int32_t* parm_codes, const double* parm_values,
                           int type);
const pe_db_builtin_deprecated_t* pe_db_builtin_deprecated_lookup(const pe_db_builtin_deprecated_tbl_t* table,
                                                                  int code);
// By new code (the old row's change) and by old code.
const pe_db_builtin_codechange_t* pe_db_builtin_codechange_lookup_old(const pe_db_builtin_codechange_tbl_t* table,
                                                                      int new_code);
const pe_db_builtin_codechange_t* pe_db_builtin_codechange_lookup_new(const pe_db_builtin_codechange_tbl_t* table,
                                                                      int old_code);
// By alternative name (halving) and by object name (scan), with the key's
// authority rule.
const pe_synonym_t* pe_db_builtin_synonym_s_lookup(const pe_synonym_tbl_t* table, const pe_db_synonym_key_t* key);
const pe_synonym_t* pe_db_builtin_synonym_a_lookup(const pe_synonym_tbl_t* table, const pe_db_synonym_key_t* key);
int pe_db_builtin_desc_lookup(int type, int code, pe_dbrec_t* rec);
int pe_db_builtin_metadata_lookup(pe_dbrec_t* rec, int type, int code);
int pe_db_builtin_metadata_index(pe_dbrec_t* rec, int i);
int pe_db_builtin_metadata_count(void);
int pe_db_builtin_defstring_from_code(pe_dbrec_t* rec, int type, int code);
int pe_db_builtin_defstring_from_name(pe_dbrec_t* rec, const char* text);
int pe_db_builtin_defstring_from_index(pe_dbrec_t* rec, int i);
int pe_db_builtin_defstring_count(void);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
