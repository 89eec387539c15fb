#include "projection/horizons/horizon_relation.h"

#include <gtest/gtest.h>

#include <GeographicLib/TransverseMercator.hpp>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/horizons/horizon.h"
#include "projection/objects/projcs.h"
#include "projection/support/memory.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::wgs84_a;
using Test_support::wgs84_f;

constexpr double kHorizon_relation_pi = 3.141592653589793;

std::string utm_(double central_meridian, const char* unit = "UNIT[\"Degree\",0.0174532925199433]") {
  std::ostringstream cm;
  cm.precision(17);
  cm << central_meridian;
  return std::string(
             "PROJCS[\"TM\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
             "298.257223563]],PRIMEM[\"Greenwich\",0.0],") +
         unit +
         "],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\"," +
         cm.str() + "],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";
}

// A horizon array built in the test: records of (kind, inclusive,
// replicate, points).
class Horizon_ {
 public:
  struct Record {
    int kind, inclusive, replicate;
    std::vector<double> points;
  };
  explicit Horizon_(const std::vector<Record>& records) {
    h_ = pe_horizon_allocate(static_cast<int>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
      h_[i].kind = records[i].kind;
      h_[i].inclusive = records[i].inclusive;
      h_[i].replicate = records[i].replicate;
      h_[i].size = static_cast<int>(records[i].points.size() / 2);
      h_[i].coord = static_cast<double*>(pe_allocate_rtn(records[i].points.size() * sizeof(double), 0, 0));
      for (size_t k = 0; k < records[i].points.size(); ++k) h_[i].coord[k] = records[i].points[k];
    }
  }
  ~Horizon_() { pe_horizon_del(h_); }
  const pe_horizon_t* get() const { return h_; }

 private:
  pe_horizon_t* h_;
};

class Horizon_relation : public ::testing::Test {
 protected:
  void SetUp() override { pcs_ = pe_projcs_from_string(utm_(15).c_str()); }
  void TearDown() override { pe_projcs_del(pcs_); }
  pe_projcs_t* pcs_ = nullptr;
};

TEST_F(Horizon_relation, boxes) {
  const Horizon_ box({{0, 1, 0, {-10, -5, 10, 5}}});
  struct Case {
    double x, y;
    int expected;
  } cases[] = {{0, 0, 4}, {-10, -5, 3}, {10, 5, 3}, {10, 0, 1}, {0, -5, 1}, {11, 0, 0}, {0, 5.5, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(pe_point_to_horizon_relation(pcs_, box.get(), PE_HORIZON_POINT_PROJECTED, c.x, c.y), c.expected)
        << c.x << " " << c.y;
  // An excluded box inside an inclusive one.
  const Horizon_ cut({{0, 1, 0, {-10, -5, 10, 5}}, {0, 0, 0, {-1, -1, 1, 1}}});
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, cut.get(), 2, 5, 0), 4);
  const Horizon_ cut_first({{0, 0, 0, {-1, -1, 1, 1}}, {0, 1, 0, {-10, -5, 10, 5}}});
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, cut_first.get(), 2, 0, 0), 0);
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, cut_first.get(), 2, 5, 0), 4);
}

TEST_F(Horizon_relation, polygons_and_replicated_copies) {
  // A triangle, in degrees of the geographic system, replicated both ways.
  const Horizon_ ring({{1, 1, 3, {170, 0, 180, 10, 190, 0, 170, 0}}});
  struct Case {
    double lon, lat;
    int expected;
  } cases[] = {
      {180, 5, 4},  {-180, 5, 4}, {175, 5, 1},  {170, 0, 3}, {180, 0, 1},
      {-175, 1, 4}, {185, 2, 4},  {180, 11, 0}, {0, 0, 0},   {-170, 0, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pe_point_to_horizon_relation(pcs_, ring.get(), PE_HORIZON_POINT_GEOGRAPHIC, c.lon, c.lat), c.expected)
        << c.lon << " " << c.lat;
  // Projected points are not replicated.
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, ring.get(), PE_HORIZON_POINT_PROJECTED, -175, 1), 0);
  // Records of other kinds are skipped; an excluded ring.
  const Horizon_ hole({{2, 1, 0, {0, 0, 1, 1}}, {1, 0, 0, {0, 0, 0, 2, 2, 2, 2, 0, 0, 0}}});
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, hole.get(), 2, 1, 1), 0);
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, hole.get(), 2, 3, 1), 4);
}

TEST_F(Horizon_relation, kinds_and_missing_horizons) {
  const Horizon_ box({{0, 1, 0, {-10, -5, 10, 5}}});
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, box.get(), 3, 0, 0), -1);
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, box.get(), 0, 0, 0), -1);
  // Without a horizon given, the system's own: the zone's band of 45
  // degrees either side of its central meridian.
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, nullptr, 1, 15, 0), 4);
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, nullptr, 1, 100, 0), 0);
  EXPECT_EQ(pe_point_to_horizon_relation(pcs_, nullptr, 2, 500000, 0), 4);
}

// Against GeographicLib's meridian convergence of the same transverse
// Mercator: grid north lies east of true north east of the central
// meridian in the north, so the meridian runs west of grid north there.
TEST_F(Horizon_relation, convergence_of_the_transverse_mercator) {
  const GeographicLib::TransverseMercator tm(wgs84_a, wgs84_f, 0.9996);
  struct Case {
    double lon, lat;
  } cases[] = {{15, 0}, {15, 60}, {17.5, 52.25}, {12, -30}, {19, 70}, {10, 10}};
  for (const Case& c : cases) {
    double x = 0, y = 0, gamma = 0, k = 0;
    tm.Forward(15, c.lat, c.lon, x, y, gamma, k);
    const double expected = gamma * kHorizon_relation_pi / 180;
    SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
    EXPECT_NEAR(pe_convergence_angle(pcs_, 1, c.lon, c.lat, -1, 0, nullptr), -expected, 1e-7);
    EXPECT_NEAR(pe_convergence_angle(pcs_, 1, c.lon, c.lat, 1, 0, nullptr), expected, 1e-7);
    double point[2] = {c.lon, c.lat};
    ASSERT_EQ(pe_geog_to_proj(pcs_, 1, point), 1);
    EXPECT_NEAR(pe_convergence_angle(pcs_, 2, point[0], point[1], 1, 0, nullptr), expected, 1e-7);
  }
  EXPECT_NEAR(pe_convergence_angle(pcs_, 1, 15, 45, -1, 0, nullptr), 0, 1e-15);
}

TEST_F(Horizon_relation, convergence_failures) {
  EXPECT_TRUE(std::isnan(pe_convergence_angle(pcs_, 3, 15, 45, -1, 0, nullptr)));
  // At a pole the projection's information record decides: the zone's
  // poles are points on its edge, reached along the central meridian.
  EXPECT_NEAR(pe_convergence_angle(pcs_, 1, 15, 90, -1, 0, nullptr), 0, 1e-9);
  // Checked against a horizon: outside gives NaN, inside the angle.
  const Horizon_ zone({{0, 1, 0, {9, -80, 21, 84}}});
  EXPECT_TRUE(std::isnan(pe_convergence_angle(pcs_, 1, 30, 45, -1, 1, zone.get())));
  EXPECT_FALSE(std::isnan(pe_convergence_angle(pcs_, 1, 16, 45, -1, 1, zone.get())));
  // In radians the answer is the same angle.
  pe_projcs_t* radians = pe_projcs_from_string(utm_(kHorizon_relation_pi / 12, "UNIT[\"Radian\",1.0]").c_str());
  ASSERT_NE(radians, nullptr);
  EXPECT_NEAR(pe_convergence_angle(radians, 1, 17.5 * kHorizon_relation_pi / 180, 52.25 * kHorizon_relation_pi / 180, 1,
                                   0, nullptr),
              pe_convergence_angle(pcs_, 1, 17.5, 52.25, 1, 0, nullptr), 1e-12);
  pe_projcs_del(radians);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
