// Symbol_resource_bind: what a layer implements to learn that a resource it
// waited for has arrived from the host (or cannot be had). Called on the
// thread that delivers resources; the layer locks what it needs itself.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Symbol_image;
class Texture_font;
class Texture_font_symbol;

class Symbol_resource_bind {
 public:
  virtual ~Symbol_resource_bind() = default;

  // The image requested for that symbol: the delivered one, or the pipeline's
  // download-error image (null before the pipeline made it) when it cannot be
  // had. The layer replaces the placeholders standing for the symbol.
  virtual void bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                              const std::shared_ptr<HAL::Image_ARGB_32>& image) = 0;
  // The texture font requested for that symbol (null when the delivered
  // document held none).
  virtual void bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                              const std::shared_ptr<Texture_font>& font) = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
