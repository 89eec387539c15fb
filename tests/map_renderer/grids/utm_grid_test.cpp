// UTM_grid and USN_grid: zones and bands of positions (against
// GeographicLib's MGRS, as GeoConvert -m writes them), the Norway and
// Svalbard exceptions, cell extents, validity, edges, coalescing, the USNG
// cell set and the cell cache.
#include "map_renderer/grids/utm_grid.h"

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/usn_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Both ends are inclusive, so a range of one cell has equal bounds, as {18, 18, 'T', 'T'}.
struct Range {
  int zone_min, zone_max;
  char band_min, band_max;
};

// A value-returning helper cannot use ASSERT, so a refused query is reported by EXPECT and the
// function carries on. The zeroed Range then goes back with zone 0, which no row of the table
// expects.
Range cells_of(const UTM_grid& grid, double lon_min, double lat_min, double lon_max, double lat_max) {
  Range r{};
  EXPECT_TRUE(grid.intersecting_cells(lon_min, lat_min, lon_max, lat_max, r.zone_min, r.zone_max, r.band_min,
                                      r.band_max));
  return r;
}

TEST(UTM_grid, intersecting_cells_table) {
  const auto grid = UTM_grid::create();
  struct Case {
    double lon_min, lat_min, lon_max, lat_max;
    Range expected;
  };
  // Plain six-degree zones would put 7 to 8 east at 75 north in zone 32, since (7 + 180) / 6 =
  // 31.2 falls in the 32nd zone. That cell does not exist in band X, so its neighbours 31 and 33
  // have to be reported. Likewise 20 to 22 east is plain zone 34, but 33X reaches to 21 and 35X
  // begins there.
  const Case cases[] = {
      {180, 0, 180, 0, {60, 60, 'N', 'N'}},        // longitude 180 is zone 60
      {-180, 84, -179, 89, {1, 1, 'X', 'X'}},      // at and beyond 84: X
      {-10, -85, -9, -81, {29, 29, 'C', 'C'}},     // below -80: C
      {4, 58, 5, 62, {32, 32, 'V', 'V'}},          // south-west Norway
      {1, 58, 5, 62, {31, 32, 'V', 'V'}},
      {7, 75, 8, 76, {31, 33, 'X', 'X'}},          // Svalbard widens zone 32
      {20, 75, 22, 76, {33, 35, 'X', 'X'}},
      {-75, 40, -73, 41, {18, 18, 'T', 'T'}},
  };
  for (const Case& c : cases) {
    const Range r = cells_of(*grid, c.lon_min, c.lat_min, c.lon_max, c.lat_max);
    EXPECT_EQ(r.zone_min, c.expected.zone_min) << c.lon_min << " " << c.lat_min;
    EXPECT_EQ(r.zone_max, c.expected.zone_max) << c.lon_min << " " << c.lat_min;
    EXPECT_EQ(r.band_min, c.expected.band_min) << c.lon_min << " " << c.lat_min;
    EXPECT_EQ(r.band_max, c.expected.band_max) << c.lon_min << " " << c.lat_min;
  }
}

// Every cell's extent holds exactly the positions GeographicLib puts in that
// zone and band, the irregular zones included.
TEST(UTM_grid, cell_extents_agree_with_geographiclib) {
  // The quarter-degree start keeps each sample off the whole-degree cell borders, where two
  // neighbours share an edge and either would pass. Steps of 0.5 are exact in binary, so the
  // samples do not drift towards a border.
  for (double lat = -79.75; lat < 84; lat += 0.5) {
    for (double lon = -179.75; lon < 180; lon += 0.5) {
      int zone = 0;
      bool northp = true;
      double x = 0;
      double y = 0;
      GeographicLib::UTMUPS::Forward(lat, lon, zone, northp, x, y);
      std::string mgrs;
      // Precision 0 writes the zone, the band and the 100 km square. The zone takes two digits,
      // with a leading zero below 10, so the band is at index 2.
      GeographicLib::MGRS::Forward(zone, northp, x, y, lat, 0, mgrs);
      const char band = mgrs[2];
      ASSERT_TRUE(UTM_grid::create()->is_valid(zone, band)) << mgrs;
      double west = 0;
      double south = 0;
      double east = 0;
      double north = 0;
      UTM_grid::cell_extent(zone, band, west, south, east, north);
      EXPECT_TRUE(lon >= west && lon <= east && lat >= south && lat <= north) << mgrs << " " << lon << " " << lat;
    }
  }
}

TEST(UTM_grid, extents_of_the_irregular_cells) {
  struct Case {
    int zone;
    char band;
    double west, south, east, north;
  };
  // Band X spans 12 degrees of latitude, 72 to 84, the others 8. 32V takes 3 to 6 east from 31V
  // and so is 9 degrees wide. The outer edges of zones 1 and 60 stop at 179.9999, just short of
  // the antimeridian.
  const Case cases[] = {
      {31, 'V', 0, 56, 3, 64},       {32, 'V', 3, 56, 12, 64},          {31, 'X', 0, 72, 9, 84},
      {33, 'X', 9, 72, 21, 84},      {35, 'X', 21, 72, 33, 84},         {37, 'X', 33, 72, 42, 84},
      {1, 'C', -179.9999, -80, -174, -72}, {60, 'N', 174, 0, 179.9999, 8}, {18, 'T', -78, 40, -72, 48},
  };
  for (const Case& c : cases) {
    double west = 0;
    double south = 0;
    double east = 0;
    double north = 0;
    UTM_grid::cell_extent(c.zone, c.band, west, south, east, north);
    EXPECT_DOUBLE_EQ(west, c.west) << c.zone << c.band;
    EXPECT_DOUBLE_EQ(south, c.south) << c.zone << c.band;
    EXPECT_DOUBLE_EQ(east, c.east) << c.zone << c.band;
    EXPECT_DOUBLE_EQ(north, c.north) << c.zone << c.band;
  }
}

TEST(UTM_grid, bands_validity_and_edges) {
  const auto grid = UTM_grid::create();
  // 60 zones times 20 bands are 1200, less the missing 32X, 34X and 36X.
  EXPECT_EQ(grid->cell_count(), 1197);
  int valid = 0;
  for (int zone = 0; zone <= 61; ++zone) {
    for (char band = 'A'; band <= 'Z'; ++band) valid += grid->is_valid(zone, band);
  }
  EXPECT_EQ(valid, 1197);
  for (const auto& cell : {std::make_pair(32, 'X'), {34, 'X'}, {36, 'X'}, {0, 'N'}, {61, 'N'}, {10, 'I'},
                           {10, 'O'}, {10, 'B'}, {10, 'Y'}}) {
    EXPECT_FALSE(grid->is_valid(cell.first, cell.second)) << cell.first << cell.second;
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(UTM_grid::band_index(UTM_grid::band_letter(i)), i);
  EXPECT_EQ(UTM_grid::band_letter(6), 'J');
  EXPECT_EQ(UTM_grid::band_letter(11), 'P');
  // The key is the zone times 100 plus the character code of the band: 31 * 100 + 85 for 'U'.
  EXPECT_EQ(UTM_grid::cell_key(31, 'U'), 3185);

  bool west = false;
  bool south = false;
  bool north = true;
  bool east = false;
  // The flags come in the order west, south, north, east, while cell_extent has east before north.
  // All four are bools, so a swap would compile. The flag north starts as true to show that the
  // call clears it.
  grid->is_edge(10, 'H', west, south, north, east);
  EXPECT_FALSE(north);  // J follows H
  EXPECT_FALSE(west);
  grid->is_edge(32, 'W', west, south, north, east);
  EXPECT_TRUE(north);  // X32 does not exist
  grid->is_edge(1, 'C', west, south, north, east);
  EXPECT_TRUE(west);
  EXPECT_TRUE(south);
  grid->is_edge(60, 'X', west, south, north, east);
  EXPECT_TRUE(east);
  EXPECT_TRUE(north);
}

TEST(UTM_grid, coalescing_table) {
  const auto grid = UTM_grid::create();
  struct Case {
    int zone;
    char hi;
    bool allowed;
  };
  // A column may be merged only if each band in it has the regular width. Zone 31 is regular up to
  // U but narrowed in V, 33 is widened in X, and 32 up to W already passes through V. Zone 38 has
  // no irregular cell.
  for (const Case& c : {Case{31, 'U', true}, Case{31, 'V', false}, Case{33, 'W', true}, Case{33, 'X', false},
                        Case{38, 'X', true}, Case{32, 'W', false}}) {
    EXPECT_EQ(grid->can_coalesce_bands(c.zone, 'C', c.hi), c.allowed) << c.zone << c.hi;
  }
  const auto cache = Projection_cache::create(Geometry::Spatial_reference::create(4326));
  Grid_cell column;
  grid->get_coalesced_cell(20, 'C', 'X', cache, column);
  // The 20 bands have 21 border latitudes, so two sides give 42 points and the closing point makes
  // 43. A single band follows the same sum: 2 * 2 + 1 = 5.
  ASSERT_EQ(column.outline.size(), 21u * 2 + 1);  // west and east edges, one north edge, closed
  EXPECT_DOUBLE_EQ(column.extent.ymin, -80);
  EXPECT_DOUBLE_EQ(column.extent.ymax, 84);
  Grid_cell untouched;
  // A refused range leaves the caller's cell as it was, so a caller that reuses a cell would keep
  // its former contents.
  grid->get_coalesced_cell(31, 'C', 'V', cache, untouched);
  EXPECT_TRUE(untouched.outline.empty());
  grid->get_coalesced_cell(31, 'U', 'U', cache, untouched);
  EXPECT_EQ(untouched.outline.size(), 5u);
}

TEST(UTM_grid, projected_cells_are_cached_and_failures_become_invalid) {
  const auto grid = UTM_grid::create();
  const auto cache = Projection_cache::create(Geometry::Spatial_reference::create(4326));
  const Grid_cell& first = grid->get_projected_cell(31, 'U', cache);
  // Comparing addresses, not contents, shows that the second call returns the stored cell instead
  // of projecting it again.
  EXPECT_EQ(&first, &grid->get_projected_cell(31, 'U', cache));
  EXPECT_EQ(first.outline.size(), 5u);
  EXPECT_EQ(&grid->get_projected_cell(32, 'X', cache), &Grid_cell::empty_cell);
  // A map that cannot take the cell: stored empty, then not valid.
  const auto broken = Projection_cache::create(nullptr);
  // The order matters: this first call tries the projection and stores the failure, and only then
  // does is_valid turn false and the next call return the shared empty cell.
  EXPECT_TRUE(grid->get_projected_cell(10, 'N', broken).outline.empty());
  EXPECT_FALSE(grid->is_valid(10, 'N'));
  EXPECT_EQ(&grid->get_projected_cell(10, 'N', broken), &Grid_cell::empty_cell);

  Geometry::Envelope_2D domain;
  UTM_grid::get_projected_xydomain(domain, cache);
  EXPECT_DOUBLE_EQ(domain.xmin, -179.9999);
  EXPECT_DOUBLE_EQ(domain.ymax, 84);
  // The domain still holds the result for 4326, so it can be empty only because this call emptied
  // it.
  UTM_grid::get_projected_xydomain(domain, Projection_cache::create(Geometry::Spatial_reference::create(32633)));
  EXPECT_TRUE(domain.is_empty());
}

TEST(USN_grid, cell_set) {
  const auto grid = USN_grid::create();
  EXPECT_EQ(grid->cell_count(), 123);
  int valid = 0;
  for (int zone = 0; zone <= 61; ++zone) {
    for (char band = 'A'; band <= 'Z'; ++band) valid += grid->is_valid(zone, band);
  }
  EXPECT_EQ(valid, 123);
  EXPECT_TRUE(grid->is_valid(12, 'P'));
  // Validity is set cell by cell, not by a zone range and a band range: P is valid in zone 12 but
  // not in 13.
  EXPECT_FALSE(grid->is_valid(13, 'P'));
  EXPECT_FALSE(grid->is_valid(23, 'T'));
  EXPECT_FALSE(grid->is_valid(10, 'N'));

  int zone_min = 0;
  int zone_max = 0;
  char band_min = 0;
  char band_max = 0;
  // Entirely in zone 40: nothing.
  EXPECT_FALSE(grid->intersecting_cells(52, 30, 53, 31, zone_min, zone_max, band_min, band_max));
  // Bands N and P: only P.
  ASSERT_TRUE(grid->intersecting_cells(-110, 7, -109, 9, zone_min, zone_max, band_min, band_max));
  // Latitude 7 lies in N (0 to 8) and 9 in P (8 to 16), so the lower bound moves up past the band
  // that has no cell. Longitude -110 gives (-110 + 180) / 6 = 11.67, zone 12.
  EXPECT_EQ(band_min, 'P');
  EXPECT_EQ(band_max, 'P');
  EXPECT_EQ(zone_min, 12);
  EXPECT_TRUE(grid->can_coalesce_bands(18, 'S', 'U'));
  // The upper band counts too: the range fails for its last band.
  EXPECT_FALSE(grid->can_coalesce_bands(4, 'Q', 'R'));  // R4 is no USNG cell
  EXPECT_TRUE(grid->can_coalesce_bands(12, 'Q', 'P'));   // an empty range
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
