// The read natives of com.kaldo.core.geodatabase.GeodatabaseFeatureTable: a
// row's geometry (shape bytes) or attributes (attribute JSON) by object id,
// and the rows inserted, deleted or changed locally since the table's last
// synchronisation as features JSON. Calling Java thread; read only.
#include <jni.h>

#include <memory>
#include <string>

#include "geodatabase/core/value_types.h"
#include "geodatabase/ddl/difference_cursor.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/feature_table_rows.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

// Returns the cursor already standing on the row, so callers read columns at once and must not
// call next() first. The columns may be read only when `found` is true.
Geodatabase::Cursor find_row_by_object_id(Map_renderer::Feature_cache::Data_source& source, long long object_id,
                                          bool& found) {
  Geodatabase::Query_filter filter;
  // The id is bound, so that one statement text serves every row: the
  // connection's statement cache then spares a parse per row read.
  filter.set_where_clause(Map_renderer::Feature_cache::quote_identifier(source.object_id_field) + " = ?");
  // A fresh cursor stands before its first row: no reset (which would run
  // the statement again).
  Geodatabase::Cursor cursor = source.query(filter);
  // Parameters count from 1. The bind has to come before next(), which runs the statement with the
  // value it finds there.
  cursor.bind(1, object_id);
  found = cursor.next();
  return cursor;
}

// No geometry gives an empty string, which is not valid JSON by itself. rows_to_features_json
// therefore writes the word null on its own and calls this only with a geometry in hand.
std::string geometry_to_json(const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry) return std::string();
  return Geometry::Operator_export_to_JSON::from_engine(*Geometry::Operator_factory_local::get_instance())
      ->execute(0, geometry.get(), nullptr, nullptr);
}

std::string rows_to_features_json(Geodatabase::Cursor& cursor, bool include_geometry,
                                  const std::string& geometry_field) {
  // Read once before the loop, because the columns are the same for all rows of a cursor.
  const std::vector<Geodatabase::Field_definition> fields = cursor.describe();
  std::string out = "{\"features\":[";
  bool first = true;
  while (cursor.next()) {
    // The comma is written ahead of each row but the first, so no trailing one has to be removed:
    // two rows give {..},{..} and a cursor without rows gives {"features":[]}.
    if (!first) out += ',';
    first = false;
    out += '{';
    std::shared_ptr<Geometry::Geometry> geometry;
    // The geometry column is looked up by name only when it is wanted, so a caller that passes
    // false may leave geometry_field empty.
    if (include_geometry) {
      const Geodatabase::Bound_row_value& value = cursor[geometry_field];
      // A null column leaves the pointer empty, and the row then takes the same branch as one
      // whose geometry was not asked for.
      if (!value.is_null()) geometry = value;
    }
    if (geometry) {
      out += "\"geometry\": ";
      out += geometry_to_json(geometry);
      out += ',';
    } else {
      // The key is written in either case, so every feature has the same two members. A reader
      // cannot tell from the output whether the row has no shape or the caller did not want it.
      out += "\"geometry\":null, ";
    }
    out += "\"attributes\":";
    out += attributes_to_json(row_to_attributes(fields, cursor));
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

namespace {

using namespace Kaldo_pelltide;
using Data_source_ = Map_renderer::Feature_cache::Data_source;
using Feature_source_ = Map_renderer::Feature_cache::Feature_source;


// Chooses one of the three difference queries in feature_table_changes_, so that the three natives
// at the end of the file share one path.
enum class Feature_table_change_ { inserted, deleted, changed };

jstring rows_to_features_jstring(JNIEnv* env, jboolean include_geometry, Data_source_& source,
                                 Geodatabase::Cursor& cursor) {
  // Casting the address gives null, not an exception, for a plain table. A request for geometry on
  // such a table is thus answered with "geometry":null in each row.
  const bool geometry = include_geometry == JNI_TRUE && dynamic_cast<Feature_source_*>(&source) != nullptr;
  // The name is asked of the definition only when geometry will be written, since a table without
  // a geometry field has none to give.
  const std::string field = geometry ? source.table->describe().get_field_name(Geodatabase::Value_type::geometry)
                                     : std::string();
  return Pelltide_java::string_to_jstring(env, Pelltide_java::rows_to_features_json(cursor, geometry, field));
}

jstring feature_table_changes_(JNIEnv* env, jlong handle, jint layer_id, jboolean include_geometry,
                               Feature_table_change_ change) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jstring(nullptr), [&](Data_source_& source) {
    const auto from = Geodatabase::Difference_from::last_sync;
    // The last branch takes every value other than inserted and deleted, so a new enumerator would
    // silently be read as changed until it gets a branch of its own.
    Geodatabase::Difference_cursor cursor =
        change == Feature_table_change_::inserted  ? source.table->get_inserted_rows(from, boost::none, true)
        : change == Feature_table_change_::deleted ? source.table->get_deleted_rows(from, boost::none, true)
                                                   : source.table->get_changed_rows(from, boost::none, true);
    // The cursor is read to its end inside this body, while the source it came from is still held.
    return rows_to_features_jstring(env, include_geometry, source, cursor);
  });
}

}  // namespace

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetGeometry(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id) {
  return Pelltide_java::guarded_geodatabase(env, jbyteArray(nullptr), [&]() -> jbyteArray {
    const auto cache = Pelltide_java::feature_cache_from_handle(handle);
    if (!cache) return nullptr;
    // An unknown layer id, or a layer that has no geometry, gives null here without an exception,
    // because the lookup that does not throw is used.
    const auto source =
        std::dynamic_pointer_cast<Feature_source_>(Pelltide_java::find_data_source_by_id(cache, layer_id));
    if (!source) return nullptr;
    bool found = false;
    // Kept in a local until the shape has been converted, as the column below is read through it.
    Geodatabase::Cursor cursor = Pelltide_java::find_row_by_object_id(*source, object_id, found);
    if (!found) return nullptr;
    const Geodatabase::Bound_row_value& value = cursor[source->geometry_field];
    // A row without a shape returns null just as a missing row does; a caller that has to tell
    // them apart must ask for the attributes too.
    if (value.is_null()) return nullptr;
    const std::shared_ptr<Geometry::Geometry> geometry = value;
    // The shared pointer taken above holds the geometry while it is turned into bytes, whatever
    // happens to the cursor's row.
    return Pelltide_java::geometry_to_java_bytes(*Geometry::Operator_factory_local::get_instance(), env, geometry);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetAttributes(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jlong object_id) {
  // The two sources play different parts: the table's definition gives the fields to read, the
  // cursor the values of the one row.
  return Pelltide_java::with_row(env, handle, layer_id, object_id, jstring(nullptr),
                                 [&](Data_source_& source, Geodatabase::Cursor& cursor) -> jstring {
    // The definition's own list, not a copy of it per row read.
    const auto attributes = Pelltide_java::row_to_attributes(source.table->describe().get_fields_(), cursor);
    return Pelltide_java::string_to_jstring(env, Pelltide_java::attributes_to_json(attributes));
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetInsertedRows(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jboolean include_geometry) {
  return feature_table_changes_(env, handle, layer_id, include_geometry, Feature_table_change_::inserted);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetDeletedRows(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jboolean include_geometry) {
  return feature_table_changes_(env, handle, layer_id, include_geometry, Feature_table_change_::deleted);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetChangedRows(
    JNIEnv* env, jclass, jlong handle, jint layer_id, jboolean include_geometry) {
  return feature_table_changes_(env, handle, layer_id, include_geometry, Feature_table_change_::changed);
}

}  // extern "C"
