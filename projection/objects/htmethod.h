#pragma once
// Horizontal transformation method objects: the method of an adjusted
// horizontal coordinate system. Made from a row of the adjusted horizontal
// method registry, an object carries that row's forward and inverse routines
// in its own slots; a caller's method carries its own. An empty slot falls
// back to the registry's routine for the object's code. Owns its authority
// and display-name objects, never the routines. Objects carry no lock.

#include "projection/core/methlist.h"
#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_htmethod_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_htm_fwd_rtn forward;     // not owned; null: the registry's
  pe_htm_fwd_rtn inverse;
};

// From a registry row: status 1, the row's code, authority, version, name
// and routines; no memory: error 1 and null.
pe_htmethod_t* pe_htmethod_new_htmethlist(const pe_htm_vector_t* row, pe_err_t* err);
// A caller's method; a registered name gives it that row's code. Without
// both routines, the registry method of that name, or error 340 and null
// for a name the registry lacks.
pe_htmethod_t* pe_htmethod_new_errext(const char* name, pe_htm_fwd_rtn forward, pe_htm_fwd_rtn inverse, pe_err_t* err);
pe_htmethod_t* pe_htmethod_new(const char* name, pe_htm_fwd_rtn forward, pe_htm_fwd_rtn inverse);

pe_htmethod_t* pe_htmethod_clone(const pe_htmethod_t* m);
int pe_htmethod_del(pe_htmethod_t* m);
// Names equal loosely and the same forward and inverse slots.
int pe_htmethod_eq(const pe_htmethod_t* a, const pe_htmethod_t* b);

// The object's own routine, else the registry's for its code; null for a
// non-method or an unregistered code.
pe_htm_fwd_rtn pe_htmethod_forward(const pe_htmethod_t* m);
pe_htm_fwd_rtn pe_htmethod_inverse(const pe_htmethod_t* m);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(htmethod, pe_htmethod_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(htmethod, pe_htmethod_t)

// HTMETHOD["name"] (then DISPNAME and AUTHORITY when asked for); the reader
// accepts only names the registry knows (else error 306).
PELLTIDE_PE_DECLARE_TEXT_FAMILY(htmethod, pe_htmethod_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
