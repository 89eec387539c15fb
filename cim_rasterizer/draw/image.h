// Image: a raster of a marker or point symbol as the draw traversal hands it
// to the image primitive, with its size in points and its anchor. The pixels
// are shared; the traversal's caches keep images alive. A plain value.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}  // namespace HAL

namespace Cim_rasterizer {

struct Image {
  /// Set by the rasterizers; the traversal does not read it.
  std::string name;
  /// Possibly empty, or an image without data (a picture that did not decode).
  std::shared_ptr<HAL::Image_ARGB_32> pixels;
  /// 255 when made; set by the rasterizers, not read by the traversal.
  int opacity = 255;
  /// Points.
  double width = 0.0;
  double height = 0.0;
  /// Measured by the rasterizer, in points.
  float anchor_x = 0.0f;
  float anchor_y = 0.0f;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
