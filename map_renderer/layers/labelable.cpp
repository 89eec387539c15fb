/*
 * Keeps a layer's registration with the label engine in step with whether labels are wanted and
 * the layer is shown. configure_labeling_ compares that wish with registered_ and acts when they
 * differ. The ids collected at registration are kept because removal and scale range changes
 * address the engine through them.
 */
#include "map_renderer/layers/labelable.h"

#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

void Labelable::configure_labeling_(const std::shared_ptr<Labeling::Label_engine>& engine, bool enable,
                                    bool visible) {
  // Stored before the engine check, so the choice is remembered even when there is no engine yet.
  labeling_enabled_ = enable;
  if (!engine) return;
  const bool wanted = enable && visible;
  // A call that finds the wanted state already in place does nothing, so label classes changed
  // meanwhile reach the engine through this function after an unregistration.
  if (wanted && !registered_) {
    engine->cancel_update_labels();
    label_class_ids_.clear();
    data_source_ids_.clear();
    register_label_classes_and_sources_(engine, label_class_ids_, data_source_ids_);
    registered_ = true;
    engine->schedule_reload_extent();
  } else if (registered_ && !wanted) {
    engine->cancel_update_labels();
    unregister_label_classes_and_sources_(engine, label_class_ids_, data_source_ids_);
    registered_ = false;
    // Emptied after unregistering, which still needs the ids.
    label_class_ids_.clear();
    data_source_ids_.clear();
    engine->schedule_reload_extent();
  }
}

void Labelable::unregister_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                      const std::vector<int>& label_class_ids,
                                                      const std::vector<int>& data_source_ids) {
  for (const int& id : label_class_ids) engine->schedule_remove_label_class(id);
  for (const int& id : data_source_ids) engine->schedule_remove_data_source(id);
}

// Needs an engine, unlike configure_labeling_. With nothing registered it still cancels the
// running update but sets no range.
void Labelable::set_label_source_scale_range(const std::shared_ptr<Labeling::Label_engine>& engine,
                                             double minimum_scale, double maximum_scale) {
  engine->cancel_update_labels();
  // The layer's maximum scale is the zoomed-in bound, the engine's largest.
  for (const int& id : data_source_ids_) engine->schedule_set_data_source_scale_range(id, maximum_scale, minimum_scale);
}

// Classes using NAME and POP, and NAME alone, give the two names once each; null classes are
// skipped.
std::set<std::string> Labelable::labeling_attributes_(
    const std::vector<std::shared_ptr<Labeling::Label_class>>& classes) const {
  std::set<std::string> attributes;
  for (const auto& label_class : classes) {
    if (!label_class) continue;
    const auto& used = label_class->get_label_expression().attributes_used();
    attributes.insert(used.begin(), used.end());
  }
  return attributes;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
