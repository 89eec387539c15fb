// Graphics_labeling_registration: what both graphics layers keep to take part
// in their map's labeling (their label classes, in the order added, and the
// change callback of their current registration) and the steps both take
// with the bound map's label engine. The layer's Labelable side drives it;
// like the label-class list itself it has no lock and relies on the map's
// serialisation of layer setters.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Labeling {
class Label_class;
class Label_engine;
}  // namespace Labeling
namespace Map_renderer {

class Graphics_container;
class Graphics_container_label_data_source_callback;
class Labelable;
class Layer_2D;

class Graphics_labeling_registration {
 public:
  using Label_classes = std::vector<std::shared_ptr<Labeling::Label_class>>;

  // Duplicates are kept.
  void add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class);
  void clear_label_classes();
  const Label_classes& label_classes() const { return label_classes_; }

  // Registers the container with the engine: one data source over it (its id
  // appended to data_source_ids), a callback that reports its changes (kept,
  // replacing the previous one, and added to the container), and each label
  // class narrowed to the layer's effective scale range (maximum: the
  // zoomed-in bound) and bound to that source (ids appended in class order).
  void register_with(const std::shared_ptr<Labeling::Label_engine>& engine,
                     const std::shared_ptr<Graphics_container>& container, double maximum_scale,
                     double minimum_scale, std::vector<int>& label_class_ids, std::vector<int>& data_source_ids);
  // Takes the registration's callback off the container.
  void withdraw_callback(Graphics_container& container);

  // The layer's labeling switched: registration re-evaluated with the bound
  // map's engine (none while unbound) and the layer's own visibility,
  // holding the binding throughout. Throws std::bad_weak_ptr for a layer no
  // shared pointer owns.
  static void enable_labeling(Layer_2D& layer, Labelable& labelable, bool enable);
  // The layer's scale range changed: passed to its data sources while
  // labeling is enabled and the layer is bound.
  static void scale_range_changed(Layer_2D& layer, Labelable& labelable);
  // The engine of the map the layer is bound to, for its binding hooks; null
  // while unbound. It takes the map lock.
  static std::shared_ptr<Labeling::Label_engine> bound_engine(const Layer_2D& layer);

 private:
  Label_classes label_classes_;
  std::shared_ptr<Graphics_container_label_data_source_callback> callback_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
