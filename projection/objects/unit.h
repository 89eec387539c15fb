#pragma once
// Generic units, made from a name and a factor when the caller does not say
// whether the unit is linear or angular: one named and sized like a
// built-in unit becomes that linear (0x100) or angular (0x200) unit with
// the table's factor; any other keeps the mask 0x300, which every linear-
// and angular-unit operation accepts. Objects carry no lock.

#include "projection/objects/object_family.h"
#include "projection/objects/unit_record.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Texts in UTF-8 (or UTF-16 for _ext_new), null as empty, cut to 79, 79
// and 15 units with warning 354; a factor of 0 or less is error 304.
pe_unit_t* pe_unit_ext_utf8_new_errext(const char* name, const char* display, const char* plural, const char* abbr,
                                       double factor, pe_err_t* err);
pe_unit_t* pe_unit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                double factor);
pe_unit_t* pe_unit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                  const pe_uchar* abbr, double factor, pe_err_t* err);
pe_unit_t* pe_unit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural, const pe_uchar* abbr,
                           double factor);
pe_unit_t* pe_unit_new_errext(const char* name, double factor, pe_err_t* err);
pe_unit_t* pe_unit_new(const char* name, double factor);

pe_unit_t* pe_unit_clone(const pe_unit_t* u);
int pe_unit_del(pe_unit_t* u);
// Names equal loosely and factors within the engine tolerance.
int pe_unit_eq(const pe_unit_t* a, const pe_unit_t* b);

// The factor; 1.0 for a non-unit.
double pe_unit_factor(const pe_unit_t* u);
// Wide texts (80, 80, 16 units) and their UTF-8 forms (80, 80, 16 bytes);
// empty for a non-unit, null for a null buffer.
pe_uchar* pe_unit_udisplay(const pe_unit_t* u, pe_uchar* buf);
pe_uchar* pe_unit_uplural(const pe_unit_t* u, pe_uchar* buf);
pe_uchar* pe_unit_uabbr(const pe_unit_t* u, pe_uchar* buf);
char* pe_unit_display(const pe_unit_t* u, char* buf);
char* pe_unit_plural(const pe_unit_t* u, char* buf);
char* pe_unit_abbr(const pe_unit_t* u, char* buf);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(unit, pe_unit_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(unit, pe_unit_t)

// UNIT["name",factor] (with option 0x40 the three texts quoted), then
// DISPNAME and AUTHORITY when asked for.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(unit, pe_unit_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
