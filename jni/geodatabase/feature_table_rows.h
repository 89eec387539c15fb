// The row reading the feature table natives share: a row found by object
// id, a geometry as geometry JSON, and rows as features JSON.
#pragma once

#include <memory>
#include <string>

#include "geodatabase/storage/binding.h"
#include "map_renderer/features/data_source.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Pelltide_java {

/// A cursor over the row of the object id, stepped onto it; `found` tells
/// whether there is one.
Geodatabase::Cursor find_row_by_object_id(Map_renderer::Feature_cache::Data_source& source, long long object_id,
                                          bool& found);

/// The geometry JSON of the geometry without spatial reference; "" for null.
std::string geometry_to_json(const std::shared_ptr<Geometry::Geometry>& geometry);

/// {"features":[…]}: per row its geometry (the field's, when included and
/// not null; else null) and its attributes over the cursor's fields.
std::string rows_to_features_json(Geodatabase::Cursor& cursor, bool include_geometry,
                                  const std::string& geometry_field);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
