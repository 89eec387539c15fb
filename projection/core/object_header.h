#pragma once
// The header every projection engine object begins with, and the helpers
// each type's pe_TYPE_ family is written with: creation and release through
// the engine allocator, the validity test and the header accessors. A type's
// record is a struct whose first member is a pe_header_t; objects are handed
// out as pointers to that record and freed as a tree by the type's _del.
// Objects carry no lock: one thread changes an object at a time.

#include <cstddef>
#include <cstdint>

#include "projection/core/object_types.h"
#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_header_t {
  int32_t magic;   // PE_MAGIC while alive, 0 once freed
  int32_t type;    // one PE_TYPE_* value (a generic unit may carry 0x300)
  int16_t status;  // PE_STATUS_*; PE_STATUS_NEW when made
  int16_t dbid;    // object database the object came from; 0 when made
  int32_t code;    // authority code; -1 when none
  char name[PE_NAME_LEN];
  char orig_name[PE_NAME_LEN];  // the name as read when it was a kept synonym
  char auth_name[PE_NAME_LEN];
  char auth_version[PE_VERSION_LEN];
};

// 1 when obj is not null, carries PE_MAGIC and its type shares a bit with
// mask; else 0.
int pe_header_p(const void* obj, int mask);
// The header of a valid object (as pe_header_p), else null.
pe_header_t* pe_header_of(void* obj, int mask);
const pe_header_t* pe_header_of_const(const void* obj, int mask);

// Allocates a record of record_size bytes (all fields zero, so owned
// pointers start null) and fills its header: magic, type, status new,
// dbid 0, code -1, the name (null as empty), empty name as read, authority
// name and version. A name of 80 characters or more is cut to 79 with
// warning 354 (severity 2, class 8, the full name as value). No memory:
// error 1 (severity 4, class 1, value the name) and null. Errors are
// reported under function, the constructor's name.
// Requires: record_size >= sizeof(pe_header_t).
void* pe_header_new(size_t record_size, int type, const char* name, pe_err_t* err, const char* function);
// Sets the magic to 0 and releases the record; the type's _del frees what
// the record owns first. Null is ignored.
void pe_header_free(void* obj);
// Copies what a clone keeps of the original's header: the name as read,
// status, dbid, code, authority name and version.
void pe_header_copy(void* dst, const void* src);

// Header accessors of the family, for an object valid under mask:
// name and name as read into buf (80 characters; empty when invalid; null
// buf gives null), type (0), dbid (-1), status (0), code (-1).
char* pe_header_name(const void* obj, int mask, char* buf);
char* pe_header_orig_name(const void* obj, int mask, char* buf);
int pe_header_type(const void* obj, int mask);
int pe_header_dbid(const void* obj, int mask);
int pe_header_status(const void* obj, int mask);
int pe_header_code(const void* obj, int mask);
// Stores the status; returns it, 0 when invalid.
int pe_header_status_set(void* obj, int mask, int status);
// Stores code and dbid and copies the authority name (at most 79) and version
// (at most 15), null as empty; an existing authority object is not touched.
// 1, or 0 when invalid.
int pe_header_code_set(void* obj, int mask, int code, int dbid, const char* auth_name, const char* auth_version);
// Copies name (null as empty, at most 79 characters) into the name as read.
// 1, or 0 when invalid.
int pe_header_orig_name_set(void* obj, int mask, const char* name);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
