/*
 * Turns calls from several threads into queued closures and runs them on the update thread, where
 * they change the sources, classes and features. queue_mutex_ guards the queue, the pending reload
 * mark and the published view; events run without that lock, so they may queue further work. Each
 * event returns a flag, and one true result is enough for update_labels to place the labels after
 * the queue has drained. A reload takes over the view, flags labels for review, pulls features
 * from the sources and drops those that left the extent, giving up once cancel_ is set.
 */
#include "labeling/engine/label_engine_impl.h"

#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "common/mutex.h"
#include "common/numeric_constants.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_layer_interface.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

// Zooming out by more than this hides every label at once, before the reload.
constexpr double k_zoom_out_hide_ratio = 1.4;

// Zero width or zero height is enough, so an extent collapsed to a line counts as flat. An empty
// envelope does not.
bool is_flat(const Geometry::Envelope_2D& envelope) {
  return !envelope.is_empty() && (envelope.xmax - envelope.xmin == 0.0 || envelope.ymax - envelope.ymin == 0.0);
}

bool is_inside(const Map_renderer::Normalized_extent_2D& extent, const Geometry::Point_2D& p) {
  return extent.first.contains(p) || (extent.count == 2 && extent.second.contains(p));
}

// The flat extent stands for "no view": is_degenerate holds for it, so reload_extent_ keeps the
// view it has when it is handed this one.
Map_renderer::Normalized_extent_2D initial_extent() {
  Map_renderer::Normalized_extent_2D extent;
  extent.first.set_coords(0, 0, 0, 0);
  extent.count = 1;
  return extent;
}

}  // namespace

// With two parts both must be flat; one part with an area still makes a usable view.
bool is_degenerate(const Map_renderer::Normalized_extent_2D& extent) {
  return is_flat(extent.first) && (extent.count == 1 || is_flat(extent.second));
}

std::shared_ptr<Label_engine> Label_engine::create(Label_layer_interface& layer) {
  return std::make_shared<Label_engine_>(layer);
}

// pending_reload_ equal to events_.end() means that no reload is queued. Both extents start flat,
// so nothing is loaded before the first real view arrives.
Label_engine_::Label_engine_(Label_layer_interface& layer)
    : layer_(layer),
      pending_reload_(events_.end()),
      published_extent_(initial_extent()),
      current_extent_(initial_extent()) {}

// ---- Scheduling (any thread) ----

std::list<Label_engine_::Event>::iterator Label_engine_::schedule_(Event event) {
  Common::Mutex_lock lock(queue_mutex_);
  return events_.insert(events_.end(), std::move(event));
}

int Label_engine_::schedule_add_data_source(const std::shared_ptr<Label_data_source>& data_source) {
  // The id is drawn on the calling thread, so the caller can use it in further calls before the
  // source is registered. Those calls queue behind this event and find the source in place. A null
  // source still uses up an id, and get_data_source then reports it like an unknown one.
  const int id = next_data_source_id_.fetch_add(1);
  if (data_source) data_source->source_id = id;
  schedule_([id, data_source](Label_engine_& engine) {
    engine.data_sources_[id] = data_source;
    return false;
  });
  return id;
}

void Label_engine_::schedule_remove_data_source(const int& id) {
  schedule_([id](Label_engine_& engine) { return engine.remove_data_source(id); });
}

void Label_engine_::schedule_set_data_source_scale_range(const int& id, double largest_scale, double smallest_scale) {
  schedule_([id, largest_scale, smallest_scale](Label_engine_& engine) {
    const auto source = engine.get_data_source(id);
    if (!source) return false;
    bool changed = false;
    // Classes are matched by the address of their source. Those that already have exactly this
    // range are left alone, so repeating a call neither flags labels nor queues a reload.
    for (auto& entry : engine.label_classes_) {
      Label_class_& label_class = *entry.second;
      if (label_class.get_data_source() != source.get()) continue;
      if (label_class.get_largest_scale() == largest_scale && label_class.get_smallest_scale() == smallest_scale)
        continue;
      label_class.constrain_scale_range(largest_scale, smallest_scale);
      engine.review_for_scale_change(label_class);
      changed = true;
    }
    // The reload lands at the end of the queue, which update_labels is still draining, so it runs
    // in the same call. If one is already waiting, that one does the work.
    if (changed) engine.schedule_reload_extent();
    return changed;
  });
}

int Label_engine_::schedule_add_label_class(const std::shared_ptr<Label_class>& label_class) {
  Label_engine& self = *this;
  return self.schedule_add_label_class(label_class, -1);
}

int Label_engine_::schedule_add_label_class(const std::shared_ptr<Label_class>& label_class,
                                            const int& data_source_id) {
  // The id is drawn before the type check, so a null class or one of another type throws with
  // nothing queued but leaves a gap in the ids.
  const int id = next_label_class_id_.fetch_add(1);
  std::shared_ptr<Label_class_> implementation = std::dynamic_pointer_cast<Label_class_>(label_class);
  if (!implementation) throw std::bad_cast();
  const int source = data_source_id;
  schedule_([id, implementation, source](Label_engine_& engine) {
    return engine.add_label_class_(id, implementation, source);
  });
  return id;
}

void Label_engine_::schedule_set_label_class_scale_range(const int& id, double largest_scale,
                                                         double smallest_scale) {
  schedule_([id, largest_scale, smallest_scale](Label_engine_& engine) {
    const auto label_class = engine.get_label_class(id);
    if (!label_class) return false;
    if (label_class->get_largest_scale() == largest_scale && label_class->get_smallest_scale() == smallest_scale)
      return false;
    label_class->set_scale_range(largest_scale, smallest_scale);
    engine.review_for_scale_change(*label_class);
    engine.schedule_reload_extent();
    return true;
  });
}

void Label_engine_::schedule_remove_label_class(const int& id) {
  schedule_([id](Label_engine_& engine) { return engine.remove_label_class(id); });
}

void Label_engine_::schedule_add_feature(const Feature_data::Id& id, const Geometry::Point_2D& point,
                                         double width_pixel, const int& label_class_id, const std::string& text) {
  // A list of one point lets point and line features share add_simple_feature_.
  std::vector<Geometry::Point_2D> points{point};
  schedule_([id, points, width_pixel, label_class_id, text](Label_engine_& engine) {
    return engine.add_simple_feature_(id, points, false, width_pixel, label_class_id, text);
  });
}

void Label_engine_::schedule_line_add_feature(const Feature_data::Id& id,
                                              const std::vector<Geometry::Point_2D>& points, double width_pixel,
                                              const int& label_class_id, const std::string& text) {
  schedule_([id, points, width_pixel, label_class_id, text](Label_engine_& engine) {
    return engine.add_simple_feature_(id, points, true, width_pixel, label_class_id, text);
  });
}

void Label_engine_::schedule_add_feature(const Feature_data& record) {
  // The event works on its own record object, made here on the calling thread, because it runs
  // after this call has returned.
  const auto copy = std::make_shared<Feature_data_>(dynamic_cast<const Feature_data_&>(record));
  schedule_([copy](Label_engine_& engine) { return engine.add_feature(*copy); });
}

void Label_engine_::schedule_remove_feature(const Feature_data::Id& id) {
  schedule_([id](Label_engine_& engine) { return engine.remove_feature(id); });
}

void Label_engine_::schedule_set_feature_location(const Feature_data::Id& id, const Geometry::Point_2D& point) {
  schedule_([id, point](Label_engine_& engine) { return engine.set_feature_location_(id, point); });
}

void Label_engine_::schedule_set_feature_text(const Feature_data::Id& id, const std::string& text) {
  schedule_([id, text](Label_engine_& engine) { return engine.set_feature_text_(id, text); });
}

void Label_engine_::schedule_immediate_invisible_labels() {
  Event event = [](Label_engine_& engine) { return engine.immediate_invisible_labels_(); };
  // Inserting at the front leaves list iterators valid, so pending_reload_ still names its event,
  // which is merely no longer the first.
  Common::Mutex_lock lock(queue_mutex_);
  events_.insert(events_.begin(), std::move(event));
}

void Label_engine_::schedule_update_features(const std::vector<Feature_data::Id>& ids, const int& data_source_id) {
  schedule_([ids, data_source_id](Label_engine_& engine) { return engine.update_features_(ids, data_source_id); });
}

void Label_engine_::schedule_reload_extent(const Map_renderer::Normalized_extent_2D& extent, double scale,
                                           double units_per_pixel, double rotation_deg, double world_width) {
  // Rotation travels as a direction: 0 degrees gives (1, 0) and 90 degrees gives about (0, 1).
  // reload_extent_ compares the two parts to notice a turn.
  const double radians = rotation_deg * Common::radians_per_degree;
  schedule_reload_extent_(extent, scale, units_per_pixel, Geometry::Point_2D(std::cos(radians), std::sin(radians)),
                          world_width);
}

void Label_engine_::schedule_reload_extent() {
  Label_engine& self = *this;
  // The flat extent tells reload_extent_ to keep its view and ignore the zeros. Scale 0.0 also
  // skips the zoom-out test.
  self.schedule_reload_extent(initial_extent(), 0.0, 0.0, 0.0, 0.0);
}

void Label_engine_::schedule_reload_extent_(const Map_renderer::Normalized_extent_2D& extent, double scale,
                                            double units_per_pixel, const Geometry::Point_2D& rotation,
                                            double world_width) {
  double current_scale;
  {
    // The lock ends with this block, since schedule_immediate_invisible_labels takes queue_mutex_
    // itself.
    Common::Mutex_lock lock(queue_mutex_);
    current_scale = published_scale_;
  }
  // With 1000 published, a scale of 1500 exceeds 1400 and hides the labels, while 1300 leaves them
  // up until the reload. A zero on either side means there is no view to compare.
  if (scale != 0.0 && current_scale != 0.0 && scale > k_zoom_out_hide_ratio * current_scale) {
    Label_engine& self = *this;
    self.schedule_immediate_invisible_labels();
  }
  Event event = [extent, scale, units_per_pixel, rotation, world_width](Label_engine_& engine) {
    return engine.reload_extent_(extent, scale, units_per_pixel, rotation, world_width);
  };
  Common::Mutex_lock lock(queue_mutex_);
  // At most one reload waits in the queue. A request to reload the current view yields to the
  // waiting one, which reloads anyway and may carry a new view that must not be lost. A request
  // with a real view replaces it and goes to the end, behind events queued in the meantime.
  if (pending_reload_ != events_.end()) {
    if (is_degenerate(extent)) return;
    events_.erase(pending_reload_);
  }
  pending_reload_ = events_.insert(events_.end(), std::move(event));
  // Set while the lock is held and after the insertion: a reload that is running sees the flag and
  // stops, and update_labels clears it under the same lock when it takes the new one.
  cancel_.store(true);
}

// ---- Queries and control ----

bool Label_engine_::does_need_to_reload(const Map_renderer::Normalized_extent_2D& extent, double scale) const {
  Common::Mutex_lock lock(queue_mutex_);
  // Compared as not equal rather than with !=, in step with reload_extent_. The second part counts
  // only when the extent has two.
  if (!(scale == published_scale_) || extent.count != published_extent_.count) return true;
  if (!extent.first.equals(published_extent_.first)) return true;
  return extent.count != 1 && !extent.second.equals(published_extent_.second);
}

bool Label_engine_::has_pending_events() const {
  Common::Mutex_lock lock(queue_mutex_);
  return !events_.empty();
}

void Label_engine_::cancel_update_labels() { cancel_.store(true); }

// Drains the queue, including events that the running ones add. The lock covers only the taking of
// an event, because events such as a scale change schedule a reload and would need the lock again.
void Label_engine_::update_labels() {
  bool changed = false;
  for (;;) {
    Event event;
    {
      Common::Mutex_lock lock(queue_mutex_);
      if (events_.empty()) break;
      // The mark must be reset before pop_front destroys the element it points to. Clearing
      // cancel_ here drops requests aimed at earlier work; from now on a set flag concerns this
      // reload.
      if (pending_reload_ == events_.begin()) {
        pending_reload_ = events_.end();
        cancel_.store(false);
      }
      event = std::move(events_.front());
      events_.pop_front();
    }
    // Numbers the events, so that review_all_labels_ can note in which one its flags were
    // recorded.
    ++events_run_;
    // The event stands first in the expression; the other way round, a true flag would
    // short-circuit and the remaining events would be taken but not run.
    changed = event(*this) || changed;
  }
  if (changed) place_new_labels();
}

// ---- Events (update thread) ----

std::shared_ptr<Label_data_source> Label_engine_::get_data_source(int id) const {
  // An unknown id gives null, which the events treat as nothing to do. An event queued for a
  // source that was removed in the meantime thus has no effect.
  const auto found = data_sources_.find(id);
  return found == data_sources_.end() ? nullptr : found->second;
}

std::shared_ptr<Label_class_> Label_engine_::get_label_class(int id) const {
  const auto found = label_classes_.find(id);
  return found == label_classes_.end() ? nullptr : found->second;
}

bool Label_engine_::has_feature_id(const Feature_data::Id& id) const { return features_.count(id) != 0; }

// Walks the labels one by one until the graphic id matches. The pointer leads into the family's
// own label list, so it must not be kept across changes to that family.
Label* Label_engine_::get_label(int graphic_label_id) {
  for (auto& feature : ordered_features_())
    for (auto& entry : feature.second->label_families)
      for (Label& label : entry.second->labels)
        if (label.graphic_id == graphic_label_id) return &label;
  return nullptr;
}

// Flags each label of the class, shown or hidden, since a new scale range can change the answer
// for both. Features without a family of the class are passed over.
void Label_engine_::review_for_scale_change(const Label_class_& label_class) {
  feature_epoch_touched_();
  for (auto& feature : ordered_features_()) {
    const auto family = static_cast<const Feature_family&>(*feature.second).get_label_family(label_class);
    if (!family) continue;
    for (Label& label : family->labels) label.needs_review = true;
    feature.second->simplify_coords();
  }
}

// A flat copy of the feature map, rebuilt only when features_changed_ is set. The entries hold raw
// pointers into families owned by features_, so code that erases a feature must set that flag
// before the list is used again.
const std::vector<Label_engine_::Feature_entry>& Label_engine_::ordered_features_() const {
  if (features_changed_) {
    ordered_features_cache_.clear();
    ordered_features_cache_.reserve(features_.size());
    for (const auto& feature : features_) ordered_features_cache_.push_back(Feature_entry{feature.first, feature.second.get()});
    features_changed_ = false;
  }
  return ordered_features_cache_;
}

// Flattens features and their families into one list, rebuilt when feature_changes_ has moved. The
// entries point straight at the label arrays, so they hold only as long as those arrays stay put.
// The last value marks the first family of a feature: two families followed by a feature with one
// give true, false, true. A feature without families has no entry.
const std::vector<Label_engine_::Family_entry>& Label_engine_::ordered_families_() {
  if (ordered_families_changes_ != feature_changes_) {
    ordered_families_cache_.clear();
    for (auto& feature : ordered_features_()) {
      bool first = true;
      for (auto& entry : feature.second->label_families) {
        Label_family& family = *entry.second;
        ordered_families_cache_.push_back(Family_entry{&family, family.labels.data(), family.label_class,
                                                       feature.second, std::uint32_t(family.labels.size()), first});
        first = false;
      }
    }
    ordered_families_changes_ = feature_changes_;
  }
  return ordered_families_cache_;
}

bool Label_engine_::Walk_inputs::operator==(const Walk_inputs& o) const {
  const auto same = [](const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b) {
    // Two empty envelopes match whatever their coordinates hold; otherwise the four sides must be
    // exactly equal.
    return (a.is_empty() && b.is_empty()) ||
           (a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax);
  };
  return feature_changes == o.feature_changes && units_per_pixel == o.units_per_pixel &&
         world_width == o.world_width && extent.count == o.extent.count && same(extent.first, o.extent.first) &&
         (extent.count == 1 || same(extent.second, o.extent.second));
}

Extent_properties Label_engine_::extent_properties_() const {
  Extent_properties properties;
  properties.extent = current_extent_;
  properties.world_width = world_width_;
  return properties;
}

// Fills in the settings left open, then registers the class between the layer's two notifications.
// An id that names no source leaves the class without one, though the reload is still queued.
bool Label_engine_::add_label_class_(int id, const std::shared_ptr<Label_class_>& label_class, int data_source_id) {
  if (data_source_id != -1) {
    const auto source = get_data_source(data_source_id);
    if (source) label_class->set_data_source(*source);
  }
  const Label_position position = label_class->placement_position();
  // An unset priority of -1 becomes 1 for point, 2 for line and 3 for other placements. A value
  // the caller has set is kept.
  if (label_class->label_priority() == -1) label_class->set_label_priority(is_point(position) ? 1 : is_line(position) ? 2 : 3);
  if (label_class->remove_duplicates() == Label_class::remove_duplicates_not_set)
    label_class->set_remove_duplicates(Label_class::no_removal);
  if (label_class->stacking() == Label_class::stacking_not_set)
    label_class->set_stacking(is_line(position) ? Label_class::stacking_off : Label_class::stacking_on);
  layer_.before_add_update_label_class(label_class);
  label_classes_[id] = label_class;
  // The reload runs as a later event, when the class is already in label_classes_, and so asks its
  // source for features.
  if (data_source_id != -1) schedule_reload_extent();
  layer_.after_add_update_label_class(label_class);
  feature_epoch_touched_();
  for (auto& feature : ordered_features_())
    if (feature.second->has_label_family(*label_class)) feature.second->simplify_coords();
  return data_source_id != -1;
}

bool Label_engine_::remove_label_class(const int& id) {
  const auto found = label_classes_.find(id);
  if (found == label_classes_.end()) return false;
  features_touched_();
  // This copy keeps the class alive after it is erased from the map, for the last notification to
  // the layer.
  const std::shared_ptr<Label_class_> label_class = found->second;
  layer_.before_remove_label_class(label_class);
  bool changed = false;
  for (auto it = features_.begin(); it != features_.end();) {
    Feature_family& family = *it->second;
    // The callbacks release what lies outside the family: the connection entries and the layer's
    // graphics.
    const bool lost = family.remove_labels(
        *label_class, [this](Label_family& labels) { connections_.remove_label(labels); },
        [this](int graphic_id) { remove_graphic_label(graphic_id); });
    changed = changed || lost;
    // Only a feature that just lost its last family goes. One that had no labels of this class
    // stays, even if it has no families at all.
    if (lost && family.label_families.empty()) {
      it = features_.erase(it);
      features_changed_ = true;
    } else {
      ++it;
    }
  }
  label_classes_.erase(id);
  layer_.after_remove_label_class(label_class);
  return changed;
}

bool Label_engine_::remove_data_source(const int& id) {
  const auto source = get_data_source(id);
  if (!source) return false;
  // The ids are collected first, because remove_label_class erases from label_classes_ and would
  // upset a loop running over it.
  std::vector<int> fed;
  for (const auto& entry : label_classes_)
    if (entry.second->get_data_source() == source.get()) fed.push_back(entry.first);
  for (const int class_id : fed) remove_label_class(class_id);
  data_sources_.erase(id);
  return false;
}

bool Label_engine_::add_simple_feature_(const Feature_data::Id& id, std::vector<Geometry::Point_2D> points, bool line,
                                        double width_pixel, int label_class_id, const std::string& text) {
  const auto label_class = get_label_class(label_class_id);
  // An id that names no class adds nothing (and creates no class entry).
  if (!label_class) return false;
  // Builds the same kind of record a data source fills, so simple features take the add_feature
  // path too. A point feature needs at least one point in the list, which its scheduling call
  // guarantees.
  Feature_data_ record(*label_class);
  record.set_id(id);
  if (line)
    record.add_line(points);
  else
    record.add_point(points.front());
  record.set_width_pixel(width_pixel);
  record.set_offset_angle(0.0);
  record.set_text(text);
  return add_feature(record);
}

// Flags the labels in the given state, shown or hidden, whose footprint the point feature
// overlaps. may_show_labels_ is a hint: change_label_visible_ raises it when a label is shown, and
// a full walk here sets it to the exact answer. A stale true costs one extra walk.
void Label_engine_::review_labels_under_(const Feature_family& point, bool visible) {
  // Taking in many features before any is shown must not cost a walk each.
  if (visible && !may_show_labels_) return;
  bool any_shown = false;
  // The map, not the flat list: marking does not depend on the order, and
  // the list would be rebuilt after each feature that comes or goes.
  for (auto& feature : features_)
    for (auto& entry : feature.second->label_families)
      for (Label& label : entry.second->labels) {
        // Must come before the filter below, so that labels which are not flagged still count
        // towards the hint.
        any_shown = any_shown || label.is_visible();
        if (label.is_visible() == visible && !label.needs_review &&
            point.overlaps(label.footprint, units_per_pixel_, world_width_))
          label.needs_review = true;
      }
  may_show_labels_ = any_shown;
}

bool Label_engine_::remove_feature(const Feature_data::Id& id) {
  const auto found = features_.find(id);
  if (found == features_.end()) return false;
  features_touched_();
  // Holds the family while its labels are detached and its map entry is erased.
  const std::shared_ptr<Feature_family> family = found->second;
  // The obstacle disappears: hidden labels it covered may fit now.
  if (family->kind == 1) review_labels_under_(*family, false);
  for (auto& entry : family->label_families) {
    // Connections and graphics are released while the labels still exist; after the erase their
    // graphic ids would be gone.
    connections_.remove_label(*entry.second);
    for (const Label& label : entry.second->labels) remove_graphic_label(label.graphic_id);
  }
  features_.erase(id);
  // Without this the flat list would keep a pointer to the erased family.
  features_changed_ = true;
  return true;
}

bool Label_engine_::set_feature_location_(const Feature_data::Id& id, const Geometry::Point_2D& point) {
  const auto found = features_.find(id);
  if (found == features_.end()) return false;
  features_touched_();
  Feature_family& family = *found->second;
  // Only the first point can be moved. A feature without geometry, or one already at that place,
  // reports no change and so causes no placement.
  if (family.num_geometries() == 0 || same_point(family.get_point(0), point)) return false;
  feature_epoch_touched_();
  family.set_point(0, point);
  if (family.kind == 1) family.normalize_geometry(units_per_pixel_, world_width_);
  for (auto& entry : family.label_families)
    for (Label& label : entry.second->labels)
      if (label.is_visible()) label.needs_review = true;
  return true;
}

bool Label_engine_::set_feature_text_(const Feature_data::Id& id, const std::string& text) {
  const auto found = features_.find(id);
  if (found == features_.end()) return false;
  features_touched_();
  bool changed = false;
  for (auto& entry : found->second->label_families) {
    Label_family& family = *entry.second;
    if (family.text == text) continue;
    // The family leaves the connections with its old text and rejoins with the new one. Families
    // that already show this text are skipped, and if all of them do, the event reports no change.
    connections_.remove_label(family);
    family.set_text(text);
    for (Label& label : family.labels)
      if (label.is_visible()) label.needs_review = true;
    connections_.add_label(family);
    changed = true;
  }
  return changed;
}

bool Label_engine_::immediate_invisible_labels_() {
  bool any = false;
  for (auto& feature : ordered_features_())
    for (auto& entry : feature.second->label_families)
      for (Label& label : entry.second->labels) {
        // A hidden label counts too, and each one is flagged, so the placement that follows
        // decides afresh which labels appear.
        any = true;
        label.needs_review = true;
        if (label.is_visible()) set_label_visible(*entry.second, label, false);
      }
  return any;
}

// Flags the labels of each family and notes whether it had shown or hidden ones. False means
// cancelled; any may already be true by then, since it is the caller's own variable.
bool Label_engine_::review_all_labels_(bool& any) {
  // Called to refresh the cache; the loop then uses the member, because the returned list is
  // read-only and the entries are written to.
  ordered_families_();
  for (Family_entry& entry : ordered_families_cache_) {
    // Checked only where a feature starts, so a cancel does not leave one feature half flagged.
    if (entry.starts_feature && cancel_.load()) return false;
    bool shown = false, hidden = false;
    for (std::uint32_t i = 0; i < entry.label_count; ++i) {
      Label& label = entry.labels[i];
      label.needs_review = true;
      shown |= label.is_visible();
      hidden |= !label.is_visible();
    }
    any = any || entry.label_count != 0;
    entry.reviewed_shown = shown;
    entry.reviewed_hidden = hidden;
  }
  // Written only after a full pass. A cancelled pass leaves the old mark, so its partial notes are
  // not taken for complete ones.
  all_reviewed_.event = events_run_;
  all_reviewed_.feature_changes = feature_changes_;
  return true;
}

bool Label_engine_::load_features_(Label_data_source& source, const Label_class_& label_class,
                                   const std::vector<Feature_data::Id>& ids,
                                   const std::shared_ptr<Feature_recognizer>& recognizer, bool cancellable,
                                   bool& changed) {
  // The query uses the engine's current view. An empty id list asks for the whole extent.
  source.set_query(label_class, extent_properties_(), ids, recognizer);
  Feature_data_ record(label_class);
  while (source.get_next_feature(record)) {
    // A record fetched just before the cancel is dropped. Features added earlier stay, and the
    // recognizer lets the next reload skip them.
    if (cancellable && cancel_.load()) return false;
    add_feature(record);
    changed = true;
  }
  return true;
}

// Works in stages: take over the view, flag the labels it affects, load new features, then drop
// those outside. False is returned when cancel_ stops it at one of the checks between.
bool Label_engine_::reload_extent_(const Map_renderer::Normalized_extent_2D& extent, double scale,
                                   double units_per_pixel, const Geometry::Point_2D& rotation, double world_width) {
  bool changed = false;
  if (!is_degenerate(extent)) {
    current_extent_ = extent;
    // Bits, not values: a zero's sign reaches the layouts.
    if (std::memcmp(&units_per_pixel, &units_per_pixel_, sizeof units_per_pixel) != 0) ++view_changes_;
    units_per_pixel_ = units_per_pixel;
    const bool scale_changed = !(scale == scale_);
    scale_ = scale;
    {
      // does_need_to_reload reads this pair from other threads, so both are written under one
      // lock; the engine's own copies need none.
      Common::Mutex_lock lock(queue_mutex_);
      published_extent_ = extent;
      published_scale_ = scale;
    }
    bool review_all = false;
    if (rotation.x != rotation_direction_.x || rotation.y != rotation_direction_.y) {
      rotation_direction_ = rotation;
      if (world_width != world_width_) world_width_ = world_width;
      ++view_changes_;
      review_all = true;
    } else if (world_width != world_width_) {
      world_width_ = world_width;
      ++view_changes_;
      review_all = true;
    } else if (scale_changed) {
      // A scale change reviews the labels without counting as a view change; units_per_pixel was
      // counted separately above.
      review_all = true;
    }
    if (review_all) {
      if (!review_all_labels_(changed)) return false;
    } else {
      // Only the extent moved, so most labels can keep their state. Say it goes from 0..100 to
      // 50..150 along one axis: a hidden label anchored at 120 is flagged because it may fit now,
      // and a shown line label at 20 is flagged if its class may not overlap the extent. A shown
      // point label at 20 is left alone.
      for (auto& feature : ordered_features_()) {
        if (cancel_.load()) return false;
        for (auto& entry : feature.second->label_families) {
          const Label_class_& label_class = (*entry.second->label_class);
          const bool line_inside_only = is_line(label_class.placement_position()) && !overlap_extent_allowed(label_class);
          for (Label& label : entry.second->labels) {
            const bool inside = is_inside(current_extent_, label.render_position.feature_anchor());
            if ((label.is_invisible() && inside) || (label.is_visible() && line_inside_only && !inside)) {
              label.needs_review = true;
              changed = true;
            }
          }
        }
      }
    }
  }
  // current_extent_ takes only extents with an area, so this holds just until the first real view.
  // Classes added before then wait for that view's reload.
  if (is_degenerate(current_extent_)) return changed;

  for (const auto& entry : label_classes_) {
    const Label_class_& label_class = *entry.second;
    Label_data_source* source = label_class.get_data_source();
    if (!source || !is_visible_at_scale(label_class, scale_)) continue;
    // Each class gets its own recognizer: a feature known for one class may still lack labels of
    // another.
    const auto recognizer = std::make_shared<Feature_recognizer_>(label_class, features_);
    if (!load_features_(*source, label_class, {}, recognizer, true, changed)) return false;
  }

  // These are the inputs of the walk below. If they equal those of the last walk that found
  // nothing outside, it would find nothing again and is skipped.
  Walk_inputs inputs;
  inputs.feature_changes = feature_changes_;
  inputs.units_per_pixel = units_per_pixel_;
  inputs.world_width = world_width_;
  inputs.extent = current_extent_;
  if (inputs == walk_inputs_) {
    // The walk's own check of the cancel flag.
    if (!ordered_features_().empty() && cancel_.load()) return false;
    return changed;
  }
  std::vector<Feature_data::Id> outside;
  feature_epoch_touched_();
  for (auto& feature : ordered_features_()) {
    if (cancel_.load()) return false;
    Feature_family& family = *feature.second;
    if (family.kind == 1) family.normalize_geometry(units_per_pixel_, world_width_);
    // A feature with graphic class families stays even outside the extent, because the loop above
    // asks only classes with a source and could not bring it back.
    if (family.graphic_class_families == 0 && family.is_outside_extent(current_extent_, world_width_))
      outside.push_back(feature.first);
  }
  // Not stored when something is outside, so if the removals are cancelled halfway the next reload
  // walks again and finds the rest.
  if (outside.empty()) walk_inputs_ = inputs;
  // Removal waits until the walk is over, since remove_feature invalidates the flat list being
  // walked.
  for (const auto& id : outside) {
    if (cancel_.load()) return false;
    changed = remove_feature(id) || changed;
  }
  return changed;
}

// Loads the listed features again and removes those the source no longer has. With ids a and b,
// where the source still delivers only a, found holds a, and b is removed. The same id may be in
// found once per class, which does no harm.
bool Label_engine_::update_features_(const std::vector<Feature_data::Id>& ids, int data_source_id) {
  const auto source = get_data_source(data_source_id);
  if (!source || is_degenerate(current_extent_)) return false;
  bool changed = false;
  std::vector<Feature_data::Id> found;
  for (const auto& entry : label_classes_) {
    const Label_class_& label_class = *entry.second;
    if (label_class.get_data_source() != source.get() || !is_visible_at_scale(label_class, scale_)) continue;
    const auto recognizer = std::make_shared<Update_feature_recognizer>(found);
    // Not cancellable: a load cut short would leave found incomplete, and the loop below would
    // then remove features that still exist.
    load_features_(*source, label_class, ids, recognizer, false, changed);
  }
  for (const auto& id : ids) {
    bool delivered = false;
    for (const auto& f : found)
      if (f == id) {
        delivered = true;
        break;
      }
    // remove_feature comes first so that an earlier change does not short-circuit it away.
    if (!delivered) changed = remove_feature(id) || changed;
  }
  return changed;
}

// ---- Showing and hiding ----

void Label_engine_::change_label_visible_(const Label_family& family, Label& label, bool visible) {
  const bool was = label.is_visible();
  label.set_is_visible(visible);
  const bool now = label.is_visible();
  may_show_labels_ = may_show_labels_ || now;
  // Nothing is sent for a label that stays hidden, or stays shown with nothing dirty. A hidden
  // label keeps its dirty marks until it is shown.
  if (was == now && (!now || !label.is_graphic_dirty(0xFFFF))) return;
  if (!now) {
    // The graphic is hidden but kept, so showing the label again reuses the same id.
    if (label.graphic_id != -1) set_graphic_label_visibility(label.graphic_id, false);
    return;
  }
  // The graphic is created when the label is first shown; -1 means there is none yet. It starts
  // with the current text and position, so no separate updates follow.
  if (label.graphic_id == -1) {
    label.graphic_id = add_graphic_label(family.text, (*family.label_class), label.render_position);
  } else {
    const int id = label.graphic_id;
    // Only the dirty parts are sent, and before the graphic is made visible, so it does not appear
    // with its old place or text.
    if (label.is_graphic_dirty(Label::anchor_dirty))
      set_graphic_label_position(id, label.render_position.feature_anchor());
    if (label.is_graphic_dirty(Label::offset_dirty)) set_graphic_label_offset(id, label.render_position.offset());
    if (label.is_graphic_dirty(Label::text_dirty)) set_graphic_label_text(id, family.text);
    if (label.is_graphic_dirty(Label::angle_dirty)) set_graphic_label_angle(id, label.render_position.angle_deg());
    if (!was) set_graphic_label_visibility(id, true);
  }
  label.set_graphic_clean();
}

// The layer chooses the id; change_label_visible_ stores it as graphic_id, and the calls below use
// it to address the same graphic.
int Label_engine_::add_graphic_label(const std::string& text, const Label_class& label_class,
                                     const Render_position& render_position) {
  return layer_.add_graphic_label(text, label_class, render_position);
}
void Label_engine_::set_graphic_label_position(int id, const Geometry::Point_2D& anchor) {
  layer_.set_graphic_label_position(id, anchor);
}
void Label_engine_::set_graphic_label_text(int id, const std::string& text) { layer_.set_graphic_label_text(id, text); }
void Label_engine_::set_graphic_label_offset(int id, const Geometry::Point_2D& offset) {
  layer_.set_graphic_label_offset(id, offset);
}
void Label_engine_::set_graphic_label_angle(int id, double degrees) { layer_.set_graphic_label_angle(id, degrees); }
void Label_engine_::set_graphic_label_visibility(int id, bool visible) {
  layer_.set_graphic_label_visibility(id, visible);
}
void Label_engine_::remove_graphic_label(int id) { layer_.remove_graphic_label(id); }

}  // namespace Labeling
}  // namespace Kaldo_pelltide
