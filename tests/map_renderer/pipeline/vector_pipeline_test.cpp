// Vector_pipeline: what create makes, the first prepare making the GPU
// resources once (a failure kept until a release), release and resume, and
// the process-wide selection size with its truncation rules.
#include "map_renderer/pipeline/vector_pipeline.h"

#include <gtest/gtest.h>

#include "hal/gl/gl_functions.h"
#include "hal/resources/frame_buffer.h"
#include "map_renderer/pipeline/sequence_shaders.h"
#include "map_renderer/pipeline/shaders_manager.h"
#include "map_renderer/settings/renderer_settings.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Format = HAL::Vertex_attributes_format;

TEST(Vector_pipeline, create_makes_the_managers_and_the_pick_frame_buffer_without_gl) {
  auto pipeline = Vector_pipeline::create();
  ASSERT_TRUE(pipeline->shaders_manager());
  ASSERT_TRUE(pipeline->textures_manager());
  EXPECT_TRUE(pipeline->image_renderer());
  ASSERT_TRUE(pipeline->pick_frame_buffer());
  EXPECT_EQ(pipeline->hardware_state(), Vector_pipeline::hardware_not_created);
  // Initialised: an object per format, no program built yet.
  const auto point = pipeline->shaders_manager()->get_shaders_for(Format::point);
  ASSERT_TRUE(point);
  EXPECT_FALSE(point->programs_set_up());
  EXPECT_EQ(Vector_pipeline::text_rendering_mode(), Text_rendering_mode::text);
  EXPECT_EQ(pipeline->resource_request_manager(), nullptr);
}

// Restores the renderer settings and the selection size a test changes.
class Selection_size : public ::testing::Test {
 protected:
  Selection_size() : ppi_(pixels_per_inch()), factor_(points_conversion_factor()) {}
  ~Selection_size() override {
    set_pixels_per_inch(1);
    set_points_conversion_factor(1);
    Vector_pipeline::set_selection_size(4);
    set_pixels_per_inch(ppi_);
    set_points_conversion_factor(factor_);
  }
  float ppi_, factor_;
};

TEST_F(Selection_size, is_stored_in_even_pixels_above_three_and_read_back_truncated) {
  set_pixels_per_inch(160);
  set_points_conversion_factor(160);
  struct Case {
    int points;
    int pixels;  // stored afterwards, starting from 4
  };
  const Case cases[] = {{3, 4}, {1, 4}, {0, 4}, {-8, 4}, {5, 6}, {6, 6}, {7, 8}, {12, 12}};
  for (const Case& c : cases) {
    Vector_pipeline::set_selection_size(4);
    Vector_pipeline::set_selection_size(c.points);
    EXPECT_EQ(Vector_pipeline::selection_size_in_pixels(), c.pixels) << c.points;
  }
  // Points become pixels truncated: 5 points at 96 ÷ 72 are 6.67 → 6.
  set_pixels_per_inch(96);
  set_points_conversion_factor(72);
  Vector_pipeline::set_selection_size(5);
  EXPECT_EQ(Vector_pipeline::selection_size_in_pixels(), 6);
  // 4 pixels at 120 pixels per inch with a points factor of 160: 5.33 → 5.
  set_pixels_per_inch(160);
  set_points_conversion_factor(160);
  Vector_pipeline::set_selection_size(4);
  set_pixels_per_inch(120);
  set_points_conversion_factor(160);
  EXPECT_EQ(Vector_pipeline::selection_size(), 5);
}

class Vector_pipeline_GL : public Test_support::Hal_test {
 protected:
  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
};

TEST_F(Vector_pipeline_GL, first_prepare_makes_the_resources_once_and_release_drops_them) {
  ASSERT_TRUE(pipeline_->prepare(device_));
  EXPECT_EQ(pipeline_->hardware_state(), Vector_pipeline::hardware_ready);
  const auto line = pipeline_->shaders_manager()->get_shaders_for(Format::line);
  EXPECT_TRUE(line->program(HAL::Shader_type::normal));
  {
    // Later frames build nothing.
    Test_support::Gl_recorder recorder;
    EXPECT_TRUE(pipeline_->prepare(device_));
    EXPECT_EQ(recorder.count("CreateProgram"), 0u);
    EXPECT_EQ(recorder.count("TexImage2D"), 0u);
  }

  pipeline_->release_renderer_resources(device_);
  EXPECT_EQ(pipeline_->hardware_state(), Vector_pipeline::hardware_not_created);
  EXPECT_EQ(pipeline_->pick_frame_buffer(), nullptr);
  EXPECT_EQ(line->program(HAL::Shader_type::normal), nullptr);
  pipeline_->realloc_graphics_hardware_resources(device_);

  Test_support::Gl_recorder recorder;
  EXPECT_TRUE(pipeline_->prepare(device_));
  EXPECT_EQ(pipeline_->hardware_state(), Vector_pipeline::hardware_ready);
  EXPECT_TRUE(pipeline_->pick_frame_buffer());
  EXPECT_TRUE(line->program(HAL::Shader_type::normal));
  // The atlas is uploaded whole again.
  EXPECT_GE(recorder.count("TexImage2D"), 1u);
}

// Programs that never link: the shaders manager fails.
void GL_APIENTRY link_nothing(GLuint) {}

TEST_F(Vector_pipeline_GL, a_failed_creation_is_not_retried_until_a_release) {
  HAL::Gl_functions failing = HAL::gl();
  failing.LinkProgram = &link_nothing;
  const HAL::Gl_functions* previous = HAL::set_gl_functions(&failing);
  EXPECT_FALSE(pipeline_->prepare(device_));
  EXPECT_EQ(pipeline_->hardware_state(), Vector_pipeline::hardware_failed);
  HAL::set_gl_functions(previous);
  {
    Test_support::Gl_recorder recorder;
    EXPECT_FALSE(pipeline_->prepare(device_));
    EXPECT_EQ(recorder.count("CreateProgram"), 0u);
  }
  pipeline_->release_renderer_resources(device_);
  EXPECT_TRUE(pipeline_->prepare(device_));
  EXPECT_EQ(pipeline_->hardware_state(), Vector_pipeline::hardware_ready);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
