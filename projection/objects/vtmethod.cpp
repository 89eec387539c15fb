#include "projection/objects/vtmethod.h"

#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace os = Object_support;
constexpr int kVtmethod_mask_ = PE_TYPE_VTMETHOD;

const pe_vtmethod_t* valid_(const pe_vtmethod_t* m) { return pe_header_p(m, kVtmethod_mask_) ? m : nullptr; }

pe_vtmethod_t* vtmethod_new_extended_(const char* name, pe_vtm_fwd_rtn forward, pe_vtm_fwd_rtn inverse,
                                      pe_vtm_const_rtn constfunc, pe_mth_unload_rtn unloadfunc, pe_err_t* err) {
  constexpr const char* function = "pe_vtmethod_new_extended";
  pe_err_clear(err);
  if (name == nullptr) name = "";
  if (forward == nullptr || inverse == nullptr) {
    const pe_vtm_vector_t* row = pe_vtmethlist_from_name(name);
    if (row == nullptr) {
      pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 340, function, 's', name);
      return nullptr;
    }
    return pe_vtmethod_new_vtmethlist(row, err);
  }
  auto* m = static_cast<pe_vtmethod_t*>(pe_header_new(sizeof(pe_vtmethod_t), kVtmethod_mask_, name, err, function));
  if (m == nullptr) return nullptr;
  pe_vtmethlist_set_code(m);
  m->forward = forward;
  m->inverse = inverse;
  m->constfunc = constfunc;
  m->unloadfunc = unloadfunc;
  return m;
}

template <typename Routine, typename Getter>
Routine vtmethod_own_or_registry_(const pe_vtmethod_t* m, Routine own, Getter registry) {
  if (valid_(m) == nullptr) return nullptr;
  return own != nullptr ? own : registry(m);
}

}  // namespace

extern "C" {

pe_vtmethod_t* pe_vtmethod_new_vtmethlist(const pe_vtm_vector_t* row, pe_err_t* err) {
  pe_err_clear(err);
  if (row == nullptr) return nullptr;
  auto* m = static_cast<pe_vtmethod_t*>(
      pe_header_new(sizeof(pe_vtmethod_t), kVtmethod_mask_, row->name, err, "pe_vtmethod_new_vtmethlist"));
  if (m != nullptr) pe_vtmethlist_set_code(m);
  return m;
}

pe_vtmethod_t* pe_vtmethod_new_errext(const char* name, pe_vtm_fwd_rtn forward, pe_vtm_fwd_rtn inverse, pe_err_t* err) {
  return vtmethod_new_extended_(name, forward, inverse, nullptr, nullptr, err);
}

pe_vtmethod_t* pe_vtmethod_new(const char* name, pe_vtm_fwd_rtn forward, pe_vtm_fwd_rtn inverse) {
  return pe_vtmethod_new_errext(name, forward, inverse, nullptr);
}

pe_vtmethod_t* pe_vtmethod_clone(const pe_vtmethod_t* m) {
  if (valid_(m) == nullptr) return nullptr;
  return pe_family_finish_clone_(
      vtmethod_new_extended_(m->header.name, m->forward, m->inverse, m->constfunc, m->unloadfunc, nullptr), m);
}

int pe_vtmethod_del(pe_vtmethod_t* m) {
  if (valid_(m) != nullptr) pe_family_free_(m);
  return 0;
}

int pe_vtmethod_eq(const pe_vtmethod_t* a, const pe_vtmethod_t* b) {
  return valid_(a) != nullptr && valid_(b) != nullptr && a->forward == b->forward && a->inverse == b->inverse &&
         pe_strcmp_ci(a->header.name, b->header.name) == 0;
}

int pe_vtmethod_coordsys_type(const pe_vtmethod_t* m) {
  const pe_vtm_vector_t* row = valid_(m) != nullptr ? pe_vtmethlist_from_code(m->header.code) : nullptr;
  return row != nullptr ? row->coordsys_type : 0;
}

pe_vtm_fwd_rtn pe_vtmethod_forward(const pe_vtmethod_t* m) {
  return vtmethod_own_or_registry_(m, valid_(m) ? m->forward : nullptr, pe_vtmethlist_get_forward);
}
pe_vtm_fwd_rtn pe_vtmethod_inverse(const pe_vtmethod_t* m) {
  return vtmethod_own_or_registry_(m, valid_(m) ? m->inverse : nullptr, pe_vtmethlist_get_inverse);
}
pe_vtm_const_rtn pe_vtmethod_constfunc(const pe_vtmethod_t* m) {
  return vtmethod_own_or_registry_(m, valid_(m) ? m->constfunc : nullptr, pe_vtmethlist_get_constfunc);
}
pe_mth_unload_rtn pe_vtmethod_unloadfunc(const pe_vtmethod_t* m) {
  return vtmethod_own_or_registry_(m, valid_(m) ? m->unloadfunc : nullptr, pe_vtmethlist_get_unloadfunc);
}

int pe_vtmethod_defaults(const pe_vtmethod_t* m, pe_parameter_t* parameters[16]) {
  return os::defaults(m, parameters, pe_vtmethlist_get_dfltsfunc);
}

int pe_vtmethod_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err) {
  return os::validate(parameters, name, code, err, "pe_vtmethod_valid", 351, pe_vtmethlist_from_code);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(vtmethod, pe_vtmethod_t, kVtmethod_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(vtmethod, pe_vtmethod_t, kVtmethod_mask_)

int pe_vtmethod_to_string_auth_len(pe_vtmethod_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kVtmethod_mask_, "vtmethod", auth, options, size, buf)) return w.result;
  pe_family_write_clauses_(&w, obj->dispname, pe_family_authority_(obj, kVtmethod_mask_));
  return pe_wkt_writer_end(&w);
}

pe_vtmethod_t* pe_vtmethod_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kVtmethod_mask_, "vtmethod", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  if (!os::read_common_children(&r, &clauses)) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, engine, original);
  return os::finish_read(&r, &clauses, pe_vtmethlist_vtmethod_from_name(name, err), original);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(vtmethod, pe_vtmethod_t)
PELLTIDE_PE_DEFINE_TEXT_READER(vtmethod, pe_vtmethod_t, kVtmethod_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
