#pragma once
// Internal: the one implementation of the four unit families (linear,
// angular, area, generic), parameterised by a traits class that names the
// type's mask, keywords, function names, synonym types and factor rules.
// Each unit .cpp instantiates it and forwards its pe_ functions here.

#include <cstdio>
#include <cstring>

#include "projection/errors/errors.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/object_family_impl.h"
#include "projection/objects/unit_record.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Unit_support {

// Traits members:
//   Record, mask (predicate), keyword (writer), new_function, keywords[]
//   (reader and tokenizer, null-ended), keyword_value (reported for a wrong
//   keyword), made_type(factor*, name) (the
//   type stored at creation, which may snap the factor), read_factor
//   (factor, name) (the reader's snapping).

template <typename T>
typename T::Record* valid(const void* u) {
  return pe_header_p(u, T::mask) ? static_cast<typename T::Record*>(const_cast<void*>(u)) : nullptr;
}

// Creation once the texts are wide: warnings for texts that were cut,
// error 304 for a factor of 0 or less.
template <typename T>
typename T::Record* build(const char* name, const pe_uchar* const texts[3], const bool cut[3],
                          const char* const cut_values[3], double factor, pe_err_t* err) {
  pe_err_clear(err);
  if (name == nullptr) name = "";
  if (!(factor > 0.0)) {  // NaN too
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 304, T::new_function, "%s: %f", name, factor);
    return nullptr;
  }
  const int type = T::made_type(&factor, name);
  auto* u =
      static_cast<typename T::Record*>(pe_header_new(sizeof(typename T::Record), type, name, err, T::new_function));
  if (u == nullptr) return nullptr;
  for (int i = 0; i < 3; ++i)
    if (cut[i]) pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, T::new_function, 's', cut_values[i]);
  pe_uchar* fields[3] = {u->display, u->plural, u->abbr};
  const int caps[3] = {PE_UNIT_TEXT_LEN, PE_UNIT_TEXT_LEN, PE_UNIT_ABBR_LEN};
  for (int i = 0; i < 3; ++i)
    if (texts[i] != nullptr) pe_strncpy_u(fields[i], texts[i], caps[i]);
  u->factor = factor;
  return u;
}

template <typename T>
typename T::Record* new_wide(const char* name, const pe_uchar* display, const pe_uchar* plural, const pe_uchar* abbr,
                             double factor, pe_err_t* err) {
  const pe_uchar* texts[3] = {display, plural, abbr};
  const int caps[3] = {PE_UNIT_TEXT_LEN, PE_UNIT_TEXT_LEN, PE_UNIT_ABBR_LEN};
  bool cut[3];
  const char* values[3];
  for (int i = 0; i < 3; ++i) {
    cut[i] = texts[i] != nullptr && pe_strlen_u(texts[i]) >= caps[i];
    values[i] = name != nullptr ? name : "";
  }
  return build<T>(name, texts, cut, values, factor, err);
}

template <typename T>
typename T::Record* new_utf8(const char* name, const char* display, const char* plural, const char* abbr, double factor,
                             pe_err_t* err) {
  const char* utf8[3] = {display, plural, abbr};
  const int caps[3] = {PE_UNIT_TEXT_LEN, PE_UNIT_TEXT_LEN, PE_UNIT_ABBR_LEN};
  pe_uchar wide[3][PE_UNIT_TEXT_LEN];
  const pe_uchar* texts[3];
  bool cut[3];
  for (int i = 0; i < 3; ++i) {
    const char* text = utf8[i] != nullptr ? utf8[i] : "";
    cut[i] = pe_str_utf8_to_uni_len(text) >= caps[i];
    pe_str_utf8_to_uni(wide[i], text, caps[i]);
    texts[i] = wide[i];
    utf8[i] = text;
  }
  return build<T>(name, texts, cut, utf8, factor, err);
}

template <typename T>
typename T::Record* clone(const void* obj) {
  const typename T::Record* u = valid<T>(obj);
  if (u == nullptr) return nullptr;
  auto* copy = new_wide<T>(u->header.name, u->display, u->plural, u->abbr, u->factor, nullptr);
  if (copy != nullptr) copy->refcode = u->refcode;
  return pe_family_finish_clone_(copy, u);
}

template <typename T>
int del(void* obj) {
  if (auto* u = valid<T>(obj)) pe_family_free_(u);
  return 0;
}

template <typename T>
int eq(const void* a, const void* b) {
  const auto* ua = valid<T>(a);
  const auto* ub = valid<T>(b);
  return ua != nullptr && ub != nullptr && pe_strcmp_ci(ua->header.name, ub->header.name) == 0 &&
         pe_eq(ua->factor, ub->factor);
}

template <typename T>
double factor(const void* obj) {
  const auto* u = valid<T>(obj);
  return u != nullptr ? u->factor : 1.0;
}

template <typename T>
double conversion_factor(const void* from, const void* to) {
  const auto* a = valid<T>(from);
  const auto* b = valid<T>(to);
  return a != nullptr && b != nullptr ? a->factor / b->factor : pe_double_nan();
}

// Which wide text: 0 display, 1 plural, 2 abbreviation.
inline const pe_uchar* text_of(const pe_unit_record* u, int which) {
  return which == 0 ? u->display : which == 1 ? u->plural : u->abbr;
}
inline int cap_of(int which) { return which == 2 ? PE_UNIT_ABBR_LEN : PE_UNIT_TEXT_LEN; }

template <typename T>
pe_uchar* utext(const void* obj, int which, pe_uchar* buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = 0;
  if (const auto* u = valid<T>(obj)) pe_strncpy_u(buf, text_of(u, which), cap_of(which));
  return buf;
}

template <typename T>
char* text(const void* obj, int which, char* buf) {
  if (buf == nullptr) return nullptr;
  buf[0] = '\0';
  if (const auto* u = valid<T>(obj)) pe_str_uni_to_utf8(buf, text_of(u, which), cap_of(which));
  return buf;
}

template <typename T>
int refcode(const void* obj) {
  const auto* u = valid<T>(obj);
  return u != nullptr ? u->refcode : 0;
}

template <typename T>
int set_refcode(void* obj, int code, const pe_uchar* display, const pe_uchar* plural, const pe_uchar* abbr) {
  auto* u = valid<T>(obj);
  if (u == nullptr) return 0;
  u->refcode = code;
  if (display != nullptr) pe_strncpy_u(u->display, display, PE_UNIT_TEXT_LEN);
  if (plural != nullptr) pe_strncpy_u(u->plural, plural, PE_UNIT_TEXT_LEN);
  if (abbr != nullptr) pe_strncpy_u(u->abbr, abbr, PE_UNIT_ABBR_LEN);
  return code;
}

template <typename T>
int get_refcode(const void* obj, pe_uchar* display, pe_uchar* plural, pe_uchar* abbr) {
  const auto* u = valid<T>(obj);
  if (u == nullptr) return 0;
  utext<T>(u, 0, display);
  utext<T>(u, 1, plural);
  utext<T>(u, 2, abbr);
  return u->refcode;
}

template <typename T>
int to_string(void* obj, const char* auth, int options, int size, char* buf) {
  auto* u = valid<T>(obj);
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, u, T::mask, T::keyword, auth, options, size, buf)) return w.result;
  pe_wkt_writer_add_number(&w, u->factor);
  if ((options & PE_WKTOPT_UNIT_TEXTS) != 0) {
    for (int which = 0; which < 3; ++which) {
      // 79 units take at most 237 bytes of UTF-8; an empty text is "".
      char utf8[3 * PE_UNIT_TEXT_LEN];
      char quoted[sizeof utf8 + 2];
      pe_str_uni_to_utf8(utf8, text_of(u, which), sizeof utf8);
      std::snprintf(quoted, sizeof quoted, "\"%s\"", utf8);
      pe_wkt_writer_add(&w, quoted);
    }
  }
  pe_family_write_clauses_(&w, u->dispname, pe_family_authority_(u, T::mask));
  return pe_wkt_writer_end(&w);
}

template <typename T>
typename T::Record* from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next, pe_err_t* err) {
  // The keyword check takes the type's keyword that the element has, so
  // that each of them reads; any other is reported as keyword_value.
  const char* keyword = T::keyword_value;
  if (tokens != nullptr && start >= 0 && start < tokens->count)
    for (const char* const* k = T::keywords; *k != nullptr; ++k)
      if (pe_strcmp_ci(tokens->tokens[start].text, *k) == 0) keyword = *k;
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, T::mask, keyword, tokens, auth, start, next, err)) return nullptr;
  if (r.end - start < 3) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 459, r.function);
    return nullptr;
  }
  const char* value = pe_wkt_reader_value(&r, 0);
  if (value == nullptr) {
    pe_wkt_reader_error(&r, 455);
    return nullptr;
  }
  double f = pe_atod(value);
  if (f <= 0.0) {
    pe_family_read_error_value_(&r, 422, f);
    return nullptr;
  }
  f = T::read_factor(f, r.name);
  // Bare values after the factor: the display text, the plural text, then
  // the abbreviation (a later one replaces an earlier one).
  const char* texts[3] = {nullptr, nullptr, nullptr};
  int found = 0;
  for (int k = 1; r.start + 2 + k < r.end; ++k) {
    if (const char* text = pe_wkt_reader_value(&r, k)) texts[found < 2 ? found++ : 2] = text;
  }
  Pe_common_clauses_ clauses;
  clauses.read_all(&r);
  if (r.failed) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  const char* name = pe_wkt_reader_names(&r, engine, original);
  auto* u = new_utf8<T>(name, texts[0], texts[1], texts[2], f, err);
  if (u == nullptr) return nullptr;
  pe_wkt_reader_finish(&r, u, original);
  clauses.attach(u);
  return u;
}

// The text entry point; a type with a second keyword tokenizes with it
// when the first one gives any tokenizer problem.
template <typename T, typename Read>
typename T::Record* from_string(const char* text, const char* auth, pe_err_t* err, Read read) {
  const char* keyword = T::keywords[0];
  if (T::keywords[1] != nullptr && text != nullptr) {
    pe_wkt_token_rec probe;
    if (pe_objstring_to_tokens(&probe, text, keyword) != 0 || probe.err_severity != 0) keyword = T::keywords[1];
  }
  return static_cast<typename T::Record*>(pe_wkt_from_string(T::mask, keyword, text, auth, err, read));
}

}  // namespace Unit_support
}  // namespace Projection
}  // namespace Kaldo_pelltide
