#include "map_renderer/grids/usn_grid.h"

#include <algorithm>

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr int c_max_zone = 22;
constexpr int usn_grid_c_cell_count = 123;

struct Zone_range {
  int low;
  int high;
};

// The zones of bands P to U; V and W hold zones 1-22.
bool in_table(int zone, char band) {
  static const std::vector<Zone_range> table[6] = {
      {{12, 12}, {14, 21}},         // P
      {{2, 5}, {11, 20}},           // Q
      {{1, 3}, {11, 18}},           // R
      {{10, 20}},                   // S
      {{9, 22}},                    // T
      {{1, 5}, {8, 22}},            // U
  };
  if (zone < 1 || zone > c_max_zone) return false;
  if (band == 'V' || band == 'W') return true;
  if (band < 'P' || band > 'U') return false;
  for (const Zone_range& range : table[band - 'P']) {
    if (zone >= range.low && zone <= range.high) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<USN_grid> USN_grid::create() { return std::make_shared<USN_grid>(Private_key()); }

USN_grid::~USN_grid() = default;

bool USN_grid::intersecting_cells(double lon_min, double lat_min, double lon_max, double lat_max, int& zone_min,
                                  int& zone_max, char& band_min, char& band_max) const {
  UTM_grid::intersecting_cells(lon_min, lat_min, lon_max, lat_max, zone_min, zone_max, band_min, band_max);
  if (zone_min > c_max_zone || band_min > 'W' || band_max < 'P') return false;
  zone_min = std::max(1, std::min(c_max_zone, zone_min));
  zone_max = std::max(1, std::min(c_max_zone, zone_max));
  band_min = std::max('P', std::min('W', band_min));
  band_max = std::max('P', std::min('W', band_max));
  return true;
}

bool USN_grid::can_coalesce_bands(int zone, char band_lo, char band_hi) const {
  for (char band = band_lo; band <= band_hi; ++band) {
    if (!is_valid(zone, band)) return false;
  }
  return true;
}

bool USN_grid::is_valid(int zone, char band) const {
  if (!in_table(zone, band)) return false;
  if (band == 'V' || band == 'W') return cache_allows_(zone, band);
  return true;
}

int USN_grid::cell_count() const { return usn_grid_c_cell_count; }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
