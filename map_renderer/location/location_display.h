// Location_display: shows the device location on its map and animates it. The
// display itself comes with the graphics layers; here it is made with its map
// and advanced once per pulse. Pulse thread, except create.
#pragma once

#include <atomic>
#include <memory>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Map;

class Location_display {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Location_display> create(const std::shared_ptr<Map>& map);
  Location_display(Private_key, const std::shared_ptr<Map>& map);

  // Advances the display's animations by one map pulse.
  void pulse();
  int pulse_count() const { return pulse_count_.load(); }

 private:
  std::weak_ptr<Map> map_;  // the map owns the display
  std::atomic<int> pulse_count_{0};  // written by the Pulse thread
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
