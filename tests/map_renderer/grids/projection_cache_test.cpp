// Projection_cache as its callers name it: a transformation made once to
// warm the cache, and geometries given by the WKID of their reference.
#include "map_renderer/grids/projection_cache.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/model/point.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Spatial_reference;

TEST(Projection_cache, transformations_are_made_once_and_geometries_projected_by_wkid) {
  const auto wgs84 = Spatial_reference::create(4326);
  const auto cache = Projection_cache::create(Spatial_reference::create(3857));
  const auto transformation = cache->get_or_create_transformation_(wgs84);
  ASSERT_NE(transformation, nullptr);
  EXPECT_TRUE(transformation->get_input_SR()->equals(*wgs84));
  EXPECT_EQ(cache->get_or_create_transformation_(wgs84), transformation);
  EXPECT_EQ(cache->get_or_create_transformation_(nullptr), nullptr);
  // An equal reference made anew is served by the first one's entry and not kept.
  auto again = Spatial_reference::create(wgs84->get_text());
  ASSERT_NE(again, wgs84);
  const std::weak_ptr<Spatial_reference> released = again;
  EXPECT_EQ(cache->get_or_create_transformation_(again), transformation);
  again.reset();
  EXPECT_TRUE(released.expired());
  // A map in the warming reference itself still gets a transformation.
  EXPECT_NE(Projection_cache::create(wgs84)->get_or_create_transformation_(Spatial_reference::create(4326)), nullptr);

  const auto point = std::make_shared<Geometry::Point>(10, 50);
  const auto projected = std::dynamic_pointer_cast<Geometry::Point>(cache->project_to(4326, point));
  ASSERT_NE(projected, nullptr);
  EXPECT_NEAR(projected->get_xy().x, 1113194.9079327357, 1e-3);
  EXPECT_EQ(point->get_xy().x, 10) << "the given geometry is left as it was";
  // The cache's own ID, an ID that names no reference, and no geometry.
  EXPECT_EQ(cache->project_to(3857, point), point);
  EXPECT_EQ(cache->project_to(-5, point), point);
  EXPECT_EQ(cache->project_to(4326, std::shared_ptr<Geometry::Geometry>()), nullptr);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
