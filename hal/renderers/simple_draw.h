// HAL::Simple_draw: draws one image file as a fixed quad over the middle half
// of the viewport, the image repeated 5 × 5 times and mirrored left to right
// (the map core's test layer). The file is loaded and the GPU objects made
// on the first draw. GL thread only. Simple_draw_ogl is the OpenGL ES one.
#pragma once

#include <memory>
#include <string>

#include "hal/device/graphics_hardware_resource.h"

namespace Kaldo_pelltide {
namespace HAL {

class Device;
class Shader_program;
class Texture;
class Vertex_attributes;
class Vertex_buffer;

class Simple_draw : public Graphics_hardware_resource {
 public:
  using Device_ptr = std::shared_ptr<Device>;

  /// The OpenGL drawer of the image file at image_path; no GL work.
  static std::shared_ptr<Simple_draw> create(const std::string& image_path);

  ~Simple_draw() override;

  /// Draws the quad with opacity multiplying the alpha, blending premultiplied
  /// texels with (source alpha, one minus source alpha, one, one minus source
  /// alpha). Draws nothing when the GPU objects cannot be made (tried again
  /// at the next draw). An image that cannot be loaded gives the texture of
  /// an empty bitmap.
  void draw(const Device_ptr& device, float opacity);

  const std::string& image_path() const { return image_path_; }
  /// Empty until the first successful draw.
  const std::shared_ptr<Texture>& texture() const { return texture_; }

 protected:
  Simple_draw() = default;
  /// The program "simple_draw"; empty when it does not build.
  virtual std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device) = 0;
  /// The two uniform locations; false when one is missing.
  virtual bool initialize_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) = 0;
  void set_image_path_(const std::string& path) { image_path_ = path; }

  // Set by initialize_uniforms.
  int alpha_location_ = -1;
  int texture_location_ = -1;

 private:
  bool init_(const Device_ptr& device);

  // Clip-space corners and texture coordinates of the triangle strip.
  static const float k_positions_[8];
  static const float k_texture_coordinates_[8];
  // Kept together once initialisation succeeded; empty before.
  std::shared_ptr<Vertex_attributes> layout_;
  std::shared_ptr<Vertex_buffer> position_buffer_;
  std::shared_ptr<Vertex_buffer> texture_coordinate_buffer_;
  std::shared_ptr<Shader_program> program_;
  std::shared_ptr<Texture> texture_;
  bool initialised_ = false;
  std::string image_path_;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
