// Test support: the GL checks and programs of the drawing tests; the context
// and the frame are the engine's headless ones.
#include "tests/support/gl_harness.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Test_support {

// Turns GLSL sources into a linked program and copies a frame's pixels into the tests' image type.
// A failed compile or link ends in std::runtime_error carrying the driver's log, cut to 1023
// characters. The program code calls GL directly, so a context must be current on the calling
// thread.
bool Gl_context::reports_es2() { return gl_string(GL_VERSION).rfind("OpenGL ES 2.0", 0) == 0; }

Rgba_image Gl_frame::read_back() const {
  const std::vector<std::uint8_t> rows = frame_.read_back();
  // The rows are taken as packed, 4 bytes a pixel, and in the order they arrive; nothing is turned
  // over here.
  return Rgba_image::from_rows(width(), height(), rows.data(), std::size_t(width()) * 4);
}

unsigned build_program(const char* vertex_source, const char* fragment_source,
                       std::initializer_list<const char*> attributes) {
  auto compile = [](GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetShaderInfoLog(shader, sizeof log, nullptr, log);
      glDeleteShader(shader);
      throw std::runtime_error(std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                               " shader: " + log);
    }
    return shader;
  };
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source);
  GLuint fs = 0;
  // A fragment shader that fails to compile must not leave the finished vertex shader behind.
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragment_source);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  GLuint location = 0;
  // Bindings take effect only at the next link, so they come before glLinkProgram.
  for (const char* name : attributes) glBindAttribLocation(program, location++, name);
  glLinkProgram(program);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("program: ") + log);
  }
  return program;
}

unsigned gl_error() { return glGetError(); }

}  // namespace Test_support
}  // namespace Kaldo_pelltide
