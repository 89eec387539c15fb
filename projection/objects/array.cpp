#include "projection/objects/array.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "projection/geodesy/latitudes.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/object_support.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int kArray_mask_ = PE_TYPE_ARRAY;

const pe_array_t* valid_(const pe_array_t* a) { return pe_header_p(a, kArray_mask_) ? a : nullptr; }
pe_array_t* valid_(pe_array_t* a) { return pe_header_p(a, kArray_mask_) ? a : nullptr; }

// A decimal integer as the text begins with it (blanks and a sign allowed,
// no digits give 0), held to the int range: the count comes from outside.
int count_of_(const char* text) {
  const long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

extern "C" {

pe_array_t* pe_array_new_errext(const char* name, int count, const double* values, pe_err_t* err) {
  constexpr const char* function = "pe_array_new_errext";
  pe_err_clear(err);
  if (name == nullptr) name = "";
  if (std::strlen(name) >= static_cast<size_t>(PE_NAME_LEN))
    pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, function, 's', name);
  if (count < 1 || count > PE_ARRAY_MAX) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 310, function, "%s: %d", name, count);
    return nullptr;
  }
  if (values == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 326, function, 's', name);
    return nullptr;
  }
  // The name was checked above; the header keeps its first 79 characters.
  char cut[PE_NAME_LEN];
  pe_strncpy(cut, name, sizeof cut);
  auto* a = static_cast<pe_array_t*>(pe_header_new(sizeof(pe_array_t), kArray_mask_, cut, err, function));
  if (a == nullptr) return nullptr;
  a->count = count;
  for (int i = 0; i < count; ++i) a->values[i] = values[i];
  return a;
}

pe_array_t* pe_array_new(const char* name, int count, const double* values) {
  return pe_array_new_errext(name, count, values, nullptr);
}

pe_array_t* pe_array_clone(const pe_array_t* arr) {
  if (valid_(arr) == nullptr) return nullptr;
  pe_array_t* copy = pe_array_new(arr->header.name, arr->count, arr->values);
  pe_family_finish_clone_(copy, arr);
  if (copy != nullptr) copy->header.orig_name[0] = '\0';  // arrays keep no name as read
  return copy;
}

int pe_array_del(pe_array_t* arr) {
  if (valid_(arr) != nullptr) pe_family_free_(arr);
  return 0;
}

int pe_array_eq(const pe_array_t* a, const pe_array_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr || a->count != b->count) return 0;
  if (pe_strcmp_ci(a->header.name, b->header.name) != 0) return 0;
  for (int i = 0; i < a->count; ++i)
    if (!pe_eq(a->values[i], b->values[i])) return 0;
  return 1;
}

int pe_array_num_values(const pe_array_t* arr) { return valid_(arr) != nullptr ? arr->count : 0; }

double* pe_array_values_pointer(pe_array_t* arr) { return valid_(arr) != nullptr ? arr->values : nullptr; }

int pe_array_values_copy(const pe_array_t* arr, double* dst) {
  if (valid_(arr) == nullptr || dst == nullptr) return 0;
  for (int i = 0; i < PE_ARRAY_MAX; ++i) dst[i] = i < arr->count ? arr->values[i] : 0.0;
  return arr->count;
}

int pe_array_values_set(pe_array_t* arr, int count, const double* values) {
  if (valid_(arr) == nullptr || values == nullptr || count != arr->count) return 0;
  for (int i = 0; i < count; ++i) arr->values[i] = values[i];
  return 1;
}

int pe_array_name_set(pe_array_t* arr, const char* name) {
  if (valid_(arr) == nullptr) return 0;
  pe_strncpy(arr->header.name, name != nullptr ? name : "", PE_NAME_LEN);
  return 1;
}

pe_array_t* pe_array_htmethod_default(const pe_htmethod_t* htmethod) { return pe_htmethlist_array(htmethod); }

PELLTIDE_PE_DEFINE_HEADER_CORE(array, pe_array_t, kArray_mask_)
PELLTIDE_PE_DEFINE_DISPNAME_FAMILY(array, pe_array_t, kArray_mask_)

int pe_array_to_string_auth_len(pe_array_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  // The head always bears the array's own name.
  if (!pe_wkt_writer_begin(&w, obj, kArray_mask_, "array", auth, options | PE_WKTOPT_OWN_NAME, size, buf))
    return w.result;
  char count[12];
  pe_wkt_writer_add(&w, pe_itoa(obj->count, count));
  for (int i = 0; i < obj->count; ++i) pe_wkt_writer_add_number(&w, obj->values[i]);
  pe_family_write_clauses_(&w, obj->dispname, nullptr);
  return pe_wkt_writer_end(&w);
}

pe_array_t* pe_array_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                 pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kArray_mask_, "array", tokens, auth, start, next, err)) return nullptr;
  if (r.end - r.start < 3) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const char* count_text = pe_wkt_reader_value(&r, 0);
  if (count_text == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 448, r.function, 's', r.name);
    return nullptr;
  }
  const int n = count_of_(count_text);
  // The values, then at most a DISPNAME clause; anything else miscounts.
  double values[PE_ARRAY_MAX] = {};
  int found = 0;
  bool miscounted = n > PE_ARRAY_MAX;
  for (int k = 1; !miscounted && pe_wkt_reader_value(&r, k) != nullptr; ++k) {
    if (found == PE_ARRAY_MAX || found == n) {
      miscounted = true;
      break;
    }
    values[found++] = pe_atod(pe_wkt_reader_value(&r, k));
  }
  r.position = r.start + 3 + found;
  Pe_common_clauses_ clauses;
  for (int child; !miscounted && (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    if (child != r.position || pe_strcmp_ci(tokens->tokens[child].text, "dispname") != 0) {
      miscounted = true;
      break;
    }
    int stop = 0;
    clauses.read(&r, child, &stop);
    if (stop) break;
  }
  if (!miscounted && r.position < r.end) miscounted = true;
  if (miscounted || found != n) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 425, r.function, "%s: %d", r.name, n);
    return nullptr;
  }
  if (r.failed) return nullptr;
  pe_array_t* obj = pe_array_new_errext(r.name, n, values, err);
  if (obj == nullptr) return nullptr;
  pe_header_status_set(obj, kArray_mask_, PE_STATUS_STRING);
  obj->dispname = clauses.dispname;
  clauses.dispname = nullptr;
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(array, pe_array_t)
PELLTIDE_PE_DEFINE_TEXT_READER(array, pe_array_t, kArray_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
