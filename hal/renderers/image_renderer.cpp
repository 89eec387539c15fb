/*
 * Draws one textured quad for each successful call, taking its corners from a polygon. The first
 * draw with usable input goes through initialize_, which gets the program and uniform locations
 * from the derived class's overrides and adds a vertex layout and buffer; later draws reuse them.
 * Each draw then rebuilds vertices_, uploads it whole and sets the uniforms before issuing the
 * strip.
 */
#include "hal/renderers/image_renderer.h"

#include "geometry/model/polygon.h"
#include "hal/device/device.h"
#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

Image_renderer::~Image_renderer() = default;

// The program comes first because the layout and the uniform lookup need it. The members are
// assigned only after the last step succeeds, so a failed attempt keeps none of these objects.
bool Image_renderer::initialize_(const Device_ptr& device) {
  std::shared_ptr<Shader_program> program = initialize_shader(device);
  if (!program) return false;
  std::shared_ptr<Vertex_attributes> layout = quad_layout(device, program);
  if (!layout) return false;
  std::shared_ptr<Vertex_buffer> buffer = Vertex_buffer::create(device, sizeof vertices_, Buffer_usage::dynamic_draw);
  if (!buffer) return false;
  if (!initialize_uniforms(device, program)) return false;
  program_ = program;
  layout_ = layout;
  vertex_buffer_ = buffer;
  return true;
}

bool Image_renderer::draw(const Device_ptr& device, const float (&matrix)[16], const Geometry::Point_2D& anchor,
                          const std::shared_ptr<Texture>& texture, const std::shared_ptr<Geometry::Polygon>& polygon,
                          float u_extent, float v_extent, float opacity) {
  // Four corners are read by index: a polygon with fewer has no image place.
  if (!texture || !polygon || polygon->get_point_count() < 4) return false;
  if (!initialised_) {
    initialised_ = initialize_(device);
    if (!initialised_) return false;
  }
  // Anchor-relative in double precision, then single.
  const auto corner = [&](int index, float* out, float u, float v) {
    const Geometry::Point_2D p = polygon->get_xy(index);
    // Subtract before narrowing: floats near 20,000,000 are 2 apart, so an offset of 0.25 would be
    // lost, while the difference 0.25 converts exactly.
    out[0] = float(p.x - anchor.x);
    out[1] = float(p.y - anchor.y);
    out[2] = u;
    out[3] = v;
  };
  corner(0, vertices_ + 0, 0, v_extent);
  corner(1, vertices_ + 4, 0, 0);
  // Corner 3 goes before 2: the strip then forms triangles 0-1-3 and 1-3-2, which fill the quad.
  // In the order 0, 1, 2, 3 they would overlap and leave a gap.
  corner(3, vertices_ + 8, u_extent, v_extent);
  corner(2, vertices_ + 12, u_extent, 0);

  texture->bind(device, 0);
  program_->activate(device);
  // One vertex is four floats, x, y, u and v, hence 16 bytes.
  vertex_buffer_->bind(device, 16, 0);
  vertex_buffer_->set_data(device, vertices_, 0, sizeof vertices_, true, false);
  layout_->enable_attributes(device, nullptr);
  program_->set_uniform_matrix4f(device, GA::Shader_type::vertex, model_view_matrix_location_, matrix);
  program_->set_uniform1f(device, GA::Shader_type::fragment, alpha_location_, opacity);
  program_->set_texture(device, GA::Shader_type::fragment, sampler_location_, texture, 0);
  set_compose_blend(*device);
  int first = 0, count = 4;
  device->multi_draw_arrays(GA::Primitive_type::triangle_strip, &first, &count, 1);
  layout_->disable_attributes(device);
  vertex_buffer_->unbind(device);
  return true;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
