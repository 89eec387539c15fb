// A map for the view tests: made without a pulse thread at 100 pixels per
// inch, on Web Mercator (metres: scale = units per pixel × 3937) unless a test
// gives it another spatial reference, with a callback that counts the times
// the spatial reference was reported initialised.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>

#include "geometry/core/envelope_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Testing {

class Counting_sr_callback : public Map::Spatial_reference_initialized_callback {
 public:
  void spatial_reference_initialized() override {
    ++calls;
    if (on_call) on_call();
  }

  int calls = 0;
  // Runs inside the callback (to show the map lock is not held then).
  std::function<void()> on_call;
};

// Scale per unit per pixel of a metre-based map at 100 pixels per inch.
constexpr double scale_per_unit = 3937;

inline std::shared_ptr<Map> make_map(const std::shared_ptr<Counting_sr_callback>& callback = nullptr) {
  auto map = Map::create(callback, nullptr, 100, 160, false, false, HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                         Cim_rasterizer::Color_RGBA(0, 0, 0, 255));
  // The location display's graphics wait in the location layer for a GL draw
  // to upload them, which these maps never get: hidden, the layer lets their
  // frames settle (its graphics work as ever).
  map->GPS_layer()->set_visible(false);
  return map;
}

inline bool give_spatial_reference(Map& map, int wkid = 3857) {
  std::lock_guard<std::mutex> lock(map.map_lock());
  return map.set_spatial_reference_(Geometry::Spatial_reference::create(wkid));
}

inline void set_extent(Map& map, const Geometry::Envelope_2D& extent) {
  std::lock_guard<std::mutex> lock(map.map_lock());
  map.set_extent_(extent);
}

// A map on Web Mercator with an 800 × 400 window showing 0…1000 × 0…500
// (1.25 units per pixel, centre (500, 250)).
inline std::shared_ptr<Map> make_shown_map(const std::shared_ptr<Counting_sr_callback>& callback = nullptr) {
  auto map = make_map(callback);
  set_extent(*map, Geometry::Envelope_2D(0, 0, 1000, 500));
  give_spatial_reference(*map);
  map->set_size(800, 400);
  return map;
}

}  // namespace Testing
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
