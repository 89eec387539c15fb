// The OpenGL ES 2 back end: render states, draws, viewport and clear as GL calls.
#include "hal/device/rendering_device.h"

#include <cstdint>
#include <cstdio>

#include "hal/gl/gl_functions.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace GA = Graphics_abstraction;
namespace RS = Render_state;

namespace {

// Maps the engine's blend factors by number: 1 to 10 index the table, so 4 gives GL_SRC_ALPHA and
// 5 gives GL_ONE_MINUS_SRC_ALPHA. Entry 0 only fills the unused slot; any value outside the range
// becomes GL_ZERO. The table must stay in step with the enum's order.
GLenum blend_factor_gl_(GA::Blend_factor f) {
  static const GLenum table[] = {GL_ZERO,      GL_ONE,           GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                 GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR,     GL_ONE_MINUS_DST_COLOR,
                                 GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
  int v = int(f);
  return v >= 1 && v <= 10 ? table[v] : GL_ZERO;
}

GLenum blend_equation_gl_(GA::Blend_operation op) {
  switch (int(op)) {
    case 2: return GL_FUNC_SUBTRACT;
    case 3: return GL_FUNC_REVERSE_SUBTRACT;
    default: return GL_FUNC_ADD;  // 1, and the values without a meaning
  }
}

// Counts from 0, unlike the blend factors, so all eight entries are reachable: 3 gives GL_LEQUAL.
// Both the depth and the stencil test use it; an out-of-range value falls back to GL_LESS, which
// is GL's initial depth function.
GLenum compare_gl_(GA::Compare_function c) {
  static const GLenum table[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  int v = int(c);
  return v >= 0 && v <= 7 ? table[v] : GL_LESS;
}

// The wrapping and clamping forms alternate: 3 and 5 wrap around at the ends of the stencil range,
// while 4 and 6 stop there. An unknown value keeps the stored stencil value.
GLenum stencil_op_gl_(GA::Stencil_operation s) {
  static const GLenum table[] = {GL_KEEP,      GL_ZERO, GL_REPLACE, GL_INCR_WRAP,
                                 GL_INCR,      GL_DECR_WRAP, GL_DECR, GL_INVERT};
  int v = int(s);
  return v >= 0 && v <= 7 ? table[v] : GL_KEEP;
}

// Any value outside 1 to 5 draws points.
GLenum primitive_gl_(GA::Primitive_type type) {
  switch (int(type)) {
    case 1: return GL_LINES;
    case 2: return GL_LINE_STRIP;
    case 3: return GL_TRIANGLES;
    case 4: return GL_TRIANGLE_STRIP;
    case 5: return GL_TRIANGLE_FAN;
    default: return GL_POINTS;
  }
}

void enable_gl_(GLenum cap, bool enabled) {
  if (enabled) {
    PELLTIDE_GL(Enable(cap));
  } else {
    PELLTIDE_GL(Disable(cap));
  }
}

// One GL call sequence per render-state record.
struct Apply_state_ {
  void operator()(const RS::Blend_state_enabled& s) const { enable_gl_(GL_BLEND, s.enabled); }
  void operator()(const RS::Blend_function& s) const {
    PELLTIDE_GL(BlendFuncSeparate(blend_factor_gl_(s.source_color), blend_factor_gl_(s.destination_color),
                                  blend_factor_gl_(s.source_alpha), blend_factor_gl_(s.destination_alpha)));
  }
  void operator()(const RS::Color_mask& s) const { PELLTIDE_GL(ColorMask(s.red, s.green, s.blue, s.alpha)); }
  void operator()(const RS::Blend_operation& s) const { PELLTIDE_GL(BlendEquation(blend_equation_gl_(s.operation))); }
  void operator()(const RS::Cull_mode& s) const {
    // The culled face stays GL's default (back faces); the winding picks the front.
    PELLTIDE_GL(FrontFace(s.mode == GA::Cull_mode::clockwise ? GL_CW : GL_CCW));
    // Since back faces are culled, the mode names the winding that stays visible: clockwise makes
    // GL_CW the front and drops counter-clockwise triangles. Any other mode turns culling off but
    // has still set GL_CCW as the front, which keeps deciding which triangles use the front
    // stencil settings.
    enable_gl_(GL_CULL_FACE, s.mode == GA::Cull_mode::clockwise || s.mode == GA::Cull_mode::counter_clockwise);
  }
  void operator()(const RS::Scissor_test_enabled& s) const { enable_gl_(GL_SCISSOR_TEST, s.enabled); }
  void operator()(const RS::Polygon_fill_mode&) const {}  // no polygon mode in OpenGL ES
  void operator()(const RS::Depth_test_enabled& s) const { enable_gl_(GL_DEPTH_TEST, s.enabled); }
  void operator()(const RS::Depth_function& s) const { PELLTIDE_GL(DepthFunc(compare_gl_(s.function))); }
  void operator()(const RS::Depth_write_enabled& s) const { PELLTIDE_GL(DepthMask(s.enabled)); }
  void operator()(const RS::Stencil_test_enabled& s) const { enable_gl_(GL_STENCIL_TEST, s.enabled); }
  void operator()(const RS::Stencil_function& s) const {
    // The reference and mask are shared by both faces; only the comparison can differ, and equal
    // comparisons need just one call.
    if (s.front == s.back) {
      PELLTIDE_GL(StencilFuncSeparate(GL_FRONT_AND_BACK, compare_gl_(s.front), s.reference, s.mask));
    } else {
      PELLTIDE_GL(StencilFuncSeparate(GL_FRONT, compare_gl_(s.front), s.reference, s.mask));
      PELLTIDE_GL(StencilFuncSeparate(GL_BACK, compare_gl_(s.back), s.reference, s.mask));
    }
  }
  void operator()(const RS::Stencil_write_mask& s) const { PELLTIDE_GL(StencilMask(s.mask)); }
  void operator()(const RS::Stencil_operation& s) const {
    PELLTIDE_GL(StencilOpSeparate(GL_FRONT, stencil_op_gl_(s.front_stencil_fail), stencil_op_gl_(s.front_depth_fail),
                                  stencil_op_gl_(s.front_pass)));
    PELLTIDE_GL(StencilOpSeparate(GL_BACK, stencil_op_gl_(s.back_stencil_fail), stencil_op_gl_(s.back_depth_fail),
                                  stencil_op_gl_(s.back_pass)));
  }
  // GL counts y from the bottom edge of the frame buffer, and the rectangle is passed on without
  // flipping.
  void operator()(const RS::Scissor_rect& s) const { PELLTIDE_GL(Scissor(s.x, s.y, s.width, s.height)); }
};

}  // namespace

std::shared_ptr<Rendering_device> Rendering_device::create(Common::Graphics_API api, void* context) {
  if (api == Common::Graphics_API::OpenGL_ES) return std::make_shared<Device_ogl>(context);
  return nullptr;
}

Device_ogl::Device_ogl(void*) {}
Device_ogl::~Device_ogl() = default;

// Only reads the pending states; nothing here marks them as applied.
void Device_ogl::apply_states(const Device_state& state) {
  for (const auto& entry : state.pending_states()) {
    if (int(entry.first) > int(RS::Render_state_type::scissor_rect)) {
      std::printf("Device_ogl::apply_states(), we have some issues...\n");
      continue;
    }
    // The overload is chosen by the record the variant holds, not by entry.first. A new record
    // type in the variant needs its own overload in Apply_state_, or this line will not compile.
    std::visit(Apply_state_{}, entry.second);
  }
}

// Issues one DrawArrays per range, so strips and fans of different ranges never join. A draw_count
// of 0 or less draws nothing.
void Device_ogl::multi_draw_arrays(GA::Primitive_type type, int* firsts, int* counts, int draw_count) {
  GLenum mode = primitive_gl_(type);
  for (int i = 0; i < draw_count; ++i) PELLTIDE_GL(DrawArrays(mode, firsts[i], counts[i]));
}

void Device_ogl::draw_elements(GA::Primitive_type type, GA::Index_data_type index_type, const void* indices, unsigned,
                               unsigned, unsigned start_index, unsigned index_count) {
  // A null pointer is offset 0 into the bound index buffer, so the offset is
  // added as a number (null plus an offset is no pointer C++ allows).
  bool short_indices = index_type == GA::Index_data_type::uint16;
  // The offset is in bytes: start_index 6 gives 12 for uint16 and 24 for any other index type,
  // which is taken as 32-bit. Widening start_index first keeps the product in pointer width.
  // Drawing with GL_UNSIGNED_INT relies on the OES_element_index_uint extension in ES 2.
  std::uintptr_t at = reinterpret_cast<std::uintptr_t>(indices) + (short_indices ? 2u : 4u) * std::uintptr_t(start_index);
  PELLTIDE_GL(DrawElements(primitive_gl_(type), GLsizei(index_count), short_indices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(at)));
}

void Device_ogl::set_viewport(int x, int y, unsigned width, unsigned height) {
  PELLTIDE_GL(Viewport(x, y, GLsizei(width), GLsizei(height)));
}

// Sets a clear value only for the buffers chosen in flags, then clears them together: 5 clears
// depth and colour and leaves stencil alone. GL applies the scissor test and the colour, depth and
// stencil write masks to a clear as well, so states applied earlier limit what is cleared. With
// flags 0 the final call clears nothing.
void Device_ogl::clear(unsigned flags, float red, float green, float blue, float alpha, float depth, int stencil) {
  GLbitfield mask = 0;
  if (flags & 1u) {
    PELLTIDE_GL(ClearDepthf(depth));
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & 2u) {
    PELLTIDE_GL(ClearStencil(stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  if (flags & 4u) {
    PELLTIDE_GL(ClearColor(red, green, blue, alpha));
    mask |= GL_COLOR_BUFFER_BIT;
  }
  PELLTIDE_GL(Clear(mask));
}

std::pair<int, int> Device_ogl::get_back_buffer_dimentions() { return {0, 0}; }

}  // namespace HAL
}  // namespace Kaldo_pelltide
