// Labelable: the mix-in of layers that feed the label engine. It registers the
// layer's label classes and data sources with an engine while labeling is
// wanted and the layer is shown, and unregisters them otherwise. Several
// threads may show and hide a layer at once: each configuration runs under
// the layer's configuration mutex, with the visibility read under it.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace Labeling {
class Label_class;
class Label_engine;
}  // namespace Labeling
namespace Map_renderer {

class Labelable {
 public:
  virtual void enable_labeling(bool enable) = 0;
  virtual void add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) = 0;
  virtual void clear_label_classes() = 0;
  // The attribute names the layer's labels need.
  virtual std::set<std::string> labeling_attributes() const = 0;
  // Registers with engine when enable and visible and nothing is registered;
  // unregisters when registered and not both hold. Either schedules a reload.
  // Requires: configuration_mutex() held by a caller that shares the layer;
  // not checked (the layer's tests call it alone, on one thread).
  virtual void configure_labeling_(const std::shared_ptr<Labeling::Label_engine>& engine, bool enable, bool visible)
      PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // The derived layer registers its classes and sources and fills both lists.
  virtual void register_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                   std::vector<int>& label_class_ids,
                                                   std::vector<int>& data_source_ids) = 0;
  virtual void unregister_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                     const std::vector<int>& label_class_ids,
                                                     const std::vector<int>& data_source_ids);
  // Requires: configuration_mutex() held, as for configure_labeling_.
  virtual void set_label_source_scale_range(const std::shared_ptr<Labeling::Label_engine>& engine, double minimum_scale,
                                            double maximum_scale) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;

  // Held over reading the layer's visibility and configure_labeling_ on it,
  // so that the last configuration follows the visibility the layer ends
  // with. Taken after the layer's content mutex, before the engine's lock.
  Common::Mutex& configuration_mutex() const PELLTIDE_RETURN_CAPABILITY(configuration_mutex_) {
    return configuration_mutex_;
  }

  bool labeling_enabled() const { return labeling_enabled_.load(); }
  bool registered() const { return registered_.load(); }
  const std::vector<int>& label_class_ids() const { return label_class_ids_; }
  const std::vector<int>& data_source_ids() const { return data_source_ids_; }

 protected:
  Labelable() = default;
  ~Labelable() = default;

  // The union of the classes' expression attributes, ordered.
  std::set<std::string> labeling_attributes_(const std::vector<std::shared_ptr<Labeling::Label_class>>& classes) const;

 private:
  mutable Common::Mutex configuration_mutex_;
  // Written under the configuration mutex; read without it by the setters
  // that decide whether to configure.
  std::atomic<bool> labeling_enabled_{false};
  std::atomic<bool> registered_{false};
  std::vector<int> label_class_ids_ PELLTIDE_GUARDED_BY(configuration_mutex_);
  std::vector<int> data_source_ids_ PELLTIDE_GUARDED_BY(configuration_mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
