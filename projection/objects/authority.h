#pragma once
// The authority object: the registry that defines another engine object (its
// name, the object's code there and the registry's version), written as the
// AUTHORITY clause of that object's text. Owned by exactly one object, which
// makes it on demand from its own code and frees it with itself.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_authority_t;

// A new authority; null with error 320 (null or empty name) or 311 (code of
// 0 or less); a name of 80 characters or more is cut to 79 (warning 354), a
// version to 15. A null or empty version defaults to "10.2.1" for KALDO and
// "8.2.6" for EPSG.
pe_authority_t* pe_authority_new_errext(const char* name, int code, const char* version, pe_err_t* err);
pe_authority_t* pe_authority_new(const char* name, int code, const char* version);
int pe_authority_p(const void* obj);
pe_authority_t* pe_authority_clone(const pe_authority_t* obj);
int pe_authority_del(pe_authority_t* obj);
// 1 when both are authorities with loosely equal names and equal codes; the
// version is not compared.
int pe_authority_eq(const pe_authority_t* a, const pe_authority_t* b);
// The authority name, the version (80 and 16 characters; empty when invalid).
char* pe_authority_name(const pe_authority_t* obj, char* buf);
char* pe_authority_version(const pe_authority_t* obj, char* buf);
int pe_authority_authcode(const pe_authority_t* obj);  // 0 when invalid
int pe_authority_dbid(const pe_authority_t* obj);
int pe_authority_type(const pe_authority_t* obj);
int pe_authority_status(const pe_authority_t* obj);
int pe_authority_status_set(pe_authority_t* obj, int status);
// «AUTHORITY["EPSG",4326]»; with PE_WKTOPT_AUTH_VERSION «AUTHORITY["EPSG:8.2.6",4326]».
PELLTIDE_PE_DECLARE_TEXT_FAMILY(authority, pe_authority_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
