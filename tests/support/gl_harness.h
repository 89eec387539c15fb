// Test support: real OpenGL ES 2 on headless Mesa for the drawing tests.
//   Gl_context  a surfaceless EGL context, current on the thread that made it
//   Gl_frame    an RGBA8 frame buffer of any size, read back top row first
//               (both are the engine's HAL::Headless_context and
//               HAL::Headless_frame, with the tests' image type)
//   Gl_test     a fixture holding a context; GL suites are named *_GL, which
//               is how CI finds them to run them again under
//               MESA_GLES_VERSION_OVERRIDE=2.0 (strict GLSL ES 1.00)
// The pixel checks are those of tests/support/pixels.h. Link
// pelltide_gl_test_support (EGL and GLES come with it). One EGL display
// serves the process and is never terminated (terminating unloads the driver,
// which the leak checker then reports).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "hal/gl/headless_context.h"
#include "tests/support/pixels.h"

namespace Kaldo_pelltide {
namespace Test_support {

class Gl_context {
 public:
  // An OpenGL ES 2 context made current on the calling thread, without a
  // surface: draw into a Gl_frame. Throws std::runtime_error (with the EGL
  // error code) when the display or context cannot be had. Destroyed, it
  // releases the context from the thread.
  Gl_context() = default;

  // Makes the context current on the calling thread (one thread at a time).
  void make_current() const { context_.make_current(); }
  // glGetString of GL_VERSION, GL_RENDERER, GL_EXTENSIONS and the like.
  static std::string gl_string(unsigned name) { return HAL::Headless_context::gl_string(name); }
  static bool has_extension(const std::string& name) { return HAL::Headless_context::has_extension(name); }
  // True when the context reports OpenGL ES 2.0 (the CI run's override).
  static bool reports_es2();

 private:
  HAL::Headless_context context_;
};

// A frame buffer object with an RGBA8 colour renderbuffer (and a packed
// 24/8 depth-stencil one when asked), made on the current context, which
// must still be current when it is destroyed.
class Gl_frame {
 public:
  // Requires: 0 < width, height <= GL_MAX_RENDERBUFFER_SIZE. Throws
  // std::runtime_error when the frame buffer is not complete.
  Gl_frame(int width, int height, bool depth_stencil = false) : frame_(width, height, depth_stencil) {}

  // Binds the frame buffer and sets the viewport to the whole frame.
  void bind() const { frame_.bind(); }
  unsigned framebuffer() const { return frame_.framebuffer(); }
  int width() const { return frame_.width(); }
  int height() const { return frame_.height(); }
  // The frame's pixels, top row first (GL's row 0 is the bottom one).
  Rgba_image read_back() const;

 private:
  HAL::Headless_frame frame_;
};

// Compiles and links a GLSL ES 1.00 program, binding the attributes to
// locations 0, 1, … in order. Throws std::runtime_error with the info log.
unsigned build_program(const char* vertex_source, const char* fragment_source,
                       std::initializer_list<const char*> attributes);

// glGetError, for EXPECT_EQ(gl_error(), 0u).
unsigned gl_error();

// The fixture of GL suites: a context current for each test.
class Gl_test : public ::testing::Test {
 protected:
  Gl_context context_;
};

}  // namespace Test_support
}  // namespace Kaldo_pelltide
