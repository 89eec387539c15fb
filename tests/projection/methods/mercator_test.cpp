#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/core/projlist.h"
#include "projection/errors/errors.h"
#include "projection/factory/factory.h"
#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "projection/objects/constants.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;
using Test_support::wgs84_gcs;
using namespace Method_test;

struct Mercator_oracle_case_ {
  const char* definition;
  double a, e2;
  double lambda0, phi1;  // degrees
};

// Against the peer's Mercator on the same definitions, forward to 1e-6 m
// and back to the input within 1e-9 degrees.
TEST(Mercator, agrees_with_the_oracle) {
  const Mercator_oracle_case_ cases[] = {
      {"+proj=merc +R=6371000 +lon_0=0", 6371000.0, 0.0, 0.0, 0.0},
      {"+proj=merc +R=6371000 +lon_0=-75 +lat_ts=33", 6371000.0, 0.0, -75.0, 33.0},
      {"+proj=merc +ellps=WGS84 +lon_0=0", wgs84_a, wgs84_e2, 0.0, 0.0},
      {"+proj=merc +ellps=WGS84 +lon_0=110 +lat_ts=-41", wgs84_a, wgs84_e2, 110.0, -41.0},
      {"+proj=merc +ellps=clrk66 +lon_0=10 +lat_ts=20", 6378206.4, 0.006768657997291094, 10.0, 20.0},
  };
  for (const Mercator_oracle_case_& c : cases) {
    SCOPED_TRACE(c.definition);
    double parm[16] = {};
    parm[2] = c.lambda0 * kDeg;
    parm[3] = c.phi1 * kDeg;
    Routines mercator(pe_prj_mercator_vector, c.a, c.e2, parm);
    Peer_projection oracle(c.definition);
    ASSERT_TRUE(oracle.valid());
    std::vector<double> input = grid(c.lambda0 - 179.0, c.lambda0 + 179.0, -85.0, 85.0, 2.5);
    std::vector<double> ours = input, theirs = input;
    ASSERT_EQ(mercator.forward(&ours), static_cast<int>(input.size() / 2));
    oracle.forward(&theirs);
    EXPECT_LT(max_difference(ours, theirs), 1e-6);
    ASSERT_EQ(mercator.inverse(&ours), static_cast<int>(input.size() / 2));
    for (size_t i = 0; i < input.size(); i += 2) {
      ours[i] = pe_delta_center(ours[i], input[i]);  // the inverse answers in -pi..pi
    }
    EXPECT_LT(max_difference(ours, input), 1e-9 * kDeg);
  }
}

TEST(Mercator, poles_longitudes_and_standard_parallels) {
  const double r = 6371000.0;
  double parm[16] = {};
  parm[2] = 0.3;
  Routines sphere(pe_prj_mercator_vector, r, 0.0, parm);
  std::vector<double> pts = {0.8, 0.0,        0.3, 45 * kDeg, 0.3, (M_PI / 2), 0.3, -(M_PI / 2), 0.3 + 3 * M_PI,
                             0.0, 0.3 + M_PI, 0.0};
  ASSERT_EQ(sphere.forward(&pts), 6);
  EXPECT_DOUBLE_EQ(pts[0], 0.5 * r);
  EXPECT_NEAR(pts[1], 0.0, 1e-9);  // tan(pi/4) rounds below 1
  EXPECT_DOUBLE_EQ(pts[3], r * std::log(std::tan(67.5 * kDeg)));
  EXPECT_DOUBLE_EQ(pts[5], r * std::log(366869134531383.0));
  EXPECT_DOUBLE_EQ(pts[7], r * std::log(2.7755575615628914e-15));
  EXPECT_DOUBLE_EQ(pts[8], pts[10]);

  // A standard parallel of 60 degrees halves every coordinate on a sphere.
  parm[3] = 60 * kDeg;
  Routines sixty(pe_prj_mercator_vector, r, 0.0, parm);
  std::vector<double> half = {1.0, 0.7};
  std::vector<double> full = half;
  sixty.forward(&half);
  sphere.forward(&full);
  EXPECT_NEAR(half[0], 0.5 * full[0], 1e-6);
  EXPECT_NEAR(half[1], 0.5 * full[1], 1e-6);

  // On the ellipsoid the pole is its substitute latitude, finite.
  parm[3] = 0.0;
  Routines ellipsoid(pe_prj_mercator_vector, wgs84_a, wgs84_e2, parm);
  std::vector<double> poles = {0.3, (M_PI / 2), 0.3, 1.570796326794891, 0.3, -(M_PI / 2)};
  ellipsoid.forward(&poles);
  EXPECT_EQ(poles[1], poles[3]);
  EXPECT_TRUE(std::isfinite(poles[5]));

  // No constants given: the same results, built and freed inside the call.
  std::vector<double> loaded = {1.0, 0.5, -2.0, -1.2}, temporary = loaded;
  ellipsoid.forward(&loaded);
  ellipsoid.forward(&temporary, false);
  EXPECT_EQ(loaded, temporary);
  ellipsoid.inverse(&loaded);
  ellipsoid.inverse(&temporary, false);
  EXPECT_EQ(loaded, temporary);
  // NaN in, NaN out; the two sides of the meridian opposite the central
  // one are one line.
  std::vector<double> odd = {NAN, 0.5, 0.5, NAN, M_PI, 0.0, -M_PI, 0.0};
  ellipsoid.forward(&odd);
  EXPECT_TRUE(std::isnan(odd[0]));
  EXPECT_TRUE(std::isnan(odd[3]));
  EXPECT_DOUBLE_EQ(odd[4], wgs84_a * (M_PI - 0.3));
  EXPECT_NEAR(odd[6], odd[4], 1e-6);
  std::vector<double> none;
  EXPECT_EQ(ellipsoid.forward(&none), 0);
  EXPECT_EQ(ellipsoid.constants_result(), 20);
  EXPECT_EQ(sphere.constants_result(), 2);
}

// No one-parallel form: the scale comes from Standard_Parallel_1 alone, a
// Scale_Factor never stands in for it, and the comparison looks at the
// false origin, the central meridian and the standard parallel only.
TEST(Mercator, scale_from_the_standard_parallel_only) {
  EXPECT_EQ(pe_prj_mercator_vector.parm, nullptr);
  pe_projection_t* mercator = pe_projlist_projection_from_code(43004, nullptr);
  EXPECT_EQ(pe_projlist_get_parmfunc(mercator), nullptr);
  pe_projection_del(mercator);

  double parm[16] = {};
  parm[5] = 0.9996;
  Routines ignored(pe_prj_mercator_vector, wgs84_a, wgs84_e2, parm);
  EXPECT_DOUBLE_EQ(ignored.dvals()[1], wgs84_a);

  pe_parameter_t* entries[16] = {};
  pe_parameter_t* p = pe_parameter_new("x", 0.0);
  entries[0] = entries[1] = entries[2] = entries[5] = p;
  pe_err_t err;
  pe_err_clear(&err);
  EXPECT_EQ(pe_prj_mercator_vector.valid(entries, "M", &err), 0);
  EXPECT_EQ(err.severity, PE_ERR_ERROR);
  EXPECT_STREQ(err.message, "Missing parameter: Standard_Parallel_1");
  entries[3] = p;
  pe_err_clear(&err);
  EXPECT_EQ(pe_prj_mercator_vector.valid(entries, "M", &err), 1);
  EXPECT_EQ(err.severity, 0);
  pe_parameter_del(p);

  const struct {
    int slot;
    double value;
    int equal;
  } changes[] = {{0, 1.0, 0}, {1, 1.0, 0}, {2, 1.0, 0},  {3, 1e-12, 0}, {4, 1.0, 1},
                 {5, 0.5, 1}, {6, 1.0, 1}, {15, 1.0, 1}, {0, NAN, 0}};
  for (const auto& c : changes) {
    double a[16] = {}, b[16] = {};
    a[3] = b[3] = 0.3;
    b[c.slot] += c.value;
    EXPECT_EQ(pe_prj_mercator_vector.comp(a, b), c.equal) << c.slot;
  }
}

std::string web_mercator_(double type) {
  return std::string("PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",") + wgs84_gcs +
         ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
         "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\"," +
         std::to_string(type) + "],UNIT[\"Meter\",1.0]]";
}

// The built-in systems of a scale factor on the natural origin carry the
// latitude of that scale as their standard parallel.
TEST(Mercator, built_in_scale_factor_systems) {
  const struct {
    int code;
    double k0;
  } cases[] = {{3001, 0.997}, {3395, 1.0}, {3785, 1.0}, {2934, 0.997}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    pe_projcs_t* pcs = pe_factory_projcs(c.code);
    ASSERT_NE(pcs, nullptr);
    ASSERT_GE(pe_projcs_load_constants(pcs), 0);
    EXPECT_NEAR(pe_constants_dvals(pe_projcs_constants(pcs))[0], c.k0, 1e-13);
    pe_projcs_del(pcs);
  }
}

// A Mercator with a scale factor and no standard parallel is refused: the
// Mercator needs its standard parallel. (OGC's Mercator_1SP, which states
// the scale factor, is given the parallel of that scale as it is read.)
TEST(Mercator, one_parallel_system_is_refused) {
  const std::string text = std::string("PROJCS[\"World_Mercator_1SP\",") + wgs84_gcs +
                           ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],"
                           "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
                           "PARAMETER[\"Scale_Factor\",0.997],PARAMETER[\"Latitude_Of_Origin\",0.0],"
                           "UNIT[\"Meter\",1.0]]";
  pe_err_t err;
  pe_projcs_t* pcs = pe_projcs_from_string_auth_errext(text.c_str(), "PostGIS", &err);
  EXPECT_EQ(pcs, nullptr);
  EXPECT_EQ(err.number, 347);
  EXPECT_STREQ(err.message, "Missing parameter: Standard_Parallel_1");
  pe_projcs_del(pcs);
}

TEST(Mercator_auxiliary_sphere, web_mercator_through_the_pipeline) {
  pe_projcs_t* pcs = pe_projcs_from_string(web_mercator_(0.0).c_str());
  ASSERT_NE(pcs, nullptr);
  double point[] = {10.0, 50.0};
  ASSERT_EQ(pe_geog_to_proj(pcs, 1, point), 1);
  EXPECT_NEAR(point[0], 1113194.907933, 1e-6);
  EXPECT_NEAR(point[1], 6446275.841017, 1e-6);
  ASSERT_EQ(pe_proj_to_geog(pcs, 1, point), 1);
  EXPECT_NEAR(point[0], 10.0, 1e-9);
  EXPECT_NEAR(point[1], 50.0, 1e-9);

  // The web map's sphere against the peer's, over the world.
  Peer_projection oracle("+proj=merc +a=6378137 +b=6378137");
  std::vector<double> degrees, radians;
  for (double lat = -85.0; lat <= 85.0; lat += 5.0)
    for (double lon = -180.0; lon <= 180.0; lon += 7.5) {
      degrees.insert(degrees.end(), {lon, lat});
      radians.insert(radians.end(), {lon * kDeg, lat * kDeg});
    }
  const int n = static_cast<int>(degrees.size() / 2);
  ASSERT_EQ(pe_geog_to_proj(pcs, n, degrees.data()), n);
  oracle.forward(&radians);
  for (size_t i = 0; i < degrees.size(); i += 2) {
    if (std::fabs(radians[i]) > 2.0e7) continue;  // the peer wraps 180 to -180
    EXPECT_NEAR(degrees[i], radians[i], 1e-6);
    EXPECT_NEAR(degrees[i + 1], radians[i + 1], 1e-6);
  }
  pe_projcs_del(pcs);
}

TEST(Mercator_auxiliary_sphere, sphere_types) {
  const double a = wgs84_a, e2 = wgs84_e2;
  const double b = a * std::sqrt(1.0 - e2);
  const double authalic = pe_auth_r(a, e2);
  const struct {
    double type;
    double radius;
  } cases[] = {{0.0, a},           {1.0, b}, {2.0, authalic}, {3.0, authalic},
               {2.9995, authalic}, {4.0, a}, {-1.0, a},       {-0.5, a}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    double parm[16] = {};
    parm[12] = c.type;
    Routines auxs(pe_prj_mercator_auxs_vector, a, e2, parm);
    std::vector<double> point = {1.0, 0.0};
    ASSERT_EQ(auxs.forward(&point), 1);
    EXPECT_NEAR(point[0], c.radius, 1e-6);
    // Types other than 3 are the base Mercator on the sphere {R, 0}.
    if (c.type < 2.999) {
      Peer_projection oracle("+proj=merc +R=" + std::to_string(c.radius));
      std::vector<double> ours = grid(-170, 170, -80, 80, 20), theirs = ours;
      const double r = std::stod(std::to_string(c.radius));
      Routines base(pe_prj_mercator_vector, r, 0.0, parm);
      base.forward(&theirs);
      auxs.forward(&ours);
      EXPECT_LT(max_difference(ours, theirs), 1e-3);  // the oracle's radius is printed to 1e-6
    }
  }

  // Type 3: latitudes authalic, the standard parallel too (and left so in
  // the parameter array); the inverse gives geodetic latitudes back.
  double parm[16] = {};
  parm[3] = 0.5;
  parm[12] = 3.0;
  Routines type3(pe_prj_mercator_auxs_vector, a, e2, parm);
  double array[16];
  for (int i = 0; i < 16; ++i) array[i] = parm[i];
  double point[] = {0.0, 0.7};
  ASSERT_EQ(pe_prj_mercator_auxs_vector.forward(type3.sphere(), array, 1, point, nullptr, nullptr), 1);
  const double beta1 = pe_phi_to_beta(e2, 0.5);
  EXPECT_NEAR(array[3], beta1, 1e-15);
  EXPECT_NEAR(point[1], authalic * std::cos(beta1) * std::log(std::tan(M_PI / 4 + pe_phi_to_beta(e2, 0.7) / 2)), 1e-6);
  std::vector<double> pts = {0.2, 0.0, 0.2, 0.7, -0.4, -1.2, 0.1, M_PI / 2};
  const std::vector<double> input = pts;
  type3.forward(&pts);
  type3.inverse(&pts);
  EXPECT_LT(max_difference(pts, input), 1e-12);

  // A sphere record: the base as it stands, whatever the type, the array
  // untouched.
  double sphere_parm[16] = {};
  sphere_parm[3] = 0.5;
  sphere_parm[12] = 3.0;
  Routines on_sphere(pe_prj_mercator_auxs_vector, 6371000.0, 0.0, sphere_parm);
  Routines base(pe_prj_mercator_vector, 6371000.0, 0.0, sphere_parm);
  std::vector<double> ours = {1.0, 0.7}, theirs = ours;
  on_sphere.forward(&ours);
  base.forward(&theirs);
  EXPECT_EQ(ours, theirs);
  for (int i = 0; i < 16; ++i) array[i] = sphere_parm[i];
  double p2[] = {1.0, 0.7};
  pe_prj_mercator_auxs_vector.forward(on_sphere.sphere(), array, 1, p2, nullptr, nullptr);
  EXPECT_EQ(array[3], 0.5);
}

TEST(Mercator_auxiliary_sphere, validation_and_comparison) {
  pe_parameter_t* p = pe_parameter_new("x", 0.0);
  pe_parameter_t* entries[16] = {p, p, p, p};
  pe_err_t err;
  pe_err_clear(&err);
  EXPECT_EQ(pe_prj_mercator_auxs_vector.valid(entries, "W", &err), 1);
  EXPECT_EQ(err.severity, PE_ERR_WARNING);
  EXPECT_STREQ(err.message, "Missing parameter: Auxiliary_Sphere_Type");
  pe_parameter_del(p);
  double a[16] = {}, b[16] = {};
  b[5] = 2.0;
  EXPECT_EQ(pe_prj_mercator_auxs_vector.comp(a, b), 1);
  b[12] = 3.0;
  EXPECT_EQ(pe_prj_mercator_auxs_vector.comp(a, b), 0);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
