// Feature_cache::Feature_source: the data source of a "Feature Layer": its
// table has the geometry field "SHAPE" with a spatial index, and it carries
// what a feature layer draws by (geometry type, spatial reference, extent,
// scale range, visibility, opacity, renderer, label classes), read from the
// layer description, the replica extent edits must meet, and the import of
// the service's features JSON without marking rows as local edits. Made only
// by the cache; one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "map_renderer/features/data_source.h"

namespace Kaldo_pelltide {
namespace Labeling {
class Label_class;
}  // namespace Labeling

namespace Map_renderer {

class Renderer;

class Feature_cache::Feature_source : public Feature_cache::Data_source {
 public:
  /// The cache's pass-key for feature sources.
  class Feature_cache_access {
    friend class Feature_cache;
    static std::shared_ptr<Feature_source> create(const std::shared_ptr<Feature_cache>& cache,
                                                  const std::shared_ptr<const Service_info>& service_info,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);
    static std::shared_ptr<Feature_source> open(const std::shared_ptr<Feature_cache>& cache,
                                                const std::shared_ptr<const Service_info>& service_info);
  };

  Feature_source(Construct_key key, const std::shared_ptr<Feature_cache>& cache);
  ~Feature_source() override;

  /// A "Feature Layer" description with a known "geometryType" ("Invalid
  /// JSON." otherwise): scales, visibility, extent (projected into the
  /// source's spatial reference), opacity, renderer and label classes, the
  /// table, and when opening the replica's extent. A missing required member
  /// ("extent", "spatialReference", "drawingInfo") throws the JSON layer's
  /// error; a null one "Invalid JSON.".
  void initialize_(const std::shared_ptr<Geodatabase::Database>& database,
                   const std::shared_ptr<const Service_info>& service_info, bool create) override;

  /// What a feature layer draws and labels by.
  struct Drawing_info {
    std::shared_ptr<Renderer> renderer;
    std::vector<std::shared_ptr<Labeling::Label_class>> label_classes;
    // Why the renderer or the label classes could not be read (then both
    // are empty); empty when they were.
    std::string failure;
  };
  /// The renderer and label classes of the service's drawing info. Never
  /// throws: what cannot be read gives neither, and the reason.
  static Drawing_info read_drawing_info_(const Service_info& service_info);

  /// Imports the features JSON object at (or just after) the parser's
  /// position into the table, as service rows; with `replace`, a feature
  /// whose object id names a row without local edits replaces that row and
  /// one with local edits is skipped. Failures stop the import (rows
  /// imported before stay unless the caller's transaction rolls back);
  /// JSON errors arrive as Common::Exception with their message.
  void import_features(Common::JSON_parser& parser, bool replace);
  void import_features(const std::string& path, bool replace);
  /// One feature object; its object id (the kept row's for a skipped one).
  long long import_feature(const std::shared_ptr<Common::JSON_object>& feature, bool replace);

  // Set by initialize_, then read by the feature layer and the Java bridge.
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference;
  std::shared_ptr<Renderer> renderer;
  Geometry::Geometry::Geometry_type geometry_type = Geometry::Geometry::Geometry_type(0);
  std::vector<std::shared_ptr<Labeling::Label_class>> label_classes;
  Geometry::Envelope extent;
  Geometry::Envelope replica_extent;
  double max_scale = 0;
  double min_scale = 0;
  float opacity = 1.0f;
  bool default_visibility = true;
  // Why the renderer or the label classes could not be read (then both are
  // left empty); empty when they were.
  std::string drawing_info_failure;

 protected:
  const Geometry::Envelope* replica_extent_() const override { return &replica_extent; }

 private:
  // import_feature's body, with a parsed object and no error conversion.
  long long import_feature_(const Common::JSON_object& feature, bool replace);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
