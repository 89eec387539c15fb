// Process-wide GL utilities of the device layer: extension queries, error
// queries, rendering hints and the loading of the extension entry points.
// GL thread only; the one-shot flags are written without a lock.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace HAL {

class Device;

// Its argument: GL takes colours as they are.
unsigned color_to_platform_color(unsigned color);
void begin_scene(const std::shared_ptr<Device>& device);
void end_scene(const std::shared_ptr<Device>& device);
bool non_power_of_two_textures_are_supported(const std::shared_ptr<Device>& device);
// True off OpenGL ES; on it whether the extension string names the OES map-buffer extension.
bool map_buffer_is_supported(const std::shared_ptr<Device>& device);
// True off OpenGL ES; on it whether name occurs in the extension string
// (false without one).
bool check_if_gl_extension_is_supported(const std::string& name);
// OpenGL ES: depth writes off and the fastest derivative hint, at once.
void set_rendering_hints(const std::shared_ptr<Device>& device);
// False when ARB assembly shaders are forced, else whether the API is OpenGL ES.
bool is_glsl_supported();
void verify_open_gl_support();
void verify_opengl_support();
// Drains every error GL holds (and one a checked call kept).
void clear_gl_errors();
// The oldest GL error not yet read, GL_NO_ERROR (0) when none.
unsigned get_gl_error();
// Looks the seven extension entry points up once per process.
void load_GL_functions();
// Sets its own one-shot flag; there is nothing more to load.
void load_GL_extension_functions();

}  // namespace HAL
}  // namespace Kaldo_pelltide
