#pragma once
// The projection registry: one constant projection vector per projection
// (code, authority, version, name and its forward, inverse, constants,
// valid, comp and parm routines), one horizon vector per projection (the
// horizon subsystem's routines for the same code), the two null-ended
// tables in ascending byte order of the name, and the lookups on them.
// Everything is constant; the lookups are pure and run on any thread. The
// two object makers return projection objects owned by the caller.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_err_t;
struct pe_parameter_t;
struct pe_projection_t;
struct pe_projcs_t;
struct PeHorizon;
struct PePCSInfo;

// The routine contract. sphere is {a, e2}; parm the 16 parameter values in
// radians and metres; coord n pairs converted in place; ivals and dvals the
// arrays of the loaded constants, or both null.
typedef int (*pe_prj_fwd_rtn)(const double sphere[2], const double parm[16], int n, double* coord,
                              int32_t* ivals, double* dvals);
typedef pe_prj_fwd_rtn pe_prj_inv_rtn;
typedef int (*pe_prj_const_rtn)(pe_constants_t* constants, const double sphere[2],
                                const double parm[16]);
// Tests the 16 parameter entries for null only; reports missing ones as
// error 347 under name.
typedef int (*pe_prj_valid_rtn)(pe_parameter_t* const parameters[16], const char* name,
                                pe_err_t* err);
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

typedef PeHorizon* (*pe_hzn_horizon_rtn)(const double sphere[2], const double parm[16]);
typedef int (*pe_hzn_info_rtn)(PePCSInfo* info, pe_projcs_t* projcs, const double sphere[2],
                               double unit_factor, const double parm[16]);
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

// The horizon vector of that code, or null.
const pe_hzn_vector_t* pe_horzlist_from_code(int code);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
