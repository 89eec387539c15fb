// The small enumerations that the geodatabase's values, commands, items and
// definitions share: value and field types, creation options, item types,
// spatial relations and geometry storage. Plain values: any thread.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Geodatabase {

/// The type of a field and of a value. 9, 10, 13 and 14 are field types only:
/// values read from such columns are held as 3, 4, (none) and 8.
enum class Value_type : std::int32_t {
  none = 0,  // the type of a null value
  int16 = 1,
  int32 = 2,
  int64 = 3,
  guid = 4,
  float32 = 5,
  float64 = 6,
  date = 7,
  text = 8,
  object_id = 9,
  global_id = 10,
  blob = 11,
  geometry = 12,
  raster = 13,
  xml = 14,
};

/// What creating something that exists does.
enum class Create_option : int { fail_existing = 0, replace_existing = 1, use_existing = 2 };

/// The kinds of catalog item.
enum class Item_type : int {
  none = 0,
  workspace = 1,
  table = 2,
  domain = 3,
  range_domain = 4,
  coded_value_domain = 5,
  relationship_class = 6,
  network_dataset = 7,
  folder = 8,
  historical_marker = 9,
  sync_replica = 10,
  sync_dataset = 11,
};

/// The kinds of relationship the engine creates or queries between catalog
/// items.
enum class Relationship_type : int {
  none = 0,
  datasets_related_through = 1,
  domain_in_dataset = 2,
  dataset_in_folder = 3,
  sync_dataset_in_sync_replica = 4,
  dataset_of_sync_dataset = 5,
};

/// The relation of a spatial filter.
/// The reference moment of a change query.
enum class Difference_from : std::int8_t {
  last_sync = 0,
  last_upload = 1,
  last_acknowledged_upload = 2,
  given_time = 3,
};

enum class Spatial_operator : std::int32_t {
  none = 0,  // no row test
  relation = 1,  // a DE-9IM pattern
  equals = 2,
  disjoint = 3,
  intersects = 4,
  touches = 5,
  crosses = 6,
  within = 7,
  contains = 8,
  overlaps = 9,
  envelope_intersects = 10,
  index_intersects = 11,
};

/// How a geometry column is declared: in the create table statement (0) or
/// added through the spatial SQL (1). Commands store the same blob either way.
enum class Geometry_storage : std::int16_t { declared = 0, ogc = 1 };

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
