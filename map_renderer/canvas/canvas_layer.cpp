#include "map_renderer/canvas/canvas_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Canvas_layer> Canvas_layer::create(const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Canvas_layer>(Private_key(), callback);
}

Canvas_layer::Canvas_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::canvas), Layer_2D(callback, Type::canvas) {}

Canvas_layer::~Canvas_layer() = default;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
