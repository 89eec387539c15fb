// SkImageDecoder: decodes PNG, JPEG and BMP files, memory and streams into
// bitmaps, the format told by the leading bytes. Static, reentrant: any thread.
#pragma once

#include <cstddef>

#include "platform/raster/sk_bitmap.h"

class SkStream;

class SkImageDecoder {
 public:
  enum Mode { kDecodeBounds_Mode, kDecodePixels_Mode };
  enum Format { kUnknown_Format, kBMP_Format, kGIF_Format, kICO_Format, kJPEG_Format, kPNG_Format };

  // Decodes into bitmap (which is left as it was on failure). The decoded
  // configuration is 32-bit ARGB, premultiplied, unless prefConfig asks for
  // 565 or A8, to which the pixels are then converted. With
  // kDecodeBounds_Mode only the configuration and size are set. format (if
  // given) receives the format found. False for other formats, for images
  // beyond the image cap, and for truncated or corrupt input.
  static bool DecodeFile(const char* path, SkBitmap* bitmap, SkBitmap::Config prefConfig = SkBitmap::kNo_Config,
                         Mode mode = kDecodePixels_Mode, Format* format = nullptr);
  static bool DecodeMemory(const void* buffer, std::size_t size, SkBitmap* bitmap,
                           SkBitmap::Config prefConfig = SkBitmap::kNo_Config, Mode mode = kDecodePixels_Mode,
                           Format* format = nullptr);
  // Reads the stream to its end first; a memory stream is decoded whole, in place.
  static bool DecodeStream(SkStream* stream, SkBitmap* bitmap, SkBitmap::Config prefConfig = SkBitmap::kNo_Config,
                           Mode mode = kDecodePixels_Mode, Format* format = nullptr);
  // The format the leading bytes announce.
  static Format GetFormat(const void* buffer, std::size_t size);
};
