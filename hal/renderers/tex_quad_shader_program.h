// HAL::Tex_quad_shader_program: draws axis-aligned textured rectangles (tiles,
// layer images) through a caller's 4 x 4 matrix with an opacity, and with
// brightness, contrast and gamma through a lookup texture while any of them
// is non-zero. Batches run on the GL thread (init once; per frame
// begin_draw, draw_quad..., finish_draw); the adjustment setters may be
// called from any thread. Tex_quad_shader_program_ogl is the OpenGL ES one.
#pragma once

#include <memory>

#include "hal/device/graphics_hardware_resource.h"
#include "hal/renderers/image_modify.h"
#include "hal/state/graphics_abstraction.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Shader_program;
class Texture;
class Vertex_attributes;
class Vertex_buffer;

class Tex_quad_shader_program : public Graphics_hardware_resource {
 public:
  using Device_ptr = std::shared_ptr<Device>;

  // No GL work until init.
  static std::shared_ptr<Tex_quad_shader_program> create();

  Tex_quad_shader_program();
  ~Tex_quad_shader_program() override;

  // Builds both programs, the quad's vertex buffer, the layouts and the
  // uniform locations; false (and nothing kept) when one cannot be had.
  bool init(const Device_ptr& device);
  // Chooses (simple or adjusting) and activates a program for a batch;
  // false before a successful init.
  bool begin_draw(const Device_ptr& device, const float (&matrix)[16], float opacity);
  // Draws the texture over corners 0 (lower left) to 3 (upper right) of
  // (x0, y0, ..., x3, y3) with opacity x the batch's. False for an empty
  // texture, no corners or before begin_draw.
  bool draw_quad(const Device_ptr& device, const std::shared_ptr<Texture>& texture, float opacity,
                 Graphics_abstraction::Texture_sampling_mode sampling, const double* corners);
  bool finish_draw(const Device_ptr& device);

  void set_brightness(float value) { image_modify_->set_brightness(value); }
  void set_contrast(float value) { image_modify_->set_contrast(value); }
  void set_gamma(float value) { image_modify_->set_gamma(value); }
  float brightness() const { return image_modify_->brightness(); }
  float contrast() const { return image_modify_->contrast(); }
  float gamma() const { return image_modify_->gamma(); }

  Image_modify& image_modify() { return *image_modify_; }
  // Empty until the first adjusting batch.
  const std::shared_ptr<Texture>& lookup_texture() const { return lookup_texture_; }
  const std::shared_ptr<Shader_program>& current_program() const { return current_program_; }

 protected:
  virtual std::shared_ptr<Shader_program> initialize_simple_shader(const Device_ptr& device, const char* name) = 0;
  virtual std::shared_ptr<Shader_program> initialize_advanced_shader(const Device_ptr& device, const char* name) = 0;
  // Fill the four locations (and the lookup's); false when one is missing.
  virtual bool initialize_simple_shader_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program,
                                                 int (&locations)[4]) = 0;
  virtual bool initialize_advanced_shader_uniforms(const Device_ptr& device,
                                                   const std::shared_ptr<Shader_program>& program, int (&locations)[4],
                                                   int& lookup_location) = 0;

 private:
  void update_image_modify_texture_(const Device_ptr& device);

  // (x, y, u, v) of the four corners, drawn as one triangle strip.
  float quad_vertices_[16];
  std::shared_ptr<Vertex_attributes> simple_layout_, advanced_layout_, current_layout_;
  std::shared_ptr<Shader_program> simple_program_, advanced_program_, current_program_;
  std::shared_ptr<Vertex_buffer> vertex_buffer_;
  // "model_view_matrix", "position_info", "alpha", "sampler2d".
  int simple_locations_[4] = {-1, -1, -1, -1};
  int advanced_locations_[4] = {-1, -1, -1, -1};
  const int* current_locations_ = simple_locations_;
  std::shared_ptr<Texture> lookup_texture_;
  std::unique_ptr<Image_modify> image_modify_;
  int lookup_location_ = -1;
  float batch_opacity_ = 1.0f;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
