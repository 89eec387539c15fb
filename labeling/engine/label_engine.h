// Label_engine: the engine the map's label layer holds and layers register
// their label classes, data sources and feature changes with. Every change is
// queued as an event; update_labels, on the label layer's update thread,
// applies the events in order and then places the labels once. The
// scheduling operations, has_pending_events and cancel_update_labels may be
// called from any thread; update_labels from one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "labeling/families/feature_data.h"
#include "map_renderer/values/normalized_extent_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_class;
class Label_data_source;
class Label_layer_interface;

class Label_engine {
 public:
  virtual ~Label_engine() = default;

  // An engine bound to the layer, which is not owned and must outlive it.
  static std::shared_ptr<Label_engine> create(Label_layer_interface& layer);

  // Returns the new data source id (0, 1, 2 ..., never reused) and writes it
  // into the source.
  virtual int schedule_add_data_source(const std::shared_ptr<Label_data_source>& data_source) = 0;
  // Removes every label class the source feeds, then the source.
  virtual void schedule_remove_data_source(const int& id) = 0;
  // Narrows the scale range of every class the source feeds.
  virtual void schedule_set_data_source_scale_range(const int& id, double largest_scale,
                                                    double smallest_scale) = 0;
  // A class of graphic labels, fed by no data source. Returns the class id.
  virtual int schedule_add_label_class(const std::shared_ptr<Label_class>& label_class) = 0;
  // Returns the new class id (0, 1, 2 ..., never reused). The class must be a
  // Label_class_; -1 for data_source_id binds it to no source.
  virtual int schedule_add_label_class(const std::shared_ptr<Label_class>& label_class,
                                       const int& data_source_id) = 0;
  virtual void schedule_set_label_class_scale_range(const int& id, double largest_scale,
                                                    double smallest_scale) = 0;
  virtual void schedule_remove_label_class(const int& id) = 0;
  // A point feature of one point; the class id must name a registered class.
  virtual void schedule_add_feature(const Feature_data::Id& id, const Geometry::Point_2D& point, double width_pixel,
                                    const int& label_class_id, const std::string& text) = 0;
  // A line feature of one part.
  virtual void schedule_line_add_feature(const Feature_data::Id& id, const std::vector<Geometry::Point_2D>& points,
                                         double width_pixel, const int& label_class_id,
                                         const std::string& text) = 0;
  // Adds or updates a feature of any geometry. The record must be a
  // Feature_data_ (std::bad_cast otherwise, before anything is queued).
  virtual void schedule_add_feature(const Feature_data& record) = 0;
  virtual void schedule_remove_feature(const Feature_data::Id& id) = 0;
  virtual void schedule_set_feature_location(const Feature_data::Id& id, const Geometry::Point_2D& point) = 0;
  virtual void schedule_set_feature_text(const Feature_data::Id& id, const std::string& text) = 0;
  // Hides every label, ahead of every event already queued.
  virtual void schedule_immediate_invisible_labels() = 0;
  // Reloads the listed features from their data source.
  virtual void schedule_update_features(const std::vector<Feature_data::Id>& ids, const int& data_source_id) = 0;
  // Reloads the features of a new view; replaces a reload not yet applied
  // and asks a running update to stop. world_width is -1 when the map does
  // not wrap around.
  virtual void schedule_reload_extent(const Map_renderer::Normalized_extent_2D& extent, double scale,
                                      double units_per_pixel, double rotation_deg, double world_width) = 0;
  // Reloads the current view.
  virtual void schedule_reload_extent() = 0;
  // Whether the view differs from the one of the last applied reload.
  virtual bool does_need_to_reload(const Map_renderer::Normalized_extent_2D& extent, double scale) const = 0;
  virtual bool has_pending_events() const = 0;
  // Applies the queued events, then places the labels when any changed
  // something. Exceptions of an event leave to the caller; the events behind
  // it stay queued.
  virtual void update_labels() = 0;
  // Asks a running update to stop at its next check; never blocks.
  virtual void cancel_update_labels() = 0;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
