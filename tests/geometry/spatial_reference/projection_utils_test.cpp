// The conversion wrappers against PROJ as an independent oracle.
#include "geometry/spatial_reference/projection_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/objects/vertcs.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::Peer_projection;
using namespace Testing;

// One system described twice: wkt goes to the code under test and proj to the oracle, so both must
// mean the same projection. The bounds are degrees from which random points are drawn, and they
// have to stay where the tolerance holds. The tolerance applies to the forward results only; the
// way back is checked in degrees.
struct Projected_case {
  std::string name;
  std::string wkt;
  std::string proj;
  double lon_min, lon_max, lat_min, lat_max;
  double tolerance;  // in the system's unit
};

// The two zone 33 entries differ only in range and tolerance: 12 to 18 degrees is the full width
// around the central meridian 15, and 12.5 to 17.5 is the inner part that must meet 1e-6.
std::vector<Projected_case> projected_cases() {
  return {
      // The engine's Transverse_Mercator is the series form: it agrees to
      // 1e-6 m up to about 2.5 degrees from the central meridian and to
      // 5e-6 m at the zone's edges.
      {"utm_33n", utm_north(33), "+proj=utm +zone=33 +ellps=WGS84", 12, 18, -80, 84, 5e-6},
      {"utm_10n", utm_north(10), "+proj=utm +zone=10 +ellps=WGS84", -126, -120, 0, 70, 5e-6},
      {"utm_33n_core", utm_north(33), "+proj=utm +zone=33 +ellps=WGS84", 12.5, 17.5, -80, 84, 1e-6},
      {"utm_60n", utm_north(60), "+proj=utm +zone=60 +ellps=WGS84", 174, 180, 0, 70, 5e-6},
      {"web_mercator", web_mercator, "+proj=webmerc +ellps=WGS84", -179.9, 179.9, -85, 85, 1e-6},
      // US survey feet; PROJ takes the false origin in metres.
      {"lambert_conic_feet", california_feet,
       "+proj=lcc +lat_1=37.06666666666667 +lat_2=38.43333333333333 +lat_0=36.5 +lon_0=-120.5 "
       "+x_0=2000000 +y_0=500000 +ellps=GRS80 +units=us-ft",
       -125, -115, 32, 42, 1e-6},
  };
}

TEST(Projection_utils, geographic_to_projected_and_back_agree_with_PROJ) {
  for (const auto& c : projected_cases()) {
    SCOPED_TRACE(c.name);
    const auto sr = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(c.wkt));
    const Peer_projection oracle(c.proj);
    ASSERT_TRUE(oracle.valid()) << c.proj;
    // The fixed seed, set anew for each case, draws the same points on every run, so a reported
    // index can be looked up again.
    std::mt19937 random(27);
    std::uniform_real_distribution<double> lon(c.lon_min, c.lon_max), lat(c.lat_min, c.lat_max);
    Polyline line;
    std::vector<Point_2D> geographic;
    for (int i = 0; i < 2500; ++i) {  // three batches
      // The inputs are kept apart because the conversions overwrite the line in place; both the
      // oracle and the return trip need them.
      geographic.push_back({lon(random), lat(random)});
      if (i == 0) {
        line.start_path(geographic.back());
      } else {
        line.line_to(geographic.back());
      }
    }
    Projection_utils::PE_geog_to_proj(*sr, line);
    for (int i = 0; i < line.get_point_count(); ++i) {
      const PJ_XY expected = oracle.forward_degrees(geographic[i].x, geographic[i].y);
      const Point_2D got = line.get_xy(i);
      // A fatal check: the first miss ends the whole test, including the cases after this one,
      // instead of reporting up to 2500 points.
      ASSERT_NEAR(got.x, expected.x, c.tolerance) << i;
      ASSERT_NEAR(got.y, expected.y, c.tolerance) << i;
    }
    // The center is NaN here and 0.0 in the point form below. The sampled longitudes lie within
    // -180 to 180, and both calls must return them without a shift by a full turn.
    Projection_utils::PE_proj_to_geog_center(*sr, std::nan(""), line);
    for (int i = 0; i < line.get_point_count(); ++i) {
      // 1e-9 degrees is about a tenth of a millimetre on the ground, whatever the unit of the
      // projected system.
      ASSERT_NEAR(line.get_xy(i).x, geographic[i].x, 1e-9) << i;
      ASSERT_NEAR(line.get_xy(i).y, geographic[i].y, 1e-9) << i;
    }
    // The point forms convert the same way.
    Point p(geographic[7].x, geographic[7].y);
    Projection_utils::PE_geog_to_proj(*sr, p);
    const PJ_XY expected = oracle.forward_degrees(geographic[7].x, geographic[7].y);
    EXPECT_NEAR(p.get_xy().x, expected.x, c.tolerance);
    EXPECT_NEAR(p.get_xy().y, expected.y, c.tolerance);
    Projection_utils::PE_proj_to_geog_center(*sr, 0.0, p);
    EXPECT_NEAR(p.get_xy().x, geographic[7].x, 1e-9);
  }
}

TEST(Projection_utils, empty_geometries_are_left_alone) {
  const auto sr = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(utm_north(33)));
  Point empty;
  Projection_utils::PE_geog_to_proj(*sr, empty);
  EXPECT_TRUE(empty.is_empty());
  Polyline none;
  Projection_utils::PE_geog_to_proj(*sr, none);
  EXPECT_TRUE(none.is_empty());
  // Without an engine projected system nothing changes.
  const auto geographic = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(wgs84_gcs));
  Point p(10, 20);
  // The call neither throws nor clears the point; its x stays the 10 it was given.
  Projection_utils::PE_geog_to_proj(*geographic, p);
  EXPECT_EQ(p.get_xy().x, 10);
}

TEST(Projection_utils, text_forms) {
  const auto sr = std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(utm_north(33)));
  const void* cs = sr->get_horizontal_value()->get_coordsys();
  // With -1 the text is the one the reference itself reports, whereas 3 is refused with an
  // exception.
  EXPECT_EQ(Projection_utils::get_WKT(cs, -1), sr->get_text());
  EXPECT_THROW(Projection_utils::get_WKT(cs, 3), std::invalid_argument);
  // A geographic and a vertical text joined by a comma make one reference that holds both systems.
  const auto with_heights =
      std::static_pointer_cast<Spatial_reference_impl>(Spatial_reference::create(wgs84_gcs + "," + egm96));
  const auto* vcs = with_heights->get_vertical_value()->get_vertcs();
  const std::string vertical = Projection_utils::get_WKT(vcs, -1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(vertical.rfind("VERTCS[", 0), 0u);
  const std::string named =
      Projection_utils::get_WKT("Both", with_heights->get_horizontal_value()->get_coordsys(), vcs, -1);
  EXPECT_NE(named.find("Both"), std::string::npos);
  // The vertical text must appear unchanged inside the combined one, which ties the two forms of
  // get_WKT together.
  EXPECT_NE(named.find(vertical), std::string::npos);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
