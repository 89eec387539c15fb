// Label_engine: the engine the map's label layer holds and layers register
// their label classes and data sources with. Changes are queued and applied
// in one update pass; the placement itself comes with the label engine, so
// here the queue operations accept their requests and place nothing. Any
// thread.
#pragma once

namespace Kaldo_pelltide {
namespace Labeling {

class Label_engine {
 public:
  virtual ~Label_engine() = default;

  // Stops a label update in progress.
  virtual void cancel_update_labels() {}
  // Queues a reload of the labels for the current extent.
  virtual void schedule_reload_extent() {}
  virtual void schedule_remove_label_class(const int& identifier) { static_cast<void>(identifier); }
  virtual void schedule_remove_data_source(const int& identifier) { static_cast<void>(identifier); }
  virtual void schedule_set_data_source_scale_range(const int& identifier, double minimum_scale,
                                                    double maximum_scale) {
    static_cast<void>(identifier);
    static_cast<void>(minimum_scale);
    static_cast<void>(maximum_scale);
  }
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
