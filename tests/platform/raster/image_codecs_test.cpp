// SkImageDecoder and SkImageEncoder: round trips, BMP fixtures of every
// kind written by tests/platform/data/make_bmp_fixtures.py, truncated and
// corrupt input, the preferred configuration and the bounds mode.
#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_image_encoder.h"

#include <gtest/gtest.h>

#include "test_data_dir.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/raster/sk_stream.h"
#include "tests/platform/raster/raster_pixels.h"

namespace {

using namespace Kaldo_pelltide::Test_support;

std::string data_path(const std::string& name) { return std::string(PELLTIDE_TEST_DATA) + "/" + name; }

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 7 × 5 premultiplied bitmap of distinct bytes, translucent in places.
SkBitmap sample() {
  SkBitmap b = make_bitmap(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      // Alpha is 255 where x + y divides by 3 and otherwise 40 + 30x, at most 220. The other bytes
      // are fractions of alpha and so never exceed it, as premultiplied data requires: at (2, 2)
      // alpha is 100 and the bytes are 28, 40 and 50.
      const unsigned a = (x + y) % 3 == 0 ? 255 : 40 + 30 * x;
      b.getAddr(x, y)[0] = std::uint8_t(a * x / 7);
      b.getAddr(x, y)[1] = std::uint8_t(a * y / 5);
      b.getAddr(x, y)[2] = std::uint8_t(a / 2);
      b.getAddr(x, y)[3] = std::uint8_t(a);
    }
  return b;
}

std::vector<std::uint8_t> encode(const SkBitmap& b, int type, int quality = 100) {
  SkDynamicMemoryWStream out;
  // A failed encode is reported but does not stop the test; the caller then gets whatever bytes
  // were written.
  EXPECT_TRUE(SkImageEncoder::EncodeStream(&out, b, type, quality));
  return out.bytes();
}

TEST(SkImageCodecs, png_round_trip_keeps_premultiplied_bytes) {
  const SkBitmap original = sample();
  const std::vector<std::uint8_t> png = encode(original, SkImageEncoder::kPNG_Type);
  SkImageDecoder::Format format = SkImageDecoder::kUnknown_Format;
  SkBitmap decoded;
  ASSERT_TRUE(SkImageDecoder::DecodeMemory(png.data(), png.size(), &decoded, SkBitmap::kNo_Config,
                                           SkImageDecoder::kDecodePixels_Mode, &format));
  EXPECT_EQ(format, SkImageDecoder::kPNG_Format);
  ASSERT_EQ(decoded.config(), SkBitmap::kARGB_8888_Config);
  // PNG stores colours that are not premultiplied, so encoding divides by alpha and decoding
  // multiplies again, and both must round to nearest to come back exactly: 28 at alpha 100 is
  // stored as 71, and 71 × 100 / 255 = 27.8 gives 28.
  EXPECT_EQ(image_of(decoded).bytes(), image_of(original).bytes());
}

TEST(SkImageCodecs, jpeg_round_trip_within_tolerance) {
  SkBitmap original = make_bitmap(16, 16);
  // Two flat halves meet at x = 8. JPEG loses detail mainly around such an edge, so the checks
  // below cover columns 0 to 4 and 11 to 15 and leave out the six between.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) std::memcpy(original.getAddr(x, y), x < 8 ? "\xC0\x40\x20\xFF" : "\x20\x80\xE0\xFF", 4);
  const std::vector<std::uint8_t> jpeg = encode(original, SkImageEncoder::kJPEG_Type, 100);
  SkBitmap decoded;
  ASSERT_TRUE(SkImageDecoder::DecodeMemory(jpeg.data(), jpeg.size(), &decoded));
  EXPECT_EQ(SkImageDecoder::GetFormat(jpeg.data(), jpeg.size()), SkImageDecoder::kJPEG_Format);
  const Rgba_image got = image_of(decoded);
  // Away from the colour edge, quality 100 stays within 4 of each channel.
  EXPECT_TRUE(region_is(got, Pixel_box{0, 0, 5, 16}, Rgba{0xC0, 0x40, 0x20, 0xFF}, 4));
  EXPECT_TRUE(region_is(got, Pixel_box{11, 0, 16, 16}, Rgba{0x20, 0x80, 0xE0, 0xFF}, 4));
  // Lower quality, smaller file.
  EXPECT_LT(encode(original, SkImageEncoder::kJPEG_Type, 10).size(), jpeg.size());
}

TEST(SkImageCodecs, files_preferred_configurations_and_bounds) {
  const std::string dir = ::testing::TempDir() + "/platform_codecs";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/sample.png";
  ASSERT_TRUE(SkImageEncoder::EncodeFile(path.c_str(), sample(), SkImageEncoder::kPNG_Type, 100));
  SkBitmap bounds;
  ASSERT_TRUE(SkImageDecoder::DecodeFile(path.c_str(), &bounds, SkBitmap::kNo_Config,
                                         SkImageDecoder::kDecodeBounds_Mode));
  EXPECT_EQ(bounds.width(), 7);
  EXPECT_EQ(bounds.height(), 5);
  // The bounds mode sets the size but allocates no pixels, so the bitmap still counts as null.
  EXPECT_TRUE(bounds.isNull());
  SkBitmap rgb;
  ASSERT_TRUE(SkImageDecoder::DecodeFile(path.c_str(), &rgb, SkBitmap::kRGB_565_Config));
  EXPECT_EQ(rgb.config(), SkBitmap::kRGB_565_Config);
  EXPECT_FALSE(rgb.isNull());
  // A failed decode must leave the caller's bitmap alone; its width of 1 would show a change.
  SkBitmap untouched = make_bitmap(1, 1);
  EXPECT_FALSE(SkImageDecoder::DecodeFile((dir + "/missing.png").c_str(), &untouched));
  EXPECT_EQ(untouched.width(), 1);
  // Types other than JPEG (0) and PNG (1) have no encoder.
  SkDynamicMemoryWStream out;
  EXPECT_FALSE(SkImageEncoder::EncodeStream(&out, sample(), 7, 100));
  EXPECT_FALSE(SkImageEncoder::Create(7));
  // Checked before the encodes below, which use the same stream: an unknown type must fail without
  // writing a byte.
  EXPECT_EQ(out.bytesWritten(), 0u);
  EXPECT_FALSE(SkImageEncoder::EncodeStream(&out, SkBitmap(), SkImageEncoder::kPNG_Type, 100));
  // An 8-bit source encodes through 32 bits.
  SkBitmap alpha;
  sample().copyTo(&alpha, SkBitmap::kA8_Config);
  EXPECT_TRUE(SkImageEncoder::EncodeStream(&out, alpha, SkImageEncoder::kPNG_Type, 100));
}

TEST(SkImageCodecs, truncated_and_foreign_bytes_fail) {
  const std::vector<std::uint8_t> png = encode(sample(), SkImageEncoder::kPNG_Type);
  SkBitmap big = make_bitmap(64, 64);
  // The product wraps at 32 bits, and the shift by 8 happens before the OR, so the noise fills the
  // lower 24 bits and alpha stays 255. Varied pixels give the JPEG enough data for a cut to
  // matter.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) *big.getAddr32(x, y) = 0xFF000000u | std::uint32_t(x * 4013 + y * 7919) * 2654435761u >> 8;
  const std::vector<std::uint8_t> jpeg = encode(big, SkImageEncoder::kJPEG_Type, 90);
  const std::vector<std::uint8_t> bmp = read_file(data_path("rgb24_bottom_up.bmp"));
  for (const auto* bytes : {&png, &jpeg, &bmp}) {
    // Half the bytes cuts into the image itself, while three bytes less takes only the end: part
    // of the PNG's last checksum, or the JPEG's end marker and one byte before it. Both must fail
    // rather than yield a partly filled image.
    for (const std::size_t keep : {bytes->size() / 2, bytes->size() - 3}) {
      SkBitmap b;
      EXPECT_FALSE(SkImageDecoder::DecodeMemory(bytes->data(), keep, &b)) << keep << " of " << bytes->size();
    }
  }
  // The text opens with a GIF signature, which no decoder here accepts.
  const char text[] = "GIF89a not supported, nor plain text";
  SkBitmap b;
  EXPECT_FALSE(SkImageDecoder::DecodeMemory(text, sizeof text, &b));
  EXPECT_FALSE(SkImageDecoder::DecodeMemory(nullptr, 0, &b));
  SkMemoryStream stream(png.data(), png.size());
  // The whole PNG decodes from a stream into the bitmap that the failed calls above were given, so
  // their failures leave it usable.
  EXPECT_TRUE(SkImageDecoder::DecodeStream(&stream, &b));
}

TEST(SkImageCodecs, bmp_fixtures) {
  // These channels are all 0 or 255, which every format in the table keeps exactly, so only the
  // last pixel needs a value for each file.
  const Rgba top[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  const Rgba bottom_left[2] = {{255, 255, 255, 255}, {0, 0, 0, 255}};
  struct Case {
    const char* file;
    Rgba last;  // the bottom-right pixel, (10, 20, 30) as the format keeps it
  };
  // Halved alpha gives 10 × 128 / 255 ≈ 5, and likewise 10 and 15. With 5 bits, 10, 20 and 30
  // become 1, 2 and 3 of 31, which scale back by 255 / 31 to 8, 16 and 25.
  const Case cases[] = {
      {"rgb24_bottom_up.bmp", {10, 20, 30, 255}},
      {"rgb24_top_down.bmp", {10, 20, 30, 255}},
      {"rgb32_bottom_up.bmp", {10, 20, 30, 255}},  // the unused fourth byte is no alpha
      {"rgb32_top_down.bmp", {10, 20, 30, 255}},
      {"argb32_bitfields_v4.bmp", {5, 10, 15, 128}},  // alpha 128, premultiplied
      {"rgb16_555.bmp", {8, 16, 25, 255}},          // 5 bits a channel
      {"indexed8.bmp", {10, 20, 30, 255}},
      {"indexed4.bmp", {10, 20, 30, 255}},
      {"core_rgb24.bmp", {10, 20, 30, 255}},
  };
  for (const Case& c : cases) {
    SkBitmap b;
    SkImageDecoder::Format format;
    ASSERT_TRUE(SkImageDecoder::DecodeFile(data_path(c.file).c_str(), &b, SkBitmap::kNo_Config,
                                           SkImageDecoder::kDecodePixels_Mode, &format))
        << c.file;
    EXPECT_EQ(format, SkImageDecoder::kBMP_Format);
    ASSERT_EQ(b.width(), 3) << c.file;
    ASSERT_EQ(b.height(), 2) << c.file;
    const Rgba_image image = image_of(b);
    // Row 0 is the top of the picture for every file, so the bottom-up and top-down fixtures must
    // decode to the same image.
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(pixel_is(image, x, 0, top[x])) << c.file;
    for (int x = 0; x < 2; ++x) EXPECT_TRUE(pixel_is(image, x, 1, bottom_left[x])) << c.file;
    EXPECT_TRUE(pixel_is(image, 2, 1, c.last)) << c.file;
  }
  for (const char* broken : {"broken_truncated_rows.bmp", "broken_pixel_offset.bmp", "broken_too_wide.bmp",
                             "broken_run_length.bmp", "broken_zero_height.bmp"}) {
    SkBitmap b;
    EXPECT_FALSE(SkImageDecoder::DecodeFile(data_path(broken).c_str(), &b)) << broken;
  }
}

}  // namespace
