// Image_ARGB_32: making and decoding, encoding (the JPEG of the JSON form at
// high quality), the checksum against zlib's Adler-32 and its cache, pixel
// access, drawing, scaling, colour substitution, halos and byte order.
#include "hal/image/image_argb_32.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/base64.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_image_encoder.h"
#include "platform/raster/sk_stream.h"
#include "tests/support/pixels.h"

namespace {

using Kaldo_pelltide::HAL::Image_ARGB_32;
using Kaldo_pelltide::Test_support::Pixel_box;
using Kaldo_pelltide::Test_support::Rgba;
using Kaldo_pelltide::Test_support::Rgba_image;
using Image = std::shared_ptr<Image_ARGB_32>;

// The bitmap's own row length is passed on, so rows need not be packed. The image must have a
// bitmap, since the pointer is dereferenced unchecked.
Rgba_image pixels_of(const Image_ARGB_32& image) {
  const SkBitmap& b = *image.get_sk_bitmap();
  return Rgba_image::from_rows(b.width(), b.height(), b.getPixels(), b.rowBytes());
}

// The buffer is sized from byte_count(), so an image that reports 0 bytes gives an empty vector.
std::vector<std::uint8_t> image_argb_32_bytes_of(const Image_ARGB_32& image) {
  std::vector<std::uint8_t> bytes(std::size_t(image.byte_count()));
  image.copy_pixel_data(bytes.data(), bytes.size());
  return bytes;
}

// The four bytes are stored as given, in the order red, green, blue, alpha. Nothing is
// premultiplied here, so a translucent colour must arrive with its channels already scaled by
// alpha.
void set_pixel(Image_ARGB_32& image, int x, int y, const Rgba& c) {
  std::uint8_t* p = image.get_sk_bitmap()->getAddr(x, y);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

// A width × height image of distinct premultiplied bytes, translucent in places.
Image sample(int width, int height) {
  Image image = Image_ARGB_32::create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Alpha is 255 on every third diagonal and 60 to 249 elsewhere. The colour channels are
      // fractions of it, so none exceeds alpha and the pixel stays validly premultiplied. In a 7 x
      // 5 image, pixel (1, 0) has alpha 60 + 7 = 67 and is stored as 9, 0, 33, 67.
      const unsigned a = (x + y) % 3 == 0 ? 255 : 60 + (7 * x + 11 * y) % 190;
      set_pixel(*image, x, y,
                Rgba{std::uint8_t(a * x / width), std::uint8_t(a * y / height), std::uint8_t(a / 2), std::uint8_t(a)});
    }
  return image;
}

std::vector<std::uint8_t> png_of(const Image_ARGB_32& image) {
  SkDynamicMemoryWStream out;
  EXPECT_TRUE(SkImageEncoder::EncodeStream(&out, *image.get_sk_bitmap(), SkImageEncoder::kPNG_Type, 100));
  return out.bytes();
}

TEST(Image_ARGB_32, made_empty_or_of_a_size) {
  struct Case {
    int width, height;
    bool has_data;
    int byte_count;
  };
  // A pixel takes four bytes, so 3 x 2 gives 24. The 40000 x 1 image would need just 160000 bytes
  // and is still refused, so a small total size is not enough to be accepted.
  const Case cases[] = {{3, 2, true, 24}, {1, 1, true, 4}, {0, 5, false, 0},
                        {5, 0, false, 0}, {-3, 2, false, 0}, {40000, 1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Image image = Image_ARGB_32::create(c.width, c.height);
    EXPECT_EQ(image->has_data(), c.has_data);
    EXPECT_EQ(image->byte_count(), c.byte_count);
    // Width and height are compared for the accepted sizes alone; what a refused size reports for
    // them is left open here.
    if (c.has_data) {
      EXPECT_EQ(image->width(), c.width);
      EXPECT_EQ(image->height(), c.height);
      EXPECT_EQ(image_argb_32_bytes_of(*image), std::vector<std::uint8_t>(std::size_t(c.byte_count), 0));
      EXPECT_EQ(image->get_sk_bitmap()->config(), SkBitmap::kARGB_8888_Config);
    }
  }
  Image empty = Image_ARGB_32::create();
  EXPECT_EQ(empty->width(), 0);
  EXPECT_EQ(empty->height(), 0);
  EXPECT_FALSE(empty->has_data());
  EXPECT_EQ(empty->byte_count(), 0);
  // Adler-32 of zero bytes would be 1, so the 0 expected here is a separate value for an image
  // without data.
  EXPECT_EQ(empty->checksum(), 0u);

  // A null bitmap differs from an empty one: its dimensions read -1 instead of 0. The operations
  // below have to fail with false instead of following the null pointer.
  Image without_bitmap = Image_ARGB_32::create(std::shared_ptr<SkBitmap>());
  EXPECT_EQ(without_bitmap->width(), -1);
  EXPECT_EQ(without_bitmap->height(), -1);
  EXPECT_FALSE(without_bitmap->has_data());
  std::string text = "x";
  EXPECT_FALSE(without_bitmap->get_encoded_data(1, text));
  EXPECT_FALSE(without_bitmap->load("/nonexistent.png"));
  EXPECT_FALSE(without_bitmap->convert_to_halo(2));
}

TEST(Image_ARGB_32, decodes_bytes_and_base64_text) {
  Image original = sample(7, 5);
  const std::vector<std::uint8_t> png = png_of(*original);
  // The overload with a pointer and a length takes the encoded file bytes themselves, while the
  // string overload below takes the same bytes as base64 text.
  Image from_bytes = Image_ARGB_32::create(png.data(), png.size());
  ASSERT_TRUE(from_bytes->has_data());
  EXPECT_EQ(image_argb_32_bytes_of(*from_bytes), image_argb_32_bytes_of(*original));
  const std::string text = Kaldo_pelltide::Common::base64_encode(png.data(), unsigned(png.size()));
  Image from_text = Image_ARGB_32::create(text);
  ASSERT_TRUE(from_text->has_data());
  EXPECT_EQ(image_argb_32_bytes_of(*from_text), image_argb_32_bytes_of(*original));
}

TEST(Image_ARGB_32, bad_encoded_input_gives_an_image_without_data) {
  const std::vector<std::uint8_t> png = png_of(*sample(7, 5));
  const std::string truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
  // The truncated file still begins like a proper PNG, and the last entry is the bare eight-byte
  // PNG signature. Both get past a check of the leading bytes, so the failure has to come from
  // decoding the rest.
  const std::string cases[] = {"", "not an image at all", truncated, std::string(1, '\x89') + "PNG\r\n\x1a\n"};
  for (const std::string& bytes : cases) {
    EXPECT_FALSE(Image_ARGB_32::create(bytes.data(), bytes.size())->has_data());
    const std::string text =
        Kaldo_pelltide::Common::base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
    EXPECT_FALSE(Image_ARGB_32::create(text)->has_data());
  }
  // A null pointer is refused even though the length claims ten bytes. The text on the next line
  // uses a character outside the base64 alphabet.
  EXPECT_FALSE(Image_ARGB_32::create(nullptr, 10)->has_data());
  EXPECT_FALSE(Image_ARGB_32::create(std::string("!!!!"))->has_data());
}

// Encoded images contain zero bytes, so the result is built from the string's iterators, which
// keep its full length, and not from a C string.
std::vector<std::uint8_t> decoded_base64(const std::string& text) {
  const std::string bytes = Kaldo_pelltide::Common::base64_decode(text);
  return {bytes.begin(), bytes.end()};
}

TEST(Image_ARGB_32, encoded_data_png_is_exact_and_unknown_types_fail) {
  Image original = sample(9, 4);
  std::string text;
  ASSERT_TRUE(original->get_encoded_data(SkImageEncoder::kPNG_Type, text));
  const std::vector<std::uint8_t> png = decoded_base64(text);
  EXPECT_EQ(SkImageDecoder::GetFormat(png.data(), png.size()), SkImageDecoder::kPNG_Format);
  EXPECT_EQ(image_argb_32_bytes_of(*Image_ARGB_32::create(text)), image_argb_32_bytes_of(*original));

  // The string starts non-empty so that the check after the failed call shows it was cleared. A
  // caller that ignores the return value then finds no stale data.
  text = "left over";
  EXPECT_FALSE(original->get_encoded_data(7, text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(Image_ARGB_32::create()->get_encoded_data(SkImageEncoder::kPNG_Type, text));
}

// The result is the largest difference found at any pixel, so one bad pixel is enough to raise it.
// The loops follow the size of the first image; the second must be at least as large.
int worst_difference(const Image_ARGB_32& a, const Image_ARGB_32& b) {
  const Rgba_image one = pixels_of(a), two = pixels_of(b);
  int worst = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      worst = std::max(worst, Kaldo_pelltide::Test_support::channel_difference(one.at(x, y), two.at(x, y)));
  return worst;
}

// The JSON form once wrote JPEG at quality 0, which turned a picture into
// blocks; a round trip now stays close to the original.
TEST(Image_ARGB_32, encoded_data_jpeg_round_trip_keeps_the_picture) {
  // The picture is a smooth opaque gradient: JPEG has no alpha channel and handles gentle slopes
  // well. Red runs from 40 to 195, green from 200 down to 76 and blue from 90 to 152, so no
  // channel touches 0 or 255, where clipping could hide an error.
  Image original = Image_ARGB_32::create(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      set_pixel(*original, x, y, Rgba{std::uint8_t(40 + 5 * x), std::uint8_t(200 - 4 * y), std::uint8_t(90 + x + y), 255});
  std::string text;
  ASSERT_TRUE(original->get_encoded_data(SkImageEncoder::kJPEG_Type, text));
  const std::vector<std::uint8_t> jpeg = decoded_base64(text);
  EXPECT_EQ(SkImageDecoder::GetFormat(jpeg.data(), jpeg.size()), SkImageDecoder::kJPEG_Format);
  Image decoded = Image_ARGB_32::create(text);
  ASSERT_TRUE(decoded->has_data());
  EXPECT_LE(worst_difference(*original, *decoded), 4);
  // The same picture at quality 0 is far off: the bound above tells them apart.
  SkDynamicMemoryWStream lowest;
  // This encodes directly through the encoder, because get_encoded_data takes no quality argument.
  // The low-quality result must differ by more than 10, well clear of the limit of 4.
  ASSERT_TRUE(SkImageEncoder::EncodeStream(&lowest, *original->get_sk_bitmap(), SkImageEncoder::kJPEG_Type, 0));
  EXPECT_GT(worst_difference(*original, *Image_ARGB_32::create(lowest.bytes().data(), lowest.bytes().size())), 10);
}

TEST(Image_ARGB_32, checksum_is_adler_32_of_the_pixels) {
  Image one = Image_ARGB_32::create(1, 1);
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  one->set_pixel_data(bytes, 4);
  // Worked by hand: the first sum starts at 1 and becomes 2, 4, 7, 11. The second adds up those
  // values from 0: 2, 6, 13, 24. The second sum goes into the high 16 bits.
  EXPECT_EQ(one->checksum(), (24u << 16) | 11u);
  // Large enough for the sums to be folded many times, with every byte value.
  Image big = sample(1000, 700);
  const std::vector<std::uint8_t> pixels = image_argb_32_bytes_of(*big);
  EXPECT_EQ(big->checksum(), adler32(1, pixels.data(), uInt(pixels.size())));
  Image white = Image_ARGB_32::create(512, 512);
  // With 1048576 bytes of 255 the sums grow as fast as they can, so an implementation that reduces
  // them modulo 65521 too rarely would overflow here first.
  white->fill(255, 255, 255, 255);
  const std::vector<std::uint8_t> ones = image_argb_32_bytes_of(*white);
  EXPECT_EQ(white->checksum(), adler32(1, ones.data(), uInt(ones.size())));
}

// Which changes make the next checksum a fresh one and which leave the
// cached value in place.
TEST(Image_ARGB_32, checksum_cache_cleared_by_the_changes_that_clear_it) {
  struct Case {
    const char* change;
    std::function<void(Image_ARGB_32&)> apply;
    bool computed_anew;
  };
  // Sixteen bytes cover the whole 2 x 2 image that each case starts from.
  const std::uint8_t other_bytes[16] = {9, 9, 9, 9, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6};
  // The lambdas below hold the patch by reference, so it has to outlive the loop that runs them.
  // Its colour differs from the red fill, so that drawing or copying it alters the bytes.
  Image patch = Image_ARGB_32::create(1, 1);
  patch->fill(10, 20, 30, 255);
  const Case cases[] = {
      {"set_pixel_data", [&](Image_ARGB_32& i) { i.set_pixel_data(other_bytes, 16); }, true},
      {"draw_other_image_into_image", [&](Image_ARGB_32& i) { i.draw_other_image_into_image(*patch, 0, 0, 0, 0); },
       true},
      {"scale", [](Image_ARGB_32& i) { i.scale(4, 4); }, true},
      {"convert_to_halo", [](Image_ARGB_32& i) { i.convert_to_halo(1); }, true},
      {"swap_red_and_blue_", [](Image_ARGB_32& i) { i.swap_red_and_blue_(i.get_sk_bitmap()); }, true},
      {"set_from_sk_bitmap", [](Image_ARGB_32& i) { i.set_from_sk_bitmap(Image_ARGB_32::create(3, 3)->get_sk_bitmap()); },
       true},
      {"fill", [](Image_ARGB_32& i) { i.fill(1, 2, 3, 255); }, false},
      {"substitute_colors",
       [](Image_ARGB_32& i) { i.substitute_colors({255, 200, 0, 0}, {255, 0, 0, 9}); }, false},
      {"copy_other_image_data_into_image",
       [&](Image_ARGB_32& i) { i.copy_other_image_data_into_image(*patch, 4); }, false},
  };
  // Each case gets its own image, so neither pixels nor a cached checksum carry over from the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Image image = Image_ARGB_32::create(2, 2);
    image->fill(200, 0, 0, 255);
    // This first call is what puts a value in the cache. Without it the later checksum would be
    // computed anew in every case, and the entries marked false would fail.
    const std::uint32_t before = image->checksum();
    c.apply(*image);
    const std::vector<std::uint8_t> now = image_argb_32_bytes_of(*image);
    const std::uint32_t fresh = adler32(1, now.data(), uInt(now.size()));
    // Should a change leave the Adler-32 as it was, the cached and the fresh value would be equal
    // and the next check would prove nothing, so the case stops here.
    ASSERT_NE(fresh, before);
    EXPECT_EQ(image->checksum(), c.computed_anew ? fresh : before);
  }
}

TEST(Image_ARGB_32, fill_premultiplies_with_rounding) {
  struct Case {
    std::uint8_t r, g, b, a;
    Rgba stored;
  };
  // The stored channel is colour * alpha / 255 rounded to nearest: 127 * 77 / 255 is 38.3 and
  // gives 38, while 3 * 77 / 255 is 0.9 and gives 1. Alpha 0 turns the colour to zero as well.
  const Case cases[] = {{255, 0, 0, 128, {128, 0, 0, 128}},
                        {10, 20, 30, 255, {10, 20, 30, 255}},
                        {200, 100, 1, 0, {0, 0, 0, 0}},
                        {255, 127, 3, 77, {77, 38, 1, 77}}};
  for (const Case& c : cases) {
    Image image = Image_ARGB_32::create(3, 2);
    image->fill(c.r, c.g, c.b, c.a);
    EXPECT_TRUE(region_is(pixels_of(*image), Pixel_box{0, 0, 3, 2}, c.stored));
  }
}

TEST(Image_ARGB_32, substitute_colors_replaces_exact_stored_matches) {
  Image image = Image_ARGB_32::create(3, 1);
  set_pixel(*image, 0, 0, Rgba{255, 0, 0, 255});
  // One step away from the searched red, this pixel must survive the substitution, which shows
  // that matching has no tolerance.
  set_pixel(*image, 1, 0, Rgba{254, 0, 0, 255});
  set_pixel(*image, 2, 0, Rgba{255, 0, 0, 255});
  // Colours are passed here as alpha, red, green, blue, unlike fill, which takes alpha last. The
  // replacement is premultiplied and rounded down: green 255 at alpha 128 is stored as 127, where
  // fill would store 128.
  image->substitute_colors({255, 255, 0, 0}, {128, 0, 255, 0});
  const Rgba_image got = pixels_of(*image);
  EXPECT_EQ(got.at(0, 0), (Rgba{0, 127, 0, 128}));
  EXPECT_EQ(got.at(1, 0), (Rgba{254, 0, 0, 255}));
  EXPECT_EQ(got.at(2, 0), (Rgba{0, 127, 0, 128}));
  // A translucent colour matches only in its premultiplied form.
  image->substitute_colors({128, 0, 255, 0}, {255, 1, 2, 3});
  // Nothing changes because the searched colour is compared as given: its green of 255 is not the
  // stored 127. The next call searches for 127 and does match.
  EXPECT_EQ(pixels_of(*image).at(0, 0), (Rgba{0, 127, 0, 128}));
  // Truncation: even an opaque colour loses a little.
  image->substitute_colors({128, 0, 127, 0}, {255, 1, 2, 3});
  // Opaque 1, 2, 3 comes out as 0, 1, 2. That fits colour * alpha / 256 rounded down, for instance
  // 3 * 255 / 256 = 2.98, which gives 2.
  EXPECT_EQ(pixels_of(*image).at(0, 0), (Rgba{0, 1, 2, 255}));
}

TEST(Image_ARGB_32, pixel_data_copies_stay_inside_the_pixels) {
  Image image = Image_ARGB_32::create(2, 1);
  std::vector<std::uint8_t> source(64, 7);
  // The image holds 2 * 1 * 4 = 8 bytes and is offered 64, so the copy must stop at the end of the
  // pixels.
  image->set_pixel_data(source.data(), source.size());
  EXPECT_EQ(image_argb_32_bytes_of(*image), std::vector<std::uint8_t>(8, 7));
  std::vector<std::uint8_t> out(64, 0);
  image->copy_pixel_data(out.data(), out.size());
  // Index 7 is the last byte of the image and index 8 the first one past it, which must keep the
  // zero it was given.
  EXPECT_EQ(out[7], 7);
  EXPECT_EQ(out[8], 0);
  Image_ARGB_32::create()->set_pixel_data(source.data(), source.size());
}

TEST(Image_ARGB_32, copy_other_image_data_checks_the_offset) {
  Image target = Image_ARGB_32::create(4, 1);
  Image other = Image_ARGB_32::create(2, 1);
  other->fill(1, 2, 3, 255);
  // Offsets count bytes, not pixels. The target has 16 bytes and the other image 8, so 8 is the
  // last offset that fits: 9 + 8 = 17 runs past the end.
  EXPECT_FALSE(target->copy_other_image_data_into_image(*other, 9));
  EXPECT_FALSE(target->copy_other_image_data_into_image(*other, -1));
  // A refused copy must write nothing at all, not even the part that would have fitted.
  EXPECT_EQ(image_argb_32_bytes_of(*target), std::vector<std::uint8_t>(16, 0));
  EXPECT_TRUE(target->copy_other_image_data_into_image(*other, 8));
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 255, 1, 2, 3, 255};
  EXPECT_EQ(image_argb_32_bytes_of(*target), expected);
}

TEST(Image_ARGB_32, draw_other_image_places_its_top_left_corner) {
  Image target = Image_ARGB_32::create(8, 4);
  Image other = Image_ARGB_32::create(2, 2);
  other->fill(0, 0, 255, 255);
  // One red corner in a blue square makes the image's orientation visible, so a flipped or shifted
  // drawing would be caught.
  set_pixel(*other, 0, 0, Rgba{255, 0, 0, 255});
  // The first two numbers are top and then left: 2, 5 puts the corner at x = 5, y = 2.
  ASSERT_TRUE(target->draw_other_image_into_image(*other, 2, 5, 0, 0));
  const Rgba_image got = pixels_of(*target);
  EXPECT_EQ(got.at(5, 2), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(got.at(6, 3), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(Kaldo_pelltide::Test_support::coverage(got, Kaldo_pelltide::Test_support::is_inked), 4u);
  // Clipped at the edge; source over keeps what a translucent pixel lets through.
  Image half = Image_ARGB_32::create(2, 2);
  half->fill(0, 255, 0, 128);
  // Drawn at top 3, left 6 in a target 4 rows high, the lower row of the 2 x 2 image falls outside
  // and is dropped. Pixel (6, 3) was opaque blue, so it keeps 255 * (255 - 128) / 255 = 127 of it
  // under the new green of 128.
  ASSERT_TRUE(target->draw_other_image_into_image(*half, 3, 6, 0, 0));
  EXPECT_TRUE(pixel_is(pixels_of(*target), 6, 3, Rgba{0, 128, 127, 255}, 1));
  EXPECT_FALSE(Image_ARGB_32::create()->draw_other_image_into_image(*other, 0, 0, 0, 0));
  EXPECT_FALSE(target->draw_other_image_into_image(*Image_ARGB_32::create(std::shared_ptr<SkBitmap>()), 0, 0, 0, 0));
}

TEST(Image_ARGB_32, scale_resamples_into_a_new_bitmap) {
  auto shared = std::make_shared<SkBitmap>();
  shared->setConfig(SkBitmap::kARGB_8888_Config, 2, 2);
  ASSERT_TRUE(shared->allocPixels());
  shared->eraseARGB(255, 10, 200, 30);
  Image image = Image_ARGB_32::create(shared);
  // The current size, a zero side and a negative side must all be ignored. Comparing the bitmap
  // pointers shows that no new bitmap was made, which equal pixels alone would not.
  for (const auto& size : {std::pair<int, int>{2, 2}, {0, 10}, {10, -1}}) {
    image->scale(size.first, size.second);
    EXPECT_EQ(image->get_sk_bitmap(), shared);
  }
  image->scale(6, 3);
  EXPECT_EQ(image->width(), 6);
  EXPECT_EQ(image->height(), 3);
  EXPECT_TRUE(region_is(pixels_of(*image), Pixel_box{0, 0, 6, 3}, Rgba{10, 200, 30, 255}, 1));
  // The creator's bitmap is left as it was.
  EXPECT_EQ(shared->width(), 2);
  // Bilinear: between a black and a white column the middle is grey.
  Image two = Image_ARGB_32::create(2, 1);
  two->fill(255, 255, 255, 255);
  set_pixel(*two, 0, 0, Rgba{0, 0, 0, 255});
  two->scale(4, 1);
  const Rgba_image got = pixels_of(*two);
  // Strict increase across the four columns rules out nearest sampling, which would give two equal
  // black columns followed by two equal white ones.
  EXPECT_LT(got.at(0, 0).r, got.at(1, 0).r);
  EXPECT_LT(got.at(1, 0).r, got.at(2, 0).r);
  EXPECT_LT(got.at(2, 0).r, got.at(3, 0).r);
}

// Alpha of each pixel of a halo, row by row.
std::vector<int> halo_alphas(const Image_ARGB_32& image) {
  std::vector<int> alphas;
  const Rgba_image got = pixels_of(image);
  for (int y = 0; y < got.height(); ++y)
    for (int x = 0; x < got.width(); ++x) {
      const Rgba c = got.at(x, y);
      // A halo pixel is white scaled by its alpha, so its four bytes are equal. This check is what
      // allows the tests to describe a halo by one number per pixel.
      EXPECT_TRUE(c.r == c.a && c.g == c.a && c.b == c.a) << "not premultiplied white at " << x << ", " << y;
      alphas.push_back(c.a);
    }
  return alphas;
}

TEST(Image_ARGB_32, halo_grows_and_softens_the_shape) {
  Image dot = Image_ARGB_32::create(9, 9);
  set_pixel(*dot, 4, 4, Rgba{20, 40, 60, 255});
  ASSERT_TRUE(dot->convert_to_halo(2));
  // The numbers fit a spread by one pixel followed by a blur of radius 1. The dot becomes a 3 x 3
  // square of 255; averaging along x gives 85, 170, 255, 170, 85, and averaging along y gives 28,
  // 56, 85, 56, 28 in the outer row, each division rounded down.
  const std::vector<int> expected = {
      0, 0, 0, 0,   0,   0,   0,  0, 0,  //
      0, 0, 0, 0,   0,   0,   0,  0, 0,  //
      0, 0, 28, 56, 85,  56,  28, 0, 0,  //
      0, 0, 56, 113, 170, 113, 56, 0, 0,  //
      0, 0, 85, 170, 255, 170, 85, 0, 0,  //
      0, 0, 56, 113, 170, 113, 56, 0, 0,  //
      0, 0, 28, 56, 85,  56,  28, 0, 0,  //
      0, 0, 0, 0,   0,   0,   0,  0, 0,  //
      0, 0, 0, 0,   0,   0,   0,  0, 0};
  EXPECT_EQ(halo_alphas(*dot), expected);

  // Rows wrap around: the window of the last pixel holds the first.
  Image row = Image_ARGB_32::create(4, 1);
  set_pixel(*row, 0, 0, Rgba{0, 0, 0, 255});
  ASSERT_TRUE(row->convert_to_halo(2));
  // Spreading pixel 0 by one reaches pixel 3 around the edge: 255, 255, 0, 255. A wrapped average
  // of three then gives 255 for the first and 510 / 3 = 170 for the others.
  EXPECT_EQ(halo_alphas(*row), (std::vector<int>{255, 170, 170, 170}));

  // Size 0 keeps the shape; NaN counts as 0.
  for (float size : {0.0f, std::nanf("")}) {
    Image shape = Image_ARGB_32::create(3, 1);
    set_pixel(*shape, 0, 0, Rgba{100, 0, 0, 100});
    set_pixel(*shape, 2, 0, Rgba{255, 255, 255, 255});
    ASSERT_TRUE(shape->convert_to_halo(size));
    EXPECT_EQ(halo_alphas(*shape), (std::vector<int>{100, 0, 255}));
  }
  // A huge size: every pixel sees the whole image.
  Image wide = Image_ARGB_32::create(3, 2);
  set_pixel(*wide, 1, 1, Rgba{0, 0, 0, 255});
  // 1e30 lies far beyond the range of int, and converting such a float directly is undefined in
  // C++. The single opaque pixel must reach all six.
  ASSERT_TRUE(wide->convert_to_halo(1e30f));
  EXPECT_EQ(halo_alphas(*wide), std::vector<int>(6, 255));

  EXPECT_FALSE(Image_ARGB_32::create()->convert_to_halo(2));
}

TEST(Image_ARGB_32, copies_are_deep_and_shared_bitmaps_are_shared) {
  Image original = sample(5, 3);
  const std::vector<std::uint8_t> before = image_argb_32_bytes_of(*original);
  const std::uint32_t sum = original->checksum();
  Image copy = original->clone();
  // The checksum of the original was taken before the copy, and the clone must report the same
  // value for its equal pixels.
  EXPECT_EQ(copy->checksum(), sum);
  copy->fill(1, 1, 1, 255);
  EXPECT_EQ(image_argb_32_bytes_of(*original), before);

  Image assigned = Image_ARGB_32::create();
  *assigned = *original;
  EXPECT_EQ(image_argb_32_bytes_of(*assigned), before);
  // Equal bytes would also result from sharing one bitmap; distinct pointers show that assignment
  // made its own.
  EXPECT_NE(assigned->get_sk_bitmap(), original->get_sk_bitmap());
  *assigned = *Image_ARGB_32::create();  // nothing to copy: unchanged
  EXPECT_EQ(image_argb_32_bytes_of(*assigned), before);

  // In contrast to clone and assignment, building from a bitmap pointer shares it, so the fill
  // below is seen through the original as well.
  Image sharing = Image_ARGB_32::create(original->get_sk_bitmap());
  sharing->fill(9, 9, 9, 255);
  EXPECT_EQ(pixels_of(*original).at(0, 0), (Rgba{9, 9, 9, 255}));
  Image empty = Image_ARGB_32::create();
  EXPECT_FALSE(empty->set_from_sk_bitmap(nullptr));
  // A bitmap with neither a size nor pixels is refused just like a null pointer, and the valid one
  // afterwards is adopted by pointer, not copied.
  EXPECT_FALSE(empty->set_from_sk_bitmap(std::make_shared<SkBitmap>()));
  EXPECT_TRUE(empty->set_from_sk_bitmap(original->get_sk_bitmap()));
  EXPECT_EQ(empty->get_sk_bitmap(), original->get_sk_bitmap());
}

TEST(Image_ARGB_32, mirrored_bitmap_and_byte_order) {
  Image image = Image_ARGB_32::create(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) set_pixel(*image, x, y, Rgba{std::uint8_t(10 * y + x), 1, 2, 255});
  std::shared_ptr<SkBitmap> mirrored = image->create_mirrored_bitmap_();
  ASSERT_FALSE(mirrored->drawsNothing());
  // Rows swap top to bottom while columns stay put. Red holds 10 * y + x, so the mirrored pixel
  // (1, 0) must show 10 * 2 + 1 = 21, the value from the bottom row.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(mirrored->getAddr(x, y)[0], 10 * (2 - y) + x);
  EXPECT_TRUE(Image_ARGB_32::create()->create_mirrored_bitmap_()->drawsNothing());

  Image_ARGB_32::convert_to_BGRA(image->get_sk_bitmap());
  // The conversion works in place on the shared bitmap and exchanges the first and third byte: 21,
  // 1, 2 becomes 2, 1, 21, with green and alpha untouched.
  EXPECT_EQ(pixels_of(*image).at(1, 2), (Rgba{2, 1, 21, 255}));
  Image_ARGB_32::convert_to_BGRA(nullptr);
}

// Each test gets a directory of its own, removed afterwards with whatever it contains, so tests
// run side by side do not meet in the file system.
class Image_ARGB_32_files : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "hal_image_XXXXXX").string();
    // mkdtemp replaces the six X characters in the buffer itself, so it needs writable memory, and
    // the pattern holds the real name only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(Image_ARGB_32_files, save_then_load) {
  Image original = sample(6, 4);
  const std::string path = (dir_ / "image.png").string();
  ASSERT_TRUE(original->save(path));
  Image loaded = Image_ARGB_32::create();
  ASSERT_TRUE(loaded->load(path));
  EXPECT_EQ(image_argb_32_bytes_of(*loaded), image_argb_32_bytes_of(*original));
  EXPECT_EQ(loaded->get_sk_bitmap()->config(), SkBitmap::kARGB_8888_Config);

  // The file written above still exists at this path, so the refusal is due to the image having no
  // data and not to the path.
  EXPECT_FALSE(Image_ARGB_32::create()->save(path));
  EXPECT_FALSE(original->save((dir_ / "missing" / "image.png").string()));
  EXPECT_FALSE(loaded->load((dir_ / "missing.png").string()));
  // After a failed load the image must still hold the pixels it had, so a caller can keep using
  // it.
  EXPECT_EQ(image_argb_32_bytes_of(*loaded), image_argb_32_bytes_of(*original));
}

}  // namespace
