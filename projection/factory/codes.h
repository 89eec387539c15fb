#pragma once
// Codes of database objects: the built-in table of valid code ranges per
// object type with the authority owning each range, the code-change queries,
// the code of an object that carries none (found by its name), and the side
// records of a code: metadata, descriptions and the authority. The range
// table is constant; everything else goes through the database list and its
// lock (projection/factory/database.h).

#include <cstdint>

#include "projection/errors/errors.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_authority_t;
struct pe_metadata_t;

// Codes below and above these are never valid.
constexpr int PE_CODE_MIN = 1024;
constexpr int PE_CODE_MAX = 210099;

// One range of codes (both bounds included) and its authority.
struct pe_coderange_t {
  int32_t low;
  int32_t high;
  const char* authority;
  const char* version;
};
struct pe_coderange_list_t {
  int32_t count;
  const pe_coderange_t* ranges;
};

// The range list of a single type; null for a composite or unknown mask.
const pe_coderange_list_t* pe_factory_coderanges_tbl(int type);
// The first range of the list holding the code, or null.
const pe_coderange_t* pe_factory_coderanges_tbl_entry(const pe_coderange_list_t* list, int code);
const pe_coderange_t* pe_factory_coderanges_entry(int type, int code);
// 1 when a range of the list (of the type; a composite takes either member)
// holds the code, else 0.
int pe_factory_coderanges_check(const pe_coderange_list_t* list, int code);
int pe_factory_coderanges_check_type(int type, int code);
// The bits of the types in mask whose ranges hold the code; the walk stops
// after the type equal to mask.
int pe_factory_coderanges_mask(int mask, int code);

// The single types of a composite (geogcs then projcs, datum then vdatum,
// angunit then linunit) into out, or the type itself; their number.
int pe_factory_type_members(int type, int out[2]);
// The size of a registry type's registry (method, htmethod, vtmethod,
// projection, parameter); -1 for any other type.
int pe_factory_registry_count(int type);

// The two identities of a code change.
struct pe_factory_codechange_t {
  int32_t type;
  int32_t code;
  char authname[80];
  char authver[16];
};
// The change in which the code is the old one (_new), the new one (_old),
// or either, old first (pe_factory_codechange_lookup): 0 with both records
// filled, -1 when none is known, a record is missing or a code lies outside
// the ranges of the type searched.
int pe_factory_codechange_lookup(int type, int code, pe_factory_codechange_t* old_out,
                                 pe_factory_codechange_t* new_out);
int pe_factory_codechange_lookup_old(int type, int code, pe_factory_codechange_t* old_out,
                                     pe_factory_codechange_t* new_out);
int pe_factory_codechange_lookup_new(int type, int code, pe_factory_codechange_t* old_out,
                                     pe_factory_codechange_t* new_out);

// The object's code; an object without one (code -1) is looked up by name
// and, when a database holds an equal object, takes its code, database and
// authority (a linear or area unit also its reference code and texts);
// otherwise it is marked as having none (0), so later calls answer at once.
int pe_factory_code(void* obj);
// How many of the object and the objects it is built from have no code.
int pe_factory_code_validate(void* obj);
// The metadata record of the object of that type and code, as a new object
// owned by the caller; null when none (err keeps a failing constructor's
// error).
pe_metadata_t* pe_factory_metadata(int type, int code);
pe_metadata_t* pe_factory_metadata_errext(int type, int code, pe_err_t* err);
// The description: UTF-8 into out (768 bytes, cut at a character), or
// UTF-16 into out (256 units); 0, or -1 (out empty) when there is none.
constexpr int PE_DESCRIPTION_UTF8_LEN = 768;
constexpr int PE_DESCRIPTION_LEN = 256;
int pe_factory_description(int type, int code, char* out);
int pe_factory_description_u(int type, int code, pe_uchar* out);
// The object's authority (after pe_factory_code), or null.
pe_authority_t* pe_factory_authority(void* obj);
// The type mask; a generic unit with a code takes the kind of its range.
int pe_factory_type(void* obj);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
