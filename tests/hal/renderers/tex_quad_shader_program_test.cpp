// Tex_quad_shader_program: quads drawn with opacity, blend and adjustment on real GL.
#include "hal/renderers/tex_quad_shader_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hal/resources/texture.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;
using Test_support::Rgba;

// Frame pixels as coordinates: x and y 0..64 map to clip space.
constexpr float pixels_to_clip[16] = {2.0f / 64, 0, 0, 0, 0, 2.0f / 64, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};

// Each test gets a fresh fixture from GoogleTest, and so a new quad program: a brightness set in
// one test cannot reach the next.
class Tex_quad_GL : public Test_support::Hal_test {
 protected:
  // Creates the object only. Tests call init(device_) themselves before the first begin_draw,
  // which fails without it.
  Tex_quad_GL() : quads_(Tex_quad_shader_program::create()) {}

  // A texture of one premultiplied colour.
  std::shared_ptr<Texture> solid_texture(Rgba premultiplied) const {
    // The colour must already be multiplied by its alpha, e.g. {100, 50, 0, 128} for a half
    // transparent orange. The bitmap is 4 × 4 at 4 bytes a pixel, and the loop writes its 16
    // pixels as one run in r, g, b, a byte order.
    auto bitmap = std::make_shared<SkBitmap>();
    bitmap->setConfig(SkBitmap::kARGB_8888_Config, 4, 4);
    bitmap->allocPixels();
    for (int i = 0; i < 16; ++i) std::memcpy(static_cast<unsigned char*>(bitmap->getPixels()) + 4 * i, &premultiplied, 4);
    Texture_desc desc;
    desc.width = desc.height = 4;
    return Texture::create(device_, bitmap, desc);
  }
  // The map's composing blend.
  void compose_blend() const {
    device_->set_enable_blending(true);
    device_->set_blend_function(GA::Blend_factor(4), GA::Blend_factor(5), GA::Blend_factor(1), GA::Blend_factor(5));
  }

  std::shared_ptr<Tex_quad_shader_program> quads_;
};

// Corners as x, y pairs in the order (left, low y), (left, high y), (right, low y), (right, high
// y). The square 16..48 is symmetric in the 64 × 64 frame, so it covers the same pixels whichever
// way y runs: (32, 32) is inside, (4, 4) outside.
const double centre_quad[8] = {16, 16, 16, 48, 48, 16, 48, 48};

TEST_F(Tex_quad_GL, quads_are_exact_at_their_centres_with_opacity_and_blend) {
  ASSERT_TRUE(quads_->init(device_));
  struct Case {
    Rgba texel, background;
    float opacity, batch;
  };
  const Case cases[] = {
      {{200, 100, 50, 255}, {0, 0, 0, 255}, 1, 1},
      {{200, 100, 50, 255}, {0, 0, 255, 255}, 0.25f, 1},
      {{100, 50, 0, 128}, {255, 255, 255, 255}, 1, 0.5f},  // premultiplied, half transparent
      {{0, 0, 0, 0}, {10, 20, 30, 255}, 1, 1},
  };
  for (const Case& c : cases) {
    // Starts each case from an opaque background, since the previous case left its quad in the
    // same frame.
    device_->clear(4, c.background.r / 255.0f, c.background.g / 255.0f, c.background.b / 255.0f, 1, 1, 0);
    compose_blend();
    ASSERT_TRUE(quads_->begin_draw(device_, pixels_to_clip, c.batch));
    ASSERT_TRUE(quads_->draw_quad(device_, solid_texture(c.texel), c.opacity, GA::Texture_sampling_mode(1), centre_quad));
    quads_->finish_draw(device_);
    auto image = frame_.read_back();
    // Straight colour s = texel / alpha, alpha a = texel alpha x opacities:
    // s a + d (1 - a) per colour channel, exact; the cases keep clear of
    // results on x.5, which 8-bit blending may round either way.
    const double a = c.texel.a / 255.0 * c.opacity * c.batch;
    // For texel {200, 100, 50, 255} over blue at opacity 0.25, a is 0.25: red 50, green 25, blue
    // 12.5 + 191.25 = 203.75, rounded to 204. For {100, 50, 0, 128} over white with batch 0.5, a
    // is 128 / 255 × 0.5: red is 50 + 191 = 241, green 25 + 191 = 216, blue 191.
    auto blend = [&](int texel, int background) {
      // A fully transparent texel has no straight colour, and dividing by its alpha would be 0 /
      // 0. With a also 0, the background alone remains.
      double straight = c.texel.a == 0 ? 0 : texel / double(c.texel.a);
      return int(std::lround((straight * a + background / 255.0 * (1 - a)) * 255));
    };
    Rgba expected{std::uint8_t(blend(c.texel.r, c.background.r)), std::uint8_t(blend(c.texel.g, c.background.g)),
                  std::uint8_t(blend(c.texel.b, c.background.b)), 255};
    EXPECT_TRUE(Test_support::pixel_is(image, 32, 32, expected));
    // Outside the quad the cleared background must be unchanged.
    EXPECT_TRUE(Test_support::pixel_is(image, 4, 4, {c.background.r, c.background.g, c.background.b, 255}));
  }
}

TEST_F(Tex_quad_GL, quad_uniforms_come_from_corners_and_opacities) {
  ASSERT_TRUE(quads_->init(device_));
  auto texture = solid_texture({255, 255, 255, 255});
  EXPECT_FALSE(quads_->draw_quad(device_, texture, 1, GA::Texture_sampling_mode(1), centre_quad));  // no batch
  ASSERT_TRUE(quads_->begin_draw(device_, pixels_to_clip, 0.5f));
  EXPECT_FALSE(quads_->draw_quad(device_, nullptr, 1, GA::Texture_sampling_mode(1), centre_quad));
  EXPECT_FALSE(quads_->draw_quad(device_, texture, 1, GA::Texture_sampling_mode(1), nullptr));
  // Recording starts after begin_draw and the refused calls, so the counts below belong to the one
  // valid draw_quad.
  Gl_recorder recorder;
  const double corners[8] = {0, 0, 0, 10, 20, 0, 20, 10};
  ASSERT_TRUE(quads_->draw_quad(device_, texture, 0.5f, GA::Texture_sampling_mode(0), corners));
  auto position = recorder.calls_named("Uniform4f");
  ASSERT_EQ(position.size(), 1u);
  // The first argument is the uniform's location and is skipped. The rest is the quad's centre and
  // size: corners (0, 0) to (20, 10) give centre (10, 5) and size 20 × 10.
  EXPECT_EQ(std::vector<double>(position[0].args.begin() + 1, position[0].args.end()),
            (std::vector<double>{10, 5, 20, 10}));
  auto alpha = recorder.calls_named("Uniform1f");
  ASSERT_EQ(alpha.size(), 1u);
  // Quad opacity 0.5 times batch opacity 0.5; both are exact in binary, so plain equality holds.
  EXPECT_EQ(alpha[0].args[1], 0.25);
  EXPECT_EQ(recorder.count("DrawArrays"), 1u);
  // The mode passed to draw_quad stays recorded in the texture's description after the draw.
  EXPECT_EQ(texture->desc().sampling_mode, GA::Texture_sampling_mode(0));
  quads_->finish_draw(device_);
}

TEST_F(Tex_quad_GL, the_adjusting_program_runs_only_while_an_adjustment_is_set) {
  ASSERT_TRUE(quads_->init(device_));
  auto texture = solid_texture({64, 64, 64, 255});
  device_->clear(4, 0, 0, 0, 1, 1, 0);
  ASSERT_TRUE(quads_->begin_draw(device_, pixels_to_clip, 1));
  // Kept to compare with the program that begin_draw selects once a brightness is set.
  auto simple = quads_->current_program();
  quads_->draw_quad(device_, texture, 1, GA::Texture_sampling_mode(1), centre_quad);
  quads_->finish_draw(device_);
  // Without an adjustment no lookup texture is made.
  EXPECT_FALSE(quads_->lookup_texture());
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 32, 32, {64, 64, 64, 255}));

  quads_->set_brightness(100);
  EXPECT_EQ(quads_->brightness(), 100);
  ASSERT_TRUE(quads_->begin_draw(device_, pixels_to_clip, 1));
  EXPECT_NE(quads_->current_program(), simple);
  ASSERT_TRUE(quads_->lookup_texture());
  // The texel is opaque and drawn at opacity 1, so it replaces the earlier quad and no clear is
  // needed between draws.
  quads_->draw_quad(device_, texture, 1, GA::Texture_sampling_mode(1), centre_quad);
  quads_->finish_draw(device_);
  // Entry 64 of brightness 100 is 160; the lookup is sampled linearly
  // between neighbouring entries, so within 2.
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 32, 32, {160, 160, 160, 255}, 2));

  // A change uploads the new table into the same lookup texture.
  auto lookup = quads_->lookup_texture();
  quads_->set_brightness(-100);
  ASSERT_TRUE(quads_->begin_draw(device_, pixels_to_clip, 1));
  quads_->draw_quad(device_, texture, 1, GA::Texture_sampling_mode(1), centre_quad);
  quads_->finish_draw(device_);
  EXPECT_EQ(quads_->lookup_texture(), lookup);
  // At brightness -100 the value 64 becomes 32; a table left over from 100 would still give about
  // 160.
  EXPECT_TRUE(Test_support::pixel_is(frame_.read_back(), 32, 32, {32, 32, 32, 255}, 2));
  EXPECT_FALSE(Tex_quad_shader_program::create()->begin_draw(device_, pixels_to_clip, 1));  // no init
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
