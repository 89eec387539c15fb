// Glyph_rasterizer: makes the images that the GPU path shows as texture
// glyphs: a CIM marker, a text with its halo, a period of a dash pattern.
// Images are handed to the caller (empty on failure); an implementation is
// used by one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
class Marker;
struct Font_info;
struct Text_info;
}  // namespace Cim_rasterizer
namespace Geometry {
struct Point_2D;
}
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Glyph_rasterizer {
 public:
  virtual ~Glyph_rasterizer() = default;

  // The marker drawn to fit width × height pixels inside an image larger by
  // the extra amounts; anchor and glyph corners in image pixels, y down.
  virtual std::shared_ptr<HAL::Image_ARGB_32> create_symbol_image(std::shared_ptr<Cim_rasterizer::Marker> marker,
                                                                  float width, float height, Geometry::Point_2D& anchor,
                                                                  Geometry::Point_2D& glyph_min,
                                                                  Geometry::Point_2D& glyph_max, int extra_width,
                                                                  int extra_height) = 0;
  // The text at size pixels with its halo and margins; width and height
  // receive the image's size before it is made whole.
  virtual std::shared_ptr<HAL::Image_ARGB_32> create_text_image(float& width, float& height,
                                                                const Cim_rasterizer::Font_info& font,
                                                                const Cim_rasterizer::Text_info& info,
                                                                const std::string& text, float size,
                                                                Geometry::Point_2D& anchor,
                                                                Geometry::Point_2D& glyph_min,
                                                                Geometry::Point_2D& glyph_max, int margin_x,
                                                                int margin_y) = 0;
  // One period of the style's dash pattern, drawn white with a line of that
  // width in pixels.
  virtual std::shared_ptr<HAL::Image_ARGB_32> create_line_image(float width, Simple_line_symbol_style style,
                                                                Geometry::Point_2D& anchor,
                                                                Geometry::Point_2D& glyph_min,
                                                                Geometry::Point_2D& glyph_max) = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
