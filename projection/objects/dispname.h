#pragma once
// The display-name object: a UTF-16 label (at most 79 units) for showing an
// engine object to users, owned by the object it names and written as its
// DISPNAME clause.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_dispname_t;

// A new display name; null with error 346 for a null or empty text. Longer
// texts are cut to 79 units. The UTF-8 forms convert first.
pe_dispname_t* pe_dispname_new_errext_u(const pe_uchar* text, pe_err_t* err);
pe_dispname_t* pe_dispname_new_errext(const char* text, pe_err_t* err);
pe_dispname_t* pe_dispname_new_u(const pe_uchar* text);
pe_dispname_t* pe_dispname_new(const char* text);
int pe_dispname_p(const void* obj);
pe_dispname_t* pe_dispname_clone(const pe_dispname_t* obj);
int pe_dispname_del(pe_dispname_t* obj);
// 1 when both texts are equal under pe_strcmp_ci_u.
int pe_dispname_eq(const pe_dispname_t* a, const pe_dispname_t* b);
char* pe_dispname_name(const pe_dispname_t* obj, char* buf);
int pe_dispname_type(const pe_dispname_t* obj);
int pe_dispname_status(const pe_dispname_t* obj);
int pe_dispname_status_set(pe_dispname_t* obj, int status);
// Copies the text into ubuf (80 units; emptied first); null ubuf gives null.
pe_uchar* pe_dispname_uname(const pe_dispname_t* obj, pe_uchar* ubuf);
// The text inside the object; null when empty or not a display name.
const pe_uchar* pe_dispname_uname_get(const pe_dispname_t* obj);
// Replaces the text (null leaves it empty); 0 when not a display name.
int pe_dispname_uname_set(pe_dispname_t* obj, const pe_uchar* text);
// «DISPNAME["text"]» with the text in UTF-8.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(dispname, pe_dispname_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
