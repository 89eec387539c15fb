// Grid_layer: a coordinate grid over the map (type grid). The grids and their
// labels come with the map grids; here the layer is a drawable that draws
// nothing. Threads as for Drawable_layer_2D.
#pragma once

#include <memory>

#include "map_renderer/layers/drawable_layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Grid_layer : public Drawable_layer_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Grid_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Grid_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Grid_layer() override;

  // The effective visibility: a shown grid needs its render properties.
  bool render_properties_required() const override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
