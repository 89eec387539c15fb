// The element forms of the objects that are not coordinate systems or
// transformations: authority, display name, metadata, value array,
// parameter, the four unit kinds, prime meridian, spheroid, the datums, the
// projection and the three method kinds.
#include <cstdlib>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/core/methlist.h"
#include "projection/core/projlist.h"
#include "projection/errors/guard.h"
#include "projection/objects/angunit.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/array.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/dispname.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/unit.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/vtmethod.h"
#include "projection/support/numbers.h"
#include "projection/tables/name_tables.h"
#include "projection/xml/xml_form_support.h"
#include "projection/xml/xml_forms.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using W = Xml_form_writer;
using R = Xml_form_reader;

// A flattening within 2^-48 of 0 is taken as it is rather than inverted.
bool outside_band_(double v) { return v > Common::negligible || v < -Common::negligible; }

// Reads the common children of a form whose only other parts are handled
// by other; stop_at_once ends the walk at the first duplicate.
template <class Other>
void xml_forms_simple_walk_(R& r, bool stop_at_once, Other&& other) {
  // Children are visited in document order. A child the reader accepts as common goes no further;
  // one it turns down reaches other, which decides whether it matters or is passed over.
  for (const pe_xd_t* c = r.element() ? r.element()->child : nullptr; c; c = c->next) {
    // The test stands before the child is looked at: with stop_at_once, a failure at child 2
    // leaves child 3 unread, and a reader that failed before the walk reads no child. Without it
    // the walk runs to the last child, so callers must test failed() afterwards in either case.
    if (r.failed() && stop_at_once) return;
    if (!r.common_child(c, false)) other(c);
  }
}

// The callback ignores what it is given, so this walk raises no error of its own for a child that
// is not a common one. Forms with parts of their own pass a real callback instead, as the datum
// reader does.
void walk_common_(R& r, bool stop_at_once) {
  xml_forms_simple_walk_(r, stop_at_once, [](const pe_xd_t*) {});
}

// Attaches what the reader holds to a new object, or gives it up when the
// constructor failed.
template <class T>
T* built_(R& r, T* obj) {
  // A null object passes straight through, so callers can hand over a constructor's result without
  // testing it first.
  if (obj) r.attach(obj);
  return obj;
}

// --- Units -----------------------------------------------------------------

struct Unit_texts_ {
  // The two long texts get three bytes per character because UTF-8 can need that many for one
  // 16-bit character. The accessors are given no buffer size, so these lengths are the only room
  // they have.
  char display[PE_NAME_LEN * 3];
  char plural[PE_NAME_LEN * 3];
  char abbr[PE_NAME_LEN];
};

// Shared writer of the four unit kinds, with the accessors passed in as function pointers.
// element_type picks the element and name_type the type under which the name is written; the two
// differ when a generic unit is written as a linear or angular one. The caller must have checked
// obj, since it is used here without a test.
template <class T>
pe_xd_t* unit_form_(T* obj, int element_type, int name_type, const char* auth, int flags,
                    char* (*display)(const T*, char*), char* (*plural)(const T*, char*), char* (*abbr)(const T*, char*),
                    double (*factor)(const T*)) {
  const W w(flags);
  pe_xd_t* e = W::element(element_type, nullptr);
  if (!e) return nullptr;
  char name[PE_NAME_LEN];
  pe_xd_add_attr(e, "name", w.written_name(obj, name_type, auth, name));
  if (w.unit_texts()) {
    // The table below may point into this buffer, so it has to live until the loop has written the
    // attributes. A null or empty text leaves its attribute out, and unit_read_ turns a missing
    // attribute back into an empty text, so the round trip agrees.
    Unit_texts_ t;
    const char* texts[3][2] = {
        {"display", display(obj, t.display)}, {"plural", plural(obj, t.plural)}, {"abbr", abbr(obj, t.abbr)}};
    for (auto& text : texts)
      if (text[1] && *text[1]) pe_xd_add_attr(e, text[0], text[1]);
  }
  W::add_real(e, "factor", factor(obj));
  return w.finish(e, obj);
}

using Unit_maker_ = void* (*)(const char*, const char*, const char*, const char*, double, pe_err_t*);

// Gives the typed constructors one common signature returning void*. unit_read_ can then be a
// plain function taking a pointer; casting the constructors themselves to another function type
// and calling them would be undefined behaviour.
template <class T, T* (*Make)(const char*, const char*, const char*, const char*, double, pe_err_t*)>
void* make_unit_(const char* name, const char* display, const char* plural, const char* abbr, double factor,
                 pe_err_t* err) {
  return Make(name, display, plural, abbr, factor, err);
}

// The result is untyped: the caller must cast it to the very type that make builds. The factor is
// the one attribute read with an error code; the three texts may be missing.
void* unit_read_(const pe_xd_t* e, const char* auth, pe_err_t* err, Unit_maker_ make) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const double factor = r.real("factor", 455);
  const char* display = r.attr("display");
  const char* plural = r.attr("plural");
  const char* abbr = r.attr("abbr");
  walk_common_(r, true);
  // Tested after both the attributes and the children, so no unit is constructed from a form that
  // failed in either.
  if (r.failed()) return r.result_failed();
  return built_(r, make(r.name(), display ? display : "", plural ? plural : "", abbr ? abbr : "", factor, err));
}

// --- Registry objects (projection and methods) ------------------------------

template <class T>
pe_xd_t* registry_form_(T* obj, int type, const char* auth, int flags, int (*valid)(const void*)) {
  // The predicate runs before anything is read from the object, so an object of another type
  // yields null instead of an element.
  if (!valid(obj)) return nullptr;
  const W w(flags);
  return w.finish(w.named_element(obj, type, auth), obj);
}

// T follows from the return type of from_name, so callers name no type. Besides its common
// children the element contributes only its name: the object itself is whatever from_name returns
// for it, and a null result passes through built_ unchanged.
template <class T>
T* registry_read_(const pe_xd_t* e, const char* auth, pe_err_t* err, T* (*from_name)(const char*, pe_err_t*)) {
  R r(e, auth, err);
  if (!e) return nullptr;
  // Unlike the unit and parameter readers, this one visits the remaining children even after a
  // failure; the test below then discards the form.
  walk_common_(r, false);
  if (r.failed()) return static_cast<T*>(r.result_failed());
  return built_(r, from_name(r.name(), err));
}

}  // namespace

extern "C" {

// --- Authority and display name ----------------------------------------------

pe_xd_t* pe_xml_xd_from_authority(pe_authority_t* obj, const char*, int) {
  if (!pe_authority_p(obj)) return nullptr;
  pe_xd_t* e = pe_xd_new_item_e(pe_type_to_name(PE_TYPE_AUTHORITY), nullptr, PE_XD_UPPER);
  if (!e) return nullptr;
  char name[PE_NAME_LEN], version[PE_VERSION_LEN];
  pe_xd_add_attr(e, "authname", pe_authority_name(obj, name));
  W::add_int(e, "authcode", pe_authority_authcode(obj));
  // An empty version leaves authver out. The reader raises no error for a missing authver and
  // passes the null pointer on to the constructor, so the attribute is optional in both
  // directions.
  if (*pe_authority_version(obj, version)) pe_xd_add_attr(e, "authver", version);
  return e;
}

pe_authority_t* pe_xml_xd_to_authority(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const char* authname = r.attr("authname");
  if (!authname) r.error_as(474, "pe_xml_xd_to_authority");
  const char* authver = r.attr("authver");
  const char* authcode = r.attr("authcode");
  // A missing name does not end the reading, so the code is still tested. The name serves as the
  // text of this error, which is why an empty text has to step in when authname is null.
  if (!authcode) r.error_as(473, authname ? authname : "");
  if (r.failed()) return static_cast<pe_authority_t*>(r.result_failed());
  // Both required texts are known to be non-null here, which atoi depends on. It stops at the
  // first character that is no digit, so "4326x" gives 4326, and text without a leading number
  // gives 0.
  return pe_authority_new_errext(authname, std::atoi(authcode), authver, err);
}

pe_xd_t* pe_xml_xd_from_dispname(pe_dispname_t* obj, const char*, int) {
  if (!pe_dispname_p(obj)) return nullptr;
  pe_uchar text[PE_NAME_LEN];
  char utf8[PE_NAME_LEN * 3];
  // The conversion is bounded by the size of the target, which has three bytes for each character
  // of the source buffer.
  pe_str_uni_to_utf8(utf8, pe_dispname_uname(obj, text), sizeof utf8);
  pe_xd_t* e = pe_xd_new_item_e(pe_type_to_name(PE_TYPE_DISPNAME), nullptr, PE_XD_UPPER);
  if (e) pe_xd_add_attr(e, "uname", utf8);
  return e;
}

pe_dispname_t* pe_xml_xd_to_dispname(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const char* uname = r.attr("uname");
  // A missing uname is no error in this reader: it becomes an empty text, and the constructor
  // decides what to make of it.
  return pe_dispname_new_errext(uname ? uname : "", err);
}

// --- Metadata and value array -------------------------------------------------

pe_xd_t* pe_xml_xd_from_metadata(pe_metadata_t* obj, const char*, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_metadata", nullptr, [&]() -> pe_xd_t* {
    if (!pe_metadata_p(obj)) return nullptr;
    const W w(flags);
    char name[PE_NAME_LEN];
    // The object's own name is used directly; the authority argument plays no part in metadata.
    pe_xd_t* e = W::element(PE_TYPE_METADATA, pe_metadata_name(obj, name));
    if (!e) return nullptr;
    pe_gcs_extent_t x;
    pe_metadata_gcs_extent(obj, &x);
    const struct {
      const char* attr;
      double value;
    } reals[] = {{"llon", x.llon},
                 {"slat", x.slat},
                 {"rlon", x.rlon},
                 {"nlat", x.nlat},
                 {"primem", x.primem},
                 {"factor", x.factor},
                 {"accuracy", pe_metadata_accuracy(obj)}};
    // The table fixes the order in which the attributes are added. The reader fetches them by
    // name, so what has to agree between the two functions is the spelling.
    for (const auto& v : reals) W::add_real(e, v.attr, v.value);
    W::add_int(e, "areacode", pe_metadata_areacode(obj));
    return w.finish(e, obj);
  });
}

pe_metadata_t* pe_xml_xd_to_metadata(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  pe_gcs_extent_t x;
  x.llon = r.real("llon", 471);
  x.slat = r.real("slat", 471);
  x.rlon = r.real("rlon", 471);
  x.nlat = r.real("nlat", 471);
  // From here on the values are optional: they carry no error code but a fallback, namely 0.0 for
  // the prime meridian, the degree factor for the unit and 999.0 for the accuracy. The four bounds
  // above have no fallback.
  x.primem = r.real("primem", 0, 0.0);
  x.factor = r.real("factor", 0, Common::radians_per_degree);
  const double accuracy = r.real("accuracy", 0, 999.0);
  const char* areacode = r.attr("areacode");
  // Only authority children are handed to the reader; a display name or any other child is skipped
  // without an error.
  for (const pe_xd_t* c = e->child; c; c = c->next)
    if (R::kind(c) == PE_TYPE_AUTHORITY) r.common_child(c, false);
  if (r.failed()) return static_cast<pe_metadata_t*>(r.result_failed());
  pe_metadata_t* m = pe_metadata_new_errext(r.name(), &x, accuracy, areacode ? std::atoi(areacode) : 0, err);
  // take_authority hands the authority over to this function. If the metadata refuses it, nobody
  // else holds it and it must be deleted here; the metadata is still returned, without that
  // authority.
  if (m)
    if (pe_authority_t* a = r.take_authority())
      if (!pe_metadata_authority_set(m, a)) pe_authority_del(a);
  return m;
}

pe_xd_t* pe_xml_xd_from_array(pe_array_t* obj, const char*, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_array", nullptr, [&]() -> pe_xd_t* {
    if (!pe_array_p(obj)) return nullptr;
    const W w(flags);
    char name[PE_NAME_LEN];
    pe_xd_t* e = W::element(PE_TYPE_ARRAY, pe_array_name(obj, name));
    if (!e) return nullptr;
    const int count = pe_array_num_values(obj);
    W::add_int(e, "num_values", count);
    double values[PE_ARRAY_MAX];
    pe_array_values_copy(obj, values);
    // The second bound keeps the index inside the local buffer whatever count the object reports.
    for (int i = 0; i < count && i < PE_ARRAY_MAX; ++i) {
      char text[32];
      W::add(e, pe_xd_new_item_e("value", pe_dtoa(values[i], text, 16), PE_XD_UPPER));
    }
    // Only a display name is added, in place of the finish step the other writers use. The reader
    // matches this: besides the values it accepts no child but a display name.
    w.add_dispname(e, obj);
    return e;
  });
}

pe_array_t* pe_xml_xd_to_array(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const char* num_values = r.attr("num_values");
  // This returns at once rather than collecting further errors, because atoi below must not be
  // given a null pointer.
  if (!num_values) {
    r.error(448);
    return static_cast<pe_array_t*>(r.result_failed());
  }
  const int count = std::atoi(num_values);
  // Text that is no number becomes 0 and is refused here as well. The upper limit is what keeps
  // the writes into the fixed buffer below within bounds, so this test has to come before the
  // loop.
  if (count < 1 || count > PE_ARRAY_MAX || !e->child) {
    r.error(425);
    return static_cast<pe_array_t*>(r.result_failed());
  }
  double values[PE_ARRAY_MAX] = {};
  int read = 0;
  // Values and a display name may stand in any order, and children of other kinds are passed over.
  // With num_values="3", a fourth value finds read == count and sets error 425, which ends the
  // loop.
  for (const pe_xd_t* c = e->child; c && !r.failed(); c = c->next) {
    if (pe_vxml_strcmp_ci(c->name, "value") == 0) {
      if (read == count)
        r.error(425);
      else
        values[read++] = pe_atod(c->value);
    } else if (R::kind(c) == PE_TYPE_DISPNAME) {
      r.common_child(c, false);
    }
  }
  // Catches too few values: num_values="3" with two value children leaves read at 2. Skipped after
  // an earlier failure, so that error is not overwritten by this one.
  if (!r.failed() && read != count) r.error(425);
  if (r.failed()) return static_cast<pe_array_t*>(r.result_failed());
  return built_(r, pe_array_new_errext(r.name(), count, values, err));
}

// --- Parameter, units, prime meridian, spheroid -----------------------------

pe_xd_t* pe_xml_xd_from_parameter(pe_parameter_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_parameter", nullptr, [&]() -> pe_xd_t* {
    if (!pe_parameter_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_PARAMETER, auth);
    if (e) W::add_real(e, "value", pe_parameter_value(obj));
    return w.finish(e, obj);
  });
}

pe_parameter_t* pe_xml_xd_to_parameter(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const double value = r.real("value", 450);
  // The value is read first, so if that fails the walk returns before looking at any child.
  walk_common_(r, true);
  if (r.failed()) return static_cast<pe_parameter_t*>(r.result_failed());
  return built_(r, pe_parameter_new_errext(r.name(), value, err));
}

pe_xd_t* pe_xml_xd_from_angunit(pe_angunit_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_angunit", nullptr, [&]() -> pe_xd_t* {
    if (!pe_angunit_p(obj)) return nullptr;
    return unit_form_(obj, PE_TYPE_ANGUNIT, PE_TYPE_ANGUNIT, auth, flags, pe_angunit_display, pe_angunit_plural,
                      pe_angunit_abbr, pe_angunit_factor);
  });
}

pe_xd_t* pe_xml_xd_from_linunit(pe_linunit_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_linunit", nullptr, [&]() -> pe_xd_t* {
    if (!pe_linunit_p(obj)) return nullptr;
    return unit_form_(obj, PE_TYPE_LINUNIT, PE_TYPE_LINUNIT, auth, flags, pe_linunit_display, pe_linunit_plural,
                      pe_linunit_abbr, pe_linunit_factor);
  });
}

pe_xd_t* pe_xml_xd_from_areaunit(pe_areaunit_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_areaunit", nullptr, [&]() -> pe_xd_t* {
    if (!pe_areaunit_p(obj)) return nullptr;
    return unit_form_(obj, PE_TYPE_AREAUNIT, PE_TYPE_AREAUNIT, auth, flags, pe_areaunit_display, pe_areaunit_plural,
                      pe_areaunit_abbr, pe_areaunit_factor);
  });
}

pe_xd_t* pe_xml_xd_from_unit(pe_unit_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_unit", nullptr, [&]() -> pe_xd_t* {
    if (!pe_unit_p(obj)) return nullptr;
    // A generic unit that is really linear or angular is written under that element, while its
    // name is still written as that of a generic unit. Any other type, an area unit included,
    // becomes a plain unit element.
    const int type = pe_unit_type(obj);
    const int element = type == PE_TYPE_LINUNIT || type == PE_TYPE_ANGUNIT ? type : PE_TYPE_UNIT;
    return unit_form_(obj, element, PE_TYPE_UNIT, auth, flags, pe_unit_display, pe_unit_plural, pe_unit_abbr,
                      pe_unit_factor);
  });
}

pe_angunit_t* pe_xml_xd_to_angunit(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return static_cast<pe_angunit_t*>(unit_read_(e, auth, err, make_unit_<pe_angunit_t, pe_angunit_ext_utf8_new_errext>));
}

pe_linunit_t* pe_xml_xd_to_linunit(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return static_cast<pe_linunit_t*>(unit_read_(e, auth, err, make_unit_<pe_linunit_t, pe_linunit_ext_utf8_new_errext>));
}

pe_areaunit_t* pe_xml_xd_to_areaunit(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return static_cast<pe_areaunit_t*>(
      unit_read_(e, auth, err, make_unit_<pe_areaunit_t, pe_areaunit_ext_utf8_new_errext>));
}

pe_unit_t* pe_xml_xd_to_unit(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  // Mirrors the choice made when writing. A linear or angular element yields an object of that
  // kind behind the pe_unit_t pointer, so callers that need to know must ask for its type. A null
  // element gets kind 0 and falls through to unit_read_, which returns null.
  const int kind = e ? R::kind(e) : 0;
  if (kind == PE_TYPE_LINUNIT) return reinterpret_cast<pe_unit_t*>(pe_xml_xd_to_linunit(e, auth, err));
  if (kind == PE_TYPE_ANGUNIT) return reinterpret_cast<pe_unit_t*>(pe_xml_xd_to_angunit(e, auth, err));
  return static_cast<pe_unit_t*>(unit_read_(e, auth, err, make_unit_<pe_unit_t, pe_unit_ext_utf8_new_errext>));
}

pe_xd_t* pe_xml_xd_from_primem(pe_primem_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_primem", nullptr, [&]() -> pe_xd_t* {
    if (!pe_primem_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_PRIMEM, auth);
    if (e) W::add_real(e, "longitude", pe_primem_longitude(obj));
    return w.finish(e, obj);
  });
}

pe_primem_t* pe_xml_xd_to_primem(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const double longitude = r.real("longitude", 449);
  walk_common_(r, true);
  if (r.failed()) return static_cast<pe_primem_t*>(r.result_failed());
  return built_(r, pe_primem_new_errext(r.name(), longitude, err));
}

pe_xd_t* pe_xml_xd_from_spheroid(pe_spheroid_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_spheroid", nullptr, [&]() -> pe_xd_t* {
    if (!pe_spheroid_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_SPHEROID, auth);
    if (!e) return nullptr;
    // The attribute called flattening carries the inverse: a flattening of 0.0025 is written as
    // 400. A sphere has flattening 0, which cannot be inverted and is written as 0.
    const double f = pe_spheroid_flattening(obj);
    W::add_real(e, "axis", pe_spheroid_axis(obj));
    W::add_real(e, "flattening", outside_band_(f) ? 1.0 / f : f);
    return w.finish(e, obj);
  });
}

pe_spheroid_t* pe_xml_xd_to_spheroid(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  const double axis = r.real("axis", 451);
  const double v = r.real("flattening", 452);
  // An unusable axis or flattening ends the reading before the children are visited; the second
  // test below is for failures among the children.
  if (r.failed()) return static_cast<pe_spheroid_t*>(r.result_failed());
  walk_common_(r, true);
  if (r.failed()) return static_cast<pe_spheroid_t*>(r.result_failed());
  // The inverse of what the writer does: 400 gives 0.0025, and 0 stays 0. Since the text is taken
  // as an inverse, 0.0025 in the document would become a flattening of 400. Writer and reader must
  // use the same band, or values near its edge would not survive a round trip.
  const double flattening = v != 0 && outside_band_(v) ? 1.0 / v : v;
  return built_(r, pe_spheroid_new_errext(r.name(), axis, flattening, err));
}

// --- Datums --------------------------------------------------------------------

pe_xd_t* pe_xml_xd_from_datum(pe_datum_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_datum", nullptr, [&]() -> pe_xd_t* {
    if (!pe_datum_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_DATUM, auth);
    // The spheroid is written through its own form with the flags that w.parts() gives for nested
    // objects, not with the datum's flags.
    W::add(e, pe_xml_xd_from_spheroid(pe_datum_spheroid(obj), auth, w.parts()));
    return w.finish(e, obj);
  });
}

pe_datum_t* pe_xml_xd_to_datum(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  pe_spheroid_t* spheroid = nullptr;
  // The walk is told not to stop early, and the callback sees only children that are not common
  // ones. Kinds other than a spheroid are ignored.
  xml_forms_simple_walk_(r, false, [&](const pe_xd_t* c) {
    if (R::kind(c) != PE_TYPE_SPHEROID) return;
    // A second spheroid is an error and is not read, so the pointer to the first is never
    // overwritten and stays available for the clean-up below.
    if (spheroid)
      r.error(415);
    else
      spheroid = pe_xml_xd_to_spheroid(c, auth, err);
  });
  // A form without a spheroid child is not refused here: the null pointer goes to the constructor,
  // which has the last word.
  pe_datum_t* datum = r.failed() ? nullptr : pe_datum_new_errext(r.name(), spheroid, err);
  // Until a datum exists the spheroid belongs to this function, so it is deleted both when the
  // form failed and when the constructor did. Once the datum is built it is left alone.
  if (!datum) {
    pe_spheroid_del(spheroid);
    return r.failed() ? static_cast<pe_datum_t*>(r.result_failed()) : nullptr;
  }
  return built_(r, datum);
}

pe_xd_t* pe_xml_xd_from_vdatum(pe_vdatum_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_vdatum", nullptr, [&]() -> pe_xd_t* {
    if (!pe_vdatum_p(obj)) return nullptr;
    const W w(flags);
    return w.finish(w.named_element(obj, PE_TYPE_VDATUM, auth), obj);
  });
}

pe_vdatum_t* pe_xml_xd_to_vdatum(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  // A vertical datum has no parts of its own, so just the name and the common children are used.
  walk_common_(r, false);
  if (r.failed()) return static_cast<pe_vdatum_t*>(r.result_failed());
  return built_(r, pe_vdatum_new_errext(r.name(), err));
}

pe_xd_t* pe_xml_xd_from_hvdatum(void* obj, const char* auth, int flags) {
  // The object arrives untyped and the predicates find out what it is, so the casts are made only
  // after a match. An object that is neither kind yields null; there is no error argument to
  // report it through.
  if (pe_datum_p(obj)) return pe_xml_xd_from_datum(static_cast<pe_datum_t*>(obj), auth, flags);
  if (pe_vdatum_p(obj)) return pe_xml_xd_from_vdatum(static_cast<pe_vdatum_t*>(obj), auth, flags);
  return nullptr;
}

void* pe_xml_xd_to_hvdatum(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  // Cleared before the null test, so a null element returns null without an error left over from
  // an earlier call.
  pe_err_clear(err);
  if (!e) return nullptr;
  switch (R::kind(e)) {
    case PE_TYPE_DATUM:
      return pe_xml_xd_to_datum(e, auth, err);
    case PE_TYPE_VDATUM:
      return pe_xml_xd_to_vdatum(e, auth, err);
    default:
      // The error carries the element's name as its text, so the caller can see which element was
      // found where a datum was expected.
      pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 426, e->name);
      return nullptr;
  }
}

// --- Projection and methods -------------------------------------------------------

pe_xd_t* pe_xml_xd_from_projection(pe_projection_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_projection", nullptr, [&]() -> pe_xd_t* {
    // The predicate passed has to belong to the type of obj, since registry_form_ relies on it
    // alone before reading the name.
    return registry_form_(obj, PE_TYPE_PROJECTION, auth, flags, pe_projection_p);
  });
}
pe_xd_t* pe_xml_xd_from_method(pe_method_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_method", nullptr,
                      [&]() -> pe_xd_t* { return registry_form_(obj, PE_TYPE_METHOD, auth, flags, pe_method_p); });
}
pe_xd_t* pe_xml_xd_from_htmethod(pe_htmethod_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_htmethod", nullptr,
                      [&]() -> pe_xd_t* { return registry_form_(obj, PE_TYPE_HTMETHOD, auth, flags, pe_htmethod_p); });
}
pe_xd_t* pe_xml_xd_from_vtmethod(pe_vtmethod_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_vtmethod", nullptr,
                      [&]() -> pe_xd_t* { return registry_form_(obj, PE_TYPE_VTMETHOD, auth, flags, pe_vtmethod_p); });
}

// This and the three readers below differ only in the list that is searched. The lookup function
// also fixes the returned type, so pairing a reader with the wrong list does not compile.
pe_projection_t* pe_xml_xd_to_projection(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return registry_read_(e, auth, err, pe_projlist_projection_from_name);
}
pe_method_t* pe_xml_xd_to_method(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return registry_read_(e, auth, err, pe_methlist_method_from_name);
}
pe_htmethod_t* pe_xml_xd_to_htmethod(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return registry_read_(e, auth, err, pe_htmethlist_htmethod_from_name);
}
pe_vtmethod_t* pe_xml_xd_to_vtmethod(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return registry_read_(e, auth, err, pe_vtmethlist_vtmethod_from_name);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
