// Temporal_renderer's binding to a graphics layer: it makes the engine and
// registers the engine's callback with the layer's graphics container, so it
// stands on the floor of both graphics layers; and its look into the
// engine's latest graphics.
#include "map_renderer/canvas/temporal_renderer_engine.h"
#include "map_renderer/graphics/graphics_container.h"
#include "map_renderer/layers/layer.h"
#include "map_renderer/renderers/temporal_renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

void Temporal_renderer::on_bind_to_layer(const std::shared_ptr<Layer>& layer) {
  const auto container = std::dynamic_pointer_cast<Graphics_container>(layer);
  if (!container) return;
  const std::shared_ptr<Temporal_renderer> self = shared_from_this();
  engine_ = Temporal_renderer_engine::create(layer, self);
  callback_ = std::make_shared<Temporal_renderer_callback>(engine_);
  container->add_content_changed_callback(callback_);
  if (layer->type() == Layer::Type::graphics) engine_->on_temporal_graphics_updated({});
}

void Temporal_renderer::on_unbind_from_layer(const std::shared_ptr<Layer>& layer) {
  const auto container = std::dynamic_pointer_cast<Graphics_container>(layer);
  if (!container) return;
  container->remove_content_changed_callback(callback_);
  callback_.reset();
}

bool Temporal_renderer::engine_holds_latest_(const std::shared_ptr<Graphic>& graphic) const {
  return engine_ && engine_->holds_latest_(*graphic);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
