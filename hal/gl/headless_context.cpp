// The surfaceless EGL context and the read-back frame buffer. They call GL
// directly, not through the device's table (gl_functions.h): they are the
// host's context and surface, made before any device exists, and a table a
// test installs to watch the engine's GL objects does not see them.
#include "hal/gl/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace HAL {
namespace {

// eglGetError returns the calling thread's last EGL error and resets it, so this must run before
// any other EGL call. The code can be 0x3000 (success) when the failure was not an EGL error, such
// as a search that matched no configuration.
[[noreturn]] void headless_context_fail(const std::string& what) {
  std::ostringstream out;
  out << what << " (EGL error 0x" << std::hex << eglGetError() << ")";
  throw std::runtime_error(out.str());
}

// The process's display and its one ES 2 configuration, made on first use.
struct Headless_display {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
};

// The lookup runs once per process, and its failure is remembered too: later callers get the same
// empty result without a retry. All contexts share the display, so destroying one context must not
// terminate it.
const Headless_display& headless_display() {
  static Headless_display d;
  static std::once_flag once;
  std::call_once(once, [] {
    d.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, nullptr, nullptr)) {
      // Resetting the handle lets callers detect a failed initialisation with the same test as a
      // missing display.
      d.display = EGL_NO_DISPLAY;
      return;
    }
    // EGL_SURFACE_TYPE must be named: the default (window) matches no
    // configuration on a surfaceless display.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_NONE};
    EGLint n = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(d.display, attributes, &d.config, 1, &n) || n < 1) d.config = nullptr;
  });
  return d;
}

}  // namespace

// On success the new context is current on the calling thread, ready for GL calls.
Headless_context::Headless_context() {
  const Headless_display& d = headless_display();
  if (d.display == EGL_NO_DISPLAY || !d.config)
    headless_context_fail("no surfaceless EGL display with an OpenGL ES 2 configuration");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) headless_context_fail("eglBindAPI");
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) headless_context_fail("eglCreateContext");
  context_ = context;
  // The destructor does not run for an object whose constructor throws, so the context is
  // destroyed here. The exception already holds the EGL error text by then.
  try {
    make_current();
  } catch (...) {
    eglDestroyContext(d.display, context);
    throw;
  }
}

// Unbinds first because EGL only defers the destruction of a context that is still current. The
// calling thread is left with no current context, whichever one it had.
Headless_context::~Headless_context() {
  const Headless_display& d = headless_display();
  eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(d.display, static_cast<EGLContext>(context_));
}

// Without surfaces the context has no default frame buffer to draw into; a Headless_frame supplies
// one.
void Headless_context::make_current() const {
  if (!eglMakeCurrent(headless_display().display, EGL_NO_SURFACE, EGL_NO_SURFACE,
                      static_cast<EGLContext>(context_)))
    headless_context_fail("eglMakeCurrent");
}

// glGetString returns null on an error, which becomes an empty string here.
std::string Headless_context::gl_string(unsigned name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

// Compares whole words, because one extension name can be the start of another: a substring search
// for GL_OES_depth_texture would also match GL_OES_depth_texture_cube_map.
bool Headless_context::has_extension(const std::string& name) {
  std::istringstream all(gl_string(GL_EXTENSIONS));
  for (std::string word; all >> word;)
    if (word == name) return true;
  return false;
}

// Needs a current context, and leaves the new frame buffer bound with the viewport covering it.
Headless_frame::Headless_frame(int width, int height, bool depth_stencil) : width_(width), height_(height) {
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (depth_stencil) {
    glGenRenderbuffers(1, &depth_stencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_stencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    // ES 2 has no combined attachment point, so the one packed buffer is attached twice, as depth
    // and as stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_stencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_stencil_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // The names are released here since the destructor will not run after the throw.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &colour_);
    if (depth_stencil_) glDeleteRenderbuffers(1, &depth_stencil_);
    glDeleteFramebuffers(1, &framebuffer_);
    std::ostringstream out;
    out << "incomplete " << width << " x " << height << " frame buffer";
    throw std::runtime_error(out.str());
  }
  glViewport(0, 0, width, height);
}

// The context that made the names must be current. Frame buffer 0 is bound afterwards, even if
// another one was bound before.
Headless_frame::~Headless_frame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &colour_);
  if (depth_stencil_) glDeleteRenderbuffers(1, &depth_stencil_);
  glDeleteFramebuffers(1, &framebuffer_);
}

void Headless_frame::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

// Returns tightly packed RGBA bytes, top row first, and restores the caller's frame buffer
// binding; the pack alignment stays at 1.
std::vector<std::uint8_t> Headless_frame::read_back() const {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // Rows must follow each other without padding to fit the buffer: at an alignment of 8, a row 3
  // pixels wide would take 16 bytes instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const std::size_t row = std::size_t(width_) * 4;
  std::vector<std::uint8_t> bottom_up(row * std::size_t(height_));
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  std::vector<std::uint8_t> top_down(bottom_up.size());
  // GL delivers the bottom row first, so rows are copied in reverse: with height 3, output row 0
  // comes from row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(top_down.data() + row * std::size_t(y), bottom_up.data() + row * std::size_t(height_ - 1 - y), row);
  return top_down;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
