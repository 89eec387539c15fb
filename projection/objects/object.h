#pragma once
// Type-independent operations on engine objects: pe_object_* on any object,
// dispatched through the table of per-type operations (pe_object_vector);
// pe_coordsys_* on a geographic or projected coordinate system; and the text readers that pick the type from the text's
// keyword or from a requested type mask. A type takes part once its family is built. Same ownership rules as the
// families: readers and clones return objects the caller frees; getters return borrowed pointers. No shared state.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_metadata_t;

// One row of the type operation table: the type mask, then the family's
// operations of that type (null where the type has none).
struct pe_object_ops {
  int type;
  void* (*clone)(const void* obj);
  int (*del)(void* obj);
  int (*eq)(const void* a, const void* b);
  int (*to_string_auth_len)(void* obj, const char* auth, int options, int size, char* buf);
  pe_authority_t* (*authority)(void* obj);
  pe_authority_t* (*authority_set)(void* obj, pe_authority_t* authority);
  pe_dispname_t* (*dispname)(const void* obj);
  pe_dispname_t* (*dispname_set)(void* obj, pe_dispname_t* dispname);
  pe_uchar* (*uname)(const void* obj, pe_uchar* ubuf);
  pe_uchar* (*uname_ext)(const void* obj, int mode, pe_uchar* ubuf);
  int (*uname_set)(void* obj, const pe_uchar* utext);
};

// The row whose type mask equals `type` exactly, or null.
const pe_object_ops* pe_object_vector(int type);

// 1 for a live engine object of any type.
int pe_object_p(const void* obj);
int pe_object_type(const void* obj);  // 0 when no engine object
void* pe_object_clone(const void* obj);
int pe_object_del(void* obj);
// 1 when both are engine objects of types sharing a bit and the first one's
// comparison holds.
int pe_object_eq(const void* a, const void* b);
char* pe_object_name(const void* obj, char* buf);
int pe_object_dbid(const void* obj);
int pe_object_status(const void* obj);
int pe_object_code(const void* obj);
int pe_object_status_set(void* obj, int status);
int pe_object_code_set(void* obj, int code, int dbid, const char* auth_name, const char* auth_version);
pe_authority_t* pe_object_authority(void* obj);
pe_authority_t* pe_object_authority_set(void* obj, pe_authority_t* authority);
pe_dispname_t* pe_object_dispname(const void* obj);
pe_dispname_t* pe_object_dispname_set(void* obj, pe_dispname_t* dispname);
pe_uchar* pe_object_uname(const void* obj, pe_uchar* ubuf);
pe_uchar* pe_object_uname_ext(const void* obj, int mode, pe_uchar* ubuf);
int pe_object_uname_set(void* obj, const pe_uchar* utext);
int pe_object_to_string_auth_len(void* obj, const char* auth, int options, int size, char* buf);
int pe_object_to_string_len(void* obj, int options, int size, char* buf);
char* pe_object_to_string_auth_ext(void* obj, const char* auth, int options, char* buf);
char* pe_object_to_string_ext(void* obj, int options, char* buf);
char* pe_object_to_string_auth(void* obj, const char* auth, char* buf);
char* pe_object_to_string(void* obj, char* buf);

// Reads any object: '<' texts go to the XML reader, others to the keyword
// dispatch. A blank text is error 456.
void* pe_object_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err);
void* pe_object_from_string_errext(const char* text, pe_err_t* err);
void* pe_object_from_string_auth(const char* text, const char* auth);
void* pe_object_from_string(const char* text);
// The keyword dispatch: the first keyword the text (from its first letter)
// begins with picks the reader; none is error 461 with the text up to its
// first ']' as argument. A text without letters gives null and no error.
void* pe_object_from_wkt_errext(const char* text, const char* auth, pe_err_t* err);
// Reads an object of exactly that type mask (0: any; 0x3: either coordinate
// system); a mask without a reader is error 426.
void* pe_object_from_string_auth_by_type_errext(int type, const char* text, const char* auth, pe_err_t* err);
void* pe_object_from_string_by_type_errext(int type, const char* text, pe_err_t* err);
void* pe_object_from_string_auth_by_type(int type, const char* text, const char* auth);
void* pe_object_from_string_by_type(int type, const char* text);

// A geographic or projected coordinate system; the defaults of the neither
// case are those of the families.
int pe_coordsys_p(const void* obj);
int pe_coordsys_type(const void* obj);
int pe_coordsys_status(const void* obj);
int pe_coordsys_dbid(const void* obj);
int pe_coordsys_code(const void* obj);
char* pe_coordsys_name(const void* obj, char* buf);
pe_authority_t* pe_coordsys_authority(void* obj);
pe_authority_t* pe_coordsys_authority_set(void* obj, pe_authority_t* authority);
// The metadata object of either kind (borrowed); _set frees the present one
// and takes over the given one.
pe_metadata_t* pe_coordsys_metadata(const void* obj);
pe_metadata_t* pe_coordsys_metadata_set(void* obj, pe_metadata_t* metadata);
pe_dispname_t* pe_coordsys_dispname(const void* obj);
pe_dispname_t* pe_coordsys_dispname_set(void* obj, pe_dispname_t* dispname);
pe_uchar* pe_coordsys_uname(const void* obj, pe_uchar* ubuf);
pe_uchar* pe_coordsys_uname_ext(const void* obj, int mode, pe_uchar* ubuf);
int pe_coordsys_uname_set(void* obj, const pe_uchar* utext);
int pe_coordsys_eq(const void* a, const void* b);
void* pe_coordsys_clone(const void* obj);
int pe_coordsys_del(void* obj);
int pe_coordsys_to_string_auth_len(void* obj, const char* auth, int options, int size, char* buf);
int pe_coordsys_to_string_len(void* obj, int options, int size, char* buf);
char* pe_coordsys_to_string_auth_ext(void* obj, const char* auth, int options, char* buf);
char* pe_coordsys_to_string_ext(void* obj, int options, char* buf);
char* pe_coordsys_to_string_auth(void* obj, const char* auth, char* buf);
char* pe_coordsys_to_string(void* obj, char* buf);
void* pe_coordsys_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err);
void* pe_coordsys_from_string_errext(const char* text, pe_err_t* err);
void* pe_coordsys_from_string_auth(const char* text, const char* auth);
void* pe_coordsys_from_string(const char* text);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
