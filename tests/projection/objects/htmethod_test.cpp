/*
 * Checks transformation methods that come either from a built-in registry or from routines
 * supplied by the caller, and the default coefficient arrays that belong to them. Creation looks
 * the name up loosely, and equality then weighs the routines as well as the name. The status of an
 * object records how it came about: constructor, code lookup or text.
 */
#include "projection/objects/htmethod.h"

#include <gtest/gtest.h>

#include "projection/errors/errors.h"
#include "projection/objects/array.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

int htmethod_fwd_(void*, const double*, int n, double*) { return n; }
int htmethod_inv_(void*, const double*, int n, double*) { return n; }
int other_(void*, const double*, int n, double*) { return n; }

TEST(Pe_htmethod, registry_and_caller_methods) {
  // Two null routines ask for the registry's own entry. The name matches without regard to case,
  // and the object takes the registry's spelling.
  pe_htmethod_t* reg = pe_htmethod_new("affine_parametric", nullptr, nullptr);
  ASSERT_NE(reg, nullptr);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_htmethod_name(reg, name), "Affine_Parametric");
  EXPECT_EQ(pe_htmethod_code(reg), 119624);
  EXPECT_EQ(pe_htmethod_status(reg), PE_STATUS_NEW);

  pe_htmethod_t* user = pe_htmethod_new("Affine_Parametric", htmethod_fwd_, htmethod_inv_);
  EXPECT_EQ(pe_htmethod_code(user), 119624);  // the registry's code, its own routines
  EXPECT_EQ(pe_htmethod_forward(user), &htmethod_fwd_);
  // Name and code agree here, so the differing routines alone make the two unequal.
  EXPECT_EQ(pe_htmethod_eq(user, reg), 0);
  pe_htmethod_t* copy = pe_htmethod_clone(user);
  EXPECT_EQ(pe_htmethod_eq(user, copy), 1);
  // A space matches the underscore in the registry name. The inverse is the same as in user, so
  // the result rests on the forward routine.
  pe_htmethod_t* different = pe_htmethod_new("AFFINE PARAMETRIC", other_, htmethod_inv_);
  EXPECT_EQ(pe_htmethod_eq(user, different), 0);

  pe_err_t err;
  // An unregistered name with only one of the two routines is refused with 340.
  EXPECT_EQ(pe_htmethod_new_errext("Unknown", htmethod_fwd_, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  // Looking up an unknown code has its own number, 216, apart from the 306 that reading an unknown
  // name from text gives below.
  EXPECT_EQ(pe_htmethlist_htmethod_from_code(1, &err), nullptr);
  EXPECT_EQ(err.number, 216);
  pe_htmethod_t* by_code = pe_htmethlist_htmethod_from_code(119625, &err);
  EXPECT_EQ(pe_htmethod_status(by_code), PE_STATUS_CODE);
  for (pe_htmethod_t* m : {reg, user, copy, different, by_code}) pe_htmethod_del(m);
}

TEST(Pe_htmethod, default_arrays_and_text) {
  pe_htmethod_t* affine = pe_htmethlist_htmethod_from_name("Affine_Parametric", nullptr);
  pe_htmethod_t* projective = pe_htmethlist_htmethod_from_name("2D_Projective_Parametric", nullptr);
  // The array length follows the method: six coefficients for the affine one, eight for the
  // projective one. The arrays are separate objects and are deleted apart from the methods.
  pe_array_t* six = pe_array_htmethod_default(affine);
  pe_array_t* eight = pe_array_htmethod_default(projective);
  EXPECT_EQ(pe_array_num_values(six), 6);
  EXPECT_EQ(pe_array_num_values(eight), 8);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_array_name(six, name), "Coefficients");
  // Not all defaults are zero: the fifth of the six affine values is 1.
  EXPECT_EQ(pe_array_values_pointer(six)[4], 1.0);
  EXPECT_EQ(pe_array_htmethod_default(nullptr), nullptr);

  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_htmethod_to_string(affine, buf), "HTMETHOD[\"Affine_Parametric\"]");
  pe_err_t err;
  pe_htmethod_t* read = pe_htmethod_from_string_errext(buf, &err);
  ASSERT_NE(read, nullptr) << err.message;
  // Reading resolves the name in the registry, so the object equals the one looked up by name
  // although the status differs.
  EXPECT_EQ(pe_htmethod_eq(read, affine), 1);
  EXPECT_EQ(pe_htmethod_status(read), PE_STATUS_STRING);
  EXPECT_EQ(pe_htmethod_from_string_errext("HTMETHOD[\"Bilinear\"]", &err), nullptr);
  EXPECT_EQ(err.number, 306);
  pe_array_del(six);
  pe_array_del(eight);
  for (pe_htmethod_t* m : {affine, projective, read}) pe_htmethod_del(m);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
