/*
 * Binds the shared unit templates to the generic unit type and exposes them as pe_unit_ functions.
 * The traits struct holds all that is particular to this family; the functions choose a template
 * and fill in absent arguments. Creation, cloning and reading all end in the template's build
 * step, which calls made_type, so a generic unit can turn linear or angular on each of these
 * paths.
 */
#include "projection/objects/unit.h"

#include "projection/objects/unit_support.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

struct Unit_traits_ {
  using Record = pe_unit_t;
  static constexpr int mask = PE_TYPE_UNIT;
  static constexpr const char* keyword = "unit";
  static constexpr const char* new_function = "pe_unit_new_errext";
  // The null entry ends the reader's keyword loop and, as the second entry, tells from_string that
  // there is no other keyword to probe for.
  static constexpr const char* const keywords[] = {"unit", nullptr};
  static constexpr const char* keyword_value = "unit";
  // Runs after build has rejected factors of 0 or less and before the header is made. The type
  // starts as generic and the validator may change it through the pointer; the factor it returns
  // is the one stored.
  static int made_type(double* factor, const char* name) {
    int type = PE_TYPE_UNIT;
    *factor = pe_anyunit_validate(*factor, name, &type);
    return type;
  }
  // Nothing is adjusted at reading time, since the reader creates its unit through build and
  // made_type settles the factor there.
  static double read_factor(double factor, const char*) { return factor; }
};

namespace us = Unit_support;
constexpr int unit_mask_ = Unit_traits_::mask;

}  // namespace

extern "C" {

pe_unit_t* pe_unit_ext_utf8_new_errext(const char* name, const char* display, const char* plural, const char* abbr,
                                       double factor, pe_err_t* err) {
  return us::new_utf8<Unit_traits_>(name, display, plural, abbr, factor, err);
}
pe_unit_t* pe_unit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                double factor) {
  return us::new_utf8<Unit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_unit_t* pe_unit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                  const pe_uchar* abbr, double factor, pe_err_t* err) {
  // Wide texts that are too long are warned about under the unit's name, while the UTF-8 makers
  // quote the text that was cut.
  return us::new_wide<Unit_traits_>(name, display, plural, abbr, factor, err);
}
pe_unit_t* pe_unit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural, const pe_uchar* abbr,
                           double factor) {
  return us::new_wide<Unit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_unit_t* pe_unit_new_errext(const char* name, double factor, pe_err_t* err) {
  // The three null texts become empty strings in new_utf8, so they cause no warning.
  return us::new_utf8<Unit_traits_>(name, nullptr, nullptr, nullptr, factor, err);
}
pe_unit_t* pe_unit_new(const char* name, double factor) {
  return us::new_utf8<Unit_traits_>(name, nullptr, nullptr, nullptr, factor, nullptr);
}

pe_unit_t* pe_unit_clone(const pe_unit_t* u) { return us::clone<Unit_traits_>(u); }
int pe_unit_del(pe_unit_t* u) { return us::del<Unit_traits_>(u); }
int pe_unit_eq(const pe_unit_t* a, const pe_unit_t* b) { return us::eq<Unit_traits_>(a, b); }

double pe_unit_factor(const pe_unit_t* u) { return us::factor<Unit_traits_>(u); }
// The index picks both the text and its capacity: 0 display and 1 plural with 80 units, 2
// abbreviation with 16. The caller's buffer must have that room.
pe_uchar* pe_unit_udisplay(const pe_unit_t* u, pe_uchar* buf) { return us::utext<Unit_traits_>(u, 0, buf); }
pe_uchar* pe_unit_uplural(const pe_unit_t* u, pe_uchar* buf) { return us::utext<Unit_traits_>(u, 1, buf); }
pe_uchar* pe_unit_uabbr(const pe_unit_t* u, pe_uchar* buf) { return us::utext<Unit_traits_>(u, 2, buf); }
char* pe_unit_display(const pe_unit_t* u, char* buf) { return us::text<Unit_traits_>(u, 0, buf); }
char* pe_unit_plural(const pe_unit_t* u, char* buf) { return us::text<Unit_traits_>(u, 1, buf); }
char* pe_unit_abbr(const pe_unit_t* u, char* buf) { return us::text<Unit_traits_>(u, 2, buf); }

PELLTIDE_PE_DEFINE_HEADER_FAMILY(unit, pe_unit_t, unit_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(unit, pe_unit_t, unit_mask_)

int pe_unit_to_string_auth_len(pe_unit_t* u, const char* auth, int options, int size, char* buf) {
  return us::to_string<Unit_traits_>(u, auth, options, size, buf);
}

pe_unit_t* pe_unit_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next, pe_err_t* err) {
  return us::from_tokens<Unit_traits_>(tokens, auth, start, next, err);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(unit, pe_unit_t)

pe_unit_t* pe_unit_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  return us::from_string<Unit_traits_>(text, auth, err, unit_from_tokens_rtn_);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
