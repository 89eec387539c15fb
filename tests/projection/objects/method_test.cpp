#include "projection/objects/method.h"

#include <gtest/gtest.h>

#include "projection/errors/errors.h"
#include "projection/objects/constants.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

int fwd_(pe_geogtran_t*, const double*, const double*, const double*, int n, double*, double*) { return n; }
int other_fwd_(pe_geogtran_t*, const double*, const double*, const double*, int n, double*, double*) { return n; }
int plain_(const double*, const double*, const double*, void*, int n, double*, double*, void*, void*, void*) {
  return n;
}
int load_(pe_constants_t*, const char*, int, const pe_gcs_extent_t*) { return 1; }

TEST(Pe_method, registry_methods) {
  pe_method_t* gt = pe_methlist_method_from_code(9603, nullptr);
  ASSERT_NE(gt, nullptr);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_method_name(gt, name), "Geocentric_Translation");
  EXPECT_EQ(pe_method_status(gt), PE_STATUS_CODE);
  EXPECT_STREQ(gt->header.auth_name, "EPSG");
  EXPECT_STREQ(gt->header.auth_version, "8.2.6");
  EXPECT_EQ(pe_method_constfunc(gt), nullptr);

  pe_method_t* rotation = pe_methlist_method_from_name("longitude rotation", nullptr);
  EXPECT_EQ(pe_method_code(rotation), 9601);
  EXPECT_EQ(pe_method_status(rotation), PE_STATUS_STRING);
  EXPECT_NE(pe_method_forward_ext(rotation), nullptr);
  EXPECT_EQ(pe_method_forward(rotation), nullptr);  // the plain form is the caller's only

  pe_method_t* harn = pe_methlist_method_from_name("HARN", nullptr);
  pe_method_t* nadcon = pe_methlist_method_from_name("NADCON", nullptr);
  pe_method_t* ntv2 = pe_methlist_method_from_name("NTv2", nullptr);
  EXPECT_EQ(pe_method_eq(harn, nadcon), 1);
  EXPECT_EQ(pe_method_eq(nadcon, harn), 1);
  EXPECT_EQ(pe_method_eq(harn, ntv2), 0);
  EXPECT_EQ(pe_method_eq(gt, rotation), 0);

  pe_err_t err;
  EXPECT_EQ(pe_methlist_method_from_code(9999, &err), nullptr);
  EXPECT_EQ(err.number, 215);
  EXPECT_STREQ(err.message, "Invalid method factory code: 9999");
  EXPECT_EQ(pe_methlist_method_from_name("Dataset_conus", &err), nullptr);
  EXPECT_EQ(err.number, 305);
  EXPECT_EQ(pe_methlist_get_forward(nullptr), nullptr);
  for (pe_method_t* m : {gt, rotation, harn, nadcon, ntv2}) pe_method_del(m);
}

TEST(Pe_method, callers_methods) {
  pe_method_t* plain = pe_method_new("Mine", plain_, plain_);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pe_method_code(plain), 0);
  EXPECT_EQ(pe_method_authority(plain), nullptr);
  EXPECT_EQ(pe_method_forward(plain), &plain_);
  EXPECT_EQ(pe_method_forward_ext(plain), nullptr);
  EXPECT_EQ(pe_method_clone(plain), nullptr);  // no extended routines, no registry name

  // Extended routines under a registry name take the row's code and keep
  // their own routines.
  pe_method_t* molodensky = pe_method_ext_new("Molodensky", fwd_, fwd_);
  EXPECT_EQ(pe_method_code(molodensky), 9604);
  EXPECT_STREQ(molodensky->header.auth_name, "EPSG");
  EXPECT_EQ(pe_method_forward_ext(molodensky), &fwd_);
  pe_method_t* copy = pe_method_clone(molodensky);
  EXPECT_EQ(pe_method_eq(molodensky, copy), 1);
  pe_method_t* other = pe_method_ext_new("Molodensky", other_fwd_, fwd_);
  EXPECT_EQ(pe_method_eq(molodensky, other), 0);

  // Its own constants routine brings its own (here missing) unload routine.
  pe_method_t* grid = pe_method_new_extended("NTv2", fwd_, fwd_, load_, nullptr, nullptr);
  EXPECT_EQ(pe_method_constfunc(grid), &load_);
  EXPECT_EQ(pe_method_unloadfunc(grid), nullptr);

  pe_err_t err;
  EXPECT_EQ(pe_method_new_errext("Mine", plain_, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  EXPECT_EQ(pe_method_new_extended("Unknown", fwd_, nullptr, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  pe_method_t* registry = pe_method_new_extended("ntv2", nullptr, nullptr, load_, nullptr, &err);
  EXPECT_EQ(pe_method_code(registry), 9615);
  EXPECT_EQ(pe_method_constfunc(registry), nullptr);  // the routines given are ignored

  pe_parameter_t* slots[16] = {};
  EXPECT_EQ(pe_method_valid(slots, "T", 0, &err), 1);
  EXPECT_EQ(pe_method_valid(slots, "T", 5, &err), 0);
  EXPECT_EQ(err.number, 350);
  EXPECT_EQ(pe_method_defaults(registry, slots), 0);
  for (pe_method_t* m : {plain, molodensky, copy, other, grid, registry}) pe_method_del(m);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
