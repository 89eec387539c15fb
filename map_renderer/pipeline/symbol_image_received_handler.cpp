/*
 * Turns the outcome of one image request into one bind_to_symbol call on the waiting layer.
 * Delivered bytes are decoded first, and both a failed decode and a failed request fall back to
 * the pipeline's error image. Without a layer neither outcome does anything.
 */
#include "map_renderer/pipeline/symbol_image_received_handler.h"

#include <cstdint>

#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/symbol_resource_bind.h"
#include "map_renderer/pipeline/vector_pipeline.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Symbol_image_received_handler> Symbol_image_received_handler::create(
    const std::shared_ptr<Vector_pipeline>& pipeline, const std::shared_ptr<Symbol_image>& symbol,
    const std::shared_ptr<Symbol_resource_bind>& bind_target) {
  // make_shared needs a public constructor; the Private_key argument, a private type, still steers
  // outside code through create.
  return std::make_shared<Symbol_image_received_handler>(Private_key(), pipeline, symbol, bind_target);
}

Symbol_image_received_handler::Symbol_image_received_handler(Private_key,
                                                             const std::shared_ptr<Vector_pipeline>& pipeline,
                                                             const std::shared_ptr<Symbol_image>& symbol,
                                                             const std::shared_ptr<Symbol_resource_bind>& bind_target)
    : pipeline_(pipeline), symbol_(symbol), bind_target_(bind_target) {}

Symbol_image_received_handler::~Symbol_image_received_handler() = default;

std::size_t Symbol_image_received_handler::key() const {
  const auto symbol = reinterpret_cast<std::uintptr_t>(symbol_.get());
  const auto target = reinterpret_cast<std::uintptr_t>(bind_target_.get());
  // The two steps make the order count, so swapping the two addresses normally gives another key.
  // The handler owns both objects, so neither address can be reused while it lives and the key
  // stays the same.
  return resource_hash_combine(resource_hash_combine(0, symbol), target);
}

std::shared_ptr<HAL::Image_ARGB_32> Symbol_image_received_handler::convert_to_image(const Resource& resource) const {
  if (!resource.is_null && !resource.data.empty()) {
    auto image = HAL::Image_ARGB_32::create(resource.data.data(), resource.data.size());
    // An image object without pixels counts as a failed decode and takes the fallback below.
    if (image && image->has_data()) return image;
  }
  return pipeline_ ? pipeline_->download_error_image() : nullptr;
}

void Symbol_image_received_handler::on_resource_available(const std::string&, const Resource& resource) {
  if (bind_target_) bind_target_->bind_to_symbol(symbol_, convert_to_image(resource));
}

void Symbol_image_received_handler::on_resource_unavailable(const std::string&) {
  if (bind_target_) bind_target_->bind_to_symbol(symbol_, pipeline_ ? pipeline_->download_error_image() : nullptr);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
