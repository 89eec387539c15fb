// HAL::Texture: factories, the description, the GL pixel layouts and the
// vertically mirrored upload copy.
#include "hal/resources/texture.h"

#include <cstring>

#include "hal/device/id_generator.h"
#include "hal/gl/gl_functions.h"
#include "hal/resources/texture_ogl.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

// Builds a texture in two steps: create_instance makes an object without a GL name, then the
// virtual init_ fills it from a bitmap or a bare description. The result of init_ is not passed on
// to the caller. The two free functions at the end serve the GL subclass, both at creation and for
// sub-image uploads: one picks the pixel layout, the other turns the bitmap upside down.
std::shared_ptr<Texture> create_instance() { return std::shared_ptr<Texture>(new Texture_ogl()); }

std::shared_ptr<Texture> Texture::create(const Device_ptr& device, const std::shared_ptr<SkBitmap>& bitmap,
                                         const Texture_desc& desc) {
  std::shared_ptr<Texture> texture = create_instance();
  texture->init_(device, bitmap, desc);
  return texture;
}

std::shared_ptr<Texture> Texture::create(const Device_ptr& device, const Texture_desc& desc) {
  std::shared_ptr<Texture> texture = create_instance();
  texture->init_(device, desc);
  return texture;
}

std::shared_ptr<Texture> Texture::create() { return create_instance(); }

Texture::Texture() : id_(Id_generator<Texture>::next()) {}
Texture::~Texture() = default;

void Texture::set_sampling_mode(GA::Texture_sampling_mode mode) { desc_.sampling_mode = mode; }
void Texture::set_wrap_mode(GA::Texture_wrap_mode mode) { desc_.wrap_mode = mode; }
void Texture::set_mipmap_mode(GA::Texture_mipmap_mode mode) { desc_.mipmap_mode = mode; }

// Changes the record only, with no GL call. A Texture_ogl keeps its requested modes apart from it,
// so its next bind sets those that differ from the new record.
void Texture::set_desc(const Texture_desc& desc) {
  if (&desc != &desc_) desc_ = desc;
}

bool format_to_gl_size_and_format(GA::Pixel_format format, unsigned& bytes_per_pixel, unsigned& gl_format,
                                  unsigned& gl_type, int& internal_format) {
  bytes_per_pixel = 4;
  if (format == GA::Pixel_format::d24fs8) {
    internal_format = GL_DEPTH24_STENCIL8_OES;
    gl_format = GL_DEPTH_STENCIL_OES;
    gl_type = GL_UNSIGNED_INT_24_8_OES;
    return true;
  }
  internal_format = GL_RGBA;
  gl_format = GL_RGBA;
  gl_type = GL_UNSIGNED_BYTE;
  return format == GA::Pixel_format::b8g8r8a8;
}

std::shared_ptr<SkBitmap> create_mirrored_bitmap(const std::shared_ptr<SkBitmap>& bitmap) {
  if (!bitmap || bitmap->isNull()) return nullptr;
  // Other configurations become 32-bit first, as drawing them would make them.
  SkBitmap converted;
  const SkBitmap* source = bitmap.get();
  if (bitmap->config() != SkBitmap::kARGB_8888_Config) {
    if (!bitmap->copyTo(&converted, SkBitmap::kARGB_8888_Config)) return nullptr;
    source = &converted;
  }
  auto mirrored = std::make_shared<SkBitmap>();
  mirrored->setConfig(SkBitmap::kARGB_8888_Config, source->width(), source->height());
  // An empty source gives a bitmap with its size set and no pixels, not the null pointer that
  // stands for failure.
  if (source->empty()) return mirrored;
  if (!mirrored->allocPixels()) return nullptr;
  const int height = source->height();
  const std::size_t row = std::size_t(source->width()) * 4;
  // With height 3, row 0 takes source row 2, row 1 takes row 1 and row 2 takes row 0. Rows are
  // copied one at a time because their order is reversed.
  for (int y = 0; y < height; ++y) std::memcpy(mirrored->getAddr(0, y), source->getAddr(0, height - 1 - y), row);
  return mirrored;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
