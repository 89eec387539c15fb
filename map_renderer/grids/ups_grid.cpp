#include "map_renderer/grids/ups_grid.h"

#include <algorithm>
#include <iterator>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/utm_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
constexpr int c_ups_grid_north_wkids[] = {3408, 3411, 3413, 32661, 102016, 102017, 102018, 102034, 102035};
constexpr int c_ups_grid_south_wkids[] = {3031, 3409, 3412, 32761, 102019, 102020, 102021, 102036, 102037};
}  // namespace

std::shared_ptr<UPS_grid> UPS_grid::create() { return std::make_shared<UPS_grid>(Private_key()); }

UPS_grid::UPS_grid(Private_key) {}

UPS_grid::~UPS_grid() = default;

int UPS_grid::pole_type_from_sr(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  if (!spatial_reference) return c_pole_none;
  const int id = spatial_reference->get_ID();
  if (std::find(std::begin(c_ups_grid_north_wkids), std::end(c_ups_grid_north_wkids), id) !=
      std::end(c_ups_grid_north_wkids)) {
    return c_pole_north;
  }
  if (std::find(std::begin(c_ups_grid_south_wkids), std::end(c_ups_grid_south_wkids), id) !=
      std::end(c_ups_grid_south_wkids)) {
    return c_pole_south;
  }
  return c_pole_none;
}

void UPS_grid::initialize(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  if (pole_type_ != c_pole_none) return;
  pole_type_ = pole_type_from_sr(map_spatial_reference);
  if (pole_type_ == c_pole_none) return;
  ups_reference_ = Geometry::Spatial_reference::create(pole_type_ == c_pole_north ? c_ups_north_wkid : c_ups_south_wkid);
  cache_ = Projection_cache::create(ups_reference_);
  cache_->prepare_transformation(Geometry::Spatial_reference::create(Grid_util::c_wgs84_wkid));
}

void UPS_grid::line_(double lon_a, double lon_b, Geometry::Point_2D& a, Geometry::Point_2D& b,
                     const std::shared_ptr<Projection_cache>& map_cache) const {
  a.set_NAN();
  b.set_NAN();
  if (pole_type_ == c_pole_none || !cache_) return;
  const double lat = limit_latitude_();
  cache_->project_to(Grid_util::c_wgs84_wkid, Geometry::Point_2D(lon_a, lat), a);
  cache_->project_to(Grid_util::c_wgs84_wkid, Geometry::Point_2D(lon_b, lat), b);
  if (map_cache == nullptr) return;
  Geometry::Point_2D ma;
  Geometry::Point_2D mb;
  ups_to_map(a, ma, map_cache);
  ups_to_map(b, mb, map_cache);
  a = ma;
  b = mb;
}

void UPS_grid::get_0_180_line(Geometry::Point_2D& a, Geometry::Point_2D& b,
                              const std::shared_ptr<Projection_cache>& map_cache) const {
  line_(0, 180, a, b, map_cache);
}

void UPS_grid::get_90_90_line(Geometry::Point_2D& a, Geometry::Point_2D& b,
                              const std::shared_ptr<Projection_cache>& map_cache) const {
  line_(-90, 90, a, b, map_cache);
}

void UPS_grid::ups_to_map(const Geometry::Point_2D& ups, Geometry::Point_2D& out,
                          const std::shared_ptr<Projection_cache>& map_cache) const {
  out.set_NAN();
  if (ups.is_NAN() || !ups_reference_ || !map_cache) return;
  Geometry::Point_2D projected;
  projected.set_NAN();
  if (map_cache->project_to(ups_reference_, ups, projected)) out = projected;
}

const std::vector<Geometry::Point_2D>& UPS_grid::get_projected_extent(
    const std::shared_ptr<UTM_grid>& zone_grid, const std::shared_ptr<Projection_cache>& map_cache) {
  if (pole_type_ == c_pole_none || !projected_extent_.empty() || !zone_grid) return projected_extent_;
  const bool north = pole_type_ == c_pole_north;
  const char band = north ? 'X' : 'C';
  for (int zone = 1; zone <= 60; ++zone) {
    if (!zone_grid->is_valid(zone, band)) continue;
    const Grid_cell& cell = zone_grid->get_projected_cell(zone, band, map_cache);
    if (cell.outline.empty()) continue;
    if (north) {
      for (int i = cell.north_west_index; i <= cell.north_east_index; ++i) projected_extent_.push_back(cell.outline[i]);
    } else {
      for (int i = static_cast<int>(cell.outline.size()) - 1; i >= cell.south_east_index; --i) {
        projected_extent_.push_back(cell.outline[i]);
      }
    }
  }
  return projected_extent_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
