/*
 * Checks single projection parameters (making, comparing, cloning, reading and writing them) and
 * the validation and default filling of the 16-slot array that a projection takes. A name found in
 * the built-in table gives a parameter its code and its index, and the index is also its place in
 * that array. Failure shows as null, 0 or a negative value, with the reason in a pe_err_t where
 * the call takes one. The tests free what they make, including parameters they have put into
 * slots.
 */
#include "projection/objects/parameter.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/authority.h"
#include "projection/objects/projection.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

TEST(Pe_parameter, table_names_take_the_row_code) {
  struct Case {
    const char* name;
    int code;
    int index;
  };
  // An index of -1 means that the name is not in the table, but a code of -1 does not: the dataset
  // name is matched by its prefix, has index 15 and still has no code. To ask whether a name is
  // known, look at the index.
  const Case cases[] = {
      {"False_Easting", 100001, 0},      {"false easting", 100001, 0},          // loose: case and blanks ignored
      {"Latitude_Of_Origin", 100021, 6}, {"Dataset_conus/nadcon.las", -1, 15},  // the "dataset_" rule, no code
      {"My_Parameter", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pe_parameter_t* p = pe_parameter_new(c.name, 1.5);
    ASSERT_NE(p, nullptr);
    char name[PE_NAME_LEN];
    EXPECT_STREQ(pe_parameter_name(p, name), c.name);  // kept as written
    EXPECT_EQ(pe_parameter_code(p), c.code);
    EXPECT_EQ(pe_parameter_index(p), c.index);
    EXPECT_EQ(pe_parameter_status(p), PE_STATUS_NEW);
    pe_parameter_del(p);
  }
  // -2 tells a missing parameter from one whose name is not in the table, which gives -1.
  EXPECT_EQ(pe_parameter_index(nullptr), -2);
}

TEST(Pe_parameter, makers_from_the_table) {
  pe_err_t err;
  // Made from the code alone, the parameter takes its value, here 1.0, from the table.
  pe_parameter_t* p = pe_parmlist_parameter_from_code(100003, &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(pe_parameter_value(p), 1.0);
  EXPECT_EQ(pe_parameter_status(p), PE_STATUS_CODE);
  pe_parameter_del(p);

  p = pe_parmlist_parameter_from_code_value(100001, 500000.0, &err);
  EXPECT_EQ(pe_parameter_value(p), 500000.0);
  // With a value supplied by the caller the status is no longer PE_STATUS_CODE, which marks a
  // parameter still as the table gives it.
  EXPECT_EQ(pe_parameter_status(p), PE_STATUS_STRING);
  pe_parameter_del(p);

  p = pe_parmlist_parameter_from_name("DATASET_alaska.gsb", &err);
  char name[PE_NAME_LEN];
  // The name comes from the table, so the file part of the request is dropped. pe_parameter_new,
  // in contrast, keeps the whole name as written.
  EXPECT_STREQ(pe_parameter_name(p, name), "Dataset_");
  EXPECT_EQ(pe_parameter_status(p), PE_STATUS_STRING);
  pe_parameter_del(p);

  EXPECT_EQ(pe_parmlist_parameter_from_code(100008, &err), nullptr);
  EXPECT_EQ(err.number, 218);
  // A bad code (218) is an error of the factory class; a bad name, below, has its own number, 308.
  EXPECT_EQ(err.errclass, PE_ERR_CLASS_FACTORY);
  EXPECT_STREQ(err.message, "Invalid parameter factory code: 100008");
  EXPECT_EQ(pe_parmlist_parameter_from_name("Foo", &err), nullptr);
  EXPECT_EQ(err.number, 308);
  EXPECT_STREQ(err.message, "Invalid parameter name argument: Foo");
}

TEST(Pe_parameter, equality) {
  struct Case {
    const char* a;
    double va;
    const char* b;
    double vb;
    int eq;
  };
  // Values are compared with a tolerance that grows with their size: 1e-9 is accepted beside 1e6,
  // while near zero 1e-15 still passes and 1e-14 does not. Dataset names match if they are loosely
  // equal as a whole or if the parts after the last slash are identical. So a/b/conus equals
  // c/conus, but a/conus and b/CONUS fail both ways.
  const Case cases[] = {
      {"False_Easting", 1e6, "false_easting", 1e6 + 1e-9, 1},
      {"Scale_Factor", 0.0, "Scale_Factor", 1e-15, 1},
      {"Scale_Factor", 0.0, "Scale_Factor", 1e-14, 0},
      {"False_Easting", 0.0, "False_Northing", 0.0, 0},
      {"Dataset_a/b/conus", 0.0, "Dataset_c/conus", 0.0, 1},
      {"Dataset_a/conus", 0.0, "Dataset_a/CONUS", 0.0, 1},  // loosely equal names
      {"Dataset_a/conus", 0.0, "Dataset_b/CONUS", 0.0, 0},  // file names differ in case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    pe_parameter_t* a = pe_parameter_new(c.a, c.va);
    pe_parameter_t* b = pe_parameter_new(c.b, c.vb);
    EXPECT_EQ(pe_parameter_eq(a, b), c.eq);
    pe_parameter_del(a);
    pe_parameter_del(b);
  }
}

TEST(Pe_parameter, clone_copies_the_tree_but_not_the_name_as_read) {
  pe_parameter_t* p = pe_parameter_from_string("PARAMETER[\"False_Easting\",500000.0,AUTHORITY[\"EPSG\",8806]]");
  ASSERT_NE(p, nullptr);
  pe_parameter_set_orig_name(p, "FE");
  pe_parameter_t* copy = pe_parameter_clone(p);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(pe_parameter_eq(p, copy), 1);
  EXPECT_NE(pe_parameter_authority(copy), nullptr);
  // The copy needs an authority of its own, since both parameters are deleted below and a shared
  // one would be freed twice.
  EXPECT_NE(pe_parameter_authority(copy), pe_parameter_authority(p));
  char orig[PE_NAME_LEN];
  // The name as read is not carried over; the getter then gives an empty string and not null.
  EXPECT_STREQ(pe_parameter_orig_name(copy, orig), "");
  pe_parameter_del(p);
  pe_parameter_del(copy);
}

TEST(Pe_parameter, text_form) {
  struct Case {
    const char* text;
    const char* written;  // null: the reader fails
    int number;           // error of a failing read
  };
  // Reading is lenient: a lower-case keyword, round brackets and blanks are accepted and
  // normalised, and -1.5e-3 is written as -0.0015. An authority is read but left out unless an
  // option asks for it. Among the failures, a missing value (459) differs from a clause standing
  // where the value belongs (450).
  const Case cases[] = {
      {"PARAMETER[\"False_Easting\",500000.0]", "PARAMETER[\"False_Easting\",500000.0]", 0},
      {"parameter ( \"Scale_Factor\" , 0.9996 )", "PARAMETER[\"Scale_Factor\",0.9996]", 0},
      {"PARAMETER[\"Anything\",-1.5e-3]", "PARAMETER[\"Anything\",-0.0015]", 0},
      {"PARAMETER[\"Central_Meridian\",-117.0,AUTHORITY[\"EPSG\",8802]]", "PARAMETER[\"Central_Meridian\",-117.0]", 0},
      {"PARAMETER[\"False_Easting\"]", nullptr, 459},
      {"PARAMETER[\"False_Easting\",AUTHORITY[\"EPSG\",1]]", nullptr, 450},
      {"PARAMETER[\"X\",1,AUTHORITY[\"EPSG\",1],AUTHORITY[\"EPSG\",2]]", nullptr, 403},
      {"   ", nullptr, 456},
      {"PARAMETER[\"X", nullptr, 469},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pe_err_t err;
    pe_parameter_t* p = pe_parameter_from_string_errext(c.text, &err);
    if (c.written == nullptr) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(err.number, c.number);
      continue;
    }
    ASSERT_NE(p, nullptr) << err.message;
    EXPECT_EQ(pe_parameter_status(p), PE_STATUS_STRING);
    char buf[PE_BUFFER_LEN];
    EXPECT_STREQ(pe_parameter_to_string(p, buf), c.written);
    pe_parameter_del(p);
  }
}

TEST(Pe_parameter, writer_with_authority_and_buffer_protocol) {
  pe_parameter_t* p = pe_parameter_new("False_Easting", 500000.0);
  pe_parameter_code_set(p, 8806, 0, "EPSG", "");
  char buf[PE_BUFFER_LEN];
  const std::string full = "PARAMETER[\"False_Easting\",500000.0,AUTHORITY[\"EPSG\",8806]]";
  EXPECT_STREQ(pe_parameter_to_string_ext(p, PE_WKTOPT_AUTH_TOP, buf), full.c_str());
  const int n = static_cast<int>(full.size());
  // The length passed must include the terminating zero. The text has 58 characters, so 58 is one
  // too few: the call returns 58 and leaves the buffer empty, not cut short, and with 59 it
  // succeeds and returns 0.
  EXPECT_EQ(pe_parameter_to_string_len(p, PE_WKTOPT_AUTH_TOP, n, buf), n);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(pe_parameter_to_string_len(p, PE_WKTOPT_AUTH_TOP, n + 1, buf), 0);
  EXPECT_EQ(full, buf);
  // A missing buffer or parameter gives -1, which cannot be mistaken for a needed length.
  EXPECT_EQ(pe_parameter_to_string_len(p, 0, 10, nullptr), -1);
  EXPECT_EQ(pe_parameter_to_string_len(nullptr, 0, 10, buf), -1);
  pe_parameter_del(p);
}

TEST(Pe_parameter, method_validation_and_defaults) {
  pe_parameter_t* slots[16] = {};
  pe_err_t err;
  // Cleared before each validation call, so that a number seen afterwards must come from that
  // call.
  pe_err_clear(&err);
  EXPECT_EQ(pe_parameter_projection_valid(nullptr, "UTM", 43006, &err), 0);
  EXPECT_EQ(err.number, 330);
  EXPECT_STREQ(err.message, "Null parameters array argument: UTM");
  pe_err_clear(&err);
  // Code 0 passes although the slots are empty, whereas 43999 is refused with 349. The other two
  // validators report a refused code under numbers of their own, 350 and 351.
  EXPECT_EQ(pe_parameter_projection_valid(slots, "UTM", 0, &err), 1);
  pe_err_clear(&err);
  EXPECT_EQ(pe_parameter_projection_valid(slots, "UTM", 43999, &err), 0);
  EXPECT_EQ(err.number, 349);
  pe_err_clear(&err);
  EXPECT_EQ(pe_parameter_method_valid(slots, "GT", 1, &err), 0);
  EXPECT_EQ(err.number, 350);
  pe_err_clear(&err);
  EXPECT_EQ(pe_parameter_vtmethod_valid(slots, "VT", 1, &err), 0);
  EXPECT_EQ(err.number, 351);

  pe_parameter_t* mine = pe_parameter_new("False_Easting", 1.0);
  // Slot 3 is not among those filled for this projection (0, 1, 2, 5 and 6), so a leftover would
  // show there.
  slots[3] = mine;
  pe_projection_t* tm = pe_projlist_projection_from_code(43006, nullptr);
  // The slots are emptied first (the caller owns what was in them), then
  // the projection's five defaults fill theirs.
  EXPECT_EQ(pe_parameter_projection_defaults(tm, slots), 5);
  EXPECT_EQ(slots[3], nullptr);
  for (int slot : {0, 1, 2, 5, 6}) EXPECT_NE(slots[slot], nullptr) << slot;
  // Taken by reference so that the slot itself is nulled after the delete; the array is passed on
  // again below and must not hold dangling pointers.
  for (pe_parameter_t*& p : slots) {
    pe_parameter_del(p);
    p = nullptr;
  }
  EXPECT_EQ(pe_parameter_projection_defaults(nullptr, slots), 0);
  // Emptying the slots dropped the pointer without freeing the parameter, so it is freed here.
  pe_parameter_del(mine);
  pe_projection_del(tm);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
