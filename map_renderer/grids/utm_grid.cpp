#include "map_renderer/grids/utm_grid.h"

#include <algorithm>
#include <cmath>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/projection_cache.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr int c_zone_count = 60;
constexpr int c_band_count = 20;
// Every zone/band pair but I, O and the three X zones Svalbard leaves out.
constexpr int utm_grid_c_cell_count = c_zone_count * c_band_count - 3;

char next_band(char band) {
  const int index = UTM_grid::band_index(band);
  return index < 0 || index >= c_band_count - 1 ? 0 : UTM_grid::band_letter(index + 1);
}

char previous_band(char band) {
  const int index = UTM_grid::band_index(band);
  return index <= 0 ? 0 : UTM_grid::band_letter(index - 1);
}

int zone_of(double lon) { return std::max(1, std::min(c_zone_count, static_cast<int>(std::floor((lon + 180) / 6)) + 1)); }

char band_of(double lat) {
  const double index = std::floor((lat + 80) * 0.125);
  return UTM_grid::band_letter(static_cast<int>(std::max(0.0, std::min(19.0, index))));
}

}  // namespace

Common::Mutex UTM_grid::m_ms_cache_mutex;

std::shared_ptr<UTM_grid> UTM_grid::create() { return std::make_shared<UTM_grid>(Private_key()); }

UTM_grid::UTM_grid(Private_key) {}

UTM_grid::~UTM_grid() = default;

int UTM_grid::band_index(char band) {
  if (band >= 'C' && band <= 'H') return band - 'C';
  if (band >= 'J' && band <= 'N') return band - 'D';
  if (band >= 'P' && band <= 'X') return band - 'E';
  return -1;
}

char UTM_grid::band_letter(int index) {
  if (index < 0 || index >= c_band_count) return 0;
  if (index <= 5) return static_cast<char>('C' + index);
  if (index <= 10) return static_cast<char>('D' + index);
  return static_cast<char>('E' + index);
}

void UTM_grid::cell_extent(int zone, char band, double& west, double& south, double& east, double& north) {
  const int index = band_index(band);
  south = index * 8.0 - 80;
  north = band == 'X' ? 84.0 : index * 8.0 - 72;
  west = 6.0 * zone - 186;
  east = 6.0 * zone - 180;
  if (band == 'V' && zone == 31) east -= 3;
  if (band == 'X' && (zone == 31 || zone == 33 || zone == 35)) east += 3;
  if ((band == 'V' && zone == 32) || (band == 'X' && (zone == 33 || zone == 35 || zone == 37))) west -= 3;
  west = std::max(west, c_min_lon_degrees);
  east = std::min(east, c_max_lon_degrees);
}

bool UTM_grid::intersecting_cells(double lon_min, double lat_min, double lon_max, double lat_max, int& zone_min,
                                  int& zone_max, char& band_min, char& band_max) const {
  zone_min = zone_of(lon_min);
  zone_max = zone_of(lon_max);
  band_min = band_of(lat_min);
  band_max = band_of(lat_max);
  if (band_min <= 'V' && band_max >= 'V') {
    if (band_min == 'V' && band_max == 'V' && lon_min > 3 && zone_min == 31) zone_min = 32;
    if (lon_max > 3 && zone_max == 31) zone_max = 32;
  }
  if (band_max == 'X') {
    if (zone_min == 32 || zone_min == 34 || zone_min == 36) zone_min -= 1;
    if (zone_max == 32 || zone_max == 34 || zone_max == 36) zone_max += 1;
  }
  return true;
}

bool UTM_grid::can_coalesce_bands(int zone, char, char band_hi) const {
  if (zone >= 31 && zone <= 37 && band_hi >= 'V') return band_hi <= 'W' && zone > 32;
  return true;
}

bool UTM_grid::exists_(int zone, char band) {
  if (zone < 1 || zone > c_zone_count || band_index(band) < 0) return false;
  return !(band == 'X' && (zone == 32 || zone == 34 || zone == 36));
}

bool UTM_grid::cache_allows_(int zone, char band) const {
  Common::Mutex_lock lock(m_ms_cache_mutex);
  const auto found = cells_.find(cell_key(zone, band));
  return found == cells_.end() || !found->second.outline.empty();
}

bool UTM_grid::is_valid(int zone, char band) const { return exists_(zone, band) && cache_allows_(zone, band); }

void UTM_grid::is_edge(int zone, char band, bool& west, bool& south, bool& north, bool& east) const {
  west = !is_valid(zone - 1, band);
  east = !is_valid(zone + 1, band);
  const char above = next_band(band);
  const char below = previous_band(band);
  north = above == 0 || !is_valid(zone, above);
  south = below == 0 || !is_valid(zone, below);
}

int UTM_grid::cell_count() const { return utm_grid_c_cell_count; }

const Grid_cell& UTM_grid::get_projected_cell(int zone, char band, const std::shared_ptr<Projection_cache>& cache) {
  // is_valid takes the (non-recursive) mutex itself, so it runs first.
  if (!is_valid(zone, band)) return Grid_cell::empty_cell;
  Common::Mutex_lock lock(m_ms_cache_mutex);
  const int key = cell_key(zone, band);
  const auto found = cells_.find(key);
  if (found != cells_.end()) return found->second;
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;
  cell_extent(zone, band, west, south, east, north);
  return cells_.emplace(key, Grid_cell::construct(west, south, east, north, cache)).first->second;
}

void UTM_grid::get_coalesced_cell(int zone, char band_lo, char band_hi, const std::shared_ptr<Projection_cache>& cache,
                                  Grid_cell& out) {
  if (!can_coalesce_bands(zone, band_lo, band_hi)) return;
  if (band_lo == band_hi) {
    out = get_projected_cell(zone, band_lo, cache);
    return;
  }
  std::vector<Grid_cell> column;
  for (char band = band_lo; band <= band_hi && band != 0; ++band) {
    const Grid_cell& cell = get_projected_cell(zone, band, cache);
    if (!cell.outline.empty()) column.push_back(cell);
  }
  out = Grid_cell::construct_from_south_north_adjacent(column);
}

void UTM_grid::get_projected_xydomain(Geometry::Envelope_2D& out, const std::shared_ptr<Projection_cache>& cache) {
  out.set_empty();
  if (!cache || !cache->is_pannable()) return;
  Geometry::Point_2D low;
  Geometry::Point_2D high;
  Grid_util::from_wgs84(c_min_lon_degrees, -80, low, cache);
  Grid_util::from_wgs84(c_max_lon_degrees, 84, high, cache);
  if (!low.is_NAN() && !high.is_NAN()) {
    out.set_coords(low.x, low.y, high.x, high.y);
  } else {
    out = cache->spatial_reference()->get_pannable_extent();
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
