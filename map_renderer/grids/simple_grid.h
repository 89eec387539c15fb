// Simple_grid: the map's background grid, held by value by the map. Its
// setters run under the map lock, prepare on the Pulse thread and draw on the
// GL thread. The grid's own drawing comes with the map grids; until then it
// keeps its settings and draws nothing.
#pragma once

#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
}
namespace Map_renderer {

class Display_properties;

class Simple_grid {
 public:
  void set_color(Cim_rasterizer::Color_RGBA color);
  void set_grid_size(float size);
  void set_line_size(float size);
  Cim_rasterizer::Color_RGBA color() const { return color_; }
  float grid_size() const { return grid_size_; }
  float line_size() const { return line_size_; }

  // True when a setting changed since the last prepare.
  bool prepare(const std::shared_ptr<Display_properties>& display);
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Display_properties>& display);
  void release_graphics_hardware_resources();
  // Set by draw when the grid needs another frame.
  bool needs_another_frame() const { return needs_another_frame_; }

 private:
  Cim_rasterizer::Color_RGBA color_;
  float grid_size_ = 32;
  float line_size_ = 0;
  bool changed_ = false;
  bool needs_another_frame_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
