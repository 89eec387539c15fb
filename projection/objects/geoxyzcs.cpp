/*
 * Builds, copies, compares, frees, writes and reads objects that join one geographic system and
 * one linear unit. Construction goes through pe_geoxyzcs_new_errext, which checks both parts and
 * takes them over only on success; cloning and reading text prepare the parts first and free them
 * if it refuses. Most functions that take such an object test its type mask through valid_ before
 * they touch a field. Metadata is not a constructor argument, so the clone and read paths attach
 * it afterwards.
 */
#include "projection/objects/geoxyzcs.h"

#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object_support.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The header comes first in the struct, and the type check in valid_ goes through it. Both geogcs
// and unit are set in every object the constructor returns, so the other functions use them
// without a null test.
struct pe_geoxyzcs_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_metadata_t* metadata;    // owned, may be null
  pe_geogcs_t* geogcs;        // owned
  pe_linunit_t* unit;         // owned
};

}  // extern "C"

namespace {

namespace os = Object_support;
constexpr int kGeoxyzcs_mask_ = PE_TYPE_GEOXYZCS;
constexpr char kGeoxyzcs_new_function_[] = "pe_geoxyzcs_new_errext";

// Gives the pointer back when its header carries this type's mask, else null. Callers test the
// result before the first field access.
const pe_geoxyzcs_t* valid_(const pe_geoxyzcs_t* x) { return pe_header_p(x, kGeoxyzcs_mask_) ? x : nullptr; }

}  // namespace

extern "C" {

// On a null result the caller still owns gcs and unit and must free them; on success the new
// object does.
pe_geoxyzcs_t* pe_geoxyzcs_new_errext(const char* name, pe_geogcs_t* gcs, pe_linunit_t* unit, pe_err_t* err) {
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // The geographic system is tested first, so two bad parts give 331, and 323 appears only when
  // gcs passed.
  const int failure = !pe_geogcs_p(gcs) ? 331 : !pe_linunit_p(unit) ? 323 : 0;
  if (failure != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, failure, kGeoxyzcs_new_function_, 's', name);
    return nullptr;
  }
  auto* x = static_cast<pe_geoxyzcs_t*>(
      pe_header_new(sizeof(pe_geoxyzcs_t), kGeoxyzcs_mask_, name, err, kGeoxyzcs_new_function_));
  // Nothing has been stored yet, so a failed allocation leaves both parts with the caller.
  if (x == nullptr) return nullptr;
  x->geogcs = gcs;
  x->unit = unit;
  return x;
}

pe_geoxyzcs_t* pe_geoxyzcs_new(const char* name, pe_geogcs_t* gcs, pe_linunit_t* unit) {
  return pe_geoxyzcs_new_errext(name, gcs, unit, nullptr);
}

pe_geoxyzcs_t* pe_geoxyzcs_clone(const pe_geoxyzcs_t* xyz) {
  if (valid_(xyz) == nullptr) return nullptr;
  pe_geogcs_t* gcs = pe_geogcs_clone(xyz->geogcs);
  pe_linunit_t* unit = pe_linunit_clone(xyz->unit);
  // A part that could not be copied is refused here by the constructor's type checks, so no
  // separate test of the two clones is needed. The branch below then frees whichever copy was
  // made.
  pe_geoxyzcs_t* copy = pe_geoxyzcs_new(xyz->header.name, gcs, unit);
  if (copy == nullptr) {
    pe_geogcs_del(gcs);
    pe_linunit_del(unit);
    return nullptr;
  }
  // The constructor takes no metadata, so the copy gets its own here; sharing the pointer would
  // free it twice.
  copy->metadata = pe_metadata_clone(xyz->metadata);
  return pe_family_finish_clone_(copy, xyz);
}

int pe_geoxyzcs_del(pe_geoxyzcs_t* xyz) {
  if (valid_(xyz) == nullptr) return 0;
  pe_metadata_del(xyz->metadata);
  pe_geogcs_del(xyz->geogcs);
  pe_linunit_del(xyz->unit);
  // The object itself goes last, because the calls above still read its fields.
  pe_family_free_(xyz);
  return 0;
}

int pe_geoxyzcs_eq(const pe_geoxyzcs_t* a, const pe_geoxyzcs_t* b) {
  // The type checks stand first so that a null or foreign pointer ends the chain before any field
  // is read. Metadata, authority and display name do not take part.
  return valid_(a) != nullptr && valid_(b) != nullptr && pe_strcmp_ci(a->header.name, b->header.name) == 0 &&
         pe_geogcs_eq(a->geogcs, b->geogcs) && pe_linunit_eq(a->unit, b->unit);
}

pe_geogcs_t* pe_geoxyzcs_geogcs(const pe_geoxyzcs_t* xyz) { return valid_(xyz) != nullptr ? xyz->geogcs : nullptr; }
pe_linunit_t* pe_geoxyzcs_unit(const pe_geoxyzcs_t* xyz) { return valid_(xyz) != nullptr ? xyz->unit : nullptr; }
pe_metadata_t* pe_geoxyzcs_metadata(const pe_geoxyzcs_t* xyz) {
  return valid_(xyz) != nullptr ? xyz->metadata : nullptr;
}

pe_metadata_t* pe_geoxyzcs_metadata_set(pe_geoxyzcs_t* xyz, pe_metadata_t* metadata) {
  if (valid_(xyz) == nullptr) return nullptr;
  // Setting the pointer already held must not free it, or the object would keep a dangling one.
  // Passing null drops the present metadata, and the null returned then does not mean failure.
  if (xyz->metadata != metadata) pe_metadata_del(xyz->metadata);
  xyz->metadata = metadata;
  return metadata;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(geoxyzcs, pe_geoxyzcs_t, kGeoxyzcs_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(geoxyzcs, pe_geoxyzcs_t, kGeoxyzcs_mask_)

int pe_geoxyzcs_to_string_auth_len(pe_geoxyzcs_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kGeoxyzcs_mask_, "geoxyzcs", auth, options, size, buf)) return w.result;
  {
    // The inner block keeps the large buffer alive for the geographic system's text only; the
    // unit's text needs just the smaller one declared after it.
    char piece[PE_BUFFER_LEN];
    pe_geogcs_to_string_auth_len(obj->geogcs, auth, w.part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  char piece[PE_WKT_PIECE_LEN];
  pe_linunit_to_string_auth_len(obj->unit, auth, w.part_options, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  os::write_metadata(&w, auth, obj->metadata);
  pe_family_write_clauses_(&w, obj->dispname, pe_geoxyzcs_authority(obj));
  return pe_wkt_writer_end(&w);
}

// The parts stay in local variables until the object exists, so each failure after the reader has
// begun leads to one cleanup at the end.
pe_geoxyzcs_t* pe_geoxyzcs_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kGeoxyzcs_mask_, "geoxyzcs", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_metadata_t* metadata = nullptr;
  pe_geogcs_t* gcs = nullptr;
  pe_linunit_t* unit = nullptr;
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    // The branch is empty because the call itself does the reading: a clause it recognises is
    // consumed and may set stop.
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = pe_family_read_child_(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else if (pe_strcmp_ci(keyword, "geogcs") == 0) {
      stop = pe_family_read_child_(&r, child, &gcs, 406, pe_geogcs_from_tokens);
    } else if (pe_strcmp_ci(keyword, "linunit") == 0 || pe_strcmp_ci(keyword, "unit") == 0) {
      stop = pe_family_read_child_(&r, child, &unit, 409, pe_linunit_from_tokens);
    } else {
      // An unknown keyword is stepped over, not refused, so extra elements do not fail the read.
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  // Children may come in any order, so absence is known only after the loop. A read that has
  // already failed is not also reported as lacking a part.
  if (!r.failed) {
    if (gcs == nullptr) pe_wkt_reader_error(&r, 433);
    if (unit == nullptr) pe_wkt_reader_error(&r, 438);
  }
  if (!r.failed) {
    char engine[PE_NAME_LEN];
    char original[PE_NAME_LEN];
    const char* name = pe_wkt_reader_names(&r, engine, original);
    // The first name goes into the object, while original is handed to finish_read separately.
    if (pe_geoxyzcs_t* obj = pe_geoxyzcs_new_errext(name, gcs, unit, err)) {
      os::finish_read(&r, &clauses, obj, original);
      // Ownership of the metadata passes here, after which nothing local may free it.
      obj->metadata = metadata;
      return obj;
    }
  }
  // Reached by a failed child, a missing part or a refused construction. The object has taken over
  // nothing in these cases, so whatever was read is freed here.
  pe_geogcs_del(gcs);
  pe_linunit_del(unit);
  pe_metadata_del(metadata);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(geoxyzcs, pe_geoxyzcs_t)
PELLTIDE_PE_DEFINE_TEXT_READER(geoxyzcs, pe_geoxyzcs_t, kGeoxyzcs_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
