#include "projection/methods/parameter_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "projection/core/projlist.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// Each case: a projection, the slots present, the valid result and the
// report left in the error record (severity 0: none).
struct Case {
  int code;
  std::initializer_list<int> present;
  int valid;
  int severity;
  const char* message;
};

TEST(Methods_valid, missing_parameters_by_projection) {
  const Case cases[] = {
      // Transverse Mercator and Gauss-Kruger: the central meridian is required.
      {43006, {0, 1, 2, 5, 6}, 1, 0, ""},
      {43006, {0, 1, 5, 6}, 0, 4, "Missing parameter: Central_Meridian"},
      {43005, {0, 1, 2, 6}, 1, 2, "Missing parameter: Scale_Factor"},
      {43006, {2}, 1, 2, "Missing parameter: False_Easting"},
      // Lambert conformal conic: some latitude must fix the cone.
      {43020, {0, 1, 2, 3, 4, 6}, 1, 0, ""},
      {43020, {2, 6}, 1, 2, "Missing parameter: False_Easting"},
      {43020, {0, 1, 2}, 0, 4, "Missing parameter: Standard_Parallel_1/Standard_Parallel_2"},
      // Polar stereographic: central meridian, then standard parallel.
      {43051, {0, 1, 2, 3}, 1, 0, ""},
      {43050, {0, 1, 2}, 0, 4, "Missing parameter: Standard_Parallel_1"},
      {43051, {0, 1, 3}, 0, 4, "Missing parameter: Central_Meridian"},
      {43026, {0, 1, 2, 5}, 1, 2, "Missing parameter: Latitude_Of_Origin"},
      {43038, {0, 1, 5, 6}, 0, 4, "Missing parameter: Central_Meridian"},
      // Albers and the equidistant conic: one standard parallel is enough.
      {43007, {0, 1, 2, 6, 4}, 1, 0, ""},
      {43027, {0, 1, 2, 3}, 1, 2, "Missing parameter: Latitude_Of_Origin"},
      {43007, {0, 1, 2, 6}, 0, 4, "Missing parameter: Standard_Parallel_1/Standard_Parallel_2"},
      // The azimuthals: a centre; the two points; the perspective's height.
      {43032, {0, 1, 2}, 1, 2, "Missing parameter: Latitude_Of_Origin"},
      {43033, {0, 1, 6}, 0, 4, "Missing parameter: Central_Meridian"},
      {43031, {0, 1, 8, 9, 3}, 0, 4, "Missing parameter: Latitude_Of_2nd_Point"},
      {43031, {8, 9, 3, 4}, 1, 2, "Missing parameter: False_Easting"},
      {43047, {0, 1, 10}, 0, 4, "Missing parameter: Latitude_Of_Center"},
      {43041, {0, 1, 10, 11}, 1, 0, ""},
      {43049, {0, 1, 10, 11}, 0, 4, "Missing parameter: Height"},
      // Web Mercator: the sphere type only deserves a warning.
      {43104, {0, 1, 2, 3}, 1, 2, "Missing parameter: Auxiliary_Sphere_Type"},
      {43104, {0, 1, 2, 12}, 0, 4, "Missing parameter: Standard_Parallel_1"},
      {43004, {0, 1, 3}, 0, 4, "Missing parameter: Central_Meridian"},
  };
  pe_parameter_t* any = pe_parameter_new("Any", 0.0);
  for (const Case& c : cases) {
    pe_parameter_t* entries[16] = {};
    std::string slots;
    for (int slot : c.present) {
      entries[slot] = any;
      slots += std::to_string(slot) + " ";
    }
    SCOPED_TRACE(std::to_string(c.code) + " with " + slots);
    pe_err_t err;
    pe_err_clear(&err);
    EXPECT_EQ(pe_projection_valid(entries, "My_System", c.code, &err), c.valid);
    EXPECT_EQ(err.severity, c.severity);
    EXPECT_STREQ(err.message, c.message);
    if (c.severity != 0) {
      EXPECT_EQ(err.number, 347);
      EXPECT_EQ(err.errclass, PE_ERR_CLASS_ARGUMENT);
      EXPECT_STREQ(err.function, "My_System");
    }
  }
  pe_parameter_del(any);
}

TEST(Methods_comp, equivalent_parameter_sets) {
  struct Case {
    int code;
    int slot;      // the slot in which the second set differs
    double value;  // its value there
    int same;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {43004, 5, 0.5, 1},                        // Mercator: a scale factor does not matter
      {43004, 3, 10.0, 0},                       // ... the standard parallel does
      {43004, 0, nan, 0},                        // a NaN never matches
      {43104, 12, 1.0, 0},                       // Web Mercator: the sphere type matters
      {43104, 6, 1.0, 1},  {43020, 4, 30.0, 1},  // Lambert: the parallels swapped
      {43020, 4, 31.0, 0}, {43020, 9, 1.0, 1},
      {43007, 4, 30.0, 1},  // Albers and the equidistant conic: the same
      {43027, 4, 30.0, 1}, {43007, 2, std::nextafter(0.0, 1.0), 0},
      {43027, 5, 2.0, 1},  // ... no scale factor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " slot " + std::to_string(c.slot));
    double a[16] = {};
    a[3] = 30.0;
    a[4] = 40.0;
    double b[16];
    std::copy(a, a + 16, b);
    if (c.slot == 4 && c.value == 30.0) b[3] = 40.0;
    b[c.slot] = c.value;
    const pe_prj_vector_t* v = pe_projlist_from_code(c.code);
    ASSERT_NE(v->comp, nullptr);
    EXPECT_EQ(v->comp(a, b), c.same);
  }
  EXPECT_EQ(pe_projlist_from_code(43001)->comp, nullptr);  // Plate_Carree has none
}

TEST(Methods_parm, lambert_latitude_of_origin_alone_gives_one_parallel) {
  const pe_prj_vector_t* lcc = pe_projlist_from_code(43020);
  ASSERT_NE(lcc->parm, nullptr);
  pe_parameter_t* any = pe_parameter_new("Any", 0.0);
  pe_parameter_t* entries[16] = {};
  double values[16] = {};
  entries[6] = any;
  values[6] = 45.0;
  lcc->parm(entries, values);
  EXPECT_EQ(values[3], 45.0);
  entries[3] = any;  // a stated parallel is left alone
  values[3] = 30.0;
  lcc->parm(entries, values);
  EXPECT_EQ(values[3], 30.0);
  pe_parameter_del(any);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
