// The grids' process-wide cell cache filled by two maps at once (also run
// under ThreadSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/usn_grid.h"
#include "map_renderer/grids/utm_grid.h"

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
          points[i] += grids[i]->get_projected_cell(zone, band, *caches[i]).outline.size();
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GT(points[0], 0u);
  EXPECT_GT(points[1], 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
