#include "map_renderer/graphics/graphics_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Graphics_layer> Graphics_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Graphics_layer>(Private_key(), callback);
}

Graphics_layer::Graphics_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::graphics), Drawable_layer_2D(callback, Type::graphics) {}

Graphics_layer::~Graphics_layer() = default;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
