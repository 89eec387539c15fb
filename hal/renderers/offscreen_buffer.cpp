// HAL::Offscreen_buffer: the power-of-two frame buffer of a layer and its
// composition onto the target.
#include "hal/renderers/offscreen_buffer.h"

#include "common/process_settings.h"
#include "hal/device/device.h"
#include "hal/renderers/offscreen_buffer_ogl.h"
#include "hal/resources/frame_buffer.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

namespace {

// The smallest power of two >= size (1 for 1), 0 for size <= 0.
int power_of_two_at_least_(int size) {
  // The bit is taken from size - 1 so that an exact power of two stays as it is: 256 looks at 255
  // (bit 7) and gives 256, while 300 looks at 299 (bit 8) and gives 512. For 1 to give 1,
  // highest_bit(0) has to be -1.
  if (size <= 0) return 0;
  return 1 << (Common::highest_bit(size - 1) + 1);
}

}  // namespace

std::shared_ptr<Offscreen_buffer> Offscreen_buffer::create(unsigned clear_color) {
  return std::make_shared<Offscreen_buffer_ogl>(clear_color);
}

Offscreen_buffer::Offscreen_buffer(unsigned clear_color) : clear_color_(clear_color) { set_vertices_(1, 1); }

Offscreen_buffer::~Offscreen_buffer() = default;

// Corners in strip order: top left, bottom left, top right, bottom right. u and v are the used
// share of the texture, whose origin is at the bottom left.
void Offscreen_buffer::set_vertices_(float u, float v) {
  const float vertices[16] = {-1, 1, 0, v, -1, -1, 0, 0, 1, 1, u, v, 1, -1, u, 0};
  for (int i = 0; i < 16; ++i) vertices_[i] = vertices[i];
}

// Builds into locals and stores them only after the last check, so a failed attempt leaves
// initialised_ false and the next bind starts over.
bool Offscreen_buffer::init_(const Device_ptr& device) {
  std::shared_ptr<Frame_buffer> frame_buffer =
      Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Frame_buffer::Usage::render_only,
                           Frame_buffer::Use_depth_stencil_buffer::without_depth_stencil);
  if (!frame_buffer) return false;
  std::shared_ptr<Shader_program> program = initialize_shader(device);
  if (!program) return false;
  std::shared_ptr<Vertex_buffer> buffer = Vertex_buffer::create(device, 64, Vertex_buffer::Usage(4));
  if (!buffer) return false;
  using Element = Vertex_attributes::Vertex_element;
  // Position and texture coordinate interleave in stream 0: 16 bytes a vertex, four vertices,
  // hence the 64-byte buffer.
  const std::vector<Element> elements = {
      {Vertex_attributes::Vertex_element_type(0), 0, 2, "a_coord", 0},
      {Vertex_attributes::Vertex_element_type(1), 0, 2, "a_texCoord", 8},
  };
  std::shared_ptr<Vertex_attributes> layout = Vertex_attributes::create(device, elements, {{0, 16}});
  if (!layout->initialize(device, program)) return false;
  buffer->unbind(device);
  set_vertices_(1, 1);
  if (!initialize_uniforms(device, program)) return false;
  frame_buffer_ = frame_buffer;
  program_ = program;
  vertex_buffer_ = buffer;
  layout_ = layout;
  initialised_ = true;
  return true;
}

bool Offscreen_buffer::bind(const Device_ptr& device, int width, int height, bool) {
  if (!initialised_ && !init_(device)) return false;
  const int frame_width = power_of_two_at_least_(width);
  const int frame_height = power_of_two_at_least_(height);
  // Only part of the rounded-up frame is drawn to, so the quad must sample just that part: 300 x
  // 200 lands in 512 x 256 and gives u = 0.586, v = 0.781.
  set_vertices_(frame_width > 0 ? float(width) / float(frame_width) : 1.0f,
                frame_height > 0 ? float(height) / float(frame_height) : 1.0f);
  if (!frame_buffer_->bind(device, unsigned(frame_width), unsigned(frame_height))) return false;
  device->set_viewport(0, 0, unsigned(width > 0 ? width : 0), unsigned(height > 0 ? height : 0));
  // 0x00FF8040 clears to red 64/255, green 128/255 and blue 1. Alpha 0 keeps pixels the layer
  // leaves untouched transparent when composed.
  device->clear(4, float(clear_color_ & 255u) / 255.0f, float((clear_color_ >> 8) & 255u) / 255.0f,
                float((clear_color_ >> 16) & 255u) / 255.0f, 0.0f, 1.0f, 0);
  bound_ = true;
  return true;
}

bool Offscreen_buffer::un_bind(const Device_ptr& device) {
  if (!bound_ || !initialised_) return true;
  frame_buffer_->un_bind(device);
  bound_ = false;
  return true;
}

// Call it after un_bind: it samples the texture the frame buffer renders into, and OpenGL ES
// leaves sampling from the current render target undefined.
void Offscreen_buffer::draw(const Device_ptr& device, GA::Texture_sampling_mode sampling, float opacity) {
  if (!initialised_) return;
  program_->activate(device);
  std::shared_ptr<Texture> texture = frame_buffer_->texture();
  if (texture) {
    texture->set_sampling_mode(sampling);
    texture->bind(device, 0);
  }
  vertex_buffer_->bind(device, 16, 0);
  // Uploaded at each draw because bind changes u and v with the requested size.
  vertex_buffer_->set_data(device, vertices_, 0, 64, true, false);
  layout_->enable_attributes(device, nullptr);
  program_->set_uniform1f(device, GA::Shader_type::fragment, alpha_location_, opacity);
  program_->set_texture(device, GA::Shader_type::fragment, texture_location_, texture, 0);
  int first = 0, count = 4;
  device->multi_draw_arrays(GA::Primitive_type::triangle_strip, &first, &count, 1);
  layout_->disable_attributes(device);
  vertex_buffer_->unbind(device);
  // Must stay last, as the quad above reads these contents. Fill the buffer through bind again
  // before another draw.
  discard_buffer(device);
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
