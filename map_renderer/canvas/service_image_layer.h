// Service_image_layer: a layer showing images a map service renders for the
// view (type service image). Requests and drawing come with the canvas
// layers; here it is a drawable that draws nothing. Threads as for
// Drawable_layer_2D.
#pragma once

#include <memory>

#include "map_renderer/layers/drawable_layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Service_image_layer : public Drawable_layer_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Service_image_layer> create(
      const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Service_image_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Service_image_layer() override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
