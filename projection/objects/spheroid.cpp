/*
 * Holds an ellipsoid as axis and flattening and derives the other figures from those two on
 * demand. The checks on both values sit in one maker, which the short constructor, the clone and
 * the token reader go through. Text carries the inverse flattening, so writer and reader each
 * convert, with 0 standing for a sphere in both forms. The reader also passes its values through
 * the reference table before the object is made.
 */
#include "projection/objects/spheroid.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/object_family_impl.h"
#include "projection/support/numbers.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The maker keeps axis above 0 and flattening within 0 to 1, apart from NaN. The squared
// eccentricity and the semi-minor axis are not stored, so they cannot drift from these two fields.
struct pe_spheroid_t {
  pe_header_t header;
  pe_authority_t* authority;
  pe_dispname_t* dispname;
  double axis;
  double flattening;
};

}  // extern "C"

namespace {

constexpr int spheroid_mask_ = PE_TYPE_SPHEROID;

const pe_spheroid_t* valid_(const pe_spheroid_t* obj) { return pe_header_p(obj, spheroid_mask_) ? obj : nullptr; }

// Squared eccentricity from flattening: 0 gives 0, 1 gives 1, and 1/298.257223563 gives about
// 0.00669438.
double esquared_(double f) { return f * (2 - f); }

}  // namespace

extern "C" {

pe_spheroid_t* pe_spheroid_new_errext(const char* name, double axis, double flattening, pe_err_t* err) {
  static const char function[] = "pe_spheroid_new_errext";
  pe_err_clear(err);
  // The error formats need a string for %s, so a null name is shown as empty; pe_header_new still
  // receives the name as given.
  const char* shown = name ? name : "";
  // Comparisons with NaN are false, so a NaN axis or flattening gets past both range tests.
  if (axis <= 0) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 302, function, "%s: %f", shown, axis);
    return nullptr;
  }
  if (flattening < 0 || flattening > 1) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 303, function, "%s: %f", shown, flattening);
    return nullptr;
  }
  auto* obj = static_cast<pe_spheroid_t*>(pe_header_new(sizeof(pe_spheroid_t), spheroid_mask_, name, err, function));
  if (obj == nullptr) return nullptr;
  obj->axis = axis;
  obj->flattening = flattening;
  return obj;
}

pe_spheroid_t* pe_spheroid_new(const char* name, double axis, double flattening) {
  return pe_spheroid_new_errext(name, axis, flattening, nullptr);
}

pe_spheroid_t* pe_spheroid_clone(const pe_spheroid_t* obj) {
  if (!valid_(obj)) return nullptr;
  return pe_family_finish_clone_(pe_spheroid_new(obj->header.name, obj->axis, obj->flattening), obj);
}

int pe_spheroid_del(pe_spheroid_t* obj) {
  if (valid_(obj)) pe_family_free_(obj);
  return 0;
}

int pe_spheroid_eq(const pe_spheroid_t* a, const pe_spheroid_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  if (pe_strcmp_ci(a->header.name, b->header.name) != 0 || !pe_eq(a->axis, b->axis)) return 0;
  if (pe_eq(a->flattening, b->flattening)) return 1;
  // Flattenings written to different digits still name one ellipsoid when
  // their quarter meridians agree to a micrometre.
  const double qa = pe_q90(a->axis, esquared_(a->flattening));
  const double qb = pe_q90(b->axis, esquared_(b->flattening));
  // On an axis of 6378137 the quarter meridian changes by about 5.0e6 m per unit of flattening, so
  // the limit is a difference near 2e-13. Inverse flattenings 298.257223563 and 298.25722356
  // differ by about 3.4e-14 as flattenings, or 0.17 micrometre, and count as equal.
  return std::fabs(qa - qb) < 1e-6 ? 1 : 0;
}

// The fallbacks of these four getters agree with one another: together they describe a sphere of
// radius 1.
double pe_spheroid_axis(const pe_spheroid_t* obj) { return valid_(obj) ? obj->axis : 1.0; }
double pe_spheroid_flattening(const pe_spheroid_t* obj) { return valid_(obj) ? obj->flattening : 0.0; }
double pe_spheroid_esquared(const pe_spheroid_t* obj) { return valid_(obj) ? esquared_(obj->flattening) : 0.0; }
double pe_spheroid_semiminor_axis(const pe_spheroid_t* obj) {
  return valid_(obj) ? (1 - obj->flattening) * obj->axis : 1.0;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(spheroid, pe_spheroid_t, spheroid_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(spheroid, pe_spheroid_t, spheroid_mask_)

int pe_spheroid_to_string_auth_len(pe_spheroid_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, spheroid_mask_, "spheroid", auth, options, size, buf)) return w.result;
  pe_wkt_writer_add_number(&w, obj->axis);
  // A flattening within the negligible bound is written as 0, which avoids the division by zero
  // and is what the reader takes for a sphere. A flattening of 0.5 is written as 2.
  pe_wkt_writer_add_number(&w, std::fabs(obj->flattening) <= Common::negligible ? 0.0 : 1 / obj->flattening);
  pe_family_write_clauses_(&w, obj->dispname, pe_spheroid_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_spheroid_t* pe_spheroid_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  // The clause may open with ELLIPSOID; any other keyword is reported as "spheroid".
  const bool ellipsoid = tokens != nullptr && start >= 0 && start < tokens->count &&
                         pe_strcmp_ci(tokens->tokens[start].text, "ellipsoid") == 0;
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, spheroid_mask_, ellipsoid ? "ellipsoid" : "spheroid", tokens, auth, start, next, err)) {
    return nullptr;
  }
  pe_strncpy(r.function, "pe_spheroid_from_tokens", sizeof r.function);
  // Four tokens are the least that can work: keyword, name, axis and inverse flattening.
  if (r.end - r.start < 4) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const char* axis_text = pe_wkt_reader_value(&r, 0);
  if (axis_text == nullptr) {
    pe_wkt_reader_error(&r, 451);
    return nullptr;
  }
  double axis = pe_atod(axis_text);
  if (axis <= 0) {
    pe_family_read_error_value_(&r, 420, axis);
    return nullptr;
  }
  const char* inverse_text = pe_wkt_reader_value(&r, 1);
  if (inverse_text == nullptr) {
    pe_wkt_reader_error(&r, 452);
    return nullptr;
  }
  // Zero is let through as a sphere. Any other value below 1 is an error because its reciprocal
  // leaves the range 0 to 1: 0.5 would give 2, and -300 a negative flattening.
  const double inverse = pe_atod(inverse_text);
  // A bad inverse flattening still lets the sub-clauses be read.
  if (inverse != 0 && inverse < 1 && pe_family_read_error_value_(&r, 421, inverse)) return nullptr;
  Pe_common_clauses_ clauses;
  clauses.read_all(&r);
  if (r.failed) return nullptr;
  char name[PE_NAME_LEN], original[PE_NAME_LEN];
  pe_wkt_reader_names(&r, name, original);
  // An inverse of exactly 1e12 is taken as a sphere too, giving 0 and not 1e-12.
  double flattening = (inverse == 0 || inverse == 1e12) ? 0.0 : 1 / inverse;
  // Both values go in by pointer and may be replaced by a known ellipsoid's, so this has to come
  // before the maker, which checks and stores them.
  pe_spheroid_validate(name, &axis, &flattening);
  pe_spheroid_t* obj = pe_spheroid_new_errext(name, axis, flattening, err);
  if (obj == nullptr) return nullptr;
  pe_wkt_reader_finish(&r, obj, original);
  clauses.attach(obj);
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(spheroid, pe_spheroid_t)

pe_spheroid_t* pe_spheroid_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  // Texts that name the clause ELLIPSOID are tokenized under that keyword.
  pe_wkt_token_rec probe;
  // A null text skips the probe and keeps the first keyword, leaving pe_wkt_from_string to deal
  // with it.
  const char* keyword =
      (text == nullptr || pe_objstring_to_tokens(&probe, text, "spheroid") == 0) ? "spheroid" : "ELLIPSOID";
  return static_cast<pe_spheroid_t*>(
      pe_wkt_from_string(spheroid_mask_, keyword, text, auth, err, spheroid_from_tokens_rtn_));
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
