#include "projection/objects/vtmethod.h"

#include <gtest/gtest.h>

#include "projection/errors/errors.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

int vtmethod_fwd_(pe_verttran_t*, const double*, double, double, double, double, const double*, int n, const double*,
                  double*) {
  return n;
}
int vtmethod_inv_(pe_verttran_t*, const double*, double, double, double, double, const double*, int n, const double*,
                  double*) {
  return n;
}
void unload_(pe_constants_t*) {}

TEST(Pe_vtmethod, registry_and_user_methods) {
  pe_vtmethod_t* reg = pe_vtmethod_new("Vertical_Offset", nullptr, nullptr);
  ASSERT_NE(reg, nullptr);
  EXPECT_EQ(pe_vtmethod_code(reg), 129616);
  EXPECT_EQ(pe_vtmethod_coordsys_type(reg), 0);
  EXPECT_NE(pe_vtmethod_forward(reg), nullptr);  // the registry's routine
  pe_vtmethod_t* vertcon = pe_vtmethlist_vtmethod_from_code(129658, nullptr);
  EXPECT_EQ(pe_vtmethod_coordsys_type(vertcon), 3);
  EXPECT_EQ(pe_vtmethod_status(vertcon), PE_STATUS_CODE);

  pe_vtmethod_t* user = pe_vtmethod_new("My_Geoid", vtmethod_fwd_, vtmethod_inv_);
  EXPECT_EQ(pe_vtmethod_code(user), -1);
  EXPECT_EQ(pe_vtmethod_coordsys_type(user), 0);
  EXPECT_EQ(pe_vtmethod_forward(user), &vtmethod_fwd_);
  EXPECT_EQ(pe_vtmethod_constfunc(user), nullptr);
  EXPECT_EQ(pe_vtmethod_unloadfunc(user), nullptr);
  pe_vtmethod_t* same = pe_vtmethod_clone(user);
  same->unloadfunc = unload_;  // not compared
  EXPECT_EQ(pe_vtmethod_eq(user, same), 1);
  EXPECT_EQ(pe_vtmethod_eq(user, reg), 0);

  pe_err_t err;
  EXPECT_EQ(pe_vtmethod_new_errext("Unknown", nullptr, vtmethod_inv_, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  EXPECT_EQ(pe_vtmethlist_vtmethod_from_code(1, &err), nullptr);
  EXPECT_EQ(err.number, 222);
  pe_parameter_t* slots[16] = {};
  pe_err_clear(&err);
  EXPECT_EQ(pe_vtmethod_valid(slots, "VT", 0, &err), 1);
  pe_err_clear(&err);
  EXPECT_EQ(pe_vtmethod_valid(nullptr, "VT", 0, &err), 0);
  EXPECT_EQ(err.number, 330);
  pe_err_clear(&err);
  EXPECT_EQ(pe_vtmethod_valid(slots, "VT", 5, &err), 0);
  EXPECT_EQ(err.number, 351);
  EXPECT_STREQ(err.function, "pe_vtmethod_valid");

  for (pe_vtmethod_t* m : {reg, vertcon, user, same}) pe_vtmethod_del(m);
}

TEST(Pe_vtmethod, text_form) {
  pe_err_t err;
  pe_vtmethod_t* m = pe_vtmethod_from_string_errext("VTMETHOD[\"vertical offset and slope\"]", &err);
  ASSERT_NE(m, nullptr) << err.message;
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_vtmethod_to_string(m, buf), "VTMETHOD[\"Vertical_Offset_and_Slope\"]");
  EXPECT_EQ(pe_vtmethod_status(m), PE_STATUS_STRING);
  pe_vtmethod_del(m);
  EXPECT_EQ(pe_vtmethod_from_string_errext("VTMETHOD[\"Bogus\"]", &err), nullptr);
  EXPECT_EQ(err.number, 307);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
