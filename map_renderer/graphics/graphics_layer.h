// Graphics_layer: the layer of application graphics (type graphics). The
// graphic model, symbols and GPU sequences come with the graphics layers; here
// the layer is a drawable 2D layer that draws nothing yet. Threads as for
// Drawable_layer_2D.
#pragma once

#include <memory>

#include "map_renderer/layers/drawable_layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphics_layer : public Drawable_layer_2D {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Graphics_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  Graphics_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Graphics_layer() override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
