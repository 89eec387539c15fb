/*
 * Tests geographic transformation methods, which come from a registry by code, name or text, or
 * are built around the caller's routines. A method holds plain or extended routines and may have
 * routines that load and unload constants; which of them it ends up with depends on how it was
 * made. The registry also supplies each method's parameter set, which the tests create, validate
 * and take apart. Methods and parameters obtained here belong to the test and are deleted by it.
 */
#include "projection/objects/method.h"

#include <gtest/gtest.h>

#include "projection/core/methlist.h"
#include "projection/errors/errors.h"
#include "projection/objects/constants.h"
#include "projection/objects/parameter.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

int method_fwd_(pe_geogtran_t*, const double*, const double*, const double*, int n, double*, double*) { return n; }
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
  // This method needs no constants loaded, so its registry row has no such routine. The grid
  // method NTv2 further down has one.
  EXPECT_EQ(pe_method_constfunc(gt), nullptr);

  pe_method_t* rotation = pe_methlist_method_from_name("longitude rotation", nullptr);
  EXPECT_EQ(pe_method_code(rotation), 9601);
  // A lookup by name gives the same status as reading text, while the lookup by code above gives
  // PE_STATUS_CODE.
  EXPECT_EQ(pe_method_status(rotation), PE_STATUS_STRING);
  EXPECT_NE(pe_method_forward_ext(rotation), nullptr);
  EXPECT_EQ(pe_method_forward(rotation), nullptr);  // the plain form is the caller's only

  pe_method_t* harn = pe_methlist_method_from_name("HARN", nullptr);
  pe_method_t* nadcon = pe_methlist_method_from_name("NADCON", nullptr);
  pe_method_t* ntv2 = pe_methlist_method_from_name("NTv2", nullptr);
  // HARN and NADCON are separate names that count as the same method. Both directions are checked
  // because equality has to be symmetric.
  EXPECT_EQ(pe_method_eq(harn, nadcon), 1);
  EXPECT_EQ(pe_method_eq(nadcon, harn), 1);
  EXPECT_EQ(pe_method_eq(harn, ntv2), 0);
  EXPECT_EQ(pe_method_eq(gt, rotation), 0);

  pe_err_t err;
  EXPECT_EQ(pe_methlist_method_from_code(9999, &err), nullptr);
  EXPECT_EQ(err.number, 215);
  EXPECT_STREQ(err.message, "Invalid method factory code: 9999");
  // An unknown name gives 305 and an unknown code 215.
  EXPECT_EQ(pe_methlist_method_from_name("Dataset_conus", &err), nullptr);
  EXPECT_EQ(err.number, 305);
  EXPECT_EQ(pe_methlist_get_forward(nullptr), nullptr);
  for (pe_method_t* m : {gt, rotation, harn, nadcon, ntv2}) pe_method_del(m);
}

TEST(Pe_method, callers_methods) {
  // With both plain routines given, the name need not be in the registry. The method then has code
  // 0 and no authority.
  pe_method_t* plain = pe_method_new("Mine", plain_, plain_);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pe_method_code(plain), 0);
  EXPECT_EQ(pe_method_authority(plain), nullptr);
  EXPECT_EQ(pe_method_forward(plain), &plain_);
  EXPECT_EQ(pe_method_forward_ext(plain), nullptr);
  // Copied through its plain routines, although the registry lacks its name.
  pe_method_t* plain_copy = pe_method_clone(plain);
  ASSERT_NE(plain_copy, nullptr);
  EXPECT_EQ(pe_method_forward(plain_copy), &plain_);
  EXPECT_EQ(pe_method_code(plain_copy), 0);
  EXPECT_EQ(pe_method_eq(plain, plain_copy), 1);

  // Extended routines under a registry name take the row's code and keep
  // their own routines.
  pe_method_t* molodensky = pe_method_ext_new("Molodensky", method_fwd_, method_fwd_);
  EXPECT_EQ(pe_method_code(molodensky), 9604);
  EXPECT_STREQ(molodensky->header.auth_name, "EPSG");
  EXPECT_EQ(pe_method_forward_ext(molodensky), &method_fwd_);
  pe_method_t* copy = pe_method_clone(molodensky);
  EXPECT_EQ(pe_method_eq(molodensky, copy), 1);
  pe_method_t* other = pe_method_ext_new("Molodensky", other_fwd_, method_fwd_);
  // The name, code and inverse agree, so the forward routine alone decides.
  EXPECT_EQ(pe_method_eq(molodensky, other), 0);

  // Its own constants routine brings its own (here missing) unload routine.
  pe_method_t* grid = pe_method_new_extended("NTv2", method_fwd_, method_fwd_, load_, nullptr, nullptr);
  EXPECT_EQ(pe_method_constfunc(grid), &load_);
  EXPECT_EQ(pe_method_unloadfunc(grid), nullptr);

  pe_err_t err;
  // A pair with one routine absent is refused with 340, for plain and extended routines alike.
  // Below, leaving out both means a registry lookup instead.
  EXPECT_EQ(pe_method_new_errext("Mine", plain_, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  EXPECT_EQ(pe_method_new_extended("Unknown", method_fwd_, nullptr, nullptr, nullptr, &err), nullptr);
  EXPECT_EQ(err.number, 340);
  pe_method_t* registry = pe_method_new_extended("ntv2", nullptr, nullptr, load_, nullptr, &err);
  EXPECT_EQ(pe_method_code(registry), 9615);
  // The routines given are ignored: the registry row's own are used.
  EXPECT_EQ(pe_method_constfunc(registry), pe_methlist_from_code(9615)->constfunc);
  EXPECT_NE(pe_method_constfunc(registry), &load_);

  for (pe_method_t* m : {plain, plain_copy, molodensky, copy, other, grid, registry}) pe_method_del(m);
}

// Each registry row makes its parameter set with the defaults and requires
// all of it.
TEST(Pe_method, registry_parameter_sets) {
  struct Case {
    int code;
    int count;
  } cases[] = {{9603, 3}, {9606, 7}, {9607, 7}, {109607, 7}, {9604, 3},   {9605, 3},   {9636, 10},
               {9619, 2}, {9613, 1}, {9615, 1}, {109613, 1}, {109600, 0}, {109601, 0}, {9601, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    pe_method_t* m = pe_methlist_method_from_code(c.code, nullptr);
    // The slots start uninitialised, so what follows relies on pe_method_defaults writing all 16
    // of them, with null after the parameters it makes.
    pe_parameter_t* slots[16];
    EXPECT_EQ(pe_method_defaults(m, slots), c.count);
    pe_err_t err{};
    // A complete set is valid. The label passed here ends up in the function field of the error
    // record when something is missing.
    EXPECT_EQ(pe_method_valid(slots, "T", c.code, &err), 1);
    int made = 0;
    // The reference lets the loop null the slot itself. Without that, the second validation would
    // follow pointers to deleted parameters.
    for (pe_parameter_t*& p : slots) {
      if (p == nullptr) continue;
      ++made;
      // Defaults are zero for every parameter in these rows.
      EXPECT_EQ(pe_parameter_value(p), 0.0);
      pe_parameter_del(p);
      p = nullptr;
    }
    EXPECT_EQ(made, c.count);
    // With the slots now empty, only methods that take no parameters still pass; the others report
    // 347.
    EXPECT_EQ(pe_method_valid(slots, "T", c.code, &err), c.count == 0 ? 1 : 0);
    if (c.count != 0) {
      EXPECT_EQ(err.number, 347);
    }
    pe_method_del(m);
  }
  pe_parameter_t* slots[16] = {};
  pe_err_t err{};
  // Code 0 stands for no registry row and passes without parameters, whereas 5 is an unknown code
  // and gives 350.
  EXPECT_EQ(pe_method_valid(slots, "T", 0, &err), 1);
  EXPECT_EQ(pe_method_valid(slots, "T", 5, &err), 0);
  EXPECT_EQ(err.number, 350);
  // The record keeps its first error, so it has to be cleared before the next check can be seen.
  pe_err_clear(&err);
  EXPECT_EQ(pe_method_valid(nullptr, "T", 9603, &err), 0);
  EXPECT_EQ(err.number, 330);
  // Every missing one is reported; the record keeps the first.
  pe_err_clear(&err);
  slots[0] = pe_parmlist_parameter_from_code(100040, nullptr);
  // Method 9603 takes three parameters and slot 0 fills one. Y and Z remain missing, and the
  // message names Y because it is reported first.
  EXPECT_EQ(pe_method_valid(slots, "NAD_1927_To_WGS_1984", 9603, &err), 0);
  EXPECT_STREQ(err.message, "Missing parameter: Y_Axis_Translation");
  EXPECT_STREQ(err.function, "NAD_1927_To_WGS_1984");
  pe_parameter_del(slots[0]);
}

TEST(Pe_method, text_form) {
  pe_method_t* gt = pe_methlist_method_from_code(9603, nullptr);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_method_to_string(gt, buf), "METHOD[\"Geocentric_Translation\"]");
  // The authority clause is written only on request, and its values come from the registry row.
  EXPECT_STREQ(pe_method_to_string_ext(gt, PE_WKTOPT_AUTH_TOP, buf),
               "METHOD[\"Geocentric_Translation\",AUTHORITY[\"EPSG\",9603]]");
  // The registry compares loosely and gives its own spelling.
  pe_err_t err;
  pe_method_t* read = pe_method_from_string_errext("METHOD[\"Geocentric Translation\"]", &err);
  ASSERT_NE(read, nullptr) << err.message;
  EXPECT_EQ(pe_method_status(read), PE_STATUS_STRING);
  EXPECT_EQ(pe_method_code(read), 9603);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_method_orig_name(read, name), "");
  EXPECT_STREQ(pe_method_to_string(read, buf), "METHOD[\"Geocentric_Translation\"]");
  EXPECT_EQ(pe_method_eq(read, gt), 1);

  // The display name comes before the authority, as the writer puts them, so the text can be
  // compared directly. Both options are needed to get the two clauses back.
  const char* with_clauses = "METHOD[\"NTv2\",DISPNAME[\"Grid\"],AUTHORITY[\"EPSG\",9615]]";
  pe_method_t* ntv2 = pe_method_from_string(with_clauses);
  ASSERT_NE(ntv2, nullptr);
  EXPECT_STREQ(pe_method_to_string_ext(ntv2, PE_WKTOPT_AUTH_TOP | PE_WKTOPT_DISP_TOP, buf), with_clauses);

  // Text cannot supply routines, so a name outside the registry is refused with 305, though the
  // constructor accepts one along with a pair of plain routines. Repeated clauses are refused even
  // when identical: 403 for the authority, 470 for the display name.
  struct Case {
    const char* text;
    int error;
  } refused[] = {
      {"METHOD[\"My_Own_Method\"]", 305},
      {"METHOD[\"NTv2\",AUTHORITY[\"EPSG\",9615],AUTHORITY[\"EPSG\",9615]]", 403},
      {"METHOD[\"NTv2\",DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470},
      {"PROJECTION[\"Mercator\"]", 466},
      {"", 456},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pe_method_from_string_errext(c.text, &err), nullptr);
    EXPECT_EQ(err.number, c.error);
  }
  for (pe_method_t* m : {gt, read, ntv2}) pe_method_del(m);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
