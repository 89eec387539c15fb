// SkImageEncoder: dispatch to the PNG and JPEG encoders.
#include "platform/raster/sk_image_encoder.h"

#include <cstdint>
#include <vector>

#include "platform/raster/image_codecs.h"
#include "platform/raster/sk_stream.h"

namespace P = Kaldo_pelltide::Platform;

bool SkImageEncoder::EncodeStream(SkWStream* stream, const SkBitmap& bitmap, int type, int quality) {
  // Rejected before any copy or encoding, so nothing has reached the stream yet.
  if (!stream || (type != kJPEG_Type && type != kPNG_Type) || bitmap.drawsNothing()) return false;
  SkBitmap source = bitmap;
  // source starts as a copy of bitmap and is replaced by a converted one only for configurations
  // other than 32-bit ARGB.
  if (bitmap.config() != SkBitmap::kARGB_8888_Config && !bitmap.copyTo(&source, SkBitmap::kARGB_8888_Config))
    return false;
  // The whole image is encoded in memory first, so a failed encoding writes no partial output.
  std::vector<std::uint8_t> bytes;
  const bool ok = type == kPNG_Type ? P::encode_png(source, bytes) : P::encode_jpeg(source, quality, bytes);
  return ok && stream->write(bytes.data(), bytes.size());
}

bool SkImageEncoder::EncodeFile(const char* path, const SkBitmap& bitmap, int type, int quality) {
  // Repeats EncodeStream's checks so that a bad request never opens the path.
  if (bitmap.drawsNothing() || (type != kJPEG_Type && type != kPNG_Type)) return false;
  SkFILEWStream file(path);
  if (!file.isValid()) return false;
  const bool ok = EncodeStream(&file, bitmap, type, quality);
  // close() stands first so that it runs even after a failed encoding; a failing close turns
  // success into false.
  return file.close() && ok;
}

std::unique_ptr<SkImageEncoder> SkImageEncoder::Create(int type) {
  if (type != kJPEG_Type && type != kPNG_Type) return nullptr;
  return std::unique_ptr<SkImageEncoder>(new SkImageEncoder(type));
}
