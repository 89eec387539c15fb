// Symbol_image_received_handler: waits for the image of one picture symbol on
// behalf of one layer, decodes it when the host delivers it and tells the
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

class Symbol_image;
class Symbol_resource_bind;
class Vector_pipeline;

class Symbol_image_received_handler : public Resource_request_manager::Resource_received_handler {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Symbol_image_received_handler> create(const std::shared_ptr<Vector_pipeline>& pipeline,
                                                               const std::shared_ptr<Symbol_image>& symbol,
                                                               const std::shared_ptr<Symbol_resource_bind>& bind_target);
  Symbol_image_received_handler(Private_key, const std::shared_ptr<Vector_pipeline>& pipeline,
                                const std::shared_ptr<Symbol_image>& symbol,
                                const std::shared_ptr<Symbol_resource_bind>& bind_target);
  ~Symbol_image_received_handler() override;

  // The hash-combine of the symbol's and the layer's addresses: the same
  // symbol for the same layer is the same handler.
  std::size_t key() const override;
  // Tells the layer bind_to_symbol(symbol, convert_to_image(resource)).
  void on_resource_available(const std::string& name, const Resource& resource) override;
  // Tells the layer bind_to_symbol(symbol, the pipeline's download-error image).
  void on_resource_unavailable(const std::string& name) override;

  // The decoded image when it has pixels; otherwise (a null, empty or
  // undecodable resource) the pipeline's download-error image, which is
  // null until the pipeline has made it.
  std::shared_ptr<HAL::Image_ARGB_32> convert_to_image(const Resource& resource) const;

  const std::shared_ptr<Symbol_image>& symbol() const { return symbol_; }
  const std::shared_ptr<Symbol_resource_bind>& bind_target() const { return bind_target_; }

 private:
  // Set once at construction.
  std::shared_ptr<Vector_pipeline> pipeline_;
  std::shared_ptr<Symbol_image> symbol_;
  std::shared_ptr<Symbol_resource_bind> bind_target_;
};

// boost's hash_combine step in machine-word arithmetic; shared by the
// handlers' keys.
inline std::size_t resource_hash_combine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
