#include "map_renderer/pipeline/vector_pipeline.h"

#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Common::Mutex Vector_pipeline::m_ms_mutex;
int Vector_pipeline::s_selection_size_in_pixels = 4;
Cim_rasterizer::Color_RGBA Vector_pipeline::s_selection_color(0, 255, 255, 255);

std::shared_ptr<Vector_pipeline> Vector_pipeline::create() {
  auto pipeline = std::make_shared<Vector_pipeline>(Private_key());
  pipeline->textures_manager_ = Textures_manager::create();
  return pipeline;
}

Vector_pipeline::Vector_pipeline(Private_key) {}

bool Vector_pipeline::prepare(const std::shared_ptr<HAL::Device>&) {
  Common::Mutex_lock lock(m_ms_mutex);
  return true;
}

void Vector_pipeline::release_renderer_resources(const std::shared_ptr<HAL::Device>&) {
  Common::Mutex_lock lock(m_ms_mutex);
  drop_symbol_resources_();
}

void Vector_pipeline::realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>&) {
  Common::Mutex_lock lock(m_ms_mutex);
  init_default_outlines_();
  make_download_error_image_();
}

void Vector_pipeline::set_resource_request_manager(const std::shared_ptr<Resource_request_manager>& manager) {
  std::lock_guard<std::mutex> guard(resources_mutex_);
  manager_ = manager;
}

void Vector_pipeline::set_selection_size(int points) {
  int pixels = static_cast<int>(float(points) * pixels_per_inch() / points_conversion_factor());
  if (pixels <= 3) return;
  if (pixels % 2 != 0) ++pixels;
  s_selection_size_in_pixels = pixels;
}

int Vector_pipeline::selection_size() {
  return static_cast<int>(points_conversion_factor() * float(s_selection_size_in_pixels) / pixels_per_inch());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
