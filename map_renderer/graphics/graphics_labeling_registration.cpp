/*
 * Connects a graphics layer's container and label classes to the label engine, and re-evaluates
 * that connection when labeling or the scale range changes. register_with sets up the source, the
 * change callback and the classes; withdraw_callback undoes only the callback part. The static
 * functions find the engine through the layer's map binding, and those that take the configuration
 * mutex do so after the binding, an order to keep.
 */
#include "map_renderer/graphics/graphics_labeling_registration.h"

#include "common/mutex.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/graphics/graphics_container.h"
#include "map_renderer/graphics/graphics_container_label_data_source.h"
#include "map_renderer/layers/labelable.h"
#include "map_renderer/layers/layer_2d.h"
#include "map_renderer/layers/layer_host.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

void Graphics_labeling_registration::add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) {
  label_classes_.push_back(label_class);
}

void Graphics_labeling_registration::clear_label_classes() { label_classes_.clear(); }

// Only the latest callback is remembered, so withdraw the previous one before registering again;
// otherwise it stays on its container out of reach.
void Graphics_labeling_registration::register_with(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                   const std::shared_ptr<Graphics_container>& container,
                                                   double maximum_scale, double minimum_scale,
                                                   std::vector<int>& label_class_ids,
                                                   std::vector<int>& data_source_ids) {
  // The source goes first because its identifier is needed by both the callback and the label
  // classes.
  const int source_id =
      engine->schedule_add_data_source(std::make_shared<Graphics_container_label_data_source>(container));
  data_source_ids.push_back(source_id);
  callback_ = std::make_shared<Graphics_container_label_data_source_callback>(engine, source_id);
  container->add_content_changed_callback(callback_);
  for (const auto& label_class : label_classes_) {
    // A class made from JSON without an expression is null; it labels nothing.
    if (!label_class) continue;
    label_class->constrain_scale_range(maximum_scale, minimum_scale);
    label_class_ids.push_back(engine->schedule_add_label_class(label_class, source_id));
  }
}

// Before any registration the callback is null, which the container treats as unknown and ignores.
void Graphics_labeling_registration::withdraw_callback(Graphics_container& container) {
  container.remove_content_changed_callback(callback_);
}

void Graphics_labeling_registration::enable_labeling(Layer_2D& layer, Labelable& labelable, bool enable) {
  Layer_2D::Map_binding_locker binding(layer.shared_from_this());
  const std::shared_ptr<Labeling::Label_engine> engine = binding.locked() ? binding.map()->label_engine() : nullptr;
  Common::Mutex_lock lock(labelable.configuration_mutex());
  // Without an engine the visibility argument is false, whatever the layer says.
  labelable.configure_labeling_(engine, enable, engine && layer.visible());
}

void Graphics_labeling_registration::scale_range_changed(Layer_2D& layer, Labelable& labelable) {
  if (!labelable.labeling_enabled()) return;
  Layer_2D::Map_binding_locker binding(layer.shared_from_this());
  if (!binding.locked()) return;
  if (const auto engine = binding.map()->label_engine()) {
    // The configuration mutex keeps the source list still against a
    // concurrent enable_labeling, which clears and refills it.
    Common::Mutex_lock lock(labelable.configuration_mutex());
    // The minimum scale comes first here, whereas register_with takes the maximum first.
    labelable.set_label_source_scale_range(engine, layer.minimum_scale(), layer.maximum_scale());
  }
}

std::shared_ptr<Labeling::Label_engine> Graphics_labeling_registration::bound_engine(const Layer_2D& layer) {
  Layer_host* map = layer.bound_map();
  return map != nullptr ? map->label_engine() : nullptr;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
