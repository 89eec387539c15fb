// Symbol_data_provider: what a symbol offers the textures manager to make its
// glyph image. Implemented by the symbols; called on the thread that asks the
// textures manager for the glyph.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
struct Point_2D;
}
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Symbol_data_provider {
 public:
  virtual ~Symbol_data_provider() = default;

  // The symbol's glyph image, drawn with margin pixels left free around it
  // for halos; null when the symbol has none. Fills the anchor, the glyph
  // rectangle's corners (image pixels, y down) and the symbol's size. The
  // id, the made flag and the last argument belong to the symbols: the
  // textures manager presets -1 and false, passes 0 and reads neither.
  virtual std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y,
                                                              bool& made, Geometry::Point_2D& glyph_min,
                                                              Geometry::Point_2D& glyph_max, float& width,
                                                              float& height, int margin, int flags) = 0;
  // Whether the glyph gets a halo copy for selection.
  virtual bool symbol_supports_halo() const { return true; }
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
