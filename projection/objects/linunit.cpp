/*
 * Gives the linear unit its public C functions by binding the shared unit templates to one traits
 * type. Nearly every function passes its arguments straight to a template in Unit_support, which
 * holds the actual work, and Linunit_traits_ supplies what is particular to this kind: type mask,
 * keywords, names and factor check. A change in behaviour for linear units alone belongs in the
 * traits, while a change in a template can reach other kinds built on it.
 */
#include "projection/objects/linunit.h"

#include "projection/objects/unit_support.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Compile-time description of this unit kind. It has only static members and types, so no object
// of it is needed.
struct Linunit_traits_ {
  using Record = pe_linunit_t;
  static constexpr int mask = PE_TYPE_LINUNIT;
  static constexpr const char* keyword = "unit";
  static constexpr const char* new_function = "pe_linunit_new_errext";
  // The null entry ends the list, so a new spelling must go before it. The geocentric reader
  // accepts the same two words for its unit, and the lists should stay in step.
  static constexpr const char* const keywords[] = {"linunit", "unit", nullptr};
  static constexpr const char* keyword_value = "linunit/unit";
  // Both arguments are ignored: neither factor nor name can change the kind of unit made here.
  static int made_type(double*, const char*) { return PE_TYPE_LINUNIT; }
  // Passes the factor together with the name to pe_linunit_validate and uses what it returns as
  // the factor, which need not be the number given.
  static double read_factor(double factor, const char* name) { return pe_linunit_validate(factor, name); }
};

namespace us = Unit_support;
// A plain constant for the macros further down, taken from the traits so that the mask is stated
// once.
constexpr int linunit_mask_ = Linunit_traits_::mask;

}  // namespace

extern "C" {

// The UTF-8 and wide constructors differ only in how display, plural and abbreviation texts are
// given; name is a char string in both.
pe_linunit_t* pe_linunit_ext_utf8_new_errext(const char* name, const char* display, const char* plural,
                                             const char* abbr, double factor, pe_err_t* err) {
  return us::new_utf8<Linunit_traits_>(name, display, plural, abbr, factor, err);
}
pe_linunit_t* pe_linunit_ext_utf8_new(const char* name, const char* display, const char* plural, const char* abbr,
                                      double factor) {
  return us::new_utf8<Linunit_traits_>(name, display, plural, abbr, factor, nullptr);
}
pe_linunit_t* pe_linunit_ext_new_errext(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                        const pe_uchar* abbr, double factor, pe_err_t* err) {
  return us::new_wide<Linunit_traits_>(name, display, plural, abbr, factor, err);
}
pe_linunit_t* pe_linunit_ext_new(const char* name, const pe_uchar* display, const pe_uchar* plural,
                                 const pe_uchar* abbr, double factor) {
  return us::new_wide<Linunit_traits_>(name, display, plural, abbr, factor, nullptr);
}
// The short form passes null for all three texts and shares the path of the full UTF-8
// constructor, so both treat name and factor alike.
pe_linunit_t* pe_linunit_new_errext(const char* name, double factor, pe_err_t* err) {
  return us::new_utf8<Linunit_traits_>(name, nullptr, nullptr, nullptr, factor, err);
}
pe_linunit_t* pe_linunit_new(const char* name, double factor) {
  // Without an error record the caller has only the returned pointer to go by.
  return us::new_utf8<Linunit_traits_>(name, nullptr, nullptr, nullptr, factor, nullptr);
}

pe_linunit_t* pe_linunit_clone(const pe_linunit_t* u) { return us::clone<Linunit_traits_>(u); }
int pe_linunit_del(pe_linunit_t* u) { return us::del<Linunit_traits_>(u); }
int pe_linunit_eq(const pe_linunit_t* a, const pe_linunit_t* b) { return us::eq<Linunit_traits_>(a, b); }

double pe_linunit_factor(const pe_linunit_t* u) { return us::factor<Linunit_traits_>(u); }
// The number selects the text: 0 display, 1 plural, 2 abbreviation. The wide getters here and the
// char getters below must use the same numbering.
pe_uchar* pe_linunit_udisplay(const pe_linunit_t* u, pe_uchar* buf) { return us::utext<Linunit_traits_>(u, 0, buf); }
pe_uchar* pe_linunit_uplural(const pe_linunit_t* u, pe_uchar* buf) { return us::utext<Linunit_traits_>(u, 1, buf); }
pe_uchar* pe_linunit_uabbr(const pe_linunit_t* u, pe_uchar* buf) { return us::utext<Linunit_traits_>(u, 2, buf); }
char* pe_linunit_display(const pe_linunit_t* u, char* buf) { return us::text<Linunit_traits_>(u, 0, buf); }
char* pe_linunit_plural(const pe_linunit_t* u, char* buf) { return us::text<Linunit_traits_>(u, 1, buf); }
char* pe_linunit_abbr(const pe_linunit_t* u, char* buf) { return us::text<Linunit_traits_>(u, 2, buf); }

// Argument order matters: swapping from and to asks for the opposite conversion.
double pe_linunit_conversion_factor(const pe_linunit_t* from, const pe_linunit_t* to) {
  return us::conversion_factor<Linunit_traits_>(from, to);
}

int pe_linunit_refcode(const pe_linunit_t* u) { return us::refcode<Linunit_traits_>(u); }
// Code and texts are passed in one call, so that they can be kept matching each other.
int pe_linunit_set_refcode(pe_linunit_t* u, int code, const pe_uchar* display, const pe_uchar* plural,
                           const pe_uchar* abbr) {
  return us::set_refcode<Linunit_traits_>(u, code, display, plural, abbr);
}
int pe_linunit_get_refcode(const pe_linunit_t* u, pe_uchar* display, pe_uchar* plural, pe_uchar* abbr) {
  return us::get_refcode<Linunit_traits_>(u, display, plural, abbr);
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(linunit, pe_linunit_t, linunit_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(linunit, pe_linunit_t, linunit_mask_)

int pe_linunit_to_string_auth_len(pe_linunit_t* u, const char* auth, int options, int size, char* buf) {
  return us::to_string<Linunit_traits_>(u, auth, options, size, buf);
}

pe_linunit_t* pe_linunit_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                     pe_err_t* err) {
  return us::from_tokens<Linunit_traits_>(tokens, auth, start, next, err);
}

// Only the text forms come from a macro here. The string reader is written out below because this
// kind has two keywords to accept.
PELLTIDE_PE_DEFINE_TEXT_FORMS(linunit, pe_linunit_t)

pe_linunit_t* pe_linunit_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  return us::from_string<Linunit_traits_>(text, auth, err, linunit_from_tokens_rtn_);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
