// The MGRS levels and the polar grid: 100 km square letters against
// GeographicLib's MGRS, the label steps, line styles shared with coarser
// levels, and UPS poles and points against GeographicLib's UPS.
#include <gtest/gtest.h>

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <cmath>
#include <memory>
#include <string>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/grids/mgrs_grid_renderer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/grids/utm_grid.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

// Web Mercator treats the earth as a sphere of this radius in metres, so the two conversions below
// need no ellipsoid terms.
constexpr double c_mgt_radius = 6378137.0;
constexpr double c_mgt_pi = 3.14159265358979323846;

// Web Mercator metres to degrees.
void mgt_mercator_to_degrees(const Point_2D& p, double& lon, double& lat) {
  lon = p.x / c_mgt_radius * 180 / c_mgt_pi;
  // Undoes the logarithm of the forward formula below; y = 0 gives atan(1) = pi / 4, doubled and
  // less pi / 2, so latitude 0.
  lat = (2 * std::atan(std::exp(p.y / c_mgt_radius)) - c_mgt_pi / 2) * 180 / c_mgt_pi;
}

// Latitude must stay short of the poles, where the logarithm runs off to infinity.
Point_2D mgt_degrees_to_mercator(double lon, double lat) {
  return Point_2D(lon * c_mgt_pi / 180 * c_mgt_radius,
                  c_mgt_radius * std::log(std::tan(c_mgt_pi / 4 + lat * c_mgt_pi / 360)));
}

// A 1024 x 1024 window at 100 pixels per inch on a metre map.
std::shared_ptr<Display_properties> mgt_display(const Point_2D& centre, double scale, int width = 1024,
                                                int height = 1024) {
  // 39.37 inches to the metre at 100 pixels per inch makes one pixel scale / 3937 metres: 39370
  // gives 10 m, 2e6 about 508 m.
  auto d = Display_properties::create(39.37, centre, scale, 0, width, height, 100);
  d->set_world_origin(Point_2D(0, 0));
  return d;
}

// Level renderers bound to a map of wkid, on one zone model.
struct Mgt_levels {
  // Valid indices run from 0 to levels - 1; the tests use 1 for 100 km squares, 2 for 10 km and 3
  // for 1 km. One cache serves every renderer of the layer.
  explicit Mgt_levels(int wkid, int levels = 5) {
    map = Testing::make_map();
    Testing::give_spatial_reference(*map, wkid);
    layer = Grid_layer::create(3, levels);
    cache = Projection_cache::create(Geometry::Spatial_reference::create(wkid));
    for (const auto& renderer : layer->renderers()) renderer->init(map.get(), cache);
  }
  std::shared_ptr<MGRS_grid_renderer> level(int i) const {
    // Neither the cast nor the index is checked, so i must be below the level count given to the
    // constructor.
    return std::static_pointer_cast<MGRS_grid_renderer>(layer->renderers()[static_cast<std::size_t>(i)]);
  }
  std::unique_ptr<Grid_renderer::Grid_sequences> calculate(int i, const std::shared_ptr<Display_properties>& d) {
    auto sequences = std::make_unique<Grid_renderer::Grid_sequences>(map->vector_pipeline(), d->world_origin(), -1);
    // Set before calculate, because the tests read recorded_labels from the finished sequences.
    sequences->record = true;
    layer->renderers()[static_cast<std::size_t>(i)]->calculate(d, sequences.get());
    return sequences;
  }
  // The renderers were given this map as a raw pointer. Being declared first, it is released after
  // the layer and the cache.
  std::shared_ptr<Map> map;
  std::shared_ptr<Grid_layer> layer;
  std::shared_ptr<Projection_cache> cache;
};

TEST(MGRS_grid_renderer, hundred_km_letters_match_the_peer) {
  struct Case {
    double lon;
    double lat;
  };
  // Central Europe across zones 32 and 33, southern Africa, and Norway.
  for (const Case& c : {Case{12, 48}, Case{25, -30}, Case{6, 60}, Case{-75, 5}}) {
    Mgt_levels levels(3857, 2);
    // About 520 km of Mercator across, or some 350 km on the ground at 48 degrees, so several
    // squares show each way.
    const auto sequences = levels.calculate(1, mgt_display(mgt_degrees_to_mercator(c.lon, c.lat), 2e6));
    ASSERT_GT(sequences->recorded_labels.size(), 10u) << c.lon;
    int checked = 0;
    for (const auto& label : sequences->recorded_labels) {
      double lon = 0;
      double lat = 0;
      mgt_mercator_to_degrees(label.first, lon, lat);
      int zone = 0;
      bool northp = false;
      double x = 0;
      double y = 0;
      GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, x, y);
      std::string mgrs;
      // Precision 0 stops after the square letters, as in 32UPU. Zone and band come first, so the
      // last two characters are what the label must show.
      GeographicLib::MGRS::Forward(zone, northp, x, y, lat, 0, mgrs);
      ASSERT_EQ(label.second.size(), 2u) << label.second;
      EXPECT_EQ(label.second, mgrs.substr(mgrs.size() - 2)) << lon << " " << lat;
      ++checked;
    }
    EXPECT_GT(checked, 10);
  }
}

TEST(MGRS_grid_renderer, finer_levels_label_eastings_and_northings) {
  Mgt_levels levels(3857);
  // 1:25,000 around 10E 48N: the 1 km level writes kilometres in its square.
  const auto d = mgt_display(mgt_degrees_to_mercator(10, 48), 25000);
  // The window spans about 6.5 km of Mercator, roughly 4.35 km on the ground at 48N, so about four
  // lines run each way.
  const auto sequences = levels.calculate(3, d);
  int eastings = 0;
  int northings = 0;
  int designations = 0;
  for (const auto& label : sequences->recorded_labels) {
    const std::string& text = label.second;
    if (text.size() == 3 && text.back() == 'e') ++eastings;
    if (text.size() == 3 && text.back() == 'n') ++northings;
    // Zone 32, band U and two square letters make five characters. Band U begins at 48N, the
    // middle of the window, so labels south of it do not count here.
    if (text.size() == 5 && text.substr(0, 3) == "32U") ++designations;
  }
  EXPECT_GT(eastings, 4);
  EXPECT_GT(northings, 4);
  EXPECT_GT(designations, 0);
}

TEST(MGRS_grid_renderer, label_steps_follow_the_lines_in_view) {
  Mgt_levels levels(3857);
  const auto one_km = levels.level(3);
  struct Case {
    int width;
    int height;
    int step;
  };
  // 10 metres per pixel: 5,000 x 30,000 m gives f = 4 and 24.
  for (const Case& c : {Case{500, 3000, 1}, Case{1000, 1000, 5}, Case{2000, 2000, 10}}) {
    int a = 0;
    int b = 0;
    ASSERT_TRUE(one_km->calc_geographic_labelling_parameters_(mgt_display(Point_2D(0, 0), 39370, c.width, c.height), a,
                                                              b));
    // Both directions get the same step. In the 500 x 3000 case the narrow side decides: f = 4
    // keeps step 1 although the tall side has 24.
    EXPECT_EQ(a, c.step) << c.width;
    EXPECT_EQ(b, c.step) << c.width;
  }
  // The -1 shows that a refused call leaves the first argument untouched; the 100 km level offers
  // no steps.
  int a = -1;
  int b = -1;
  EXPECT_FALSE(levels.level(1)->calc_geographic_labelling_parameters_(mgt_display(Point_2D(0, 0), 3937), a, b));
  EXPECT_EQ(a, -1);
}

TEST(MGRS_grid_renderer, lines_shared_with_a_coarser_level_take_its_style) {
  Mgt_levels levels(3857, 3);
  const auto hundred = levels.level(1);
  const auto ten = levels.level(2);
  const int offsets[MGRS_grid_renderer::c_max_levels] = {3};
  int level = 0;
  EXPECT_EQ(ten->select_style_(13, offsets, level).line_color, hundred->style().line_color);
  // Not an index into the layer, where the 100 km renderer is 1: 0 goes with the first offset, and
  // -1 means no coarser line is shared.
  EXPECT_EQ(level, 0);
  ten->select_style_(14, offsets, level);
  EXPECT_EQ(level, -1);
  // A change of the parent's style reaches the child on its next calculation.
  auto hidden = hundred->style();
  hidden.lines_visible = false;
  hundred->set_style(hidden);
  ten->calculate(mgt_display(Point_2D(0, 0), 5e5), nullptr);
  ten->select_style_(13, offsets, level);
  EXPECT_EQ(level, -1);
}

TEST(UPS_grid, poles_by_well_known_id) {
  // Pole codes: 1 for a reference that is not polar, 2 for north, 3 for south. A null reference
  // also counts as 1.
  struct Case {
    int wkid;
    int pole;
  };
  // (The 1020xx IDs of the table are not in this engine's tables.)
  for (const Case& c : {Case{3408, 2}, Case{3411, 2}, Case{3413, 2}, Case{32661, 2}, Case{3409, 3}, Case{3412, 3},
                        Case{32761, 3}, Case{3031, 3}, Case{4326, 1}, Case{3857, 1}, Case{32633, 1}}) {
    EXPECT_EQ(UPS_grid::pole_type_from_sr(Geometry::Spatial_reference::create(c.wkid)), c.pole) << c.wkid;
  }
  EXPECT_EQ(UPS_grid::pole_type_from_sr(nullptr), 1);
  const auto grid = UPS_grid::create();
  grid->initialize(Geometry::Spatial_reference::create(3857));
  EXPECT_EQ(grid->pole_type(), 1);
  EXPECT_FALSE(grid->cache());
  grid->initialize(Geometry::Spatial_reference::create(3031));
  EXPECT_EQ(grid->pole_type(), 3);
  // The first polar reference sticks: 3857 left the grid open to another initialize, but after
  // 3031 a northern reference changes nothing.
  grid->initialize(Geometry::Spatial_reference::create(3413));
  EXPECT_EQ(grid->pole_type(), 3);
}

TEST(UPS_grid, band_dividers_match_the_peer) {
  for (const int wkid : {32661, 32761}) {
    const auto grid = UPS_grid::create();
    Point_2D a;
    Point_2D b;
    // Before initialize there is no pole to measure from, so the line comes back as NAN.
    grid->get_0_180_line(a, b, nullptr);
    EXPECT_TRUE(a.is_NAN());
    grid->initialize(Geometry::Spatial_reference::create(wkid));
    const bool north = wkid == 32661;
    // The latitudes where UTM ends and the polar grids take over.
    const double lat = north ? 84 : -80;
    Point_2D got[4];
    grid->get_0_180_line(got[0], got[1], nullptr);
    grid->get_90_90_line(got[2], got[3], nullptr);
    // Same order as got: the ends of the 0/180 line, then those of the -90/90 line.
    const double lons[4] = {0, 180, -90, 90};
    for (int i = 0; i < 4; ++i) {
      int zone = 0;
      bool northp = false;
      double x = 0;
      double y = 0;
      // UPS is forced because the peer's standard choice at exactly 80S would still be a UTM zone,
      // with coordinates that cannot be compared.
      GeographicLib::UTMUPS::Forward(lat, lons[i], zone, northp, x, y, GeographicLib::UTMUPS::UPS);
      EXPECT_NEAR(got[i].x, x, 0.01) << wkid << " " << lons[i];
      EXPECT_NEAR(got[i].y, y, 0.01) << wkid << " " << lons[i];
    }
    EXPECT_NEAR(got[0].x, UPS_grid::c_ups_pole_x, 0.01);
    EXPECT_NEAR(got[1].x, UPS_grid::c_ups_pole_x, 0.01);
    // A negative product puts the two ends on opposite sides of the pole, whichever hemisphere has
    // longitude 0 above it.
    EXPECT_LT((got[0].y - UPS_grid::c_ups_pole_y) * (got[1].y - UPS_grid::c_ups_pole_y), 0);
  }
}

TEST(UPS_grid, the_utm_limit_ring_runs_once_around_the_pole) {
  for (const int wkid : {32661, 32761}) {
    const auto grid = UPS_grid::create();
    grid->initialize(Geometry::Spatial_reference::create(wkid));
    const auto zones = UTM_grid::create();
    auto map_cache = Projection_cache::create(Geometry::Spatial_reference::create(wkid));
    const auto& ring = grid->get_projected_extent(zones, map_cache);
    ASSERT_GT(ring.size(), 60u) << wkid;
    // The ring turns once around the pole: the angles sum to 2 pi.
    double turned = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const Point_2D& p = ring[i];
      // The modulo joins the last vertex to the first; if they coincide, that step adds no angle.
      const Point_2D& q = ring[(i + 1) % ring.size()];
      const double a0 = std::atan2(p.y - UPS_grid::c_ups_pole_y, p.x - UPS_grid::c_ups_pole_x);
      const double a1 = std::atan2(q.y - UPS_grid::c_ups_pole_y, q.x - UPS_grid::c_ups_pole_x);
      // atan2 jumps at pi, so the difference is brought back within half a turn: 3.1 to -3.1 is
      // -6.2, which becomes about 0.08.
      double d = a1 - a0;
      while (d > c_mgt_pi) d -= 2 * c_mgt_pi;
      while (d < -c_mgt_pi) d += 2 * c_mgt_pi;
      turned += d;
    }
    // Either direction passes. A ring that missed the pole would sum to 0, and one running round
    // twice to 4 pi.
    EXPECT_NEAR(std::fabs(turned), 2 * c_mgt_pi, 1e-6) << wkid;
    // The same address shows that the second call returns the stored ring. The reference points
    // into the grid, so the grid must outlive it.
    EXPECT_EQ(&grid->get_projected_extent(zones, map_cache), &ring);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
