// The GL harness itself: a cleared frame and a red quad read back exactly,
// top row first, on frames of odd sizes.
#include "tests/support/gl_harness.h"

#include <GLES2/gl2.h>

namespace {

using namespace Kaldo_pelltide::Test_support;

using Gl_harness_GL = Gl_test;

constexpr const char* solid_vs = "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }";
constexpr const char* solid_fs = "precision mediump float; uniform vec4 u_colour; void main() { gl_FragColor = u_colour; }";

TEST_F(Gl_harness_GL, clear_colour_reads_back_exactly) {
  for (const auto& size : {std::pair<int, int>{1, 1}, {64, 64}, {37, 5}}) {
    Gl_frame frame(size.first, size.second);
    frame.bind();
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Rgba_image image = frame.read_back();
    ASSERT_EQ(image.width(), size.first);
    ASSERT_EQ(image.height(), size.second);
    EXPECT_EQ(coverage(image, Rgba{0, 128, 255, 255}), std::size_t(size.first) * std::size_t(size.second));
  }
  EXPECT_EQ(gl_error(), 0u);
}

// A quad over the upper half of the frame (NDC y > 0) must come back in the
// top rows of the image: the read-back turns GL's bottom-up rows over.
TEST_F(Gl_harness_GL, red_quad_in_the_upper_half_reads_back_in_the_top_rows) {
  Gl_frame frame(40, 30, true);
  frame.bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  const GLuint program = build_program(solid_vs, solid_fs, {"a_position"});
  glUseProgram(program);
  glUniform4f(glGetUniformLocation(program, "u_colour"), 1, 0, 0, 1);
  const GLfloat quad[] = {-0.5f, 0.0f, 0.5f, 0.0f, -0.5f, 1.0f, 0.5f, 1.0f};
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, quad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDisableVertexAttribArray(0);
  glDeleteProgram(program);
  const Rgba_image image = frame.read_back();
  const Rgba red{255, 0, 0, 255};
  // x from 10 to 30, y (down) from 0 to 15: exact, no anti-aliasing enters.
  EXPECT_TRUE(region_is(image, Pixel_box{10, 0, 30, 15}, red));
  EXPECT_EQ(coverage(image, red), std::size_t(20 * 15));
  EXPECT_EQ(bounding_box(image, [&](const Rgba& c) { return c == red; }), (Pixel_box{10, 0, 30, 15}));
  EXPECT_TRUE(pixel_is(image, 5, 5, Rgba{0, 0, 0, 255}));
  EXPECT_EQ(gl_error(), 0u);
}

TEST_F(Gl_harness_GL, program_errors_carry_the_info_log) {
  // "in" is no GLSL ES 1.00 qualifier.
  EXPECT_THROW(build_program("in vec2 a; void main() { gl_Position = vec4(a, 0.0, 1.0); }", solid_fs, {"a"}),
               std::runtime_error);
}

TEST(Pixels, failing_check_names_the_saved_image) {
  Rgba_image image(2, 1);
  image.set(1, 0, Rgba{9, 9, 9, 9});
  const auto result = pixel_is(image, 1, 0, Rgba{});
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("gl_failures/Pixels.failing_check_names_the_saved_image.pixel.png"),
            std::string::npos)
      << result.message();
  EXPECT_TRUE(pixel_is(image, 1, 0, Rgba{10, 8, 9, 9}, 1));
}

}  // namespace
