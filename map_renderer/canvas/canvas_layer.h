// Canvas_layer: a layer drawn on the CPU (type canvas: feature layers, canvas
// graphics layers). Runs of consecutive canvas layers share one
// Canvas_drawable, which draws them together; drawing comes with the canvas
// layers. Threads as for Layer_2D.
#pragma once

#include <memory>

#include "map_renderer/layers/layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Canvas_layer : public Layer_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Bit 1: the layer starts a new canvas drawable; bit 2: no following canvas
  // layer joins the layer's drawable.
  enum Drawable_break : int { none = 0, start_new = 1, end_after = 2 };

  static std::shared_ptr<Canvas_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Canvas_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Canvas_layer() override;

  int drawable_break() const { return drawable_break_; }
  void set_drawable_break(int flags) { drawable_break_ = flags; }
  bool continuous_render() const { return continuous_render_; }
  void set_continuous_render(bool continuous) { continuous_render_ = continuous; }

 private:
  // Set by the host before the layer joins a map.
  int drawable_break_ = none;
  bool continuous_render_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
