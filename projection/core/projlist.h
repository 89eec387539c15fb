#pragma once
// The projection registry: one constant projection vector per projection
// (code, authority, version, name and its forward, inverse, constants,
// valid, comp and parm routines), one horizon vector per projection (the
// horizon subsystem's routines for the same code), the two null-ended
// tables in ascending byte order of the name, and the lookups on them.
// Everything is constant; the lookups are pure and run on any thread.
// Every floor may name the records; the tables and lookups are defined on
// top, in projection/registry/projlist.cpp, above the vectors they list.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_err_t;
struct pe_parameter_t;
struct pe_projection_t;
struct pe_projcs_t;
struct pe_horizon_t;
struct pe_pcsinfo_t;

// The routine contract. sphere is {a, e2}; parm the 16 parameter values in
// radians and metres; coord n pairs converted in place; ivals and dvals the
// arrays of the loaded constants, or both null.
typedef int (*pe_prj_fwd_rtn)(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                              double* dvals);
typedef pe_prj_fwd_rtn pe_prj_inv_rtn;
typedef int (*pe_prj_const_rtn)(pe_constants_t* constants, const double sphere[2], const double parm[16]);
// Tests the 16 parameter entries for null only; reports missing ones as
// error 347 under name.
typedef int (*pe_prj_valid_rtn)(pe_parameter_t* const parameters[16], const char* name, pe_err_t* err);
typedef int (*pe_prj_comp_rtn)(const double values1[16], const double values2[16]);
typedef void (*pe_prj_parm_rtn)(pe_parameter_t* const parameters[16], double values[16]);

struct pe_prj_vector_t {
  int32_t code;
  const char* authority;
  const char* version;
  const char* name;
  pe_prj_fwd_rtn forward;
  pe_prj_inv_rtn inverse;
  pe_prj_const_rtn constants;
  pe_prj_valid_rtn valid;
  pe_prj_comp_rtn comp;
  pe_prj_parm_rtn parm;
};

typedef pe_horizon_t* (*pe_hzn_horizon_rtn)(const double sphere[2], const double parm[16]);
typedef int (*pe_hzn_info_rtn)(pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sphere[2], double unit_factor,
                               const double parm[16]);
typedef int (*pe_hzn_dflts_rtn)(pe_parameter_t* parameters[16]);
typedef int (*pe_hzn_pcsminmax_rtn)(pe_projcs_t* projcs, double min[2], double max[2]);

struct pe_hzn_vector_t {
  int32_t code;
  pe_hzn_horizon_rtn horizon_gcs;
  pe_hzn_horizon_rtn horizon_pcs;
  pe_hzn_horizon_rtn raster_gcs;
  pe_hzn_horizon_rtn raster_pcs;
  pe_hzn_info_rtn info;
  pe_hzn_dflts_rtn defaults;
  pe_hzn_pcsminmax_rtn pcsminmax;
};

// 76 vectors in ascending byte order of the name, then a null pointer.
extern const pe_prj_vector_t* const pe_projlist_tbl[];
extern const int32_t pe_projlist_tbl_cnt;
extern const pe_hzn_vector_t* const pe_horzlist_tbl[];
extern const int32_t pe_horzlist_tbl_cnt;

// The first vector with that code / whose name equals loosely; null else.
const pe_prj_vector_t* pe_projlist_from_code(int code);
const pe_prj_vector_t* pe_projlist_from_name(const char* name);
// The vector at that row; null outside 0..75.
const pe_prj_vector_t* pe_projlist_from_indx(int index);
int pe_projlist_count(void);

// When a row bears the projection's name, gives the projection that row's
// code, database id 0, authority and version; else changes nothing.
void pe_projlist_set_code(pe_projection_t* projection);
// New registry projection objects (status 4 by code, 2 by name), owned by
// the caller; an unknown code is error 217, an unknown name error 309, and
// the result null. Both clear the error record first.
pe_projection_t* pe_projlist_projection_from_code(int code, pe_err_t* err);
pe_projection_t* pe_projlist_projection_from_name(const char* name, pe_err_t* err);

// The routine in that slot of the vector of the projection's code; null for
// a null object, a non-projection or an unregistered code.
pe_prj_fwd_rtn pe_projlist_get_forward(const pe_projection_t* projection);
pe_prj_inv_rtn pe_projlist_get_inverse(const pe_projection_t* projection);
pe_prj_const_rtn pe_projlist_get_constfunc(const pe_projection_t* projection);
pe_prj_valid_rtn pe_projlist_get_validfunc(const pe_projection_t* projection);
pe_prj_comp_rtn pe_projlist_get_compfunc(const pe_projection_t* projection);
pe_prj_parm_rtn pe_projlist_get_parmfunc(const pe_projection_t* projection);

// The horizon vector of that code, or null, and the routines of the
// horizon vector of a projection's code.
const pe_hzn_vector_t* pe_horzlist_from_code(int code);
pe_hzn_horizon_rtn pe_horzlist_get_horizon_gcs(const pe_projection_t* projection);
pe_hzn_horizon_rtn pe_horzlist_get_horizon_pcs(const pe_projection_t* projection);
pe_hzn_horizon_rtn pe_horzlist_get_raster_gcs(const pe_projection_t* projection);
pe_hzn_horizon_rtn pe_horzlist_get_raster_pcs(const pe_projection_t* projection);
pe_hzn_info_rtn pe_horzlist_get_infofunc(const pe_projection_t* projection);
pe_hzn_dflts_rtn pe_horzlist_get_dfltsfunc(const pe_projection_t* projection);
pe_hzn_pcsminmax_rtn pe_horzlist_get_pcsminmaxfunc(const pe_projection_t* projection);

// The same as the pe_horzlist_get_ getter of the same slot.
pe_hzn_horizon_rtn pe_projlist_get_horizon_gcs(const pe_projection_t* projection);
pe_hzn_horizon_rtn pe_projlist_get_horizon_pcs(const pe_projection_t* projection);
pe_hzn_horizon_rtn pe_projlist_get_raster_gcs(const pe_projection_t* projection);
pe_hzn_horizon_rtn pe_projlist_get_raster_pcs(const pe_projection_t* projection);
pe_hzn_info_rtn pe_projlist_get_infofunc(const pe_projection_t* projection);
pe_hzn_dflts_rtn pe_projlist_get_dfltsfunc(const pe_projection_t* projection);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
