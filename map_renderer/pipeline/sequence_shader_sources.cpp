/*
 * Defines the shared fragment programs as string constants, joined from adjacent literals at
 * compile time; the two textured ones come from one macro and differ only in the precision of
 * my_tex.
 */
#include "map_renderer/pipeline/sequence_shader_sources.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Sequence_shader_sources {

// The argument must be a string literal, since it is pasted between others. A white opaque texel
// with my_color (1, 0, 0, 0.5) gives (0.5, 0, 0, 0.5).
#define PELLTIDE_SEQ_TEXTURED_FRAGMENT(tex_precision)     \
  PELLTIDE_SEQ_FRAGMENT_PREAMBLE                          \
  "uniform sampler2D sampler2d;\n"                        \
  "varying " tex_precision " vec2 my_tex;\n"              \
  "varying lowp vec4 my_color;\n"                         \
  "void main() {\n"                                       \
  "  vec4 c = texture2D(sampler2d, my_tex);\n"            \
  "  c.rgb *= my_color.a;\n"                              \
  "  gl_FragColor = c * my_color;\n"                      \
  "}\n"

const char* const textured_fragment = PELLTIDE_SEQ_TEXTURED_FRAGMENT("mediump");
const char* const textured_fragment_highp_tex = PELLTIDE_SEQ_TEXTURED_FRAGMENT("highp");
#undef PELLTIDE_SEQ_TEXTURED_FRAGMENT

// No extra multiplication by alpha here: the same inputs would give (1, 0, 0, 0.5).
const char* const halo_fragment = PELLTIDE_SEQ_FRAGMENT_PREAMBLE
    "uniform sampler2D sampler2d;\n"
    "varying mediump vec2 my_tex;\n"
    "varying lowp vec4 my_color;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(sampler2d, my_tex) * my_color;\n"
    "}\n";

}  // namespace Sequence_shader_sources
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
