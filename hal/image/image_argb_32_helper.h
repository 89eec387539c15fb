// HAL::Image_ARGB_32_helper: the box blur and the dilation behind the halo of
// an image, on 32-bit bitmaps whose rows and columns wrap around. Each byte of
// a pixel is filtered on its own; radius r means a window of 2r + 1 pixels.
// Stateless; the bitmaps belong to the calling thread.
#pragma once

#include <memory>

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {

class Image_ARGB_32_helper {
 public:
  // Both write destination, configured as 32-bit at the source's size with
  // pixels allocated anew, from the x pass then the y pass. False when the
  // source is not 32-bit or has no pixels, a radius is negative, or memory
  // is short. Both radii 0 copy the source; one positive radius runs only
  // its pass.
  //
  // The blur is the per-byte mean of the window, truncated, from running
  // sums: constant cost per pixel whatever the radius.
  static bool blur_wrap_repeat(const std::shared_ptr<SkBitmap>& source, const std::shared_ptr<SkBitmap>& destination,
                               int x_radius, int y_radius);
  // The dilation is the per-byte maximum of the window.
  static bool dilate_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                 const std::shared_ptr<SkBitmap>& destination, int x_radius, int y_radius);

  // One pass each, source into destination, which must both be 32-bit with
  // pixels and of the same size (otherwise nothing happens).
  // Requires: radius >= 0.
  static void blur_x_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                 const std::shared_ptr<SkBitmap>& destination, int radius);
  static void blur_y_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                 const std::shared_ptr<SkBitmap>& destination, int radius);
  static void dilate_x_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                   const std::shared_ptr<SkBitmap>& destination, int radius);
  static void dilate_y_wrap_repeat(const std::shared_ptr<SkBitmap>& source,
                                   const std::shared_ptr<SkBitmap>& destination, int radius);
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
