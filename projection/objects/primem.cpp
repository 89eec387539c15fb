/*
 * Keeps a named longitude as a checked object and reads, writes, copies and compares it. The token
 * reader and the clone both end in pe_primem_new_errext, so the range check there holds for each
 * object made here. The routines defined in full below test the type mask before they touch a
 * field, and answer a null or foreign object with null, 0 or 0.0. Text reading collects the
 * optional clauses first and attaches them once the object exists.
 */
#include "projection/objects/primem.h"

#include "projection/geodesy/latitudes.h"
#include "projection/objects/object_family_impl.h"
#include "projection/support/numbers.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_primem_t {
  pe_header_t header;
  pe_authority_t* authority;
  pe_dispname_t* dispname;
  double longitude;
};

}  // extern "C"

namespace {

constexpr int primem_mask_ = PE_TYPE_PRIMEM;

const pe_primem_t* valid_(const pe_primem_t* obj) { return pe_header_p(obj, primem_mask_) ? obj : nullptr; }

// Both limits belong to the range: -180 and 180 pass, 180.5 does not. With NaN both comparisons
// are false, so it counts as in range.
bool out_of_range_(double longitude) { return longitude < -180 || longitude > 180; }

}  // namespace

extern "C" {

pe_primem_t* pe_primem_new_errext(const char* name, double longitude, pe_err_t* err) {
  static const char function[] = "pe_primem_new_errext";
  pe_err_clear(err);
  // The check comes before the allocation, so a refusal has nothing to free.
  if (out_of_range_(longitude)) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 301, function, "%s: %f", name ? name : "", longitude);
    return nullptr;
  }
  auto* obj = static_cast<pe_primem_t*>(pe_header_new(sizeof(pe_primem_t), primem_mask_, name, err, function));
  if (obj != nullptr) obj->longitude = longitude;
  return obj;
}

pe_primem_t* pe_primem_new(const char* name, double longitude) {
  return pe_primem_new_errext(name, longitude, nullptr);
}

pe_primem_t* pe_primem_clone(const pe_primem_t* obj) {
  if (!valid_(obj)) return nullptr;
  // The constructor takes only name and longitude; whatever else the source carries is left to
  // pe_family_finish_clone_.
  return pe_family_finish_clone_(pe_primem_new(obj->header.name, obj->longitude), obj);
}

int pe_primem_del(pe_primem_t* obj) {
  if (valid_(obj)) pe_family_free_(obj);
  return 0;
}

// Authority and display name play no part in the comparison.
int pe_primem_eq(const pe_primem_t* a, const pe_primem_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && pe_eq(a->longitude, b->longitude);
}

double pe_primem_longitude(const pe_primem_t* obj) { return valid_(obj) ? obj->longitude : 0.0; }

PELLTIDE_PE_DEFINE_HEADER_FAMILY(primem, pe_primem_t, primem_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(primem, pe_primem_t, primem_mask_)

int pe_primem_to_string_auth_len(pe_primem_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, primem_mask_, "primem", auth, options, size, buf)) return w.result;
  pe_wkt_writer_add_number(&w, obj->longitude);
  pe_family_write_clauses_(&w, obj->dispname, pe_primem_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_primem_t* pe_primem_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, primem_mask_, "primem", tokens, auth, start, next, err)) return nullptr;
  // Keyword, name and longitude make three tokens, as in PRIMEM["Greenwich",0.0]; a shorter clause
  // cannot hold a value.
  if (r.end - r.start < 3) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const char* longitude_text = pe_wkt_reader_value(&r, 0);
  if (longitude_text == nullptr) {
    pe_wkt_reader_error(&r, 449);
    return nullptr;
  }
  const double longitude = pe_atod(longitude_text);
  // Tested here as well as in the constructor, so that bad text is reported as reading error 419
  // with its value rather than as argument error 301.
  if (out_of_range_(longitude)) {
    pe_family_read_error_value_(&r, 419, longitude);
    return nullptr;
  }
  Pe_common_clauses_ clauses;
  clauses.read_all(&r);
  if (r.failed) return nullptr;
  char name[PE_NAME_LEN], original[PE_NAME_LEN];
  pe_wkt_reader_names(&r, name, original);
  pe_primem_t* obj = pe_primem_new_errext(name, longitude, err);
  if (obj == nullptr) return nullptr;
  pe_wkt_reader_finish(&r, obj, original);
  clauses.attach(obj);
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(primem, pe_primem_t)
PELLTIDE_PE_DEFINE_TEXT_READER(primem, pe_primem_t, primem_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
