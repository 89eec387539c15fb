// Vector_pipeline: draws the GPU sequences of a map's layers. Shaders,
// atlases and visitors come with the vector pipeline; here it has its
// per-frame and resource operations (with nothing to prepare yet) and the
// process-wide selection size. GL thread, except the settings.
#pragma once

#include <memory>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace HAL {
class Device;
}
namespace Map_renderer {

class Resource_request_manager;

class Vector_pipeline {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Vector_pipeline> create();
  explicit Vector_pipeline(Private_key);

  // Once per frame before the drawables draw; true when ready.
  bool prepare(const std::shared_ptr<HAL::Device>& device);
  void release_renderer_resources(const std::shared_ptr<HAL::Device>& device);
  void realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  // The manager through which symbol images and texture fonts are requested.
  void set_resource_request_manager(const std::shared_ptr<Resource_request_manager>& manager);
  const std::shared_ptr<Resource_request_manager>& resource_request_manager() const { return manager_; }

  // The width of selection halos, set in points: pixels = points × pixels per
  // inch ÷ points factor (truncated); only more than 3 pixels is stored, odd
  // pixel counts rounded up to even. Read back in points. Process-wide.
  static void set_selection_size(int points);
  static int selection_size();
  static int selection_size_in_pixels() { return s_selection_size_in_pixels; }

  // The colour of selection halos, opaque cyan until set; a graphics layer
  // sets its own before it draws. Process-wide, read on the GL thread.
  static void set_selection_color(const Cim_rasterizer::Color_RGBA& color) { s_selection_color = color; }
  static Cim_rasterizer::Color_RGBA s_selection_color;

  // Serialises preparation, release and re-allocation of every pipeline.
  static Common::Mutex m_ms_mutex;

 private:
  static int s_selection_size_in_pixels;
  std::shared_ptr<Resource_request_manager> manager_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
