#pragma once
// Projection objects: a handle on one row of the projection registry (code,
// authority, version and name, with empty routine slots, so every routine
// comes from the registry) or a user projection holding routines of its
// own, which then come first. Owns its authority and display-name objects,
// never the routines. Objects carry no lock.

#include "projection/core/object_header.h"
#include "projection/core/projlist.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_parameter_t;

struct pe_projection_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_prj_fwd_rtn forward;     // the slots are null for a registry projection
  pe_prj_inv_rtn inverse;
  pe_hzn_horizon_rtn horizon_gcs;
  pe_hzn_horizon_rtn horizon_pcs;
  pe_hzn_horizon_rtn horizon_gcs_raster;
  pe_hzn_horizon_rtn horizon_pcs_raster;
  pe_prj_const_rtn constfunc;
};

// From a registry row: status 1, the row's code, authority, version and
// name, empty slots; no memory: error 1 and null.
pe_projection_t* pe_projection_new_projlist(const pe_prj_vector_t* row, pe_err_t* err);
// A user projection with forward, inverse and horizon_gcs (the other slots
// empty); a registered name gives it that row's code. Without both forward
// and inverse, the registry projection of that name, or error 340 and null
// for a name the registry does not know.
pe_projection_t* pe_projection_new_errext(const char* name, pe_prj_fwd_rtn forward, pe_prj_inv_rtn inverse,
                                          pe_hzn_horizon_rtn horizon_gcs, pe_err_t* err);
pe_projection_t* pe_projection_new(const char* name, pe_prj_fwd_rtn forward, pe_prj_inv_rtn inverse,
                                   pe_hzn_horizon_rtn horizon_gcs);

pe_projection_t* pe_projection_clone(const pe_projection_t* p);
int pe_projection_del(pe_projection_t* p);
// Same six routine slots (the constants slot aside) and names equal
// loosely, "Gauss_Kruger" and "Transverse_Mercator" counting as one.
int pe_projection_eq(const pe_projection_t* a, const pe_projection_t* b);

// The object's own routine, else the registry's for its code; null for a
// non-projection or an unregistered code.
pe_prj_fwd_rtn pe_projection_forward(const pe_projection_t* p);
pe_prj_inv_rtn pe_projection_inverse(const pe_projection_t* p);
pe_prj_const_rtn pe_projection_constfunc(const pe_projection_t* p);
pe_hzn_horizon_rtn pe_projection_horizon_gcs(const pe_projection_t* p);
pe_hzn_horizon_rtn pe_projection_horizon_pcs(const pe_projection_t* p);
pe_hzn_horizon_rtn pe_projection_horizon_gcs_raster(const pe_projection_t* p);
pe_hzn_horizon_rtn pe_projection_horizon_pcs_raster(const pe_projection_t* p);

// As pe_parameter_projection_defaults and _valid, under these names.
int pe_projection_defaults(const pe_projection_t* projection, pe_parameter_t* parameters[16]);
int pe_projection_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(projection, pe_projection_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(projection, pe_projection_t)

// PROJECTION["name"] (then DISPNAME and AUTHORITY when asked for); the
// reader accepts only names the registry knows (else error 309).
PELLTIDE_PE_DECLARE_TEXT_FAMILY(projection, pe_projection_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
