/*
 * Creates, validates, reads and releases the common header at the start of every engine object.
 * pe_header_new stamps the magic and type, and pe_header_of_const tests both; the accessors and
 * setters go through that test, so an invalid object yields a fixed fallback instead of a read or
 * write of its fields. pe_header_free and pe_header_copy do not test the magic, leaving validity
 * to their callers.
 */
#include "projection/core/object_header.h"

#include <cstring>

#include "projection/support/memory.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

int pe_header_p(const void* obj, int mask) { return pe_header_of_const(obj, mask) ? 1 : 0; }

// The cast only restores the access the caller already had, since obj came in non-const.
pe_header_t* pe_header_of(void* obj, int mask) { return const_cast<pe_header_t*>(pe_header_of_const(obj, mask)); }

// The mask matches on any shared bit, so a type of 0x1 passes the family mask 0x3, while a mask of
// 0 matches nothing. A non-null pointer must refer to at least a header's worth of readable
// memory.
const pe_header_t* pe_header_of_const(const void* obj, int mask) {
  if (!obj) return nullptr;
  const pe_header_t* h = static_cast<const pe_header_t*>(obj);
  return h->magic == PE_MAGIC && (h->type & mask) != 0 ? h : nullptr;
}

void* pe_header_new(size_t record_size, int type, const char* name, pe_err_t* err, const char* function) {
  if (!name) name = "";
  // 79 characters still fit beside the terminator; 80 do not. The warning does not stop creation.
  if (std::strlen(name) >= static_cast<size_t>(PE_NAME_LEN))
    pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, function, 's', name);
  void* record = pe_allocate_rtn(record_size, 0, 0);
  if (!record) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_GENERAL, 1, function, 's', name);
    return nullptr;
  }
  // Clearing the whole record, not just the header, also leaves the text fields as empty strings.
  std::memset(record, 0, record_size);
  pe_header_t* h = static_cast<pe_header_t*>(record);
  h->magic = PE_MAGIC;
  h->type = type;
  h->status = PE_STATUS_NEW;
  h->dbid = 0;
  h->code = -1;
  pe_strncpy(h->name, name, PE_NAME_LEN);
  return record;
}

void pe_header_free(void* obj) {
  if (!obj) return;
  // Has to come before the release, after which the record may no longer be written.
  static_cast<pe_header_t*>(obj)->magic = 0;
  pe_deallocate_rtn(obj, 0, 0);
}

// Magic, type and name are left alone, so dst must already be a constructed object. The copied
// status replaces the PE_STATUS_NEW set at creation.
void pe_header_copy(void* dst, const void* src) {
  pe_header_t* d = static_cast<pe_header_t*>(dst);
  const pe_header_t* s = static_cast<const pe_header_t*>(src);
  if (!d || !s) return;
  std::memcpy(d->orig_name, s->orig_name, sizeof d->orig_name);
  d->status = s->status;
  d->dbid = s->dbid;
  d->code = s->code;
  std::memcpy(d->auth_name, s->auth_name, sizeof d->auth_name);
  std::memcpy(d->auth_version, s->auth_version, sizeof d->auth_version);
}

// buf must hold PE_NAME_LEN characters even for a short name, as that is the limit given to the
// copy.
char* pe_header_name(const void* obj, int mask, char* buf) {
  if (!buf) return nullptr;
  const pe_header_t* h = pe_header_of_const(obj, mask);
  pe_strncpy(buf, h ? h->name : "", PE_NAME_LEN);
  return buf;
}

char* pe_header_orig_name(const void* obj, int mask, char* buf) {
  if (!buf) return nullptr;
  const pe_header_t* h = pe_header_of_const(obj, mask);
  pe_strncpy(buf, h ? h->orig_name : "", PE_NAME_LEN);
  return buf;
}

int pe_header_type(const void* obj, int mask) {
  const pe_header_t* h = pe_header_of_const(obj, mask);
  return h ? h->type : 0;
}

int pe_header_dbid(const void* obj, int mask) {
  const pe_header_t* h = pe_header_of_const(obj, mask);
  // The fallback differs from 0 because 0 is the ordinary value of a newly made object.
  return h ? h->dbid : -1;
}

int pe_header_status(const void* obj, int mask) {
  const pe_header_t* h = pe_header_of_const(obj, mask);
  return h ? h->status : 0;
}

int pe_header_code(const void* obj, int mask) {
  const pe_header_t* h = pe_header_of_const(obj, mask);
  // A valid object without a code also gives -1; pe_header_p tells the two cases apart.
  return h ? h->code : -1;
}

// Replaces the whole status, so a flag must be combined by the caller: 0x04 with 0x80 is passed as
// 0x84. Storing 0 returns 0, the same as for an invalid object.
int pe_header_status_set(void* obj, int mask, int status) {
  pe_header_t* h = pe_header_of(obj, mask);
  if (!h) return 0;
  h->status = static_cast<int16_t>(status);
  return status;
}

// Overwrites all four values together: passing null for the authority name or version erases the
// earlier text rather than keeping it.
int pe_header_code_set(void* obj, int mask, int code, int dbid, const char* auth_name, const char* auth_version) {
  pe_header_t* h = pe_header_of(obj, mask);
  if (!h) return 0;
  h->code = code;
  h->dbid = static_cast<int16_t>(dbid);
  pe_strncpy(h->auth_name, auth_name ? auth_name : "", PE_NAME_LEN);
  pe_strncpy(h->auth_version, auth_version ? auth_version : "", PE_VERSION_LEN);
  return 1;
}

// Changes only the name as read; the object's current name stays as it was.
int pe_header_orig_name_set(void* obj, int mask, const char* name) {
  pe_header_t* h = pe_header_of(obj, mask);
  if (!h) return 0;
  pe_strncpy(h->orig_name, name ? name : "", PE_NAME_LEN);
  return 1;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
