/*
 * Makes, copies, compares, writes and reads method objects of three kinds: handles on a registry
 * row, callers' methods with extended routines and callers' methods with plain ones. The filled
 * routine slots tell the kinds apart. The extended getters prefer a filled slot and otherwise ask
 * the registry, while the plain getters return their slot as it is. Text carries no routines, so
 * the reader gets its object from the registry by name.
 */
#include "projection/objects/method.h"

#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace os = Object_support;
constexpr int kMethod_mask_ = PE_TYPE_METHOD;

const pe_method_t* valid_(const pe_method_t* m) { return pe_header_p(m, kMethod_mask_) ? m : nullptr; }

// The slot is passed as a pointer to member, so one body serves routine types with different
// signatures. A registry method has a null slot and gets the registry's answer; a caller's filled
// slot wins even when its name is registered.
template <typename Routine, typename Getter>
Routine own_or_registry_(const pe_method_t* m, Routine pe_method_t::*slot, Getter registry) {
  if (valid_(m) == nullptr) return nullptr;
  return m->*slot != nullptr ? m->*slot : registry(m);
}

}  // namespace

extern "C" {

pe_method_t* pe_method_new_methlist(const pe_mth_vector_t* row, pe_err_t* err) {
  pe_err_clear(err);
  // A null row returns null with err cleared and no error set.
  if (row == nullptr) return nullptr;
  auto* m = static_cast<pe_method_t*>(
      pe_header_new(sizeof(pe_method_t), kMethod_mask_, row->name, err, "pe_method_new_methlist"));
  if (m != nullptr) pe_header_code_set(m, kMethod_mask_, row->code, 0, row->auth, row->ver);
  return m;
}

pe_method_t* pe_method_new_errext(const char* name, pe_mth_plain_rtn forward, pe_mth_plain_rtn inverse, pe_err_t* err) {
  constexpr const char* function = "pe_method_new";
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // Both routines are required; one alone is refused, since this constructor has no registry to
  // fall back on.
  if (forward == nullptr || inverse == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 340, function, 's', name);
    return nullptr;
  }
  auto* m = static_cast<pe_method_t*>(pe_header_new(sizeof(pe_method_t), kMethod_mask_, name, err, function));
  if (m == nullptr) return nullptr;
  // The registry is not asked for a code here, so a plain method gets code 0 even when its name
  // matches a registry row.
  m->header.code = 0;
  m->forward = forward;
  m->inverse = inverse;
  return m;
}

pe_method_t* pe_method_new(const char* name, pe_mth_plain_rtn forward, pe_mth_plain_rtn inverse) {
  return pe_method_new_errext(name, forward, inverse, nullptr);
}

pe_method_t* pe_method_new_extended(const char* name, pe_mth_fwd_rtn forward, pe_mth_fwd_rtn inverse,
                                    pe_mth_const_rtn constfunc, pe_mth_unload_rtn unloadfunc, pe_err_t* err) {
  constexpr const char* function = "pe_method_new_extended";
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // One missing routine is enough to choose the registry. A forward passed with a null inverse is
  // then dropped, and so are constfunc and unloadfunc, because the handle takes its routines from
  // the row.
  if (forward == nullptr || inverse == nullptr) {
    const pe_mth_vector_t* row = pe_methlist_from_name(name);
    if (row == nullptr) {
      pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 340, function, 's', name);
      return nullptr;
    }
    return pe_method_new_methlist(row, err);
  }
  auto* m = static_cast<pe_method_t*>(pe_header_new(sizeof(pe_method_t), kMethod_mask_, name, err, function));
  if (m == nullptr) return nullptr;
  // The lookup goes by the name in the header, so it has to follow pe_header_new.
  pe_methlist_set_code(m);
  m->forward_ext = forward;
  m->inverse_ext = inverse;
  m->constfunc = constfunc;
  m->unloadfunc = unloadfunc;
  return m;
}

pe_method_t* pe_method_ext_new_errext(const char* name, pe_mth_fwd_rtn forward, pe_mth_fwd_rtn inverse, pe_err_t* err) {
  // With constfunc left null, the constants and unload getters of such a method ask the registry.
  return pe_method_new_extended(name, forward, inverse, nullptr, nullptr, err);
}

pe_method_t* pe_method_ext_new(const char* name, pe_mth_fwd_rtn forward, pe_mth_fwd_rtn inverse) {
  return pe_method_ext_new_errext(name, forward, inverse, nullptr);
}

pe_method_t* pe_method_clone(const pe_method_t* m) {
  if (valid_(m) == nullptr) return nullptr;
  // A caller's plain method is copied through the plain constructor: the
  // extended one would refuse it unless its name were a registry name.
  const bool plain = m->forward_ext == nullptr && m->forward != nullptr && m->inverse != nullptr;
  // A registry method has both extended slots null, so the extended constructor finds its row
  // again by name. A caller's extended method passes its own four routines.
  pe_method_t* copy = plain ? pe_method_new(m->header.name, m->forward, m->inverse)
                            : pe_method_new_extended(m->header.name, m->forward_ext, m->inverse_ext, m->constfunc,
                                                     m->unloadfunc, nullptr);
  if (copy == nullptr) return nullptr;
  // The extended constructor does not set the plain slots, so they are copied here; for a plain
  // method this repeats the same values.
  copy->forward = m->forward;
  copy->inverse = m->inverse;
  // The header, authority and display name come over in this call, so the name as read can be
  // cleared only after it.
  pe_family_finish_clone_(copy, m);
  // The name as read belongs to the text the original came from.
  copy->header.orig_name[0] = '\0';
  return copy;
}

int pe_method_del(pe_method_t* m) {
  if (valid_(m) != nullptr) pe_family_free_(m);
  return 0;
}

int pe_method_eq(const pe_method_t* a, const pe_method_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  // The stored slots are compared, not what the getters would return. A registry method with null
  // slots therefore differs from a caller's extended method of the same name.
  if (a->forward_ext != b->forward_ext || a->inverse_ext != b->inverse_ext) return 0;
  if (pe_strcmp_ci(a->header.name, b->header.name) == 0) return 1;
  // The two grid methods of the same shift files.
  const auto grid = [](const char* name) {
    return pe_strcmp_ci(name, "HARN") == 0 || pe_strcmp_ci(name, "NADCON") == 0;
  };
  // "harn" against "NADCON" gives 1; "HARN" against a third name gives 0.
  return grid(a->header.name) && grid(b->header.name) ? 1 : 0;
}

pe_mth_plain_rtn pe_method_forward(const pe_method_t* m) { return valid_(m) != nullptr ? m->forward : nullptr; }
pe_mth_plain_rtn pe_method_inverse(const pe_method_t* m) { return valid_(m) != nullptr ? m->inverse : nullptr; }

pe_mth_fwd_rtn pe_method_forward_ext(const pe_method_t* m) {
  return own_or_registry_(m, &pe_method_t::forward_ext, pe_methlist_get_forward);
}
pe_mth_fwd_rtn pe_method_inverse_ext(const pe_method_t* m) {
  return own_or_registry_(m, &pe_method_t::inverse_ext, pe_methlist_get_inverse);
}
pe_mth_const_rtn pe_method_constfunc(const pe_method_t* m) {
  return own_or_registry_(m, &pe_method_t::constfunc, pe_methlist_get_constfunc);
}
pe_mth_unload_rtn pe_method_unloadfunc(const pe_method_t* m) {
  if (valid_(m) == nullptr) return nullptr;
  // The unload routine belongs to the constants routine it cleans up after. If the method has its
  // own constfunc and a null unloadfunc, the answer is null, so the registry's unload is not run
  // on constants it did not make.
  return m->constfunc != nullptr ? m->unloadfunc : pe_methlist_get_unloadfunc(m);
}

int pe_method_defaults(const pe_method_t* m, pe_parameter_t* parameters[16]) {
  // An object of another type reaches the helper as null, which counts as no defaults.
  return os::defaults(valid_(m), parameters, pe_methlist_get_dfltsfunc);
}

int pe_method_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err) {
  return os::validate(parameters, name, code, err, "pe_method_valid", 350, pe_methlist_from_code);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(method, pe_method_t, kMethod_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(method, pe_method_t, kMethod_mask_)

int pe_method_to_string_auth_len(pe_method_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kMethod_mask_, "method", auth, options, size, buf)) return w.result;
  pe_family_write_clauses_(&w, obj->dispname, pe_method_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_method_t* pe_method_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kMethod_mask_, "method", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  // The child clauses are read before the name is looked up, so an error in one of them ends the
  // read first.
  if (!os::read_common_children(&r, &clauses)) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  // Two spellings are kept: the returned name selects the registry row, and the original goes to
  // finish_read along with the clauses.
  const char* name = pe_wkt_reader_names(&r, engine, original);
  return os::finish_read(&r, &clauses, pe_methlist_method_from_name(name, err), original);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(method, pe_method_t)
PELLTIDE_PE_DEFINE_TEXT_READER(method, pe_method_t, kMethod_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
