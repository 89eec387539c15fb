#include "projection/objects/angunit.h"

#include "projection/objects/unit_support.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

struct Angunit_traits_ {
  using Record = pe_angunit_t;
  static constexpr int mask = PE_TYPE_ANGUNIT;
  static constexpr const char* keyword = "unit";
  static constexpr const char* new_function = "pe_angunit_new_errext";
  static constexpr const char* const keywords[] = {"angunit", "unit", nullptr};
  static constexpr const char* keyword_value = "angunit/unit";
  static int made_type(double*, const char*) { return PE_TYPE_ANGUNIT; }
  static double read_factor(double factor, const char* name) { return pe_angunit_validate(factor, name); }
};

namespace us = Unit_support;
constexpr int angunit_mask_ = Angunit_traits_::mask;

}  // namespace

extern "C" {

pe_angunit_t* pe_angunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                             const char* abbr, double factor, pe_err_t* err) {
  return us::new_utf8<Angunit_traits_>(name, display, plural, abbr, factor, err);
}
pe_angunit_t* pe_angunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                      double factor) {
  return us::new_utf8<Angunit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_angunit_t* pe_angunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                        const pe_uchar* abbr, double factor, pe_err_t* err) {
  return us::new_wide<Angunit_traits_>(name, display, plural, abbr, factor, err);
}
pe_angunit_t* pe_angunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                 const pe_uchar* abbr, double factor) {
  return us::new_wide<Angunit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_angunit_t* pe_angunit_new_errext(const char* name, double factor, pe_err_t* err) {
  return us::new_wide<Angunit_traits_>(name, nullptr, nullptr, nullptr, factor, err);
}
pe_angunit_t* pe_angunit_new(const char* name, double factor) {
  return us::new_wide<Angunit_traits_>(name, nullptr, nullptr, nullptr, factor, nullptr);
}

pe_angunit_t* pe_angunit_clone(const pe_angunit_t* u) { return us::clone<Angunit_traits_>(u); }
int pe_angunit_del(pe_angunit_t* u) { return us::del<Angunit_traits_>(u); }
int pe_angunit_eq(const pe_angunit_t* a, const pe_angunit_t* b) { return us::eq<Angunit_traits_>(a, b); }

double pe_angunit_factor(const pe_angunit_t* u) { return us::factor<Angunit_traits_>(u); }
double pe_angunit_conversion_factor(const pe_angunit_t* a, const pe_angunit_t* b) {
  return us::conversion_factor<Angunit_traits_>(a, b);
}

pe_uchar* pe_angunit_udisplay(const pe_angunit_t* u, pe_uchar* buf) { return us::utext<Angunit_traits_>(u, 0, buf); }
pe_uchar* pe_angunit_uplural(const pe_angunit_t* u, pe_uchar* buf) { return us::utext<Angunit_traits_>(u, 1, buf); }
pe_uchar* pe_angunit_uabbr(const pe_angunit_t* u, pe_uchar* buf) { return us::utext<Angunit_traits_>(u, 2, buf); }
char* pe_angunit_display(const pe_angunit_t* u, char* buf) { return us::text<Angunit_traits_>(u, 0, buf); }
char* pe_angunit_plural(const pe_angunit_t* u, char* buf) { return us::text<Angunit_traits_>(u, 1, buf); }
char* pe_angunit_abbr(const pe_angunit_t* u, char* buf) { return us::text<Angunit_traits_>(u, 2, buf); }

PELLTIDE_PE_DEFINE_HEADER_FAMILY(angunit, pe_angunit_t, angunit_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(angunit, pe_angunit_t, angunit_mask_)

int pe_angunit_to_string_auth_len(pe_angunit_t* u, const char* auth, int options, int size, char* buf) {
  return us::to_string<Angunit_traits_>(u, auth, options, size, buf);
}

pe_angunit_t* pe_angunit_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                     pe_err_t* err) {
  return us::from_tokens<Angunit_traits_>(tokens, auth, start, next, err);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(angunit, pe_angunit_t)

pe_angunit_t* pe_angunit_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  return us::from_string<Angunit_traits_>(text, auth, err, angunit_from_tokens_rtn_);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
