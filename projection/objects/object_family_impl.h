#pragma once
// Internal to the object sources: the shared definitions of the family members
// declared in object_family.h. Each type's source defines its record (first
// member pe_header_t; `authority` and `dispname` owned pointers where the type
// has them) and expands the PELLTIDE_PE_DEFINE_* macros inside extern "C".

#include <type_traits>

#include "projection/objects/authority.h"
#include "projection/objects/dispname.h"
#include "projection/objects/object_family.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {

// Whether a record type holds an authority object (value arrays and
// adjusted systems hold only a display name).
template <class Record, class = void>
struct Pe_has_authority_ : std::false_type {};
template <class Record>
struct Pe_has_authority_<Record, std::void_t<decltype(&Record::authority)>> : std::true_type {};

// Completes a clone made by the type's constructor: the header fields a
// clone keeps and copies of the authority and display name. Null stays null.
template <class Record>
Record* pe_family_finish_clone_(Record* copy, const Record* obj) {
  if (copy == nullptr) return nullptr;
  pe_header_copy(copy, obj);
  if constexpr (Pe_has_authority_<Record>::value) copy->authority = pe_authority_clone(obj->authority);
  copy->dispname = pe_dispname_clone(obj->dispname);
  return copy;
}

// Frees the authority and display name, then the record; the type's _del
// frees its own members first.
template <class Record>
void pe_family_free_(Record* obj) {
  if constexpr (Pe_has_authority_<Record>::value) pe_authority_del(obj->authority);
  pe_dispname_del(obj->dispname);
  pe_header_free(obj);
}

template <class Record>
pe_authority_t* pe_family_authority_(Record* obj, int mask) {
  if (!pe_header_p(obj, mask)) return nullptr;
  if (obj->authority == nullptr && obj->header.code > 0) {
    obj->authority = pe_authority_new(obj->header.auth_name, obj->header.code, obj->header.auth_version);
  }
  return obj->authority;
}

template <class Record>
pe_authority_t* pe_family_authority_set_(Record* obj, int mask, pe_authority_t* authority) {
  if (!pe_header_p(obj, mask)) return nullptr;
  if (obj->authority != authority) pe_authority_del(obj->authority);
  obj->authority = authority;
  return authority;
}

template <class Record>
pe_dispname_t* pe_family_dispname_(const Record* obj, int mask) {
  return pe_header_p(obj, mask) ? obj->dispname : nullptr;
}

template <class Record>
pe_dispname_t* pe_family_dispname_set_(Record* obj, int mask, pe_dispname_t* dispname) {
  if (!pe_header_p(obj, mask)) return nullptr;
  if (obj->dispname != dispname) pe_dispname_del(obj->dispname);
  obj->dispname = dispname;
  return dispname;
}

template <class Record>
pe_uchar* pe_family_uname_(const Record* obj, int mask, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  ubuf[0] = 0;
  if (!pe_header_p(obj, mask)) return ubuf;
  if (obj->dispname != nullptr) return pe_dispname_uname(obj->dispname, ubuf);
  pe_str_asc_to_uni(ubuf, obj->header.name, PE_NAME_LEN);
  return ubuf;
}

template <class Record>
pe_uchar* pe_family_uname_ext_(const Record* obj, int mask, int mode, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  ubuf[0] = 0;
  if (!pe_header_p(obj, mask)) return ubuf;
  const char* name = obj->header.name[0] ? obj->header.name : nullptr;
  return pe_str_names_to_buf(ubuf, name, pe_dispname_uname_get(obj->dispname), mode);
}

template <class Record>
int pe_family_uname_set_(Record* obj, int mask, const pe_uchar* utext) {
  if (!pe_header_p(obj, mask)) return 0;
  pe_dispname_del(obj->dispname);
  obj->dispname = (utext != nullptr && utext[0] != 0) ? pe_dispname_new_u(utext) : nullptr;
  return 1;
}

// Appends the DISPNAME and AUTHORITY clauses when the writer's options want them.
inline void pe_family_write_clauses_(pe_wkt_writer_t* w, pe_dispname_t* dispname, pe_authority_t* authority) {
  if (w->want_dispname && dispname != nullptr) {
    char piece[PE_BUFFER_LEN];
    pe_dispname_to_string_len(dispname, w->part_options, PE_BUFFER_LEN, piece);
    pe_wkt_writer_add(w, piece);
  }
  if (w->want_authority && authority != nullptr) {
    char piece[PE_WKT_PIECE_LEN];
    pe_authority_to_string_len(authority, w->part_options, PE_WKT_PIECE_LEN, piece);
    pe_wkt_writer_add(w, piece);
  }
}

// Reads the child at `child` into *slot with from_tokens, or reports the
// duplicate error when the slot is taken (the clause is then stepped over).
// 1 when reading must stop.
template <class Part>
int pe_family_read_child_(pe_wkt_reader_t* r, int child, Part** slot, int duplicate_error,
                          Part* (*from_tokens)(const pe_wkt_token_rec*, const char*, int, int*, pe_err_t*)) {
  if (*slot != nullptr) {
    const int stop = pe_wkt_reader_error(r, duplicate_error);
    pe_wkt_reader_skip(r, child);
    return stop;
  }
  int next = child + 1;
  *slot = from_tokens(r->tokens, r->auth, child, &next, r->err);
  const int stop = *slot == nullptr ? pe_wkt_reader_fail(r) : 0;
  pe_wkt_reader_continue(r, next);
  return stop;
}

// The AUTHORITY and DISPNAME children every type may carry, freed unless
// taken over by the object read.
struct Pe_common_clauses_ {
  pe_authority_t* authority = nullptr;
  pe_dispname_t* dispname = nullptr;
  Pe_common_clauses_() = default;
  Pe_common_clauses_(const Pe_common_clauses_&) = delete;
  Pe_common_clauses_& operator=(const Pe_common_clauses_&) = delete;
  ~Pe_common_clauses_() {
    pe_authority_del(authority);
    pe_dispname_del(dispname);
  }
  // Reads the child when its keyword is AUTHORITY or DISPNAME: sets *stop
  // and returns true; false for any other keyword.
  bool read(pe_wkt_reader_t* r, int child, int* stop) {
    const char* keyword = r->tokens->tokens[child].text;
    if (pe_strcmp_ci(keyword, "authority") == 0) {
      *stop = pe_family_read_child_(r, child, &authority, 403, pe_authority_from_tokens);
      return true;
    }
    if (pe_strcmp_ci(keyword, "dispname") == 0) {
      *stop = pe_family_read_child_(r, child, &dispname, 470, pe_dispname_from_tokens);
      return true;
    }
    return false;
  }
  // Reads every child clause of r: AUTHORITY and DISPNAME into this, any
  // other skipped; stops after the first one that fails.
  void read_all(pe_wkt_reader_t* r) {
    for (int child; (child = pe_wkt_reader_next_child(r)) >= 0;) {
      int stop = 0;
      if (!read(r, child, &stop)) pe_wkt_reader_skip(r, child);
      if (stop) break;
    }
  }
  // Hands both over to the new object.
  template <class Record>
  void attach(Record* obj) {
    obj->authority = authority;
    obj->dispname = dispname;
    authority = nullptr;
    dispname = nullptr;
  }
};

// Records "%s: %f" (name, value) under the reader's function and fails the read.
inline int pe_family_read_error_value_(pe_wkt_reader_t* r, int number, double value) {
  pe_err_fmt(r->err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, number, r->function, "%s: %f", r->name, value);
  return pe_wkt_reader_fail(r);
}

#define PELLTIDE_PE_DEFINE_HEADER_CORE(TYPE, RECORD, MASK)                                        \
  int pe_##TYPE##_p(const void* obj) { return pe_header_p(obj, MASK); }                           \
  char* pe_##TYPE##_name(const RECORD* obj, char* buf) { return pe_header_name(obj, MASK, buf); } \
  int pe_##TYPE##_type(const RECORD* obj) { return pe_header_type(obj, MASK); }                   \
  int pe_##TYPE##_dbid(const RECORD* obj) { return pe_header_dbid(obj, MASK); }                   \
  int pe_##TYPE##_status(const RECORD* obj) { return pe_header_status(obj, MASK); }               \
  int pe_##TYPE##_status_set(RECORD* obj, int status) { return pe_header_status_set(obj, MASK, status); }

#define PELLTIDE_PE_DEFINE_HEADER_FAMILY(TYPE, RECORD, MASK)                                                   \
  PELLTIDE_PE_DEFINE_HEADER_CORE(TYPE, RECORD, MASK)                                                           \
  char* pe_##TYPE##_orig_name(const RECORD* obj, char* buf) { return pe_header_orig_name(obj, MASK, buf); }    \
  int pe_##TYPE##_code(const RECORD* obj) { return pe_header_code(obj, MASK); }                                \
  int pe_##TYPE##_code_set(RECORD* obj, int code, int dbid, const char* auth_name, const char* auth_version) { \
    return pe_header_code_set(obj, MASK, code, dbid, auth_name, auth_version);                                 \
  }

#define PELLTIDE_PE_DEFINE_DISPNAME_FAMILY(TYPE, RECORD, MASK)                                                 \
  pe_dispname_t* pe_##TYPE##_dispname(const RECORD* obj) { return pe_family_dispname_(obj, MASK); }            \
  pe_dispname_t* pe_##TYPE##_dispname_set(RECORD* obj, pe_dispname_t* dispname) {                              \
    return pe_family_dispname_set_(obj, MASK, dispname);                                                       \
  }                                                                                                            \
  pe_uchar* pe_##TYPE##_uname(const RECORD* obj, pe_uchar* ubuf) { return pe_family_uname_(obj, MASK, ubuf); } \
  pe_uchar* pe_##TYPE##_uname_ext(const RECORD* obj, int mode, pe_uchar* ubuf) {                               \
    return pe_family_uname_ext_(obj, MASK, mode, ubuf);                                                        \
  }                                                                                                            \
  int pe_##TYPE##_uname_set(RECORD* obj, const pe_uchar* utext) { return pe_family_uname_set_(obj, MASK, utext); }

#define PELLTIDE_PE_DEFINE_NAME_FAMILY(TYPE, RECORD, MASK)                                       \
  pe_authority_t* pe_##TYPE##_authority(RECORD* obj) { return pe_family_authority_(obj, MASK); } \
  pe_authority_t* pe_##TYPE##_authority_set(RECORD* obj, pe_authority_t* authority) {            \
    return pe_family_authority_set_(obj, MASK, authority);                                       \
  }                                                                                              \
  PELLTIDE_PE_DEFINE_DISPNAME_FAMILY(TYPE, RECORD, MASK)

// The writer and reader forms around pe_TYPE_to_string_auth_len and
// pe_TYPE_from_string_auth_errext, and the reader adapter of the string entry.
#define PELLTIDE_PE_DEFINE_TEXT_FORMS(TYPE, RECORD)                                                                    \
  static void* TYPE##_from_tokens_rtn_(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,         \
                                       pe_err_t* err) {                                                                \
    return pe_##TYPE##_from_tokens(tokens, auth, start, next, err);                                                    \
  }                                                                                                                    \
  int pe_##TYPE##_to_string_len(RECORD* obj, int options, int size, char* buf) {                                       \
    return pe_##TYPE##_to_string_auth_len(obj, nullptr, options, size, buf);                                           \
  }                                                                                                                    \
  char* pe_##TYPE##_to_string_auth_ext(RECORD* obj, const char* auth, int options, char* buf) {                        \
    pe_##TYPE##_to_string_auth_len(obj, auth, options, PE_BUFFER_LEN, buf);                                            \
    return buf;                                                                                                        \
  }                                                                                                                    \
  char* pe_##TYPE##_to_string_ext(RECORD* obj, int options, char* buf) {                                               \
    return pe_##TYPE##_to_string_auth_ext(obj, nullptr, options, buf);                                                 \
  }                                                                                                                    \
  char* pe_##TYPE##_to_string_auth(RECORD* obj, const char* auth, char* buf) {                                         \
    return pe_##TYPE##_to_string_auth_ext(obj, auth, 0, buf);                                                          \
  }                                                                                                                    \
  char* pe_##TYPE##_to_string(RECORD* obj, char* buf) { return pe_##TYPE##_to_string_auth_ext(obj, nullptr, 0, buf); } \
  RECORD* pe_##TYPE##_from_string_errext(const char* text, pe_err_t* err) {                                            \
    return pe_##TYPE##_from_string_auth_errext(text, nullptr, err);                                                    \
  }                                                                                                                    \
  RECORD* pe_##TYPE##_from_string_auth(const char* text, const char* auth) {                                           \
    return pe_##TYPE##_from_string_auth_errext(text, auth, nullptr);                                                   \
  }                                                                                                                    \
  RECORD* pe_##TYPE##_from_string(const char* text) {                                                                  \
    return pe_##TYPE##_from_string_auth_errext(text, nullptr, nullptr);                                                \
  }

// The string reader of a type whose text is read as its own keyword alone.
#define PELLTIDE_PE_DEFINE_TEXT_READER(TYPE, RECORD, MASK)                                                  \
  RECORD* pe_##TYPE##_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {          \
    return static_cast<RECORD*>(pe_wkt_from_string(MASK, #TYPE, text, auth, err, TYPE##_from_tokens_rtn_)); \
  }

}  // namespace Projection
}  // namespace Kaldo_pelltide
