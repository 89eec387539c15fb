/*
 * Joins the layer and drawable sides of a 2D layer by forwarding the drawable calls to the layer's
 * own reference check, changed flag and binding lock.
 */
#include "map_renderer/layers/drawable_layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Layer is a virtual base, so a class derived from this one must construct Layer itself; the type
// given here is then ignored.
Drawable_layer_2D::Drawable_layer_2D(const std::shared_ptr<Spatial_reference_status_callback>& callback, Type type)
    : Layer(type), Layer_2D(callback, type) {}

Drawable_layer_2D::~Drawable_layer_2D() = default;

bool Drawable_layer_2D::check_spatial_reference(
    const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  return verify_spatial_reference(map_spatial_reference);
}

bool Drawable_layer_2D::prepare(std::shared_ptr<Render_properties>&, Common::Queued_thread*,
                                const std::shared_ptr<Display_properties>&) {
  // No render properties are produced here, and the caller's pointer is left untouched.
  return take_changed_();
}

void Drawable_layer_2D::draw(const std::shared_ptr<HAL::Device>&, const std::shared_ptr<Render_properties>&,
                             const std::shared_ptr<Display_properties>&) {}

void Drawable_layer_2D::release_graphics_hardware_resources() {}

void Drawable_layer_2D::init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>&) {}

void Drawable_layer_2D::lock_drawable_to_map_binding_() { lock_map_binding_(); }

void Drawable_layer_2D::unlock_drawable_to_map_binding_() { unlock_map_binding_(); }

void Drawable_layer_2D::initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                   const std::vector<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                                   const Geometry::Envelope_2D* initial_extent) {
  // The check comes first, so a second call throws before it changes anything. The flag is set
  // last: if setting the reference throws, the layer does not count as initialized.
  check_initialized_();
  set_spatial_reference_(spatial_reference, supported);
  if (initial_extent != nullptr) set_initial_extent(*initial_extent);
  initialized_ = true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
