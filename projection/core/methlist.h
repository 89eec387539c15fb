#pragma once
// The registries of the geographic (datum) transformation methods, of the
// vertical transformation methods and of the adjusted horizontal methods:
// one constant method vector per method, a null-ended table of each in
// ascending byte order of the name, and the lookups on them. Constant data;
// any thread. Every floor may name the records; the tables and lookups are
// defined on top, in projection/registry/methlist.cpp.

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_array_t;
struct pe_constants_t;
struct pe_err_t;
struct pe_gcs_extent_t;
struct pe_geogtran_t;
struct pe_htmethod_t;
struct pe_method_t;
struct pe_parameter_t;
struct pe_verttran_t;
struct pe_vtmethod_t;

// Geographic methods. Forward and inverse convert n pairs {lon, lat} in
// radians (and optional heights) in place between the two spheroids
// {a, e2}; the constants routine loads the grid named by the dataset
// parameter into the container, the unload routine releases it (the
// transformations call it only on a loaded container; a registry unload
// routine given null does nothing).
typedef int (*pe_mth_fwd_rtn)(pe_geogtran_t* geogtran, const double sphere1[2], const double sphere2[2],
                              const double parm[16], int n, double* coord, double* heights);
typedef int (*pe_mth_const_rtn)(pe_constants_t* constants, const char* dataset, int load,
                                const pe_gcs_extent_t* extent);
typedef void (*pe_mth_unload_rtn)(pe_constants_t* constants);
typedef int (*pe_mth_dflts_rtn)(pe_parameter_t* parameters[16]);
typedef int (*pe_mth_valid_rtn)(pe_parameter_t* const parameters[16], const char* name, pe_err_t* err);
typedef int (*pe_mth_usable_rtn)(pe_parameter_t* const* parameters);
// The plain form, which only methods made with a caller's own routines
// carry: (sphere1, sphere2, parm, null, n, coord, heights, null, null, null).
typedef int (*pe_mth_plain_rtn)(const double sphere1[2], const double sphere2[2], const double parm[16],
                                void* reserved1, int n, double* coord, double* heights, void* reserved2,
                                void* reserved3, void* reserved4);

struct pe_mth_vector_t {
  int32_t code;
  const char* auth;
  const char* ver;
  const char* name;
  pe_mth_fwd_rtn forward;
  pe_mth_fwd_rtn inverse;
  pe_mth_const_rtn constfunc;
  pe_mth_unload_rtn unloadfunc;
  pe_mth_dflts_rtn dfltsfunc;
  pe_mth_valid_rtn validfunc;
  pe_mth_usable_rtn usablefunc;
};

// Vertical methods convert n heights at n points {lon, lat} of the
// horizontal coordinate system in place, the points in units of unit_factor
// radians relative to a prime meridian primem degrees from Greenwich; f1
// and f2 scale the heights before and after the change. They return the
// number of heights changed.
typedef int (*pe_vtm_fwd_rtn)(pe_verttran_t* verttran, const double sphere[2], double unit_factor, double primem,
                              double f1, double f2, const double parm[16], int n, const double* coord,
                              double* heights);
typedef int (*pe_vtm_const_rtn)(pe_constants_t* constants, const char* dataset, int interpolation, int load,
                                const pe_gcs_extent_t* extent);

struct pe_vtm_vector_t {
  int32_t code;
  int32_t coordsys_type;  // 0 any, 0x1 geographic only, 0x3 geographic or projected
  const char* auth;
  const char* ver;
  const char* name;
  pe_vtm_fwd_rtn forward;
  pe_vtm_fwd_rtn inverse;
  pe_vtm_const_rtn constfunc;
  pe_mth_unload_rtn unloadfunc;
  pe_mth_dflts_rtn dfltsfunc;
  pe_mth_valid_rtn validfunc;
  pe_mth_usable_rtn usablefunc;
};

// Adjusted horizontal methods convert n planar pairs in place with the
// coefficients of the adjusted system (the object argument is not read);
// the array routine makes the method's default "Coefficients" array.
typedef int (*pe_htm_fwd_rtn)(void* object, const double* coefficients, int n, double* coord);
typedef pe_array_t* (*pe_htm_array_rtn)(void);

struct pe_htm_vector_t {
  int32_t code;
  const char* auth;
  const char* ver;
  const char* name;
  pe_htm_fwd_rtn forward;
  pe_htm_fwd_rtn inverse;
  pe_htm_array_rtn arrayfunc;
};

// 14, 9 and 2 vectors, then a null pointer.
extern const pe_mth_vector_t* const pe_methlist_tbl[];
extern const int32_t pe_methlist_tbl_cnt;
extern const pe_vtm_vector_t* const pe_vtmethlist_tbl[];
extern const int32_t pe_vtmethlist_tbl_cnt;
extern const pe_htm_vector_t* const pe_htmethlist_tbl[];
extern const int32_t pe_htmethlist_tbl_cnt;

// The first vector with that code / whose name equals loosely; by index
// the vector at that row; null otherwise.
const pe_mth_vector_t* pe_methlist_from_code(int code);
const pe_mth_vector_t* pe_methlist_from_name(const char* name);
const pe_mth_vector_t* pe_methlist_from_indx(int index);
int pe_methlist_count(void);

// As the vertical family below: set-code, the two makers (error 215 for an
// unknown code, 305 for an unknown name) and the slot getters.
void pe_methlist_set_code(pe_method_t* method);
pe_method_t* pe_methlist_method_from_code(int code, pe_err_t* err);
pe_method_t* pe_methlist_method_from_name(const char* name, pe_err_t* err);
pe_mth_fwd_rtn pe_methlist_get_forward(const pe_method_t* method);
pe_mth_fwd_rtn pe_methlist_get_inverse(const pe_method_t* method);
pe_mth_const_rtn pe_methlist_get_constfunc(const pe_method_t* method);
pe_mth_unload_rtn pe_methlist_get_unloadfunc(const pe_method_t* method);
pe_mth_dflts_rtn pe_methlist_get_dfltsfunc(const pe_method_t* method);
pe_mth_valid_rtn pe_methlist_get_validfunc(const pe_method_t* method);
pe_mth_usable_rtn pe_methlist_get_usablefunc(const pe_method_t* method);

const pe_vtm_vector_t* pe_vtmethlist_from_code(int code);
const pe_vtm_vector_t* pe_vtmethlist_from_name(const char* name);
const pe_vtm_vector_t* pe_vtmethlist_from_indx(int index);
int pe_vtmethlist_count(void);

// When a row bears the method's name, gives the method that row's code,
// database id 0, authority and version; else changes nothing.
void pe_vtmethlist_set_code(pe_vtmethod_t* vtmethod);
// New registry method objects (status 4 by code, 2 by name), owned by the
// caller; an unknown code is error 222, an unknown name error 307, and the
// result null. Both clear the error record first.
pe_vtmethod_t* pe_vtmethlist_vtmethod_from_code(int code, pe_err_t* err);
pe_vtmethod_t* pe_vtmethlist_vtmethod_from_name(const char* name, pe_err_t* err);
// The routine in that slot of the row of the method's code; null for a null
// object, a non-method or an unregistered code.
pe_vtm_fwd_rtn pe_vtmethlist_get_forward(const pe_vtmethod_t* vtmethod);
pe_vtm_fwd_rtn pe_vtmethlist_get_inverse(const pe_vtmethod_t* vtmethod);
pe_vtm_const_rtn pe_vtmethlist_get_constfunc(const pe_vtmethod_t* vtmethod);
pe_mth_unload_rtn pe_vtmethlist_get_unloadfunc(const pe_vtmethod_t* vtmethod);
pe_mth_dflts_rtn pe_vtmethlist_get_dfltsfunc(const pe_vtmethod_t* vtmethod);
pe_mth_valid_rtn pe_vtmethlist_get_validfunc(const pe_vtmethod_t* vtmethod);
pe_mth_usable_rtn pe_vtmethlist_get_usablefunc(const pe_vtmethod_t* vtmethod);

const pe_htm_vector_t* pe_htmethlist_from_code(int code);
const pe_htm_vector_t* pe_htmethlist_from_name(const char* name);
const pe_htm_vector_t* pe_htmethlist_from_indx(int index);
int pe_htmethlist_count(void);

// As the vertical family: set-code, the two makers (error 216 for an
// unknown code, 306 for an unknown name) and the slot getters.
void pe_htmethlist_set_code(pe_htmethod_t* htmethod);
pe_htmethod_t* pe_htmethlist_htmethod_from_code(int code, pe_err_t* err);
pe_htmethod_t* pe_htmethlist_htmethod_from_name(const char* name, pe_err_t* err);
pe_htm_fwd_rtn pe_htmethlist_get_forward(const pe_htmethod_t* htmethod);
pe_htm_fwd_rtn pe_htmethlist_get_inverse(const pe_htmethod_t* htmethod);
// A new "Coefficients" array of the method's defaults (the identity: 6
// values for the affine method, 8 for the projective one), owned by the
// caller; null for null or an unregistered code.
pe_array_t* pe_htmethlist_array(const pe_htmethod_t* htmethod);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
