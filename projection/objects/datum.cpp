#include "projection/objects/datum.h"

#include "projection/geodesy/latitudes.h"
#include "projection/objects/object_family_impl.h"
#include "projection/objects/spheroid.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_datum_t {
  pe_header_t header;
  pe_authority_t* authority;
  pe_dispname_t* dispname;
  pe_spheroid_t* spheroid;
};

}  // extern "C"

namespace {

constexpr int datum_mask_ = PE_TYPE_DATUM;

const pe_datum_t* valid_(const pe_datum_t* obj) { return pe_header_p(obj, datum_mask_) ? obj : nullptr; }

const char* datum_without_prefix_(const char* name) { return (name[0] == 'D' && name[1] == '_') ? name + 2 : name; }

// The datum of Hong Kong 1963 on the International 1924 ellipsoid is the
// 1963(67) realisation.
void adjust_hong_kong_(pe_datum_t* datum) {
  if (datum == nullptr || pe_strcmp_ci(datum->header.name, "D_Hong_Kong_1963") != 0) return;
  const pe_spheroid_t* s = datum->spheroid;
  char name[PE_NAME_LEN];
  if (pe_strcmp_ci(pe_spheroid_name(s, name), "International_1924") == 0 && pe_eq(pe_spheroid_axis(s), 6378388.0) &&
      pe_eq(pe_spheroid_flattening(s), 0.003367003367003367)) {
    pe_strncpy(datum->header.name, "D_Hong_Kong_1963_67", PE_NAME_LEN);
  }
}

}  // namespace

extern "C" {

pe_datum_t* pe_datum_new_errext(const char* name, pe_spheroid_t* spheroid, pe_err_t* err) {
  static const char function[] = "pe_datum_new_errext";
  pe_err_clear(err);
  if (!pe_spheroid_p(spheroid)) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 327, function, 's', name ? name : "");
    return nullptr;
  }
  auto* obj = static_cast<pe_datum_t*>(pe_header_new(sizeof(pe_datum_t), datum_mask_, name, err, function));
  if (obj != nullptr) obj->spheroid = spheroid;
  return obj;
}

pe_datum_t* pe_datum_new(const char* name, pe_spheroid_t* spheroid) {
  return pe_datum_new_errext(name, spheroid, nullptr);
}

pe_datum_t* pe_datum_clone(const pe_datum_t* obj) {
  if (!valid_(obj)) return nullptr;
  pe_spheroid_t* spheroid = pe_spheroid_clone(obj->spheroid);
  pe_datum_t* copy = pe_datum_new(obj->header.name, spheroid);
  if (copy == nullptr) {
    pe_spheroid_del(spheroid);
    return nullptr;
  }
  return pe_family_finish_clone_(copy, obj);
}

int pe_datum_del(pe_datum_t* obj) {
  if (!valid_(obj)) return 0;
  pe_spheroid_del(obj->spheroid);
  pe_family_free_(obj);
  return 0;
}

int pe_datum_eq(const pe_datum_t* a, const pe_datum_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  return pe_strcmp_ci(datum_without_prefix_(a->header.name), datum_without_prefix_(b->header.name)) == 0 &&
         pe_spheroid_eq(a->spheroid, b->spheroid);
}

pe_spheroid_t* pe_datum_spheroid(const pe_datum_t* obj) { return valid_(obj) ? obj->spheroid : nullptr; }

PELLTIDE_PE_DEFINE_HEADER_FAMILY(datum, pe_datum_t, datum_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(datum, pe_datum_t, datum_mask_)

int pe_datum_to_string_auth_len(pe_datum_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, datum_mask_, "datum", auth, options, size, buf)) return w.result;
  char piece[PE_WKT_PIECE_LEN];
  pe_spheroid_to_string_auth_len(obj->spheroid, auth, w.part_options, PE_WKT_PIECE_LEN, piece);
  pe_wkt_writer_add(&w, piece);
  pe_family_write_clauses_(&w, obj->dispname, pe_datum_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_datum_t* pe_datum_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                 pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, datum_mask_, "datum", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_spheroid_t* spheroid = nullptr;
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    int stop = 0;
    const char* keyword = tokens->tokens[child].text;
    if (!clauses.read(&r, child, &stop)) {
      if (pe_strcmp_ci(keyword, "spheroid") == 0 || pe_strcmp_ci(keyword, "ellipsoid") == 0) {
        stop = pe_family_read_child_(&r, child, &spheroid, 415, pe_spheroid_from_tokens);
      } else {
        pe_wkt_reader_skip(&r, child);
      }
    }
    if (stop) break;
  }
  if (!r.failed && spheroid == nullptr) pe_wkt_reader_error(&r, 442);
  pe_datum_t* obj = nullptr;
  if (!r.failed) {
    char name[PE_NAME_LEN], original[PE_NAME_LEN];
    pe_wkt_reader_names(&r, name, original);
    obj = pe_datum_new_errext(name, spheroid, err);
    if (obj != nullptr) {
      spheroid = nullptr;
      pe_wkt_reader_finish(&r, obj, original);
      clauses.attach(obj);
    }
  }
  pe_spheroid_del(spheroid);
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(datum, pe_datum_t)

pe_datum_t* pe_datum_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  auto* obj =
      static_cast<pe_datum_t*>(pe_wkt_from_string(datum_mask_, "datum", text, auth, err, datum_from_tokens_rtn_));
  adjust_hong_kong_(obj);
  return obj;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
