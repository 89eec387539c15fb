/*
 * Builds, changes and encodes raster images, each held as a shared SkBitmap plus a cached
 * checksum. A factory returns an image object even when decoding or allocation fails, so
 * has_data() tells a usable image from an empty one. Some operations, such as scale and copy, fill
 * a new bitmap and then swap the pointer, which leaves other holders of the old bitmap untouched.
 * Others, such as fill and the halo, write into the current bitmap, so whoever shares it sees the
 * change. Loops that step four bytes a pixel first check for the 32-bit format or convert to it,
 * because a shared bitmap may come in another one.
 */
#include "hal/image/image_argb_32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/base64.h"
#include "common/checksum_engine.h"
#include "hal/image/image_argb_32_helper.h"
#include "platform/raster/image_limits.h"
#include "platform/raster/pixel_conversions.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_image_encoder.h"
#include "platform/raster/sk_matrix.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_stream.h"

namespace Kaldo_pelltide {
namespace HAL {

namespace {

// Images travel through JSON as base64 of their encoded bytes; a JPEG there
// is written at the top quality so that each round trip loses as little as
// the format allows. Files are written as PNG, where the quality is not read.
constexpr int encoded_data_jpeg_quality = 100;
constexpr int saved_png_quality = 100;

// A new 32-bit bitmap of width × height, cleared to transparent; null when
// its pixels cannot be allocated.
std::shared_ptr<SkBitmap> new_32_bit_bitmap(int width, int height) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  if (!bitmap->allocPixels()) return nullptr;
  return bitmap;
}

// Guards the loops that step 4 bytes a pixel: on a 16-bit bitmap such a loop would run past the
// end of the row. Null is accepted and gives false.
bool has_32_bit_data(const SkBitmap* bitmap) {
  return bitmap && !bitmap->drawsNothing() && bitmap->config() == SkBitmap::kARGB_8888_Config;
}

}  // namespace

Image_ARGB_32::Image_ARGB_32(Private_key) : bitmap_(std::make_shared<SkBitmap>()) {}

Image_ARGB_32::Image_ARGB_32(Private_key, std::shared_ptr<SkBitmap> bitmap) : bitmap_(std::move(bitmap)) {}

// The empty bitmap is made first because copy() returns early when other has no data; bitmap_ is
// then still non-null, even if other's is null.
Image_ARGB_32::Image_ARGB_32(const Image_ARGB_32& other) : bitmap_(std::make_shared<SkBitmap>()) { copy(other); }

Image_ARGB_32& Image_ARGB_32::operator=(const Image_ARGB_32& other) {
  if (this != &other) copy(other);
  return *this;
}

Image_ARGB_32::~Image_ARGB_32() = default;

std::shared_ptr<Image_ARGB_32> Image_ARGB_32::create() { return std::make_shared<Image_ARGB_32>(Private_key()); }

std::shared_ptr<Image_ARGB_32> Image_ARGB_32::create(int width, int height) {
  auto image = create();
  image->bitmap_->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  // The result is not tested here: after a refused size or a failed allocation the caller still
  // gets an image, and has_data() is what reveals it.
  image->bitmap_->allocPixels();
  return image;
}

std::shared_ptr<Image_ARGB_32> Image_ARGB_32::create(const std::string& text) {
  const std::string bytes = Common::base64_decode(text);
  return create(bytes.data(), bytes.size());
}

std::shared_ptr<Image_ARGB_32> Image_ARGB_32::create(const void* bytes, std::size_t length) {
  auto image = create();
  // Empty input never reaches the decoder, which covers base64 text that decodes to nothing. The
  // decoder's result is dropped, so has_data() is the only sign of success.
  if (bytes && length != 0) SkImageDecoder::DecodeMemory(bytes, length, image->bitmap_.get());
  return image;
}

std::shared_ptr<Image_ARGB_32> Image_ARGB_32::create(const std::shared_ptr<SkBitmap>& bitmap) {
  return std::make_shared<Image_ARGB_32>(Private_key(), bitmap);
}

std::shared_ptr<Image_ARGB_32> Image_ARGB_32::clone() const { return std::make_shared<Image_ARGB_32>(*this); }

std::int64_t Image_ARGB_32::max_pixels() { return Platform::max_image_pixels; }

int Image_ARGB_32::width() const { return bitmap_ ? bitmap_->width() : -1; }

int Image_ARGB_32::height() const { return bitmap_ ? bitmap_->height() : -1; }

bool Image_ARGB_32::has_data() const { return bitmap_ && !bitmap_->drawsNothing(); }

int Image_ARGB_32::byte_count() const {
  // Also covers a null bitmap_, so callers that act only on a non-zero count can use bitmap_
  // without testing it again.
  if (!has_data()) return 0;
  // Within the image cap (2^28 pixels of at most 4 bytes), so it fits an int.
  return bitmap_->bytesPerPixel() * bitmap_->width() * bitmap_->height();
}

std::uint32_t Image_ARGB_32::checksum() {
  // A non-zero cache is returned without looking at the pixels, so code that writes through
  // get_sk_bitmap() after a checksum was taken still gets the earlier value.
  if (checksum_ != 0) return checksum_;
  if (!has_data()) return 0;
  bitmap_->lockPixels();
  Common::Checksum_engine engine;
  engine.add_data(bitmap_->getPixels(), unsigned(byte_count()));
  checksum_ = engine.get_checksum();
  bitmap_->unlockPixels();
  return checksum_;
}

bool Image_ARGB_32::set_from_sk_bitmap(const std::shared_ptr<SkBitmap>& bitmap) {
  if (!bitmap || bitmap->drawsNothing()) return false;
  // The bitmap is taken as it is, without conversion, so its format may differ from 32 bits. A
  // refused bitmap leaves the current one and its checksum in place.
  bitmap_ = bitmap;
  checksum_ = 0;
  return true;
}

void Image_ARGB_32::copy(const Image_ARGB_32& other) {
  if (!other.has_data()) return;
  // Copying into a fresh bitmap keeps this image intact if copyTo fails, and detaches it from
  // whoever shared the old bitmap.
  auto bitmap = std::make_shared<SkBitmap>();
  if (!other.bitmap_->copyTo(bitmap.get(), SkBitmap::kARGB_8888_Config)) return;
  bitmap_ = std::move(bitmap);
  // The cached checksum is of other's bytes: it holds for the copy only when
  // no conversion changed them.
  checksum_ = other.bitmap_->config() == SkBitmap::kARGB_8888_Config ? other.checksum_ : 0;
}

bool Image_ARGB_32::load(const std::string& path) {
  if (!bitmap_) return false;
  // The decoder works on the current SkBitmap object, so images sharing it are affected too; only
  // the conversion below moves this image to a bitmap of its own.
  if (!SkImageDecoder::DecodeFile(path.c_str(), bitmap_.get())) return false;
  checksum_ = 0;
  if (bitmap_->bytesPerPixel() != 4) {
    auto converted = new_32_bit_bitmap(bitmap_->width(), bitmap_->height());
    if (converted) {
      // Drawing onto the cleared 32-bit bitmap performs the format conversion. The source must
      // stay alive until the draw is done, hence the pointer is replaced last.
      SkCanvas canvas(*converted);
      canvas.drawBitmap(*bitmap_, 0, 0);
      bitmap_ = std::move(converted);
    }
  }
  return true;
}

bool Image_ARGB_32::save(const std::string& path) const {
  if (!has_data()) return false;
  return SkImageEncoder::EncodeFile(path.c_str(), *bitmap_, SkImageEncoder::kPNG_Type, saved_png_quality);
}

bool Image_ARGB_32::get_encoded_data(int encoder_type, std::string& text) const {
  text.clear();
  if (!bitmap_) return false;
  // Quality matters for JPEG only; any other type gets the PNG value and is left to the encoder to
  // accept or refuse.
  const int quality = encoder_type == SkImageEncoder::kJPEG_Type ? encoded_data_jpeg_quality : saved_png_quality;
  SkDynamicMemoryWStream stream;
  if (!SkImageEncoder::EncodeStream(&stream, *bitmap_, encoder_type, quality)) return false;
  const std::vector<std::uint8_t>& bytes = stream.bytes();
  text = Common::base64_encode(bytes.data(), unsigned(bytes.size()));
  return true;
}

void Image_ARGB_32::fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
  if (has_data()) bitmap_->eraseARGB(alpha, red, green, blue);
}

void Image_ARGB_32::copy_pixel_data(void* destination, std::size_t length) const {
  // byte_count() is 0 without data, so a null bitmap_ is never dereferenced. The pixels are
  // treated as one packed run of rows: a 10 × 10 32-bit image offers 400 bytes, and a length of
  // 1000 still copies 400.
  const std::size_t count = std::min(length, std::size_t(byte_count()));
  if (count != 0) std::memcpy(destination, bitmap_->getPixels(), count);
}

void Image_ARGB_32::set_pixel_data(const void* source, std::size_t length) {
  const std::size_t count = std::min(length, std::size_t(byte_count()));
  if (count != 0) std::memcpy(bitmap_->getPixels(), source, count);
  checksum_ = 0;
}

bool Image_ARGB_32::copy_other_image_data_into_image(const Image_ARGB_32& other, int byte_offset) {
  // The sum is taken in 64 bits so that a large offset cannot overflow int. With 400 bytes here
  // and 200 in other, offset 200 fits exactly and 201 is refused. An other without data copies
  // nothing, yet still returns true for an offset within range.
  const std::int64_t count = other.byte_count();
  if (byte_offset < 0 || std::int64_t(byte_offset) + count > byte_count()) return false;
  if (count != 0)
    std::memcpy(static_cast<std::uint8_t*>(bitmap_->getPixels()) + byte_offset, other.bitmap_->getPixels(),
                std::size_t(count));
  return true;
}

bool Image_ARGB_32::draw_other_image_into_image(const Image_ARGB_32& other, int top, int left, int, int) {
  if (!has_data() || !other.bitmap_) return false;
  SkCanvas canvas(*bitmap_);
  // The canvas takes x before y, so left goes first although top comes first in this method's
  // parameters.
  canvas.drawBitmap(*other.bitmap_, SkScalar(left), SkScalar(top));
  checksum_ = 0;
  return true;
}

void Image_ARGB_32::scale(int width, int height) {
  if (!has_data() || width <= 0 || height <= 0 || (width == bitmap_->width() && height == bitmap_->height())) return;
  auto scaled = new_32_bit_bitmap(width, height);
  if (!scaled) return;
  SkCanvas canvas(*scaled);
  // Maps source to destination: going from 100 × 50 to 50 × 100 gives factors 0.5 and 2. The
  // division is done in float because integers would truncate 0.5 to 0.
  const SkMatrix matrix =
      SkMatrix::MakeScale(float(width) / float(bitmap_->width()), float(height) / float(bitmap_->height()));
  SkPaint paint;
  paint.setFilterBitmap(true);
  canvas.drawBitmapMatrix(*bitmap_, matrix, &paint);
  bitmap_ = std::move(scaled);
  checksum_ = 0;
}

void Image_ARGB_32::substitute_colors(const color& from, const color& to) {
  if (!has_32_bit_data(bitmap_.get())) return;
  // The match is on raw stored bytes, so from must already be premultiplied: half-transparent red
  // is found as red 128, alpha 128, not as red 255, alpha 128.
  const std::uint8_t match[4] = {from.red, from.green, from.blue, from.alpha};
  // The shift divides by 256, not 255: red 200 at alpha 128 gives 25600 >> 8 = 100, and 255 at
  // alpha 255 gives 65025 >> 8 = 254. Alpha itself is stored unchanged.
  const std::uint8_t replacement[4] = {std::uint8_t((to.red * to.alpha) >> 8), std::uint8_t((to.green * to.alpha) >> 8),
                                       std::uint8_t((to.blue * to.alpha) >> 8), to.alpha};
  for (int y = 0; y < bitmap_->height(); ++y) {
    std::uint8_t* p = bitmap_->getAddr(0, y);
    for (int x = 0; x < bitmap_->width(); ++x, p += 4)
      if (std::memcmp(p, match, 4) == 0) std::memcpy(p, replacement, 4);
  }
}

bool Image_ARGB_32::convert_to_halo(float size) {
  if (!bitmap_) return false;
  // Two working bitmaps are needed: shape holds the alpha levels and grown the dilated ones. The
  // blur then writes its result into bitmap_, giving that same SkBitmap object new pixels, so
  // sharers see the halo.
  auto shape = new_32_bit_bitmap(bitmap_->width(), bitmap_->height());
  auto grown = new_32_bit_bitmap(bitmap_->width(), bitmap_->height());
  if (!shape || !grown) return false;
  const bool copied = bitmap_->copyTo(shape.get(), SkBitmap::kARGB_8888_Config);
  // The shape as opaque grey levels of its alpha.
  for (int y = 0; y < shape->height(); ++y) {
    std::uint8_t* p = shape->getAddr(0, y);
    for (int x = 0; x < shape->width(); ++x, p += 4) {
      const std::uint8_t alpha = p[3];
      // The level goes into the colour bytes because each byte is filtered separately; after the
      // two filters any colour byte carries the blurred alpha.
      p[0] = p[1] = p[2] = alpha;
      p[3] = 255;
    }
  }
  // A radius past 2^24 gives the halo of a bitmap's whole rows and columns
  // already; the bound keeps the conversion defined. NaN counts as 0, and a
  // negative size stays negative for the helpers to refuse.
  const float half = std::ceil(size * 0.5f);
  int radius = 0;
  if (half < 0)
    radius = -1;
  else if (half > 0)
    radius = half < float(1 << 24) ? int(half) : 1 << 24;
  Image_ARGB_32_helper::dilate_wrap_repeat(shape, grown, radius, radius);
  Image_ARGB_32_helper::blur_wrap_repeat(grown, bitmap_, radius, radius);
  if (has_32_bit_data(bitmap_.get()))
    for (int y = 0; y < bitmap_->height(); ++y) {
      std::uint8_t* p = bitmap_->getAddr(0, y);
      // Writing the level to all four bytes makes premultiplied white: level 64 becomes 64, 64,
      // 64, 64, which is white at about a quarter coverage.
      for (int x = 0; x < bitmap_->width(); ++x, p += 4) p[0] = p[2] = p[3] = p[1];
    }
  checksum_ = 0;
  return copied;
}

std::shared_ptr<SkBitmap> Image_ARGB_32::create_mirrored_bitmap_() const {
  auto mirrored = std::make_shared<SkBitmap>();
  // On failure the caller gets a bitmap without pixels, never a null pointer.
  if (!has_data() || !bitmap_->copyTo(mirrored.get(), SkBitmap::kARGB_8888_Config)) return mirrored;
  // Unfiltered and onto transparency, the flip is an exchange of whole rows.
  std::vector<std::uint8_t> row(std::size_t(mirrored->width()) * 4);
  // Swapping stops when the indices meet, so an odd height leaves its middle row alone: with 5
  // rows, 0 and 4 then 1 and 3 change places and row 2 stays.
  for (int top = 0, bottom = mirrored->height() - 1; top < bottom; ++top, --bottom) {
    std::memcpy(row.data(), mirrored->getAddr(0, top), row.size());
    std::memcpy(mirrored->getAddr(0, top), mirrored->getAddr(0, bottom), row.size());
    std::memcpy(mirrored->getAddr(0, bottom), row.data(), row.size());
  }
  return mirrored;
}

void Image_ARGB_32::convert_to_BGRA(const std::shared_ptr<SkBitmap>& bitmap) {
  if (!has_32_bit_data(bitmap.get())) return;
  for (int y = 0; y < bitmap->height(); ++y) {
    std::uint8_t* row = bitmap->getAddr(0, y);
    // Source and destination are the same row, so the swap is in place; calling the method twice
    // restores the original order.
    Platform::swap_red_blue(row, row, std::size_t(bitmap->width()));
  }
}

void Image_ARGB_32::swap_red_and_blue_(const std::shared_ptr<SkBitmap>& bitmap) {
  // The static conversion has no image whose cache it could clear, so it is done here. The
  // argument need not be this image's own bitmap; the cache is cleared either way, at the cost of
  // one recomputation.
  convert_to_BGRA(bitmap);
  checksum_ = 0;
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
