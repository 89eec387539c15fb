/*
 * Runs the life cycle of a pipeline's GPU resources as a small state machine held in
 * hardware_state_. create builds the CPU-side objects, the first prepare moves the state to ready
 * or failed, and later calls reuse that result until release_renderer_resources sets it back. The
 * lock in prepare, release and re-allocation is static, so pipelines of different maps wait for
 * one another there. The selection size functions at the end touch only process-wide values and
 * take no lock.
 */
#include "map_renderer/pipeline/vector_pipeline.h"

#include "common/mutex.h"
#include "hal/device/gl_utils.h"
#include "hal/renderers/image_renderer.h"
#include "hal/resources/frame_buffer.h"
#include "map_renderer/pipeline/shaders_manager.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Common::Mutex Vector_pipeline::m_ms_mutex;
int Vector_pipeline::s_selection_size_in_pixels = 4;
Cim_rasterizer::Color_RGBA Vector_pipeline::s_selection_color(0, 255, 255, 255);
Text_rendering_mode Vector_pipeline::s_text_rendering_mode = Text_rendering_mode::text;
std::atomic<std::uint32_t> Vector_pipeline::s_next_symbol_id{0};

namespace {

// Colour byte order 0, usage 0, and depth/stencil choice 1: the pick visitor
// reads colours only, so no depth/stencil texture is made.
std::shared_ptr<HAL::Frame_buffer> create_pick_frame_buffer() {
  return HAL::Frame_buffer::create(HAL::Frame_buffer::Color_byte_order::rgba,
                                   HAL::Frame_buffer::Usage::read_pixel_data,
                                   HAL::Frame_buffer::Use_depth_stencil_buffer::without_depth_stencil);
}

}  // namespace

std::shared_ptr<Vector_pipeline> Vector_pipeline::create() {
  auto pipeline = std::make_shared<Vector_pipeline>(Private_key());
  pipeline->textures_manager_ = Textures_manager::create();
  // On failure shaders_manager_ stays null; the null tests in init_graphics_hardware_resources_
  // then end in hardware_failed instead of a crash.
  if (!pipeline->textures_manager_->initialize()) return pipeline;
  pipeline->shaders_manager_ = Shaders_manager::create();
  if (!pipeline->shaders_manager_->initialize()) return pipeline;
  pipeline->pick_frame_buffer_ = create_pick_frame_buffer();
  pipeline->image_renderer_ = HAL::Image_renderer::create();
  return pipeline;
}

Vector_pipeline::Vector_pipeline(Private_key) {}

Vector_pipeline::~Vector_pipeline() = default;

bool Vector_pipeline::init_graphics_hardware_resources_(const Device_ptr& device) {
  // Both outcomes are remembered: after a failure each frame returns false here without trying the
  // steps again.
  if (hardware_state_ != hardware_not_created) return hardware_state_ == hardware_ready;
  if (!textures_manager_ || !textures_manager_->init_graphics_hardware_resources(device)) {
    hardware_state_ = hardware_failed;
    return false;
  }
  if (!shaders_manager_ || !shaders_manager_->init_graphics_hardware_resources(device)) {
    hardware_state_ = hardware_failed;
    return false;
  }
  if (!init_default_outlines_()) {
    hardware_state_ = hardware_failed;
    return false;
  }
  // Null here after a release, which drops the buffer made by create.
  if (!pick_frame_buffer_) pick_frame_buffer_ = create_pick_frame_buffer();
  Texture_mosaic::s_non_power_of_two_textures_are_supported = HAL::non_power_of_two_textures_are_supported(device);
  // Set only after every step has succeeded, so ready implies that both managers exist; prepare
  // relies on this when it calls them without a null test.
  hardware_state_ = hardware_ready;
  return true;
}

bool Vector_pipeline::prepare(const Device_ptr& device) {
  Common::Mutex_lock lock(m_ms_mutex);
  if (!init_graphics_hardware_resources_(device)) return false;
  shaders_manager_->prepare(device);
  return textures_manager_->prepare(device);
}

void Vector_pipeline::release_renderer_resources(const Device_ptr& device) {
  Common::Mutex_lock lock(m_ms_mutex);
  drop_symbol_resources_();
  pick_frame_buffer_.reset();
  if (textures_manager_) textures_manager_->release_graphics_hardware_resources(device);
  if (shaders_manager_) shaders_manager_->release_graphics_hardware_resources(device);
  // Also clears a remembered failure, so the next prepare tries again.
  hardware_state_ = hardware_not_created;
}

void Vector_pipeline::realloc_graphics_hardware_resources(const Device_ptr& device) {
  Common::Mutex_lock lock(m_ms_mutex);
  if (textures_manager_) textures_manager_->realloc_graphics_hardware_resources(device);
  // The release dropped the outlines, so they are made anew here; hardware_state_ is left alone,
  // and the GPU objects wait for the next prepare.
  init_default_outlines_();
  make_download_error_image_();
}

void Vector_pipeline::set_resource_request_manager(const std::shared_ptr<Resource_request_manager>& manager) {
  Common::Mutex_lock guard(resources_mutex_);
  manager_ = manager;
}

void Vector_pipeline::set_selection_size(int points) {
  int pixels = static_cast<int>(float(points) * pixels_per_inch() / points_conversion_factor());
  // Tested after truncation: 3.9 pixels count as 3 and the earlier size stays. The smallest size
  // stored is 4.
  if (pixels <= 3) return;
  if (pixels % 2 != 0) ++pixels;
  s_selection_size_in_pixels = pixels;
}

int Vector_pipeline::selection_size() {
  // May return less than was set: at 96 pixels per inch and a factor of 72, 5 points become 6.67,
  // stored as 6, and read back as 4.5, so 4.
  return static_cast<int>(points_conversion_factor() * float(s_selection_size_in_pixels) / pixels_per_inch());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
