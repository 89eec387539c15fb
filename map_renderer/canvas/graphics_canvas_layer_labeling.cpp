// The labeling side of the canvas graphics layer: registration with the
// bound map's label engine as labeling, visibility and binding change, and
// the scale range passed on to its data source.
#include "common/mutex.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

void Graphics_canvas_layer::enable_labeling(bool enable) {
  Graphics_labeling_registration::enable_labeling(*this, *this, enable);
}

void Graphics_canvas_layer::add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) {
  labeling_.add_label_class(label_class);
}

void Graphics_canvas_layer::clear_label_classes() { labeling_.clear_label_classes(); }

std::set<std::string> Graphics_canvas_layer::labeling_attributes() const {
  return labeling_attributes_(labeling_.label_classes());
}

void Graphics_canvas_layer::register_label_classes_and_sources_(
    const std::shared_ptr<Labeling::Label_engine>& engine, std::vector<int>& label_class_ids,
    std::vector<int>& data_source_ids) {
  const auto self = std::dynamic_pointer_cast<Graphics_canvas_layer>(shared_from_this());
  labeling_.register_with(engine, std::static_pointer_cast<Graphics_container>(self), effective_maximum_scale(),
                          effective_minimum_scale(), label_class_ids, data_source_ids);
}

void Graphics_canvas_layer::unregister_label_classes_and_sources_(
    const std::shared_ptr<Labeling::Label_engine>& engine, const std::vector<int>& label_class_ids,
    const std::vector<int>& data_source_ids) {
  labeling_.withdraw_callback(*this);
  Labelable::unregister_label_classes_and_sources_(engine, label_class_ids, data_source_ids);
}

void Graphics_canvas_layer::set_visible(bool visible) {
  const bool was_visible = this->visible();
  Canvas_layer::set_visible(visible);
  if (labeling_enabled() && this->visible() != was_visible) enable_labeling(true);
}

void Graphics_canvas_layer::set_minimum_scale(double scale) {
  const double previous = minimum_scale();
  Layer::set_minimum_scale(scale);
  if (previous != scale) Graphics_labeling_registration::scale_range_changed(*this, *this);
}

void Graphics_canvas_layer::set_maximum_scale(double scale) {
  const double previous = maximum_scale();
  Layer::set_maximum_scale(scale);
  if (previous != scale) Graphics_labeling_registration::scale_range_changed(*this, *this);
}

bool Graphics_canvas_layer::on_bind_to_map_() {
  if (labeling_enabled()) {
    const auto engine = Graphics_labeling_registration::bound_engine(*this);
    Common::Mutex_lock configuring(configuration_mutex());
    configure_labeling_(engine, true, visible());
  }
  return Canvas_layer::on_bind_to_map_();
}

void Graphics_canvas_layer::on_unbind_from_map_() {
  // Only a registered layer has something to withdraw; asking for the engine
  // otherwise would make a label layer for a map going away.
  if (labeling_enabled() && registered()) {
    const auto engine = Graphics_labeling_registration::bound_engine(*this);
    Common::Mutex_lock configuring(configuration_mutex());
    configure_labeling_(engine, true, false);
  }
  Canvas_layer::on_unbind_from_map_();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
