// Texture_mosaic and Texture_glyph: the shelf packer, glyph placement, the
// refusal of glyphs that do not fit, single-glyph atlases, and the uploads on
// the GL thread (real GL, texels read back).
#include "map_renderer/pipeline/texture_mosaic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hal/image/image_argb_32.h"
#include "hal/resources/texture.h"
#include "hal/resources/texture_ogl.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Test_support::Rgba;
using Wrap = Graphics_abstraction::Texture_wrap_mode;

std::shared_ptr<HAL::Image_ARGB_32> solid(int w, int h, Rgba c) {
  auto image = HAL::Image_ARGB_32::create(w, h);
  image->fill(c.r, c.g, c.b, c.a);
  return image;
}

// Copies the whole image for one pixel, 4 bytes each, row by row from the top. x and y must lie
// inside the image, as the index is not checked.
Rgba pixel_at(const HAL::Image_ARGB_32& image, int x, int y) {
  std::vector<Rgba> pixels(std::size_t(image.width()) * std::size_t(image.height()));
  image.copy_pixel_data(pixels.data(), pixels.size() * 4);
  return pixels[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)];
}

// The last one is what an atlas pixel holds where no glyph was written.
const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, texture_mosaic_clear{0, 0, 0, 0};

// Where a packed glyph of a w × h image lies: its image's top-left corner in
// atlas pixels, y down (the placed rectangle is 2 pixels wider each side).
struct Place {
  int left, top;
};
// Turns the glyph's bottom-up atlas position into a top-down one and takes off the 2 pixel border.
// With atlas_left 20 and atlas_top 66 in an atlas 64 high, the image lies at (20 + 2, 64 - 66 + 2)
// = (22, 0).
Place place_of(const Texture_glyph& glyph, int atlas_height) {
  return {int(glyph.atlas_left) + 2, atlas_height - int(glyph.atlas_top) + 2};
}

// Adds w × h glyphs in order to a fresh atlas and checks each place, or that
// it was refused (left -1).
struct Packing_case {
  const char* what;
  int atlas_w, atlas_h;
  bool halo_half;
  // Runs parallel to expected: the loop reads expected[i] for each size, so both need the same
  // number of entries.
  std::vector<std::pair<int, int>> sizes;
  std::vector<Place> expected;
};

// The places follow from a start at x = 4 and a gap of 8 pixels after each glyph and each row.
// After a 10 × 6 glyph the next one lies at x = 4 + 10 + 8 = 22, and the next row at y = 6 + 8 =
// 14. With a halo half, 32 of the 64 rows are usable and the last 4 stay free: from row 20 a
// height of 8 ends at 28 and fits, 9 does not.
TEST(Texture_mosaic, packs_glyphs_in_rows_and_refuses_what_does_not_fit) {
  const Packing_case cases[] = {
      {"first at (4, 0), next 8 pixels on", 64, 64, false, {{10, 6}, {12, 6}}, {{4, 0}, {22, 0}}},
      {"a glyph that ends 4 pixels from the right edge stays, one reaching nearer starts a row", 64, 64, false,
       {{10, 6}, {38, 4}, {1, 5}}, {{4, 0}, {22, 0}, {4, 14}}},
      {"a taller glyph in a row raises the row's bottom", 64, 64, false, {{10, 6}, {10, 12}, {50, 2}},
       {{4, 0}, {22, 0}, {4, 20}}},
      {"a new row that would pass the usable height fails", 64, 64, true, {{50, 12}, {50, 9}}, {{4, 0}, {-1, -1}}},
      {"a new row reaching 4 pixels above the halo half fits", 64, 64, true, {{50, 12}, {50, 8}}, {{4, 0}, {4, 20}}},
      // The packer used to test only the width in the current row: these
      // glyphs were written below the usable height (and their halo copies
      // below the atlas).
      {"a glyph too tall for the current row is refused", 64, 64, true, {{10, 4}, {10, 40}}, {{4, 0}, {-1, -1}}},
      {"too tall for the current row of a full-height atlas", 64, 32, false, {{10, 4}, {10, 30}, {10, 20}},
       {{4, 0}, {-1, -1}, {22, 0}}},
      {"a glyph wider than the atlas is refused", 64, 64, false, {{61, 4}, {60, 4}}, {{-1, -1}, {4, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto mosaic = Texture_mosaic::create(c.atlas_w, c.atlas_h, c.halo_half);
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      const auto [w, h] = c.sizes[i];
      auto glyph = Texture_glyph::create("g" + std::to_string(i), w, h);
      // An atlas with a halo half gets a halo of the glyph's own size. The others get none, since
      // they refuse a glyph that brings one.
      auto halo = c.halo_half ? solid(w, h, blue) : nullptr;
      const bool added = mosaic->try_add_glyph(glyph, solid(w, h, red), halo);
      // Stops the test on a mismatch, because the places of later glyphs depend on which earlier
      // ones went in. A refused glyph takes no room: after the 30 high one is turned away, the 20
      // high one still lands at x = 22.
      ASSERT_EQ(added, c.expected[i].left >= 0) << "glyph " << i;
      if (!added) {
        EXPECT_FALSE(mosaic->has_glyph(glyph->name));
        continue;
      }
      const Place place = place_of(*glyph, c.atlas_h);
      EXPECT_EQ(place.left, c.expected[i].left) << "glyph " << i;
      EXPECT_EQ(place.top, c.expected[i].top) << "glyph " << i;
    }
  }
}

TEST(Texture_mosaic, a_placed_glyph_has_its_quad_around_the_anchor_and_its_halo_half_the_atlas_lower) {
  auto mosaic = Texture_mosaic::create(64, 64, true);
  // Takes the first place, so that the glyph under test lies at x = 4 + 10 + 8 = 22 and a mix-up
  // of atlas and anchor coordinates shows.
  auto first = Texture_glyph::create("first", 10, 4);
  ASSERT_TRUE(mosaic->try_add_glyph(first, solid(10, 4, red), solid(10, 4, blue)));
  auto glyph = Texture_glyph::create("glyph", 6, 10);
  // -1 asks for the default advance, while the 3 below must survive the placing.
  glyph->advance_x = -1;
  glyph->advance_y = 3;
  ASSERT_TRUE(mosaic->try_add_glyph(glyph, solid(6, 10, red), solid(6, 10, blue)));
  // At (22, 0): rectangle 20..30 × -2..12 (y down), anchor (22, 0).
  EXPECT_FLOAT_EQ(glyph->quad_left, -2);
  // Quad coordinates are relative to the anchor with y up, so the rectangle's lower edge at row 12
  // becomes -12 and its upper edge at row -2 becomes 2.
  EXPECT_FLOAT_EQ(glyph->quad_bottom, -12);
  EXPECT_FLOAT_EQ(glyph->quad_right, 8);
  EXPECT_FLOAT_EQ(glyph->quad_top, 2);
  // Placing widens the glyph by the border of 2 pixels on each side: 6 × 10 becomes 10 × 14.
  EXPECT_FLOAT_EQ(glyph->width, 10);
  EXPECT_FLOAT_EQ(glyph->height, 14);
  EXPECT_FLOAT_EQ(glyph->image_width, 10);
  EXPECT_FLOAT_EQ(glyph->image_height, 10);
  EXPECT_FLOAT_EQ(glyph->advance_x, 10);  // -1 becomes the width
  EXPECT_FLOAT_EQ(glyph->advance_y, 3);
  EXPECT_FLOAT_EQ(glyph->tex_u0, 20.0f / 64);
  EXPECT_FLOAT_EQ(glyph->tex_u1, 30.0f / 64);
  EXPECT_FLOAT_EQ(glyph->tex_v0, (64.0f - 12) / 64);
  // Above 1, because the border of a glyph in the top row reaches 2 pixels beyond the atlas.
  EXPECT_FLOAT_EQ(glyph->tex_v1, (64.0f + 2) / 64);
  EXPECT_FLOAT_EQ(glyph->atlas_bottom, 52);
  EXPECT_FLOAT_EQ(glyph->atlas_top, 66);
  EXPECT_FLOAT_EQ(glyph->anchor_x, 22);
  EXPECT_FLOAT_EQ(glyph->anchor_y, 64);
  EXPECT_EQ(glyph->mosaic.lock(), mosaic);
  // The image at its place, the halo 32 rows lower.
  EXPECT_EQ(pixel_at(*mosaic->image(), 22, 0), red);
  // The image's last pixel: 22 + 6 - 1 and 0 + 10 - 1. Row 10 just below it stays clear, so the
  // border is reserved but not painted.
  EXPECT_EQ(pixel_at(*mosaic->image(), 27, 9), red);
  EXPECT_EQ(pixel_at(*mosaic->image(), 22, 32), blue);
  EXPECT_EQ(pixel_at(*mosaic->image(), 27, 41), blue);
  EXPECT_EQ(pixel_at(*mosaic->image(), 27, 10), texture_mosaic_clear);
  // Uploads: image and halo per glyph, rows counted from the bottom.
  ASSERT_EQ(mosaic->pending_updates().size(), 4u);
  // The upload covers the image without its border, and its right edge is exclusive: 22 + 6 = 28.
  // Rows 0 to 10 from the top become 64 down to 54 from the bottom; the halo's are 32 less.
  const auto& update = mosaic->pending_updates()[2];
  EXPECT_EQ(update.left, 22);
  EXPECT_EQ(update.right, 28);
  EXPECT_EQ(update.flipped_top, 64);
  EXPECT_EQ(update.flipped_bottom, 54);
  EXPECT_EQ(mosaic->pending_updates()[3].flipped_top, 32);
  EXPECT_EQ(mosaic->pending_updates()[3].flipped_bottom, 22);
}

TEST(Texture_mosaic, refuses_halos_without_halo_half_and_closed_atlases) {
  auto plain = Texture_mosaic::create(64, 64, false);
  EXPECT_FALSE(plain->try_add_glyph(Texture_glyph::create("g", 4, 4), solid(4, 4, red), solid(4, 4, blue)));
  // The same name is accepted now, so the refusal above did not leave it taken.
  EXPECT_TRUE(plain->try_add_glyph(Texture_glyph::create("g", 4, 4), solid(4, 4, red), nullptr));
  auto single = Texture_mosaic::create(Texture_glyph::create("one", 8, 8), solid(8, 8, red), Wrap::repeat);
  EXPECT_FALSE(single->accepting());
  EXPECT_FALSE(single->try_add_glyph(Texture_glyph::create("two", 2, 2), solid(2, 2, red), nullptr));
}

TEST(Texture_mosaic, a_single_glyph_atlas_is_raised_to_powers_of_two_and_keeps_its_texture_coordinates) {
  // The sizes below hold just while this flag is off, as 10 × 10 is then raised to 16 × 16.
  ASSERT_FALSE(Texture_mosaic::s_non_power_of_two_textures_are_supported);
  auto glyph = Texture_glyph::create("pattern", 10, 10);
  auto mosaic = Texture_mosaic::create(glyph, solid(10, 10, red), Wrap::repeat);
  EXPECT_EQ(mosaic->mosaic_width(), 16);
  EXPECT_EQ(mosaic->mosaic_height(), 16);
  EXPECT_EQ(mosaic->wrap_mode(), Wrap::repeat);
  EXPECT_FLOAT_EQ(glyph->tex_u0, 0);
  EXPECT_FLOAT_EQ(glyph->tex_u1, 1);
  EXPECT_FLOAT_EQ(glyph->tex_v0, 0);
  EXPECT_FLOAT_EQ(glyph->tex_v1, 1);
  EXPECT_FLOAT_EQ(glyph->width, 10);
  // This pixel lies outside a 10 × 10 image, so the image was stretched over the raised atlas.
  // That is why texture coordinates from 0 to 1 still show the whole pattern while the glyph's
  // width stays 10.
  EXPECT_EQ(pixel_at(*mosaic->image(), 15, 15), red);
  // With a halo: twice the larger height, the halo in the lower half.
  auto with_halo = Texture_mosaic::create(Texture_glyph::create("h", 8, 6), solid(8, 6, red), solid(8, 8, blue),
                                          Wrap::clamp);
  // The larger height is the halo's 8, so the atlas is 2 * 8 = 16 high and the halo begins at row
  // 8.
  EXPECT_EQ(with_halo->mosaic_height(), 16);
  EXPECT_EQ(pixel_at(*with_halo->image(), 0, 8), blue);
  EXPECT_EQ(pixel_at(*with_halo->image(), 0, 0), red);
}

TEST(Texture_mosaic, removing_a_glyph_keeps_its_pixels_and_its_space) {
  auto mosaic = Texture_mosaic::create(64, 64, false);
  auto font = Texture_font::create("font");
  mosaic->add_font(font);
  auto first = Texture_glyph::create("first", 10, 6);
  ASSERT_TRUE(mosaic->try_add_glyph(first, solid(10, 6, red), nullptr));
  // Entered by hand, to show that removing a glyph by name also takes it out of the atlas's fonts.
  font->characters[65] = first;
  mosaic->remove_glyph("first");
  EXPECT_FALSE(mosaic->has_glyph("first"));
  EXPECT_EQ(font->character(65, false), nullptr);
  EXPECT_EQ(pixel_at(*mosaic->image(), 4, 0), red);
  auto second = Texture_glyph::create("second", 10, 6);
  ASSERT_TRUE(mosaic->try_add_glyph(second, solid(10, 6, blue), nullptr));
  // The second glyph goes beside the freed place at x = 4, not into it: the packer does not reuse
  // space.
  EXPECT_EQ(place_of(*second, 64).left, 22);
}

TEST(Texture_glyph, release_goes_through_the_manager_of_its_mosaic) {
  auto mosaic = Texture_mosaic::create(64, 64, false);
  auto glyph = Texture_glyph::create("marker", 4, 4);
  ASSERT_TRUE(mosaic->try_add_glyph(glyph, solid(4, 4, red), nullptr));
  glyph->release();  // no manager: nothing
  EXPECT_TRUE(mosaic->has_glyph("marker"));
  auto manager = Textures_manager::create();
  // Ties the atlas to the manager. From here on the same release call reaches the glyph by its
  // name and removes it.
  manager->adopt_mosaic(mosaic);
  glyph->release();
  EXPECT_FALSE(mosaic->has_glyph("marker"));
  EXPECT_EQ(Test_support::hal_failure([&] { manager->release_symbol_glyph(""); }), "Unique glyph name is empty");
}

class Texture_mosaic_GL : public Test_support::Hal_test {
 protected:
  std::vector<Rgba> texels(const Texture_mosaic& mosaic) {
    // Dereferences the texture, so the atlas must have been prepared first; it is null before that
    // and after a release of the hardware resources.
    const auto& texture = static_cast<HAL::Texture_ogl&>(*mosaic.texture());
    return Test_support::read_texels(texture.texture_gl(), mosaic.mosaic_width(), mosaic.mosaic_height());
  }
  // The texel under atlas pixel (x, y), y down.
  static Rgba texel_at(const std::vector<Rgba>& all, const Texture_mosaic& mosaic, int x, int y) {
    // The texels come bottom row first, as OpenGL stores them. In an atlas 32 high, y = 0 is row
    // 31 of the vector.
    return all[std::size_t(mosaic.mosaic_height() - 1 - y) * std::size_t(mosaic.mosaic_width()) + std::size_t(x)];
  }
};

TEST_F(Texture_mosaic_GL, the_first_prepare_uploads_the_whole_atlas_later_ones_the_new_glyphs) {
  auto mosaic = Texture_mosaic::create(64, 32, false);
  ASSERT_TRUE(mosaic->try_add_glyph(Texture_glyph::create("a", 6, 6), solid(6, 6, red), nullptr));
  EXPECT_EQ(mosaic->texture(), nullptr);
  Test_support::Gl_recorder recorder;
  mosaic->prepare(device_);
  ASSERT_NE(mosaic->texture(), nullptr);
  EXPECT_EQ(recorder.count("TexImage2D"), 1u);
  EXPECT_EQ(recorder.count("TexSubImage2D"), 0u);
  // The whole image already held the glyph, so its pending rectangle is dropped rather than sent a
  // second time.
  EXPECT_TRUE(mosaic->pending_updates().empty());
  auto all = texels(*mosaic);
  EXPECT_EQ(texel_at(all, *mosaic, 4, 0), red);
  EXPECT_EQ(texel_at(all, *mosaic, 9, 5), red);
  // One pixel right of the 6 × 6 image, which covers x 4 to 9 and y 0 to 5.
  EXPECT_EQ(texel_at(all, *mosaic, 10, 5).a, 0);

  recorder.clear();
  ASSERT_TRUE(mosaic->try_add_glyph(Texture_glyph::create("b", 5, 8), solid(5, 8, blue), nullptr));
  mosaic->prepare(device_);
  EXPECT_EQ(recorder.count("TexImage2D"), 0u);
  EXPECT_EQ(recorder.count("TexSubImage2D"), 1u);
  all = texels(*mosaic);
  // The glyph lies at x = 4 + 6 + 8 = 18 and is 5 × 8, so its last texel is (22, 7).
  EXPECT_EQ(texel_at(all, *mosaic, 18, 0), blue);
  EXPECT_EQ(texel_at(all, *mosaic, 22, 7), blue);
  EXPECT_EQ(texel_at(all, *mosaic, 4, 0), red);
  EXPECT_EQ(Test_support::gl_error(), 0u);

  // After a release the whole atlas goes up again and the pending
  // rectangles are dropped.
  mosaic->release_graphics_hardware_resources(device_);
  EXPECT_EQ(mosaic->texture(), nullptr);
  ASSERT_TRUE(mosaic->try_add_glyph(Texture_glyph::create("c", 4, 4), solid(4, 4, red), nullptr));
  recorder.clear();
  mosaic->prepare(device_);
  EXPECT_EQ(recorder.count("TexImage2D"), 1u);
  EXPECT_EQ(recorder.count("TexSubImage2D"), 0u);
  EXPECT_TRUE(mosaic->pending_updates().empty());
  all = texels(*mosaic);
  // The third glyph follows at 18 + 5 + 8 = 31. The second is back as well, because the atlas
  // image in memory outlives the texture.
  EXPECT_EQ(texel_at(all, *mosaic, 31, 0), red);
  EXPECT_EQ(texel_at(all, *mosaic, 18, 0), blue);
}

TEST_F(Texture_mosaic_GL, halo_copies_go_up_half_the_atlas_lower) {
  auto mosaic = Texture_mosaic::create(64, 64, true);
  ASSERT_TRUE(mosaic->try_add_glyph(Texture_glyph::create("a", 4, 4), solid(4, 4, red), solid(4, 4, blue)));
  // Creates the texture with the first glyph in it, so that the recorder below sees just the
  // uploads of the second.
  mosaic->prepare(device_);
  auto glyph = Texture_glyph::create("b", 6, 5);
  ASSERT_TRUE(mosaic->try_add_glyph(glyph, solid(6, 5, red), solid(6, 5, blue)));
  Test_support::Gl_recorder recorder;
  mosaic->prepare(device_);
  // One rectangle for the image and one for its halo.
  EXPECT_EQ(recorder.count("TexSubImage2D"), 2u);
  const auto all = texels(*mosaic);
  EXPECT_EQ(texel_at(all, *mosaic, 16, 0), red);
  EXPECT_EQ(texel_at(all, *mosaic, 21, 4), red);
  EXPECT_EQ(texel_at(all, *mosaic, 16, 32), blue);
  // The glyph starts at x = 4 + 4 + 8 = 16 and is 6 × 5, so its last pixel is (21, 4) and the
  // halo's is 32 rows lower, at 36. Row 37 is still clear.
  EXPECT_EQ(texel_at(all, *mosaic, 21, 36), blue);
  EXPECT_EQ(texel_at(all, *mosaic, 21, 37).a, 0);
  // The halo copy is addressed with v lowered by a half.
  EXPECT_FLOAT_EQ(glyph->tex_v1 - 0.5f, (64.0f - 32 + 2) / 64);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
