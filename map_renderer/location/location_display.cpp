#include "map_renderer/location/location_display.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Location_display> Location_display::create(const std::shared_ptr<Map>& map) {
  return std::make_shared<Location_display>(Private_key(), map);
}

Location_display::Location_display(Private_key, const std::shared_ptr<Map>& map) : map_(map) {}

void Location_display::pulse() { ++pulse_count_; }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
