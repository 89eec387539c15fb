/*
 * Makes, copies, compares, reads and writes projection objects, each either a handle on a registry
 * row or a holder of its own routines. Creation from routines and cloning share one maker, which
 * picks the kind by whether both a forward and an inverse routine are given. The routine getters
 * look at the object's slot first and then ask the registry, so a null slot means "use the
 * registry" and not "no routine". Reading from text resolves the name through the registry and so
 * yields the registry kind.
 */
#include "projection/objects/projection.h"

#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace os = Object_support;
constexpr int kProjection_mask_ = PE_TYPE_PROJECTION;

// Tests the type bits in the header before a field is read, and returns the same pointer or null
// so that the call can serve as a condition.
const pe_projection_t* valid_(const pe_projection_t* p) { return pe_header_p(p, kProjection_mask_) ? p : nullptr; }

// The maker behind every constructor and clone.
pe_projection_t* projection_new_extended_(const char* name, pe_prj_fwd_rtn forward, pe_prj_inv_rtn inverse,
                                          pe_hzn_horizon_rtn horizon_gcs, pe_hzn_horizon_rtn horizon_pcs,
                                          pe_hzn_horizon_rtn horizon_gcs_raster, pe_hzn_horizon_rtn horizon_pcs_raster,
                                          pe_prj_const_rtn constfunc, pe_err_t* err) {
  constexpr const char* function = "pe_projection_new_extended";
  pe_err_clear(err);
  // The name is used below for the registry lookup, the error text and the new header, so null is
  // turned into an empty name once, up front.
  if (name == nullptr) name = "";
  // One routine of the pair is not enough: with a forward but no inverse, the registry path is
  // taken and the forward, horizon and constants routines passed in are dropped.
  if (forward == nullptr || inverse == nullptr) {
    // Without its own pair of routines a projection is the registry's.
    const pe_prj_vector_t* row = pe_projlist_from_name(name);
    if (row == nullptr) {
      pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 340, function, 's', name);
      return nullptr;
    }
    return pe_projection_new_projlist(row, err);
  }
  auto* p =
      static_cast<pe_projection_t*>(pe_header_new(sizeof(pe_projection_t), kProjection_mask_, name, err, function));
  if (p == nullptr) return nullptr;
  // The code comes from the name and lets the getters find registry routines for slots left null,
  // such as horizon_pcs in an object made by pe_projection_new_errext.
  pe_projlist_set_code(p);
  p->forward = forward;
  p->inverse = inverse;
  p->horizon_gcs = horizon_gcs;
  p->horizon_pcs = horizon_pcs;
  p->horizon_gcs_raster = horizon_gcs_raster;
  p->horizon_pcs_raster = horizon_pcs_raster;
  p->constfunc = constfunc;
  return p;
}

// The test runs one way, a against Gauss_Kruger and b against Transverse_Mercator, so
// pe_projection_eq asks twice with the names swapped.
bool is_gauss_kruger_pair_(const char* a, const char* b) {
  return pe_strcmp_ci(a, "Gauss_Kruger") == 0 && pe_strcmp_ci(b, "Transverse_Mercator") == 0;
}

template <typename Routine, typename Getter>
Routine projection_own_or_registry_(const pe_projection_t* p, Routine own, Getter registry) {
  // For a non-projection own is null, which looks the same as an empty slot; this test keeps such
  // an object from reaching the registry getter.
  if (valid_(p) == nullptr) return nullptr;
  return own != nullptr ? own : registry(p);
}

}  // namespace

extern "C" {

pe_projection_t* pe_projection_new_projlist(const pe_prj_vector_t* row, pe_err_t* err) {
  pe_err_clear(err);
  // A null row returns null with no error set; the maker above reports an unknown name itself
  // before it would call here.
  if (row == nullptr) return nullptr;
  auto* p = static_cast<pe_projection_t*>(
      pe_header_new(sizeof(pe_projection_t), kProjection_mask_, row->name, err, "pe_projection_new_projlist"));
  // The routine slots are not written here and have to arrive null from pe_header_new, since a
  // getter takes a non-null slot for the object's own routine.
  if (p != nullptr) pe_header_code_set(p, kProjection_mask_, row->code, 0, row->authority, row->version);
  return p;
}

pe_projection_t* pe_projection_new_errext(const char* name, pe_prj_fwd_rtn forward, pe_prj_inv_rtn inverse,
                                          pe_hzn_horizon_rtn horizon_gcs, pe_err_t* err) {
  return projection_new_extended_(name, forward, inverse, horizon_gcs, nullptr, nullptr, nullptr, nullptr, err);
}

pe_projection_t* pe_projection_new(const char* name, pe_prj_fwd_rtn forward, pe_prj_inv_rtn inverse,
                                   pe_hzn_horizon_rtn horizon_gcs) {
  return pe_projection_new_errext(name, forward, inverse, horizon_gcs, nullptr);
}

pe_projection_t* pe_projection_clone(const pe_projection_t* p) {
  if (valid_(p) == nullptr) return nullptr;
  // A registry projection has null forward and inverse, so its copy is made by looking its name up
  // again; a user projection has all seven routines copied. Errors are not reported, as err is
  // null.
  return pe_family_finish_clone_(
      projection_new_extended_(p->header.name, p->forward, p->inverse, p->horizon_gcs, p->horizon_pcs,
                               p->horizon_gcs_raster, p->horizon_pcs_raster, p->constfunc, nullptr),
      p);
}

int pe_projection_del(pe_projection_t* p) {
  if (valid_(p) != nullptr) pe_family_free_(const_cast<pe_projection_t*>(p));
  return 0;
}

int pe_projection_eq(const pe_projection_t* a, const pe_projection_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  // Slots are compared as stored, without the registry fallback, so a registry projection and a
  // user projection holding the very same routines are unequal: null against non-null.
  if (a->forward != b->forward || a->inverse != b->inverse || a->horizon_gcs != b->horizon_gcs ||
      a->horizon_pcs != b->horizon_pcs || a->horizon_gcs_raster != b->horizon_gcs_raster ||
      a->horizon_pcs_raster != b->horizon_pcs_raster)
    return 0;
  const char* na = a->header.name;
  const char* nb = b->header.name;
  return pe_strcmp_ci(na, nb) == 0 || is_gauss_kruger_pair_(na, nb) || is_gauss_kruger_pair_(nb, na);
}

// The slot is read behind valid_ because arguments are evaluated before the helper makes its own
// test; a bare p->forward would read through a null or foreign pointer. The other six getters
// follow the same pattern.
pe_prj_fwd_rtn pe_projection_forward(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->forward : nullptr, pe_projlist_get_forward);
}
pe_prj_inv_rtn pe_projection_inverse(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->inverse : nullptr, pe_projlist_get_inverse);
}
pe_prj_const_rtn pe_projection_constfunc(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->constfunc : nullptr, pe_projlist_get_constfunc);
}
pe_hzn_horizon_rtn pe_projection_horizon_gcs(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->horizon_gcs : nullptr, pe_projlist_get_horizon_gcs);
}
pe_hzn_horizon_rtn pe_projection_horizon_pcs(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->horizon_pcs : nullptr, pe_projlist_get_horizon_pcs);
}
pe_hzn_horizon_rtn pe_projection_horizon_gcs_raster(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->horizon_gcs_raster : nullptr, pe_projlist_get_raster_gcs);
}
pe_hzn_horizon_rtn pe_projection_horizon_pcs_raster(const pe_projection_t* p) {
  return projection_own_or_registry_(p, valid_(p) ? p->horizon_pcs_raster : nullptr, pe_projlist_get_raster_pcs);
}

int pe_projection_defaults(const pe_projection_t* projection, pe_parameter_t* parameters[16]) {
  return os::defaults(projection, parameters, pe_projlist_get_dfltsfunc);
}

int pe_projection_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err) {
  return os::validate(parameters, name, code, err, "pe_projection_valid", 349, pe_projlist_from_code);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(projection, pe_projection_t, kProjection_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(projection, pe_projection_t, kProjection_mask_)

int pe_projection_to_string_auth_len(pe_projection_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  // When the writer does not start, its result is returned as it is and neither clauses nor an end
  // are written.
  if (!pe_wkt_writer_begin(&w, obj, kProjection_mask_, "projection", auth, options, size, buf)) return w.result;
  pe_family_write_clauses_(&w, obj->dispname, pe_family_authority_(obj, kProjection_mask_));
  return pe_wkt_writer_end(&w);
}

pe_projection_t* pe_projection_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                           pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kProjection_mask_, "projection", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  // The sub-clauses are read before the name is resolved, so a failure in them returns before an
  // object exists.
  if (!os::read_common_children(&r, &clauses)) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, engine, original);
  // An OGC method the engine has under a name of its own goes by that name.
  if (const char* own = pe_ogc_wkt1_projection_name(r.name)) {
    name = own;
    // Once the OGC table has supplied the name, the original spelling is dropped and finish_read
    // gets an empty one.
    original[0] = '\0';
  }
  return os::finish_read(&r, &clauses, pe_projlist_projection_from_name(name, err), original);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(projection, pe_projection_t)
PELLTIDE_PE_DEFINE_TEXT_READER(projection, pe_projection_t, kProjection_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
