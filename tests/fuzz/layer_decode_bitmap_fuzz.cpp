// Fuzzes the decoding of tile and host images a layer is handed: the result
// is null or a 32-bit bitmap with pixels, within the layer's bitmap cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map_renderer/layers/layer.h"
#include "platform/raster/sk_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Kaldo_pelltide::Map_renderer::Layer;
  const auto bitmap = Layer::decode_bitmap_(data, static_cast<std::ptrdiff_t>(size));
  if (!bitmap) return 0;
  const std::int64_t width = bitmap->width();
  const std::int64_t height = bitmap->height();
  if (width <= 0 || height <= 0 || width > Layer::max_bitmap_dimension || height > Layer::max_bitmap_dimension ||
      width * height > Layer::max_bitmap_pixels) {
    std::abort();
  }
  if (bitmap->bytesPerPixel() != 4 || bitmap->isNull() || bitmap->getSize() < std::size_t(width * height * 4)) {
    std::abort();
  }
  // Every pixel is readable.
  const auto* pixels = static_cast<const std::uint8_t*>(bitmap->getPixels());
  volatile std::uint8_t sink = pixels[0] ^ pixels[bitmap->getSize() - 1];
  static_cast<void>(sink);
  return 0;
}
