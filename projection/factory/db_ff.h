#pragma once
// The flat-file back end: the whole content of a database held in memory as
// four sorted tables per object type (definitions, code changes,
// deprecations, synonyms), answering the 12 routines of pe_db_vector_t. A
// format vector reads the tables from files at open and writes changed ones
// back at flush and close; the only format is the editable text database
// (projection/factory/db_objedit.h), so this is the back end of "objedit".
// A definition keeps only its name and data part: every definition it
// delivers carries the authority "CUSTOM" and the status PE_STATUS_USER.
// No routine takes a lock; the tables change in place.

#include <cstddef>
#include <cstdint>

#include "projection/factory/database.h"
#include "projection/factory/objedit_entries.h"
#include "projection/support/vector.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

constexpr int PE_DB_FF_PATH_LEN = 256;
// The four tables of a type, indexed by pe_db_ff_kind_index.
constexpr int PE_DB_FF_KINDS = 4;

// A definition element is pe_db_ff_data_t (projection/factory/objedit_entries.h).

// The element size of a definitions table whose data part has size bytes.
constexpr int pe_db_ff_data_size(int size) { return static_cast<int>(offsetof(pe_db_ff_data_t, data)) + size; }

// The tables of one object type; the handle's priv is the head of a list of
// them.
struct pe_db_ff_obj_tbl_t {
  pe_db_ff_obj_tbl_t* next;
  uint32_t type;  // one object type mask
  int32_t size;   // data size of its definitions (0: none in this back end)
  char names[PE_DB_FF_KINDS][PE_DB_FF_PATH_LEN];  // the files, set by the format
  int32_t changed[PE_DB_FF_KINDS];                // 1: the table differs from its file
  pe_vector_t* tables[PE_DB_FF_KINDS];            // null: never made (empty)
};

// A file format: reads every table at open, writes the changed tables of a
// type (0: all) and kind (0: all), parses the "useropts=" text into option
// bits (the handle's backend_word1).
struct pe_db_ff_vector_t {
  int (*load)(pe_database_t* db, pe_err_t* err);
  int (*save)(pe_database_t* db, uint32_t type, uint32_t kind);
  uint32_t (*opts)(const char* text);
};
// The editable text format.
extern const pe_db_ff_vector_t pe_db_ff_vector;

// The back end's routines, in the slot order of pe_db_vector_t.
extern const pe_db_vector_t pe_db_ff_vector_tbl;

// 0..3 for the kinds PE_DBREC_OBJ, PE_DBREC_CHG, PE_DBREC_DEP, PE_DBREC_SYN;
// -1 for any other.
int pe_db_ff_kind_index(int kind);

// Open: checks the location (125 empty, 126 of 240 characters or more, 127
// not a directory; a missing one is made when the handle may write), then
// loads; 0 whatever the load reported. A handle holding tables returns 0.
int pe_db_ff_open(pe_database_t* db, pe_err_t* err);
// Saves every changed table (nothing when read-only) and frees them all.
int pe_db_ff_close(pe_database_t* db);
int pe_db_ff_mask(pe_database_t* db);
// The changing routines fail with 502 on a handle without PE_DBFLAG_WRITE;
// a type without tables does nothing and returns 0. Add and update report
// 501 for an unknown kind or a failed insert, delete for a missing record.
int pe_db_ff_create(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_ff_delete(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_ff_flush(pe_database_t* db, int type, int kind, pe_err_t* err);
int pe_db_ff_addrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_db_ff_updrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
// key: the code (metadata: type and code; code change: old code; synonym:
// a synonym data part).
int pe_db_ff_delrec(pe_database_t* db, int type, int kind, const void* key, pe_err_t* err);
int pe_db_ff_count(pe_database_t* db, int type, int kind);
int pe_db_ff_index(pe_database_t* db, int type, int kind, int n, pe_dbrec_t* rec);
int pe_db_ff_search(pe_database_t* db, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec);

// The first entry of the list whose type is exactly that mask, or null.
pe_db_ff_obj_tbl_t* pe_db_ff_obj_tbl_find(pe_db_ff_obj_tbl_t* first, uint32_t type);

// A code as written in a file: with use_macro its definition-string name
// where one exists, else the decimal code, into out (80 bytes); returns out.
char* pe_db_ff_macro_to_mname(int type, int code, char* out, int use_macro);
// A code as read from a file (decimal or definition-string name): -1 with
// 101 when its type bits miss type; 0 with 131 when none and allow_missing
// is 0; else the code (0 for none).
int pe_db_ff_mname_to_macro(int type, int allow_missing, const char* text, pe_err_t* err);

// Sort comparators (element, element).
int pe_db_ff_sort_compare_data_code(const void* a, const void* b);
int pe_db_ff_sort_compare_data_type_code(const void* a, const void* b);
int pe_db_ff_sort_compare_data_name(const void* a, const void* b);
int pe_db_ff_sort_compare_areainfo(const void* a, const void* b);
int pe_db_ff_sort_compare_chgs(const void* a, const void* b);
int pe_db_ff_sort_compare_deps(const void* a, const void* b);
int pe_db_ff_sort_compare_syns(const void* a, const void* b);
// Find comparators (key, element). Synonym keys are synonym data parts; the
// key authority "*" matches any, "!" an empty one.
int pe_db_ff_find_compare_data_code(const void* key, const void* element);
int pe_db_ff_find_compare_data_type_code(const void* key, const void* element);
int pe_db_ff_find_compare_data_name(const void* key, const void* element);
int pe_db_ff_find_compare_chgs_old(const void* key, const void* element);
int pe_db_ff_find_compare_chgs_new(const void* key, const void* element);
int pe_db_ff_find_compare_deps(const void* key, const void* element);
int pe_db_ff_find_compare_syns_s(const void* key, const void* element);
int pe_db_ff_find_compare_syns_a(const void* key, const void* element);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
