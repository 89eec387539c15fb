// Label_engine_: the label engine. Scheduling operations only link an event
// into the queue under queue_mutex_; update_labels, on the label update
// thread, runs the events one by one outside the mutex and then one placement
// pass. Everything below "update thread only" is touched by no other thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/connection.h"
#include "labeling/engine/label_data_source.h"
#include "labeling/engine/label_engine.h"
#include "labeling/engine/grid_index.h"
#include "labeling/engine/point_grid.h"
#include "labeling/families/feature_family.h"
#include "labeling/placement/position_generators.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_layer_interface;

class Label_engine_ : public Label_engine {
 public:
  explicit Label_engine_(Label_layer_interface& layer);
  Label_engine_(const Label_engine_&) = delete;
  Label_engine_& operator=(const Label_engine_&) = delete;

  int schedule_add_data_source(const std::shared_ptr<Label_data_source>& data_source) override;
  void schedule_remove_data_source(const int& id) override;
  void schedule_set_data_source_scale_range(const int& id, double largest_scale, double smallest_scale) override;
  int schedule_add_label_class(const std::shared_ptr<Label_class>& label_class) override;
  int schedule_add_label_class(const std::shared_ptr<Label_class>& label_class, const int& data_source_id) override;
  void schedule_set_label_class_scale_range(const int& id, double largest_scale, double smallest_scale) override;
  void schedule_remove_label_class(const int& id) override;
  void schedule_add_feature(const Feature_data::Id& id, const Geometry::Point_2D& point, double width_pixel,
                            const int& label_class_id, const std::string& text) override;
  void schedule_line_add_feature(const Feature_data::Id& id, const std::vector<Geometry::Point_2D>& points,
                                 double width_pixel, const int& label_class_id, const std::string& text) override;
  void schedule_add_feature(const Feature_data& record) override;
  void schedule_remove_feature(const Feature_data::Id& id) override;
  void schedule_set_feature_location(const Feature_data::Id& id, const Geometry::Point_2D& point) override;
  void schedule_set_feature_text(const Feature_data::Id& id, const std::string& text) override;
  void schedule_immediate_invisible_labels() override;
  void schedule_update_features(const std::vector<Feature_data::Id>& ids, const int& data_source_id) override;
  void schedule_reload_extent(const Map_renderer::Normalized_extent_2D& extent, double scale, double units_per_pixel,
                              double rotation_deg, double world_width) override;
  void schedule_reload_extent() override;
  bool does_need_to_reload(const Map_renderer::Normalized_extent_2D& extent, double scale) const override;
  bool has_pending_events() const override;
  void update_labels() override;
  void cancel_update_labels() override;

  // Update thread only: what the events and the placement pass use.
  std::shared_ptr<Label_data_source> get_data_source(int id) const;
  std::shared_ptr<Label_class_> get_label_class(int id) const;
  bool has_feature_id(const Feature_data::Id& id) const;
  // The label whose graphic label id is the argument; null when none.
  Label* get_label(int graphic_label_id);
  void review_for_scale_change(const Label_class_& label_class);
  bool remove_feature(const Feature_data::Id& id);
  bool remove_label_class(const int& id);
  bool remove_data_source(const int& id);
  // Takes the record's geometry and text in; always true when it returns.
  // std::bad_cast for a record that is not a Feature_data_ or a class that
  // is not a Label_class_.
  bool add_feature(Feature_data& record);
  // The only way placement results reach the layer. Inline for the pass's
  // common case, a label that stays as the layer has it.
  void set_label_visible(const Label_family& family, Label& label, bool visible) {
    if (label.is_visible() == visible && (!visible || !label.is_graphic_dirty(0xFFFF))) {
      may_show_labels_ = may_show_labels_ || visible;
      return;
    }
    change_label_visible_(family, label, visible);
  }

  int add_graphic_label(const std::string& text, const Label_class& label_class,
                        const Render_position& render_position);
  void set_graphic_label_position(int id, const Geometry::Point_2D& anchor);
  void set_graphic_label_text(int id, const std::string& text);
  void set_graphic_label_offset(int id, const Geometry::Point_2D& offset);
  void set_graphic_label_angle(int id, double degrees);
  void set_graphic_label_visibility(int id, bool visible);
  void remove_graphic_label(int id);

  // One point of a point feature: its family, the part whose first point it
  // is, and copies of that point, the family's extent and symbol radius, so
  // that most tests need no trip to the family.
  struct Point_feature_ref {
    const Feature_family* family;
    int part;
    Geometry::Point_2D point;
    Geometry::Envelope_2D extent;
    double radius;
  };
  // The point features of one buffered radius, and a grid over their points.
  struct Point_obstacles {
    std::vector<Point_feature_ref> refs;
    // The family of each ref and the y range of its extent, read alone
    // first: most points a query meets are its own label's or lie above or
    // below the footprint.
    struct Screen {
      const Feature_family* family;
      double ymin, ymax;
    };
    std::vector<Screen> screens;
    Point_grid grid;
  };
  // The last obstacle that blocked the label being placed, tested first.
  struct Overlap_obstacle {
    const Feature_family* family = nullptr;
    const Label* label = nullptr;
  };

  // The placement pass and its steps.
  void place_new_labels();
  void setup_caches();
  bool overlaps_feature(const Footprint& footprint, const Feature_family& own, Overlap_obstacle& obstacle) const;
  // With a first layout (and an obstacle met nothing yet), the answer of the
  // point symbols and the cells of the placed labels' index are read from
  // it, or kept in it.
  bool overlaps_placed_label(const Feature_family& own, const Label& label, const Footprint& footprint,
                             bool must_be_inside, int buffer_pixels, Overlap_obstacle& obstacle,
                             Layout_memo* first = nullptr) const;
  // The placed labels' part of overlaps_placed_label: whether a placed label
  // other than this one and the obstacle remembered overlaps the (buffered)
  // footprint; the first met is remembered. In the kept cells when given.
  bool meets_placed_label_(const Label& label, const Footprint& buffered, bool aligned,
                           const Layout_memo::Cells* cells, Overlap_obstacle& obstacle) const;
  bool can_place_at_position(const Label_family& family, const Label& label, Label_position position,
                             double offset_along, const Points& part, Render_position_& render_position,
                             Footprint& footprint, Overlap_obstacle& obstacle) const;
  bool apply_alternative_position_generator(const Label_family& family, const Label& label,
                                            Alternative_positions_generator& generator, const Points& part,
                                            Label_position& position, Render_position_& render_position,
                                            Footprint& footprint, Overlap_obstacle& obstacle) const;
  bool use_alternative_positions(const Label_family& family, const Label& label, const Points& part,
                                 Label_position& position, Render_position_& render_position, Footprint& footprint,
                                 Overlap_obstacle& obstacle) const;
  bool is_duplicate_already_placed(const Label_family& family, const Label& label) const;
  void commit_placed_line_labels();

 private:
  using Event = std::function<bool(Label_engine_&)>;
  using Feature_map = std::map<Feature_data::Id, std::shared_ptr<Feature_family>>;

  // Appends an event; returns its position.
  std::list<Event>::iterator schedule_(Event event);
  void schedule_reload_extent_(const Map_renderer::Normalized_extent_2D& extent, double scale,
                               double units_per_pixel, const Geometry::Point_2D& rotation, double world_width);
  bool reload_extent_(const Map_renderer::Normalized_extent_2D& extent, double scale, double units_per_pixel,
                      const Geometry::Point_2D& rotation, double world_width);
  bool update_features_(const std::vector<Feature_data::Id>& ids, int data_source_id);
  bool add_label_class_(int id, const std::shared_ptr<Label_class_>& label_class, int data_source_id);
  bool add_simple_feature_(const Feature_data::Id& id, std::vector<Geometry::Point_2D> points, bool line,
                           double width_pixel, int label_class_id, const std::string& text);
  bool set_feature_location_(const Feature_data::Id& id, const Geometry::Point_2D& point);
  bool set_feature_text_(const Feature_data::Id& id, const std::string& text);
  bool immediate_invisible_labels_();
  // Marks every label for review; false when the cancel flag stopped it.
  bool review_all_labels_(bool& any);
  // Events run so far, counted as update_labels runs them.
  std::uint64_t events_run_ = 0;
  // When review_all_labels_ last completed: the event running then and the
  // feature change count. While both stay, every label is still under review
  // and shown or hidden as that walk saw it, and the pass reads the
  // families' summaries instead of the labels.
  struct Review_mark {
    std::uint64_t event = ~std::uint64_t(0);
    std::uint64_t feature_changes = ~std::uint64_t(0);
  };
  Review_mark all_reviewed_;
  // Delivers every feature a query of the class yields; false when the
  // cancel flag stopped it.
  bool load_features_(Label_data_source& source, const Label_class_& label_class,
                      const std::vector<Feature_data::Id>& ids, const std::shared_ptr<Feature_recognizer>& recognizer,
                      bool cancellable, bool& changed);
  // Marks for review the labels of that visibility, not under review yet,
  // whose footprints the point feature's symbol overlaps.
  void review_labels_under_(const Feature_family& point, bool visible);
  Extent_properties extent_properties_() const;
  // The features in ascending id order, as a flat list that walks faster than
  // the map; rebuilt after features come or go.
  struct Feature_entry {
    Feature_data::Id first;
    Feature_family* second;
  };
  const std::vector<Feature_entry>& ordered_features_() const;
  // The label families of ordered_features_, each feature's by class, as one
  // flat list the walks of every pass read without visiting the maps;
  // rebuilt after any event that may add or drop a family (those bump
  // feature_changes_).
  // With the family's labels, class and feature, so that the walks need not
  // visit the family itself (the labels stay where they are until an event
  // bumps feature_changes_).
  struct Family_entry {
    Label_family* family;
    Label* labels;
    const Label_class_* label_class;
    const Feature_family* feature;
    std::uint32_t label_count;
    // The first family of its feature: the walks check the cancel flag here,
    // feature by feature.
    bool starts_feature;
    // Whether review_all_labels_ met shown and hidden labels of the family;
    // see all_reviewed_.
    bool reviewed_shown = false;
    bool reviewed_hidden = false;
  };
  const std::vector<Family_entry>& ordered_families_();
  // set_label_visible for a label the layer has to hear about.
  void change_label_visible_(const Label_family& family, Label& label, bool visible);
  // With the label's first layout when its footprint is that one's.
  void add_placed_label_(Label& label, const Layout_memo* first = nullptr);
  // The cells of the placed labels' index the bounds cover.
  Layout_memo::Cells cells_of_(const Geometry::Envelope_2D& bounds) const;

  Label_layer_interface& layer_;  // set once in the constructor

  // Guarded by queue_mutex_.
  mutable Common::Mutex queue_mutex_;
  std::list<Event> events_ PELLTIDE_GUARDED_BY(queue_mutex_);
  std::list<Event>::iterator pending_reload_ PELLTIDE_GUARDED_BY(queue_mutex_);
  // Copies of the view for does_need_to_reload.
  Map_renderer::Normalized_extent_2D published_extent_ PELLTIDE_GUARDED_BY(queue_mutex_);
  double published_scale_ PELLTIDE_GUARDED_BY(queue_mutex_) = 1.0;

  std::atomic<bool> cancel_{false};
  std::atomic<int> next_data_source_id_{0};
  std::atomic<int> next_label_class_id_{0};

  // Update thread only.
  std::map<int, std::shared_ptr<Label_data_source>> data_sources_;
  std::map<int, std::shared_ptr<Label_class_>> label_classes_;
  Feature_map features_;  // write through features_changed_ as well
  mutable std::vector<Feature_entry> ordered_features_cache_;
  mutable bool features_changed_ = true;
  // False only while no label is shown: set as one is shown, cleared by a
  // walk over all labels that finds none shown.
  bool may_show_labels_ = false;
  Map_renderer::Normalized_extent_2D current_extent_;
  Connection connections_;
  // Null where a label gave way during the pass; placed_index_ holds
  // indices into it.
  std::vector<ref_ptr<Label>> placed_labels_;
  // Whether each placed label's footprint is axis-aligned, beside the
  // labels for the tests of every candidate.
  std::vector<std::uint8_t> placed_aligned_;
  Grid_index placed_index_;
  // By buffered radius, ascending.
  std::map<double, Point_obstacles> point_obstacles_;
  // The same groups in a flat list, for the tests of every candidate.
  std::vector<const std::pair<const double, Point_obstacles>*> point_obstacle_groups_;
  // The points of one group while its grid is built.
  std::vector<Geometry::Point_2D> obstacle_points_;
  // Counts the events that may have changed a feature's geometry, symbol or
  // label families; bumped through features_touched_.
  std::uint64_t feature_changes_ = 0;
  void features_touched_() { ++feature_changes_; }
  // Bumped before every call that may change a feature family's change
  // count (parts, symbol, label boxes); from 1. While it stays, each
  // family's count is what a pass last read of it.
  std::uint32_t feature_epoch_ = 1;
  void feature_epoch_touched_() { ++feature_epoch_; }
  std::vector<Family_entry> ordered_families_cache_;
  std::uint64_t ordered_families_changes_ = ~std::uint64_t(0);
  // What the point obstacles and the grid cell size were last built from:
  // while all of it stays, a pass reuses them as they are.
  struct Obstacle_inputs {
    std::uint64_t feature_changes = ~std::uint64_t(0);
    double units_per_pixel = 0.0;
    double world_width = 0.0;
    Geometry::Envelope_2D area;
    bool operator==(const Obstacle_inputs& o) const {
      return feature_changes == o.feature_changes && units_per_pixel == o.units_per_pixel &&
             world_width == o.world_width && area.xmin == o.area.xmin && area.ymin == o.area.ymin &&
             area.xmax == o.area.xmax && area.ymax == o.area.ymax;
    }
  };
  Obstacle_inputs obstacle_inputs_;
  // Counts the builds of the point obstacles, from 1.
  std::uint32_t obstacle_builds_ = 1;
  // What the last reload's walk over the features (normalising point
  // features, dropping those outside the view) saw, when it completed and
  // dropped none: while all of it stays, that walk would change nothing.
  struct Walk_inputs {
    std::uint64_t feature_changes = ~std::uint64_t(0);
    double units_per_pixel = 0.0;
    double world_width = 0.0;
    Map_renderer::Normalized_extent_2D extent;
    bool operator==(const Walk_inputs& o) const;
  };
  Walk_inputs walk_inputs_;
  double cell_size_ = 0.0;
  // The label families to review of one class priority, in walk order:
  // those that had labels to review that were shown, and those with hidden
  // ones, when the bucket was filled (a family may be in both), each the
  // list of its sweep; and all of them, merged from the two once a label
  // gives way (from then on a sweep passes over every family).
  struct Bucket {
    std::vector<const Family_entry*> shown, hidden, all;
    bool merged = false;
    void clear();
    const std::vector<const Family_entry*>& all_families();
  };
  // The buckets by class priority, ascending; kept between passes.
  std::map<int, Bucket> buckets_;
  double scale_ = 1.0;
  double units_per_pixel_ = 1.0;
  Geometry::Point_2D rotation_direction_{1.0, 0.0};
  double world_width_ = -1.0;
  // Bumped whenever units_per_pixel_, world_width_ or rotation_direction_
  // changes; from 1, so that no label's kept layout (Layout_memo) matches
  // before its first.
  std::uint32_t view_changes_ = 1;
};

// Whether the extent is a single point or line: a first envelope that is not
// empty and has zero width or height, and no second one or a second one alike.
bool is_degenerate(const Map_renderer::Normalized_extent_2D& extent);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
