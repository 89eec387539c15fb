#include "map_renderer/canvas/canvas_drawable.h"

#include "map_renderer/canvas/canvas_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Canvas_drawable::Canvas_drawable() = default;

Canvas_drawable::~Canvas_drawable() = default;

bool Canvas_drawable::check_spatial_reference(
    const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  bool all = true;
  for (const auto& layer : canvas_layers_) all = layer->verify_spatial_reference(map_spatial_reference) && all;
  return all;
}

bool Canvas_drawable::prepare(std::shared_ptr<Render_properties>&, Common::Queued_thread*,
                              const std::shared_ptr<Display_properties>&) {
  bool changed = false;
  for (const auto& layer : canvas_layers_) changed = layer->take_changed_() || changed;
  return changed;
}

void Canvas_drawable::draw(const std::shared_ptr<HAL::Device>&, const std::shared_ptr<Render_properties>&,
                           const std::shared_ptr<Display_properties>&) {}

void Canvas_drawable::release_graphics_hardware_resources() {}

void Canvas_drawable::init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>&) {}

void Canvas_drawable::lock_drawable_to_map_binding_() {
  for (const auto& layer : canvas_layers_) layer->lock_map_binding_();
}

void Canvas_drawable::unlock_drawable_to_map_binding_() {
  for (const auto& layer : canvas_layers_) layer->unlock_map_binding_();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
