/*
 * Makes, compares, reads and writes parameter objects, each a common header (name, code,
 * authority) with one double value. The constructors fill the code from the parameter registry,
 * either from a row already at hand or by searching for the name. The slot index in a method's 16
 * entries later comes from that code, with the name as fallback, so name and code have to stay in
 * step. The functions at the end work on whole arrays of 16 and pass a registry lookup to the
 * shared templates, which do the work.
 */
#include "projection/objects/parameter.h"

#include <cmath>
#include <cstring>

#include "projection/core/methlist.h"
#include "projection/core/projlist.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/object_support.h"
#include "projection/objects/projection.h"
#include "projection/objects/vtmethod.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace os = Object_support;
constexpr int kParameter_mask_ = PE_TYPE_PARAMETER;

// Serves as the type test of the functions below: null when the header check refuses the object.
// The const cast lets one helper serve const and mutable callers alike.
pe_parameter_t* valid_(const pe_parameter_t* p) {
  return pe_header_p(p, kParameter_mask_) ? const_cast<pe_parameter_t*>(p) : nullptr;
}

// Touches only the code, authority and version; name, value and status stay as they are.
void code_from_row_(pe_parameter_t* p, const pe_parmlist_t* row) {
  pe_header_code_set(p, kParameter_mask_, static_cast<int>(row->code), 0, row->authority, row->version);
}

// The file name of a "Dataset_" parameter: after its eighth character, the
// part behind the last "/".
const char* dataset_file_(const char* name) {
  // "Dataset_us/conus" and "Dataset_conus" both give "conus". The minimum keeps the pointer inside
  // a name shorter than eight characters, which gives an empty string.
  const char* rest = name + std::min<size_t>(8, std::strlen(name));
  const char* slash = std::strrchr(rest, '/');
  return slash != nullptr ? slash + 1 : rest;
}

// The status is set after construction because the constructor takes none; it tells an object made
// purely from a code from one whose name or value the caller supplied.
pe_parameter_t* from_row_(const pe_parmlist_t* row, double value, int status, pe_err_t* err) {
  pe_parameter_t* p = pe_parameter_new_parmlist(row, value, err);
  if (p != nullptr) p->header.status = static_cast<int16_t>(status);
  return p;
}

}  // namespace

extern "C" {

pe_parameter_t* pe_parameter_new_errext(const char* name, double value, pe_err_t* err) {
  pe_err_clear(err);
  auto* p = static_cast<pe_parameter_t*>(
      pe_header_new(sizeof(pe_parameter_t), kParameter_mask_, name, err, "pe_parameter_new_errext"));
  if (p == nullptr) return nullptr;
  p->value = value;
  // Needs the name already in the header, since the search goes by it. A name without a row is no
  // error: the object is still returned.
  pe_parmlist_set_code(p);
  return p;
}

pe_parameter_t* pe_parameter_new(const char* name, double value) {
  return pe_parameter_new_errext(name, value, nullptr);
}

pe_parameter_t* pe_parameter_new_parmlist(const pe_parmlist_t* row, double value, pe_err_t* err) {
  pe_err_clear(err);
  // A null row gives null with err just cleared, so a caller that passes a lookup's result
  // straight in sees no error for an unknown code.
  if (row == nullptr) return nullptr;
  auto* p = static_cast<pe_parameter_t*>(
      pe_header_new(sizeof(pe_parameter_t), kParameter_mask_, row->name, err, "pe_parameter_new_parmlist"));
  if (p == nullptr) return nullptr;
  p->value = value;
  code_from_row_(p, row);
  return p;
}

pe_parameter_t* pe_parmlist_parameter_from_code(int code, pe_err_t* err) {
  pe_err_clear(err);
  const pe_parmlist_t* row = pe_parmlist_from_code(code);
  if (row == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 218, "pe_parmlist_parameter_from_code", 'd', code);
    return nullptr;
  }
  return from_row_(row, row->dflt, PE_STATUS_CODE, err);
}

pe_parameter_t* pe_parmlist_parameter_from_code_value(int code, double value, pe_err_t* err) {
  pe_err_clear(err);
  const pe_parmlist_t* row = pe_parmlist_from_code(code);
  if (row == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 218, "pe_parmlist_parameter_from_code_value", 'd', code);
    return nullptr;
  }
  // The value is the caller's and not the row's default, hence status string although the row was
  // found by code.
  return from_row_(row, value, PE_STATUS_STRING, err);
}

pe_parameter_t* pe_parmlist_parameter_from_name(const char* name, pe_err_t* err) {
  pe_err_clear(err);
  const pe_parmlist_t* row = pe_parmlist_from_name(name);
  if (row == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 308, "pe_parmlist_parameter_from_name", 's',
               name != nullptr ? name : "");
    return nullptr;
  }
  return from_row_(row, row->dflt, PE_STATUS_STRING, err);
}

void pe_parmlist_set_code(pe_parameter_t* parameter) {
  if (valid_(parameter) == nullptr) return;
  // The table ends at the row with code 0. The first name that matches without regard to case
  // wins; with no match the object keeps the code it had.
  for (const pe_parmlist_t* row = pe_parmlist_tbl; row->code != 0; ++row) {
    if (pe_strcmp_ci(row->name, parameter->header.name) == 0) {
      code_from_row_(parameter, row);
      return;
    }
  }
}

pe_parameter_t* pe_parameter_clone(const pe_parameter_t* p) {
  if (valid_(p) == nullptr) return nullptr;
  pe_parameter_t* copy = pe_family_finish_clone_(pe_parameter_new(p->header.name, p->value), p);
  if (copy != nullptr) copy->header.orig_name[0] = '\0';  // not carried over
  return copy;
}

// Null or an object of another type is ignored, so callers may delete an empty slot without
// testing it. The result is 0 in either case.
int pe_parameter_del(pe_parameter_t* p) {
  if (valid_(p) != nullptr) pe_family_free_(p);
  return 0;
}

int pe_parameter_eq(const pe_parameter_t* a, const pe_parameter_t* b) {
  // Codes are not compared: the value and the name decide.
  if (valid_(a) == nullptr || valid_(b) == nullptr || !pe_eq(a->value, b->value)) return 0;
  if (pe_strcmp_ci(a->header.name, b->header.name) == 0) return 1;
  // Dataset names also match on their file part alone, so "Dataset_a/conus" equals
  // "Dataset_b/conus" when the values agree. This part is compared with case, so "Dataset_a/CONUS"
  // does not equal "Dataset_b/conus".
  if (pe_strncmp_ci2(a->header.name, "Dataset_") == 0 && pe_strncmp_ci2(b->header.name, "Dataset_") == 0)
    return std::strcmp(dataset_file_(a->header.name), dataset_file_(b->header.name)) == 0;
  return 0;
}

// The 0.0 for an invalid object cannot be told from a stored zero; callers for whom that matters
// test the pointer first.
double pe_parameter_value(const pe_parameter_t* p) { return valid_(p) != nullptr ? p->value : 0.0; }

int pe_parameter_value_set(pe_parameter_t* p, double value) {
  if (valid_(p) == nullptr) return 0;
  p->value = value;
  return 1;
}

int pe_parameter_name_set(pe_parameter_t* p, const char* name) {
  if (valid_(p) == nullptr || name == nullptr) return 0;
  // The code is left alone. After a change to another registered name, call pe_parmlist_set_code,
  // or pe_parameter_index goes on giving the slot of the old code.
  pe_strncpy(p->header.name, name, PE_NAME_LEN);
  return 1;
}

int pe_parameter_set_orig_name(pe_parameter_t* p, const char* name) {
  return pe_header_orig_name_set(p, kParameter_mask_, name);
}

int pe_parameter_index(const pe_parameter_t* p) {
  // -2 marks an object that is not a parameter, before any lookup is tried.
  if (valid_(p) == nullptr) return -2;
  // The code takes precedence; a code below 1, or one the registry does not have, falls through to
  // the name.
  if (p->header.code >= 1) {
    const int index = pe_parmlist_index_from_code(p->header.code);
    if (index >= 0) return index;
  }
  return pe_parmlist_index_from_name(p->header.name);
}

int pe_parameter_index_from_code(int code) { return pe_parmlist_index_from_code(code); }

PELLTIDE_PE_DEFINE_HEADER_FAMILY(parameter, pe_parameter_t, kParameter_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(parameter, pe_parameter_t, kParameter_mask_)

int pe_parameter_to_string_auth_len(pe_parameter_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kParameter_mask_, "parameter", auth, options, size, buf)) return w.result;
  // The value goes before the optional clauses, because the reader below takes it as the first
  // value after the name.
  pe_wkt_writer_add_number(&w, obj->value);
  pe_family_write_clauses_(&w, obj->dispname, pe_family_authority_(obj, kParameter_mask_));
  return pe_wkt_writer_end(&w);
}

pe_parameter_t* pe_parameter_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                         pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kParameter_mask_, "parameter", tokens, auth, start, next, err)) return nullptr;
  // Keyword, name and value make three tokens at least: a start of 10 with an end of 12 leaves two
  // and is error 459.
  if (r.end - start < 3) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const char* value = pe_wkt_reader_value(&r, 0);
  if (value == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 450, r.function, 's', r.name);
    return nullptr;
  }
  Pe_common_clauses_ clauses;
  // Children are read before the object exists, so a failure here has nothing to free. It must
  // also return before the constructor below, which clears err.
  if (!os::read_common_children(&r, &clauses)) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, engine, original);
  return os::finish_read(&r, &clauses, pe_parameter_new_errext(name, pe_atod(value), err), original);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(parameter, pe_parameter_t)
PELLTIDE_PE_DEFINE_TEXT_READER(parameter, pe_parameter_t, kParameter_mask_)

int pe_parameter_projection_defaults(const pe_projection_t* projection, pe_parameter_t* parameters[16]) {
  // The template sets all 16 slots to null without deleting what they held, so objects already in
  // the array must be freed or kept elsewhere first.
  return os::defaults(projection, parameters, pe_projlist_get_dfltsfunc);
}

int pe_parameter_vtmethod_defaults(const pe_vtmethod_t* vtmethod, pe_parameter_t* parameters[16]) {
  return os::defaults(vtmethod, parameters, pe_vtmethlist_get_dfltsfunc);
}

int pe_parameter_projection_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err) {
  // The three validators differ in the lookup and in the error for a code without a row (349, 350,
  // 351). The row type the lookup returns selects the matching valid_routine overload. A code of 0
  // with a non-null array returns 1 without any lookup.
  return os::validate(parameters, name, code, err, "pe_parameter_projection_valid", 349, pe_projlist_from_code);
}

int pe_parameter_method_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err) {
  return os::validate(parameters, name, code, err, "pe_parameter_method_valid", 350, pe_methlist_from_code);
}

int pe_parameter_vtmethod_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err) {
  return os::validate(parameters, name, code, err, "pe_parameter_vtmethod_valid", 351, pe_vtmethlist_from_code);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
