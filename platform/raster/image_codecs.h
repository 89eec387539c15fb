// The image codecs behind SkImageDecoder and SkImageEncoder: PNG and JPEG
// through libpng and libjpeg, BMP by a reader of our own. Decoders check
// every size and offset against their input and the image cap
// (image_limits.h), fail on truncated input, and produce premultiplied
// 32-bit bitmaps. Reentrant: any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class SkBitmap;

namespace Kaldo_pelltide {
namespace Platform {

// Each decoder: false on anything but a whole image of its format. With
// bounds_only, out gets only the configuration (size), no pixels.
bool decode_png(const std::uint8_t* data, std::size_t size, SkBitmap* out, bool bounds_only);
bool decode_jpeg(const std::uint8_t* data, std::size_t size, SkBitmap* out, bool bounds_only);
// Uncompressed and bit-field BMPs of 1, 4, 8, 16, 24 and 32 bits per pixel,
// bottom-up or top-down; the high byte of 32-bit pixels without an alpha
// mask is unused (the image is opaque). Run-length and embedded images fail.
bool decode_bmp(const std::uint8_t* data, std::size_t size, SkBitmap* out, bool bounds_only);

// Encoders of a 32-bit bitmap with pixels: PNG keeps alpha (unpremultiplied),
// JPEG drops it (pixels as composed over black); quality 0–100 (JPEG only).
bool encode_png(const SkBitmap& bitmap, std::vector<std::uint8_t>& out);
bool encode_jpeg(const SkBitmap& bitmap, int quality, std::vector<std::uint8_t>& out);

}  // namespace Platform
}  // namespace Kaldo_pelltide
