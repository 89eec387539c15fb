// Process-wide settings read by the device layer and the renderer: the graphics
// API, the forced ARB shader flag, the byte clamp table and highest_bit.
// The setters are meant for start-up, before rendering threads exist; the
// getters may be called from any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Common {

enum class Graphics_API : int {
  unset = 0,
  OpenGL_ES = 1,    // OpenGL ES 2.0, the API this engine renders with
  OpenGL = 2,       // resets the viewport after an offscreen buffer is unbound
  OpenGL_core = 3,  // uses uniform buffers instead of single uniforms
};

// The graphics API in force. The first call fixes it to OpenGL_ES when nothing
// was set, so every later call returns the same value.
Graphics_API get_graphics_API();

// Fixes the graphics API to OpenGL_ES, whatever api is (the only back end).
// Throws std::shared_ptr<Exception> "Graphics API has already been set!" when a
// value is already fixed, by an earlier set or an earlier get.
void set_graphics_API(Graphics_API api);

void set_force_OpenGL_ARB(bool force);
bool is_OpenGL_ARB();

// p with p[i] = i clamped to 0..255. Requires: -256 <= i <= 511.
const unsigned char* byte_clamp();

// Index (0..31) of the most significant set bit of v taken as 32 unsigned bits;
// -1 for 0, 31 for every negative v.
int highest_bit(int v);

}  // namespace Common
}  // namespace Kaldo_pelltide
