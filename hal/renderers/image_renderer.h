// HAL::Image_renderer: draws a texture over a four-cornered polygon in map
// coordinates (geo-referenced images). The corners are taken relative to an
// anchor in double precision before they reach single-precision GPU
// arithmetic, so images far from the origin keep their precision; the
// caller's matrix carries the anchor. GPU objects are made on the first draw.
// GL thread only. Image_renderer_ogl is the OpenGL ES one.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "hal/device/graphics_hardware_resource.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polygon;
}  // namespace Geometry

namespace HAL {

class Device;
class Shader_program;
class Texture;
class Vertex_attributes;
class Vertex_buffer;

class Image_renderer : public Graphics_hardware_resource {
 public:
  using Device_ptr = std::shared_ptr<Device>;

  /// The OpenGL renderer; no GL work.
  static std::shared_ptr<Image_renderer> create();

  ~Image_renderer() override;

  /// Draws texture over polygon's vertices 0 (lower left), 1 (upper left),
  /// 2 (upper right) and 3 (lower right) as a triangle strip: matrix maps
  /// anchor-relative map coordinates to clip space; u_extent and v_extent
  /// are the texture coordinates of the image's right and bottom edges;
  /// opacity multiplies the alpha. Blends premultiplied texels with (source
  /// alpha, one minus source alpha, one, one minus source alpha). False
  /// without a texture, without a polygon of at least four vertices (nothing
  /// initialised then), or when the GPU objects cannot be made (tried again
  /// at the next draw).
  bool draw(const Device_ptr& device, const float (&matrix)[16], const Geometry::Point_2D& anchor,
            const std::shared_ptr<Texture>& texture, const std::shared_ptr<Geometry::Polygon>& polygon, float u_extent,
            float v_extent, float opacity);

  /// (x, y, u, v) of the four vertices as the last draw built them, in
  /// drawing order: corners 0, 1, 3, 2.
  const float (&vertices() const)[16] { return vertices_; }

 protected:
  Image_renderer() = default;
  /// The program "image_renderer"; empty when it does not build.
  virtual std::shared_ptr<Shader_program> initialize_shader(const Device_ptr& device) = 0;
  /// The three uniform locations; false when one is missing.
  virtual bool initialize_uniforms(const Device_ptr& device, const std::shared_ptr<Shader_program>& program) = 0;

  // Set by initialize_uniforms.
  int model_view_matrix_location_ = -1;
  int sampler_location_ = -1;
  int alpha_location_ = -1;

 private:
  bool initialize_(const Device_ptr& device);

  // Kept together once initialisation succeeded; empty before.
  std::shared_ptr<Vertex_attributes> layout_;
  std::shared_ptr<Vertex_buffer> vertex_buffer_;
  std::shared_ptr<Shader_program> program_;
  float vertices_[16] = {};
  bool initialised_ = false;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
