// The sequence shaders on real GL: the manager's objects per vertex format,
// building, tearing down and rebuilding the nine programs, the deferred
// attribute reset, and pixels drawn through the area, point and line
// programs from hand-made vertex records.
#include "map_renderer/pipeline/shaders_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "geometry/core/point_2d.h"
#include "hal/image/image_argb_32.h"
#include "hal/resources/texture.h"
#include "hal/resources/texture_desc.h"
#include "hal/resources/vertex_buffer.h"
#include "map_renderer/pipeline/seq_shaders_area.h"
#include "map_renderer/pipeline/seq_shaders_line.h"
#include "map_renderer/pipeline/seq_shaders_point.h"
#include "map_renderer/pipeline/sequence_shaders.h"
#include "map_renderer/pipeline/sequence_vertex_list.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/view/display_properties.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Format = HAL::Vertex_attributes_format;
using Type = HAL::Shader_type;
using Test_support::Rgba;

// One sequence vertex record: position, screen offset, texture coordinates,
// colour bytes (red first) and identifier bytes (least significant first).
struct Shader_vertex {
  float x, y, ox, oy, u, v;
  std::uint8_t color[4];
  std::uint32_t id;
};
static_assert(sizeof(Shader_vertex) == Sequence_vertex_list::vertex_size_in_bytes, "one record");

class Sequence_shaders_GL : public Test_support::Hal_test {
 protected:
  Sequence_shaders_GL() {
    manager_->initialize();
    // 1 map unit per pixel, the map's (0, 0) in the middle of the 64 × 64 frame.
    view_ = Display_properties::create(1, Geometry::Point_2D(0, 0), 100, 0, 64, 64, 100);
  }

  // A texture of the image's pixels, sampled at the nearest texel.
  std::shared_ptr<HAL::Texture> texture_of(const std::shared_ptr<HAL::Image_ARGB_32>& image) const {
    HAL::Texture_desc desc;
    desc.sampling_mode = Graphics_abstraction::Texture_sampling_mode::nearest;
    desc.width = image->width();
    desc.height = image->height();
    return HAL::Texture::create(device_, image->get_sk_bitmap(), desc);
  }
  std::shared_ptr<HAL::Texture> white_texture() const {
    auto image = HAL::Image_ARGB_32::create(4, 4);
    image->fill(255, 255, 255, 255);
    return texture_of(image);
  }

  // Draws the triangles with the type's program of the format's object and
  // reads the frame back.
  Test_support::Rgba_image draw(Format format, Type type, const std::vector<Shader_vertex>& vertices,
                                const std::shared_ptr<HAL::Texture>& texture) {
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    const int bytes = int(vertices.size() * sizeof(Shader_vertex));
    auto buffer = HAL::Vertex_buffer::create(device_, bytes);
    buffer->set_data(device_, vertices.data(), 0, bytes, false, false);
    buffer->bind(device_, int(sizeof(Shader_vertex)), 0);
    auto shaders = manager_->get_shaders_for(format);
    shaders->activate_program(device_, *view_, texture, nullptr, type);
    int first = 0, count = int(vertices.size());
    device_->multi_draw_arrays(Graphics_abstraction::Primitive_type::triangles, &first, &count, 1);
    shaders->deactivate_program(device_, type);
    buffer->unbind(device_);
    return frame_.read_back();
  }

  // Two triangles over the corners' positions and offsets, one colour, one
  // texture coordinate.
  static std::vector<Shader_vertex> quad(float x0, float y0, float x1, float y1, float ox0, float oy0, float ox1,
                                         float oy1, float u, float v, Rgba color, std::uint32_t id = 0) {
    auto at = [&](float x, float y, float ox, float oy) {
      return Shader_vertex{x, y, ox, oy, u, v, {color.r, color.g, color.b, color.a}, id};
    };
    return {at(x0, y0, ox0, oy0), at(x1, y0, ox1, oy0), at(x1, y1, ox1, oy1),
            at(x0, y0, ox0, oy0), at(x1, y1, ox1, oy1), at(x0, y1, ox0, oy1)};
  }

  std::shared_ptr<Shaders_manager> manager_ = Shaders_manager::create();
  std::shared_ptr<Display_properties> view_;
};

const Rgba sequence_shaders_red{255, 0, 0, 255}, sequence_shaders_clear{0, 0, 0, 0}, sequence_shaders_cyan{0, 255, 255, 255};

TEST(Shaders_manager, hands_out_one_object_per_format_once_initialized) {
  auto manager = Shaders_manager::create();
  EXPECT_EQ(manager->get_shaders_for(Format::point), nullptr);
  EXPECT_TRUE(manager->initialize());
  auto placeholder = manager->get_shaders_for(Format::placeholder);
  auto point = manager->get_shaders_for(Format::point);
  ASSERT_TRUE(placeholder && point);
  EXPECT_EQ(typeid(*placeholder), typeid(Sequence_shaders));
  EXPECT_TRUE(dynamic_cast<Seq_shaders_point_ogl*>(point.get()));
  EXPECT_TRUE(dynamic_cast<Seq_shaders_line_ogl*>(manager->get_shaders_for(Format::line).get()));
  EXPECT_TRUE(dynamic_cast<Seq_shaders_area_ogl*>(manager->get_shaders_for(Format::area).get()));
  EXPECT_EQ(manager->get_shaders_for(Format(4)), nullptr);
  // A second initialize keeps the objects.
  EXPECT_TRUE(manager->initialize());
  EXPECT_EQ(manager->get_shaders_for(Format::point), point);
  EXPECT_EQ(point->program_name(Type::halo), "seq_render_point_halo");
  EXPECT_EQ(manager->get_shaders_for(Format::area)->program_name(Type::halo), "seq_render_area");
}

TEST_F(Sequence_shaders_GL, builds_all_nine_programs_and_rebuilds_after_teardown) {
  ASSERT_TRUE(manager_->init_graphics_hardware_resources(device_));
  for (Format format : {Format::point, Format::line, Format::area}) {
    auto shaders = manager_->get_shaders_for(format);
    EXPECT_TRUE(shaders->programs_set_up());
    for (Type type : {Type::normal, Type::halo, Type::pick}) {
      // A binding exists only when the linked program had every attribute.
      EXPECT_TRUE(shaders->program(type)) << int(format) << " " << int(type);
      EXPECT_TRUE(shaders->attributes(type)) << int(format) << " " << int(type);
    }
  }
  auto placeholder = manager_->get_shaders_for(Format::placeholder);
  EXPECT_EQ(placeholder->program(Type::normal), nullptr);
  // Nothing to activate or deactivate there.
  placeholder->activate_program(device_, *view_, nullptr, nullptr, Type::normal);
  placeholder->deactivate_program(device_, Type::normal);

  auto line = manager_->get_shaders_for(Format::line);
  const auto first = line->program(Type::normal);
  EXPECT_TRUE(manager_->release_graphics_hardware_resources(device_));
  EXPECT_FALSE(line->programs_set_up());
  EXPECT_EQ(line->program(Type::normal), nullptr);
  EXPECT_EQ(line->attributes(Type::pick), nullptr);
  // Tearing down what is not set up changes nothing.
  EXPECT_TRUE(line->teardown_programs(device_));
  ASSERT_TRUE(manager_->init_graphics_hardware_resources(device_));
  ASSERT_TRUE(line->program(Type::normal));
  EXPECT_NE(line->program(Type::normal), first);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

// An area object whose pick program does not compile and whose halo
// program lacks a uniform it looks up.
class Broken_area_shaders : public Seq_shaders_area_ogl {
 public:
  Broken_area_shaders() : Seq_shaders_area_ogl(Private_key()) {}
  Program_ptr initialize_pick_shader(const Device_ptr& device, const std::string& name) override {
    return HAL::Shader_program::create(device, "not a shader", "not a shader", name.c_str());
  }
  bool initialize_halo_uniforms(const Device_ptr& device, const Program_ptr& program) override {
    Uniform_locations locations;
    return Seq_shaders_area_ogl::initialize_halo_uniforms(device, program) &&
           lookup_uniforms_(program, {{"no_such_uniform", &Uniform_locations::opacity}}, locations);
  }
};

TEST_F(Sequence_shaders_GL, a_variant_that_fails_is_left_out_until_the_next_teardown) {
  auto shaders = std::make_shared<Broken_area_shaders>();
  EXPECT_FALSE(shaders->init_graphics_hardware_resources(device_));
  EXPECT_TRUE(shaders->programs_set_up());
  EXPECT_TRUE(shaders->program(Type::normal));
  // A missing uniform fails the setup, but its program and binding stay.
  EXPECT_TRUE(shaders->program(Type::halo));
  EXPECT_TRUE(shaders->attributes(Type::halo));
  EXPECT_EQ(shaders->program(Type::pick), nullptr);
  EXPECT_EQ(shaders->attributes(Type::pick), nullptr);
  // Set up: not tried again.
  EXPECT_TRUE(shaders->setup_programs(device_));
  // Activating or deactivating the missing variant does nothing.
  shaders->activate_program(device_, *view_, white_texture(), nullptr, Type::pick);
  shaders->deactivate_program(device_, Type::pick);
  shaders->teardown_programs(device_);
  EXPECT_FALSE(shaders->setup_programs(device_));
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Sequence_shaders_GL, performs_a_requested_attribute_reset_once) {
  ASSERT_TRUE(manager_->init_graphics_hardware_resources(device_));
  EXPECT_FALSE(manager_->prepare(device_));
  manager_->reset_attributes_state();
  EXPECT_TRUE(manager_->prepare(device_));
  EXPECT_FALSE(manager_->prepare(device_));
}

TEST_F(Sequence_shaders_GL, area_programs_fill_and_pick_every_covered_pixel) {
  ASSERT_TRUE(manager_->init_graphics_hardware_resources(device_));
  const auto square = quad(-16, -16, 16, 16, 0, 0, 0, 0, 0, 0, sequence_shaders_red, 0x030201);
  auto image = draw(Format::area, Type::normal, square, white_texture());
  EXPECT_TRUE(region_is(image, {17, 17, 47, 47}, sequence_shaders_red));
  EXPECT_TRUE(pixel_is(image, 8, 8, sequence_shaders_clear));
  EXPECT_EQ(coverage(image, sequence_shaders_red), 32u * 32u);
  // The identifier's low three bytes as red, green and blue, opaque.
  image = draw(Format::area, Type::pick, square, nullptr);
  EXPECT_EQ(coverage(image, Rgba{1, 2, 3, 255}), 32u * 32u);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

// The texture's upper half (the image's top rows) is red, the lower half
// white: the point program samples at t, its halo at t - 0.5, tinted with
// the selection colour.
TEST_F(Sequence_shaders_GL, point_programs_draw_screen_sized_quads_and_halos_half_an_atlas_lower) {
  ASSERT_TRUE(manager_->init_graphics_hardware_resources(device_));
  auto atlas = HAL::Image_ARGB_32::create(4, 4);
  atlas->fill(255, 255, 255, 255);
  auto top = HAL::Image_ARGB_32::create(4, 2);
  top->fill(255, 0, 0, 255);
  atlas->draw_other_image_into_image(*top, 0, 0, 2, 4);
  const auto texture = texture_of(atlas);
  // 8 pixels around the anchor (10, 0), whatever the scale.
  const auto marker = quad(10, 0, 10, 0, -8, -8, 8, 8, 0.5f, 0.75f, Rgba{255, 255, 255, 255}, 7);
  auto image = draw(Format::point, Type::normal, marker, texture);
  EXPECT_EQ(coverage(image, sequence_shaders_red), 16u * 16u);
  EXPECT_TRUE(pixel_is(image, 42, 32, sequence_shaders_red));
  view_->set_scale(400);
  image = draw(Format::point, Type::normal, marker, texture);
  EXPECT_EQ(coverage(image, sequence_shaders_red), 16u * 16u);
  EXPECT_TRUE(pixel_is(image, 34, 32, sequence_shaders_red));  // the anchor 10 units right is 2.5 pixels right
  view_->set_scale(100);
  image = draw(Format::point, Type::halo, marker, texture);
  EXPECT_EQ(coverage(image, sequence_shaders_cyan), 16u * 16u);
  // Pick: the identifier where texture alpha times vertex alpha reaches 1/256.
  image = draw(Format::point, Type::pick, marker, texture);
  EXPECT_EQ(coverage(image, Rgba{7, 0, 0, 255}), 16u * 16u);
  const auto faint = quad(10, 0, 10, 0, -8, -8, 8, 8, 0.5f, 0.75f, Rgba{255, 255, 255, 0}, 7);
  image = draw(Format::point, Type::pick, faint, texture);
  EXPECT_EQ(coverage(image, Test_support::is_inked), 0u);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

// A band 8 pixels wide along y = 0: the normal program in the vertex colour,
// the halo with offset 0 on the same texels in the selection colour.
TEST_F(Sequence_shaders_GL, line_programs_extrude_in_screen_units) {
  ASSERT_TRUE(manager_->init_graphics_hardware_resources(device_));
  const auto band = quad(-20, 0, 20, 0, 0, -4, 0, 4, 0.5f, 0.5f, sequence_shaders_red, 9);
  auto image = draw(Format::line, Type::normal, band, white_texture());
  EXPECT_EQ(coverage(image, sequence_shaders_red), 40u * 8u);
  EXPECT_TRUE(region_is(image, {12, 28, 52, 36}, sequence_shaders_red));
  auto line = manager_->get_shaders_for(Format::line);
  line->set_halo_offset_y(0);
  image = draw(Format::line, Type::halo, band, white_texture());
  EXPECT_EQ(coverage(image, sequence_shaders_cyan), 40u * 8u);
  Vector_pipeline::set_selection_color(Cim_rasterizer::Color_RGBA(255, 0, 255, 255));
  image = draw(Format::line, Type::halo, band, white_texture());
  Vector_pipeline::set_selection_color(Cim_rasterizer::Color_RGBA(0, 255, 255, 255));
  EXPECT_EQ(coverage(image, Rgba{255, 0, 255, 255}), 40u * 8u);
  image = draw(Format::line, Type::pick, band, white_texture());
  EXPECT_EQ(coverage(image, Rgba{9, 0, 0, 255}), 40u * 8u);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
