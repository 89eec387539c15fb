// Texture: uploads mirrored, lazy modes at bind, mipmaps, the GL layouts.
#include "hal/resources/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "hal/device/bind_helper.h"
#include "hal/resources/texture_ogl.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

namespace GA = Graphics_abstraction;
using Test_support::Gl_recorder;
using Test_support::Rgba;

// Rows of one premultiplied colour each, top row first.
std::shared_ptr<SkBitmap> striped_bitmap(int width, const std::vector<Rgba>& rows) {
  auto bitmap = std::make_shared<SkBitmap>();
  // The height is the number of colours given, so a caller chooses the size through the list.
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, int(rows.size()));
  // getAddr() needs pixel memory, so the allocation has to come before the loop.
  bitmap->allocPixels();
  for (int y = 0; y < int(rows.size()); ++y) {
    // Copies the four bytes in the order r, g, b, a straight into the pixel, so the test does not
    // depend on how the bitmap library packs a colour into a word.
    for (int x = 0; x < width; ++x) std::memcpy(bitmap->getAddr(x, y), &rows[std::size_t(y)], 4);
  }
  return bitmap;
}

Texture_desc desc_of(int width, int height) {
  // The remaining fields keep their defaults, which the tests rely on: mirroring on upload is on
  // and the sampling mode is 1.
  Texture_desc desc;
  desc.width = width;
  desc.height = height;
  return desc;
}

// A result of 0 means that the object exists but has no GL texture behind it.
unsigned name_of(const std::shared_ptr<Texture>& texture) {
  return static_cast<Texture_ogl&>(*texture).texture_gl();
}

class Texture_GL : public Test_support::Hal_test {};

const Rgba texture_red{255, 0, 0, 255}, texture_blue{0, 0, 255, 255}, green{0, 255, 0, 255};

// Texels are indexed from GL's row 0, so in a 2 by 2 texture entries 0 and 1 are row 0 and entries
// 2 and 3 are row 1.
TEST_F(Texture_GL, bitmaps_are_mirrored_on_upload_when_asked) {
  auto bitmap = striped_bitmap(2, {texture_red, texture_blue});
  auto flipped = Texture::create(device_, bitmap, desc_of(2, 2));
  auto texels = Test_support::read_texels(name_of(flipped), 2, 2);
  EXPECT_EQ(texels[0], texture_blue);  // texel row 0 is the bitmap's bottom row
  EXPECT_EQ(texels[2], texture_red);
  Texture_desc as_is = desc_of(2, 2);
  as_is.flip_on_upload = false;
  // The temporary texture lives until the end of this full expression, so its name is still valid
  // while the texels are read.
  texels = Test_support::read_texels(name_of(Texture::create(device_, bitmap, as_is)), 2, 2);
  EXPECT_EQ(texels[0], texture_red);
  // Sub-images are always mirrored, at the bitmap's own size.
  flipped->bind(device_, 0);
  // The bitmap is 1 by 2, and the 99 by 99 passed along has no effect. It fills column 1 from row
  // 0, mirrored: its lower pixel, red, goes to texel 1 and its upper one, green, to texel 3.
  // Column 0 stays as it was.
  EXPECT_TRUE(flipped->load_sub_texture(device_, striped_bitmap(1, {green, texture_red}), 1, 0, 99, 99));
  texels = Test_support::read_texels(name_of(flipped), 2, 2);
  EXPECT_EQ(texels[1], texture_red);
  EXPECT_EQ(texels[3], green);
  EXPECT_EQ(texels[0], texture_blue);
  EXPECT_FALSE(flipped->load_sub_texture(device_, nullptr, 0, 0, 1, 1));
}

TEST_F(Texture_GL, a_bitmap_of_another_size_gives_no_gl_texture) {
  // The bitmap has 50 rows and the description asks for 60. The mismatch raises no failure; it
  // only leaves the object without a name.
  auto texture = Texture::create(device_, striped_bitmap(100, std::vector<Rgba>(50, texture_red)), desc_of(100, 60));
  EXPECT_EQ(name_of(texture), 0u);
  EXPECT_EQ(name_of(Texture::create(device_, nullptr, desc_of(1, 1))), 0u);
  // Without a bitmap argument a texture is still created from the size alone, unlike the null
  // bitmap above.
  EXPECT_NE(name_of(Texture::create(device_, desc_of(8, 8))), 0u);
  // A zero width is treated more strictly than a wrong bitmap: it fails with a message.
  EXPECT_EQ(Test_support::hal_failure([&] { Texture::create(device_, desc_of(0, 8)); }),
            "Texture_ogl::init texture width is zero.");
}

// A mode change reaches GL at the next bind only, and only once.
TEST_F(Texture_GL, modes_are_applied_at_the_next_bind_when_changed) {
  // Holds the exact TexParameteri calls, in order, that one mode change must cause at the next
  // bind.
  struct Case {
    const char* what;
    std::function<void(Texture&)> change;
    std::vector<std::vector<double>> parameters;
  };
  // Sampling and mipmap modes share the filters, so changing either sends both filter parameters,
  // while a wrap change sends only the two wrap axes. Setting wrap mode 0 on a new texture changes
  // nothing and must send nothing.
  const std::vector<Case> cases = {
      {"nearest", [](Texture& t) { t.set_sampling_mode(GA::Texture_sampling_mode(0)); },
       {{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}, {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}}},
      {"repeat", [](Texture& t) { t.set_wrap_mode(GA::Texture_wrap_mode(1)); },
       {{GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}, {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}}},
      {"mipmapped", [](Texture& t) { t.set_mipmap_mode(GA::Texture_mipmap_mode(1)); },
       {{GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
        {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}}},
      {"unchanged", [](Texture& t) { t.set_wrap_mode(GA::Texture_wrap_mode(0)); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto texture = Texture::create(device_, desc_of(4, 4));
    c.change(*texture);
    // Starts after the texture is made, so parameters set during creation are not counted.
    Gl_recorder recorder;
    texture->bind(device_, 0);
    std::vector<std::vector<double>> issued;
    for (const auto& call : recorder.calls_named("TexParameteri")) issued.push_back(call.args);
    EXPECT_EQ(issued, c.parameters);
    // Forgets the first bind, so that the zero below belongs to the second one alone.
    recorder.clear();
    texture->bind(device_, 0);
    EXPECT_EQ(recorder.count("TexParameteri"), 0u);
    EXPECT_EQ(recorder.count("BindTexture"), 1u);  // every bind binds
  }
  auto texture = Texture::create(device_, desc_of(4, 4));
  texture->set_sampling_mode(GA::Texture_sampling_mode(0));
  // The description reports the mode in force, not the one requested: it stays at 1 until the bind
  // applies 0.
  EXPECT_EQ(texture->desc().sampling_mode, GA::Texture_sampling_mode(1));
  texture->bind(device_, 0);
  EXPECT_EQ(texture->desc().sampling_mode, GA::Texture_sampling_mode(0));
}

// Two conditions are checked in turn, the mode first and the GL name second, each with its own
// message.
TEST_F(Texture_GL, mipmaps_need_the_mode_and_a_gl_texture) {
  auto texture = Texture::create(device_, desc_of(4, 4));
  EXPECT_EQ(Test_support::hal_failure([&] { texture->generate_mipmpaps(device_); }),
            "Texture_ogl::generate_mipmpaps ERROR, mimpap mode isn't enabled!");
  texture->set_mipmap_mode(GA::Texture_mipmap_mode(1));
  // A mode that was only requested is not in force yet; this bind applies it before the mipmaps
  // are generated.
  texture->bind(device_, 0);
  EXPECT_EQ(Test_support::hal_failure([&] { texture->generate_mipmpaps(device_); }), "");
  EXPECT_EQ(get_gl_error(), 0u);
  // Created without a device, so it has no GL name. The description carries the mipmap mode, which
  // gets it past the first check and on to the second.
  auto unnamed = Texture::create();
  Texture_desc mipmapped = desc_of(4, 4);
  mipmapped.mipmap_mode = GA::Texture_mipmap_mode(1);
  unnamed->set_desc(mipmapped);
  EXPECT_EQ(Test_support::hal_failure([&] { unnamed->generate_mipmpaps(device_); }),
            "Texture_ogl::generate_mipmpaps ERROR, internal texture is not initialized!");
}

// Switching the unit is cached but binding the texture is not: two binds to unit 3 give one
// ActiveTexture and two BindTexture calls.
TEST_F(Texture_GL, the_active_unit_is_selected_only_when_it_changes) {
  auto texture = Texture::create(device_, desc_of(4, 4));
  Gl_recorder recorder;
  texture->bind(device_, 3);
  texture->bind(device_, 3);
  // An assertion and not an expectation, because the next line reads element 0.
  ASSERT_EQ(recorder.count("ActiveTexture"), 1u);
  EXPECT_EQ(recorder.calls_named("ActiveTexture")[0].args[0], double(GL_TEXTURE0 + 3));
  EXPECT_EQ(recorder.count("BindTexture"), 2u);
  EXPECT_EQ(device_->get_bind_helper()->active_texture_unit(), 3u);
}

// A plain TEST without the device fixture, since the function only maps a format to numbers.
TEST(Texture, gl_layouts_of_the_pixel_formats) {
  unsigned bytes = 0, format = 0, type = 0;
  int internal = 0;
  EXPECT_TRUE(format_to_gl_size_and_format(GA::Pixel_format::d24fs8, bytes, format, type, internal));
  EXPECT_EQ(internal, GL_DEPTH24_STENCIL8_OES);
  EXPECT_EQ(format, unsigned(GL_DEPTH_STENCIL_OES));
  EXPECT_EQ(type, unsigned(GL_UNSIGNED_INT_24_8_OES));
  // An unknown format returns false but still fills the outputs with the RGBA layout. The
  // variables held depth values from the call before, so the checks below show that these were
  // overwritten.
  EXPECT_FALSE(format_to_gl_size_and_format(GA::Pixel_format(5), bytes, format, type, internal));
  EXPECT_EQ(bytes, 4u);
  EXPECT_EQ(internal, GL_RGBA);
  EXPECT_EQ(format, unsigned(GL_RGBA));
  EXPECT_EQ(type, unsigned(GL_UNSIGNED_BYTE));
}

TEST(Texture, mirrored_bitmaps_reverse_the_rows) {
  auto bitmap = striped_bitmap(3, {texture_red, green, texture_blue});
  auto mirrored = create_mirrored_bitmap(bitmap);
  ASSERT_TRUE(mirrored);
  // A row is 3 pixels of 4 bytes, hence 12. Top and bottom trade places.
  EXPECT_EQ(std::memcmp(mirrored->getAddr(0, 0), bitmap->getAddr(0, 2), 12), 0);
  EXPECT_EQ(std::memcmp(mirrored->getAddr(0, 2), bitmap->getAddr(0, 0), 12), 0);
  auto one_row = striped_bitmap(256, {texture_red});
  // A single row is its own mirror image, so all 256 * 4 = 1024 bytes must match.
  EXPECT_EQ(std::memcmp(create_mirrored_bitmap(one_row)->getPixels(), one_row->getPixels(), 1024), 0);
  EXPECT_FALSE(create_mirrored_bitmap(nullptr));
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
