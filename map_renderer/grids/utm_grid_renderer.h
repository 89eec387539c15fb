// UTM_grid_renderer: the coarsest level of a UTM, MGRS or USNG grid layer:
// the outline of every zone/band cell in view, each boundary once, and the
// cell's designation (zone and band letter) at its centre; on a polar map the
// divider of the two polar bands with their letters. Made by create; threads
// as for Grid_renderer.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/grids/grid_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class UPS_grid;
class UTM_grid;

class UTM_grid_renderer : public Grid_renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  /// polar_grid may be null (USNG layers).
  static std::shared_ptr<UTM_grid_renderer> create(const std::string& name, const std::shared_ptr<UTM_grid>& zone_grid,
                                                   const std::shared_ptr<UPS_grid>& polar_grid, const Style& style);
  UTM_grid_renderer(Private_key, const std::string& name, const std::shared_ptr<UTM_grid>& zone_grid,
                    const std::shared_ptr<UPS_grid>& polar_grid, const Style& style);
  ~UTM_grid_renderer() override;

  /// Also fixes the polar grid's pole from the map's reference.
  void init(Layer_host* map, const std::shared_ptr<Projection_cache>& cache) override;

 protected:
  void calc_intersecting_geographic_(const Geometry::Envelope_2D& envelope, bool lines, bool labels,
                                     const std::shared_ptr<Display_properties>& display,
                                     Grid_sequences* sequences) override;
  using Grid_renderer::calc_intersecting_geographic_;
  void get_xydomain_(Geometry::Envelope_2D& out) override;

 private:
  const std::shared_ptr<UTM_grid> zone_grid_;
  const std::shared_ptr<UPS_grid> polar_grid_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
