// Spatial_reference_factory: makes spatial references one at a time, through
// one process-wide mutex, for the renderer's threads. Any thread.
#pragma once

#include <memory>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}
namespace Map_renderer {

class Spatial_reference_factory {
 public:
  // The cached spatial reference of a well-known ID; null for a negative ID.
  // The geometry factory's failures pass through.
  static std::shared_ptr<Geometry::Spatial_reference> create(int wkid);
  // The spatial reference of a well-known text; null for a null text.
  static std::shared_ptr<Geometry::Spatial_reference> create(const char* text);

  // Serialises every creation above; usable from load to exit.
  static Common::Mutex m_mutex;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
