// SkImageDecoder: format detection and dispatch to the codecs.
#include "platform/raster/sk_image_decoder.h"

#include <cstdint>
#include <vector>

#include "platform/raster/image_codecs.h"
#include "platform/raster/sk_stream.h"

namespace P = Kaldo_pelltide::Platform;

// Each signature sits behind its size check, so a null or short buffer gives kUnknown_Format
// without a read past its end. FF D8 FF, for example, is a JPEG at size 3 and unknown at size 2.
SkImageDecoder::Format SkImageDecoder::GetFormat(const void* buffer, std::size_t size) {
  const auto* b = static_cast<const std::uint8_t*>(buffer);
  if (!b) return kUnknown_Format;
  if (size >= 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return kPNG_Format;
  if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return kJPEG_Format;
  if (size >= 2 && b[0] == 'B' && b[1] == 'M') return kBMP_Format;
  // A GIF is named here but has no case in DecodeMemory, so its caller gets false together with
  // kGIF_Format.
  if (size >= 6 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') return kGIF_Format;
  return kUnknown_Format;
}

bool SkImageDecoder::DecodeMemory(const void* buffer, std::size_t size, SkBitmap* bitmap,
                                  SkBitmap::Config prefConfig, Mode mode, Format* format) {
  const Format found = GetFormat(buffer, size);
  // Set before anything can fail, so a caller learns the format even when the decode then returns
  // false.
  if (format) *format = found;
  if (!bitmap) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  const bool bounds = mode == kDecodeBounds_Mode;
  // The codecs fill this local and bitmap is assigned only at the end, which keeps the caller's
  // bitmap unchanged on every failure path.
  SkBitmap decoded;
  bool ok = false;
  switch (found) {
    case kPNG_Format: ok = P::decode_png(bytes, size, &decoded, bounds); break;
    case kJPEG_Format: ok = P::decode_jpeg(bytes, size, &decoded, bounds); break;
    case kBMP_Format: ok = P::decode_bmp(bytes, size, &decoded, bounds); break;
    default: break;
  }
  if (!ok) return false;
  // Other preferences are ignored and the codec's configuration stands.
  if (prefConfig == SkBitmap::kRGB_565_Config || prefConfig == SkBitmap::kA8_Config) {
    if (bounds) {
      // Bounds mode has no pixels for copyTo to convert, so only the configuration is replaced, at
      // the same size.
      decoded.setConfig(prefConfig, decoded.width(), decoded.height());
    } else {
      SkBitmap converted;
      if (!decoded.copyTo(&converted, prefConfig)) return false;
      decoded = converted;
    }
  }
  *bitmap = decoded;
  return true;
}

bool SkImageDecoder::DecodeStream(SkStream* stream, SkBitmap* bitmap, SkBitmap::Config prefConfig, Mode mode,
                                  Format* format) {
  if (format) *format = kUnknown_Format;
  if (!stream) return false;
  // Bytes already in memory are decoded where they are.
  if (auto* memory = dynamic_cast<SkMemoryStream*>(stream)) {
    // Memory base and length cover the whole stream, whatever was read before.
    if (!memory->rewind()) return false;
    return DecodeMemory(memory->getMemoryBase(), memory->getLength(), bitmap, prefConfig, mode, format);
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[1 << 14];
  // Collects from the stream's current position until a read returns 0. An empty stream gives size
  // 0, hence an unknown format and false.
  for (std::size_t n; (n = stream->read(chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  return DecodeMemory(bytes.data(), bytes.size(), bitmap, prefConfig, mode, format);
}

bool SkImageDecoder::DecodeFile(const char* path, SkBitmap* bitmap, SkBitmap::Config prefConfig, Mode mode,
                                Format* format) {
  if (format) *format = kUnknown_Format;
  SkFILEStream file(path);
  if (!file.isValid()) return false;
  return DecodeStream(&file, bitmap, prefConfig, mode, format);
}
