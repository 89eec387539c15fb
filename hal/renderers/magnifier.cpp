// HAL::Magnifier: the setters, the lens geometry of each draw and the
// initialisation of its GPU objects.
#include "hal/renderers/magnifier.h"

#include <cmath>
#include <utility>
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

namespace {

// A source rectangle this wide or more makes no texture (and its integer
// part would not fit an int).
constexpr float k_max_source_size = 1 << 24;

// The vertices over the whole viewport, as (clip x, y | copy u, v | mask u, v).
constexpr Magnifier::Vertices k_full_viewport = {-1, 1, 0, 1, 0, 1, -1, -1, 0, 0, 0, 0,
                                                 1,  1, 1, 1, 1, 1, 1,  -1, 1, 0, 1, 0};

// The smallest power of two not below the integer part of size; 0 below 1.
int texture_size(float size) {
  // The fraction is dropped, so 100.9 becomes 100 and yields 128. draw passes only sizes below
  // k_max_source_size, so the cast fits and the doubling ends at 1 << 24 at most.
  const int whole = int(size);
  if (whole < 1) return 0;
  int power = 1;
  while (power < whole) power <<= 1;
  return power;
}

// True when value differs from stored (NaN always does).
bool differs(float value, float stored) { return !(value == stored); }

}  // namespace

Texture_desc Magnifier::lens_texture_desc_(int width, int height) {
  // Clamping without mipmaps matters for the screen texture: the copy gives it sizes that are not
  // powers of two, which OpenGL ES 2.0 samples only under these settings.
  return renderer_texture_desc(width, height, GA::Texture_wrap_mode::clamp, GA::Texture_mipmap_mode::none, true);
}

Magnifier::~Magnifier() = default;

bool Magnifier::initialize(float factor, std::shared_ptr<Image_ARGB_32> mask, std::shared_ptr<Image_ARGB_32> overlay) {
  Common::Mutex_lock lock(mutex_);
  if (factor == 0 || !mask || !overlay) return false;
  factor_ = factor;
  // The size must be read before overlay is moved from below.
  lens_width_ = float(overlay->width());
  lens_height_ = float(overlay->height());
  mask_image_ = std::move(mask);
  overlay_image_ = std::move(overlay);
  // Only the flag changes here. The old GPU objects stay until init_ replaces them, because this
  // may run outside the GL thread.
  initialised_ = false;
  return true;
}

void Magnifier::set_visible(bool visible) {
  Common::Mutex_lock lock(mutex_);
  if (visible == visible_.load(std::memory_order_relaxed)) return;
  visible_.store(visible, std::memory_order_relaxed);
  set_changed_();
}

void Magnifier::set_factor(float factor) {
  Common::Mutex_lock lock(mutex_);
  if (!differs(factor, factor_)) return;
  factor_ = factor;
  // The factor sets the size of the source rectangle, from which init_ sizes the screen texture.
  // Position and offsets do not affect it, so their setters leave this flag alone.
  initialised_ = false;
  set_changed_();
}

void Magnifier::set_offset_x(float offset) {
  Common::Mutex_lock lock(mutex_);
  if (!differs(offset, offset_x_)) return;
  offset_x_ = offset;
  set_changed_();
}

void Magnifier::set_offset_y(float offset) {
  Common::Mutex_lock lock(mutex_);
  if (!differs(offset, offset_y_)) return;
  offset_y_ = offset;
  set_changed_();
}

void Magnifier::set_position(float x, float y) {
  Common::Mutex_lock lock(mutex_);
  if (!differs(x, position_x_) && !differs(y, position_y_)) return;
  position_x_ = x;
  position_y_ = y;
  set_changed_();
}

Magnifier::Vertices Magnifier::vertices() const {
  Common::Mutex_lock lock(mutex_);
  return vertices_;
}

void Magnifier::read_(const Device_ptr& device, int x, int y, int width, int height) {
  copy_from_frame_buffer(device, x, y, width, height, screen_texture_);
}

void Magnifier::release_graphics_hardware_resources() {
  // Under the mutex as well: setters on other threads write initialised.
  Common::Mutex_lock lock(mutex_);
  // The factor, the lens size and the two images are kept, as init_ rebuilds the GPU objects from
  // them.
  screen_texture_.reset();
  mask_texture_.reset();
  overlay_texture_.reset();
  layout_.reset();
  vertex_buffer_.reset();
  program_.reset();
  initialised_ = false;
}

bool Magnifier::init_(const Device_ptr& device, int width, int height) {
  // A source side under one pixel arrives here as 0 and fails: a lens 100 wide at factor 200 has a
  // source 0.5 wide.
  if (!initialize_texture(device, width, height)) return false;
  mask_texture_ = Texture::create(device, mask_image_->get_sk_bitmap(),
                                  lens_texture_desc_(mask_image_->width(), mask_image_->height()));
  overlay_texture_ = Texture::create(device, overlay_image_->get_sk_bitmap(),
                                     lens_texture_desc_(overlay_image_->width(), overlay_image_->height()));
  std::shared_ptr<Shader_program> program = initialize_shader(device, "magnifier");
  if (!program) return false;
  std::shared_ptr<Vertex_buffer> buffer = Vertex_buffer::create(device, sizeof vertices_, Buffer_usage::dynamic_draw);
  if (!buffer) return false;
  using Element = Vertex_attributes::Vertex_element;
  // Each vertex is three float pairs at byte offsets 0, 8 and 16, 24 bytes in all, in the order of
  // Vertices. The names must match the attributes in the vertex shader.
  const std::vector<Element> elements = {
      {Vertex_attributes::Vertex_element_type(0), 0, 2, "a_coord", 0},
      {Vertex_attributes::Vertex_element_type(1), 0, 2, "a_texCoord", 8},
      {Vertex_attributes::Vertex_element_type(2), 0, 2, "a_overley_texCoord", 16},
  };
  std::shared_ptr<Vertex_attributes> layout = Vertex_attributes::create(device, elements, {{0, 24}});
  if (!layout || !layout->initialize(device, program)) return false;
  buffer->unbind(device);
  vertices_ = k_full_viewport;
  if (!initialize_uniforms(program)) return false;
  program_ = program;
  vertex_buffer_ = buffer;
  layout_ = layout;
  return true;
}

void Magnifier::draw(const Device_ptr& device, int viewport_width, int viewport_height) {
  Common::Mutex_lock lock(mutex_);
  // Cleared before the early returns, so a hidden lens does not stay marked as changed. A setter
  // waiting for the mutex marks it again after this draw.
  changed_.store(false, std::memory_order_relaxed);
  // The negated comparison also stops a NaN factor, which initialize and set_factor accept.
  if (!(factor_ > 0) || !visible_.load(std::memory_order_relaxed)) return;
  // The lens shows a source smaller by the factor: an overlay 200 wide at factor 2 copies 100
  // pixels and stretches them over 200.
  const float source_width = lens_width_ / factor_;
  const float source_height = lens_height_ / factor_;
  // Written negated so that NaN is rejected too. This must come before the conversions to int,
  // since a tiny positive factor makes a huge or infinite source.
  if (!(source_width < k_max_source_size) || !(source_height < k_max_source_size)) return;
  if (!initialised_) {
    initialised_ = init_(device, texture_size(source_width), texture_size(source_height));
    if (!initialised_) return;
  }
  // The source centre in GL window coordinates (origin bottom left), kept
  // with its rectangle inside the viewport.
  const float width = float(viewport_width), height = float(viewport_height);
  float cx = position_x_;
  // Touch y counts down and GL y counts up: in a viewport 1000 high, a touch at 300 gives 700.
  float cy = height - position_y_;
  const float hw = 0.5f * source_width, hh = 0.5f * source_height;
  // With width 800 and hw 50, a touch at x 10 moves to 50 and copies from 0; one at 790 moves to
  // 749 and copies from 699 to 799.
  if (hw > cx) cx = hw;
  else if (cx >= width - hw) cx = width - hw - 1;
  if (hh > cy) cy = hh;
  else if (cy >= height - hh) cy = height - hh - 1;
  // The copy must precede the drawing, or the lens would appear in its own source. Rounding the
  // size up keeps a partly covered last pixel: 66.7 becomes 67.
  read_(device, int(cx - hw), int(cy - hh), int(std::ceil(source_width)), int(std::ceil(source_height)));

  // The lens in clip space; cy counts upwards, so a negative offset y moves the lens up.
  const float left = (cx + offset_x_ - 0.5f * lens_width_) / width * 2 - 1;
  // Pixels become clip coordinates: with width 800, cx 400, no offset and a lens 200 wide, the
  // right edge is 500 / 800 * 2 - 1 = 0.25 and the left -0.25.
  const float right = (cx + offset_x_ + 0.5f * lens_width_) / width * 2 - 1;
  const float bottom = (cy - offset_y_ - 0.5f * lens_height_) / height * 2 - 1;
  const float top = (cy - offset_y_ + 0.5f * lens_height_) / height * 2 - 1;
  // Strip order is top left, bottom left, top right, bottom right. The top has v = 1 for the copy,
  // whose rows start at the bottom, and for the images, which are flipped on upload.
  vertices_ = {left, top, 0, 1, 0, 1, left, bottom, 0, 0, 0, 0, right, top, 1, 1, 1, 1, right, bottom, 1, 0, 1, 0};

  set_compose_blend(*device);
  program_->activate(device);
  vertex_buffer_->bind(device, 24, 0);
  vertex_buffer_->set_data(device, vertices_.data(), 0, sizeof vertices_, true, false);
  layout_->enable_attributes(device, nullptr);
  // This order must match names in initialize_uniforms, since the index serves as both texture
  // unit and index into locations_.
  const std::shared_ptr<Texture>* textures[3] = {&screen_texture_, &mask_texture_, &overlay_texture_};
  for (unsigned unit = 0; unit < 3; ++unit) {
    // An empty texture is left out and the lens is still drawn; init_ does not check the mask and
    // overlay textures.
    if (!*textures[unit]) continue;
    (*textures[unit])->bind(device, unit);
    program_->set_texture(device, GA::Shader_type::fragment, locations_[unit], *textures[unit], unit);
  }
  int first = 0, count = 4;
  device->multi_draw_arrays(GA::Primitive_type::triangle_strip, &first, &count, 1);
  layout_->disable_attributes(device);
  vertex_buffer_->unbind(device);
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
