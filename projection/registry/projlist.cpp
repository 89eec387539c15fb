/*
 * Projection rows and horizon rows sit in two null-ended tables that are joined by code. A
 * projection object is made from a row found by code or name, and its routines are later found by
 * reading its code and scanning one of the tables again. Projection getters search the first table
 * and horizon getters the second, so one object can have a row in one and none in the other. An
 * object that carries a name without a matching code needs pe_projlist_set_code before the getters
 * can serve it.
 */
#include "projection/core/projlist.h"

#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/projection.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Horizon vectors without routines; the horizon subsystem attaches them,
// a null slot having none.
constexpr pe_hzn_vector_t hzn_(int32_t code) {
  pe_hzn_vector_t v{};
  v.code = code;
  return v;
}


}  // namespace

extern "C" {

// The closing null ends the scans by code and name, so new rows go before it. Order matters in two
// ways: a row's position is the index taken by pe_projlist_from_indx, and the earlier of two rows
// with an equal code or name would win.
const pe_prj_vector_t* const pe_projlist_tbl[] = {
    &pe_prj_aitoff_vector,
    &pe_prj_albers_vector,
    &pe_prj_azimuthal_equidistant_vector,
    &pe_prj_azimuthal_equidistant_auxs_vector,
    &pe_prj_behrmann_vector,
    &pe_prj_berghaus_star_vector,
    &pe_prj_bonne_vector,
    &pe_prj_cassini_vector,
    &pe_prj_craster_parabolic_vector,
    &pe_prj_cube_vector,
    &pe_prj_cylindrical_eqarea_vector,
    &pe_prj_double_stereographic_vector,
    &pe_prj_eckert_i_vector,
    &pe_prj_eckert_ii_vector,
    &pe_prj_eckert_iii_vector,
    &pe_prj_eckert_iv_vector,
    &pe_prj_eckert_iv_auxs_vector,
    &pe_prj_eckert_v_vector,
    &pe_prj_eckert_vi_vector,
    &pe_prj_eckert_vi_auxs_vector,
    &pe_prj_equidistant_conic_vector,
    &pe_prj_equidistant_cylindrical_vector,
    &pe_prj_equidistant_cylindrical_auxs_vector,
    &pe_prj_equidistant_cylindrical_ellipsoidal_vector,
    &pe_prj_flat_polar_quartic_vector,
    &pe_prj_fuller_vector,
    &pe_prj_gall_stereographic_vector,
    &pe_prj_gauss_kruger_vector,
    &pe_prj_gnomonic_vector,
    &pe_prj_gnomonic_auxs_vector,
    &pe_prj_goode_homolosine_vector,
    &pe_prj_hammer_aitoff_vector,
    &pe_prj_hotine_azimuth_center_vector,
    &pe_prj_hotine_azimuth_natorigin_vector,
    &pe_prj_hotine_two_point_center_vector,
    &pe_prj_hotine_two_point_natorigin_vector,
    &pe_prj_igac_plano_cartesiano_vector,
    &pe_prj_krovak_vector,
    &pe_prj_laborde_vector,
    &pe_prj_lambert_azimuthal_eqarea_vector,
    &pe_prj_lambert_azimuthal_eqarea_auxs_vector,
    &pe_prj_lambert_conformal_conic_vector,
    &pe_prj_local_vector,
    &pe_prj_loximuthal_vector,
    &pe_prj_mercator_vector,
    &pe_prj_mercator_auxs_vector,
    &pe_prj_miller_cylindrical_vector,
    &pe_prj_miller_cylindrical_auxs_vector,
    &pe_prj_mollweide_vector,
    &pe_prj_mollweide_auxs_vector,
    &pe_prj_new_zealand_map_grid_vector,
    &pe_prj_ney_vector,
    &pe_prj_orthographic_vector,
    &pe_prj_orthographic_auxs_vector,
    &pe_prj_plate_carree_vector,
    &pe_prj_polyconic_vector,
    &pe_prj_quartic_authalic_vector,
    &pe_prj_rso_center_vector,
    &pe_prj_rso_natorigin_vector,
    &pe_prj_robinson_vector,
    &pe_prj_robinson_brevlin_vector,
    &pe_prj_sinusoidal_vector,
    &pe_prj_stereographic_vector,
    &pe_prj_stereographic_auxs_vector,
    &pe_prj_stereographic_north_pole_vector,
    &pe_prj_stereographic_south_pole_vector,
    &pe_prj_times_vector,
    &pe_prj_transverse_mercator_vector,
    &pe_prj_transverse_mercator_complex_vector,
    &pe_prj_two_point_equidistant_vector,
    &pe_prj_van_der_grinten_i_vector,
    &pe_prj_van_der_grinten_i_auxs_vector,
    &pe_prj_vertical_near_side_perspective_vector,
    &pe_prj_winkel_i_vector,
    &pe_prj_winkel_ii_vector,
    &pe_prj_winkel_tripel_vector,
    nullptr,
};

// Lists its rows in the same order as the projection table, but nothing here relies on that: a
// horizon row is found by its own code. A projection added above without a row here still works,
// except that its horizon getters return null.
const pe_hzn_vector_t* const pe_horzlist_tbl[] = {
    &pe_hzn_aitoff_vector,
    &pe_hzn_albers_vector,
    &pe_hzn_azimuthal_equidistant_vector,
    &pe_hzn_azimuthal_equidistant_auxs_vector,
    &pe_hzn_behrmann_vector,
    &pe_hzn_berghaus_star_vector,
    &pe_hzn_bonne_vector,
    &pe_hzn_cassini_vector,
    &pe_hzn_craster_parabolic_vector,
    &pe_hzn_cube_vector,
    &pe_hzn_cylindrical_eqarea_vector,
    &pe_hzn_double_stereographic_vector,
    &pe_hzn_eckert_i_vector,
    &pe_hzn_eckert_ii_vector,
    &pe_hzn_eckert_iii_vector,
    &pe_hzn_eckert_iv_vector,
    &pe_hzn_eckert_iv_auxs_vector,
    &pe_hzn_eckert_v_vector,
    &pe_hzn_eckert_vi_vector,
    &pe_hzn_eckert_vi_auxs_vector,
    &pe_hzn_equidistant_conic_vector,
    &pe_hzn_equidistant_cylindrical_vector,
    &pe_hzn_equidistant_cylindrical_auxs_vector,
    &pe_hzn_equidistant_cylindrical_ellipsoidal_vector,
    &pe_hzn_flat_polar_quartic_vector,
    &pe_hzn_fuller_vector,
    &pe_hzn_gall_stereographic_vector,
    &pe_hzn_gauss_kruger_vector,
    &pe_hzn_gnomonic_vector,
    &pe_hzn_gnomonic_auxs_vector,
    &pe_hzn_goode_homolosine_vector,
    &pe_hzn_hammer_aitoff_vector,
    &pe_hzn_hotine_azimuth_center_vector,
    &pe_hzn_hotine_azimuth_natorigin_vector,
    &pe_hzn_hotine_two_point_center_vector,
    &pe_hzn_hotine_two_point_natorigin_vector,
    &pe_hzn_igac_plano_cartesiano_vector,
    &pe_hzn_krovak_vector,
    &pe_hzn_laborde_vector,
    &pe_hzn_lambert_azimuthal_eqarea_vector,
    &pe_hzn_lambert_azimuthal_eqarea_auxs_vector,
    &pe_hzn_lambert_conformal_conic_vector,
    &pe_hzn_local_vector,
    &pe_hzn_loximuthal_vector,
    &pe_hzn_mercator_vector,
    &pe_hzn_mercator_auxs_vector,
    &pe_hzn_miller_cylindrical_vector,
    &pe_hzn_miller_cylindrical_auxs_vector,
    &pe_hzn_mollweide_vector,
    &pe_hzn_mollweide_auxs_vector,
    &pe_hzn_new_zealand_map_grid_vector,
    &pe_hzn_ney_vector,
    &pe_hzn_orthographic_vector,
    &pe_hzn_orthographic_auxs_vector,
    &pe_hzn_plate_carree_vector,
    &pe_hzn_polyconic_vector,
    &pe_hzn_quartic_authalic_vector,
    &pe_hzn_rso_center_vector,
    &pe_hzn_rso_natorigin_vector,
    &pe_hzn_robinson_vector,
    &pe_hzn_robinson_brevlin_vector,
    &pe_hzn_sinusoidal_vector,
    &pe_hzn_stereographic_vector,
    &pe_hzn_stereographic_auxs_vector,
    &pe_hzn_stereographic_north_pole_vector,
    &pe_hzn_stereographic_south_pole_vector,
    &pe_hzn_times_vector,
    &pe_hzn_transverse_mercator_vector,
    &pe_hzn_transverse_mercator_complex_vector,
    &pe_hzn_two_point_equidistant_vector,
    &pe_hzn_van_der_grinten_i_vector,
    &pe_hzn_van_der_grinten_i_auxs_vector,
    &pe_hzn_vertical_near_side_perspective_vector,
    &pe_hzn_winkel_i_vector,
    &pe_hzn_winkel_ii_vector,
    &pe_hzn_winkel_tripel_vector,
    nullptr,
};

// Counts the entries without the closing null: 77 pointers give 76.
const int32_t pe_projlist_tbl_cnt = sizeof(pe_projlist_tbl) / sizeof(pe_projlist_tbl[0]) - 1;
// Worked out from its own table, so it follows that table's length and not the projection table's.
const int32_t pe_horzlist_tbl_cnt = sizeof(pe_horzlist_tbl) / sizeof(pe_horzlist_tbl[0]) - 1;

// Walks the table from the start, so a code that is in no row costs a pass over all 76 rows before
// null is returned.
const pe_prj_vector_t* pe_projlist_from_code(int code) {
  for (const pe_prj_vector_t* const* v = pe_projlist_tbl; *v != nullptr; ++v)
    if ((*v)->code == code) return *v;
  return nullptr;
}

// The first row for which pe_strcmp_ci gives 0 is returned, or null if there is none.
const pe_prj_vector_t* pe_projlist_from_name(const char* name) {
  // Null must be tested before the first character is read; an empty name is refused without a
  // scan.
  if (name == nullptr || *name == '\0') return nullptr;
  for (const pe_prj_vector_t* const* v = pe_projlist_tbl; *v != nullptr; ++v)
    if (pe_strcmp_ci((*v)->name, name) == 0) return *v;
  return nullptr;
}

const pe_prj_vector_t* pe_projlist_from_indx(int index) {
  // The upper bound keeps the closing null and anything past it from being read: 75 is the last
  // valid index, and 76 gives null by the test itself.
  return index >= 0 && index < pe_projlist_tbl_cnt ? pe_projlist_tbl[index] : nullptr;
}

int pe_projlist_count(void) { return pe_projlist_tbl_cnt; }

// Takes the same codes as the projection lookup, which is what lets a projection's code lead to
// its horizon row.
const pe_hzn_vector_t* pe_horzlist_from_code(int code) {
  for (const pe_hzn_vector_t* const* v = pe_horzlist_tbl; *v != nullptr; ++v)
    if ((*v)->code == code) return *v;
  return nullptr;
}

// Uses the object's name to find its row and then stores that row's code, authority and version in
// the object. The getters further down depend on the code stored here.
void pe_projlist_set_code(pe_projection_t* projection) {
  // Lives only for this call, which is enough because the name is needed just for the search.
  char name[PE_NAME_LEN];
  const pe_prj_vector_t* row = pe_projlist_from_name(pe_projection_name(projection, name));
  // An unknown name leaves the object as it was, and no error is reported since there is no err
  // argument.
  if (row != nullptr) pe_projection_code_set(projection, row->code, 0, row->authority, row->version);
}

// Makes an object for a known code; an unknown one gives null and an error of the factory class,
// number 217, that carries the code.
pe_projection_t* pe_projlist_projection_from_code(int code, pe_err_t* err) {
  // Done before the lookup, so that what err holds on return comes from this call.
  pe_err_clear(err);
  const pe_prj_vector_t* row = pe_projlist_from_code(code);
  if (row == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 217, "pe_projlist_projection_from_code", 'd', code);
    return nullptr;
  }
  // Reached only with a row, so the constructor is not asked to work from null.
  pe_projection_t* p = pe_projection_new_projlist(row, err);
  // Marks the object as made from a code; the lookup by name sets PE_STATUS_STRING in the same
  // place.
  pe_projection_status_set(p, PE_STATUS_CODE);
  return p;
}

// Makes an object for a known name. Null, empty and unknown names all take the same error path,
// with the argument class and number 309.
pe_projection_t* pe_projlist_projection_from_name(const char* name, pe_err_t* err) {
  pe_err_clear(err);
  const pe_prj_vector_t* row = pe_projlist_from_name(name);
  if (row == nullptr) {
    // The name goes into the report as given, with null replaced by an empty text so that 's' is
    // matched by a real string.
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 309, "pe_projlist_projection_from_name", 's',
               name != nullptr ? name : "");
    return nullptr;
  }
  // The object is built from the row, not from the caller's text, so a name that matched with
  // different spelling still leads to the same row.
  pe_projection_t* p = pe_projection_new_projlist(row, err);
  pe_projection_status_set(p, PE_STATUS_STRING);
  return p;
}

}  // extern "C"

namespace {

// A projection object's vectors, found again by its code.
const pe_prj_vector_t* vector_of_(const pe_projection_t* p) {
  // The row is not remembered between calls. Code that needs several routines of one projection
  // repeats the scan for each, and a changed code takes effect at the next call.
  return p != nullptr ? pe_projlist_from_code(pe_projection_code(p)) : nullptr;
}
// Searches the horizon table with the projection's code. Null means no object or no horizon row
// for that code.
const pe_hzn_vector_t* horizon_of_(const pe_projection_t* p) {
  return p != nullptr ? pe_horzlist_from_code(pe_projection_code(p)) : nullptr;
}

// Takes a row that has already been looked up, so the same template serves projection and horizon
// rows. Routine must be a pointer type, since null is returned when there is no row.
template <typename Vector, typename Routine>
Routine projlist_slot_(const Vector* v, Routine Vector::*slot) {
  return v != nullptr ? v->*slot : nullptr;
}

}  // namespace

extern "C" {

// Null comes back for a null object, for a code without a row and for an empty slot, so callers
// must test the result before calling it.
pe_prj_fwd_rtn pe_projlist_get_forward(const pe_projection_t* p) {
  return projlist_slot_(vector_of_(p), &pe_prj_vector_t::forward);
}
pe_prj_inv_rtn pe_projlist_get_inverse(const pe_projection_t* p) {
  return projlist_slot_(vector_of_(p), &pe_prj_vector_t::inverse);
}
// The slot is called constants in the row, though the getter says constfunc; likewise validfunc
// reads valid.
pe_prj_const_rtn pe_projlist_get_constfunc(const pe_projection_t* p) {
  return projlist_slot_(vector_of_(p), &pe_prj_vector_t::constants);
}
pe_prj_valid_rtn pe_projlist_get_validfunc(const pe_projection_t* p) {
  return projlist_slot_(vector_of_(p), &pe_prj_vector_t::valid);
}
pe_prj_comp_rtn pe_projlist_get_compfunc(const pe_projection_t* p) {
  return projlist_slot_(vector_of_(p), &pe_prj_vector_t::comp);
}
pe_prj_parm_rtn pe_projlist_get_parmfunc(const pe_projection_t* p) {
  return projlist_slot_(vector_of_(p), &pe_prj_vector_t::parm);
}
// From here on the getters go through horizon_of_, so they depend on the horizon table and not on
// the projection's own row.
pe_hzn_horizon_rtn pe_horzlist_get_horizon_gcs(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::horizon_gcs);
}
pe_hzn_horizon_rtn pe_horzlist_get_horizon_pcs(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::horizon_pcs);
}
pe_hzn_horizon_rtn pe_horzlist_get_raster_gcs(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::raster_gcs);
}
pe_hzn_horizon_rtn pe_horzlist_get_raster_pcs(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::raster_pcs);
}
pe_hzn_info_rtn pe_horzlist_get_infofunc(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::info);
}
// Reads the slot named defaults.
pe_hzn_dflts_rtn pe_horzlist_get_dfltsfunc(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::defaults);
}
// The one horizon getter that has no pe_projlist counterpart below.
pe_hzn_pcsminmax_rtn pe_horzlist_get_pcsminmaxfunc(const pe_projection_t* p) {
  return projlist_slot_(horizon_of_(p), &pe_hzn_vector_t::pcsminmax);
}

// These six give the horizon getters a second name and add no test of their own, so a change to a
// pe_horzlist getter shows through both names.
pe_hzn_horizon_rtn pe_projlist_get_horizon_gcs(const pe_projection_t* p) { return pe_horzlist_get_horizon_gcs(p); }
pe_hzn_horizon_rtn pe_projlist_get_horizon_pcs(const pe_projection_t* p) { return pe_horzlist_get_horizon_pcs(p); }
pe_hzn_horizon_rtn pe_projlist_get_raster_gcs(const pe_projection_t* p) { return pe_horzlist_get_raster_gcs(p); }
pe_hzn_horizon_rtn pe_projlist_get_raster_pcs(const pe_projection_t* p) { return pe_horzlist_get_raster_pcs(p); }
pe_hzn_info_rtn pe_projlist_get_infofunc(const pe_projection_t* p) { return pe_horzlist_get_infofunc(p); }
pe_hzn_dflts_rtn pe_projlist_get_dfltsfunc(const pe_projection_t* p) { return pe_horzlist_get_dfltsfunc(p); }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
