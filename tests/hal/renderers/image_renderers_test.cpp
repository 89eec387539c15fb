// Image_renderer and Simple_draw on real GL: a geo-referenced quad placed by
// its corners far from the origin (exact vertices, exact texels with nearest
// sampling), texture extents, opacity, no work for an empty polygon; a
// simple image repeated 5 × 5 times and mirrored in the middle of the frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/model/polygon.h"
#include "hal/image/image_argb_32.h"
#include "hal/renderers/image_renderer.h"
#include "hal/renderers/simple_draw.h"
#include "hal/resources/texture.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;
using Test_support::Rgba;

// Anchor-relative 0..10 onto clip -0.5..0.5: frame pixels 16..48.
constexpr float ten_to_middle[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1, 0, -0.5f, -0.5f, 0, 1};
constexpr double far = 1e8;

const Rgba k_texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

class Image_renderers_GL : public Test_support::Hal_test {
 protected:
  // 2 × 2 texels, row 0 (red, green) at v = 0, row 1 (blue, white) at v = 1.
  std::shared_ptr<Texture> four_texels() const {
    auto bitmap = std::make_shared<SkBitmap>();
    bitmap->setConfig(SkBitmap::kARGB_8888_Config, 2, 2);
    bitmap->allocPixels();
    std::memcpy(bitmap->getPixels(), k_texels, sizeof k_texels);
    Texture_desc desc;
    desc.width = desc.height = 2;
    desc.flip_on_upload = false;
    auto texture = Texture::create(device_, bitmap, desc);
    texture->set_sampling_mode(GA::Texture_sampling_mode::nearest);
    return texture;
  }
  // The ring lower left, upper left, upper right, lower right.
  static std::shared_ptr<Geometry::Polygon> box(double x0, double y0, double x1, double y1) {
    const Geometry::Point_2D ring[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    auto polygon = std::make_shared<Geometry::Polygon>();
    polygon->add_path(ring, 4, true);
    return polygon;
  }
  void clear_black() { device_->clear(4, 0, 0, 0, 1, 1, 0); }
  void enable_blending() { device_->set_enable_blending(true); }
};

TEST_F(Image_renderers_GL, a_quad_far_from_the_origin_is_placed_by_its_corners) {
  auto renderer = Image_renderer::create();
  clear_black();
  enable_blending();
  ASSERT_TRUE(renderer->draw(device_, ten_to_middle, {far, far}, four_texels(), box(far, far, far + 10, far + 10), 1,
                             1, 1));
  // Corners 0, 1, 3, 2 relative to the anchor, exactly.
  const float expected[16] = {0, 0, 0, 1, 0, 10, 0, 0, 10, 0, 1, 1, 10, 10, 1, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(renderer->vertices()[i], expected[i]) << i;
  const auto image = frame_.read_back();
  // Top row first: the upper left quarter shows texel (0, 0), and so on.
  EXPECT_TRUE(Test_support::region_is(image, {16, 16, 32, 32}, k_texels[0]));
  EXPECT_TRUE(Test_support::region_is(image, {32, 16, 48, 32}, k_texels[1]));
  EXPECT_TRUE(Test_support::region_is(image, {16, 32, 32, 48}, k_texels[2]));
  EXPECT_TRUE(Test_support::region_is(image, {32, 32, 48, 48}, k_texels[3]));
  EXPECT_TRUE(Test_support::region_is(image, {0, 0, 64, 16}, {0, 0, 0, 255}));
  EXPECT_TRUE(Test_support::region_is(image, {0, 48, 64, 64}, {0, 0, 0, 255}));
}

TEST_F(Image_renderers_GL, extents_pick_the_part_of_the_texture_and_opacity_blends) {
  auto renderer = Image_renderer::create();
  clear_black();
  enable_blending();
  // Extents 0.5: only texel (0, 0) is shown; half opacity over black.
  ASSERT_TRUE(renderer->draw(device_, ten_to_middle, {-far, far}, four_texels(),
                             box(-far, far, -far + 10, far + 10), 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(renderer->vertices()[3], 0.5f);   // corner 0 at v extent
  EXPECT_EQ(renderer->vertices()[14], 0.5f);  // corner 2 at u extent, v 0
  EXPECT_EQ(renderer->vertices()[15], 0.0f);
  const auto image = frame_.read_back();
  EXPECT_TRUE(Test_support::region_is(image, {16, 16, 48, 48}, {128, 0, 0, 255}, 1));
  // With extents 0.75 and 0.5 the upper right corner is at (0.75, 0), the lower left at (0, 0.5).
  ASSERT_TRUE(renderer->draw(device_, ten_to_middle, {0, 0}, four_texels(), box(0, 0, 10, 10), 0.75f, 0.5f, 1));
  EXPECT_EQ(std::vector<float>(renderer->vertices() + 12, renderer->vertices() + 16),
            (std::vector<float>{10, 10, 0.75f, 0}));
  EXPECT_EQ(std::vector<float>(renderer->vertices(), renderer->vertices() + 4), (std::vector<float>{0, 0, 0, 0.5f}));
}

TEST_F(Image_renderers_GL, nothing_is_made_for_an_empty_polygon_or_texture) {
  auto renderer = Image_renderer::create();
  Gl_recorder recorder;
  EXPECT_FALSE(renderer->draw(device_, ten_to_middle, {0, 0}, four_texels(), std::make_shared<Geometry::Polygon>(), 1,
                              1, 1));
  EXPECT_FALSE(renderer->draw(device_, ten_to_middle, {0, 0}, four_texels(), nullptr, 1, 1, 1));
  EXPECT_FALSE(renderer->draw(device_, ten_to_middle, {0, 0}, nullptr, box(0, 0, 1, 1), 1, 1, 1));
  EXPECT_EQ(recorder.count("CreateProgram"), 0u);
  EXPECT_EQ(recorder.count("DrawArrays"), 0u);
  // Made once, at the first draw that has something to draw.
  EXPECT_TRUE(renderer->draw(device_, ten_to_middle, {0, 0}, four_texels(), box(0, 0, 1, 1), 1, 1, 1));
  EXPECT_TRUE(renderer->draw(device_, ten_to_middle, {0, 0}, four_texels(), box(0, 0, 1, 1), 1, 1, 1));
  EXPECT_EQ(recorder.count("CreateProgram"), 1u);
  EXPECT_EQ(recorder.count("DrawArrays"), 2u);
}

TEST_F(Image_renderers_GL, a_simple_image_is_repeated_and_mirrored_in_the_middle) {
  // 16 × 16: the left half red, the right half blue.
  char directory[] = "/tmp/pelltide_simple_draw_XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string path = std::string(directory) + "/halves.png";
  auto source = Image_ARGB_32::create(16, 16);
  std::vector<Rgba> pixels(256);
  for (int i = 0; i < 256; ++i) pixels[i] = i % 16 < 8 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
  source->set_pixel_data(pixels.data(), pixels.size() * 4);
  ASSERT_TRUE(source->save(path));

  auto drawer = Simple_draw::create(path);
  EXPECT_EQ(drawer->image_path(), path);
  clear_black();
  enable_blending();
  drawer->draw(device_, 1);
  ASSERT_TRUE(drawer->texture());
  const auto image = frame_.read_back();
  // Five repeats of 6.4 pixels across 16..48; u falls from 5 to 0 left to
  // right, so each repeat shows the blue half first. Pixels a quarter of a
  // repeat from its start and end lie inside the halves (filtering blurs
  // only their edges).
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const int blue_x = int(16 + 6.4 * k + 1.6);
    const int red_x = int(16 + 6.4 * k + 4.8);
    for (int y : {18, 32, 45}) {
      EXPECT_TRUE(Test_support::pixel_is(image, blue_x, y, {0, 0, 255, 255}, 48));
      EXPECT_TRUE(Test_support::pixel_is(image, red_x, y, {255, 0, 0, 255}, 48));
    }
  }
  EXPECT_TRUE(Test_support::region_is(image, {0, 0, 64, 15}, {0, 0, 0, 255}));
  EXPECT_TRUE(Test_support::region_is(image, {0, 0, 15, 64}, {0, 0, 0, 255}));
  EXPECT_TRUE(Test_support::region_is(image, {49, 0, 64, 64}, {0, 0, 0, 255}));
  // Half opacity over black halves the colour.
  clear_black();
  drawer->draw(device_, 0.5f);
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), int(16 + 4.8), 32, {128, 0, 0, 255}, 24));
  std::remove(path.c_str());
  rmdir(directory);
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
