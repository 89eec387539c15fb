#include "map_renderer/core/map_animator.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Map_animator> Map_animator::create(const std::shared_ptr<Map>& map) {
  return std::make_shared<Map_animator>(Private_key(), map);
}

Map_animator::Map_animator(Private_key, const std::shared_ptr<Map>& map) : map_(map) {}

void Map_animator::pulse() {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
