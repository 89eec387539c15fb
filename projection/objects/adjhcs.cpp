#include "projection/objects/adjhcs.h"

#include <cctype>

#include "projection/objects/angunit.h"
#include "projection/objects/array.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/object_support.h"
#include "projection/objects/projcs.h"
#include "projection/objects/unit.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace os = Object_support;
constexpr int kAdjhcs_mask_ = PE_TYPE_ADJHCS;
constexpr char kNew_function_[] = "pe_adjhcs_new_errext";

const pe_adjhcs_t* valid_(const pe_adjhcs_t* a) { return pe_header_p(a, kAdjhcs_mask_) ? a : nullptr; }

// Linear, angular and generic units share one record; the unit part is kept
// as the generic kind, which every unit operation accepts.
pe_unit_t* as_unit_(void* unit) { return static_cast<pe_unit_t*>(unit); }

void free_parts_(void* coordsys, pe_htmethod_t* htmethod, pe_array_t* array, void* unit) {
  pe_coordsys_del(coordsys);
  pe_htmethod_del(htmethod);
  pe_array_del(array);
  pe_unit_del(as_unit_(unit));
}

// The readers of the three unit keywords as one kind of part.
pe_unit_t* angunit_from_tokens_(const pe_wkt_token_rec* t, const char* auth, int start, int* next, pe_err_t* err) {
  return as_unit_(pe_angunit_from_tokens(t, auth, start, next, err));
}
pe_unit_t* linunit_from_tokens_(const pe_wkt_token_rec* t, const char* auth, int start, int* next, pe_err_t* err) {
  return as_unit_(pe_linunit_from_tokens(t, auth, start, next, err));
}

}  // namespace

extern "C" {

pe_adjhcs_t* pe_adjhcs_new_errext(const char* name, void* coordsys, pe_htmethod_t* htmethod, pe_array_t* array,
                                  void* unit, pe_err_t* err) {
  pe_err_clear(err);
  if (name == nullptr) name = "";
  const int failure = !pe_coordsys_p(coordsys)   ? 338
                      : !pe_array_p(array)       ? 325
                      : !pe_htmethod_p(htmethod) ? 336
                      : !pe_unit_p(unit)         ? 324
                                                 : 0;
  if (failure != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, failure, kNew_function_, 's', name);
    return nullptr;
  }
  auto* a = static_cast<pe_adjhcs_t*>(pe_header_new(sizeof(pe_adjhcs_t), kAdjhcs_mask_, name, err, kNew_function_));
  if (a == nullptr) return nullptr;
  a->coordsys = coordsys;
  a->htmethod = htmethod;
  a->array = array;
  a->unit = as_unit_(unit);
  return a;
}

pe_adjhcs_t* pe_adjhcs_new(const char* name, void* coordsys, pe_htmethod_t* htmethod, pe_array_t* array, void* unit) {
  return pe_adjhcs_new_errext(name, coordsys, htmethod, array, unit, nullptr);
}

pe_adjhcs_t* pe_adjhcs_clone(const pe_adjhcs_t* adj) {
  if (valid_(adj) == nullptr) return nullptr;
  void* coordsys = pe_coordsys_clone(adj->coordsys);
  pe_htmethod_t* htmethod = pe_htmethod_clone(adj->htmethod);
  pe_array_t* array = pe_array_clone(adj->array);
  pe_unit_t* unit = pe_unit_clone(adj->unit);
  pe_adjhcs_t* copy = pe_adjhcs_new(adj->header.name, coordsys, htmethod, array, unit);
  if (copy == nullptr) {
    free_parts_(coordsys, htmethod, array, unit);
    return nullptr;
  }
  pe_family_finish_clone_(copy, adj);
  copy->header.orig_name[0] = '\0';
  return copy;
}

int pe_adjhcs_del(pe_adjhcs_t* adj) {
  if (valid_(adj) == nullptr) return 0;
  free_parts_(adj->coordsys, adj->htmethod, adj->array, adj->unit);
  pe_family_free_(adj);
  return 0;
}

int pe_adjhcs_eq(const pe_adjhcs_t* a, const pe_adjhcs_t* b) {
  return valid_(a) != nullptr && valid_(b) != nullptr && pe_strcmp_ci(a->header.name, b->header.name) == 0 &&
         pe_coordsys_eq(a->coordsys, b->coordsys) && pe_htmethod_eq(a->htmethod, b->htmethod) &&
         pe_array_eq(a->array, b->array) && pe_unit_eq(a->unit, b->unit);
}

void* pe_adjhcs_coordsys(const pe_adjhcs_t* adj) { return valid_(adj) != nullptr ? adj->coordsys : nullptr; }
pe_htmethod_t* pe_adjhcs_htmethod(const pe_adjhcs_t* adj) { return valid_(adj) != nullptr ? adj->htmethod : nullptr; }
pe_array_t* pe_adjhcs_array(const pe_adjhcs_t* adj) { return valid_(adj) != nullptr ? adj->array : nullptr; }
pe_unit_t* pe_adjhcs_unit(const pe_adjhcs_t* adj) { return valid_(adj) != nullptr ? adj->unit : nullptr; }

PELLTIDE_PE_DEFINE_HEADER_CORE(adjhcs, pe_adjhcs_t, kAdjhcs_mask_)
PELLTIDE_PE_DEFINE_DISPNAME_FAMILY(adjhcs, pe_adjhcs_t, kAdjhcs_mask_)

int pe_adjhcs_to_string_auth_len(pe_adjhcs_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kAdjhcs_mask_, "adjhcs", auth, options | PE_WKTOPT_OWN_NAME, size, buf))
    return w.result;
  // The parts get the authority bits unchanged, so that they write their own
  // AUTHORITY clauses; the object has none.
  int handed = options & ~PE_WKTOPT_OWN_NAME;
  if ((options & PE_WKTOPT_DISP_MASK) == PE_WKTOPT_DISP_TOP) handed &= ~PE_WKTOPT_DISP_MASK;
  const int parts = handed | PE_WKTOPT_NESTED;
  char piece[PE_BUFFER_LEN];
  pe_coordsys_to_string_auth_len(obj->coordsys, auth, parts, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  pe_htmethod_to_string_auth_len(obj->htmethod, auth, parts, PE_WKT_PIECE_LEN, piece);
  pe_wkt_writer_add(&w, piece);
  pe_array_to_string_auth_len(obj->array, auth, parts, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  pe_unit_to_string_auth_len(obj->unit, auth, parts, PE_WKT_PIECE_LEN, piece);
  pe_wkt_writer_add(&w, piece);
  w.part_options = parts;
  pe_family_write_clauses_(&w, obj->dispname, nullptr);
  return pe_wkt_writer_end(&w);
}

pe_adjhcs_t* pe_adjhcs_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kAdjhcs_mask_, "adjhcs", tokens, auth, start, next, err)) return nullptr;
  pe_dispname_t* dispname = nullptr;
  void* coordsys = nullptr;
  pe_htmethod_t* htmethod = nullptr;
  pe_array_t* array = nullptr;
  pe_unit_t* unit = nullptr;
  bool to_the_end = true;
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    if (pe_strcmp_ci(keyword, "dispname") == 0) {
      stop = pe_family_read_child_(&r, child, &dispname, 470, pe_dispname_from_tokens);
    } else if (pe_strcmp_ci(keyword, "projcs") == 0 || pe_strcmp_ci(keyword, "geogcs") == 0) {
      stop = os::read_coordsys(&r, child, &coordsys);
    } else if (pe_strcmp_ci(keyword, "htmethod") == 0) {
      stop = os::read_part_leniently(&r, child, &htmethod, 407, pe_htmethod_from_tokens);
    } else if (pe_strcmp_ci(keyword, "array") == 0) {
      stop = os::read_part_leniently(&r, child, &array, 402, pe_array_from_tokens);
    } else if (pe_strcmp_ci(keyword, "angunit") == 0) {
      stop = os::read_part_leniently(&r, child, &unit, 416, angunit_from_tokens_);
    } else if (pe_strcmp_ci(keyword, "linunit") == 0) {
      stop = os::read_part_leniently(&r, child, &unit, 416, linunit_from_tokens_);
    } else if (pe_strcmp_ci(keyword, "unit") == 0) {
      stop = os::read_part_leniently(&r, child, &unit, 416, pe_unit_from_tokens);
    } else {
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) {
      to_the_end = false;
      break;
    }
  }
  if (to_the_end) {
    if (coordsys == nullptr) pe_wkt_reader_error(&r, 429);
    if (htmethod == nullptr) pe_wkt_reader_error(&r, 436);
    if (array == nullptr) pe_wkt_reader_error(&r, 428);
    if (unit == nullptr) pe_wkt_reader_error(&r, 446);
  }
  if (!r.failed) {
    if (pe_adjhcs_t* obj = pe_adjhcs_new_errext(r.name, coordsys, htmethod, array, unit, err)) {
      pe_header_status_set(obj, kAdjhcs_mask_, PE_STATUS_STRING);
      obj->dispname = dispname;
      return obj;
    }
  }
  free_parts_(coordsys, htmethod, array, unit);
  pe_dispname_del(dispname);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(adjhcs, pe_adjhcs_t)

pe_adjhcs_t* pe_adjhcs_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  // A blank text is reported under this reader's own name.
  const char* start = text;
  while (start != nullptr && std::isspace(static_cast<unsigned char>(*start))) ++start;
  if (start == nullptr || *start == '\0') {
    pe_err_clear(err);
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 456, "pe_adjhcs_from_string_auth_errext");
    return nullptr;
  }
  return static_cast<pe_adjhcs_t*>(
      pe_wkt_from_string(kAdjhcs_mask_, "adjhcs", text, auth, err, adjhcs_from_tokens_rtn_));
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
