// The GLSL ES fragment programs that several sequence programs share, and
// the preambles every program begins with. Constants, any thread.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Sequence_shader_sources {

// Begins every vertex program.
#define PELLTIDE_SEQ_VERTEX_PREAMBLE "precision highp float;\n"
// Begins every fragment program.
#define PELLTIDE_SEQ_FRAGMENT_PREAMBLE \
  "#extension GL_OES_standard_derivatives : enable\n"  \
  "precision highp float;\n"

// The texture colour, premultiplied by the vertex alpha, tinted by the
// vertex colour: the point, line and area normal programs (the line one
// with a highp texture coordinate).
extern const char* const textured_fragment;
extern const char* const textured_fragment_highp_tex;
// The texture tinted by the highlight colour: the halo programs.
extern const char* const halo_fragment;

}  // namespace Sequence_shader_sources
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
