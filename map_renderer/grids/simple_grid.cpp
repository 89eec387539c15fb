#include "map_renderer/grids/simple_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

void Simple_grid::set_color(Cim_rasterizer::Color_RGBA color) {
  changed_ = changed_ || color != color_;
  color_ = color;
}

void Simple_grid::set_grid_size(float size) {
  changed_ = changed_ || size != grid_size_;
  grid_size_ = size;
}

void Simple_grid::set_line_size(float size) {
  changed_ = changed_ || size != line_size_;
  line_size_ = size;
}

bool Simple_grid::prepare(const std::shared_ptr<Display_properties>&) {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

void Simple_grid::draw(const std::shared_ptr<HAL::Device>&, const std::shared_ptr<Display_properties>&) {
  needs_another_frame_ = false;
}

void Simple_grid::release_graphics_hardware_resources() {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
