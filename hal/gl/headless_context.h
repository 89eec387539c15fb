// HAL::Headless_context and HAL::Headless_frame: what a desktop program (a
// tool, a server, a test) needs to draw without a window: an OpenGL ES 2
// context on a surfaceless EGL display, current on the thread that made it,
// and an RGBA8 frame buffer object to draw into and read back. They stand in
// for the surface an Android app's GL view gives the engine. Each object is
// used on one thread at a time; one EGL display serves the process and is
// never terminated (terminating unloads the driver, which leak checkers then
// report).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace HAL {

class Headless_context {
 public:
  // An OpenGL ES 2 context made current on the calling thread, without a
  // surface: draw into a Headless_frame. Throws std::runtime_error (with the
  // EGL error code) when no such display or context can be had.
  Headless_context();
  // Releases the context from the calling thread and destroys it.
  ~Headless_context();
  Headless_context(const Headless_context&) = delete;
  Headless_context& operator=(const Headless_context&) = delete;

  // Makes the context current on the calling thread (current on one thread
  // at a time). Throws std::runtime_error when EGL refuses.
  void make_current() const;
  // glGetString of a name (GL_VERSION, GL_RENDERER, GL_EXTENSIONS, ...) on
  // the current context; empty when GL gives none.
  static std::string gl_string(unsigned name);
  // Whether the current context lists the extension (a whole word of
  // GL_EXTENSIONS).
  static bool has_extension(const std::string& name);

 private:
  void* context_ = nullptr;  // EGLContext
};

// A frame buffer object with an RGBA8 colour renderbuffer (and a packed 24/8
// depth-stencil one when asked), made on the current context, which must
// still be current when it is destroyed. Made bound, with the viewport over
// the whole frame.
class Headless_frame {
 public:
  // Requires: 0 < width, height <= GL_MAX_RENDERBUFFER_SIZE. Throws
  // std::runtime_error when the frame buffer is not complete.
  Headless_frame(int width, int height, bool depth_stencil = false);
  ~Headless_frame();
  Headless_frame(const Headless_frame&) = delete;
  Headless_frame& operator=(const Headless_frame&) = delete;

  // Binds the frame buffer and sets the viewport to the whole frame.
  void bind() const;
  unsigned framebuffer() const { return framebuffer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The frame's pixels: R, G, B, A bytes, width × 4 bytes a row, the top row
  // first (GL's row 0 is the bottom one). The frame buffer bound before is
  // bound again afterwards.
  std::vector<std::uint8_t> read_back() const;

 private:
  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
  unsigned depth_stencil_ = 0;
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
