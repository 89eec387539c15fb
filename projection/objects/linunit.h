#pragma once
// Linear units: a named factor to metres with three display texts, and the
// reference code pairing it with its square area unit. Every projected and
// vertical system owns one. Made as given (no table snapping); read from
// text they snap to the built-in table. Objects carry no lock.

#include "projection/objects/object_family.h"
#include "projection/objects/unit_record.h"
#include "projection/tables/unit_factors.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Texts in UTF-8 (or UTF-16 for _ext_new), null as empty, cut to 79, 79
// and 15 units with warning 354; a factor of 0 or less is error 304.
pe_linunit_t* pe_linunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                             const char* abbr, double factor, pe_err_t* err);
pe_linunit_t* pe_linunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                      double factor);
pe_linunit_t* pe_linunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                        const pe_uchar* abbr, double factor, pe_err_t* err);
pe_linunit_t* pe_linunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                 const pe_uchar* abbr, double factor);
pe_linunit_t* pe_linunit_new_errext(const char* name, double factor, pe_err_t* err);
pe_linunit_t* pe_linunit_new(const char* name, double factor);

pe_linunit_t* pe_linunit_clone(const pe_linunit_t* u);
int pe_linunit_del(pe_linunit_t* u);
// Names equal loosely and factors within the engine tolerance.
int pe_linunit_eq(const pe_linunit_t* a, const pe_linunit_t* b);

// The factor; 1.0 for a non-unit.
double pe_linunit_factor(const pe_linunit_t* u);
// Wide texts (80, 80, 16 units) and their UTF-8 forms (80, 80, 16 bytes);
// empty for a non-unit, null for a null buffer.
pe_uchar* pe_linunit_udisplay(const pe_linunit_t* u, pe_uchar* buf);
pe_uchar* pe_linunit_uplural(const pe_linunit_t* u, pe_uchar* buf);
pe_uchar* pe_linunit_uabbr(const pe_linunit_t* u, pe_uchar* buf);
char* pe_linunit_display(const pe_linunit_t* u, char* buf);
char* pe_linunit_plural(const pe_linunit_t* u, char* buf);
char* pe_linunit_abbr(const pe_linunit_t* u, char* buf);
// factor(from) / factor(to); NaN unless both are units of this type.
double pe_linunit_conversion_factor(const pe_linunit_t* from, const pe_linunit_t* to);
// The code of the paired unit; 0 for a non-unit. The setter also stores
// each wide text that is not null.
int pe_linunit_refcode(const pe_linunit_t* u);
int pe_linunit_set_refcode(pe_linunit_t* u, int code, const pe_uchar* display, const pe_uchar* plural,
                           const pe_uchar* abbr);
int pe_linunit_get_refcode(const pe_linunit_t* u, pe_uchar* display, pe_uchar* plural, pe_uchar* abbr);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(linunit, pe_linunit_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(linunit, pe_linunit_t)

// UNIT["name",factor] (with option 0x40 the three texts quoted), then
// DISPNAME and AUTHORITY when asked for.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(linunit, pe_linunit_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
