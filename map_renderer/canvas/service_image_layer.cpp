#include "map_renderer/canvas/service_image_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Service_image_layer> Service_image_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Service_image_layer>(Private_key(), callback);
}

Service_image_layer::Service_image_layer(Private_key,
                                         const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::service_image), Drawable_layer_2D(callback, Type::service_image) {}

Service_image_layer::~Service_image_layer() = default;

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
