// The magnifier's program: the screen copy darkened where the mask is light
// (gray = 1 − its luminance), the premultiplied overlay laid over it in
// straight colour, the alpha the larger of gray and the overlay's.
#include "hal/renderers/magnifier_ogl.h"

#include <cstring>

#include "hal/gl/gl_functions.h"
#include "hal/renderers/renderer_support.h"
#include "hal/resources/shader_program.h"
#include "hal/resources/texture.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// The spellings a_overley_texCoord here and u_overly_texture in the fragment source differ. The
// first must match the element list in init_, the second the names in initialize_uniforms.
const char* const magnifier_ogl_vertex_source_ =
    "attribute mediump vec2 a_coord;\n"
    "attribute mediump vec2 a_texCoord;\n"
    "attribute mediump vec2 a_overley_texCoord;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec2 v_overley_texCoord;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_coord.x, a_coord.y, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord;\n"
    "  v_overley_texCoord = a_overley_texCoord;\n"
    "}\n";

// 0.00390625 = 1/256 keeps the division finite for transparent texels.
const char* const magnifier_ogl_fragment_source_ =
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision highp float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform sampler2D u_mask_texture;\n"
    "uniform sampler2D u_overly_texture;\n"
    "varying mediump vec2 v_texCoord;\n"
    "varying mediump vec2 v_overley_texCoord;\n"
    "void main() {\n"
    "  vec4 c = texture2D(u_texture, v_texCoord);\n"
    "  vec4 m = texture2D(u_mask_texture, v_overley_texCoord);\n"
    "  float gray = 1.0 - (0.3 * m.r + 0.59 * m.g + 0.11 * m.b);\n"
    "  c = c * gray;\n"
    "  vec4 o = texture2D(u_overly_texture, v_overley_texCoord);\n"
    "  o.rgb = o.rgb / clamp(o.a, 0.00390625, 1.0);\n"
    "  gl_FragColor = vec4(c.rgb * (1.0 - o.a) + o.rgb * o.a, max(gray, o.a));\n"
    "}\n";

}  // namespace

std::shared_ptr<Magnifier> Magnifier::create() { return std::make_shared<Magnifier_ogl>(); }

bool Magnifier_ogl::initialize_texture(const Device_ptr& device, int width, int height) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  // texture_size gives 0 for a source side under one pixel; returning false then makes init_ fail,
  // so draw shows nothing.
  if (width <= 0 || height <= 0 || !bitmap->allocPixels()) return false;
  // Four bytes per ARGB_8888 pixel. The sides are widened before multiplying, as 65536 by 32768
  // already overflows a 32-bit int.
  std::memset(bitmap->getPixels(), 0, std::size_t(width) * std::size_t(height) * 4);
  screen_texture_ = Texture::create(device, bitmap, lens_texture_desc_(width, height));
  return screen_texture_ != nullptr;
}

std::shared_ptr<Shader_program> Magnifier_ogl::initialize_shader(const Device_ptr& device, const char* name) {
  // In the fragment source the mask weights add up to 1, so a white mask gives gray 0 and the
  // alpha is the overlay's alone: outside the lens nothing shows where the overlay is transparent.
  // A black mask gives gray 1 and the full copy.
  return built_or_none(
      Shader_program::create(device, magnifier_ogl_vertex_source_, magnifier_ogl_fragment_source_, name));
}

bool Magnifier_ogl::initialize_uniforms(const std::shared_ptr<Shader_program>& program) {
  using Stage = Graphics_abstraction::Shader_type;
  const char* const names[3] = {"u_texture", "u_mask_texture", "u_overly_texture"};
  for (int i = 0; i < 3; ++i) {
    locations_[i] = program->get_uniform_parameter_location(Stage::fragment, names[i]);
    // Locations found before a failure stay stored, but draw does not use them, as initialised_
    // remains false.
    if (locations_[i] == -1) return false;
  }
  return true;
}

void Magnifier_ogl::copy_from_frame_buffer(const Device_ptr& device, int x, int y, int width, int height,
                                           const std::shared_ptr<Texture>& texture) {
  if (!texture) return;
  // CopyTexImage2D writes to the texture bound to the active unit, so the bind must come first.
  texture->bind(device, 0);
  // The call redefines level 0 at the given size, so texture coordinates 0 to 1 span just the
  // copied rectangle: a 100 by 100 source turns the initial 128 by 128 texture into 100 by 100.
  // GL_RGB drops the frame's alpha, which then samples as 1.
  PELLTIDE_GL(CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, x, y, width, height, 0));
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
