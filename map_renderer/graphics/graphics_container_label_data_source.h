// Graphics_container_label_data_source: how a graphics layer (either kind)
// hands its graphics to the label engine as label features, and its
// companion callback that reports changed graphics to the engine. Both are
// made by the layer's labeling registration and hold only weak references
// (neither keeps the layer or the engine alive). The source is driven on the
// label update thread alone and has no lock; the callback runs on the
// thread that changed the graphics and only queues work in the engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "labeling/engine/label_data_source.h"
#include "map_renderer/graphics/graphics_container.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry
namespace Labeling {
class Label_engine;
}  // namespace Labeling
namespace Map_renderer {

class Symbol;

class Graphics_container_label_data_source : public Labeling::Label_data_source {
 public:
  explicit Graphics_container_label_data_source(const std::shared_ptr<Graphics_container>& container);
  ~Graphics_container_label_data_source() override = default;

  // Starts a query: the requested graphics in the given order, or every
  // graphic of the container in its order when none is requested. A gone
  // container gives an empty query.
  void set_query(const Labeling::Label_class& label_class, const Labeling::Extent_properties& extent,
                 const std::vector<Labeling::Feature_data::Id>& ids,
                 const std::shared_ptr<Labeling::Feature_recognizer>& recognizer) override;
  // Fills the next graphic of the query that yields a feature (its parts in
  // the query extent, its symbol's width in pixels and its label text);
  // false when none is left. Graphics gone meanwhile, known to the
  // recognizer, without geometry or symbol, outside the extent, or failing
  // (any exception while read) are passed over.
  bool get_next_feature(Labeling::Feature_data& record) override;

 private:
  // Whether graphic id yields a feature into record.
  bool get_feature_(Graphics_container& container, int id, Labeling::Feature_data& record);
  // Adds the point when it lies in the query extent, moved into the central
  // world when the map wraps around.
  bool add_point_(double x, double y, Labeling::Feature_data& record) const;
  // Adds the world copies of a line or ring that meet the first query
  // envelope; parts with curves are skipped.
  bool add_multi_path_(const std::shared_ptr<Geometry::Geometry>& multi_path, bool rings,
                       Labeling::Feature_data& record) const;
  // The larger side of the symbol's inflated envelope, in pixels, measured
  // under the container's lock; again only for another symbol than the last.
  double symbol_width_pixels_(Graphics_container& container, const std::shared_ptr<Symbol>& symbol);

  // Set once in the constructor.
  std::weak_ptr<Graphics_container> container_;
  // The current query: set by set_query, read by get_next_feature.
  const Labeling::Label_class* label_class_ = nullptr;
  std::shared_ptr<Labeling::Feature_recognizer> recognizer_;
  Labeling::Extent_properties extent_;
  // Kept as the class gave it; graphics are not filtered by it.
  std::string where_clause_;
  Geometry::Envelope_2D margin_{0, 0, 0, 0};
  std::vector<int> graphic_ids_;
  // The index in graphic_ids_ of the last graphic handed out; -1 before.
  long cursor_ = -1;
  // The last symbol measured (held, so its identity cannot be reused) and its
  // width in pixels.
  std::shared_ptr<Symbol> measured_symbol_;
  double measured_width_ = 0.0;
};

class Graphics_container_label_data_source_callback : public Graphics_container::Content_changed_callback {
 public:
  Graphics_container_label_data_source_callback(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                int data_source_id);
  virtual ~Graphics_container_label_data_source_callback() = default;

  // Each schedules the graphics for an update of the data source's features
  // (the engine reads them again, or drops those no longer delivered).
  void on_graphics_added(const std::vector<int>& ids) override;
  void on_graphics_updated(const std::vector<int>& ids) override;
  void on_graphics_removed(const std::vector<int>& ids) override;

  int data_source_id() const { return data_source_id_; }

 private:
  void schedule_update_(const std::vector<int>& ids) const;

  // Set once in the constructor.
  std::weak_ptr<Labeling::Label_engine> engine_;
  int data_source_id_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
