/*
 * Holds an extent, an accuracy and an area code in one object with a common header, and moves it
 * to and from the METADATA clause. The reader and the clone both build through
 * pe_metadata_new_errext, so its argument checks cover text and copies as well as direct callers.
 * The accessors test the header's type mask and give a neutral value for what is not a metadata
 * object. The authority is a separate object owned by this one, so cloning duplicates it and
 * deleting frees it.
 */
#include "projection/objects/metadata.h"

#include <initializer_list>

#include "projection/geodesy/latitudes.h"
#include "projection/objects/object_family_impl.h"
#include "projection/support/numbers.h"
#include "projection/support/system.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_metadata_t {
  // The header stays first, because the block from pe_header_new is cast to this struct and the
  // header calls are given the object's own address.
  pe_header_t header;
  pe_authority_t* authority;
  pe_gcs_extent_t extent;
  double accuracy;
  int32_t areacode;
};

}  // extern "C"

namespace {

constexpr int metadata_mask_ = PE_TYPE_METADATA;

const pe_metadata_t* valid_(const pe_metadata_t* obj) { return pe_header_p(obj, metadata_mask_) ? obj : nullptr; }

}  // namespace

extern "C" {

pe_metadata_t* pe_metadata_new_errext(const char* name, const pe_gcs_extent_t* extent, double accuracy, int areacode,
                                      pe_err_t* err) {
  static const char function[] = "pe_metadata_new_errext";
  pe_err_clear(err);
  if (extent == nullptr) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 353, function);
    return nullptr;
  }
  // Zero is accepted; a value such as -0.5 ends here. The message needs a real string for %s, so a
  // null name is shown as empty text.
  if (accuracy < 0) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 352, function, "%s: %f", name ? name : "", accuracy);
    return nullptr;
  }
  auto* obj = static_cast<pe_metadata_t*>(pe_header_new(sizeof(pe_metadata_t), metadata_mask_, name, err, function));
  if (obj == nullptr) return nullptr;
  obj->extent = *extent;
  obj->accuracy = accuracy;
  obj->areacode = areacode;
  return obj;
}

pe_metadata_t* pe_metadata_new(const char* name, const pe_gcs_extent_t* extent, double accuracy, int areacode) {
  return pe_metadata_new_errext(name, extent, accuracy, areacode, nullptr);
}

pe_metadata_t* pe_metadata_clone(const pe_metadata_t* obj) {
  if (!valid_(obj)) return nullptr;
  pe_metadata_t* copy = pe_metadata_new(obj->header.name, &obj->extent, obj->accuracy, obj->areacode);
  if (copy == nullptr) return nullptr;
  // The maker has set only the name, extent, accuracy and area code, so the rest of the header is
  // brought over here. The authority is cloned, not shared, because pe_metadata_del frees the
  // authority of each copy.
  pe_header_copy(copy, obj);
  copy->authority = pe_authority_clone(obj->authority);
  return copy;
}

int pe_metadata_del(pe_metadata_t* obj) {
  if (!valid_(obj)) return 0;
  // The authority goes first: its pointer is stored in the block that pe_header_free releases.
  pe_authority_del(obj->authority);
  pe_header_free(obj);
  return 0;
}

int pe_metadata_eq(const pe_metadata_t* a, const pe_metadata_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  // Authority, status and header code take no part, so an object read from text can equal one
  // built from values.
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && pe_gcs_extent_eq(&a->extent, &b->extent) &&
         pe_eq(a->accuracy, b->accuracy) && a->areacode == b->areacode;
}

// The pointer leads into the object's own storage and ends with it; pe_metadata_gcs_extent gives a
// copy that outlives the object.
const pe_gcs_extent_t* pe_metadata_gcs_extent_ptr(const pe_metadata_t* obj) {
  return valid_(obj) ? &obj->extent : nullptr;
}

void pe_metadata_gcs_extent(const pe_metadata_t* obj, pe_gcs_extent_t* out) {
  if (out == nullptr) return;
  if (valid_(obj)) {
    *out = obj->extent;
  } else {
    pe_gcs_extent_clear(out);
  }
}

// The reader stores the same 999 when a clause has no accuracy of its own, so this value alone
// does not show that the object was invalid.
double pe_metadata_accuracy(const pe_metadata_t* obj) { return valid_(obj) ? obj->accuracy : 999; }
int pe_metadata_areacode(const pe_metadata_t* obj) { return valid_(obj) ? obj->areacode : 0; }

PELLTIDE_PE_DEFINE_HEADER_FAMILY(metadata, pe_metadata_t, metadata_mask_)

pe_authority_t* pe_metadata_authority(pe_metadata_t* obj) { return pe_family_authority_(obj, metadata_mask_); }
pe_authority_t* pe_metadata_authority_set(pe_metadata_t* obj, pe_authority_t* authority) {
  return pe_family_authority_set_(obj, metadata_mask_, authority);
}

int pe_metadata_to_string_auth_len(pe_metadata_t* obj, const char* auth, int options, int size, char* buf) {
  // The stored name is always written: no synonym, no name as read.
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, metadata_mask_, "metadata", auth, options | PE_WKTOPT_OWN_NAME, size, buf)) {
    return w.result;
  }
  const pe_gcs_extent_t& e = obj->extent;
  // The order is a contract with the reader, which takes these values by position from tokens
  // start + 2 to start + 8 and the area code from start + 9.
  for (double value : {e.llon, e.slat, e.rlon, e.nlat, e.primem, e.factor, obj->accuracy}) {
    pe_wkt_writer_add_number(&w, value);
  }
  // Sixteen bytes hold any 32-bit value: -2147483648 takes 11 characters and a terminator.
  char code[16];
  pe_snprintf(code, sizeof code, "%d", obj->areacode);
  pe_wkt_writer_add(&w, code);
  pe_family_write_clauses_(&w, nullptr, pe_metadata_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_metadata_t* pe_metadata_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, metadata_mask_, "metadata", tokens, auth, start, next, err)) return nullptr;
  // Fields are found by position and the highest index read below is r.start + 9, so a clause of
  // fewer than ten tokens is refused before they are touched.
  if (r.end - r.start < 10) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const int depth = tokens->tokens[r.start].level;
  double values[6];
  for (int i = 0; i < 6; ++i) {
    const pe_wkt_token& t = tokens->tokens[r.start + 2 + i];
    // A token at the clause's own level or above lies outside it. With METADATA at level 1, an
    // extent value must stand at level 2 or deeper.
    if (t.level <= depth) {
      pe_wkt_reader_error(&r, 460);
      return nullptr;
    }
    values[i] = pe_atod(t.text);
  }
  pe_gcs_extent_t extent = {values[0], values[1], values[2],
                            values[3], values[4], pe_angunit_validate(values[5], nullptr)};
  // Accuracy and area code count only where they stand directly in the clause.
  const pe_wkt_token& accuracy_token = tokens->tokens[r.start + 8];
  const pe_wkt_token& code_token = tokens->tokens[r.start + 9];
  // With METADATA at level 1, a token at level 2 is taken, while one at level 3 belongs to a
  // nested clause and leaves the default.
  const double accuracy = accuracy_token.level == depth + 1 ? pe_atod(accuracy_token.text) : 999;
  const int areacode = code_token.level == depth + 1 ? pe_atoi(code_token.text) : 0;
  pe_authority_t* authority = nullptr;
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    int stop = 0;
    if (pe_strcmp_ci(tokens->tokens[child].text, "authority") == 0) {
      stop = pe_family_read_child_(&r, child, &authority, 403, pe_authority_from_tokens);
    } else {
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  pe_metadata_t* obj = nullptr;
  // The maker begins by clearing err, so it is not called after a failed read, which would lose
  // the reader's error. It can still refuse the values, for example a negative accuracy.
  if (!r.failed) obj = pe_metadata_new_errext(r.name, &extent, accuracy, areacode, err);
  if (obj == nullptr) {
    // No object has taken the authority over, so it is freed here.
    pe_authority_del(authority);
    return nullptr;
  }
  obj->header.status = PE_STATUS_STRING;
  obj->authority = authority;
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(metadata, pe_metadata_t)
PELLTIDE_PE_DEFINE_TEXT_READER(metadata, pe_metadata_t, metadata_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
