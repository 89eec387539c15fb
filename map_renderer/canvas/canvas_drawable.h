// Canvas_drawable: the drawable of a run of consecutive canvas layers. It
// holds one binding lock on each of its layers for every frame list it is in
// and verifies them against the map; the CPU drawing comes with the canvas
// layers, so it draws nothing yet. Built under the map lock; prepared on the
// Pulse thread.
#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "map_renderer/layers/drawable.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Canvas_layer;

class Canvas_drawable : public Drawable {
 public:
  Canvas_drawable();
  ~Canvas_drawable();

  // True when every layer verifies against the map's spatial reference.
  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) override;
  // Takes the layers' changed flags: whether any changed.
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  void release_graphics_hardware_resources() override;
  void init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) override;
  // One binding lock on each layer.
  void lock_drawable_to_map_binding_() override;
  void unlock_drawable_to_map_binding_() override;

  std::vector<std::shared_ptr<Canvas_layer>>& canvas_layers() { return canvas_layers_; }
  float render_pixels_per_inch() const { return render_pixels_per_inch_; }
  void set_render_pixels_per_inch(float pixels_per_inch) { render_pixels_per_inch_ = pixels_per_inch; }

 private:
  std::vector<std::shared_ptr<Canvas_layer>> canvas_layers_;
  float render_pixels_per_inch_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
