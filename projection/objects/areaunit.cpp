#include "projection/objects/areaunit.h"

#include "projection/objects/unit_support.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

struct Areaunit_traits_ {
  using Record = pe_areaunit_t;
  static constexpr int mask = PE_TYPE_AREAUNIT;
  static constexpr const char* keyword = "areaunit";
  static constexpr const char* new_function = "pe_areaunit_new_errext";
  static constexpr const char* const keywords[] = {"areaunit", nullptr};
  static constexpr const char* keyword_value = "areaunit";
  static int made_type(double*, const char*) { return PE_TYPE_AREAUNIT; }
  static double read_factor(double factor, const char*) { return factor; }
};

namespace us = Unit_support;
constexpr int areaunit_mask_ = Areaunit_traits_::mask;

}  // namespace

extern "C" {

pe_areaunit_t* pe_areaunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                               const char* abbr, double factor, pe_err_t* err) {
  return us::new_utf8<Areaunit_traits_>(name, display, plural, abbr, factor, err);
}
pe_areaunit_t* pe_areaunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                        double factor) {
  return us::new_utf8<Areaunit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_areaunit_t* pe_areaunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                          const pe_uchar* abbr, double factor, pe_err_t* err) {
  return us::new_wide<Areaunit_traits_>(name, display, plural, abbr, factor, err);
}
pe_areaunit_t* pe_areaunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                   const pe_uchar* abbr, double factor) {
  return us::new_wide<Areaunit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_areaunit_t* pe_areaunit_new_errext(const char* name, double factor, pe_err_t* err) {
  return us::new_utf8<Areaunit_traits_>(name, nullptr, nullptr, nullptr, factor, err);
}
pe_areaunit_t* pe_areaunit_new(const char* name, double factor) {
  return us::new_utf8<Areaunit_traits_>(name, nullptr, nullptr, nullptr, factor, nullptr);
}

pe_areaunit_t* pe_areaunit_clone(const pe_areaunit_t* u) { return us::clone<Areaunit_traits_>(u); }
int pe_areaunit_del(pe_areaunit_t* u) { return us::del<Areaunit_traits_>(u); }
int pe_areaunit_eq(const pe_areaunit_t* a, const pe_areaunit_t* b) { return us::eq<Areaunit_traits_>(a, b); }

double pe_areaunit_factor(const pe_areaunit_t* u) { return us::factor<Areaunit_traits_>(u); }
pe_uchar* pe_areaunit_udisplay(const pe_areaunit_t* u, pe_uchar* buf) { return us::utext<Areaunit_traits_>(u, 0, buf); }
pe_uchar* pe_areaunit_uplural(const pe_areaunit_t* u, pe_uchar* buf) { return us::utext<Areaunit_traits_>(u, 1, buf); }
pe_uchar* pe_areaunit_uabbr(const pe_areaunit_t* u, pe_uchar* buf) { return us::utext<Areaunit_traits_>(u, 2, buf); }
char* pe_areaunit_display(const pe_areaunit_t* u, char* buf) { return us::text<Areaunit_traits_>(u, 0, buf); }
char* pe_areaunit_plural(const pe_areaunit_t* u, char* buf) { return us::text<Areaunit_traits_>(u, 1, buf); }
char* pe_areaunit_abbr(const pe_areaunit_t* u, char* buf) { return us::text<Areaunit_traits_>(u, 2, buf); }

double pe_areaunit_conversion_factor(const pe_areaunit_t* from, const pe_areaunit_t* to) {
  return us::conversion_factor<Areaunit_traits_>(from, to);
}

int pe_areaunit_refcode(const pe_areaunit_t* u) { return us::refcode<Areaunit_traits_>(u); }
int pe_areaunit_set_refcode(pe_areaunit_t* u, int code, const pe_uchar* display, const pe_uchar* plural,
                            const pe_uchar* abbr) {
  return us::set_refcode<Areaunit_traits_>(u, code, display, plural, abbr);
}
int pe_areaunit_get_refcode(const pe_areaunit_t* u, pe_uchar* display, pe_uchar* plural, pe_uchar* abbr) {
  return us::get_refcode<Areaunit_traits_>(u, display, plural, abbr);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(areaunit, pe_areaunit_t, areaunit_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(areaunit, pe_areaunit_t, areaunit_mask_)

int pe_areaunit_to_string_auth_len(pe_areaunit_t* u, const char* auth, int options, int size, char* buf) {
  return us::to_string<Areaunit_traits_>(u, auth, options, size, buf);
}

pe_areaunit_t* pe_areaunit_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  return us::from_tokens<Areaunit_traits_>(tokens, auth, start, next, err);
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(areaunit, pe_areaunit_t)

pe_areaunit_t* pe_areaunit_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  return us::from_string<Areaunit_traits_>(text, auth, err, areaunit_from_tokens_rtn_);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
