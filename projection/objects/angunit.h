#pragma once
// The angular unit: a named factor to radians with three UTF-16 display texts
// (singular, plural, abbreviation), written as a UNIT clause. Part of every
// geographic CS, which owns it; the caller frees what the makers, clone and
// readers return.

#include "projection/objects/object_family.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {

// The unit writers also write their three display texts.
constexpr int PE_WKTOPT_UNIT_TEXTS = 0x40;

extern "C" {

struct pe_angunit_t;

// A new unit; null with error 304 for a factor of 0 or less. Display and
// plural texts of 80 units or more and abbreviations of 16 or more are cut
// (warning 354). The UTF-8 form decodes its texts first; null texts are empty.
pe_angunit_t* pe_angunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                             const char* abbr, double factor, pe_err_t* err);
pe_angunit_t* pe_angunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                        const pe_uchar* abbr, double factor, pe_err_t* err);
pe_angunit_t* pe_angunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                      double factor);
pe_angunit_t* pe_angunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                 const pe_uchar* abbr, double factor);
pe_angunit_t* pe_angunit_new_errext(const char* name, double factor, pe_err_t* err);
pe_angunit_t* pe_angunit_new(const char* name, double factor);
pe_angunit_t* pe_angunit_clone(const pe_angunit_t* obj);
int pe_angunit_del(pe_angunit_t* obj);
// 1 when names are loosely equal and factors equal under pe_eq.
int pe_angunit_eq(const pe_angunit_t* a, const pe_angunit_t* b);
// Radians per unit; 1.0 when not an angular unit.
double pe_angunit_factor(const pe_angunit_t* obj);
// factor(a) / factor(b); NaN unless both are angular units.
double pe_angunit_conversion_factor(const pe_angunit_t* a, const pe_angunit_t* b);
// The display texts into the caller's buffer (UTF-16: 80, 80, 16 units;
// UTF-8: 80, 80, 16 bytes, whole characters only); empty when not a unit.
pe_uchar* pe_angunit_udisplay(const pe_angunit_t* obj, pe_uchar* out);
pe_uchar* pe_angunit_uplural(const pe_angunit_t* obj, pe_uchar* out);
pe_uchar* pe_angunit_uabbr(const pe_angunit_t* obj, pe_uchar* out);
char* pe_angunit_display(const pe_angunit_t* obj, char* out);
char* pe_angunit_plural(const pe_angunit_t* obj, char* out);
char* pe_angunit_abbr(const pe_angunit_t* obj, char* out);
PELLTIDE_PE_DECLARE_HEADER_FAMILY(angunit, pe_angunit_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(angunit, pe_angunit_t)
// «UNIT["Degree",0.0174532925199433]»; read under ANGUNIT or UNIT, the
// factor snapping to the reference table's for a listed name.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(angunit, pe_angunit_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
