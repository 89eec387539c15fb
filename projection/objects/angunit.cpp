#include "projection/objects/angunit.h"

#include <cstring>
#include <initializer_list>

#include "projection/geodesy/latitudes.h"
#include "projection/objects/object_family_impl.h"
#include "projection/support/numbers.h"
#include "projection/support/system.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int text_units_ = PE_NAME_LEN;  // singular and plural texts
constexpr int abbr_units_ = 16;

}  // namespace

extern "C" {

struct pe_angunit_t {
  pe_header_t header;
  pe_uchar display[text_units_];
  pe_uchar plural[text_units_];
  pe_uchar abbr[abbr_units_];
  pe_authority_t* authority;
  pe_dispname_t* dispname;
  double factor;
};

}  // extern "C"

namespace {

constexpr int mask_ = PE_TYPE_ANGUNIT;
constexpr char new_function_[] = "pe_angunit_new_errext";

const pe_angunit_t* valid_(const pe_angunit_t* obj) { return pe_header_p(obj, mask_) ? obj : nullptr; }

// Copies a display text into its field, cut with warning 354 (value `shown`).
void store_text_(pe_uchar* field, int capacity, const pe_uchar* text, const char* shown, pe_err_t* err) {
  if (text == nullptr) return;
  if (pe_strlen_u(text) >= capacity) {
    pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, new_function_, 's', shown);
  }
  pe_strncpy_u(field, text, capacity);
}

// Makes the unit; each text is reported under its own form in `shown`.
pe_angunit_t* make_(const char* name, const pe_uchar* const texts[3], const char* const shown[3], double factor,
                    pe_err_t* err) {
  pe_err_clear(err);
  if (!(factor > 0)) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 304, new_function_, "%s: %f", name ? name : "", factor);
    return nullptr;
  }
  auto* obj = static_cast<pe_angunit_t*>(pe_header_new(sizeof(pe_angunit_t), mask_, name, err, new_function_));
  if (obj == nullptr) return nullptr;
  store_text_(obj->display, text_units_, texts[0], shown[0], err);
  store_text_(obj->plural, text_units_, texts[1], shown[1], err);
  store_text_(obj->abbr, abbr_units_, texts[2], shown[2], err);
  obj->factor = factor;
  return obj;
}

pe_uchar* copy_text_(const pe_angunit_t* obj, const pe_uchar* text, int capacity, pe_uchar* out) {
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (valid_(obj)) pe_strncpy_u(out, text, capacity);
  return out;
}

char* copy_utf8_(const pe_angunit_t* obj, const pe_uchar* text, int capacity, char* out) {
  if (out == nullptr) return nullptr;
  out[0] = '\0';
  if (valid_(obj)) pe_str_uni_to_utf8(out, text, capacity);
  return out;
}

}  // namespace

extern "C" {

pe_angunit_t* pe_angunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                             const char* abbr, double factor, pe_err_t* err) {
  // Decoded one unit longer than a field holds, so that a cut is seen.
  pe_uchar wide[3][text_units_ + 1] = {};
  const char* texts[3] = {display, plural, abbr};
  for (int i = 0; i < 3; ++i) {
    if (texts[i] != nullptr) pe_str_utf8_to_uni(wide[i], texts[i], text_units_ + 1);
  }
  const pe_uchar* const decoded[3] = {wide[0], wide[1], wide[2]};
  const char* const shown[3] = {display, plural, abbr};
  return make_(name, decoded, shown, factor, err);
}

pe_angunit_t* pe_angunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                        const pe_uchar* abbr, double factor, pe_err_t* err) {
  const pe_uchar* const texts[3] = {display, plural, abbr};
  const char* const shown[3] = {name, name, name};
  return make_(name, texts, shown, factor, err);
}

pe_angunit_t* pe_angunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                      double factor) {
  return pe_angunit_ext_utf8_new_errext(name, display, plural, abbr, factor, nullptr);
}

pe_angunit_t* pe_angunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                 const pe_uchar* abbr, double factor) {
  return pe_angunit_ext_new_errext(name, display, plural, abbr, factor, nullptr);
}

pe_angunit_t* pe_angunit_new_errext(const char* name, double factor, pe_err_t* err) {
  return pe_angunit_ext_new_errext(name, nullptr, nullptr, nullptr, factor, err);
}

pe_angunit_t* pe_angunit_new(const char* name, double factor) { return pe_angunit_new_errext(name, factor, nullptr); }

pe_angunit_t* pe_angunit_clone(const pe_angunit_t* obj) {
  if (!valid_(obj)) return nullptr;
  return pe_family_finish_clone_(
      pe_angunit_ext_new(obj->header.name, obj->display, obj->plural, obj->abbr, obj->factor), obj);
}

int pe_angunit_del(pe_angunit_t* obj) {
  if (valid_(obj)) pe_family_free_(obj);
  return 0;
}

int pe_angunit_eq(const pe_angunit_t* a, const pe_angunit_t* b) {
  if (!valid_(a) || !valid_(b)) return 0;
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && pe_eq(a->factor, b->factor);
}

double pe_angunit_factor(const pe_angunit_t* obj) { return valid_(obj) ? obj->factor : 1.0; }

double pe_angunit_conversion_factor(const pe_angunit_t* a, const pe_angunit_t* b) {
  if (!valid_(a) || !valid_(b)) return pe_double_nan();
  return a->factor / b->factor;
}

pe_uchar* pe_angunit_udisplay(const pe_angunit_t* obj, pe_uchar* out) {
  return copy_text_(obj, valid_(obj) ? obj->display : nullptr, text_units_, out);
}
pe_uchar* pe_angunit_uplural(const pe_angunit_t* obj, pe_uchar* out) {
  return copy_text_(obj, valid_(obj) ? obj->plural : nullptr, text_units_, out);
}
pe_uchar* pe_angunit_uabbr(const pe_angunit_t* obj, pe_uchar* out) {
  return copy_text_(obj, valid_(obj) ? obj->abbr : nullptr, abbr_units_, out);
}
char* pe_angunit_display(const pe_angunit_t* obj, char* out) {
  return copy_utf8_(obj, valid_(obj) ? obj->display : nullptr, text_units_, out);
}
char* pe_angunit_plural(const pe_angunit_t* obj, char* out) {
  return copy_utf8_(obj, valid_(obj) ? obj->plural : nullptr, text_units_, out);
}
char* pe_angunit_abbr(const pe_angunit_t* obj, char* out) {
  return copy_utf8_(obj, valid_(obj) ? obj->abbr : nullptr, abbr_units_, out);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(angunit, pe_angunit_t, mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(angunit, pe_angunit_t, mask_)

int pe_angunit_to_string_auth_len(pe_angunit_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, mask_, "unit", auth, options, size, buf)) return w.result;
  pe_wkt_writer_add_number(&w, obj->factor);
  if (options & PE_WKTOPT_UNIT_TEXTS) {
    for (const pe_uchar* text : {obj->display, obj->plural, obj->abbr}) {
      char utf8[3 * text_units_];
      pe_str_uni_to_utf8(utf8, text, sizeof utf8);
      char quoted[sizeof utf8 + 3];
      pe_snprintf(quoted, sizeof quoted, "\"%s\"", utf8);
      pe_wkt_writer_add(&w, quoted);
    }
  }
  pe_family_write_clauses_(&w, obj->dispname, pe_angunit_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_angunit_t* pe_angunit_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                     pe_err_t* err) {
  // Either keyword opens the clause; any other is reported as "angunit/unit".
  const char* keyword = "angunit/unit";
  if (tokens != nullptr && start >= 0 && start < tokens->count) {
    const char* text = tokens->tokens[start].text;
    if (pe_strcmp_ci(text, "angunit") == 0 || pe_strcmp_ci(text, "unit") == 0) keyword = text;
  }
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, mask_, keyword, tokens, auth, start, next, err)) return nullptr;
  pe_strncpy(r.function, "pe_angunit_from_tokens", sizeof r.function);
  if (r.end - r.start < 3) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const char* factor_text = pe_wkt_reader_value(&r, 0);
  if (factor_text == nullptr) {
    pe_wkt_reader_error(&r, 455);
    return nullptr;
  }
  double factor = pe_atod(factor_text);
  if (factor <= 0) {
    pe_family_read_error_value_(&r, 422, factor);
    return nullptr;
  }
  factor = pe_angunit_validate(factor, r.name);
  // Bare values after the factor are the display, plural and abbreviation texts.
  const char* texts[3] = {nullptr, nullptr, nullptr};
  int text_count = 0;
  const int depth = tokens->tokens[r.start].level + 1;
  for (int i = r.start + 3; i < r.end; ++i) {
    const bool bare = tokens->tokens[i].level == depth && (i + 1 >= r.end || tokens->tokens[i + 1].level <= depth);
    if (bare) texts[text_count < 2 ? text_count++ : 2] = tokens->tokens[i].text;
  }
  Pe_common_clauses_ clauses;
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    int stop = 0;
    if (!clauses.read(&r, child, &stop)) pe_wkt_reader_skip(&r, child);
    if (stop) break;
  }
  if (r.failed) return nullptr;
  // An unknown name reaches the constructor whole, which cuts it and warns.
  char engine[PE_NAME_LEN], original[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, engine, original);
  pe_angunit_t* obj = pe_angunit_ext_utf8_new_errext(name, texts[0], texts[1], texts[2], factor, err);
  if (obj == nullptr) return nullptr;
  pe_wkt_reader_finish(&r, obj, original);
  clauses.attach(obj);
  return obj;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(angunit, pe_angunit_t)

pe_angunit_t* pe_angunit_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  // ANGUNIT first; a text that gives the tokenizer any trouble with it is read under UNIT.
  pe_wkt_token_rec probe;
  const bool angunit =
      text != nullptr && pe_objstring_to_tokens(&probe, text, "angunit") == 0 && probe.err_severity == 0;
  return static_cast<pe_angunit_t*>(
      pe_wkt_from_string(mask_, angunit ? "angunit" : "unit", text, auth, err, angunit_from_tokens_rtn_));
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
