// The background grid: level values, the line tile, levels made and faded,
// and the shader drawing the lines at their pixel columns and rows.
#include "map_renderer/grids/simple_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "geometry/core/point_2d.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

std::shared_ptr<Display_properties> simple_grid_display(double units_per_pixel) {
  // Metres at 100 pixels per inch: scale = units per pixel x 3937.
  return Display_properties::create(39.37, Geometry::Point_2D(0, 0), units_per_pixel * Testing::scale_per_unit, 0, 200,
                                    200, 100);
}

TEST(Simple_grid, level_values) {
  struct Case {
    double resolution;
    double value;
  };
  const Case cases[] = {{1, 1},          {3, 4},      {1024, 1024}, {1025, 2048},         {0.5, 1},
                        {0.25, 0.5},     {0.4, 1},    {0.3, 0.5},   {0.15, 0.25},         {std::ldexp(1.0, 31), std::ldexp(1.0, 30)},
                        {std::ldexp(1.0, -31), std::ldexp(1.0, -30)}, {1.5, 2}};
  for (const Case& c : cases) EXPECT_EQ(Simple_grid::Level::calc_level_value(c.resolution), c.value) << c.resolution;
}

TEST(Simple_grid, the_tile_is_a_power_of_two_square) {
  const auto tile = Simple_grid::Grid_texture::create(20, 1, {10, 20, 30, 255});
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->side(), 32);
  ASSERT_TRUE(tile->bitmap());
  EXPECT_EQ(tile->bitmap()->width(), 32);
  // The 1.6 texel stroke straddles the edges: the corner is painted, the middle not.
  const auto* pixels = static_cast<const std::uint32_t*>(tile->bitmap()->getPixels());
  EXPECT_NE(pixels[0] >> 24, 0u);
  EXPECT_EQ(pixels[16 * 32 + 16], 0u);
  // Sizes of 1 or less give no tile, as do sizes no texture can hold.
  for (const float size : {1.0f, 0.5f, -3.0f, std::nanf(""), 1e9f}) {
    EXPECT_FALSE(Simple_grid::Grid_texture::create(size, 1, {0, 0, 0, 255})) << size;
  }
  // A line size that is no number paints nothing.
  const auto unpainted = Simple_grid::Grid_texture::create(20, std::nanf(""), {0, 0, 0, 255});
  ASSERT_TRUE(unpainted);
  EXPECT_EQ(static_cast<const std::uint32_t*>(unpainted->bitmap()->getPixels())[0], 0u);
  // A transparent colour or no line gives a clear tile.
  const auto clear = Simple_grid::Grid_texture::create(20, 0, {0, 0, 0, 255});
  EXPECT_EQ(static_cast<const std::uint32_t*>(clear->bitmap()->getPixels())[0], 0u);
}

TEST(Simple_grid, setters_replace_the_tile_only_on_change) {
  Simple_grid grid;
  grid.set_grid_size(20);
  const auto first = grid.texture();
  ASSERT_TRUE(first);
  grid.set_grid_size(20);
  EXPECT_EQ(grid.texture(), first);
  grid.set_line_size(2);
  EXPECT_NE(grid.texture(), first);
  grid.set_grid_size(1);
  EXPECT_FALSE(grid.texture());
  // Off: no levels either.
  EXPECT_FALSE(grid.prepare(simple_grid_display(1)));
  EXPECT_TRUE(grid.levels().empty());
}

TEST(Simple_grid, a_level_per_power_of_two) {
  Simple_grid grid;
  grid.set_grid_size(20);
  grid.set_line_size(1);
  grid.set_color({0, 0, 0, 255});
  EXPECT_TRUE(grid.prepare(simple_grid_display(1.5)));
  ASSERT_EQ(grid.levels().size(), 1u);
  EXPECT_EQ(grid.levels().front().level_value, 2);
  // Within the level: only the front's resolution follows.
  auto within = simple_grid_display(1.25);
  EXPECT_FALSE(grid.prepare(within));
  ASSERT_EQ(grid.levels().size(), 1u);
  EXPECT_EQ(grid.levels().front().resolution, within->units_per_pixel());
  // Zoomed out twice: a new level in front, at alpha 0.
  EXPECT_TRUE(grid.prepare(simple_grid_display(3)));
  ASSERT_EQ(grid.levels().size(), 2u);
  EXPECT_EQ(grid.levels().front().level_value, 4);
  EXPECT_EQ(grid.levels().front().alpha, 0);
}

class Simple_grid_GL : public Test_support::Gl_test {
 protected:
  Simple_grid_GL() : frame_(200, 200) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Simple_grid_GL, lines_every_grid_size_pixels_fading_in_over_eight_frames) {
  auto map = Testing::make_map();
  // One unit per pixel over 0..200: level 1, a line every 20 units.
  Testing::set_extent(*map, Geometry::Envelope_2D(0, 0, 200, 200));
  Testing::give_spatial_reference(*map, 3857);
  map->set_size(200, 200);
  map->set_background({255, 255, 255, 255}, {0, 0, 0, 255}, 20, 1, true);
  Test_support::Rgba_image image;
  int frames = 0;
  int faint_frames = 0;
  for (int i = 0; i < 40; ++i) {
    if (!map->on_pulse_()) continue;
    frame_.bind();
    map->draw(device_);
    image = frame_.read_back();
    ++frames;
    if (image.at(40, 100).r > 100 && image.at(41, 100).r > 100 && image.at(39, 100).r > 100) ++faint_frames;
  }
  EXPECT_GE(frames, 8);
  // The line darkens over the frames of the fade.
  EXPECT_GE(faint_frames, 1);
  const auto dark = [&](int x, int y) { return image.at(x, y).r < 128; };
  for (const int x : {20, 40, 100, 180}) {
    EXPECT_TRUE(dark(x, 100) || dark(x - 1, 100)) << x;
    EXPECT_TRUE(dark(100, x) || dark(100, x - 1)) << x;
  }
  EXPECT_FALSE(dark(50, 50));
  EXPECT_FALSE(dark(30, 110));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
