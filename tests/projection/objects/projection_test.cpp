/*
 * Checks the ways a projection object can come into being and what each way leaves in it: by name
 * or code from the registry, by name plus caller-supplied routines, or from PROJECTION text. The
 * tests compare code, status and routine pointers afterwards, and show which of these equality
 * looks at. Failures are expected to return null and to fill a pe_err_t with a specific number.
 * Objects are owned by the caller, so each test deletes what it made.
 */
#include "projection/objects/projection.h"

#include <gtest/gtest.h>

#include "projection/core/projlist.h"
#include "projection/errors/errors.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// The tests pass these stubs as routine pointers and compare them by address; they do not call
// them directly. fwd2_ provides a second forward routine with the same signature, so two objects
// can differ in that slot alone.
int projection_fwd_(const double*, const double*, int n, double*, int32_t*, double*) { return n; }
int projection_inv_(const double*, const double*, int n, double*, int32_t*, double*) { return n; }
int fwd2_(const double*, const double*, int, double*, int32_t*, double*) { return 0; }
int const_(pe_constants_t*, const double*, const double*) { return 0; }

TEST(Pe_projection, registry_makers) {
  pe_err_t err;
  pe_projection_t* p = pe_projlist_projection_from_name("mercator", &err);
  ASSERT_NE(p, nullptr);
  char text[PE_NAME_LEN];
  // The lookup ignores case, and the object carries the registered spelling, not the caller's.
  EXPECT_STREQ(pe_projection_name(p, text), "Mercator");
  EXPECT_EQ(pe_projection_code(p), 43004);
  // The status records which key made the object: a name gives PE_STATUS_STRING, a code gives
  // PE_STATUS_CODE. A clone keeps it.
  EXPECT_EQ(pe_projection_status(p), PE_STATUS_STRING);
  EXPECT_EQ(pe_projection_dbid(p), 0);
  EXPECT_NE(pe_projection_forward(p), nullptr);  // the registry's
  EXPECT_EQ(pe_projection_forward(p), pe_projlist_get_forward(p));
  pe_projection_del(p);

  p = pe_projlist_projection_from_code(43006, &err);
  EXPECT_EQ(pe_projection_status(p), PE_STATUS_CODE);
  pe_projection_t* copy = pe_projection_clone(p);
  EXPECT_EQ(pe_projection_status(copy), PE_STATUS_CODE);
  EXPECT_EQ(pe_projection_code(copy), 43006);
  EXPECT_EQ(pe_projection_eq(p, copy), 1);
  pe_projection_del(copy);
  pe_projection_del(p);

  EXPECT_EQ(pe_projlist_projection_from_code(43999, &err), nullptr);
  EXPECT_EQ(err.severity, PE_ERR_ERROR);
  EXPECT_EQ(err.errclass, PE_ERR_CLASS_FACTORY);
  EXPECT_EQ(err.number, 217);
  EXPECT_STREQ(err.message, "Invalid projection factory code: 43999");
  EXPECT_STREQ(err.function, "pe_projlist_projection_from_code");
  // The whole name must match, so a prefix of Mercator is refused, and with a different number
  // than an unknown code gets.
  EXPECT_EQ(pe_projlist_projection_from_name("Merc", &err), nullptr);
  EXPECT_EQ(err.number, 309);
  EXPECT_STREQ(err.message, "Invalid projection name argument: Merc");
}

TEST(Pe_projection, user_routines_come_first) {
  pe_err_t err;
  // The name only supplies the code here. The slots must keep the caller's pointers although the
  // registry has its own routines for Mercator.
  pe_projection_t* user = pe_projection_new_errext("mercator", projection_fwd_, projection_inv_, nullptr, &err);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(pe_projection_code(user), 43004);  // the registered name's code
  EXPECT_EQ(pe_projection_forward(user), &projection_fwd_);
  EXPECT_EQ(pe_projection_inverse(user), &projection_inv_);

  // With no routines passed, a registered name is enough to build the object. Name and code then
  // agree with the first object, so the inequality below comes from the routines.
  pe_projection_t* registry = pe_projection_new("Mercator", nullptr, nullptr, nullptr);
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(pe_projection_code(registry), 43004);
  EXPECT_EQ(pe_projection_eq(user, registry), 0);  // different routines
  pe_projection_t* clone = pe_projection_clone(user);
  EXPECT_EQ(pe_projection_forward(clone), &projection_fwd_);
  EXPECT_EQ(pe_projection_eq(user, clone), 1);
  pe_projection_del(clone);
  pe_projection_del(registry);
  pe_projection_del(user);

  // An unregistered name cannot make up for the missing inverse routine, so creation fails with
  // 340.
  EXPECT_EQ(pe_projection_new_errext("No_Such_Projection", projection_fwd_, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  // With both forward and inverse given, the unregistered name is accepted, and code -1 marks it
  // as having no registry entry.
  pe_projection_t* custom = pe_projection_new("Custom", projection_fwd_, projection_inv_, nullptr);
  EXPECT_EQ(pe_projection_code(custom), -1);
  pe_projection_del(custom);
}

TEST(Pe_projection, equality_of_names_and_slots) {
  pe_projection_t* gk = pe_projection_new("Gauss_Kruger", projection_fwd_, projection_inv_, nullptr);
  pe_projection_t* tm = pe_projection_new("Transverse_Mercator", projection_fwd_, projection_inv_, nullptr);
  pe_projection_t* tm2 = pe_projection_new("Transverse_Mercator", fwd2_, projection_inv_, nullptr);
  // These two names count as the same projection when the routines agree, and the answer must not
  // depend on the argument order.
  EXPECT_EQ(pe_projection_eq(gk, tm), 1);
  EXPECT_EQ(pe_projection_eq(tm, gk), 1);
  EXPECT_EQ(pe_projection_eq(tm, tm2), 0);
  // The constants slot takes no part.
  tm2->forward = projection_fwd_;
  // The forward routine was just put back to match tm, so this slot is the one routine difference
  // left between the two.
  tm2->constfunc = const_;
  EXPECT_EQ(pe_projection_eq(tm, tm2), 1);
  EXPECT_EQ(pe_projection_constfunc(tm2), &const_);
  EXPECT_EQ(pe_projection_eq(tm, nullptr), 0);
  pe_projection_del(gk);
  pe_projection_del(tm);
  pe_projection_del(tm2);
}

TEST(Pe_projection, registry_getters) {
  pe_projection_t* merc = pe_projlist_projection_from_code(43004, nullptr);
  // Null in, null out: the getter can be called without checking the object first.
  EXPECT_EQ(pe_projlist_get_forward(nullptr), nullptr);
  EXPECT_NE(pe_horzlist_get_pcsminmaxfunc(merc), nullptr);
  pe_projection_t* albers = pe_projlist_projection_from_code(43007, nullptr);
  EXPECT_EQ(pe_horzlist_get_pcsminmaxfunc(albers), nullptr);  // the horizon's box serves
  pe_projection_del(albers);
  EXPECT_EQ(pe_projlist_get_raster_gcs(merc), nullptr);
  pe_parameter_t* not_a_projection = pe_parameter_new("X", 1);
  // The cast only satisfies the compiler. The getter must notice that the object is a parameter
  // and return null instead of reading a routine slot from it.
  EXPECT_EQ(pe_projlist_get_forward(reinterpret_cast<pe_projection_t*>(not_a_projection)), nullptr);
  pe_parameter_del(not_a_projection);
  pe_projection_del(merc);
}

TEST(Pe_projection, text_form) {
  // A null written marks a text that must be refused, and number is compared only for those rows.
  struct Case {
    const char* text;
    const char* written;
    int number;
  };
  // The second row shows that keyword and name ignore case and that spaces match underscores. The
  // refusals differ by cause: 309 for an unregistered name, 403 for a repeated authority, 459 for
  // empty brackets.
  const Case cases[] = {
      {"PROJECTION[\"Transverse_Mercator\"]", "PROJECTION[\"Transverse_Mercator\"]", 0},
      {"projection[\"lambert conformal conic\"]", "PROJECTION[\"Lambert_Conformal_Conic\"]", 0},
      // A synonym without authority reads under the engine name and is kept
      // as the name as read.
      {"PROJECTION[\"Albers_Conical_Equal_Area\"]", "PROJECTION[\"Albers_Conical_Equal_Area\"]", 0},
      {"PROJECTION[\"Not_Registered\"]", nullptr, 309},
      {"PROJECTION[\"Mercator\",AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", nullptr, 403},
      {"PROJECTION[]", nullptr, 459},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    pe_projection_t* p = pe_projection_from_string_errext(c.text, &err);
    if (c.written == nullptr) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(err.number, c.number);
      continue;
    }
    ASSERT_NE(p, nullptr) << err.message;
    char buf[PE_BUFFER_LEN];
    EXPECT_STREQ(pe_projection_to_string(p, buf), c.written);
    EXPECT_EQ(pe_projection_status(p), PE_STATUS_STRING);
    pe_projection_del(p);
  }
  // The same synonym seen from the other side: the getters report the engine name and its code,
  // while the written text above keeps the synonym.
  pe_projection_t* albers = pe_projection_from_string("PROJECTION[\"Albers_Conical_Equal_Area\"]");
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_projection_name(albers, name), "Albers");
  EXPECT_EQ(pe_projection_code(albers), 43007);
  pe_projection_del(albers);
}

TEST(Pe_projection, validation) {
  pe_parameter_t* slots[16] = {};
  pe_err_t err;
  // Cleared before each call so that a number left by the previous one cannot satisfy the next
  // check.
  pe_err_clear(&err);
  EXPECT_EQ(pe_projection_valid(nullptr, "X", -1, &err), 0);  // 330 comes first
  EXPECT_EQ(err.number, 330);
  EXPECT_STREQ(err.function, "pe_projection_valid");
  pe_err_clear(&err);
  // An array of null slots is a valid, empty parameter list; only a null array is refused.
  EXPECT_EQ(pe_projection_valid(slots, "X", 0, &err), 1);
  pe_err_clear(&err);
  // The code is what fails, yet the message quotes the name passed alongside it.
  EXPECT_EQ(pe_projection_valid(slots, "X", 43999, &err), 0);
  EXPECT_EQ(err.number, 349);
  EXPECT_STREQ(err.message, "Invalid projection code: X");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
