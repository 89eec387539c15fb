// The service description of a table made from a feature service: the JSON
// text stored in GDB_ServiceItems or GDB_ServiceLayerInfo, walked token by
// token (nested structures skipped, no document built) for the relationships
// to other datasets, the Z default, and the fields the service does not let
// edit. Free functions on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// One relationship of the description.
struct Service_relationship {
  std::int64_t id = 0;          // "id"
  std::string related_dataset;  // the dataset "relatedTableId" names
  std::string key_field;        // "keyField"
  bool origin = true;           // false when "role" is "kaldoRelRoleDestination"
};

/// What a description says.
struct Service_description {
  /// By related dataset name (exact); a later relationship with the same
  /// dataset replaces an earlier one.
  std::map<std::string, Service_relationship> relationships;
  bool z_defaults_enabled = false;  // "enableZDefaults": true
  double z_default = 0;             // "zDefault"
};

/// Walks the description. `dataset_name_of` gives the dataset name of a
/// service layer id (empty for none); a relationship without a dataset is
/// dropped. Fields with "editable": false and, with "allowGeometryUpdates":
/// false, `geometry_field` (when not empty) are added to `read_only_fields`
/// as they are met, so they stay there when a later token fails. The first
/// element of "fields" that is not an object ends the walk. A "relationships"
/// or "fields" key not followed by an array throws std::runtime_error "Bad
/// JSON in GDB_ServiceItems"; syntax errors and non-integer ids throw the
/// parser's exceptions.
Service_description read_service_description(const std::string& json,
                                             const std::function<std::string(std::int64_t)>& dataset_name_of,
                                             const std::string& geometry_field,
                                             std::set<std::string, iless>& read_only_fields);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
