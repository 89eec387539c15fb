// HAL::Shader_program: a GPU program of a vertex and a fragment shader text,
// made through the device. Uniforms go to GL at once (on the current
// program); texture and uniform-buffer bindings are recorded and reach the
// program at the next draw. HAL::Shader_program_OGL is the OpenGL ES one.
// GL thread only; always held by std::shared_ptr.
#pragma once

#include <memory>
#include <set>

#include "hal/device/graphics_hardware_resource.h"
#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace HAL {

class Bind_helper;
class Device;
class Texture;
class Uniform_buffer;

// One pending texture binding; entries are the same when location, unit and stage are.
struct Shader_bind_texture {
  Graphics_abstraction::Shader_type stage;
  int location;
  int texture_id;
  unsigned unit;
  std::shared_ptr<Texture> texture;
  bool operator<(const Shader_bind_texture& o) const {
    if (location != o.location) return location < o.location;
    if (unit != o.unit) return unit < o.unit;
    return int(stage) < int(o.stage);
  }
};

// One pending uniform-buffer binding, ordered by slot, second number, stage.
struct Shader_uniform_buffer_state {
  Graphics_abstraction::Shader_type stage;
  int slot;
  unsigned second;
  std::shared_ptr<Uniform_buffer> buffer;
  bool operator<(const Shader_uniform_buffer_state& o) const {
    if (slot != o.slot) return slot < o.slot;
    if (second != o.second) return second < o.second;
    return int(stage) < int(o.stage);
  }
};

class Shader_program : public Graphics_hardware_resource, public std::enable_shared_from_this<Shader_program> {
 public:
  using Device_ptr = std::shared_ptr<Device>;
  using Stage = Graphics_abstraction::Shader_type;

  // A built Shader_program_OGL; returned also when building failed (its
  // program name is then 0). name is the caller's; OpenGL ES ignores it.
  static std::shared_ptr<Shader_program> create(const Device_ptr& device, const char* vertex_source,
                                                const char* fragment_source, const char* name);

  Shader_program();
  ~Shader_program() override;

  virtual bool build(const Device_ptr& device, const char* vertex_source, const char* fragment_source,
                     const char* name) = 0;
  // glUseProgram(0) and forgets the program in the bind cache.
  virtual bool deactivate(const Device_ptr& device) = 0;
  // -1 when the program lacks the uniform; the stage is not used.
  virtual int get_uniform_parameter_location(Stage stage, const char* name) = 0;
  virtual bool set_uniform1i(const Device_ptr& d, Stage s, int location, int v0) = 0;
  virtual bool set_uniform2i(const Device_ptr& d, Stage s, int location, int v0, int v1) = 0;
  virtual bool set_uniform3i(const Device_ptr& d, Stage s, int location, int v0, int v1, int v2) = 0;
  virtual bool set_uniform4i(const Device_ptr& d, Stage s, int location, int v0, int v1, int v2, int v3) = 0;
  virtual bool set_uniform_vector1i(const Device_ptr& d, Stage s, int location, int count, const int* v) = 0;
  virtual bool set_uniform_vector2i(const Device_ptr& d, Stage s, int location, int count, const int* v) = 0;
  virtual bool set_uniform_vector3i(const Device_ptr& d, Stage s, int location, int count, const int* v) = 0;
  virtual bool set_uniform_vector4i(const Device_ptr& d, Stage s, int location, int count, const int* v) = 0;
  virtual bool set_uniform1f(const Device_ptr& d, Stage s, int location, float v0) = 0;
  virtual bool set_uniform2f(const Device_ptr& d, Stage s, int location, float v0, float v1) = 0;
  virtual bool set_uniform3f(const Device_ptr& d, Stage s, int location, float v0, float v1, float v2) = 0;
  virtual bool set_uniform4f(const Device_ptr& d, Stage s, int location, float v0, float v1, float v2,
                             float v3) = 0;
  virtual bool set_uniform_vector1f(const Device_ptr& d, Stage s, int location, int count, const float* v) = 0;
  virtual bool set_uniform_vector2f(const Device_ptr& d, Stage s, int location, int count, const float* v) = 0;
  virtual bool set_uniform_vector3f(const Device_ptr& d, Stage s, int location, int count, const float* v) = 0;
  virtual bool set_uniform_vector4f(const Device_ptr& d, Stage s, int location, int count, const float* v) = 0;
  // Column-major.
  virtual bool set_uniform_matrix4f(const Device_ptr& d, Stage s, int location, const float (&matrix)[16]) = 0;
  // Row-major: transposed on the CPU, since OpenGL ES 2 refuses GL's transpose flag.
  virtual bool set_uniform_matrix4fTranspose(const Device_ptr& d, Stage s, int location,
                                             const float (&matrix)[16]) = 0;

  // Makes the program current through the bind cache (no GL call when it is). True.
  bool activate(const Device_ptr& device);
  // Records that the sampler at location reads unit; false for a null
  // texture. The first binding recorded for (location, unit, stage) wins
  // until the next draw. Callers bind the texture to the unit themselves.
  bool set_texture(const Device_ptr& device, Stage stage, int location, const std::shared_ptr<Texture>& texture,
                   unsigned unit);
  // Records a uniform-buffer binding (first one wins likewise). True.
  bool set_uniform_buffer(const Device_ptr& device, Stage stage, int slot, const std::shared_ptr<Uniform_buffer>& buffer,
                          unsigned second);
  // Applies and clears the recorded bindings; the device calls it before each
  // draw for the current program.
  void apply_shader_states_(const Device_ptr& device);

  int id() const { return id_; }
  const std::set<Shader_bind_texture>& pending_textures() const { return textures_; }

 protected:
  friend class Bind_helper;
  virtual void activate_(const Device_ptr& device) = 0;
  virtual bool set_texture_(const Device_ptr& device, Stage stage, unsigned location, unsigned unit,
                            const std::shared_ptr<Texture>& texture) = 0;
  virtual bool set_uniform_buffer_(const Device_ptr& device, Stage stage, unsigned slot,
                                   const std::shared_ptr<Uniform_buffer>& buffer, unsigned second) = 0;

 private:
  std::set<Shader_bind_texture> textures_;
  std::set<Shader_uniform_buffer_state> uniform_buffers_;
  const int id_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
