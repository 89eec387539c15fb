/*
 * Exercises fixed-capacity coefficient arrays: creation, access to values, comparison and the
 * ARRAY text form. An array holds 1 to 16 values, and its unused slots read as zero. Several tests
 * keep a pointer into the array or share one buffer, so checks must follow the call they belong
 * to. Refusals are told apart by the number in the error record.
 */
#include "projection/objects/array.h"

#include <gtest/gtest.h>

#include "projection/errors/errors.h"
#include "projection/objects/dispname.h"
#include "projection/objects/object.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

const double six_[6] = {1.5, -2, 0, 1e-9, 1, 7};

TEST(Pe_array, creation_and_values) {
  pe_array_t* a = pe_array_new("Coefficients", 6, six_);
  ASSERT_NE(a, nullptr);
  const double* v = pe_array_values_pointer(a);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], six_[i]);
  for (int i = 6; i < 16; ++i) EXPECT_EQ(v[i], 0.0);

  struct Case {
    int count;
    const double* values;
    int error;
  } refused[] = {{0, six_, 310}, {17, six_, 310}, {3, nullptr, 326}, {17, nullptr, 310}};
  // The count is checked before the pointer: 17 values with a null pointer give 310, not 326.
  for (const Case& c : refused) {
    pe_err_t err;
    EXPECT_EQ(pe_array_new_errext("A", c.count, c.values, &err), nullptr);
    EXPECT_EQ(err.number, c.error) << c.count;
  }

  const double three[3] = {9, 9, 9};
  // A count of 3 does not match the array's 6, so the call returns 0 and v still shows the old
  // values.
  EXPECT_EQ(pe_array_values_set(a, 3, three), 0);
  EXPECT_EQ(v[0], 1.5);
  double out[16];
  std::fill(out, out + 16, -1.0);
  // The result is the count, 6, but all 16 slots are written: the -1 fill is gone even at out[15].
  // The target therefore needs room for 16 doubles.
  EXPECT_EQ(pe_array_values_copy(a, out), 6);
  EXPECT_EQ(out[5], 7);
  EXPECT_EQ(out[6], 0);
  EXPECT_EQ(out[15], 0);
  EXPECT_EQ(pe_array_values_copy(nullptr, out), 0);
  EXPECT_EQ(pe_array_name_set(a, nullptr), 1);
  char name[PE_NAME_LEN];
  EXPECT_STREQ(pe_array_name(a, name), "");
  pe_array_del(a);
}

TEST(Pe_array, equality) {
  double near[6];
  std::copy(six_, six_ + 6, near);
  // Shifts the first value by about one part in 1e15, so a and b differ in bits and in the case of
  // the name yet must still compare equal.
  near[0] *= 1 + 1e-15;
  pe_array_t* a = pe_array_new("Coefficients", 6, six_);
  pe_array_t* b = pe_array_new("COEFFICIENTS", 6, near);
  pe_array_t* c = pe_array_new("Coefficients", 5, six_);
  EXPECT_EQ(pe_array_eq(a, b), 1);
  EXPECT_EQ(pe_array_eq(a, c), 0);
  pe_array_t* copy = pe_array_clone(a);
  EXPECT_EQ(pe_object_eq(a, copy), 1);
  for (pe_array_t* x : {a, b, c, copy}) pe_array_del(x);
}

TEST(Pe_array, text_form) {
  const double three[3] = {1, 0.5, -2};
  pe_array_t* a = pe_array_new("Coefficients", 3, three);
  char buf[PE_BUFFER_LEN];
  EXPECT_STREQ(pe_array_to_string(a, buf), "ARRAY[\"Coefficients\",3,1.0,0.5,-2.0]");
  pe_err_t err;
  pe_array_t* read = pe_array_from_string_errext(buf, &err);
  ASSERT_NE(read, nullptr) << err.message;
  EXPECT_EQ(pe_array_eq(read, a), 1);
  EXPECT_EQ(pe_array_status(read), PE_STATUS_STRING);

  // A display name written on request reads back.
  pe_uchar text[8] = {'C', 'o', 'e', 'f', 0};
  pe_array_uname_set(a, text);
  pe_array_to_string_ext(a, PE_WKTOPT_DISP_TOP, buf);
  pe_array_t* named = pe_array_from_string_errext(buf, &err);
  ASSERT_NE(named, nullptr) << buf << " " << err.message;
  EXPECT_NE(pe_array_dispname(named), nullptr);

  struct Case {
    const char* text;
    int error;
  } refused[] = {
      {"ARRAY[\"A\",4,1,2,3]", 425},
      {"ARRAY[\"A\",2,1,2,3]", 425},
      {"ARRAY[\"A\",17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17]", 425},
      {"ARRAY[\"A\",0]", 310},
      {"ARRAY[\"A\"]", 459},
      {"ARRAY[\"A\",3,1,2,3,UNIT[\"m\",1]]", 425},
      {"ARRAY[\"A\",99999999999999999999,1]", 425},
  };
  // The declared count must match the values that follow, so 4 or 2 with three values gives 425. A
  // matching 17 is also 425 here, while 0 gets the constructor's 310. The twenty-digit count
  // exceeds a 64-bit integer and must fail rather than wrap.
  for (const Case& c : refused) {
    EXPECT_EQ(pe_array_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.number, c.error) << c.text;
  }
  for (pe_array_t* x : {a, read, named}) pe_array_del(x);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
