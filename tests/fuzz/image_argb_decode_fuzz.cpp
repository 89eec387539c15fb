// Fuzzes Image_ARGB_32's decoding of outside bytes: the input as encoded
// image bytes and as base64 text of them. An image either has data within the
// image cap or answers as an image without data (size 0, no bytes, checksum
// 0, refused operations); a small decoded one also runs the image's own
// operations and its PNG round trip must give its bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hal/image/image_argb_32.h"
#include "platform/raster/image_limits.h"
#include "platform/raster/sk_bitmap.h"

namespace {

using Kaldo_pelltide::HAL::Image_ARGB_32;

void check_(const std::shared_ptr<Image_ARGB_32>& image) {
  if (!image) std::abort();
  if (!image->has_data()) {
    if (image->byte_count() != 0 || image->checksum() != 0 || image->width() < 0 || image->height() < 0) std::abort();
    if (image->draw_other_image_into_image(*image, 0, 0, 0, 0) || image->convert_to_halo(2)) std::abort();
    return;
  }
  if (!Kaldo_pelltide::Platform::image_size_allowed(image->width(), image->height())) std::abort();
  if (std::int64_t(image->byte_count()) !=
      std::int64_t(image->get_sk_bitmap()->bytesPerPixel()) * image->width() * image->height())
    std::abort();
  image->checksum();
  // Small images only: the operations on a huge one say nothing more.
  if (std::int64_t(image->width()) * image->height() > 1 << 14) return;
  std::vector<std::uint8_t> bytes(std::size_t(image->byte_count()));
  image->copy_pixel_data(bytes.data(), bytes.size());
  std::string png;
  if (!image->get_encoded_data(1, png)) std::abort();
  const auto again = Image_ARGB_32::create(png);
  if (image->get_sk_bitmap()->config() == SkBitmap::kARGB_8888_Config) {
    std::vector<std::uint8_t> round(std::size_t(again->byte_count()));
    again->copy_pixel_data(round.data(), round.size());
    if (round != bytes) std::abort();
  }
  auto copy = image->clone();
  copy->substitute_colors({255, 0, 0, 0}, {128, 255, 255, 255});
  copy->scale(copy->width() + 1, copy->height() / 2 + 1);
  if (!copy->convert_to_halo(3)) std::abort();
  image->draw_other_image_into_image(*copy, 1, -1, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check_(Image_ARGB_32::create(data, size));
  check_(Image_ARGB_32::create(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
