#pragma once
// Vertical transformation method objects: a handle on one row of the
// vertical method registry (empty routine slots, every routine from the
// registry) or a user method holding its own routines, which then come
// first. The coordinate-system kind, defaults and validation always come
// from the registry. Owns its authority and display-name objects, never the
// routines. Objects carry no lock.

#include "projection/core/methlist.h"
#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_parameter_t;

struct pe_vtmethod_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_vtm_fwd_rtn forward;     // the slots are null for a registry method
  pe_vtm_fwd_rtn inverse;
  pe_vtm_const_rtn constfunc;
  pe_mth_unload_rtn unloadfunc;
};

// From a registry row (status 1); no memory: error 1 and null.
pe_vtmethod_t* pe_vtmethod_new_vtmethlist(const pe_vtm_vector_t* row, pe_err_t* err);
// A user method with forward and inverse; without both, the registry method
// of that name, or error 340 and null for a name the registry lacks.
pe_vtmethod_t* pe_vtmethod_new_errext(const char* name, pe_vtm_fwd_rtn forward, pe_vtm_fwd_rtn inverse, pe_err_t* err);
pe_vtmethod_t* pe_vtmethod_new(const char* name, pe_vtm_fwd_rtn forward, pe_vtm_fwd_rtn inverse);

pe_vtmethod_t* pe_vtmethod_clone(const pe_vtmethod_t* m);
int pe_vtmethod_del(pe_vtmethod_t* m);
// Names equal loosely and the same forward and inverse slots.
int pe_vtmethod_eq(const pe_vtmethod_t* a, const pe_vtmethod_t* b);

// The registry row's coordinate-system kind (0 any, 0x1, 0x3); 0 when not
// registered.
int pe_vtmethod_coordsys_type(const pe_vtmethod_t* m);
pe_vtm_fwd_rtn pe_vtmethod_forward(const pe_vtmethod_t* m);
pe_vtm_fwd_rtn pe_vtmethod_inverse(const pe_vtmethod_t* m);
pe_vtm_const_rtn pe_vtmethod_constfunc(const pe_vtmethod_t* m);
pe_mth_unload_rtn pe_vtmethod_unloadfunc(const pe_vtmethod_t* m);
int pe_vtmethod_defaults(const pe_vtmethod_t* m, pe_parameter_t* parameters[16]);
int pe_vtmethod_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(vtmethod, pe_vtmethod_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(vtmethod, pe_vtmethod_t)

// VTMETHOD["name"] (then DISPNAME and AUTHORITY when asked for); the
// reader accepts only names the registry knows (else error 307).
PELLTIDE_PE_DECLARE_TEXT_FAMILY(vtmethod, pe_vtmethod_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
