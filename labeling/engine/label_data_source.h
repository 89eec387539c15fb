// Label_data_source: how the label engine pulls the features of one layer;
// Extent_properties: the view a query covers; Feature_recognizer: what a
// source asks before it delivers a feature. The engine holds its sources as
// shared pointers and calls them only on the label update thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "labeling/families/feature_data.h"
#include "map_renderer/values/normalized_extent_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Feature_family;
class Label_class;

// The view of one query: the extent, then the world width (-1 when the map
// does not wrap around).
struct Extent_properties {
  Map_renderer::Normalized_extent_2D extent;
  double world_width = -1.0;
};

// Says whether the engine already holds a feature for the query's class.
class Feature_recognizer {
 public:
  virtual ~Feature_recognizer() = default;
  virtual bool is_feature_known(const Feature_data::Id& id) = 0;
};

// For reloads: a feature is known when the engine holds it and it already has
// a label family of the class, so a reload delivers only what is new.
class Feature_recognizer_ : public Feature_recognizer {
 public:
  using Feature_map = std::map<Feature_data::Id, std::shared_ptr<Feature_family>>;
  Feature_recognizer_(const Label_class& label_class, const Feature_map& features)
      : label_class_(label_class), features_(&features) {}
  Feature_recognizer_(const Feature_recognizer_&) = delete;
  Feature_recognizer_& operator=(const Feature_recognizer_&) = delete;
  bool is_feature_known(const Feature_data::Id& id) override;

 private:
  const Label_class& label_class_;
  const Feature_map* features_;
};

// For updates: knows nothing, and records in the caller's list every id the
// source still delivers.
class Update_feature_recognizer : public Feature_recognizer {
 public:
  explicit Update_feature_recognizer(std::vector<Feature_data::Id>& found) : found_(&found) {}
  Update_feature_recognizer(const Update_feature_recognizer&) = delete;
  Update_feature_recognizer& operator=(const Update_feature_recognizer&) = delete;
  bool is_feature_known(const Feature_data::Id& id) override {
    found_->push_back(id);
    return false;
  }

 private:
  std::vector<Feature_data::Id>* found_;
};

// A layer's features for the engine. set_query starts a query for the features
// the class labels within the extent (only the listed ids when the list is not
// empty), skipping those the recognizer knows; each get_next_feature clears
// the record's geometry, fills its id (source = source_id), geometry, width in
// pixels and evaluated text and returns true, or false when none is left.
class Label_data_source {
 public:
  virtual ~Label_data_source() = default;
  virtual void set_query(const Label_class& label_class, const Extent_properties& extent,
                         const std::vector<Feature_data::Id>& ids,
                         const std::shared_ptr<Feature_recognizer>& recognizer) = 0;
  virtual bool get_next_feature(Feature_data& record) = 0;

  // Written by the engine when the source is added.
  int source_id = -1;
};

}  // namespace Labeling
}  // namespace Kaldo_pelltide
