// Shader_program: building, uniforms at once, texture bindings at the draw.
#include "hal/resources/shader_program.h"

#include <gtest/gtest.h>

#include "hal/resources/shader_program_ogl.h"
#include "hal/resources/texture.h"
#include "hal/resources/uniform_buffer.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;

// Builds GL programs from source and checks them by their GL names, by recorded calls and by the
// colour they leave in the fixture's frame. A uniform is sent to GL as soon as it is set, so its
// program has to be activated first. A texture binding is only stored, and a draw applies it when
// its program is the current one. Tests that look at pixels end in fill_frame(), which covers the
// whole frame, so one pixel is enough to judge.
class Shader_program_GL : public Test_support::Hal_test {
 protected:
  // A triangle over the whole frame.
  void fill_frame(const std::shared_ptr<Shader_program>& program) {
    // The corners (-1, -1), (3, -1) and (-1, 3) reach past clip space, and the long edge x + y = 2
    // passes through (1, 1). The visible square is therefore inside one triangle, without a seam.
    draw_positions(program, {-1, -1, 3, -1, -1, 3}, GA::Primitive_type::triangles);
  }
};

TEST_F(Shader_program_GL, a_failed_build_leaves_no_program) {
  // The vertex source is good and only the fragment source fails to compile, which shows what is
  // left of a half-finished build.
  auto program = Shader_program::create(device_, Test_support::solid_vertex_source, "void main() { oops }", "bad");
  auto& gl_program = static_cast<Shader_program_OGL&>(*program);
  EXPECT_EQ(gl_program.program_gl(), 0u);
  EXPECT_NE(gl_program.vertex_shader_gl(), 0u);  // kept, deleted with the object
  EXPECT_EQ(gl_program.fragment_shader_gl(), 0u);
  // A failed build must not spoil the next one on the same device.
  EXPECT_NE(static_cast<Shader_program_OGL&>(*solid_program()).program_gl(), 0u);
}

TEST_F(Shader_program_GL, uniforms_go_to_gl_at_once) {
  auto program = solid_program();
  // GL writes uniforms into the current program, so activation comes before the setters.
  program->activate(device_);
  int colour = program->get_uniform_parameter_location(GA::Shader_type::fragment, "colour");
  // An unknown name is reported as -1, GL's own value for no location, and not as a failure.
  EXPECT_EQ(program->get_uniform_parameter_location(GA::Shader_type::fragment, "missing"), -1);
  Gl_recorder recorder;
  EXPECT_TRUE(program->set_uniform4f(device_, GA::Shader_type::fragment, colour, 1, 0, 1, 1));
  EXPECT_EQ(recorder.count("Uniform4f"), 1u);
  fill_frame(program);
  // Red 1, green 0 and blue 1 become 255, 0 and 255, which proves that the value reached the
  // shader as well as the recorder.
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 5, 5, {255, 0, 255, 255}));
}

// OpenGL ES 2 refuses GL's transpose flag: the transpose happens here.
TEST_F(Shader_program_GL, row_major_matrices_are_transposed) {
  auto program = Shader_program::create(device_, Test_support::solid_vertex_source,
                                        "precision mediump float;\n"
                                        "uniform mat4 m;\n"
                                        "void main() { gl_FragColor = m[0]; }\n",
                                        "matrix");
  program->activate(device_);
  int m = program->get_uniform_parameter_location(GA::Shader_type::fragment, "m");
  // m[0] in GLSL is the first column: entries 0, 4, 8 and 12 of a row-major
  // array; the rest of the first row must not show.
  const float row_major[16] = {1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // After the transpose the first column is 1, 0, 1, 1, which draws opaque magenta. Sent as it
  // stands, the array would give 1, 0.5, 0.5, 0.5 instead.
  EXPECT_TRUE(program->set_uniform_matrix4fTranspose(device_, GA::Shader_type::fragment, m, row_major));
  // Passing GL_TRUE for the transpose would raise an error on ES 2, so a zero here shows that GL
  // accepted the call.
  EXPECT_EQ(get_gl_error(), 0u);
  fill_frame(program);
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 5, 5, {255, 0, 255, 255}));
}

// Two programs are needed to show that a draw applies the bindings of the current program only and
// leaves those of the other waiting.
TEST_F(Shader_program_GL, texture_bindings_wait_for_a_draw_of_their_program) {
  auto program = solid_program();
  auto other = solid_program();
  Texture_desc desc;
  desc.width = desc.height = 4;
  auto a = Texture::create(device_, desc);
  auto b = Texture::create(device_, desc);
  // A null texture is refused and leaves no entry behind, as the size of 1 after the next two
  // calls confirms.
  EXPECT_FALSE(program->set_texture(device_, GA::Shader_type::fragment, 5, nullptr, 0));
  EXPECT_TRUE(program->set_texture(device_, GA::Shader_type::fragment, 5, a, 0));
  EXPECT_TRUE(program->set_texture(device_, GA::Shader_type::fragment, 5, b, 0));
  ASSERT_EQ(program->pending_textures().size(), 1u);
  EXPECT_EQ(program->pending_textures().begin()->texture, a);  // the first one wins
  other->activate(device_);
  // A count of 0 draws no vertices, but the draw call still goes through the step that applies
  // pending bindings, and that step is all the test needs.
  int first = 0, count = 0;
  device_->multi_draw_arrays(GA::Primitive_type::triangles, &first, &count, 1);
  EXPECT_EQ(program->pending_textures().size(), 1u);  // not current: still pending
  program->activate(device_);
  Gl_recorder recorder;
  device_->multi_draw_arrays(GA::Primitive_type::triangles, &first, &count, 1);
  auto uniforms = recorder.calls_named("Uniform1i");
  ASSERT_EQ(uniforms.size(), 1u);
  // The arguments are the location and the texture unit: the sampler at location 5 is told to read
  // unit 0.
  EXPECT_EQ(uniforms[0].args, (std::vector<double>{5, 0}));
  EXPECT_TRUE(program->pending_textures().empty());
  // A null uniform buffer is accepted, which fits the next line: creating one yields null on this
  // device.
  EXPECT_TRUE(program->set_uniform_buffer(device_, GA::Shader_type::vertex, 0, nullptr, 0));
  EXPECT_EQ(Uniform_buffer::create(device_, "block", 64, Uniform_buffer::Usage::dynamic_draw), nullptr);
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
