#include "projection/conversions/geog_proj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/support/memory.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_gcs;

constexpr double kGeog_proj_deg_ = 0.017453292519943295;

// A probe projection: x = 1000 lon, y = 1000 lat (metres per radian), with
// the last call's arguments recorded, and switches for failing.
struct Geog_proj_probe_ {
  int constants_calls = 0;
  int constants_result = 1;
  int forward_result = -2;  // -2: count the pairs
  double parm[16] = {};
  const double* dvals = nullptr;
  std::vector<double> seen;  // the pairs as the routine received them
};
Geog_proj_probe_ geog_proj_probe_;

int probe_constants_(pe_constants_t* c, const double*, const double*) {
  ++geog_proj_probe_.constants_calls;
  if (geog_proj_probe_.constants_result < 0) return geog_proj_probe_.constants_result;
  auto* d = static_cast<double*>(pe_allocate_rtn(sizeof(double), 0, 0));
  d[0] = 42.0;
  pe_constants_dvals_set(c, d);
  return 1;
}

int probe_forward_(const double*, const double parm[16], int n, double* coord, int32_t*, double* dvals) {
  for (int i = 0; i < 16; ++i) geog_proj_probe_.parm[i] = parm[i];
  geog_proj_probe_.dvals = dvals;
  geog_proj_probe_.seen.assign(coord, coord + 2 * n);
  if (geog_proj_probe_.forward_result != -2) {
    for (int i = 0; i < 2 * n; ++i) coord[i] = -7.0;  // a failing routine may scribble
    return geog_proj_probe_.forward_result;
  }
  for (int i = 0; i < 2 * n; ++i) coord[i] *= 1000.0;
  return n;
}

int probe_inverse_(const double*, const double parm[16], int n, double* coord, int32_t*, double* dvals) {
  for (int i = 0; i < 16; ++i) geog_proj_probe_.parm[i] = parm[i];
  geog_proj_probe_.dvals = dvals;
  geog_proj_probe_.seen.assign(coord, coord + 2 * n);
  if (geog_proj_probe_.forward_result != -2) return geog_proj_probe_.forward_result;
  for (int i = 0; i < 2 * n; ++i) coord[i] /= 1000.0;
  return n;
}

// A system on the probe in feet, false easting 500000 ft, false northing
// 1000 ft; with_constants gives the probe its constants routine.
pe_projcs_t* probe_system_(bool with_constants) {
  pe_projection_t* projection = pe_projection_new("Probe", probe_forward_, probe_inverse_, nullptr);
  if (with_constants) projection->constfunc = probe_constants_;
  pe_parameter_t* parameters[16] = {};
  parameters[0] = pe_parmlist_parameter_from_code_value(100001, 500000.0, nullptr);
  parameters[1] = pe_parmlist_parameter_from_code_value(100002, 1000.0, nullptr);
  parameters[2] = pe_parmlist_parameter_from_code_value(100010, 9.0, nullptr);
  pe_projcs_t* pcs = pe_projcs_new("Probe_Feet", pe_geogcs_from_string(wgs84_gcs.c_str()), projection, parameters,
                                   pe_linunit_new("Foot", 0.3048));
  EXPECT_NE(pcs, nullptr);
  return pcs;
}

class Geog_proj : public ::testing::Test {
 protected:
  void SetUp() override {
    geog_proj_probe_ = Geog_proj_probe_();
    pcs_ = probe_system_(true);
  }
  void TearDown() override { pe_projcs_del(pcs_); }
  pe_projcs_t* pcs_ = nullptr;
};

TEST_F(Geog_proj, units_false_origin_and_clamping) {
  double coord[] = {9.0, 0.0, 10.0, 95.0, -20.0, -100.0, 1.0, NAN};
  ASSERT_EQ(pe_geog_to_proj(pcs_, 4, coord), 4);
  // The routine saw radians, latitudes clamped (NaN kept), the longitude unreduced.
  EXPECT_DOUBLE_EQ(geog_proj_probe_.seen[2], 10.0 * kGeog_proj_deg_);
  EXPECT_DOUBLE_EQ(geog_proj_probe_.seen[3], 1.5707963267948966);
  EXPECT_DOUBLE_EQ(geog_proj_probe_.seen[5], -1.5707963267948966);
  EXPECT_TRUE(std::isnan(geog_proj_probe_.seen[7]));
  // The parameter array: angles in radians, false origin in metres.
  EXPECT_DOUBLE_EQ(geog_proj_probe_.parm[0], 500000.0 * 0.3048);
  EXPECT_DOUBLE_EQ(geog_proj_probe_.parm[2], 9.0 * kGeog_proj_deg_);
  EXPECT_DOUBLE_EQ(geog_proj_probe_.parm[5], 1.0);
  EXPECT_EQ(geog_proj_probe_.dvals[0], 42.0);
  // (1000 lon + false easting in metres) back in feet.
  EXPECT_DOUBLE_EQ(coord[0], (9000.0 * kGeog_proj_deg_ + 500000.0 * 0.3048) / 0.3048);
  EXPECT_DOUBLE_EQ(coord[1], 1000.0);
  EXPECT_TRUE(std::isnan(coord[7]));

  ASSERT_EQ(pe_proj_to_geog(pcs_, 4, coord), 4);
  EXPECT_NEAR(coord[0], 9.0, 1e-12);
  EXPECT_NEAR(coord[1], 0.0, 1e-12);
  EXPECT_NEAR(coord[3], 90.0, 1e-12);
  EXPECT_NEAR(coord[5], -90.0, 1e-12);
  // The constants were made once, by the first conversion.
  EXPECT_EQ(geog_proj_probe_.constants_calls, 1);
}

TEST_F(Geog_proj, centre_of_the_longitudes) {
  const double lons[] = {-170.0, -10.0, 10.0, 170.0};
  for (double centre : {180.0, 0.0, 1e-14}) {
    SCOPED_TRACE(centre);
    double coord[8];
    for (int i = 0; i < 4; ++i) {
      coord[2 * i] = lons[i];
      coord[2 * i + 1] = 30.0;
    }
    ASSERT_EQ(pe_geog_to_proj(pcs_, 4, coord), 4);
    ASSERT_EQ(pe_proj_to_geog_center(pcs_, 4, coord, centre), 4);
    for (int i = 0; i < 4; ++i) {
      const double expected = centre == 180.0 && lons[i] < 0 ? lons[i] + 360.0 : lons[i];
      EXPECT_NEAR(coord[2 * i], expected, 1e-9);
    }
  }
}

int untouched_failure_(const double*, const double*, int, double*, int32_t*, double*) { return 0; }

TEST_F(Geog_proj, failing_routine_gives_the_input_back) {
  // A routine that converts nothing: the input comes back in degrees, its
  // latitudes clamped to a quarter turn.
  pe_projcs_projection(pcs_)->forward = untouched_failure_;
  double input[] = {10.0, 95.0, -20.0, -100.0};
  EXPECT_EQ(pe_geog_to_proj(pcs_, 2, input), 0);
  const double expected[] = {10.0, 90.0, -20.0, -90.0};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(input[i], expected[i], 1e-12) << i;

  // What a failing inverse leaves comes back in the caller's units.
  geog_proj_probe_.forward_result = 0;
  double xy[] = {600000.0, 2000.0};
  EXPECT_EQ(pe_proj_to_geog(pcs_, 1, xy), 0);
  EXPECT_NEAR(xy[0], 600000.0, 1e-9);
  EXPECT_NEAR(xy[1], 2000.0, 1e-9);
}

TEST_F(Geog_proj, bad_arguments_and_empty_arrays) {
  double coord[] = {1.0, 2.0};
  pe_geogcs_t* gcs = pe_geogcs_from_string(wgs84_gcs.c_str());
  EXPECT_EQ(pe_geog_to_proj(pcs_, -1, coord), -1);
  EXPECT_EQ(pe_geog_to_proj(pcs_, 1, nullptr), -1);
  EXPECT_EQ(pe_geog_to_proj(reinterpret_cast<pe_projcs_t*>(gcs), 1, coord), -1);
  EXPECT_EQ(pe_proj_to_geog_center(pcs_, -1, coord, 0.0), -1);
  EXPECT_EQ(pe_proj_to_geog(nullptr, 1, coord), -1);
  EXPECT_EQ(pe_proj_geog(pcs_, 1, coord, 2), 0);
  EXPECT_EQ(coord[0], 1.0);
  EXPECT_EQ(coord[1], 2.0);
  EXPECT_TRUE(geog_proj_probe_.seen.empty());
  // n = 0 reaches the routine, which answers for the empty array.
  EXPECT_EQ(pe_geog_to_proj(pcs_, 0, coord), 0);
  EXPECT_EQ(pe_proj_geog(pcs_, 0, coord, 0), 0);
  EXPECT_EQ(coord[0], 1.0);
  EXPECT_EQ(geog_proj_probe_.constants_calls, 1);
  pe_geogcs_del(gcs);
}

TEST_F(Geog_proj, constants_failing_once_fail_for_good) {
  geog_proj_probe_.constants_result = -1;
  double coord[] = {10.0, 20.0};
  EXPECT_EQ(pe_geog_to_proj(pcs_, 1, coord), 0);
  EXPECT_EQ(pe_proj_to_geog(pcs_, 1, coord), 0);
  EXPECT_EQ(pe_projcs_constants_status(pcs_), -1);
  EXPECT_EQ(geog_proj_probe_.constants_calls, 1);  // not retried
  EXPECT_EQ(coord[0], 10.0);
  EXPECT_EQ(coord[1], 20.0);
  // Unloading clears the failure; the next conversion loads again.
  geog_proj_probe_.constants_result = 1;
  pe_projcs_unload_constants(pcs_);
  EXPECT_EQ(pe_geog_to_proj(pcs_, 1, coord), 1);
  EXPECT_EQ(geog_proj_probe_.constants_calls, 2);
}

TEST(Geog_proj_no_constants, routines_get_null_arrays) {
  geog_proj_probe_ = Geog_proj_probe_();
  pe_projcs_t* pcs = probe_system_(false);
  double coord[] = {9.0, 0.0};
  ASSERT_EQ(pe_geog_to_proj(pcs, 1, coord), 1);
  EXPECT_EQ(geog_proj_probe_.dvals, nullptr);
  EXPECT_EQ(pe_projcs_constants_status(pcs), 2);
  // Without a routine the conversion cannot run.
  pe_projcs_projection(pcs)->inverse = nullptr;
  pe_projcs_projection(pcs)->forward = nullptr;
  EXPECT_EQ(pe_geog_to_proj(pcs, 1, coord), 0);
  EXPECT_EQ(pe_proj_to_geog(pcs, 1, coord), 0);
  pe_projcs_del(pcs);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
