// UTM_grid: the model of the UTM/MGRS grid zone designations (zones 1-60 by
// bands C-X, with the Norway and Svalbard exceptions) and the cache of its
// cells projected into the map. Made by create() and shared by the renderers
// of one grid layer. Any thread: every grid's cache is guarded by the one
// process-wide m_ms_cache_mutex.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/grids/grid_cell.h"
#include "map_renderer/grids/grid_util.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Projection_cache;

class UTM_grid {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static constexpr double c_max_lon_degrees = Grid_util::c_max_lon_degrees;
  static constexpr double c_min_lon_degrees = -Grid_util::c_max_lon_degrees;
  static constexpr int c_wgs84_wkid = Grid_util::c_wgs84_wkid;

  static std::shared_ptr<UTM_grid> create();
  explicit UTM_grid(Private_key);
  virtual ~UTM_grid();
  UTM_grid(const UTM_grid&) = delete;
  UTM_grid& operator=(const UTM_grid&) = delete;

  /// The zone and band range that the envelope (degrees) touches, widened
  /// for Norway and Svalbard. False when the envelope misses the grid.
  virtual bool intersecting_cells(double lon_min, double lat_min, double lon_max, double lat_max, int& zone_min,
                                  int& zone_max, char& band_min, char& band_max) const;
  /// Whether bands band_lo..band_hi of zone may be drawn as one column.
  virtual bool can_coalesce_bands(int zone, char band_lo, char band_hi) const;
  /// Whether the cell exists and, once projected, has an outline.
  virtual bool is_valid(int zone, char band) const;
  /// Each flag: the neighbour on that side is not valid.
  virtual void is_edge(int zone, char band, bool& west, bool& south, bool& north, bool& east) const;
  virtual int cell_count() const;

  /// The cell projected through cache, computed once per grid and kept for
  /// the grid's life (the reference stays valid); empty_cell when not valid.
  const Grid_cell& get_projected_cell(int zone, char band, const std::shared_ptr<Projection_cache>& cache);
  /// out = the merged column of bands band_lo..band_hi; untouched when they
  /// may not be coalesced.
  void get_coalesced_cell(int zone, char band_lo, char band_hi, const std::shared_ptr<Projection_cache>& cache,
                          Grid_cell& out);
  /// The map-coordinate domain of the grid: empty unless the map is
  /// pannable.
  static void get_projected_xydomain(Geometry::Envelope_2D& out, const std::shared_ptr<Projection_cache>& cache);

  /// Band letter to index 0 ('C') .. 19 ('X'), skipping I and O; -1 for a
  /// letter that is no band.
  static int band_index(char band);
  /// Index 0..19 to letter; 0 for an index out of range.
  static char band_letter(int index);
  /// Geographic extent of a cell (degrees), with the irregular zones.
  static void cell_extent(int zone, char band, double& west, double& south, double& east, double& north);
  static int cell_key(int zone, char band) { return zone * 100 + static_cast<signed char>(band); }

 protected:
  // The static tests of a UTM cell (no cache).
  static bool exists_(int zone, char band);
  // A cached cell with no outline is not valid; an uncached one is.
  bool cache_allows_(int zone, char band) const;

 private:
  // Guards the cell cache of every grid object.
  static Common::Mutex m_ms_cache_mutex;
  // Guarded by m_ms_cache_mutex; only grows. std::map keeps element
  // addresses stable for the references handed out.
  std::map<int, Grid_cell> cells_ PELLTIDE_GUARDED_BY(m_ms_cache_mutex);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
