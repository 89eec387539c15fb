// The grids' process-wide cell cache filled by two maps at once (also run
// under ThreadSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/usn_grid.h"
#include "map_renderer/grids/utm_grid.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Two maps in different references fill their grids' caches at once; the one
// process-wide mutex serialises them.
TEST(UTM_grid, two_maps_on_two_threads) {
  const std::shared_ptr<UTM_grid> grids[2] = {UTM_grid::create(), USN_grid::create()};
  const std::shared_ptr<Projection_cache> caches[2] = {
      Projection_cache::create(Geometry::Spatial_reference::create(4326)),
      Projection_cache::create(Geometry::Spatial_reference::create(3857))};
  size_t points[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      for (int zone = 1; zone <= 22; ++zone) {
        for (char band = 'P'; band <= 'W'; ++band) {
          if (!grids[i]->is_valid(zone, band)) continue;
          points[i] += grids[i]->get_projected_cell(zone, band, caches[i]).outline.size();
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GT(points[0], 0u);
  EXPECT_GT(points[1], 0u);
}

// Two maps' MGRS layers (every level) computing their grids at once on two
// threads: the cell caches, the projection caches and the conversions the
// renderers share through the process.
TEST(UTM_grid, two_maps_compute_their_layers_at_once) {
  struct Side {
    int wkid;
    double inches_per_unit;
    Geometry::Point_2D centre;
  };
  const Side sides[2] = {{4326, 4382657.0, Geometry::Point_2D(10, 48)},
                         {3857, 39.37, Geometry::Point_2D(1113194.9, 6106854.8)}};
  std::shared_ptr<Map> maps[2];
  std::shared_ptr<Grid_layer> layers[2];
  for (int i = 0; i < 2; ++i) {
    maps[i] = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                          {0, 0, 0, 255});
    Common::Mutex_lock lock(maps[i]->map_lock());
    maps[i]->set_spatial_reference_(Geometry::Spatial_reference::create(sides[i].wkid));
  }
  int labels[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      layers[i] = Grid_layer::create(3, -1);
      const auto cache = Projection_cache::create(Geometry::Spatial_reference::create(sides[i].wkid));
      for (const auto& renderer : layers[i]->renderers()) renderer->init(maps[i].get(), cache);
      for (const double scale : {1e6, 2e5, 25000.0}) {
        const auto display = Display_properties::create(sides[i].inches_per_unit, sides[i].centre, scale, 0, 512, 512, 96);
        display->set_world_origin(sides[i].centre);
        for (const auto& renderer : layers[i]->renderers()) {
          Grid_renderer::Grid_sequences sequences(maps[i]->vector_pipeline(), display->world_origin(), -1);
          renderer->calculate(display, &sequences);
          labels[i] += sequences.label_count;
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GT(labels[0], 0);
  EXPECT_GT(labels[1], 0);
  for (int i = 0; i < 2; ++i) {
    for (const auto& renderer : layers[i]->renderers()) renderer->uninitialize(maps[i].get());
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
