// USN_grid: the UTM grid restricted to the cells of the United States
// National Grid (zones 1-22, bands P-W). Made by create(); threads as for
// UTM_grid.
#pragma once

#include <memory>

#include "map_renderer/grids/utm_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class USN_grid : public UTM_grid {
 public:
  static std::shared_ptr<USN_grid> create();
  explicit USN_grid(Private_key key) : UTM_grid(key) {}
  ~USN_grid() override;

  bool intersecting_cells(double lon_min, double lat_min, double lon_max, double lat_max, int& zone_min,
                          int& zone_max, char& band_min, char& band_max) const override;
  bool can_coalesce_bands(int zone, char band_lo, char band_hi) const override;
  bool is_valid(int zone, char band) const override;
  int cell_count() const override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
