/*
 * Searches a key's children recursively, each child before its own descendants; the starting key
 * itself is not tested.
 */
#include "map_renderer/tiles/tile_key.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

bool Tile_key::sub_key_exists(const Tile_key& key) const {
  for (const auto& child : children) {
    if (child.same_tile(key) || child.sub_key_exists(key)) return true;
  }
  return false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
