// Label_layer: the map's label layer, a graphics layer that holds the label
// engine its map hands out and that the engine tells which labels to show.
// The graphic-label operations are called on the label update thread only;
// until the labels reach the map they only hand out ids.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "labeling/engine/label_layer_interface.h"
#include "map_renderer/graphics/graphics_layer.h"

namespace Kaldo_pelltide {
namespace Labeling {
class Label_engine;
}
namespace Map_renderer {

class Label_layer : public Graphics_layer, public Labeling::Label_layer_interface {
 public:
  // A label layer with a label engine of its own.
  static std::shared_ptr<Label_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  Label_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Label_layer() override;

  const std::shared_ptr<Labeling::Label_engine>& label_engine() const { return label_engine_; }

  int add_graphic_label(const std::string& text, const Labeling::Label_class& label_class,
                        const Labeling::Render_position& render_position) override;
  void set_graphic_label_position(int id, const Geometry::Point_2D& anchor) override;
  void set_graphic_label_text(int id, const std::string& text) override;
  void set_graphic_label_offset(int id, const Geometry::Point_2D& offset) override;
  void set_graphic_label_angle(int id, double degrees) override;
  void set_graphic_label_visibility(int id, bool visible) override;
  void remove_graphic_label(int id) override;

 private:
  std::atomic<int> next_graphic_label_id_{0};
  const std::shared_ptr<Labeling::Label_engine> label_engine_;  // set once in the constructor
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
