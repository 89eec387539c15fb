#include "map_renderer/grids/grid_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Grid_layer> Grid_layer::create(const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Grid_layer>(Private_key(), callback);
}

Grid_layer::Grid_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::grid), Drawable_layer_2D(callback, Type::grid) {}

Grid_layer::~Grid_layer() = default;

bool Grid_layer::render_properties_required() const { return effective_visibility(); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
