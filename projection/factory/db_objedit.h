#pragma once
// The editable text database "objedit": user-defined objects as plain text
// files in one directory, per object type a definitions, a code-change, a
// deprecation and a synonym file of one entry per line (or per group of
// backslash-continued lines). It is the file format of the flat-file back
// end (projection/factory/db_ff.h): load reads every file into the tables,
// checking each entry through the entry readers, and save rewrites the file
// of each changed table. The database list opens it by default at the
// editable-database home, read-only. Files are written into the database's
// directory only, each through a temporary file renamed into place, so a
// failed or interrupted save leaves the old file whole.

#include <cstdint>
#include <cstdio>

#include "projection/factory/database.h"
#include "projection/factory/db_ff.h"
#include "projection/factory/objedit_entries.h"
#include "projection/support/text_scan.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The writing options (PE_OBJEDIT_MACRO, PE_OBJEDIT_ML, PE_OBJEDIT_NONAME),
// the entry readers and writers: projection/factory/objedit_entries.h.

// One row of the type table: the types in loading and saving order, ended
// by a row of type 0; types without routines have synonym files only.
struct pe_db_objedit_tbl_t {
  uint32_t type;
  int32_t size;
  pe_db_objedit_load_rtn load;
  pe_db_objedit_save_rtn save;
};
extern const pe_db_objedit_tbl_t pe_db_objedit_tbl[];

// The routine vector of the back end "objedit" (the flat-file one).
const pe_db_vector_t* pe_db_objedit_vector(void);
// Opens "objedit" at the editable-database home with the type mask, when
// the home is set; silent on failure.
void pe_db_objedit_default_open(int mask);

// The option bits of a "|"-separated text (loose comparison of the words).
uint32_t pe_db_objedit_opts(const char* text);
// Reads every file of the handle's types into the tables.
int pe_db_objedit_load(pe_database_t* db, pe_err_t* err);
// Writes the changed tables of that type (0: every type) and kind (0:
// every kind); nothing for a read-only handle.
int pe_db_objedit_save(pe_database_t* db, uint32_t type, uint32_t kind);
// The file of a type and kind in directory: 1 with out the existing file,
// 0 with out the path to create. out holds PE_DB_FF_PATH_LEN bytes.
int pe_db_objedit_pathname(char* out, const char* directory, const char* language, uint32_t type, int kind);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
