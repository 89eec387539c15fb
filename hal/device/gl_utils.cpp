// Process-wide GL utilities: extensions, errors, hints, entry points.
#include "hal/device/gl_utils.h"

#include <cstring>

#include "common/process_settings.h"
#include "hal/gl/gl_functions.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

bool gl_functions_loaded_ = false;
bool gl_extension_functions_loaded_ = false;

bool is_opengl_es_() { return Common::get_graphics_API() == Common::Graphics_API::OpenGL_ES; }

}  // namespace

unsigned color_to_platform_color(unsigned color) { return color; }
void begin_scene(const std::shared_ptr<Device>&) {}
void end_scene(const std::shared_ptr<Device>&) {}
bool non_power_of_two_textures_are_supported(const std::shared_ptr<Device>&) { return false; }

bool map_buffer_is_supported(const std::shared_ptr<Device>&) {
  // "OES_mapbuffer" is a substring of "GL_OES_mapbuffer": one test covers both.
  return check_if_gl_extension_is_supported("OES_mapbuffer");
}

bool check_if_gl_extension_is_supported(const std::string& name) {
  if (!is_opengl_es_()) return true;
  const GLubyte* extensions = PELLTIDE_GL(GetString(GL_EXTENSIONS));
  if (extensions == nullptr) return false;
  return std::strstr(reinterpret_cast<const char*>(extensions), name.c_str()) != nullptr;
}

void set_rendering_hints(const std::shared_ptr<Device>&) {
  if (!is_opengl_es_()) return;
  PELLTIDE_GL(DepthMask(GL_FALSE));
  PELLTIDE_GL(Hint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT_OES, GL_FASTEST));
}

bool is_glsl_supported() { return !Common::is_OpenGL_ARB() && is_opengl_es_(); }

void verify_open_gl_support() { verify_opengl_support(); }
void verify_opengl_support() {}

void clear_gl_errors() {
  take_checked_gl_error();
  // GL keeps at most one flag per kind of error; the bound guards against a
  // driver that never stops reporting.
  for (int i = 0; i < 32 && gl().GetError() != GL_NO_ERROR; ++i) {
  }
}

unsigned get_gl_error() {
  GLenum checked = take_checked_gl_error();
  return checked != GL_NO_ERROR ? checked : gl().GetError();
}

void load_GL_functions() {
  if (gl_functions_loaded_) return;
  Gl_functions& native = native_gl_functions();
  // Looked up through the table in use, so that a recording table sees it.
#define PELLTIDE_GL_LOOK_UP_(ret, name, params, args)                                        \
  if (native.name == nullptr) {                                                              \
    native.name = reinterpret_cast<ret(GL_APIENTRY*) params>(gl().GetProcAddress("gl" #name)); \
  }
  PELLTIDE_GL_EXTENSION_FUNCTIONS(PELLTIDE_GL_LOOK_UP_)
#undef PELLTIDE_GL_LOOK_UP_
  gl_functions_loaded_ = true;
}

void load_GL_extension_functions() { gl_extension_functions_loaded_ = true; }

}  // namespace HAL
}  // namespace Kaldo_pelltide
