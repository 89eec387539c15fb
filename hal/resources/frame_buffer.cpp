// HAL::Frame_buffer and Frame_buffer_OGL: lazy GL objects, attachments,
// read-back and copies.
#include "hal/resources/frame_buffer.h"

#include <cstring>

#include "common/exception.h"
#include "hal/device/bind_helper.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_context_epoch.h"
#include "hal/device/id_generator.h"
#include "hal/gl/gl_functions.h"
#include "hal/resources/frame_buffer_ogl.h"
#include "hal/resources/texture_ogl.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;

namespace {

// Implements an offscreen render target whose GL objects are made when it is bound, not when it is
// created. A bind goes through the device's bind helper; bind_ saves the current framebuffer
// binding, and bind_resources then reuses the existing objects, attaches given textures or makes
// new ones. Reading, copying and changing attachments work on the bound framebuffer, until un_bind
// restores the saved binding. The own flags record which texture names the frame buffer must
// delete, and the context epoch tells whether names may still be deleted at all. Teardown runs
// through delete_resources, which also resets the size so that a later bind_resources builds
// afresh.
const char* const create_where_ =
    "static std::shared_ptr<Kaldo_pelltide::HAL::Frame_buffer> Kaldo_pelltide::HAL::Frame_buffer::create("
    "Kaldo_pelltide::HAL::Frame_buffer::Color_byte_order, Kaldo_pelltide::HAL::Frame_buffer::Usage, const "
    "std::shared_ptr<Kaldo_pelltide::HAL::Texture>&, const std::shared_ptr<Kaldo_pelltide::HAL::Texture>&)";

// Describes a texture object that adopt_name_ creates itself. The colour format is marked as a
// render target because Frame_buffer::create insists on that mark when such a texture is passed in
// later.
Texture_desc attachment_desc_(GA::Pixel_format format, unsigned width, unsigned height) {
  Texture_desc desc;
  desc.pixel_format = format;
  desc.sampling_mode = GA::Texture_sampling_mode::linear;
  desc.wrap_mode = GA::Texture_wrap_mode::clamp;
  desc.mipmap_mode = GA::Texture_mipmap_mode::none;
  desc.flip_on_upload = false;
  desc.render_target = format == GA::Pixel_format::b8g8r8a8;
  desc.width = int(width);
  desc.height = int(height);
  return desc;
}

// Clamp-to-edge and nearest filtering on the texture bound to GL_TEXTURE_2D.
void set_attachment_parameters_() {
  PELLTIDE_GL(TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  PELLTIDE_GL(TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  // GL's default minification filter expects mipmaps. These textures have level 0 only and would
  // count as incomplete when sampled without this change.
  PELLTIDE_GL(TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
  PELLTIDE_GL(TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
}

// GL holds an error until it is read, so this judges all GL calls since the last check, not just
// the latest one.
bool no_gl_error_() { return get_gl_error() == GL_NO_ERROR; }

}  // namespace

std::shared_ptr<Frame_buffer> Frame_buffer::create(Color_byte_order order, Usage usage,
                                                   Use_depth_stencil_buffer depth) {
  return std::make_shared<Frame_buffer_OGL>(order, usage, depth);
}

std::shared_ptr<Frame_buffer> Frame_buffer::create(Color_byte_order order, Usage usage,
                                                   const std::shared_ptr<Texture>& color_texture,
                                                   const std::shared_ptr<Texture>& depth_texture) {
  // The checks run before the object is constructed, so a throw leaves nothing behind. An empty
  // pointer skips its checks and means that there is no such attachment.
  if (color_texture) {
    if (color_texture->desc().pixel_format != GA::Pixel_format::b8g8r8a8) {
      Common::throw_exception("bad color attatchment pixel format, must be Pixel_format::b8g8r8a8.", create_where_);
    }
    if (!color_texture->desc().render_target) {
      Common::throw_exception("color attatchment texture must be a render target.", create_where_);
    }
  }
  if (depth_texture) {
    if (depth_texture->desc().pixel_format != GA::Pixel_format::d24fs8) {
      Common::throw_exception("bad depth/stencil attatchment pixel format, must be Pixel_format::d24fs8.",
                              create_where_);
    }
    if (!depth_texture->desc().render_target) {
      Common::throw_exception("depth/stencil attatchment texture must be a render target.", create_where_);
    }
  }
  auto frame_buffer = std::make_shared<Frame_buffer_OGL>(
      order, usage,
      depth_texture ? Use_depth_stencil_buffer::with_depth_stencil : Use_depth_stencil_buffer::without_depth_stencil);
  frame_buffer->color_texture_ = color_texture;
  frame_buffer->depth_texture_ = depth_texture;
  // Makes the first bind_resources attach these textures instead of making its own.
  frame_buffer->given_textures_ = color_texture || depth_texture;
  return frame_buffer;
}

Frame_buffer::Frame_buffer(Color_byte_order order, Usage usage, Use_depth_stencil_buffer depth)
    : usage_(usage), color_byte_order_(order), depth_stencil_(depth), id_(Id_generator<Frame_buffer>::next()) {}

Frame_buffer::~Frame_buffer() = default;

// Needs an object owned by a shared_ptr, because shared_from_this is used. The true result does
// not report whether the GL objects could be made.
bool Frame_buffer::bind(const Device_ptr& device, unsigned width, unsigned height) {
  device->get_bind_helper()->bind_frame_buffer(shared_from_this(), width, height);
  return true;
}

bool Frame_buffer::release_renderer_resources() {
  std::lock_guard<std::mutex> lock(release_mutex_);
  return delete_resources();
}

Frame_buffer_OGL::Frame_buffer_OGL(Color_byte_order order, Usage usage, Use_depth_stencil_buffer depth)
    : Frame_buffer(order, usage, depth) {}

// The call has to be made here: once this destructor has finished, the base class has no
// delete_resources left to run.
Frame_buffer_OGL::~Frame_buffer_OGL() { delete_resources(); }

void Frame_buffer_OGL::bind_(const Device_ptr& device, unsigned width, unsigned height) {
  GLint previous = 0;
  // The binding is asked from GL, not assumed to be 0, since the host may be drawing into a
  // framebuffer of its own. It must be read before bind_resources replaces it, as un_bind and
  // read_from_display_buffer go back to it.
  PELLTIDE_GL(GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous));
  previous_framebuffer_ = unsigned(previous);
  bind_resources(device, width, height);
}

bool Frame_buffer_OGL::bind_resources(const Device_ptr&, unsigned width, unsigned height) {
  // Kept over a lost context, the names are gone: made again below.
  if (framebuffer_ != 0 && !gl_names_deletable(epoch_)) delete_resources();
  // A repeated size costs one GL call: after 640 x 480, another 640 x 480 just rebinds, while 800
  // x 600 falls through and builds new textures.
  if (int(width) == width_ && int(height) == height_ && framebuffer_ != 0) {
    PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
    if (!no_gl_error_()) {
      // Clearing the size makes the next call miss this shortcut and build the objects again.
      width_ = height_ = 0;
      bound_ = false;
      return false;
    }
    bound_ = true;
    return true;
  }
  // A size of 0 x 0 stands for nothing built yet, the state after construction and after
  // delete_resources.
  if (width_ == 0 && height_ == 0 && given_textures_) return init_given_textures_(width, height);
  return init_own_textures_(width, height);
}

bool Frame_buffer_OGL::init_own_textures_(unsigned width, unsigned height) {
  // Old errors are dropped first; otherwise the checks below would blame this set-up for a failure
  // elsewhere.
  clear_gl_errors();
  delete_resources();
  PELLTIDE_GL(GenFramebuffers(1, &framebuffer_));
  if (framebuffer_ == 0) return false;
  // Recorded as soon as a name exists, because delete_resources compares this epoch with the
  // current context before it deletes anything.
  epoch_ = current_gl_context_epoch();
  GLuint color = 0;
  PELLTIDE_GL(GenTextures(1, &color));
  if (color == 0) return false;
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  if (!no_gl_error_()) {
    // Until adopt_name_ has run, the name lives only in a local variable, so each early return has
    // to delete it by hand.
    PELLTIDE_GL(DeleteTextures(1, &color));
    return false;
  }
  PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, color));
  PELLTIDE_GL(PixelStorei(GL_UNPACK_ALIGNMENT, 1));
  set_attachment_parameters_();
  PELLTIDE_GL(TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr));
  if (!no_gl_error_()) {
    PELLTIDE_GL(DeleteTextures(1, &color));
    return false;
  }
  adopt_name_(color_texture_, color, GA::Pixel_format::b8g8r8a8, width, height);
  color_texture_gl_ = color;
  // From here on the members own the name. A later failure can simply return, and delete_resources
  // will clean up, both in the next attempt and in the destructor.
  own_color_name_ = true;
  PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0));
  if (!no_gl_error_()) return false;
  if (depth_stencil_ == Use_depth_stencil_buffer::with_depth_stencil) {
    unsigned bytes = 0, format = 0, type = 0;
    int internal_format = 0;
    format_to_gl_size_and_format(GA::Pixel_format::d24fs8, bytes, format, type, internal_format);
    GLuint depth = 0;
    PELLTIDE_GL(GenTextures(1, &depth));
    PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, depth));
    set_attachment_parameters_();
    PELLTIDE_GL(TexImage2D(GL_TEXTURE_2D, 0, internal_format, GLsizei(width), GLsizei(height), 0, format, type,
                           nullptr));
    if (!no_gl_error_()) {
      PELLTIDE_GL(DeleteTextures(1, &depth));
      return false;
    }
    adopt_name_(depth_texture_, depth, GA::Pixel_format::d24fs8, width, height);
    depth_texture_gl_ = depth;
    own_depth_name_ = true;
    PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0));
    if (!no_gl_error_()) return false;
    // One texture holds both depth and stencil and is therefore attached at both points.
    PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth, 0));
    if (!no_gl_error_()) return false;
  }
  return finish_init_(width, height);
}

void Frame_buffer_OGL::adopt_name_(std::shared_ptr<Texture>& texture, unsigned name, GA::Pixel_format format,
                                   unsigned width, unsigned height) {
  // An existing texture object is updated, not replaced, so a caller who got it from texture()
  // before a change from 256 to 512 pixels keeps seeing the current image. Only its size and GL
  // name change.
  if (!texture) {
    texture = Texture::create();
    texture->set_desc(attachment_desc_(format, width, height));
  } else {
    Texture_desc desc = texture->desc();
    desc.width = int(width);
    desc.height = int(height);
    texture->set_desc(desc);
  }
  if (auto* gl_texture = dynamic_cast<Texture_ogl*>(texture.get())) {
    // A name the object held before is replaced: delete it, once, here.
    unsigned old = gl_texture->texture_gl();
    if (old != 0 && old != name && gl_names_deletable(gl_texture->texture_gl_epoch())) {
      PELLTIDE_GL(DeleteTextures(1, &old));
    }
    gl_texture->set_texture_gl(name);
  }
}

// Uses the textures' existing GL names, so a colour texture must have been given its name before
// this bind. The requested size is recorded as it stands and matches the textures only if the
// caller binds at their size.
bool Frame_buffer_OGL::init_given_textures_(unsigned width, unsigned height) {
  if (!color_texture_ && !depth_texture_) return false;
  PELLTIDE_GL(GenFramebuffers(1, &framebuffer_));
  if (framebuffer_ == 0) return false;
  epoch_ = current_gl_context_epoch();
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  if (color_texture_) {
    auto* gl_texture = dynamic_cast<Texture_ogl*>(color_texture_.get());
    if (color_texture_->desc().pixel_format != GA::Pixel_format::b8g8r8a8 || gl_texture == nullptr ||
        gl_texture->texture_gl() == 0) {
      return false;
    }
    color_texture_gl_ = gl_texture->texture_gl();
    // The name stays with the texture object that brought it; release_texture_name_ will then
    // forget it without deleting it.
    own_color_name_ = false;
    PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, color_texture_gl_));
    set_attachment_parameters_();
    PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_texture_gl_, 0));
  }
  if (depth_texture_) {
    auto* gl_texture = dynamic_cast<Texture_ogl*>(depth_texture_.get());
    if (depth_texture_->desc().pixel_format != GA::Pixel_format::d24fs8 || gl_texture == nullptr) return false;
    depth_texture_gl_ = gl_texture->texture_gl();
    own_depth_name_ = false;
    PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, depth_texture_gl_));
    set_attachment_parameters_();
    PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_texture_gl_, 0));
    PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_texture_gl_, 0));
  }
  return finish_init_(width, height);
}

// The last step of both init paths. It expects the new framebuffer to be bound, because the
// completeness check looks at the current binding.
bool Frame_buffer_OGL::finish_init_(unsigned width, unsigned height) {
  // Four bytes per pixel: a 4 x 2 frame takes 32 bytes. Widening before the multiplication keeps
  // the product out of 32-bit arithmetic where size_t is larger.
  std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
  try {
    if (usage_ == Usage::read_pixel_data) pixel_copy_.assign(bytes, 0);
    if (usage_ == Usage::read_pixel_data || usage_ == Usage::read_pixels_to_caller) read_back_.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    // The size is still 0 x 0 at this point, so a failed allocation is not mistaken for a finished
    // frame buffer by the next bind_resources.
    return false;
  }
  bound_ = true;
  width_ = int(width);
  height_ = int(height);
  return PELLTIDE_GL(CheckFramebufferStatus(GL_FRAMEBUFFER)) == GL_FRAMEBUFFER_COMPLETE;
}

// Can be repeated without harm, since every name is zeroed after its deletion. The texture objects
// stay in place, so callers' pointers remain valid and adopt_name_ can fill them again.
bool Frame_buffer_OGL::delete_resources() {
  // Names of a lost context are only forgotten.
  const bool deletable = gl_names_deletable(epoch_);
  if (framebuffer_ != 0 && deletable) PELLTIDE_GL(DeleteFramebuffers(1, &framebuffer_));
  if (renderbuffer_ != 0 && deletable) PELLTIDE_GL(DeleteRenderbuffers(1, &renderbuffer_));
  framebuffer_ = renderbuffer_ = 0;
  // A texture name is deleted once: by the frame buffer when it made the
  // name (the texture object is then told it has none), else by the texture
  // object that came with it.
  release_texture_name_(color_texture_, color_texture_gl_, own_color_name_, deletable);
  release_texture_name_(depth_texture_, depth_texture_gl_, own_depth_name_, deletable);
  pixel_copy_.clear();
  // clear alone keeps the capacity; the request to shrink is what lets the memory go.
  pixel_copy_.shrink_to_fit();
  read_back_.clear();
  read_back_.shrink_to_fit();
  width_ = height_ = 0;
  bound_ = false;
  return true;
}

void Frame_buffer_OGL::release_texture_name_(const std::shared_ptr<Texture>& texture, unsigned& name, bool& own,
                                             bool deletable) {
  if (name != 0 && own) {
    auto* gl_texture = dynamic_cast<Texture_ogl*>(texture.get());
    // The texture object is told first that it has no name, so it cannot delete the same one
    // again. The comparison spares an object that has been given another name in the meantime.
    if (gl_texture != nullptr && gl_texture->texture_gl() == name) gl_texture->set_texture_gl(0);
    if (deletable) PELLTIDE_GL(DeleteTextures(1, &name));
  }
  name = 0;
  own = false;
}

// Without a device the cache is left alone, but the GL binding is still restored.
bool Frame_buffer_OGL::un_bind(const Device_ptr& device) {
  if (device) device->get_bind_helper()->un_bind_frame_buffer(shared_from_this());
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, previous_framebuffer_));
  bound_ = false;
  return true;
}

bool Frame_buffer_OGL::read_pixels(const Device_ptr& device) {
  if (usage_ != Usage::read_pixel_data) {
    Common::throw_exception("Frame buffer mode isn't' Usage::read_pixel_data.",
                            "virtual bool Kaldo_pelltide::HAL::Frame_buffer_OGL::read_pixels(const Device_ptr&)");
  }
  // The copy is allocated by finish_init_, so it is empty before the first bind and after a
  // release.
  if (pixel_copy_.empty()) return false;
  return read_pixels(device, 0, 0, width_, height_, pixel_copy_.data());
}

bool Frame_buffer_OGL::read_pixels(const Device_ptr&, int x, int y, int width, int height, unsigned char* dst) {
  // The far edge may touch the border: in a frame 100 pixels wide, x = 90 with width 10 passes and
  // width 11 is refused. This also guarantees that the rectangle fits into read_back_, which is
  // sized for the whole frame. That buffer is empty for render_only, which gives false.
  if (x < 0 || y < 0 || width < 0 || height < 0 || dst == nullptr || x + width > width_ || y + height > height_ ||
      read_back_.empty()) {
    return false;
  }
  PELLTIDE_GL(Finish());
  PELLTIDE_GL(ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read_back_.data()));
  // GL's first row is the bottom one; the caller's is the top one.
  std::size_t row = std::size_t(width) * 4;
  // With height 3, output rows 0, 1 and 2 come from GL rows 2, 1 and 0. Rows are packed at the
  // rectangle's width, not the frame's, so dst needs width * height * 4 bytes.
  for (int i = 0; i < height; ++i) std::memcpy(dst + row * std::size_t(i), read_back_.data() + row * std::size_t(height - 1 - i), row);
  return no_gl_error_();
}

// The texture binds that follow act on the active unit. The cache is updated together with GL; if
// it were not, later code trusting the cached unit would bind to the wrong one.
void Frame_buffer_OGL::make_active_unit_zero_(const Device_ptr& device) {
  const std::shared_ptr<Bind_helper>& cache = device->get_bind_helper();
  if (cache->active_texture_unit() != 0) {
    PELLTIDE_GL(ActiveTexture(GL_TEXTURE0));
    cache->set_active_texture_unit(0);
  }
}

bool Frame_buffer_OGL::read_from_display_buffer(const Device_ptr& device, int width, int height) {
  if (!bound_) return false;
  // The copy reads from whichever framebuffer is bound, so the previous one is bound for its
  // duration and this one is put back afterwards. The size is not checked here; a rectangle too
  // large for the colour texture raises a GL error and so returns false.
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, previous_framebuffer_));
  make_active_unit_zero_(device);
  PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, color_texture_gl_));
  PELLTIDE_GL(CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height));
  PELLTIDE_GL(BindFramebuffer(GL_FRAMEBUFFER, framebuffer_));
  return no_gl_error_();
}

bool Frame_buffer_OGL::copy_to_texture(const Device_ptr& device, int x, int y, int width, int height, int tx, int ty,
                                       const std::shared_ptr<Texture>& target) {
  static const char* const where =
      "virtual bool Kaldo_pelltide::HAL::Frame_buffer_OGL::copy_to_texture(const Device_ptr&, int, int, int, int, "
      "int, int, const std::shared_ptr<Kaldo_pelltide::HAL::Texture>&)";
  if (!target || !color_texture_) return false;
  // GL copies from the current framebuffer, so without this check the pixels could come from some
  // other target.
  if (!bound_) {
    Common::throw_exception(
        "Frame_buffer_OGL::copy_to_texture() - a buffer must be bound in order to copy it onto a target texture.",
        where);
  }
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || tx < 0 || ty < 0) {
    Common::throw_exception("Frame_buffer_OGL::copy_to_texture() - bad size or offsets.", where);
  }
  const Texture_desc& source = color_texture_->desc();
  const Texture_desc& destination = target->desc();
  // Both ends are checked against the sizes in the descriptions: with a source 256 wide, x = 200
  // and width 56 pass, but width 57 throws. Rectangles are refused whole, never clipped.
  if (x + width > source.width || y + height > source.height || tx + width > destination.width ||
      ty + height > destination.height) {
    Common::throw_exception(
        "Frame_buffer_OGL::copy_to_texture() - bad dimensions, the current input values will attempt to read or "
        "copy out of bounds.",
        where);
  }
  make_active_unit_zero_(device);
  auto* gl_target = dynamic_cast<Texture_ogl*>(target.get());
  PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, gl_target != nullptr ? gl_target->texture_gl() : 0));
  PELLTIDE_GL(CopyTexSubImage2D(GL_TEXTURE_2D, 0, tx, ty, x, y, width, height));
  // True means that the arguments passed and the copy was issued; GL errors are not consulted.
  return true;
}

void Frame_buffer_OGL::set_color_attatchment(const Device_ptr&, const std::shared_ptr<Texture>& texture) {
  if (!texture) return;
  // The attach call changes the framebuffer bound at that moment, so this one has to be current.
  // An empty texture returns earlier, without throwing.
  if (framebuffer_ == 0 || !bound_) {
    Common::throw_exception("Frame_buffer_OGL::set_color_attatchment() frame buffer is not initialized or bound.",
                            "virtual void Kaldo_pelltide::HAL::Frame_buffer_OGL::set_color_attatchment(const "
                            "Device_ptr&, const std::shared_ptr<Kaldo_pelltide::HAL::Texture>&)");
  }
  clear_gl_errors();
  if (texture->desc().pixel_format != GA::Pixel_format::b8g8r8a8) return;
  // Must come before the member is replaced, because the old texture object has to learn that its
  // name is gone. It also clears the own flag, which leaves the new name to the texture that
  // brings it.
  release_texture_name_(color_texture_, color_texture_gl_, own_color_name_, gl_names_deletable(epoch_));
  color_texture_ = texture;
  auto* gl_texture = dynamic_cast<Texture_ogl*>(texture.get());
  // A texture without a GL name is kept as the colour texture but not attached.
  if (gl_texture == nullptr || gl_texture->texture_gl() == 0) return;
  color_texture_gl_ = gl_texture->texture_gl();
  PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, color_texture_gl_));
  set_attachment_parameters_();
  PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_texture_gl_, 0));
}

void Frame_buffer_OGL::set_depth_stencil_attatchment(const Device_ptr&, const std::shared_ptr<Texture>& texture) {
  if (!texture) return;
  if (framebuffer_ == 0 || !bound_) {
    Common::throw_exception(
        "Frame_buffer_OGL::set_depth_stencil_attatchment frame buffer is not initialized or bound.",
        "virtual void Kaldo_pelltide::HAL::Frame_buffer_OGL::set_depth_stencil_attatchment(const Device_ptr&, const "
        "std::shared_ptr<Kaldo_pelltide::HAL::Texture>&)");
  }
  clear_gl_errors();
  // A texture of another format is ignored and the present attachment stays as it is.
  if (texture->desc().pixel_format != GA::Pixel_format::d24fs8) return;
  release_texture_name_(depth_texture_, depth_texture_gl_, own_depth_name_, gl_names_deletable(epoch_));
  depth_texture_ = texture;
  auto* gl_texture = dynamic_cast<Texture_ogl*>(texture.get());
  if (gl_texture == nullptr || gl_texture->texture_gl() == 0) return;
  depth_texture_gl_ = gl_texture->texture_gl();
  PELLTIDE_GL(BindTexture(GL_TEXTURE_2D, depth_texture_gl_));
  set_attachment_parameters_();
  PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_texture_gl_, 0));
  // Stencil is attached only after depth was accepted, as both use the same texture.
  if (no_gl_error_()) {
    PELLTIDE_GL(FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_texture_gl_, 0));
  }
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
