#include "map_renderer/symbols/symbol.h"

#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::atomic<std::int32_t> Symbol::s_symbol_index{0};

Symbol::~Symbol() = default;

void Symbol::register_symbol(const std::shared_ptr<Graphic_buffer>&) {}

void Symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) {}

std::shared_ptr<Multi_sequence> Symbol::create_sequences(const std::shared_ptr<Graphic_buffer>&, double, double, float,
                                                         const Geometry::Point_2D&,
                                                         const std::shared_ptr<Graphic_2D>&) {
  return nullptr;
}

void Symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                               const std::shared_ptr<Multi_sequence>&, double, double, float,
                                               const Geometry::Point_2D&, const std::shared_ptr<Graphic_2D>&) {}

Symbol& Symbol::operator=(const Symbol& other) {
  if (this == &other) return *this;
  color_ = other.color_;
  type_ = other.type_;
  dirty_ = other.dirty_;
  return *this;
}

void Symbol::set_color(const Cim_rasterizer::Color_RGBA& color) {
  if (color.to_uint32() == color_.to_uint32()) return;
  color_ = color;
  set_dirty();
}

void Symbol::set_dirty() { dirty_ = true; }

float Symbol::pixels_to_device_points(float pixels) {
  return points_conversion_factor() * pixels / pixels_per_inch();
}

float Symbol::device_points_to_pixels(float points) {
  return pixels_per_inch() * points / points_conversion_factor();
}

Symbol_2D::Symbol_2D(Symbol_type type, const Cim_rasterizer::Color_RGBA& color) {
  color_ = color;
  type_ = type;
  index_ = s_symbol_index.fetch_add(1);
}

Symbol_2D::~Symbol_2D() = default;

Symbol_2D& Symbol_2D::operator=(const Symbol_2D& other) {
  Symbol::operator=(other);
  return *this;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
