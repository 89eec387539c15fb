#pragma once
// Area units: a named factor to square metres with three display texts,
// and the reference code pairing it with the linear unit it squares.
// Objects carry no lock.

#include "projection/objects/object_family.h"
#include "projection/objects/unit_record.h"
#include "projection/tables/unit_factors.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Texts in UTF-8 (or UTF-16 for _ext_new), null as empty, cut to 79, 79
// and 15 units with warning 354; a factor of 0 or less is error 304.
pe_areaunit_t* pe_areaunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                               const char* abbr, double factor, pe_err_t* err);
pe_areaunit_t* pe_areaunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                        double factor);
pe_areaunit_t* pe_areaunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                          const pe_uchar* abbr, double factor, pe_err_t* err);
pe_areaunit_t* pe_areaunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                   const pe_uchar* abbr, double factor);
pe_areaunit_t* pe_areaunit_new_errext(const char* name, double factor, pe_err_t* err);
pe_areaunit_t* pe_areaunit_new(const char* name, double factor);

pe_areaunit_t* pe_areaunit_clone(const pe_areaunit_t* u);
int pe_areaunit_del(pe_areaunit_t* u);
// Names equal loosely and factors within the engine tolerance.
int pe_areaunit_eq(const pe_areaunit_t* a, const pe_areaunit_t* b);

// The factor; 1.0 for a non-unit.
double pe_areaunit_factor(const pe_areaunit_t* u);
// Wide texts (80, 80, 16 units) and their UTF-8 forms (80, 80, 16 bytes);
// empty for a non-unit, null for a null buffer.
pe_uchar* pe_areaunit_udisplay(const pe_areaunit_t* u, pe_uchar* buf);
pe_uchar* pe_areaunit_uplural(const pe_areaunit_t* u, pe_uchar* buf);
pe_uchar* pe_areaunit_uabbr(const pe_areaunit_t* u, pe_uchar* buf);
char* pe_areaunit_display(const pe_areaunit_t* u, char* buf);
char* pe_areaunit_plural(const pe_areaunit_t* u, char* buf);
char* pe_areaunit_abbr(const pe_areaunit_t* u, char* buf);
// factor(from) / factor(to); NaN unless both are units of this type.
double pe_areaunit_conversion_factor(const pe_areaunit_t* from, const pe_areaunit_t* to);
// The code of the paired unit; 0 for a non-unit. The setter also stores
// each wide text that is not null.
int pe_areaunit_refcode(const pe_areaunit_t* u);
int pe_areaunit_set_refcode(pe_areaunit_t* u, int code, const pe_uchar* display, const pe_uchar* plural,
                            const pe_uchar* abbr);
int pe_areaunit_get_refcode(const pe_areaunit_t* u, pe_uchar* display, pe_uchar* plural, pe_uchar* abbr);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(areaunit, pe_areaunit_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(areaunit, pe_areaunit_t)

// AREAUNIT["name",factor] (with option 0x40 the three texts quoted), then
// DISPNAME and AUTHORITY when asked for.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(areaunit, pe_areaunit_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
