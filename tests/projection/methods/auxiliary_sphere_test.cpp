#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/factory/factory.h"
#include "projection/geodesy/latitudes.h"
#include "projection/methods/vectors.h"
#include "projection/objects/projcs.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/peer_systems.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;
using Test_support::Peer_projection;

struct Member_ {
  const pe_prj_vector_t* member;
  const pe_prj_vector_t* base;
  int latitude_slot;  // -1: none
  int base_count;     // doubles of the base's spherical constants
};

const Member_ kMembers_[] = {
    {&pe_prj_equidistant_cylindrical_auxs_vector, &pe_prj_equidistant_cylindrical_vector, 3, 0},
    {&pe_prj_miller_cylindrical_auxs_vector, &pe_prj_miller_cylindrical_vector, -1, 0},
    {&pe_prj_mollweide_auxs_vector, &pe_prj_mollweide_vector, -1, 2},
    {&pe_prj_eckert_iv_auxs_vector, &pe_prj_eckert_iv_vector, -1, 0},
    {&pe_prj_eckert_vi_auxs_vector, &pe_prj_eckert_vi_vector, -1, 0},
    {&pe_prj_van_der_grinten_i_auxs_vector, &pe_prj_van_der_grinten_i_vector, -1, 0},
    {&pe_prj_stereographic_auxs_vector, &pe_prj_stereographic_vector, 6, 3},
    {&pe_prj_azimuthal_equidistant_auxs_vector, &pe_prj_azimuthal_equidistant_vector, 6, 2},
    {&pe_prj_lambert_azimuthal_eqarea_auxs_vector, &pe_prj_lambert_azimuthal_eqarea_vector, 6, 3},
    {&pe_prj_orthographic_auxs_vector, &pe_prj_orthographic_vector, 11, 2},
    {&pe_prj_gnomonic_auxs_vector, &pe_prj_gnomonic_vector, 11, 2},
};

void parameters_(double parm[16], double type) {
  for (int i = 0; i < 16; ++i) parm[i] = 0.0;
  parm[2] = 0.2;     // Central_Meridian
  parm[3] = 0.5;     // Standard_Parallel_1
  parm[5] = 0.9999;  // Scale_Factor
  parm[6] = 0.6;     // Latitude_Of_Origin
  parm[12] = type;   // Auxiliary_Sphere_Type
}

// Every member is its base on the sphere of its type: a, b or the authalic
// radius, with authalic latitudes (points and the latitude parameter)
// under type 3; with loaded constants and without; and back.
TEST(Auxiliary_sphere_variants, are_their_bases_on_the_sphere) {
  const std::vector<double> input = {0.3, 0.4, -0.6, -0.7, 0.25, 0.1, 1.0, 0.9};
  const double b = wgs84_a * std::sqrt(1.0 - wgs84_e2);
  const double authalic = pe_auth_r(wgs84_a, wgs84_e2);
  for (const Member_& m : kMembers_) {
    for (double type : {0.0, 1.0, 2.0, 2.9995, 4.0}) {
      SCOPED_TRACE(std::string(m.member->name) + " type " + std::to_string(type));
      const bool type3 = type > 2.5 && type < 3.5;
      double parm[16];
      parameters_(parm, type);
      const double radius = type == 1.0 ? b : (type == 2.0 || type3 ? authalic : wgs84_a);
      double base_parm[16];
      parameters_(base_parm, type);
      if (type3 && m.latitude_slot >= 0)
        base_parm[m.latitude_slot] = pe_phi_to_beta(wgs84_e2, base_parm[m.latitude_slot]);
      std::vector<double> expected = input;
      if (type3)
        for (size_t i = 1; i < expected.size(); i += 2) expected[i] = pe_phi_to_beta(wgs84_e2, expected[i]);
      Routines base(*m.base, radius, 0.0, base_parm);
      base.forward(&expected);

      Routines member(*m.member, wgs84_a, wgs84_e2, parm);
      EXPECT_EQ(member.constants_result(), m.base_count + (type3 ? 18 : 0));
      std::vector<double> loaded = input, bare = input;
      ASSERT_EQ(member.forward(&loaded), 4);
      ASSERT_EQ(member.forward(&bare, false), 4);
      EXPECT_LT(max_difference(loaded, expected), 1e-6);
      EXPECT_EQ(loaded, bare);
      ASSERT_EQ(member.inverse(&loaded), 4);
      EXPECT_LT(max_difference(loaded, input), 1e-12);
    }
  }
}

TEST(Auxiliary_sphere_variants, sphere_records_and_the_changed_parameter) {
  // On a sphere record the type is not read: the base with the same array.
  for (const Member_& m : kMembers_) {
    SCOPED_TRACE(m.member->name);
    double parm[16];
    parameters_(parm, 3.0);
    std::vector<double> a = {0.3, 0.4, -0.6, -0.7}, b = a;
    Routines member(*m.member, 6371000.0, 0.0, parm);
    Routines base(*m.base, 6371000.0, 0.0, parm);
    member.forward(&a);
    base.forward(&b);
    EXPECT_EQ(a, b);
  }

  // Eckert IV with type 0 needs no constants and projects every point.
  double parm[16];
  parameters_(parm, 0.0);
  pe_constants_t* c = pe_constants_new();
  const double unit[2] = {1.0, 0.0};
  EXPECT_EQ(pe_prj_eckert_iv_auxs_vector.constants(c, unit, parm), 0);
  const double wgs84[2] = {wgs84_a, wgs84_e2};
  EXPECT_EQ(pe_prj_eckert_iv_auxs_vector.constants(c, wgs84, parm), 0);
  EXPECT_EQ(pe_constants_dvals(c), nullptr);
  EXPECT_EQ(pe_constants_ivals(c), nullptr);
  std::vector<double> p = {0.3, 0.4, -0.6, -0.7};
  EXPECT_EQ(pe_prj_eckert_iv_auxs_vector.forward(wgs84, parm, 2, p.data(), nullptr, nullptr), 2);

  // Stereographic under type 3: the latitude of origin becomes authalic in
  // the array, and the authalic constants follow the base's three.
  parameters_(parm, 3.0);
  EXPECT_EQ(pe_prj_stereographic_auxs_vector.constants(c, wgs84, parm), 21);
  EXPECT_DOUBLE_EQ(pe_constants_dvals(c)[1], std::sin(pe_phi_to_beta(wgs84_e2, 0.6)));
  EXPECT_EQ(pe_constants_ivals(c)[1], 21);
  pe_prj_stereographic_auxs_vector.forward(wgs84, parm, 2, p.data(), pe_constants_ivals(c), pe_constants_dvals(c));
  EXPECT_DOUBLE_EQ(parm[6], pe_phi_to_beta(wgs84_e2, 0.6));
  pe_constants_del(c);
}

// EPSG's Lambert Azimuthal Equal Area (Spherical) on an ellipsoid, the
// EASE-Grid systems: the spherical formulas on the sphere of the
// ellipsoid's authalic radius, geodetic latitudes as they are: the peer's
// +R_A (whose radius, a series in e2, stands 2.6e-11 above the closed
// form: 0.3 mm at 10,000 km). The peer's own EPSG definitions of the two
// codes take the ellipsoidal method instead.
TEST(Auxiliary_sphere_variants, ease_grid_on_the_authalic_sphere) {
  const struct {
    int code;
    const char* peer;
    double south, north;
  } cases[] = {
      {3973, "+proj=laea +lat_0=90 +lon_0=0 +ellps=WGS84 +R_A", 0.0, 90.0},
      {3974, "+proj=laea +lat_0=-90 +lon_0=0 +ellps=WGS84 +R_A", -90.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    pe_projcs_t* pcs = pe_factory_projcs(c.code);
    ASSERT_NE(pcs, nullptr);
    std::vector<double> ours = box_points(-180.0, 180.0, c.south, c.north, 13);
    std::vector<double> theirs = ours;
    for (double& v : theirs) v *= kDeg;
    const int n = static_cast<int>(ours.size() / 2);
    ASSERT_EQ(pe_geog_to_proj(pcs, n, ours.data()), n);
    Peer_projection(c.peer).forward(&theirs);
    EXPECT_LT(max_difference(ours, theirs), 1e-3);
    pe_projcs_del(pcs);
  }
  pe_projcs_t* north = pe_factory_projcs(3973);
  double point[] = {-85.138808, 0.164883};
  ASSERT_EQ(pe_geog_to_proj(north, 1, point), 1);
  EXPECT_NEAR(point[0], -8964628.3489, 1e-3);
  EXPECT_NEAR(point[1], -762423.4947, 1e-3);
  pe_projcs_del(north);
}

TEST(Auxiliary_sphere_variants, validation) {
  for (const Member_& m : kMembers_) {
    SCOPED_TRACE(m.member->name);
    EXPECT_EQ(validate_without(*m.member, {}).result, 1);
    const Validation v = validate_without(*m.member, {12});
    EXPECT_EQ(v.result, 0);
    EXPECT_EQ(v.message, "Missing parameter: Auxiliary_Sphere_Type");
  }
  EXPECT_EQ(validate_without(pe_prj_mercator_auxs_vector, {12}).result, 1);
  EXPECT_EQ(validate_without(pe_prj_equidistant_cylindrical_auxs_vector, {3}).result, 0);
  const Validation s = validate_without(pe_prj_stereographic_auxs_vector, {5, 6});
  EXPECT_EQ(s.result, 1);
  EXPECT_EQ(s.message, "Missing parameter: Scale_Factor");
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
