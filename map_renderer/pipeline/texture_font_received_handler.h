// Texture_font_received_handler: waits for a texture font requested for one
// texture-font symbol on behalf of one layer; when the host delivers it, the
// font is added to the pipeline's textures manager and bound through the
// layer. Holds the pipeline, the symbol and the layer alive while it waits.
// Called on the thread that delivers resources.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "map_renderer/pipeline/resource_request_manager.h"

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Symbol_resource_bind;
class Texture_font_symbol;
class Vector_pipeline;

class Texture_font_received_handler : public Resource_request_manager::Resource_received_handler {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Texture_font_received_handler> create(
      const std::shared_ptr<Vector_pipeline>& pipeline, const std::shared_ptr<Texture_font_symbol>& symbol,
      const std::shared_ptr<Symbol_resource_bind>& bind_target);
  Texture_font_received_handler(Private_key, const std::shared_ptr<Vector_pipeline>& pipeline,
                                const std::shared_ptr<Texture_font_symbol>& symbol,
                                const std::shared_ptr<Symbol_resource_bind>& bind_target);
  ~Texture_font_received_handler() override;

  // The hash of the symbol's font URI combined with the layer's address: one
  // font for one layer is one handler, whichever symbol asked.
  std::size_t key() const override { return key_; }
  // Converts the resource, adds its font to the textures manager and tells
  // the layer bind_to_symbol(symbol, font) (font null when the document held
  // none). Throws what the conversion and the atlas throw; nothing is added then.
  void on_resource_available(const std::string& name, const Resource& resource) override;
  // Changes nothing.
  void on_resource_unavailable(const std::string& name) override;

  // The document text of a delivered font, with its atlas in image. Two forms:
  // the bytes contain "imageData" in quotes anywhere: the whole is a document
  // carrying its atlas; otherwise the document, one NUL, then width and height
  // (int32, little-endian) and exactly width × height × 4 bytes of pixels,
  // row after row from the top. Throws std::shared_ptr<Common::Exception>
  // "Texture font JSON does not contain valid imageData", "Unrecognized
  // texture font resource format" (no NUL) or "Malformatted binary image
  // data" (sizes not positive, or not exactly the pixels they call for).
  static std::string convert_to_texture_font_resource(const Resource& resource,
                                                      std::shared_ptr<HAL::Image_ARGB_32>& image);

  const std::shared_ptr<Texture_font_symbol>& symbol() const { return symbol_; }
  const std::shared_ptr<Symbol_resource_bind>& bind_target() const { return bind_target_; }

 private:
  // Set once at construction.
  std::shared_ptr<Vector_pipeline> pipeline_;
  std::shared_ptr<Texture_font_symbol> symbol_;
  std::shared_ptr<Symbol_resource_bind> bind_target_;
  std::size_t key_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
