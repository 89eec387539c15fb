#pragma once
// The members every engine object type offers under its own prefix
// (pe_TYPE_p, _name, _code, _authority, _uname, the text writers and readers,
// ...), declared and defined once here for all types. A type's header declares
// its family with the PELLTIDE_PE_DECLARE_* macros; its source defines them with
// the PELLTIDE_PE_DEFINE_* macros over its record, whose first member is the
// pe_header_t and which holds `authority` and `dispname` pointers when the type
// has them. Objects carry no lock: one thread changes an object at a time.

#include <cstring>

#include "projection/core/object_header.h"
#include "projection/core/object_types.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {
struct pe_authority_t;
struct pe_dispname_t;
struct pe_err_t;
struct pe_wkt_token_rec;
}

// Header members: _p (1 when valid), _name and _orig_name (80-character
// buffer; emptied first, null buffer gives null), _type (0), _dbid (-1),
// _status (0), _code (-1), _status_set (returns the status; 0 when invalid),
// _code_set (code, dbid, authority name and version, null texts as empty; 0
// when invalid). Defaults in parentheses are those for an object not of the type.
// Types without a code or a name as read (value arrays, adjusted systems)
// declare the core members alone.
#define PELLTIDE_PE_DECLARE_HEADER_CORE(TYPE, RECORD)   \
  int pe_##TYPE##_p(const void* obj);                   \
  char* pe_##TYPE##_name(const RECORD* obj, char* buf); \
  int pe_##TYPE##_type(const RECORD* obj);              \
  int pe_##TYPE##_dbid(const RECORD* obj);              \
  int pe_##TYPE##_status(const RECORD* obj);            \
  int pe_##TYPE##_status_set(RECORD* obj, int status);
#define PELLTIDE_PE_DECLARE_HEADER_FAMILY(TYPE, RECORD)      \
  PELLTIDE_PE_DECLARE_HEADER_CORE(TYPE, RECORD)              \
  char* pe_##TYPE##_orig_name(const RECORD* obj, char* buf); \
  int pe_##TYPE##_code(const RECORD* obj);                   \
  int pe_##TYPE##_code_set(RECORD* obj, int code, int dbid, const char* auth_name, const char* auth_version);

// Authority and display-name members: _authority (the attached authority, made
// on first request from the header's code, authority name and version when the
// code is above 0; borrowed), _authority_set and _dispname_set (free what they
// replace, take over the given object, return it; 0 when invalid), _dispname
// (borrowed), _uname (the display text, else the name widened; 80 units),
// _uname_ext (pe_str_names_to_buf of name and display text by mode; 160
// units), _uname_set (replaces the display name by one made from the text;
// null or empty leaves none; 0 when invalid).
// Types without an authority object declare the display-name members alone.
#define PELLTIDE_PE_DECLARE_DISPNAME_FAMILY(TYPE, RECORD)                        \
  pe_dispname_t* pe_##TYPE##_dispname(const RECORD* obj);                        \
  pe_dispname_t* pe_##TYPE##_dispname_set(RECORD* obj, pe_dispname_t* dispname); \
  pe_uchar* pe_##TYPE##_uname(const RECORD* obj, pe_uchar* ubuf);                \
  pe_uchar* pe_##TYPE##_uname_ext(const RECORD* obj, int mode, pe_uchar* ubuf);  \
  int pe_##TYPE##_uname_set(RECORD* obj, const pe_uchar* utext);
#define PELLTIDE_PE_DECLARE_NAME_FAMILY(TYPE, RECORD)                                \
  pe_authority_t* pe_##TYPE##_authority(RECORD* obj);                                \
  pe_authority_t* pe_##TYPE##_authority_set(RECORD* obj, pe_authority_t* authority); \
  PELLTIDE_PE_DECLARE_DISPNAME_FAMILY(TYPE, RECORD)

// Text members. _to_string_auth_len writes the WKT text into buf of `size`
// characters (negative: 3,072): 0 when written; -1 for a null buf or an
// object not of the type (buf emptied); the length the text needs when it
// does not fit (buf left empty). The other writers fix the size at 3,072, the
// options at 0 or the authority at null and return buf. The readers return a
// new object owned by the caller, or null with the reason in err.
#define PELLTIDE_PE_DECLARE_TEXT_FAMILY(TYPE, RECORD)                                                     \
  int pe_##TYPE##_to_string_auth_len(RECORD* obj, const char* auth, int options, int size, char* buf);    \
  int pe_##TYPE##_to_string_len(RECORD* obj, int options, int size, char* buf);                           \
  char* pe_##TYPE##_to_string_auth_ext(RECORD* obj, const char* auth, int options, char* buf);            \
  char* pe_##TYPE##_to_string_ext(RECORD* obj, int options, char* buf);                                   \
  char* pe_##TYPE##_to_string_auth(RECORD* obj, const char* auth, char* buf);                             \
  char* pe_##TYPE##_to_string(RECORD* obj, char* buf);                                                    \
  RECORD* pe_##TYPE##_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next, \
                                  pe_err_t* err);                                                         \
  RECORD* pe_##TYPE##_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err);         \
  RECORD* pe_##TYPE##_from_string_errext(const char* text, pe_err_t* err);                                \
  RECORD* pe_##TYPE##_from_string_auth(const char* text, const char* auth);                               \
  RECORD* pe_##TYPE##_from_string(const char* text);

}  // namespace Projection
}  // namespace Kaldo_pelltide
