/*
 * Builds, copies, compares, frees, writes and reads geographic systems, each owning a datum, a
 * prime meridian and an angular unit. Ownership turns on pe_geogcs_new_errext: success moves the
 * three parts into the object, while failure leaves them with the caller, so the clone and the
 * token reader both clean up after a refusal. Text is parsed by pe_geogcs_from_tokens, and the
 * string reader then runs correct_name_ on the result. A system nested in another object's text is
 * read from tokens alone and keeps the name found there.
 */
#include "projection/objects/geogcs.h"

#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object_family_impl.h"
#include "projection/objects/primem.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The header has to stay the first member, since shared helpers such as pe_header_new and
// pe_header_p know the object only by its start address. The datum, prime meridian and unit are
// checked before an object exists; the authority, display name and metadata may be null.
struct pe_geogcs_t {
  pe_header_t header;
  pe_authority_t* authority;
  pe_dispname_t* dispname;
  pe_metadata_t* metadata;
  pe_datum_t* datum;
  pe_primem_t* primem;
  pe_angunit_t* unit;
};

}  // extern "C"

namespace {

constexpr int geogcs_mask_ = PE_TYPE_GEOGCS;

const pe_geogcs_t* valid_(const pe_geogcs_t* obj) { return pe_header_p(obj, geogcs_mask_) ? obj : nullptr; }

// Only the exact upper-case prefix is dropped, so "GCS_WGS_1984" and "WGS_1984" both compare as
// "WGS_1984". The result points into the given name and lives no longer than it.
const char* geogcs_without_prefix_(const char* name) { return std::strncmp(name, "GCS_", 4) == 0 ? name + 4 : name; }

// Systems whose text names the datum's older system: name read, prime
// meridian longitude, unit factor, datum name, corrected name.
struct Name_correction_ {
  const char* name;
  double longitude;
  double factor;
  const char* datum;
  const char* corrected;
};

constexpr double grad_ = 0.015707963267948967;
// All four conditions of a row must hold. "GCS_Carthage" on D_Carthage at longitude 0 with a
// factor of 0.0157... becomes "GCS_Carthage_Grad"; the same text in degrees has a factor near
// 0.01745 and keeps its name.
const Name_correction_ name_corrections_[] = {
    {"GCS_Hong_Kong_1963", 0, Common::radians_per_degree, "D_Hong_Kong_1963_67", "GCS_Hong_Kong_1963_67"},
    {"GCS_Carthage", 0, grad_, "D_Carthage", "GCS_Carthage_Grad"},
    {"GCS_Voirol_1875", 0, grad_, "D_Voirol_1875", "GCS_Voirol_1875_Grad"},
    {"GCS_Voirol_1879", 0, grad_, "D_Voirol_1879", "GCS_Voirol_1879_Grad"},
};

// Also accepts the null of a failed read and then does nothing. Only header.name is replaced;
// orig_name still holds what was read.
void correct_name_(pe_geogcs_t* gcs) {
  if (!valid_(gcs)) return;
  char datum[PE_NAME_LEN];
  pe_datum_name(gcs->datum, datum);
  for (const Name_correction_& c : name_corrections_) {
    if (pe_strcmp_ci(gcs->header.name, c.name) == 0 && pe_eq(pe_primem_longitude(gcs->primem), c.longitude) &&
        pe_eq(pe_angunit_factor(gcs->unit), c.factor) && pe_strcmp_ci(datum, c.datum) == 0) {
      pe_strncpy(gcs->header.name, c.corrected, PE_NAME_LEN);
      return;
    }
  }
}

}  // namespace

extern "C" {

pe_geogcs_t* pe_geogcs_new_errext(const char* name, pe_datum_t* datum, pe_primem_t* primem, pe_angunit_t* unit,
                                  pe_err_t* err) {
  static const char function[] = "pe_geogcs_new_errext";
  pe_err_clear(err);
  const char* shown = name ? name : "";
  // The first bad part in the order datum, prime meridian, unit decides the error, so a call with
  // all three missing reports 334.
  const int bad_part = !pe_datum_p(datum) ? 334 : !pe_primem_p(primem) ? 329 : !pe_angunit_p(unit) ? 322 : 0;
  if (bad_part != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, bad_part, function, 's', shown);
    return nullptr;
  }
  auto* obj = static_cast<pe_geogcs_t*>(pe_header_new(sizeof(pe_geogcs_t), geogcs_mask_, name, err, function));
  if (obj == nullptr) return nullptr;
  // Ownership passes only here, after the last step that can fail. The metadata pointer is not
  // set, yet pe_geogcs_del later hands it on, so the code relies on pe_header_new returning
  // cleared memory.
  obj->datum = datum;
  obj->primem = primem;
  obj->unit = unit;
  return obj;
}

pe_geogcs_t* pe_geogcs_new(const char* name, pe_datum_t* datum, pe_primem_t* primem, pe_angunit_t* unit) {
  return pe_geogcs_new_errext(name, datum, primem, unit, nullptr);
}

// Serves as the plain clone too: a null or foreign `unit` makes `altered` false, and the object's
// own unit is copied instead.
pe_geogcs_t* pe_geogcs_clone_alterunits(const pe_geogcs_t* obj, const pe_angunit_t* unit) {
  if (!valid_(obj)) return nullptr;
  const bool altered = pe_angunit_p(unit);
  pe_datum_t* datum = pe_datum_clone(obj->datum);
  pe_primem_t* primem = pe_primem_clone(obj->primem);
  pe_angunit_t* unit_copy = pe_angunit_clone(altered ? unit : obj->unit);
  pe_geogcs_t* copy = pe_geogcs_new(obj->header.name, datum, primem, unit_copy);
  // A required part that could not be cloned arrives as null and makes the constructor refuse, so
  // this one check covers failed part copies as well as a failed allocation. The copies still
  // belong to this function then.
  if (copy == nullptr) {
    pe_datum_del(datum);
    pe_primem_del(primem);
    pe_angunit_del(unit_copy);
    return nullptr;
  }
  if (altered) {
    // Another unit makes another system: only the names carry over.
    pe_strncpy(copy->header.orig_name, obj->header.orig_name, PE_NAME_LEN);
  } else {
    pe_header_copy(copy, obj);
    copy->authority = pe_authority_clone(obj->authority);
  }
  copy->dispname = pe_dispname_clone(obj->dispname);
  copy->metadata = pe_metadata_clone(obj->metadata);
  return copy;
}

pe_geogcs_t* pe_geogcs_clone(const pe_geogcs_t* obj) { return pe_geogcs_clone_alterunits(obj, nullptr); }

// The parts go first, because their pointers are read from the object that pe_family_free_
// receives last. The result is 0 whether or not anything was freed.
int pe_geogcs_del(pe_geogcs_t* obj) {
  if (!valid_(obj)) return 0;
  pe_metadata_del(obj->metadata);
  pe_datum_del(obj->datum);
  pe_primem_del(obj->primem);
  pe_angunit_del(obj->unit);
  pe_family_free_(obj);
  return 0;
}

int pe_geogcs_eq(const pe_geogcs_t* a, const pe_geogcs_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  // The cheap name test runs first and spares the part comparisons when it fails. Metadata,
  // display name and authority play no role.
  return pe_strcmp_ci(geogcs_without_prefix_(a->header.name), geogcs_without_prefix_(b->header.name)) == 0 &&
         pe_datum_eq(a->datum, b->datum) && pe_primem_eq(a->primem, b->primem) && pe_angunit_eq(a->unit, b->unit);
}

pe_datum_t* pe_geogcs_datum(const pe_geogcs_t* obj) { return valid_(obj) ? obj->datum : nullptr; }
pe_primem_t* pe_geogcs_primem(const pe_geogcs_t* obj) { return valid_(obj) ? obj->primem : nullptr; }
pe_angunit_t* pe_geogcs_unit(const pe_geogcs_t* obj) { return valid_(obj) ? obj->unit : nullptr; }

pe_metadata_t* pe_geogcs_metadata(const pe_geogcs_t* obj) { return valid_(obj) ? obj->metadata : nullptr; }

pe_metadata_t* pe_geogcs_metadata_set(pe_geogcs_t* obj, pe_metadata_t* metadata) {
  if (!valid_(obj)) return nullptr;
  // Setting the pointer already held must not free it, or the object would keep a dangling one.
  // For an invalid obj nothing is taken over and the caller still owns `metadata`.
  if (obj->metadata != metadata) pe_metadata_del(obj->metadata);
  obj->metadata = metadata;
  return metadata;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(geogcs, pe_geogcs_t, geogcs_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(geogcs, pe_geogcs_t, geogcs_mask_)

int pe_geogcs_to_string_auth_len(pe_geogcs_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, geogcs_mask_, "geogcs", auth, options, size, buf)) return w.result;
  char datum[PE_BUFFER_LEN];
  pe_datum_to_string_auth_len(obj->datum, auth, w.part_options, PE_BUFFER_LEN, datum);
  pe_wkt_writer_add(&w, datum);
  // One buffer serves the prime meridian, unit and metadata in turn, so each piece must be added
  // before the next call overwrites it. The datum has its own buffer of PE_BUFFER_LEN.
  char piece[PE_WKT_PIECE_LEN];
  pe_primem_to_string_auth_len(obj->primem, auth, w.part_options, PE_WKT_PIECE_LEN, piece);
  pe_wkt_writer_add(&w, piece);
  pe_angunit_to_string_auth_len(obj->unit, auth, w.part_options, PE_WKT_PIECE_LEN, piece);
  pe_wkt_writer_add(&w, piece);
  if (w.want_metadata && obj->metadata != nullptr) {
    pe_metadata_to_string_auth_len(obj->metadata, auth, w.part_options, PE_WKT_PIECE_LEN, piece);
    pe_wkt_writer_add(&w, piece);
  }
  pe_family_write_clauses_(&w, obj->dispname, pe_geogcs_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_geogcs_t* pe_geogcs_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, geogcs_mask_, "geogcs", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_datum_t* datum = nullptr;
  pe_primem_t* primem = nullptr;
  pe_angunit_t* unit = nullptr;
  pe_metadata_t* metadata = nullptr;
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    int stop = 0;
    const char* keyword = tokens->tokens[child].text;
    // The empty branch is deliberate: a true result means the shared clause reader has dealt with
    // this child, and `stop` carries its verdict to the check at the loop's end.
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "datum") == 0) {
      stop = pe_family_read_child_(&r, child, &datum, 405, pe_datum_from_tokens);
    } else if (pe_strcmp_ci(keyword, "primem") == 0) {
      stop = pe_family_read_child_(&r, child, &primem, 412, pe_primem_from_tokens);
    } else if (pe_strcmp_ci(keyword, "angunit") == 0 || pe_strcmp_ci(keyword, "unit") == 0) {
      stop = pe_family_read_child_(&r, child, &unit, 401, pe_angunit_from_tokens);
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = pe_family_read_child_(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else {
      // Unknown clauses are stepped over, not rejected, so text with extra clauses can still be
      // read.
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  // Each missing part is reported on its own; without any of them no object is built.
  if (datum == nullptr) pe_wkt_reader_error(&r, 431);
  if (primem == nullptr) pe_wkt_reader_error(&r, 440);
  if (unit == nullptr) pe_wkt_reader_error(&r, 427);
  pe_geogcs_t* obj = nullptr;
  if (!r.failed) {
    char name[PE_NAME_LEN], original[PE_NAME_LEN];
    pe_wkt_reader_names(&r, name, original);
    obj = pe_geogcs_new_errext(name, datum, primem, unit, err);
    if (obj != nullptr) {
      // The object owns the parts now. Clearing the locals keeps the shared cleanup below from
      // freeing them a second time; after a failure the locals still hold whatever was read and
      // are freed there.
      datum = nullptr;
      primem = nullptr;
      unit = nullptr;
      pe_wkt_reader_finish(&r, obj, original);
      clauses.attach(obj);
      obj->metadata = metadata;
      metadata = nullptr;
    }
  }
  pe_metadata_del(metadata);
  pe_datum_del(datum);
  pe_primem_del(primem);
  pe_angunit_del(unit);
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(geogcs, pe_geogcs_t)

pe_geogcs_t* pe_geogcs_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  auto* obj =
      static_cast<pe_geogcs_t*>(pe_wkt_from_string(geogcs_mask_, "geogcs", text, auth, err, geogcs_from_tokens_rtn_));
  // Runs after parsing because the match needs the finished datum, prime meridian and unit, not
  // just the name.
  correct_name_(obj);
  return obj;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
