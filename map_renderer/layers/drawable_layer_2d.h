// Drawable_layer_2D: a 2D layer that is its own drawable. It verifies its
// spatial reference as the drawable check, holds its own binding for the frame
// lists, and prepares by taking its changed flag; it draws nothing of its own.
// The base of the drawable layers, whose content classes override prepare and
// draw. Threads as for Layer_2D and Drawable.
#pragma once

#include <memory>
#include <vector>

#include "map_renderer/layers/drawable.h"
#include "map_renderer/layers/layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Drawable_layer_2D : public Layer_2D, public Drawable {
 public:
  ~Drawable_layer_2D() override;

  // verify_spatial_reference.
  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) override;
  // Takes the changed flag: whether the frame changed.
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  void release_graphics_hardware_resources() override;
  void init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) override;
  // The layer's own binding lock.
  void lock_drawable_to_map_binding_() override;
  void unlock_drawable_to_map_binding_() override;

  // The layer's one-time initialisation: its spatial reference, the others it
  // can be drawn in, its initial extent (each may be null). Throws
  // std::shared_ptr<Common::Exception> "Layer has already been initialized!"
  // the second time.
  void initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                  const std::vector<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                  const Geometry::Envelope_2D* initial_extent);

 protected:
  Drawable_layer_2D(const std::shared_ptr<Spatial_reference_status_callback>& callback, Type type);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
