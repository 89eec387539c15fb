#pragma once
// The entries of the editable text database: one comma-separated line (or
// backslash-continued lines) per record. For each object type and for code
// changes, deprecations and synonyms, a load routine checks the fields of
// one entry and fills a table element, and a save routine writes an element
// back as an entry. Re-entrant: the routines touch only their arguments and
// the engine's constant registries; the caller owns elements and files.

#include <cstdint>
#include <cstdio>

#include "projection/errors/errors.h"
#include "projection/factory/database.h"
#include "projection/support/text_scan.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Writing options of the editable text database (its "useropts=" words
// "macro", "ml" and "noname").
constexpr uint32_t PE_OBJEDIT_MACRO = 1;   // codes as definition-string names where one exists
constexpr uint32_t PE_OBJEDIT_ML = 2;      // the continued (multi-line) entry form
constexpr uint32_t PE_OBJEDIT_NONAME = 4;  // entries without their leading keyword

constexpr int PE_DB_FF_NAME_LEN = 240;

// One definition of a flat-file table. line: the line of its file on which
// the entry began (0 for a record that came from no file); reserved: 0;
// name: NUL-terminated, at most 79 characters; data: the data part of a
// pe_dbrec_t of the element's type, code first. A table stores only the
// first (8 + 240 + data size of the type) bytes of an element, so a routine
// handed a table element reads no further than its type's data size. The
// other record kinds keep their data part (change, deprecation, synonym)
// in data.
struct pe_db_ff_data_t {
  int32_t line;
  int32_t reserved;
  char name[PE_DB_FF_NAME_LEN];
  unsigned char data[PE_DBREC_DATA_LEN];
};

// A load routine: element (cleared by the caller, its line set) is filled
// from the fields of one entry (tokens of pe_str_tokenize at ","; the first
// may be the type keyword) for a table of object type type. where ("file:
// line") names the entry in every report. Returns 0 when the entry is
// accepted, -1 when it is rejected; each failed check is reported into err
// (null allowed) as severity 4 (a few as 2), class 2, and checking goes on,
// so one entry may report several errors.
typedef int (*pe_db_objedit_load_rtn)(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                      const char* where, pe_err_t* err);
// A save routine: writes element of a table of type type as one entry into
// file, in the form the options (PE_OBJEDIT_*) choose. Writes nothing for a
// null file or element.
typedef void (*pe_db_objedit_save_rtn)(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);

// Definitions, one pair per object type.
int pe_db_objedit_load_geogcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err);
void pe_db_objedit_save_geogcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_projcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err);
void pe_db_objedit_save_projcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_vertcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err);
void pe_db_objedit_save_vertcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_geoxyzcs(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_geoxyzcs(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_hvcoordsys(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                  const char* where, pe_err_t* err);
void pe_db_objedit_save_hvcoordsys(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_datum(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens, const char* where,
                             pe_err_t* err);
void pe_db_objedit_save_datum(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_vdatum(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err);
void pe_db_objedit_save_vdatum(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_geogtran(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_geogtran(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_verttran(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_verttran(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_angunit(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                               const char* where, pe_err_t* err);
void pe_db_objedit_save_angunit(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_linunit(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                               const char* where, pe_err_t* err);
void pe_db_objedit_save_linunit(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_areaunit(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_areaunit(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_primem(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                              const char* where, pe_err_t* err);
void pe_db_objedit_save_primem(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_spheroid(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_spheroid(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_metadata(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_metadata(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_areainfo(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                const char* where, pe_err_t* err);
void pe_db_objedit_save_areainfo(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);

// The other record kinds, for every type: the element's data holds a code
// change {old, new}, a deprecation {code, status} or the 180-byte synonym
// data part. Code changes and deprecations are always written on one line.
int pe_db_objedit_load_codechange(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                  const char* where, pe_err_t* err);
void pe_db_objedit_save_codechange(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_deprecated(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                                  const char* where, pe_err_t* err);
void pe_db_objedit_save_deprecated(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);
int pe_db_objedit_load_synonym(pe_db_ff_data_t* element, uint32_t type, const pe_str_token_rec* tokens,
                               const char* where, pe_err_t* err);
void pe_db_objedit_save_synonym(FILE* file, const pe_db_ff_data_t* element, uint32_t type, uint32_t options);

}  // extern "C"

// True when a save routine of this thread could not write an entry (no
// memory; error 1 reported) since the last call, which clears it: the file
// being written then lacks that entry.
bool objedit_save_failed() noexcept;

}  // namespace Projection
}  // namespace Kaldo_pelltide
