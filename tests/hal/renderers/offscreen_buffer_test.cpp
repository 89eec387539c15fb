// Offscreen_buffer: power-of-two frames, clearing, composition at an opacity.
#include "hal/renderers/offscreen_buffer.h"

#include <gtest/gtest.h>

#include "hal/resources/frame_buffer.h"
#include "hal/resources/frame_buffer_ogl.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;

class Offscreen_buffer_GL : public Test_support::Hal_test {};

TEST_F(Offscreen_buffer_GL, frames_round_up_to_powers_of_two) {
  auto buffer = Offscreen_buffer::create(0);
  struct Step {
    int width, height;
    int frame_width, frame_height;
    bool remade;
  };
  const Step steps[] = {
      {300, 200, 512, 256, true},
      {400, 250, 512, 256, false},  // the same rounded size: kept
      {600, 200, 1024, 256, true},
      {256, 256, 256, 256, true},
      {1, 1, 1, 1, true},
  };
  for (const Step& step : steps) {
    Gl_recorder recorder;
    ASSERT_TRUE(buffer->bind(device_, step.width, step.height, false));
    EXPECT_EQ(buffer->frame_buffer()->width(), step.frame_width);
    EXPECT_EQ(buffer->frame_buffer()->height(), step.frame_height);
    EXPECT_EQ(recorder.count("GenFramebuffers"), step.remade ? 1u : 0u);
    EXPECT_EQ(recorder.calls_named("Viewport").back().args,
              (std::vector<double>{0, 0, double(step.width), double(step.height)}));
    // The quad samples the used part of the frame.
    EXPECT_EQ(buffer->vertices()[14], float(step.width) / float(step.frame_width));
    EXPECT_EQ(buffer->vertices()[3], float(step.height) / float(step.frame_height));
    EXPECT_TRUE(buffer->un_bind(device_));
  }
  ASSERT_TRUE(buffer->bind(device_, 300, 200, false));
  EXPECT_EQ(buffer->vertices()[14], 0.5859375f);
  EXPECT_EQ(buffer->vertices()[3], 0.78125f);
  EXPECT_TRUE(buffer->un_bind(device_));
  EXPECT_TRUE(buffer->un_bind(device_));  // the second does nothing
  EXPECT_FALSE(buffer->is_bound());
}

TEST_F(Offscreen_buffer_GL, clears_to_its_colour_with_alpha_zero) {
  // Red 204, green 102, blue 51; the top byte is not used.
  auto buffer = Offscreen_buffer::create(0xAB3366CCu);
  Gl_recorder recorder;
  ASSERT_TRUE(buffer->bind(device_, 8, 8, true));
  auto clear = recorder.calls_named("ClearColor");
  ASSERT_EQ(clear.size(), 1u);
  EXPECT_NEAR(clear[0].args[0], 0.8, 1e-6);
  EXPECT_NEAR(clear[0].args[1], 0.4, 1e-6);
  EXPECT_NEAR(clear[0].args[2], 0.2, 1e-6);
  EXPECT_EQ(clear[0].args[3], 0.0);
  EXPECT_EQ(recorder.calls_named("Clear")[0].args[0], double(GL_COLOR_BUFFER_BIT));
  buffer->un_bind(device_);
}

// A layer drawn offscreen, then composed at opacity 0.5 onto the frame.
TEST_F(Offscreen_buffer_GL, composes_at_its_opacity_and_keeps_the_target) {
  device_->set_viewport(0, 0, 64, 64);
  device_->clear(4, 0, 0, 1, 1, 1, 0);  // the map beneath: blue
  auto buffer = Offscreen_buffer::create(0);
  ASSERT_TRUE(buffer->bind(device_, 64, 64, false));
  // The layer: opaque red over the left half.
  auto program = solid_program();
  program->activate(device_);
  program->set_uniform4f(device_, GA::Shader_type::fragment,
                         program->get_uniform_parameter_location(GA::Shader_type::fragment, "colour"), 1, 0, 0, 1);
  draw_positions(program, {-1, -1, 0, -1, -1, 1, 0, 1}, GA::Primitive_type::triangle_strip);
  ASSERT_TRUE(buffer->un_bind(device_));

  device_->set_enable_blending(true);
  device_->set_blend_function(GA::Blend_factor(4), GA::Blend_factor(5), GA::Blend_factor(1), GA::Blend_factor(5));
  Gl_recorder recorder;
  buffer->draw(device_, GA::Texture_sampling_mode(0), 0.5f);
  auto image = frame_.read_back();
  EXPECT_TRUE(Test_support::pixel_is(image, 16, 32, {128, 0, 128, 255}, 1));  // half red over blue
  EXPECT_TRUE(Test_support::pixel_is(image, 48, 32, {0, 0, 255, 255}, 1));   // transparent: blue stays

  // The discard drops the buffer's own picture: the target stays bound
  // around it and keeps its pixels.
  GLuint own = static_cast<Frame_buffer_OGL&>(*buffer->frame_buffer()).framebuffer_gl();
  double bound = -1;
  bool discarded_own = false;
  for (const auto& call : recorder.calls()) {
    if (call.name == "BindFramebuffer") bound = call.args[1];
    if (call.name == "DiscardFramebufferEXT") discarded_own = bound == double(own);
  }
  EXPECT_TRUE(discarded_own);
  EXPECT_EQ(bound, double(frame_.framebuffer()));
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 16, 32, {128, 0, 128, 255}, 1));
}

TEST_F(Offscreen_buffer_GL, drawing_before_the_first_bind_does_nothing) {
  auto buffer = Offscreen_buffer::create(0);
  Gl_recorder recorder;
  buffer->draw(device_, GA::Texture_sampling_mode(1), 1);
  EXPECT_TRUE(buffer->un_bind(device_));
  EXPECT_TRUE(recorder.calls().empty());
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
