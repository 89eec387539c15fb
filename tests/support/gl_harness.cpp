// Test support: the surfaceless EGL context and the read-back frame buffer.
#include "tests/support/gl_harness.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Test_support {
namespace {

[[noreturn]] void fail(const std::string& what) {
  std::ostringstream out;
  out << what << " (EGL error 0x" << std::hex << eglGetError() << ")";
  throw std::runtime_error(out.str());
}

// The process's display and its one ES 2 configuration, made on first use.
struct Display {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;
};

const Display& display() {
  static Display d;
  static std::once_flag once;
  std::call_once(once, [] {
    d.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, nullptr, nullptr)) {
      d.display = EGL_NO_DISPLAY;
      return;
    }
    // EGL_SURFACE_TYPE must be named: the default (window) matches no configuration here.
    const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                 EGL_NONE};
    EGLint n = 0;
    if (!eglChooseConfig(d.display, attributes, &d.config, 1, &n) || n < 1) d.config = nullptr;
  });
  return d;
}

}  // namespace

Gl_context::Gl_context() {
  const Display& d = display();
  if (d.display == EGL_NO_DISPLAY || !d.config) fail("no surfaceless EGL display with an OpenGL ES 2 configuration");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) fail("eglBindAPI");
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) fail("eglCreateContext");
  context_ = context;
  make_current();
}

Gl_context::~Gl_context() {
  const Display& d = display();
  eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(d.display, static_cast<EGLContext>(context_));
}

void Gl_context::make_current() const {
  if (!eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)))
    fail("eglMakeCurrent");
}

std::string Gl_context::gl_string(unsigned name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "";
}

bool Gl_context::has_extension(const std::string& name) {
  std::istringstream all(gl_string(GL_EXTENSIONS));
  for (std::string word; all >> word;)
    if (word == name) return true;
  return false;
}

bool Gl_context::reports_es2() { return gl_string(GL_VERSION).rfind("OpenGL ES 2.0", 0) == 0; }

Gl_frame::Gl_frame(int width, int height, bool depth_stencil) : width_(width), height_(height) {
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
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_stencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_stencil_);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    std::ostringstream out;
    out << "incomplete " << width << " x " << height << " frame buffer";
    throw std::runtime_error(out.str());
  }
  glViewport(0, 0, width, height);
}

Gl_frame::~Gl_frame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &colour_);
  if (depth_stencil_) glDeleteRenderbuffers(1, &depth_stencil_);
  glDeleteFramebuffers(1, &framebuffer_);
}

void Gl_frame::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
}

Rgba_image Gl_frame::read_back() const {
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(std::size_t(width_) * std::size_t(height_) * 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  return Rgba_image::from_bottom_up_rows(width_, height_, rows.data(), std::size_t(width_) * 4);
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
  for (const char* name : attributes) glBindAttribLocation(program, location++, name);
  glLinkProgram(program);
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
