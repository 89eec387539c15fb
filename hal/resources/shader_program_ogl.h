// HAL::Shader_program_OGL: a GLSL program and its two shaders. GL thread only.
#pragma once

#include "hal/resources/shader_program.h"

namespace Kaldo_pelltide {
namespace HAL {

// Turns a vertex and a fragment shader text into a linked GL program and sends uniform values to
// it. The constructor makes no GL names; build does, and keeps the program name only if linking
// succeeds. After that the program is activated through the base class, and the uniform setters
// act on whatever program is current at that moment. Texture bindings recorded by the base class
// arrive through the protected hooks when a draw applies them. The GL names belong to one context
// epoch, and the destructor deletes them only while that epoch allows it.
class Shader_program_OGL : public Shader_program {
 public:
  // Loads the extension entry points (once per process).
  Shader_program_OGL();
  // Deletes the program and both shaders.
  ~Shader_program_OGL() override;

  // Compiles both texts and links them; false (program name 0) when a step
  // fails. Compile and link logs are read and dropped.
  bool build(const Device_ptr& device, const char* vertex_source, const char* fragment_source,
             const char* name) override;
  // Unbinds whatever program is current, even if it is another one. A null device skips only the
  // cache update.
  bool deactivate(const Device_ptr& device) override;
  int get_uniform_parameter_location(Stage stage, const char* name) override;
  // Stage and device are ignored in all the uniform setters: in GL a uniform belongs to the linked
  // program, not to one of its shaders.
  bool set_uniform1i(const Device_ptr& d, Stage s, int location, int v0) override;
  bool set_uniform2i(const Device_ptr& d, Stage s, int location, int v0, int v1) override;
  bool set_uniform3i(const Device_ptr& d, Stage s, int location, int v0, int v1, int v2) override;
  bool set_uniform4i(const Device_ptr& d, Stage s, int location, int v0, int v1, int v2, int v3) override;
  // In the vector setters count is the number of array elements, so the 4i form reads 4 * count
  // ints from v.
  bool set_uniform_vector1i(const Device_ptr& d, Stage s, int location, int count, const int* v) override;
  bool set_uniform_vector2i(const Device_ptr& d, Stage s, int location, int count, const int* v) override;
  bool set_uniform_vector3i(const Device_ptr& d, Stage s, int location, int count, const int* v) override;
  bool set_uniform_vector4i(const Device_ptr& d, Stage s, int location, int count, const int* v) override;
  bool set_uniform1f(const Device_ptr& d, Stage s, int location, float v0) override;
  bool set_uniform2f(const Device_ptr& d, Stage s, int location, float v0, float v1) override;
  bool set_uniform3f(const Device_ptr& d, Stage s, int location, float v0, float v1, float v2) override;
  bool set_uniform4f(const Device_ptr& d, Stage s, int location, float v0, float v1, float v2, float v3) override;
  bool set_uniform_vector1f(const Device_ptr& d, Stage s, int location, int count, const float* v) override;
  bool set_uniform_vector2f(const Device_ptr& d, Stage s, int location, int count, const float* v) override;
  bool set_uniform_vector3f(const Device_ptr& d, Stage s, int location, int count, const float* v) override;
  bool set_uniform_vector4f(const Device_ptr& d, Stage s, int location, int count, const float* v) override;
  bool set_uniform_matrix4f(const Device_ptr& d, Stage s, int location, const float (&matrix)[16]) override;
  // For matrices stored row by row; it works on a local copy, so the caller's array is unchanged.
  bool set_uniform_matrix4fTranspose(const Device_ptr& d, Stage s, int location,
                                     const float (&matrix)[16]) override;

  // 0 until a build succeeds, which is how a caller of create can tell that building failed.
  unsigned program_gl() const { return program_; }
  // Can be non-zero although the build failed, when a later step was the one that went wrong.
  unsigned vertex_shader_gl() const { return vertex_shader_; }
  unsigned fragment_shader_gl() const { return fragment_shader_; }

 protected:
  // Makes the GL call without telling the bind cache, so outside code goes through activate
  // instead.
  void activate_(const Device_ptr& device) override;
  // Sets only the sampler's unit number; the texture itself is not bound here.
  bool set_texture_(const Device_ptr& device, Stage stage, unsigned location, unsigned unit,
                    const std::shared_ptr<Texture>& texture) override;
  bool set_uniform_buffer_(const Device_ptr& device, Stage stage, unsigned slot,
                           const std::shared_ptr<Uniform_buffer>& buffer, unsigned second) override;

 private:
  // GL names, 0 while absent.
  unsigned vertex_shader_ = 0;
  unsigned fragment_shader_ = 0;
  unsigned program_ = 0;
  // Set at the start of build and compared by the destructor, so it must not change while the
  // names are held.
  unsigned epoch_ = 0;  // of the three names (hal/gl/gl_context_epoch.h)
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
