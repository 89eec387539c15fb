#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "projection/core/projlist.h"
#include "tests/projection/methods/method_test_support.h"
#include "tests/projection/methods/oracle_check.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using namespace Method_test;

// One registry row with parameters it can project with and a domain on
// which its inverse must return its forward's input.
struct Row_ {
  const char* name;
  bool spheroid;                                   // WGS 84, else the sphere of radius 6371 km
  std::vector<std::pair<int, double>> parameters;  // slot, value: angles in degrees
  double lon0, lat0, radius;                       // the domain: within radius degrees of arc of (lon0, lat0)
  double max_latitude = 88.0;
  double tolerance = 1e-9;  // degrees
};

// Slots whose values are angles.
bool angular_(int slot) { return slot == 2 || slot == 3 || slot == 4 || (slot >= 6 && slot <= 11) || slot == 14; }

const Row_ kRows_[] = {
    {"Aitoff", false, {{2, 10}}, 10, 0, 180},
    {"Albers", true, {{2, -96}, {3, 29.5}, {4, 45.5}, {6, 23}}, -96, 0, 180, 80},
    {"Azimuthal_Equidistant", true, {{2, 10}, {6, 50}}, 10, 50, 150},
    {"Azimuthal_Equidistant_Auxiliary_Sphere", true, {{2, 10}, {6, 50}, {12, 3}}, 10, 50, 150},
    {"Behrmann", true, {{2, 0}}, 0, 0, 180},
    {"Berghaus_Star", true, {{2, 0}, {6, 90}}, 0, 0, 180},
    {"Bonne", true, {{2, 20}, {3, 45}}, 20, 0, 180},
    // The ellipsoidal series invert each other to 1e-9 degrees within half
    // a degree of the central meridian.
    {"Cassini", true, {{2, 3}, {6, 40}}, 3, 40, 0.5},
    {"Craster_Parabolic", false, {{2, 0}}, 0, 0, 180},
    {"Cube", false, {{2, 0}}, 0, 0, 180},
    {"Cylindrical_Equal_Area", true, {{2, 0}, {3, 30}}, 0, 0, 180},
    {"Double_Stereographic", true, {{2, 5}, {6, 52}}, 5, 52, 30},
    {"Eckert_I", false, {{2, 0}}, 0, 0, 180},
    {"Eckert_II", false, {{2, 0}}, 0, 0, 180},
    {"Eckert_III", false, {{2, 0}}, 0, 0, 180},
    {"Eckert_IV", false, {{2, 0}}, 0, 0, 180},
    {"Eckert_IV_Auxiliary_Sphere", true, {{2, 0}, {12, 3}}, 0, 0, 180},
    {"Eckert_V", false, {{2, 0}}, 0, 0, 180},
    {"Eckert_VI", false, {{2, 0}}, 0, 0, 180},
    {"Eckert_VI_Auxiliary_Sphere", true, {{2, 0}, {12, 2}}, 0, 0, 180},
    {"Equidistant_Conic", true, {{2, -96}, {3, 20}, {4, 60}, {6, 40}}, -96, 0, 180, 85},
    {"Equidistant_Cylindrical", false, {{2, 0}, {3, 30}}, 0, 0, 180},
    {"Equidistant_Cylindrical_Auxiliary_Sphere", true, {{2, 0}, {3, 30}, {12, 3}}, 0, 0, 180},
    {"Equidistant_Cylindrical_Ellipsoidal", true, {{2, 0}, {3, 30}}, 0, 0, 180},
    {"Flat_Polar_Quartic", false, {{2, 0}}, 0, 0, 180},
    {"Fuller", false, {}, 0, 0, 180},
    {"Gall_Stereographic", false, {{2, 0}}, 0, 0, 180},
    {"Gauss_Kruger", true, {{2, 9}}, 9, 0, 10},
    {"Gnomonic", true, {{10, 10}, {11, 50}}, 10, 50, 70},
    {"Gnomonic_Auxiliary_Sphere", true, {{10, 10}, {11, 50}, {12, 1}}, 10, 50, 70},
    {"Goode_Homolosine", false, {{2, 0}, {15, 1}}, 0, 0, 180},
    // Near the poles Hammer-Aitoff's longitude carries 1e-10 radians.
    {"Hammer_Aitoff", false, {{2, 0}}, 0, 0, 180, 85},
    {"Hotine_Oblique_Mercator_Azimuth_Center", true, {{7, 30}, {10, 12}, {11, 47}}, 12, 47, 15},
    {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", true, {{7, 30}, {10, 12}, {11, 47}}, 12, 47, 15},
    {"Hotine_Oblique_Mercator_Two_Point_Center", true, {{3, 40}, {4, 52}, {8, -10}, {9, 15}, {11, 45}}, 3, 46, 15},
    {"Hotine_Oblique_Mercator_Two_Point_Natural_Origin",
     true,
     {{3, 40}, {4, 52}, {8, -10}, {9, 15}, {11, 45}},
     3,
     46,
     15},
    {"IGAC_Plano_Cartesiano", true, {{10, -74}, {11, 4.6}, {15, 2550}}, -74, 4.6, 2},
    {"Krovak",
     true,
     {{3, 78.5}, {7, 30.2881397527778}, {10, 24.8333333333333}, {11, 49.5}, {12, 1}, {13, 1}},
     17,
     50,
     10},
    {"Laborde_Oblique_Mercator", true, {{7, 18.9}, {10, 44.1}, {11, -18.9}}, 44.1, -18.9, 10},
    {"Lambert_Azimuthal_Equal_Area", true, {{2, 10}, {6, 52}}, 10, 52, 150},
    {"Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", true, {{2, 10}, {6, 52}, {12, 3}}, 10, 52, 150},
    {"Lambert_Conformal_Conic", true, {{2, -96}, {3, 33}, {4, 45}, {6, 23}}, -96, 0, 180, 80},
    {"Local", true, {{7, 20}, {10, 10}, {11, 40}}, 10, 40, 60},
    {"Loximuthal", false, {{2, 0}, {6, 40}}, 0, 0, 180},
    {"Mercator", true, {{2, 0}}, 0, 0, 180, 85},
    {"Mercator_Auxiliary_Sphere", true, {{2, 0}, {12, 0}}, 0, 0, 180, 85},
    {"Miller_Cylindrical", false, {{2, 0}}, 0, 0, 180},
    {"Miller_Cylindrical_Auxiliary_Sphere", true, {{2, 0}, {12, 3}}, 0, 0, 180},
    {"Mollweide", false, {{2, 0}}, 0, 0, 180},
    {"Mollweide_Auxiliary_Sphere", true, {{2, 0}, {12, 3}}, 0, 0, 180},
    {"New_Zealand_Map_Grid", true, {{2, 173}, {6, -41}}, 172, -41, 7},
    {"Ney_Modified_Conic", true, {{2, 10}, {3, 30}, {4, 60}, {6, 40}}, 10, 0, 180, 85},
    {"Orthographic", true, {{10, 10}, {11, 50}}, 10, 50, 80},
    {"Orthographic_Auxiliary_Sphere", true, {{10, 10}, {11, 50}, {12, 3}}, 10, 50, 80},
    {"Plate_Carree", false, {{2, 0}}, 0, 0, 180},
    {"Polyconic", true, {{2, -96}, {6, 23}}, -96, 23, 50},
    {"Quartic_Authalic", false, {{2, 0}}, 0, 0, 180},
    {"Rectified_Skew_Orthomorphic_Center", true, {{7, 323}, {10, 102.25}, {11, 4}, {14, 323.13}}, 102, 4, 15},
    {"Rectified_Skew_Orthomorphic_Natural_Origin", true, {{7, 323}, {10, 102.25}, {11, 4}, {14, 323.13}}, 102, 4, 15},
    {"Robinson", true, {{2, 0}}, 0, 0, 180},
    {"Robinson_BREVLIN", false, {{2, 0}}, 0, 0, 180},
    {"Sinusoidal", true, {{2, 0}}, 0, 0, 180},
    {"Stereographic", true, {{2, 10}, {6, 50}}, 10, 50, 120},
    {"Stereographic_Auxiliary_Sphere", true, {{2, 10}, {6, 50}, {12, 3}}, 10, 50, 120},
    {"Stereographic_North_Pole", true, {{2, 0}, {3, 71}}, 0, 90, 100},
    {"Stereographic_South_Pole", true, {{2, 0}, {3, -71}}, 0, -90, 100},
    {"Times", false, {{2, 0}}, 0, 0, 180},
    {"Transverse_Mercator", true, {{2, 9}}, 9, 0, 10},
    {"Transverse_Mercator_Complex", true, {{2, 9}}, 9, 0, 40},
    {"Two_Point_Equidistant", true, {{3, 40}, {4, 50}, {8, -10}, {9, 20}}, 5, 45, 90},
    {"Van_der_Grinten_I", false, {{2, 0}}, 0, 0, 180},
    {"Van_der_Grinten_I_Auxiliary_Sphere", true, {{2, 0}, {12, 2}}, 0, 0, 180},
    {"Vertical_Near_Side_Perspective", true, {{10, 10}, {11, 50}, {15, 3e7}}, 10, 50, 60},
    {"Winkel_I", false, {{2, 0}, {3, 50.467}}, 0, 0, 180},
    {"Winkel_II", false, {{2, 0}, {3, 50.467}}, 0, 0, 180},
    {"Winkel_Tripel", false, {{2, 0}, {3, 50.467}}, 0, 0, 180},
};

TEST(Registry, every_row_has_a_case) {
  std::set<std::string> cased;
  for (const Row_& row : kRows_) EXPECT_TRUE(cased.insert(row.name).second) << row.name;
  for (int i = 0; i < pe_projlist_count(); ++i) EXPECT_EQ(cased.count(pe_projlist_from_indx(i)->name), 1u) << i;
  EXPECT_EQ(cased.size(), 76u);
}

// Every row projects a grid of its domain and brings it back, with its
// constants loaded and without.
TEST(Registry, every_row_round_trips) {
  for (const Row_& row : kRows_) {
    SCOPED_TRACE(row.name);
    const pe_prj_vector_t* v = pe_projlist_from_name(row.name);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->forward, nullptr);
    ASSERT_NE(v->inverse, nullptr);
    ASSERT_NE(v->valid, nullptr);
    double parm[16] = {};
    parm[5] = 1.0;
    for (const auto& p : row.parameters) parm[p.first] = angular_(p.first) ? p.second * kDeg : p.second;
    std::vector<double> input;
    const std::vector<double> near = grid_near(row.lon0, row.lat0, row.radius, row.radius < 5 ? 0.25 : 4.0);
    for (size_t i = 0; i < near.size(); i += 2)
      if (std::fabs(near[i + 1]) <= row.max_latitude * kDeg) {
        input.push_back(near[i]);
        input.push_back(near[i + 1]);
      }
    ASSERT_FALSE(input.empty());
    const double a = row.spheroid ? wgs84_a : 6371000.0;
    const double e2 = row.spheroid ? wgs84_e2 : 0.0;
    Routines routines(*v, a, e2, parm);
    const int n = static_cast<int>(input.size() / 2);
    for (bool loaded : {true, false}) {
      std::vector<double> p = input;
      ASSERT_EQ(routines.forward(&p, loaded), n);
      ASSERT_EQ(routines.inverse(&p, loaded), n);
      double worst = 0.0;
      for (size_t i = 0; i < p.size(); i += 2) {
        const double dl = std::fabs(pe_delta(p[i] - input[i]));
        worst = std::fmax(worst, std::fmax(std::isnan(dl) ? INFINITY : dl, std::fabs(p[i + 1] - input[i + 1])));
      }
      EXPECT_LE(worst / kDeg, row.tolerance) << (loaded ? "loaded" : "without constants");
    }
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
