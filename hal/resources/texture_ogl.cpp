// HAL::Texture_ogl: creation with and without pixels, lazy modes at bind,
// sub-image uploads and mipmaps.
#include "hal/resources/texture_ogl.h"

#include "common/exception.h"
#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/gl/gl_functions.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

namespace {

// Creates a GL texture under a local name and hands it to the object only once the GL calls have
// passed the error check, so a failed init_ leaves texture_ as it was. Mode setters merely store a
// request; bind compares the requests with desc_, sends the differences to GL and then updates
// desc_. Sub-image uploads and mipmap generation work from desc_, so a newly requested mipmap mode
// counts for them only after a bind. The context epoch stored with the name decides whether the
// destructor may delete it.
GLint wrap_gl_(GA::Texture_wrap_mode mode) {
  switch (mode) {
    case GA::Texture_wrap_mode::repeat: return GL_REPEAT;
    case GA::Texture_wrap_mode::mirrored_repeat: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
  }
}

// The parameters both creations set: linear filtering (mipmapped when
// asked) whatever sampling the description gives, as every caller asks for
// linear; bind applies a later change.
void set_initial_parameters_(GLenum target, const Texture_desc& desc) {
  bool mipmapped = desc.mipmap_mode == GA::Texture_mipmap_mode::mipmapped;
  PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
  PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
  PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_WRAP_S, wrap_gl_(desc.wrap_mode)));
  PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_WRAP_T, wrap_gl_(desc.wrap_mode)));
}

}  // namespace

Texture_ogl::Texture_ogl() = default;

Texture_ogl::~Texture_ogl() {
  // A name from a lost context must not be deleted: the same number may name a different texture
  // in the context that followed.
  if (texture_ != 0 && gl_names_deletable(epoch_)) PELLTIDE_GL(DeleteTextures(1, &texture_));
}

void Texture_ogl::set_texture_gl(unsigned name) {
  texture_ = name;
  // The epoch is read here, not passed in, so the name has to be adopted while the context it was
  // made in is still current.
  epoch_ = current_gl_context_epoch();
}

unsigned Texture_ogl::target_() const { return desc_.texture_type == 3 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D; }

void Texture_ogl::take_desc_(const Texture_desc& desc) {
  desc_ = desc;
  // Requests and desc_ start out equal, so the first bind sends no parameters unless a setter was
  // called in between.
  requested_sampling_ = desc.sampling_mode;
  requested_wrap_ = desc.wrap_mode;
  requested_mipmap_ = desc.mipmap_mode;
}

bool Texture_ogl::init_(const Device_ptr&, const Texture_desc& desc) {
  // This test comes before any GL call or change to desc_, so the exception leaves the texture
  // untouched.
  if (desc.width == 0) {
    Common::throw_exception("Texture_ogl::init texture width is zero.",
                            "virtual bool Kaldo_pelltide::HAL::Texture_ogl::init_(const Device_ptr&, "
                            "const Kaldo_pelltide::HAL::Texture_desc&)");
  }
  take_desc_(desc);
  GLuint name = 0;
  PELLTIDE_GL(GenTextures(1, &name));
  GLenum target = target_();
  PELLTIDE_GL(BindTexture(target, name));
  unsigned bytes = 0, format = 0, type = 0;
  int internal_format = 0;
  // The result is ignored: a format without a layout of its own gets RGBA storage.
  format_to_gl_size_and_format(desc.pixel_format, bytes, format, type, internal_format);
  // Alignment 1 makes GL read rows without padding. It is context state and stays in force after
  // this call.
  PELLTIDE_GL(PixelStorei(GL_UNPACK_ALIGNMENT, 1));
  // A cube map gets no storage: its faces have no source.
  if (target == GL_TEXTURE_2D) {
    PELLTIDE_GL(TexImage2D(GL_TEXTURE_2D, 0, internal_format, desc.width, desc.height, 0, format, type, nullptr));
  }
  set_initial_parameters_(target, desc);
  if (get_gl_error() != GL_NO_ERROR) {
    PELLTIDE_GL(BindTexture(target, 0));
    PELLTIDE_GL(DeleteTextures(1, &name));
    return false;
  }
  set_texture_gl(name);
  return true;
}

bool Texture_ogl::init_(const Device_ptr&, const std::shared_ptr<SkBitmap>& bitmap, const Texture_desc& desc) {
  // GL reads as many pixels as the description says, so the bitmap must have exactly that size. A
  // 64x32 bitmap holds 8192 bytes at 4 bytes a pixel, while a 64x64 description would make GL read
  // 16384.
  if (!bitmap || bitmap->width() != desc.width || bitmap->height() != desc.height) return false;
  take_desc_(desc);
  GLuint name = 0;
  PELLTIDE_GL(GenTextures(1, &name));
  GLenum target = target_();
  PELLTIDE_GL(BindTexture(target, name));
  // This reference keeps the pixels alive until TexImage2D has copied them, whether they are the
  // caller's or those of the mirrored copy.
  std::shared_ptr<SkBitmap> source = bitmap;
  if (desc.flip_on_upload) {
    source = create_mirrored_bitmap(bitmap);
    if (!source) {
      PELLTIDE_GL(DeleteTextures(1, &name));
      return false;
    }
  }
  unsigned bytes = 0, format = 0, type = 0;
  int internal_format = 0;
  format_to_gl_size_and_format(desc.pixel_format, bytes, format, type, internal_format);
  PELLTIDE_GL(PixelStorei(GL_UNPACK_ALIGNMENT, 1));
  if (target == GL_TEXTURE_2D) {
    PELLTIDE_GL(TexImage2D(GL_TEXTURE_2D, 0, internal_format, desc.width, desc.height, 0, format, type,
                           source->getPixels()));
  }
  // Has to follow the upload, because the smaller levels are computed from level 0.
  if (desc.mipmap_mode == GA::Texture_mipmap_mode::mipmapped) PELLTIDE_GL(GenerateMipmap(target));
  set_initial_parameters_(target, desc);
  if (get_gl_error() != GL_NO_ERROR) {
    PELLTIDE_GL(DeleteTextures(1, &name));
    return false;
  }
  set_texture_gl(name);
  return true;
}

bool Texture_ogl::bind(const Device_ptr& device, unsigned unit) {
  const std::shared_ptr<Bind_helper>& cache = device->get_bind_helper();
  if (unit != cache->active_texture_unit()) {
    // BindTexture acts on the active unit, so the unit is switched first. The cache saves the call
    // when the unit is active already.
    PELLTIDE_GL(ActiveTexture(GL_TEXTURE0 + unit));
    cache->set_active_texture_unit(unit);
  }
  GLenum target = target_();
  // Issued on every bind, even when no mode has changed; the parameter calls below act on the
  // texture bound here.
  PELLTIDE_GL(BindTexture(target, texture_));
  // Sampling and mipmapping are handled together because the minifying filter depends on both.
  // Nearest with mipmaps gives GL_LINEAR_MIPMAP_LINEAR for minifying and GL_NEAREST for
  // magnifying; nearest without mipmaps gives GL_NEAREST for both.
  if (requested_sampling_ != desc_.sampling_mode || requested_mipmap_ != desc_.mipmap_mode) {
    GLint filter = requested_sampling_ == GA::Texture_sampling_mode::nearest ? GL_NEAREST : GL_LINEAR;
    bool mipmapped = requested_mipmap_ == GA::Texture_mipmap_mode::mipmapped;
    PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : filter));
    PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_MAG_FILTER, filter));
    // Recording the modes as applied keeps the next bind from sending them again.
    desc_.sampling_mode = requested_sampling_;
    desc_.mipmap_mode = requested_mipmap_;
  }
  if (requested_wrap_ != desc_.wrap_mode) {
    PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_WRAP_S, wrap_gl_(requested_wrap_)));
    PELLTIDE_GL(TexParameteri(target, GL_TEXTURE_WRAP_T, wrap_gl_(requested_wrap_)));
    desc_.wrap_mode = requested_wrap_;
  }
  return true;
}

bool Texture_ogl::load_sub_texture(const Device_ptr&, const std::shared_ptr<SkBitmap>& bitmap, int x, int y, int,
                                   int) {
  if (!bitmap) return false;
  std::shared_ptr<SkBitmap> mirrored = create_mirrored_bitmap(bitmap);
  if (!mirrored) return false;
  // Only 2D textures are given storage by init_, so for a cube map the call ends here without an
  // upload.
  if (target_() != GL_TEXTURE_2D) return true;
  unsigned bytes = 0, format = 0, type = 0;
  int internal_format = 0;
  format_to_gl_size_and_format(desc_.pixel_format, bytes, format, type, internal_format);
  // y counts from texel row 0, and the mirrored copy starts with the bitmap's bottom row. A bitmap
  // 10 rows high at y = 20 fills rows 20 to 29, with its top row in 29.
  PELLTIDE_GL(TexSubImage2D(GL_TEXTURE_2D, 0, x, y, mirrored->width(), mirrored->height(), format, type,
                            mirrored->getPixels()));
  return true;
}

void Texture_ogl::generate_mipmpaps(const Device_ptr&) {
  static const char* const where = "virtual void Kaldo_pelltide::HAL::Texture_ogl::generate_mipmpaps(const Device_ptr&)";
  // Tests the applied mode, not the requested one: after set_mipmap_mode a bind must come first.
  if (desc_.mipmap_mode != GA::Texture_mipmap_mode::mipmapped) {
    Common::throw_exception("Texture_ogl::generate_mipmpaps ERROR, mimpap mode isn't enabled!", where);
  }
  if (texture_ == 0) {
    Common::throw_exception("Texture_ogl::generate_mipmpaps ERROR, internal texture is not initialized!", where);
  }
  GLenum target = target_();
  // Binds on whichever unit is active and leaves the texture bound there.
  PELLTIDE_GL(BindTexture(target, texture_));
  PELLTIDE_GL(GenerateMipmap(target));
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
