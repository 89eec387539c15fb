/*
 * Draws a repeated image as a single four-vertex strip, creating what it needs on the first draw.
 * The subclass supplies the program and fills in the uniform locations, while the geometry, image
 * texture and draw call are handled here. Initialisation must succeed as a whole before anything
 * is drawn, and later draws reuse its objects with only the opacity changing.
 */
#include "hal/renderers/simple_draw.h"

#include <vector>

#include "hal/device/device.h"
#include "hal/image/image_argb_32.h"
#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

// The middle half of the viewport; u runs from 5 at the left to 0 at the
// right (mirrored), v from 0 at the top to 5 at the bottom.
const float Simple_draw::k_positions_[8] = {-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
// Pairs match k_positions_ by index: the top left corner (-0.5, 0.5) takes (5, 0). Values beyond 1
// rely on the repeat wrap mode set in init_.
const float Simple_draw::k_texture_coordinates_[8] = {5, 0, 5, 5, 0, 0, 0, 5};

Simple_draw::~Simple_draw() = default;

// Works on locals and fills the members at the end, so a failure midway keeps no half-made set.
bool Simple_draw::init_(const Device_ptr& device) {
  std::shared_ptr<Shader_program> program = initialize_shader(device);
  if (!program) return false;
  using Element = Vertex_attributes::Vertex_element;
  const std::vector<Element> elements = {
      {Vertex_attributes::Vertex_element_type(0), 0, 2, "a_coord", 0},
      {Vertex_attributes::Vertex_element_type(1), 1, 2, "a_tex_coord", 0},
  };
  // Unlike the interleaved quads, positions and texture coordinates are separate streams of 8
  // bytes a vertex; draw must bind them as 0 and 1 to match.
  std::shared_ptr<Vertex_attributes> layout = Vertex_attributes::create(device, elements, {{0, 8}, {1, 8}});
  if (!layout || !layout->initialize(device, program)) return false;
  if (!initialize_uniforms(device, program)) return false;
  std::shared_ptr<Vertex_buffer> positions = Vertex_buffer::create(device, 32, Buffer_usage::static_draw);
  std::shared_ptr<Vertex_buffer> coordinates = Vertex_buffer::create(device, 32, Buffer_usage::static_draw);
  if (!positions || !coordinates) return false;
  positions->set_data(device, k_positions_, 0, 32, false, false);
  coordinates->set_data(device, k_texture_coordinates_, 0, 32, false, false);

  std::shared_ptr<Image_ARGB_32> image = Image_ARGB_32::create();
  image->load(image_path_);
  // Mipmaps matter because the copies are small: the quad covers half the viewport and holds five
  // across, so on a 1000-pixel-wide viewport each copy is 100 pixels wide.
  const Texture_desc desc = renderer_texture_desc(image->width(), image->height(), GA::Texture_wrap_mode::repeat,
                                                  GA::Texture_mipmap_mode::mipmapped, false);
  std::shared_ptr<Texture> texture = Texture::create(device, image->get_sk_bitmap(), desc);
  if (!texture) return false;

  program_ = program;
  layout_ = layout;
  position_buffer_ = positions;
  texture_coordinate_buffer_ = coordinates;
  texture_ = texture;
  return true;
}

void Simple_draw::draw(const Device_ptr& device, float opacity) {
  if (!initialised_) {
    initialised_ = init_(device);
    if (!initialised_) return;
  }
  texture_->bind(device, 0);
  program_->activate(device);
  program_->set_uniform1f(device, GA::Shader_type::fragment, alpha_location_, opacity);
  program_->set_texture(device, GA::Shader_type::fragment, texture_location_, texture_, 0);
  position_buffer_->bind(device, 8, 0);
  texture_coordinate_buffer_->bind(device, 8, 1);
  layout_->enable_attributes(device, nullptr);
  // Set here because the fragment shader outputs unpremultiplied colour; the caller need not
  // choose a blend function.
  set_compose_blend(*device);
  int first = 0, count = 4;
  device->multi_draw_arrays(GA::Primitive_type::triangle_strip, &first, &count, 1);
  layout_->disable_attributes(device);
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
