#pragma once
// Lookups over the synonym tables: the engine's name for a name another
// authority writes, and the reverse. The factory may install replacement
// routines that answer every lookup instead of the built-in tables; each
// routine pointer is process-wide and atomic, so any thread may look up
// while another installs them.

#include "projection/tables/synonym_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The synonym table of exactly that type mask, or null.
const pe_synonym_tbl_t* pe_synonym_tbl(int type);

// Authority rules of both lookups: null counts as ""; "!" matches rows
// without authority; "*" matches rows of any authority (by synonym only);
// any other text must equal the row's authority under pe_strcmp_ci, so ""
// matches only rows without authority.
//
// The engine name for a name as written: the matching row's actual name, or
// name itself, copied into buffer (80 characters) and returned; a null or
// empty name gives the emptied buffer. synonym_out (80 characters, may be
// null) is emptied and receives the row's synonym when the row's keep-flag
// is 0. The table is searched by halving.
const char* pe_synonym_lookup_by_syn(int type, const char* name, const char* authority, char* buffer,
                                     char* synonym_out);
// The reverse: the first row (in table order) whose actual name is name;
// synonym_out receives the name the authority writes.
const char* pe_synonym_lookup_by_act(int type, const char* name, const char* authority, char* buffer,
                                     char* synonym_out);

// A replacement lookup; receives the authority as "" when it was null. Its
// result is the answer; the lookups above copy it into their buffer when
// it is elsewhere (a replacement's miss answers with the name itself).
typedef const char* (*pe_synonym_rtn)(int type, const char* name, const char* authority, char* buffer,
                                      char* synonym_out);
// Installs the pair of replacement routines; nulls remove them.
void pe_synonym_set_cb(pe_synonym_rtn by_synonym, pe_synonym_rtn by_actual);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
