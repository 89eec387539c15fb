// The feature layer's side of labelling: the label data source that hands the
// rows of a feature source to the label engine, and the listener that tells
// the engine which rows changed. Both hold only weak references (neither
// keeps the source or the engine alive). The data source is driven by the
// label engine's update thread alone and has no lock; the listener runs on
// the editing thread and only schedules work in the engine.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geodatabase/core/row_value.h"
#include "geodatabase/storage/binding.h"
#include "labeling/engine/label_data_source.h"
#include "map_renderer/features/feature_source_layer.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Feature_source_layer::Feature_source_layer_label_data_source : public Labeling::Label_data_source {
 public:
  explicit Feature_source_layer_label_data_source(const std::shared_ptr<Feature_cache::Feature_source>& source);
  ~Feature_source_layer_label_data_source() override;

  // Starts a query: 1 … 999 ids go into the where clause as numbers, more
  // are filtered row by row; the class's where clause joins with AND.
  void set_query(const Labeling::Label_class& label_class, const Labeling::Extent_properties& extent,
                 const std::vector<Labeling::Feature_data::Id>& ids,
                 const std::shared_ptr<Labeling::Feature_recognizer>& recognizer) override;
  // The next row that yields a feature (its pieces in the query's extents,
  // its symbol's width in pixels, its label text); false when none is left
  // or the source is gone. A field type without a label text (GUID, blob,
  // geometry, raster) throws "Not implemented.".
  bool get_next_feature(Labeling::Feature_data& record) override;

  // The where clause and subfields of the current query (for the tests).
  const std::string& where_clause() const { return where_clause_; }
  const std::string& subfields() const { return subfields_; }

  // Null: empty; date as its text; integers and floats as themselves; text
  // as text; other kinds throw "Not implemented.".
  static Variant row_value_to_variant(const Geodatabase::Row_value& value);

 private:
  bool row_to_feature_(Feature_cache::Feature_source& source, Labeling::Feature_data& record);
  bool add_point_(Geometry::Point_2D p, Labeling::Feature_data& record) const;
  bool add_paths_(const std::shared_ptr<Geometry::Geometry>& geometry, bool rings,
                  Labeling::Feature_data& record) const;
  Variant get_field_value_(Feature_cache::Feature_source& source, const std::string& name, bool coded);

  // Set once in the constructor. The source's connection mutex is held over
  // every use of the cursor, its end included (also after the source went).
  std::weak_ptr<Feature_cache::Feature_source> source_;
  std::shared_ptr<std::recursive_mutex> connection_mutex_;
  Renderer::Field_set field_names_;
  // Coded values read so far, by domain name.
  std::unordered_map<std::string, std::vector<std::pair<Geodatabase::Row_value, std::string>>> domain_cache_;
  // The current query.
  const Labeling::Label_class* label_class_ = nullptr;
  std::shared_ptr<Labeling::Feature_recognizer> recognizer_;
  Labeling::Extent_properties extent_;
  std::string where_clause_;
  std::string subfields_;
  std::set<Labeling::Feature_data::Id> requested_ids_;
  std::unique_ptr<Geodatabase::Cursor> cursor_;
  unsigned extent_index_ = 0;
  // Compared by identity only.
  const Symbol* last_symbol_ = nullptr;
  double symbol_width_pixels_ = 0;
};

class Feature_source_layer::Feature_source_layer_label_data_source_callback
    : public Feature_cache::Data_source::Data_changed_callback {
 public:
  Feature_source_layer_label_data_source_callback(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                  int data_source_id);
  // Schedules every changed row for an update of the data source's features.
  void on_rows_changed_(const Changes& changes, const Geometry::Envelope& envelope) override;

 private:
  std::weak_ptr<Labeling::Label_engine> engine_;
  int data_source_id_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
