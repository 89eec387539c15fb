/*
 * Holds one shader object per vertex format and passes the device calls on to each of them. The
 * objects must exist before the graphics calls: until initialize has run the slots are null and
 * the loops skip them. An attribute reset is only flagged when requested and carried out by the
 * next prepare.
 */
#include "map_renderer/pipeline/shaders_manager.h"

#include "common/process_settings.h"
#include "hal/device/gl_utils.h"
#include "map_renderer/pipeline/seq_shaders_area.h"
#include "map_renderer/pipeline/seq_shaders_line.h"
#include "map_renderer/pipeline/seq_shaders_point.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Shaders_manager> Shaders_manager::create() { return std::make_shared<Shaders_manager>(Private_key()); }

Shaders_manager::Shaders_manager(Private_key) {}

Shaders_manager::~Shaders_manager() = default;

bool Shaders_manager::initialize() {
  if (initialized_) return true;
  // get_shaders_for uses the format's number as the index, so this order must match the enum's
  // values.
  shaders_ = {Sequence_shaders::create(), Seq_shaders_point::create(), Seq_shaders_line::create(),
              Seq_shaders_area::create()};
  initialized_ = true;
  return true;
}

std::shared_ptr<Sequence_shaders> Shaders_manager::get_shaders_for(HAL::Vertex_attributes_format format) const {
  const auto index = std::size_t(format);
  if (!initialized_ || index >= shaders_.size()) return nullptr;
  return shaders_[index];
}

bool Shaders_manager::init_graphics_hardware_resources(const Device_ptr& device) {
  if (Common::get_graphics_API() == Common::Graphics_API::OpenGL_ES) HAL::load_GL_functions();
  bool all = true;
  for (const auto& shaders : shaders_)
    if (shaders && !shaders->init_graphics_hardware_resources(device)) all = false;
  return all;
}

bool Shaders_manager::release_graphics_hardware_resources(const Device_ptr& device) {
  for (const auto& shaders : shaders_)
    if (shaders) shaders->teardown_programs(device);
  return true;
}

bool Shaders_manager::prepare(const Device_ptr& device) {
  // Reads and clears the flag in one atomic step, before the resets: a request that arrives during
  // the loop stays pending for the next prepare instead of being lost.
  if (!attributes_reset_pending_.exchange(false)) return false;
  for (const auto& shaders : shaders_)
    if (shaders) shaders->reset_attributes_state(device);
  return true;
}

void Shaders_manager::reset_attributes_state() { attributes_reset_pending_ = true; }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
