// HAL::Shader_program: activation and the recorded bindings, and
// HAL::Uniform_buffer's factory.
#include "hal/resources/shader_program.h"

#include "common/process_settings.h"
#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/id_generator.h"
#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/texture.h"
#include "hal/resources/uniform_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

// Makes shader programs and holds their texture and uniform-buffer bindings back until a draw. The
// set_ methods only record into two ordered sets; apply_shader_states_ then hands the entries to
// the derived class's hooks and empties both sets. Those hooks act on GL's current program, so
// activate has to come before the draw that applies them. The entries hold shared pointers, which
// keep the bound resources alive until then.
std::shared_ptr<Shader_program> Shader_program::create(const Device_ptr& device, const char* vertex_source,
                                                       const char* fragment_source, const char* name) {
  std::shared_ptr<Shader_program> program = std::make_shared<Shader_program_OGL>();
  program->build(device, vertex_source, fragment_source, name);
  return program;
}

Shader_program::Shader_program() : id_(Id_generator<Shader_program>::next()) {}
Shader_program::~Shader_program() = default;

bool Shader_program::activate(const Device_ptr& device) {
  device->get_bind_helper()->bind_shader(shared_from_this());
  return true;
}

bool Shader_program::set_texture(const Device_ptr& device, Stage stage, int location,
                                 const std::shared_ptr<Texture>& texture, unsigned unit) {
  if (!texture) return false;
  // Sampler modes go to the device state only on other APIs; under OpenGL ES this call just
  // records the binding.
  if (Common::get_graphics_API() != Common::Graphics_API::OpenGL_ES) {
    const Texture_desc& desc = texture->desc();
    device->device_state()->set_sampler_state(stage, unit, desc.sampling_mode, desc.wrap_mode, desc.mipmap_mode);
  }
  // Insert leaves an equal entry in place, and the texture is not part of the key. The unit is:
  // recording units 2 and 0 for one location keeps both, and they are applied in ascending order,
  // so the sampler ends up reading unit 2 whichever was recorded first.
  textures_.insert(Shader_bind_texture{stage, location, texture->id(), unit, texture});
  return true;
}

bool Shader_program::set_uniform_buffer(const Device_ptr&, Stage stage, int slot,
                                        const std::shared_ptr<Uniform_buffer>& buffer, unsigned second) {
  // Unlike set_texture, a null buffer is recorded too.
  uniform_buffers_.insert(Shader_uniform_buffer_state{stage, slot, second, buffer});
  return true;
}

void Shader_program::apply_shader_states_(const Device_ptr& device) {
  // Results of the hooks are ignored, so one refused binding does not stop the rest.
  for (const Shader_bind_texture& binding : textures_) {
    set_texture_(device, binding.stage, unsigned(binding.location), binding.unit, binding.texture);
  }
  for (const Shader_uniform_buffer_state& binding : uniform_buffers_) {
    set_uniform_buffer_(device, binding.stage, unsigned(binding.slot), binding.buffer, binding.second);
  }
  // Clearing drops the references to the resources. Sampler units need no repeat at the next draw,
  // since GL keeps uniform values in the program until they are set again or it is relinked.
  textures_.clear();
  uniform_buffers_.clear();
}

std::shared_ptr<Uniform_buffer> Uniform_buffer::create(const std::shared_ptr<Device>&, const std::string&, int,
                                                       Usage) {
  return nullptr;
}

Uniform_buffer::Uniform_buffer() : id_(Id_generator<Uniform_buffer>::next()) {}
Uniform_buffer::~Uniform_buffer() = default;

}  // namespace HAL
}  // namespace Kaldo_pelltide
