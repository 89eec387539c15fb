/*
 * Makes, compares, frees and converts to and from text small objects that pair a name and code
 * with a forward and an inverse routine. The pair comes either from the caller or from a registry
 * row, and pe_htmethod_new_errext decides which. The routine getters go back to the registry when
 * a slot is empty. Text carries only the name and the common clauses, so reading it depends on the
 * registry to supply the routines.
 */
#include "projection/objects/htmethod.h"

#include "projection/objects/object_support.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace os = Object_support;
constexpr int kHtmethod_mask_ = PE_TYPE_HTMETHOD;

const pe_htmethod_t* valid_(const pe_htmethod_t* m) { return pe_header_p(m, kHtmethod_mask_) ? m : nullptr; }

}  // namespace

extern "C" {

// A null row gives null with the error record cleared, so the caller sees no error for it.
pe_htmethod_t* pe_htmethod_new_htmethlist(const pe_htm_vector_t* row, pe_err_t* err) {
  pe_err_clear(err);
  if (row == nullptr) return nullptr;
  auto* m = static_cast<pe_htmethod_t*>(
      pe_header_new(sizeof(pe_htmethod_t), kHtmethod_mask_, row->name, err, "pe_htmethod_new_htmethlist"));
  if (m == nullptr) return nullptr;
  pe_header_code_set(m, kHtmethod_mask_, row->code, 0, row->auth, row->ver);
  // Only the routine pointers are copied; pe_htmethod_del leaves the routines alone.
  m->forward = row->forward;
  m->inverse = row->inverse;
  return m;
}

pe_htmethod_t* pe_htmethod_new_errext(const char* name, pe_htm_fwd_rtn forward, pe_htm_fwd_rtn inverse, pe_err_t* err) {
  constexpr const char* function = "pe_htmethod_new_errext";
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // One missing routine is enough to drop the other: with forward given and inverse null, the
  // caller's forward is ignored and the row found by name supplies both.
  if (forward == nullptr || inverse == nullptr) {
    const pe_htm_vector_t* row = pe_htmethlist_from_name(name);
    if (row == nullptr) {
      pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 340, function, 's', name);
      return nullptr;
    }
    return pe_htmethod_new_htmethlist(row, err);
  }
  auto* m = static_cast<pe_htmethod_t*>(pe_header_new(sizeof(pe_htmethod_t), kHtmethod_mask_, name, err, function));
  if (m == nullptr) return nullptr;
  // The call receives only the object, so the name must already be in the header. It comes after
  // pe_header_new for that reason.
  pe_htmethlist_set_code(m);
  m->forward = forward;
  m->inverse = inverse;
  return m;
}

pe_htmethod_t* pe_htmethod_new(const char* name, pe_htm_fwd_rtn forward, pe_htm_fwd_rtn inverse) {
  return pe_htmethod_new_errext(name, forward, inverse, nullptr);
}

pe_htmethod_t* pe_htmethod_clone(const pe_htmethod_t* m) {
  if (valid_(m) == nullptr) return nullptr;
  // With both slots filled the copy keeps the same routines. If one is empty, the constructor goes
  // by the name instead, and the copy takes the pair from the registry row, or fails when there is
  // none.
  return pe_family_finish_clone_(pe_htmethod_new(m->header.name, m->forward, m->inverse), m);
}

int pe_htmethod_del(pe_htmethod_t* m) {
  if (valid_(m) != nullptr) pe_family_free_(m);
  return 0;
}

int pe_htmethod_eq(const pe_htmethod_t* a, const pe_htmethod_t* b) {
  // Compares the stored slots, not what the getters would return. An empty slot therefore differs
  // from one filled with the very routine the registry would give.
  return valid_(a) != nullptr && valid_(b) != nullptr && a->forward == b->forward && a->inverse == b->inverse &&
         pe_strcmp_ci(a->header.name, b->header.name) == 0;
}

pe_htm_fwd_rtn pe_htmethod_forward(const pe_htmethod_t* m) {
  if (valid_(m) == nullptr) return nullptr;
  // The stored routine wins, so a caller's own method keeps its routine even when its name is
  // registered.
  return m->forward != nullptr ? m->forward : pe_htmethlist_get_forward(m);
}

pe_htm_fwd_rtn pe_htmethod_inverse(const pe_htmethod_t* m) {
  if (valid_(m) == nullptr) return nullptr;
  return m->inverse != nullptr ? m->inverse : pe_htmethlist_get_inverse(m);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(htmethod, pe_htmethod_t, kHtmethod_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(htmethod, pe_htmethod_t, kHtmethod_mask_)

int pe_htmethod_to_string_auth_len(pe_htmethod_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kHtmethod_mask_, "htmethod", auth, options, size, buf)) return w.result;
  // There are no child parts to write between the name and the common clauses, and the routines
  // leave no trace in the text.
  pe_family_write_clauses_(&w, obj->dispname, pe_family_authority_(obj, kHtmethod_mask_));
  return pe_wkt_writer_end(&w);
}

pe_htmethod_t* pe_htmethod_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kHtmethod_mask_, "htmethod", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  // No part has been allocated at this point, so a failed read can return at once without cleanup.
  if (!os::read_common_children(&r, &clauses)) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, engine, original);
  // A caller's method under an unregistered name can be written but not read back, since only the
  // registry can turn a name into routines here.
  return os::finish_read(&r, &clauses, pe_htmethlist_htmethod_from_name(name, err), original);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(htmethod, pe_htmethod_t)
PELLTIDE_PE_DEFINE_TEXT_READER(htmethod, pe_htmethod_t, kHtmethod_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
