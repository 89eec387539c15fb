/*
 * Creates spatial references from an ID or a text while holding m_mutex, so creations that go
 * through here run one at a time.
 */
#include "map_renderer/settings/spatial_reference_factory.h"

#include <string>

#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Common::Mutex Spatial_reference_factory::m_mutex;

std::shared_ptr<Geometry::Spatial_reference> Spatial_reference_factory::create(int wkid) {
  if (wkid < 0) return nullptr;
  Common::Mutex_lock lock(m_mutex);
  return Geometry::Spatial_reference::create(wkid);
}

std::shared_ptr<Geometry::Spatial_reference> Spatial_reference_factory::create(const char* text) {
  if (text == nullptr) return nullptr;
  // Copied before locking, which keeps the string's allocation outside the lock.
  const std::string wkt(text);
  Common::Mutex_lock lock(m_mutex);
  return Geometry::Spatial_reference::create(wkt);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
