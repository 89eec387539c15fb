// HAL::Image_ARGB_32: the engine's CPU raster image, a shared bitmap of 32-bit
// premultiplied pixels (bytes red, green, blue, alpha in memory) with decoding,
// encoding, drawing, scaling, colour substitution, halos and an Adler-32
// checksum. Holds no GPU resource; one thread at a time per image (made on
// any thread and handed over). Images travel as std::shared_ptr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {

class Image_ARGB_32 {
 public:
  // Lets only the create functions construct (through std::make_shared).
  class Private_key {
    friend class Image_ARGB_32;
    Private_key() = default;
  };

  // A colour as the caller gives it to substitute_colors.
  struct color {
    std::uint8_t alpha = 0;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
  };

  // An image whose bitmap has no pixels.
  explicit Image_ARGB_32(Private_key);
  // An image sharing bitmap (which may be null: then width and height are -1).
  Image_ARGB_32(Private_key, std::shared_ptr<SkBitmap> bitmap);
  // A deep copy: its own 32-bit bitmap holding other's pixels.
  Image_ARGB_32(const Image_ARGB_32& other);
  // copy(other), unless other is this image.
  Image_ARGB_32& operator=(const Image_ARGB_32& other);
  virtual ~Image_ARGB_32();

  // None of the create functions throws on bad input: the image is then
  // without data.
  static std::shared_ptr<Image_ARGB_32> create();
  // width × height transparent pixels (every byte 0) in the 32-bit format;
  // without data when the size is not positive or above the image cap.
  static std::shared_ptr<Image_ARGB_32> create(int width, int height);
  // Base64 text of an encoded PNG, JPEG or BMP image.
  static std::shared_ptr<Image_ARGB_32> create(const std::string& text);
  // The bytes of an encoded PNG, JPEG or BMP image (the decoder's bounds and
  // the image cap apply).
  static std::shared_ptr<Image_ARGB_32> create(const void* bytes, std::size_t length);
  // Shares bitmap, no copy.
  static std::shared_ptr<Image_ARGB_32> create(const std::shared_ptr<SkBitmap>& bitmap);
  std::shared_ptr<Image_ARGB_32> clone() const;

  // The most pixels any image may hold: the platform's image cap, which
  // every decoder and allocation applies.
  static std::int64_t max_pixels();

  // -1 when there is no bitmap, 0 for a bitmap without configuration.
  int width() const;
  int height() const;
  // The bitmap exists, has pixel storage and neither size is 0.
  bool has_data() const;
  // Bytes per pixel × width × height; 0 without data.
  int byte_count() const;
  // Adler-32 of the first byte_count pixel bytes, computed once between the
  // changes that clear the cache (0 without data).
  std::uint32_t checksum();
  // The bitmap itself, shared (for texture uploads and canvases).
  const std::shared_ptr<SkBitmap>& get_sk_bitmap() const { return bitmap_; }

  // False when bitmap is null or without data; otherwise shares it.
  bool set_from_sk_bitmap(const std::shared_ptr<SkBitmap>& bitmap);
  // When other has data, takes a 32-bit copy of its pixels and its cached
  // checksum; otherwise (or when memory is short) nothing changes.
  void copy(const Image_ARGB_32& other);
  // Decodes the file into the bitmap, converted to 32 bits when the decoder
  // gave another format. False without a bitmap or when decoding fails.
  bool load(const std::string& path);
  // Writes the image as PNG; false without data or when encoding fails.
  bool save(const std::string& path) const;
  // text := base64 of the image encoded with encoder type 0 (JPEG, at high
  // quality) or 1 (PNG). False, text empty, for any other type, without a
  // bitmap or when encoding fails.
  bool get_encoded_data(int encoder_type, std::string& text) const;

  // Every pixel becomes the colour premultiplied by alpha (rounded).
  void fill(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
  // Copies min(length, byte_count) bytes from the start of the pixels.
  void copy_pixel_data(void* destination, std::size_t length) const;
  // Copies min(length, byte_count) bytes into the pixels from their start.
  void set_pixel_data(const void* source, std::size_t length);
  // Copies other's pixel bytes into this image's pixels at byte_offset; false
  // (nothing copied) when they do not fit in byte_count.
  bool copy_other_image_data_into_image(const Image_ARGB_32& other, int byte_offset);
  // Draws other unscaled, source over, its top-left corner at (left, top),
  // clipped to this image. The last two arguments are not read. False
  // without data here or without a bitmap there.
  bool draw_other_image_into_image(const Image_ARGB_32& other, int top, int left, int bottom, int right);
  // Resamples (bilinear) to width × height; nothing happens without data,
  // for a size that is not positive or equal to the current one, or when the
  // new pixels cannot be allocated.
  void scale(int width, int height);
  // Replaces every 32-bit pixel whose stored bytes equal from (premultiplied
  // red, green, blue, alpha as stored) by to, premultiplied with truncation.
  void substitute_colors(const color& from, const color& to);
  // Turns the image into the soft white outline of its shape: alpha dilated
  // and box-blurred by ceil(size / 2) pixels, rows and columns wrapping.
  // False (image unchanged) when the working bitmaps cannot be allocated.
  bool convert_to_halo(float size);
  // A new 32-bit bitmap holding the image upside down; without pixels when
  // there is nothing to copy or memory is short.
  std::shared_ptr<SkBitmap> create_mirrored_bitmap_() const;
  // Exchanges red and blue (bytes 0 and 2) of every pixel of a 32-bit
  // bitmap with data, in place.
  static void convert_to_BGRA(const std::shared_ptr<SkBitmap>& bitmap);
  // convert_to_BGRA(bitmap), then clears this image's cached checksum.
  void swap_red_and_blue_(const std::shared_ptr<SkBitmap>& bitmap);

 private:
  std::shared_ptr<SkBitmap> bitmap_;  // may be shared with the image's creator; null only if given so
  std::uint32_t checksum_ = 0;        // last computed checksum; 0 means not computed
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
