// HAL::Tex_quad_shader_program: initialisation, batches, quads and the
// lookup texture of the image adjustment.
#include "hal/renderers/tex_quad_shader_program.h"

#include <cstring>

#include "hal/device/device.h"
#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "hal/resources/vertex_attributes.h"
#include "hal/resources/vertex_buffer.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

namespace {

// (x, y, u, v): the unit quad around the origin.
constexpr float unit_quad_[16] = {-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 1, 1, -0.5f, 0.5f, 0, 0, 0.5f, 0.5f, 1, 0};

}  // namespace

// Copies the unit quad into the object; init uploads it once, and quads are then placed by
// uniforms rather than by new vertices.
Tex_quad_shader_program::Tex_quad_shader_program() : image_modify_(std::make_unique<Image_modify>()) {
  std::memcpy(quad_vertices_, unit_quad_, sizeof quad_vertices_);
}

Tex_quad_shader_program::~Tex_quad_shader_program() = default;

// Results, locations included, stay in locals until the last step has succeeded. begin_draw can
// therefore take a set simple_program_ as proof that the rest exists.
bool Tex_quad_shader_program::init(const Device_ptr& device) {
  std::shared_ptr<Shader_program> simple = initialize_simple_shader(device, "tex_quad_shader_program");
  if (!simple) return false;
  std::shared_ptr<Shader_program> advanced = initialize_advanced_shader(device, "tex_quad_shader_program_advanced");
  if (!advanced) return false;
  std::shared_ptr<Vertex_buffer> buffer = Vertex_buffer::create(device, 64, Vertex_buffer::Usage(2));
  if (!buffer->set_data(device, quad_vertices_, 0, 64, true, false)) return false;
  std::shared_ptr<Vertex_attributes> simple_layout = quad_layout(device, simple);
  std::shared_ptr<Vertex_attributes> advanced_layout = quad_layout(device, advanced);
  if (!simple_layout || !advanced_layout) return false;
  int simple_locations[4], advanced_locations[4], lookup_location = -1;
  if (!initialize_simple_shader_uniforms(device, simple, simple_locations) ||
      !initialize_advanced_shader_uniforms(device, advanced, advanced_locations, lookup_location)) {
    return false;
  }
  simple_program_ = simple;
  advanced_program_ = advanced;
  vertex_buffer_ = buffer;
  simple_layout_ = simple_layout;
  advanced_layout_ = advanced_layout;
  std::memcpy(simple_locations_, simple_locations, sizeof simple_locations_);
  std::memcpy(advanced_locations_, advanced_locations, sizeof advanced_locations_);
  lookup_location_ = lookup_location;
  return true;
}

bool Tex_quad_shader_program::begin_draw(const Device_ptr& device, const float (&matrix)[16], float opacity) {
  if (!simple_program_) return false;
  batch_opacity_ = opacity;
  // Asked once per batch, so the program, layout and locations chosen below belong together even
  // if a setter runs on another thread meanwhile.
  bool advanced = image_modify_->is_active();
  current_program_ = advanced ? advanced_program_ : simple_program_;
  current_layout_ = advanced ? advanced_layout_ : simple_layout_;
  // The two programs number their uniforms separately, so draw_quad goes through this pointer to
  // the active program's set.
  current_locations_ = advanced ? advanced_locations_ : simple_locations_;
  current_program_->activate(device);
  // Comes after activate, because OpenGL ES 2 sets uniforms on the program in use.
  current_program_->set_uniform_matrix4f(device, GA::Shader_type::vertex, current_locations_[0], matrix);
  vertex_buffer_->bind(device, 16, 0);
  current_layout_->enable_attributes(device, nullptr);
  if (advanced) {
    // The lookup texture is refreshed only in adjusting batches. It takes unit 1, as draw_quad
    // puts each quad's own texture on unit 0.
    update_image_modify_texture_(device);
    if (lookup_texture_) {
      lookup_texture_->bind(device, 1);
      current_program_->set_texture(device, GA::Shader_type::fragment, lookup_location_, lookup_texture_, 1);
    }
  }
  return true;
}

bool Tex_quad_shader_program::draw_quad(const Device_ptr& device, const std::shared_ptr<Texture>& texture,
                                        float opacity, GA::Texture_sampling_mode sampling, const double* corners) {
  if (!texture || corners == nullptr || !current_program_) return false;
  texture->set_sampling_mode(sampling);
  texture->bind(device, 0);
  // Only corners 0 and 3 are read, which is enough for an axis-aligned rectangle: (10, 20) and
  // (266, 276) give size 256 x 256 and centre (138, 148). Subtracting in double before the cast
  // keeps the size exact at large coordinates: 16777219 - 16777217 is 2, but rounding both to
  // float first would give 4.
  const float w = float(corners[6] - corners[0]);
  const float h = float(corners[7] - corners[1]);
  const float centre_x = float(corners[0]) + 0.5f * w;
  const float centre_y = float(corners[1]) + 0.5f * h;
  current_program_->set_uniform4f(device, GA::Shader_type::vertex, current_locations_[1], centre_x, centre_y, w, h);
  // Opacities multiply: a quad at 0.5 in a batch at 0.5 is drawn at 0.25.
  current_program_->set_uniform1f(device, GA::Shader_type::fragment, current_locations_[2], opacity * batch_opacity_);
  current_program_->set_texture(device, GA::Shader_type::fragment, current_locations_[3], texture, 0);
  int first = 0, count = 4;
  device->multi_draw_arrays(GA::Primitive_type::triangle_strip, &first, &count, 1);
  return true;
}

// Turns off the attribute arrays that begin_draw enabled. Without a batch it does nothing and
// still returns true.
bool Tex_quad_shader_program::finish_draw(const Device_ptr& device) {
  if (current_layout_) current_layout_->disable_attributes(device);
  return true;
}

void Tex_quad_shader_program::update_image_modify_texture_(const Device_ptr& device) {
  if (!image_modify_->dirty()) return;
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, 256, 1);
  // Allocation comes before the table is taken, so on failure the table is left for a later batch
  // to fetch.
  if (!bitmap->allocPixels()) return;
  const Image_modify::Table table = image_modify_->take_pixel_data_for_upload();
  // The bitmap holds 256 pixels of 4 bytes, so the table must not exceed 1024 bytes.
  std::memcpy(bitmap->getPixels(), table.data(), table.size());
  // After the first upload the same texture is rewritten in place, so lookup_texture_ keeps
  // pointing to one object.
  if (lookup_texture_) {
    lookup_texture_->bind(device, 1);
    lookup_texture_->load_sub_texture(device, bitmap, 0, 0, 256, 1);
    return;
  }
  // Clamping matters with linear sampling: with repeat, a lookup at either end would mix entry 0
  // with entry 255.
  const Texture_desc desc =
      renderer_texture_desc(256, 1, GA::Texture_wrap_mode::clamp, GA::Texture_mipmap_mode::none, false);
  lookup_texture_ = Texture::create(device, bitmap, desc);
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
