#pragma once
// Geographic transformation method objects: a handle on one row of the
// geographic method registry (no routines of its own, every routine looked
// up by its code) or a caller's method holding routines of its own, in the
// extended form of the registry rows or in the plain form. Holds no
// parameter values; the transformation that owns it does. Owns its
// authority and display-name objects, never the routines. Objects carry no
// lock.

#include "projection/core/methlist.h"
#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_parameter_t;

struct pe_method_t {
  pe_header_t header;
  pe_authority_t* authority;   // owned, may be null
  pe_dispname_t* dispname;     // owned, may be null
  pe_mth_fwd_rtn forward_ext;  // the four extended slots are null for a registry method
  pe_mth_fwd_rtn inverse_ext;
  pe_mth_const_rtn constfunc;
  pe_mth_unload_rtn unloadfunc;
  pe_mth_plain_rtn forward;  // plain form; only caller methods carry it
  pe_mth_plain_rtn inverse;
};

// From a registry row: the row's code, authority, version and name, status
// 1; no memory: error 1 and null.
pe_method_t* pe_method_new_methlist(const pe_mth_vector_t* row, pe_err_t* err);
// A caller's method with plain forward and inverse routines: code 0, no
// authority. A missing routine is error 340 and null.
pe_method_t* pe_method_new_errext(const char* name, pe_mth_plain_rtn forward, pe_mth_plain_rtn inverse, pe_err_t* err);
pe_method_t* pe_method_new(const char* name, pe_mth_plain_rtn forward, pe_mth_plain_rtn inverse);
// A caller's method with extended routines; a registry row of that name
// gives it the row's code, authority and version (else code -1). Without
// both forward and inverse, the registry method of that name, or error 340
// and null for a name the registry lacks.
pe_method_t* pe_method_new_extended(const char* name, pe_mth_fwd_rtn forward, pe_mth_fwd_rtn inverse,
                                    pe_mth_const_rtn constfunc, pe_mth_unload_rtn unloadfunc, pe_err_t* err);
pe_method_t* pe_method_ext_new_errext(const char* name, pe_mth_fwd_rtn forward, pe_mth_fwd_rtn inverse, pe_err_t* err);
pe_method_t* pe_method_ext_new(const char* name, pe_mth_fwd_rtn forward, pe_mth_fwd_rtn inverse);

// The copy keeps the routines, the header (without the name as read), the
// authority and the display name.
pe_method_t* pe_method_clone(const pe_method_t* m);
int pe_method_del(pe_method_t* m);
// The same extended forward and inverse slots and names equal loosely,
// "HARN" and "NADCON" counting as one.
int pe_method_eq(const pe_method_t* a, const pe_method_t* b);

// The plain routines of a caller's method; null otherwise.
pe_mth_plain_rtn pe_method_forward(const pe_method_t* m);
pe_mth_plain_rtn pe_method_inverse(const pe_method_t* m);
// The method's own extended routine, else the registry's for its code.
pe_mth_fwd_rtn pe_method_forward_ext(const pe_method_t* m);
pe_mth_fwd_rtn pe_method_inverse_ext(const pe_method_t* m);
pe_mth_const_rtn pe_method_constfunc(const pe_method_t* m);
// A method with its own constants routine gives its own unload routine,
// even a null one.
pe_mth_unload_rtn pe_method_unloadfunc(const pe_method_t* m);
// Empties the 16 slots and lets the registry's defaults routine fill them;
// the count made (0 for null arguments or no routine).
int pe_method_defaults(const pe_method_t* m, pe_parameter_t* parameters[16]);
// Null slots: 330 and 0; code <= 0: 1; unregistered: 350 and 0; otherwise
// the registry's valid routine decides.
int pe_method_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(method, pe_method_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(method, pe_method_t)
// METHOD["name"] (then DISPNAME and AUTHORITY as the options ask); never
// parameters. The reader makes registry methods only: a name the registry
// lacks is error 305.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(method, pe_method_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
