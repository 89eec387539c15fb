// The row reading the feature table natives share: a row found by object
// id, a geometry as geometry JSON, and rows as features JSON.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "geodatabase/core/row_value.h"
#include "geodatabase/storage/binding.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "map_renderer/features/data_source.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Pelltide_java {

/// body(source) for the layer of a live handle, with the geodatabase
/// translation; `none` for handle 0 and after a failure ("No layer or table
/// has the id N." for an unknown id).
template <class Result, class Body>
Result with_data_source(JNIEnv* env, jlong handle, jint layer_id, Result none, Body&& body) {
  return guarded_geodatabase(env, none, [&]() -> Result {
    const auto cache = feature_cache_from_handle(handle);
    if (!cache) return none;
    return body(*data_source_by_id(cache, layer_id));
  });
}

/// body(source) for the layer of a live handle when that layer is a Source
/// (Map_renderer::Feature_cache::Feature_source, or any Data_source), with
/// the geodatabase translation; `none` for handle 0, when no such layer has
/// the id (nothing raised) and after a failure.
template <class Source, class Result, class Body>
Result with_source_if_any(JNIEnv* env, jlong handle, jint layer_id, Result none, Body&& body) {
  return guarded_geodatabase(env, none, [&]() -> Result {
    const auto cache = feature_cache_from_handle(handle);
    if (!cache) return none;
    const std::shared_ptr<Source> source = std::dynamic_pointer_cast<Source>(find_data_source_by_id(cache, layer_id));
    return source ? body(*source) : none;
  });
}

/// A cursor over the row of the object id, stepped onto it; `found` tells
/// whether there is one.
Geodatabase::Cursor find_row_by_object_id(Map_renderer::Feature_cache::Data_source& source, long long object_id,
                                          bool& found);

/// body(source, cursor on the row) for the row of the object id in the
/// layer of a live handle, as with_data_source; `none` without such a row.
template <class Result, class Body>
Result with_row(JNIEnv* env, jlong handle, jint layer_id, jlong object_id, Result none, Body&& body) {
  return with_data_source(env, handle, layer_id, none, [&](Map_renderer::Feature_cache::Data_source& source) {
    bool found = false;
    Geodatabase::Cursor row = find_row_by_object_id(source, object_id, found);
    return found ? body(source, row) : none;
  });
}

/// The bytes of the file at the app's path, read in blocks of 1024 until
/// its end or a read failure; `opened` tells whether it could be opened.
Geodatabase::Byte_vector read_attachment_file(const std::string& path, bool& opened);

/// {"attachmentattributes":[{"attachment":A}, …]}: per cursor row its
/// attribute JSON array A, entries separated by ", ".
std::string attachments_to_json(Geodatabase::Cursor& cursor);

/// The geometry JSON of the geometry without spatial reference; "" for null.
std::string geometry_to_json(const std::shared_ptr<Geometry::Geometry>& geometry);

/// {"features":[…]}: per row its geometry (the field's, when included and
/// not null; else null) and its attributes over the cursor's fields.
std::string rows_to_features_json(Geodatabase::Cursor& cursor, bool include_geometry,
                                  const std::string& geometry_field);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
