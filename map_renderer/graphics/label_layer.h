// Label_layer: the map's label layer, a graphics layer that holds the label
// engine its map hands out. Threads as for Graphics_layer.
#pragma once

#include <memory>

#include "map_renderer/graphics/graphics_layer.h"

namespace Kaldo_pelltide {
namespace Labeling {
class Label_engine;
}
namespace Map_renderer {

class Label_layer : public Graphics_layer {
 public:
  // A label layer with a label engine of its own.
  static std::shared_ptr<Label_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  Label_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Label_layer() override;

  const std::shared_ptr<Labeling::Label_engine>& label_engine() const { return label_engine_; }

 private:
  const std::shared_ptr<Labeling::Label_engine> label_engine_;  // set once in the constructor
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
