#include "map_renderer/tiles/tile_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Tile_layer> Tile_layer::create(const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Tile_layer>(Private_key(), callback);
}

Tile_layer::Tile_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::tile), Drawable_layer_2D(callback, Type::tile) {}

Tile_layer::~Tile_layer() = default;

bool Tile_layer::render_properties_required() const { return effective_visibility(); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
