/*
 * Runs coordinate pairs between two geographic systems and checks what comes back in the caller's
 * arrays. gt_ joins two systems, written as text by gcs_, with a method into the transformation
 * under test, which is then run forward (0) or back (1). Pairs are longitude then latitude in the
 * unit of their own system, while a method's routine gets radians. Where those inner values
 * matter, the method is built on probe_fwd_, which leaves them in the shared geog_geog_probe_. The
 * fixture resets that record before each test, so its counts cover one test.
 */
#include "projection/conversions/geog_geog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

constexpr double kGeog_geog_deg_ = 0.017453292519943295;

// A probe method: records what it is handed and changes nothing.
struct Geog_geog_probe_ {
  int calls = 0;
  int constants_calls = 0;
  double parm[16] = {};
  // A copy, because the caller's array is converted in place again once the routine has returned.
  std::vector<double> seen;
  // Just the address, compared to see that the caller's own array was handed on. It may dangle
  // after the call, so don't read through it.
  const double* heights = nullptr;
};
Geog_geog_probe_ geog_geog_probe_;

// Serves as forward and inverse alike. Returning n reports all points as converted, and since the
// pairs are left alone, any change a test sees comes from the unit and meridian steps around the
// routine.
int probe_fwd_(pe_geogtran_t*, const double*, const double*, const double* parm, int n, double* coord,
               double* heights) {
  ++geog_geog_probe_.calls;
  for (int i = 0; i < 16; ++i) geog_geog_probe_.parm[i] = parm[i];
  geog_geog_probe_.seen.assign(coord, coord + 2 * n);
  geog_geog_probe_.heights = heights;
  return n;
}

// The longer signature that pe_method_new takes. It drops the extra arguments and records through
// probe_fwd_, so both forms are checked in the same way.
int probe_plain_(const double*, const double*, const double* parm, void*, int n, double* coord, double* heights, void*,
                 void*, void*) {
  return probe_fwd_(nullptr, nullptr, nullptr, parm, n, coord, heights);
}

// A constants routine that fails. The negative result reports the failure, and the counter shows
// whether loading is tried again.
int missing_grid_(pe_constants_t*, const char*, int, const pe_gcs_extent_t*) {
  ++geog_geog_probe_.constants_calls;
  return -1;
}

// pm and unit go into the text unchanged, so unit has to be a complete UNIT clause. The spheroid
// is fixed, which leaves name, datum, prime meridian and unit as the differences between systems.
std::string gcs_(const char* name, const char* datum, const char* pm, const char* unit) {
  return std::string("GEOGCS[\"") + name + "\",DATUM[\"" + datum +
         "\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"PM\"," + pm + "]," + unit + "]";
}

const char* degree_ = "UNIT[\"Degree\",0.0174532925199433]";

// The first three systems share datum D_A and differ in meridian or unit; other_datum_ names D_B,
// which is enough to count as a different datum.
const std::string degrees_ = gcs_("GCS_A", "D_A", "0.0", degree_);
const std::string degrees_east_ = gcs_("GCS_A_East", "D_A", "2.5", degree_);
const std::string grads_east_ = gcs_("GCS_A_Grad", "D_A", "2.5", "UNIT[\"Grad\",0.01570796326794897]");
const std::string other_datum_ = gcs_("GCS_B", "D_B", "0.0", degree_);

// Null parameters become an array of 16 null entries. Tests delete just the returned object and
// leave the systems, method and parameters passed in to it.
pe_geogtran_t* gt_(const std::string& gcs1, const std::string& gcs2, pe_method_t* method,
                   pe_parameter_t* parameters[16] = nullptr) {
  pe_parameter_t* none[16] = {};
  pe_err_t err;
  pe_geogtran_t* gt =
      pe_geogtran_new_errext("T", pe_geogcs_from_string(gcs1.c_str()), pe_geogcs_from_string(gcs2.c_str()), method,
                             parameters != nullptr ? parameters : none, &err);
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value. A null result therefore still reaches the caller.
  EXPECT_NE(gt, nullptr) << err.message;
  return gt;
}

class Geog_geog : public ::testing::Test {
 protected:
  void SetUp() override { geog_geog_probe_ = Geog_geog_probe_(); }
};

// A right angle is 100 grads, so 90 degrees becomes 100. The second system's 2.5 degree meridian
// is ignored; applying it would give 87.5 degrees, or about 97.2 grads. Longitude -180 stays at
// -200, without being wrapped.
TEST_F(Geog_geog, null_changes_only_units) {
  pe_geogtran_t* gt = gt_(degrees_, grads_east_, pe_methlist_method_from_name("Null", nullptr));
  double coord[] = {90.0, 45.0, -180.0, 91.0};
  ASSERT_EQ(pe_geog1_to_geog2(gt, 2, coord, nullptr), 2);
  EXPECT_NEAR(coord[0], 100.0, 1e-12);
  EXPECT_NEAR(coord[1], 50.0, 1e-12);
  EXPECT_NEAR(coord[2], -200.0, 1e-12);
  EXPECT_NEAR(coord[3], 100.0, 1e-12);  // clamped to the pole
  ASSERT_EQ(pe_geog2_to_geog1(gt, 2, coord, nullptr), 2);
  EXPECT_NEAR(coord[0], 90.0, 1e-12);
  EXPECT_NEAR(coord[1], 45.0, 1e-12);
  pe_geogtran_del(gt);
}

TEST_F(Geog_geog, longitude_rotation) {
  // The registry's rotation: a point on the first system's meridian, which
  // lies 2.5 degrees east, is 2.5 degrees east of Greenwich.
  pe_geogtran_t* gt = gt_(degrees_east_, degrees_, pe_methlist_method_from_code(9601, nullptr));
  double coord[] = {0.0, 10.0, 179.0, -10.0};
  ASSERT_EQ(pe_geog_to_geog(gt, 2, coord, nullptr, 0), 2);
  EXPECT_NEAR(coord[0], 2.5, 1e-12);
  EXPECT_NEAR(coord[1], 10.0, 1e-12);
  // 179 + 2.5 = 181.5, which is past the half turn and wraps to -178.5.
  EXPECT_NEAR(coord[2], -178.5, 1e-12);
  ASSERT_EQ(pe_geog_to_geog(gt, 2, coord, nullptr, 1), 2);
  EXPECT_NEAR(coord[0], 0.0, 1e-12);
  // The way back wraps too: -178.5 - 2.5 = -181, which is 179 again.
  EXPECT_NEAR(coord[2], 179.0, 1e-12);
  pe_geogtran_del(gt);

  // A method of the caller's under that name gets the rotation in slot 5.
  gt = gt_(degrees_east_, degrees_, pe_method_ext_new("Longitude_Rotation", probe_fwd_, probe_fwd_));
  double point[] = {0.0, 0.0};
  pe_geog_to_geog(gt, 1, point, nullptr, 0);
  // The routine isn't told the direction, so the sign of the slot carries it: about 0.0436 radians
  // forward and the negative of that for the inverse.
  EXPECT_DOUBLE_EQ(geog_geog_probe_.parm[5], 2.5 * kGeog_geog_deg_);
  pe_geog_to_geog(gt, 1, point, nullptr, 1);
  EXPECT_DOUBLE_EQ(geog_geog_probe_.parm[5], -2.5 * kGeog_geog_deg_);
  pe_geogtran_del(gt);

  // Different datums: nothing is done.
  gt = gt_(degrees_east_, other_datum_, pe_methlist_method_from_code(9601, nullptr));
  double untouched[] = {1.0, 2.0};
  // Zero means no points converted, as distinct from the -1 given for bad arguments.
  EXPECT_EQ(pe_geog_to_geog(gt, 1, untouched, nullptr, 0), 0);
  EXPECT_EQ(untouched[0], 1.0);
  EXPECT_EQ(untouched[1], 2.0);
  pe_geogtran_del(gt);
}

TEST_F(Geog_geog, general_path_units_and_prime_meridians) {
  pe_parameter_t* parameters[16];
  pe_method_t* position_vector = pe_method_ext_new("Position_Vector", probe_fwd_, probe_fwd_);
  // The array starts uninitialised, so this call must come before any entry is used, and the test
  // stops here if the count is wrong.
  ASSERT_EQ(pe_method_defaults(position_vector, parameters), 7);
  pe_parameter_value_set(parameters[0], 10.0);
  pe_parameter_value_set(parameters[3], 1.0);
  pe_parameter_value_set(parameters[6], 2.0);
  pe_geogtran_t* gt = gt_(degrees_east_, other_datum_, position_vector, parameters);
  double coord[] = {179.0, 91.0};
  double heights[] = {12.0};
  ASSERT_EQ(pe_geog_to_geog(gt, 1, coord, heights, 0), 1);
  // Slots reach the routine in base units: the shift of 10 stays as it is, 1 arc-second becomes
  // about 4.85e-6 radians, and 2 parts per million becomes 2e-6.
  EXPECT_DOUBLE_EQ(geog_geog_probe_.parm[0], 10.0);
  EXPECT_DOUBLE_EQ(geog_geog_probe_.parm[3], 4.84813681109536e-6);
  EXPECT_DOUBLE_EQ(geog_geog_probe_.parm[6], 2e-6);
  EXPECT_EQ(geog_geog_probe_.heights, heights);
  // Greenwich longitudes reduced into -pi..pi; the latitude clamped.
  EXPECT_NEAR(geog_geog_probe_.seen[0], -178.5 * kGeog_geog_deg_, 1e-15);
  EXPECT_DOUBLE_EQ(geog_geog_probe_.seen[1], 1.5707963267948966);
  EXPECT_NEAR(coord[0], -178.5, 1e-12);
  EXPECT_NEAR(coord[1], 90.0, 1e-12);
  // Back: the output side's prime meridian comes off again.
  ASSERT_EQ(pe_geog_to_geog(gt, 1, coord, nullptr, 1), 1);
  // -178.5 less the first system's 2.5 is -181, wrapped to 179.
  EXPECT_NEAR(coord[0], 179.0, 1e-12);
  pe_geogtran_del(gt);

  // Geographic_2D_Offset takes its offsets in radians.
  pe_parameter_t* offsets[16] = {};
  offsets[10] = pe_parmlist_parameter_from_code_value(100051, 3600.0, nullptr);
  offsets[11] = pe_parmlist_parameter_from_code_value(100052, 0.0, nullptr);
  gt = gt_(degrees_, degrees_, pe_method_ext_new("Geographic_2D_Offset", probe_fwd_, probe_fwd_), offsets);
  pe_geog_to_geog(gt, 1, coord, nullptr, 0);
  // 3600 arc-seconds make one degree, about 0.01745 radians.
  EXPECT_NEAR(geog_geog_probe_.parm[10], kGeog_geog_deg_, 1e-17);
  pe_geogtran_del(gt);
}

TEST_F(Geog_geog, plain_routines_of_a_callers_method) {
  pe_geogtran_t* gt = gt_(degrees_east_, degrees_, pe_method_new("Mine", probe_plain_, probe_plain_));
  double coord[] = {0.0, 0.0};
  ASSERT_EQ(pe_geog_to_geog(gt, 1, coord, nullptr, 0), 1);
  // Both systems share a datum, yet the routine still runs, with the 2.5 degree meridian already
  // added to longitude 0.
  EXPECT_NEAR(geog_geog_probe_.seen[0], 2.5 * kGeog_geog_deg_, 1e-16);  // the general path
  pe_geogtran_del(gt);
}

TEST_F(Geog_geog, missing_grid_fails_every_call_untouched) {
  pe_method_t* grid = pe_method_new_extended("NTv2", probe_fwd_, probe_fwd_, missing_grid_, nullptr, nullptr);
  // The name alone determines the code, even though the routines are the probe's.
  ASSERT_EQ(pe_method_code(grid), 9615);
  pe_parameter_t* parameters[16] = {};
  parameters[15] = pe_parameter_new("Dataset_conus", 0.0);
  pe_geogtran_t* gt = gt_(degrees_, other_datum_, grid, parameters);
  for (int call = 0; call < 3; ++call) {
    double coord[] = {10.0, 20.0};
    // call % 2 runs forward, back, forward, so the failure is seen to hold in both directions.
    EXPECT_EQ(pe_geog_to_geog(gt, 1, coord, nullptr, call % 2), -1);
    EXPECT_EQ(coord[0], 10.0);
    EXPECT_EQ(coord[1], 20.0);
  }
  // Three conversions but one load: the first failure is remembered, and the method's routine is
  // never reached.
  EXPECT_EQ(geog_geog_probe_.constants_calls, 1);
  EXPECT_EQ(geog_geog_probe_.calls, 0);
  EXPECT_EQ(pe_geogtran_constants_status(gt), -1);
  pe_geogtran_del(gt);
}

TEST_F(Geog_geog, bad_arguments_missing_routines_and_empty_arrays) {
  pe_geogtran_t* gt = gt_(degrees_, other_datum_, pe_method_ext_new("Mine", probe_fwd_, probe_fwd_));
  double coord[] = {1.0, 2.0};
  EXPECT_EQ(pe_geog_to_geog(gt, -1, coord, nullptr, 0), -1);
  EXPECT_EQ(pe_geog_to_geog(gt, 1, nullptr, nullptr, 0), -1);
  EXPECT_EQ(pe_geog_to_geog(nullptr, 1, coord, nullptr, 0), -1);
  EXPECT_EQ(pe_geog_to_geog(gt, 0, coord, nullptr, 0), 0);
  // The count of one also proves that the three refused calls above stopped before the routine.
  EXPECT_EQ(geog_geog_probe_.calls, 1);  // the routine answers for the empty array
  pe_geogtran_del(gt);

  // Without a pair of routines in either form the conversion cannot run.
  pe_method_t* half = pe_method_ext_new("Mine", probe_fwd_, probe_fwd_);
  // Takes away the inverse alone. The forward call below still converts nothing, because the
  // routines are accepted as a pair, whichever direction is asked for.
  half->inverse_ext = nullptr;
  gt = gt_(degrees_, other_datum_, half);
  EXPECT_EQ(pe_geog_to_geog(gt, 1, coord, nullptr, 0), 0);
  EXPECT_EQ(coord[0], 1.0);
  pe_geogtran_del(gt);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
