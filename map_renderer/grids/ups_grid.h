// UPS_grid: the polar (UPS) part of a UTM or MGRS grid layer: which pole the
// map shows, conversions between the map, UPS metres and longitude/latitude,
// and the ring where the UTM cells end (84N or 80S) in map coordinates.
// Made by create and shared by the zone renderer and the level renderers of
// one layer. Written without a lock: initialize runs when the zone renderer is
// bound, before any calculation; the ring is filled by the first calculation
// on the layer's pulse thread.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}
namespace Map_renderer {

class Projection_cache;
class UTM_grid;

class UPS_grid {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static constexpr int c_pole_none = 1;
  static constexpr int c_pole_north = 2;
  static constexpr int c_pole_south = 3;
  /// UPS easting and northing of the pole.
  static constexpr int c_ups_pole_x = 2000000;
  static constexpr int c_ups_pole_y = 2000000;
  static constexpr int c_ups_north_wkid = 32661;
  static constexpr int c_ups_south_wkid = 32761;

  static std::shared_ptr<UPS_grid> create();
  explicit UPS_grid(Private_key);
  virtual ~UPS_grid();

  /// 2 for the north polar stereographic references, 3 for the south ones, 1
  /// for every other (and for null).
  static int pole_type_from_sr(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);
  /// Fixes the pole from the map's reference while none is set.
  void initialize(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference);
  int pole_type() const { return pole_type_; }
  /// The UPS reference's cache; null while the pole type is 1.
  const std::shared_ptr<Projection_cache>& cache() const { return cache_; }
  /// The points of (0, lat) and (180, lat), lat the UTM limit, in UPS metres,
  /// or in the map with map_cache; NaN with pole type 1.
  void get_0_180_line(Geometry::Point_2D& a, Geometry::Point_2D& b,
                      const std::shared_ptr<Projection_cache>& map_cache) const;
  /// The same for (-90, lat) and (90, lat).
  void get_90_90_line(Geometry::Point_2D& a, Geometry::Point_2D& b,
                      const std::shared_ptr<Projection_cache>& map_cache) const;
  /// The ring of the UTM limit in map coordinates, west to east, built once
  /// for the grid's life; empty with pole type 1.
  const std::vector<Geometry::Point_2D>& get_projected_extent(const std::shared_ptr<UTM_grid>& zone_grid,
                                                              const std::shared_ptr<Projection_cache>& map_cache);
  /// A UPS point into the map (NaN where it fails).
  void ups_to_map(const Geometry::Point_2D& ups, Geometry::Point_2D& out,
                  const std::shared_ptr<Projection_cache>& map_cache) const;

 private:
  void line_(double lon_a, double lon_b, Geometry::Point_2D& a, Geometry::Point_2D& b,
             const std::shared_ptr<Projection_cache>& map_cache) const;
  double limit_latitude_() const { return pole_type_ == c_pole_north ? 84.0 : -80.0; }

  int pole_type_ = c_pole_none;
  std::shared_ptr<Projection_cache> cache_;
  std::shared_ptr<Geometry::Spatial_reference> ups_reference_;
  std::vector<Geometry::Point_2D> projected_extent_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
