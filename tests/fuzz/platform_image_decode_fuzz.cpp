// Fuzzes the image decoders (PNG, JPEG, BMP) on any bytes: bounds first,
// then pixels, in the 32-bit and the 565 configuration. A decoded image must
// have the size its bounds announced and must encode and decode again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_image_encoder.h"
#include "platform/raster/sk_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SkBitmap bounds;
  const bool sized = SkImageDecoder::DecodeMemory(data, size, &bounds, SkBitmap::kNo_Config,
                                                  SkImageDecoder::kDecodeBounds_Mode);
  SkBitmap pixels;
  if (!SkImageDecoder::DecodeMemory(data, size, &pixels)) return 0;
  if (!sized || bounds.width() != pixels.width() || bounds.height() != pixels.height()) std::abort();
  SkBitmap rgb;
  if (!SkImageDecoder::DecodeMemory(data, size, &rgb, SkBitmap::kRGB_565_Config)) std::abort();
  // Small images only: a round trip of a huge one says nothing more.
  if (std::int64_t(pixels.width()) * pixels.height() > 1 << 16) return 0;
  SkDynamicMemoryWStream png;
  if (!SkImageEncoder::EncodeStream(&png, pixels, SkImageEncoder::kPNG_Type, 100)) std::abort();
  SkBitmap again;
  if (!SkImageDecoder::DecodeMemory(png.bytes().data(), png.bytes().size(), &again)) std::abort();
  return 0;
}
