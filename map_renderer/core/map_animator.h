// Map_animator: runs the map's view animations (pans, zooms, rotations) once
// per pulse. The animations come with the map animator; here it is made with
// its map and pulsed. Pulse thread, except create.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Map;

class Map_animator {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Map_animator> create(const std::shared_ptr<Map>& map);
  Map_animator(Private_key, const std::shared_ptr<Map>& map);

  // Advances the running animations by one pulse.
  void pulse();

 private:
  std::weak_ptr<Map> map_;  // the map owns the animator
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
