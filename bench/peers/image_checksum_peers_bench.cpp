// The image checksum against zlib's adler32 on the same 4 MB of pixels (a
// 1024 × 1024 image of noise): the engine as a caller meets it, a fresh image
// over the shared bitmap asked for its checksum, so nothing is cached.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/peers/side_by_side.h"
#include "hal/image/image_argb_32.h"
#include "platform/raster/sk_bitmap.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
using Kaldo_pelltide::HAL::Image_ARGB_32;

void BM_image_checksum_4_MB(benchmark::State& state) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, 1024, 1024);
  if (!bitmap->allocPixels()) std::abort();
  auto* pixels = static_cast<std::uint8_t*>(bitmap->getPixels());
  std::uint32_t seed = 2024;
  for (std::size_t i = 0; i < bitmap->getSize(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    pixels[i] = std::uint8_t(seed >> 24);
  }
  const uInt length = uInt(bitmap->getSize());
  if (Image_ARGB_32::create(bitmap)->checksum() != adler32(1, pixels, length)) std::abort();
  std::uint64_t check = 0;
  Bench::side_by_side(
      state, [&] { check += Image_ARGB_32::create(bitmap)->checksum(); },
      [&] { check += adler32(1, pixels, length); });
  benchmark::DoNotOptimize(check);
}

}  // namespace

BENCHMARK(BM_image_checksum_4_MB)->Unit(benchmark::kMillisecond);
