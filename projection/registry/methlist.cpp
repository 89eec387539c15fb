/*
 * Null-ended tables of method rows are searched by code, name or index, and a row found is
 * returned, made into an object or asked for one of its routines. The searches are shared
 * templates, and a Kind_ record for each family supplies the functions, error numbers and texts
 * that differ. An object is tied to its row by its code alone: the set_code calls write that code
 * after a search by name, and the get calls search by it afresh each time. An object that has a
 * known name but no matching code therefore needs set_code before the get calls can find its
 * routines.
 */
#include "projection/core/methlist.h"

#include "projection/objects/array.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/method.h"
#include "projection/objects/vtmethod.h"
#include "projection/support/strings.h"
#include "projection/transformations/htm_vectors.h"
#include "projection/transformations/mth_vectors.h"
#include "projection/transformations/vtm_vectors.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr const char* kKaldo_ = "KALDO";
constexpr const char* kKaldo_version_ = "10.2.1";

// The scan ends at the closing null entry, not at a count, so a table passed here must have one.
// If two rows shared a code, the earlier one would be returned.
template <typename Vector>
const Vector* from_code_(const Vector* const* table, int code) {
  for (; *table != nullptr; ++table)
    if ((*table)->code == code) return *table;
  return nullptr;
}

// A row matches when pe_strcmp_ci gives 0, and the first match in table order wins.
template <typename Vector>
const Vector* from_name_(const Vector* const* table, const char* name) {
  // Null and empty names are turned away here, so neither reaches the comparison.
  if (name == nullptr || *name == '\0') return nullptr;
  for (; *table != nullptr; ++table)
    if (pe_strcmp_ci((*table)->name, name) == 0) return *table;
  return nullptr;
}

// The range test comes before the table is read: with a count of 14, indexes 0 to 13 give rows,
// while -1 and 14 give null.
template <typename Vector>
const Vector* from_indx_(const Vector* const* table, int count, int index) {
  return index >= 0 && index < count ? table[index] : nullptr;
}

// The registry families differ only in their tables and object types; each
// kind names its lookups and its object's accessors here once.
template <typename Object, typename Vector>
struct Kind_ {
  // The records further down fill these fields by position, so both orders must change together.
  // The compiler catches a swap of differing types, but not one of the two error numbers or of the
  // two function texts.
  const Vector* (*from_code)(int);
  const Vector* (*from_name)(const char*);
  // Takes a buffer from the caller; set_code_ supplies one of PE_NAME_LEN characters and searches
  // by the pointer returned.
  char* (*name)(const Object*, char*);
  int (*code)(const Object*);
  int (*code_set)(Object*, int, int, const char*, const char*);
  int (*status_set)(Object*, int);
  Object* (*make)(const Vector*, pe_err_t*);
  // Error number reported when a code has no row; unknown_name does the same for names.
  int unknown_code;
  int unknown_name;
  // The public function's name for the error report, since the shared template that raises the
  // error serves several of them.
  const char* from_code_function;
  const char* from_name_function;
};

// Goes from name to code, the opposite of methlist_slot_, which starts from the code. The row's
// authority and version texts are handed over with the code.
template <typename Object, typename Vector>
void set_code_(const Kind_<Object, Vector>& kind, Object* obj) {
  char name[PE_NAME_LEN];
  const Vector* row = kind.from_name(kind.name(obj, name));
  // Without a matching row the setter is not called, so a code the object already has is kept.
  if (row != nullptr) kind.code_set(obj, row->code, 0, row->auth, row->ver);
}

// Expects a row that was found and an err already cleared by the caller. The status records which
// kind of lookup led to the object.
template <typename Object, typename Vector>
Object* make_(const Kind_<Object, Vector>& kind, const Vector* row, int status, pe_err_t* err) {
  Object* obj = kind.make(row, err);
  kind.status_set(obj, status);
  return obj;
}

// Returns null with an error filled in when the code has no row.
template <typename Object, typename Vector>
Object* from_code_object_(const Kind_<Object, Vector>& kind, int code, pe_err_t* err) {
  // Clearing first keeps an error from an earlier call from being taken for a failure of this one.
  pe_err_clear(err);
  const Vector* row = kind.from_code(code);
  if (row == nullptr) {
    // The letter must agree with the argument after it: 'd' for the int code here, 's' for the
    // text in from_name_object_.
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, kind.unknown_code, kind.from_code_function, 'd', code);
    return nullptr;
  }
  return make_(kind, row, PE_STATUS_CODE, err);
}

// Differs from the lookup by code in its error class, its error number and the status given to the
// object.
template <typename Object, typename Vector>
Object* from_name_object_(const Kind_<Object, Vector>& kind, const char* name, pe_err_t* err) {
  pe_err_clear(err);
  const Vector* row = kind.from_name(name);
  if (row == nullptr) {
    // A null name also ends up here, because the search gives null for it; it is reported as an
    // empty text so that the 's' argument is a real string.
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, kind.unknown_name, kind.from_name_function, 's',
               name != nullptr ? name : "");
    return nullptr;
  }
  return make_(kind, row, PE_STATUS_STRING, err);
}

// The routine in one slot of the row of the object's code.
template <typename Object, typename Vector, typename Routine>
Routine methlist_slot_(const Kind_<Object, Vector>& kind, const Object* obj, Routine Vector::*slot) {
  // The null test keeps the code accessor from being called without an object.
  const Vector* row = obj != nullptr ? kind.from_code(kind.code(obj)) : nullptr;
  // Null has three possible causes that the caller cannot tell apart: no object, a code without a
  // row, or a row whose slot is empty.
  return row != nullptr ? row->*slot : nullptr;
}

}  // namespace

extern "C" {

// A new row goes before the closing null, which the searches by code and name need to stop. Its
// position is also its public index, so inserting in the middle shifts the indexes after it.
const pe_mth_vector_t* const pe_methlist_tbl[] = {
    &pe_mth_bursa_wolf_vector,
    &pe_mth_coordinate_frame_vector,
    &pe_mth_geocentric_translation_vector,
    &pe_mth_geographic_2d_offset_vector,
    &pe_mth_harn_vector,
    &pe_mth_longitude_rotation_vector,
    &pe_mth_molodensky_vector,
    &pe_mth_molodensky_abridged_vector,
    &pe_mth_molodensky_badekas_vector,
    &pe_mth_nadcon_vector,
    &pe_mth_ntv2_vector,
    &pe_mth_null_vector,
    &pe_mth_position_vector_vector,
    &pe_mth_unit_change_vector,
    nullptr,
};
// The closing null is subtracted: 15 entries give a count of 14.
const int32_t pe_methlist_tbl_cnt = sizeof(pe_methlist_tbl) / sizeof(pe_methlist_tbl[0]) - 1;

const pe_vtm_vector_t* const pe_vtmethlist_tbl[] = {
    &pe_vtm_egm84_vector,
    &pe_vtm_egm84_ns_vector,
    &pe_vtm_egm96_vector,
    &pe_vtm_egm96_ns_vector,
    &pe_vtm_geoid_vector,
    &pe_vtm_vertcon_vector,
    &pe_vtm_vtgridfile_vector,
    &pe_vtm_vertical_offset_vector,
    &pe_vtm_vertical_offset_and_slope_vector,
    nullptr,
};
// Ten entries less the closing null give 9.
const int32_t pe_vtmethlist_tbl_cnt = sizeof(pe_vtmethlist_tbl) / sizeof(pe_vtmethlist_tbl[0]) - 1;

const pe_htm_vector_t* const pe_htmethlist_tbl[] = {
    &pe_htm_2d_projective_parametric_vector,
    &pe_htm_affine_parametric_vector,
    nullptr,
};
// Three entries less the closing null give 2.
const int32_t pe_htmethlist_tbl_cnt = sizeof(pe_htmethlist_tbl) / sizeof(pe_htmethlist_tbl[0]) - 1;

const pe_mth_vector_t* pe_methlist_from_code(int code) { return from_code_(pe_methlist_tbl, code); }
const pe_mth_vector_t* pe_methlist_from_name(const char* name) { return from_name_(pe_methlist_tbl, name); }
const pe_mth_vector_t* pe_methlist_from_indx(int index) {
  return from_indx_(pe_methlist_tbl, pe_methlist_tbl_cnt, index);
}
// Indexes from 0 up to one less than this value give rows.
int pe_methlist_count(void) { return pe_methlist_tbl_cnt; }

const pe_vtm_vector_t* pe_vtmethlist_from_code(int code) { return from_code_(pe_vtmethlist_tbl, code); }
const pe_vtm_vector_t* pe_vtmethlist_from_name(const char* name) { return from_name_(pe_vtmethlist_tbl, name); }
const pe_vtm_vector_t* pe_vtmethlist_from_indx(int index) {
  return from_indx_(pe_vtmethlist_tbl, pe_vtmethlist_tbl_cnt, index);
}
int pe_vtmethlist_count(void) { return pe_vtmethlist_tbl_cnt; }

const pe_htm_vector_t* pe_htmethlist_from_code(int code) { return from_code_(pe_htmethlist_tbl, code); }
const pe_htm_vector_t* pe_htmethlist_from_name(const char* name) { return from_name_(pe_htmethlist_tbl, name); }
const pe_htm_vector_t* pe_htmethlist_from_indx(int index) {
  return from_indx_(pe_htmethlist_tbl, pe_htmethlist_tbl_cnt, index);
}
int pe_htmethlist_count(void) { return pe_htmethlist_tbl_cnt; }

}  // extern "C"

namespace {

// Every initialiser is an address or a literal, so the record is ready before any run-time
// initialisation starts.
const Kind_<pe_method_t, pe_mth_vector_t> methods_ = {
    pe_methlist_from_code,
    pe_methlist_from_name,
    pe_method_name,
    pe_method_code,
    pe_method_code_set,
    pe_method_status_set,
    pe_method_new_methlist,
    215,
    305,
    "pe_methlist_method_from_code",
    "pe_methlist_method_from_name",
};

const Kind_<pe_htmethod_t, pe_htm_vector_t> htmethods_ = {
    pe_htmethlist_from_code,
    pe_htmethlist_from_name,
    pe_htmethod_name,
    pe_htmethod_code,
    pe_htmethod_code_set,
    pe_htmethod_status_set,
    pe_htmethod_new_htmethlist,
    216,
    306,
    "pe_htmethlist_htmethod_from_code",
    "pe_htmethlist_htmethod_from_name",
};

const Kind_<pe_vtmethod_t, pe_vtm_vector_t> vtmethods_ = {
    pe_vtmethlist_from_code,
    pe_vtmethlist_from_name,
    pe_vtmethod_name,
    pe_vtmethod_code,
    pe_vtmethod_code_set,
    pe_vtmethod_status_set,
    pe_vtmethod_new_vtmethlist,
    222,
    307,
    "pe_vtmethlist_vtmethod_from_code",
    "pe_vtmethlist_vtmethod_from_name",
};

}  // namespace

extern "C" {

// Needs an object whose name is already set, as the name is the search key.
void pe_methlist_set_code(pe_method_t* m) { set_code_(methods_, m); }
pe_method_t* pe_methlist_method_from_code(int code, pe_err_t* err) { return from_code_object_(methods_, code, err); }
pe_method_t* pe_methlist_method_from_name(const char* name, pe_err_t* err) {
  return from_name_object_(methods_, name, err);
}
// This and the following getters differ only in the slot they read, and each one scans the table
// again.
pe_mth_fwd_rtn pe_methlist_get_forward(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::forward);
}
pe_mth_fwd_rtn pe_methlist_get_inverse(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::inverse);
}
pe_mth_const_rtn pe_methlist_get_constfunc(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::constfunc);
}
pe_mth_unload_rtn pe_methlist_get_unloadfunc(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::unloadfunc);
}
pe_mth_dflts_rtn pe_methlist_get_dfltsfunc(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::dfltsfunc);
}
pe_mth_valid_rtn pe_methlist_get_validfunc(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::validfunc);
}
pe_mth_usable_rtn pe_methlist_get_usablefunc(const pe_method_t* m) {
  return methlist_slot_(methods_, m, &pe_mth_vector_t::usablefunc);
}

void pe_vtmethlist_set_code(pe_vtmethod_t* m) { set_code_(vtmethods_, m); }
pe_vtmethod_t* pe_vtmethlist_vtmethod_from_code(int code, pe_err_t* err) {
  return from_code_object_(vtmethods_, code, err);
}
pe_vtmethod_t* pe_vtmethlist_vtmethod_from_name(const char* name, pe_err_t* err) {
  return from_name_object_(vtmethods_, name, err);
}
pe_vtm_fwd_rtn pe_vtmethlist_get_forward(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::forward);
}
pe_vtm_fwd_rtn pe_vtmethlist_get_inverse(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::inverse);
}
pe_vtm_const_rtn pe_vtmethlist_get_constfunc(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::constfunc);
}
// The unload, defaults, valid and usable routines share their pointer types with the pe_methlist
// family; forward, inverse and constfunc have types of their own.
pe_mth_unload_rtn pe_vtmethlist_get_unloadfunc(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::unloadfunc);
}
pe_mth_dflts_rtn pe_vtmethlist_get_dfltsfunc(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::dfltsfunc);
}
pe_mth_valid_rtn pe_vtmethlist_get_validfunc(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::validfunc);
}
pe_mth_usable_rtn pe_vtmethlist_get_usablefunc(const pe_vtmethod_t* m) {
  return methlist_slot_(vtmethods_, m, &pe_vtm_vector_t::usablefunc);
}

void pe_htmethlist_set_code(pe_htmethod_t* m) { set_code_(htmethods_, m); }
pe_htmethod_t* pe_htmethlist_htmethod_from_code(int code, pe_err_t* err) {
  return from_code_object_(htmethods_, code, err);
}
pe_htmethod_t* pe_htmethlist_htmethod_from_name(const char* name, pe_err_t* err) {
  return from_name_object_(htmethods_, name, err);
}
pe_htm_fwd_rtn pe_htmethlist_get_forward(const pe_htmethod_t* m) {
  return methlist_slot_(htmethods_, m, &pe_htm_vector_t::forward);
}
pe_htm_fwd_rtn pe_htmethlist_get_inverse(const pe_htmethod_t* m) {
  return methlist_slot_(htmethods_, m, &pe_htm_vector_t::inverse);
}
// The routine takes no arguments, so the object has a say in the result through its code alone.
pe_array_t* pe_htmethlist_array(const pe_htmethod_t* m) {
  const pe_htm_array_rtn routine = methlist_slot_(htmethods_, m, &pe_htm_vector_t::arrayfunc);
  // Unlike the other getters this one calls the routine, so it must test for null itself.
  return routine != nullptr ? routine() : nullptr;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
