// Feature_cache::Service_info: one service layer of a feature cache, its id,
// name, kind, layer description and (found on request) the renderer and
// label parts of its drawing info. Made from a description when a source is
// inserted, or from a stored row when a cache opens; shared by its source.
// One thread at a time.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/features/feature_cache.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Feature_cache::Service_info {
 public:
  enum Kind : int { kind_unknown = 0, kind_table = 1, kind_feature_layer = 2 };

  /// From a description: "name", then "id" (int32). Either missing or of
  /// another kind throws a shared Common::JSON_exception whose message is
  /// the JSON layer's followed by the member's name ('key not found : "id"').
  explicit Service_info(std::shared_ptr<Common::JSON_object> description);
  /// From a stored row.
  Service_info(int id, std::string name, std::string advanced_drawing_info,
               std::shared_ptr<Common::JSON_object> description);

  /// Writes the record as a new row of the service item table; "Unable to
  /// open table \"GDB_ServiceItems\"." without one; geodatabase errors of
  /// the insert pass.
  void store(const std::shared_ptr<Geodatabase::Database>& database) const;
  /// The kind from the description's exact "type" ("Table", "Feature
  /// Layer"); anything else "Unknown service type.".
  void setup_type_() const;
  /// Finds the renderer object and labeling-info array of the drawing info
  /// (the advanced text's when there is one); a labeling info that is no
  /// array: "LabelingInfo must be a JSON array.".
  void create_drawing_objects_() const;

  int id;
  mutable int kind = kind_unknown;
  std::string name;
  std::string advanced_drawing_info;
  std::shared_ptr<Common::JSON_object> description;
  // Filled by create_drawing_objects_.
  mutable std::shared_ptr<Common::JSON_object> renderer;
  mutable std::shared_ptr<Common::JSON_array> labeling_info;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
