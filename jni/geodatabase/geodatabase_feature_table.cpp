// The natives of com.kaldo.core.geodatabase.GeodatabaseFeatureTable that
// describe one table of an open geodatabase: its layer description, kind,
// fields of identity, counts of local edits and rows, spatial reference and
// extent, which object ids exist, and the revert of local edits. Calling
// Java thread; each call holds its own references to the cache and table.
#include <jni.h>

#include <memory>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/table.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/feature_table_rows.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"

namespace {

using namespace Kaldo_pelltide;
using Data_source_ = Map_renderer::Feature_cache::Data_source;
using Feature_source_ = Map_renderer::Feature_cache::Feature_source;

// body(feature source) when the layer is one; `none` otherwise (a plain
// table, an unknown id, handle 0).
template <class Result, class Body>
Result with_feature_source_(JNIEnv* env, jlong handle, jint layer_id, Result none, Body&& body) {
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    const auto cache = Pelltide_java::feature_cache_from_handle(handle);
    if (!cache) return none;
    const auto source = std::dynamic_pointer_cast<Feature_source_>(Pelltide_java::find_data_source_by_id(cache, layer_id));
    return source ? body(*source) : none;
  });
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetSchema(JNIEnv* env, jclass,
                                                                                                jlong handle,
                                                                                                jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jstring(nullptr),
                     [&](Data_source_& source) { return Pelltide_java::string_to_jstring(env, source.get_schema()); });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeIsTable(JNIEnv* env, jclass,
                                                                                               jlong handle,
                                                                                               jint layer_id) {
  if (handle == 0) return JNI_FALSE;
  return with_feature_source_(env, handle, layer_id, jboolean(JNI_TRUE),
                              [](Feature_source_&) -> jboolean { return JNI_FALSE; });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeAttachmentsEnabled(
    JNIEnv* env, jclass, jlong handle, jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jboolean(JNI_FALSE), [](Data_source_& source) -> jboolean {
    return source.table->describe().get_attachments_enabled() ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetAddCount(JNIEnv* env, jclass,
                                                                                                jlong handle,
                                                                                                jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jlong(-1), [](Data_source_& source) -> jlong {
    return source.table->get_inserted_rows_count(Geodatabase::Difference_from::last_sync);
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetDeleteCount(JNIEnv* env,
                                                                                                   jclass,
                                                                                                   jlong handle,
                                                                                                   jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jlong(-1), [](Data_source_& source) -> jlong {
    return source.table->get_deleted_rows_count(Geodatabase::Difference_from::last_sync);
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetUpdateCount(JNIEnv* env,
                                                                                                   jclass,
                                                                                                   jlong handle,
                                                                                                   jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jlong(-1), [](Data_source_& source) -> jlong {
    return source.table->get_changed_rows_count(Geodatabase::Difference_from::last_sync);
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetRowCount(JNIEnv* env, jclass,
                                                                                                jlong handle,
                                                                                                jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jlong(-1), [](Data_source_& source) -> jlong {
    Common::Mutex_lock lock(source.row_count_mutex);
    if (source.row_count < 0) source.row_count = source.table->get_row_count();
    return source.row_count;
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetRowId(JNIEnv* env, jclass,
                                                                                               jlong handle,
                                                                                               jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jstring(nullptr), [&](Data_source_& source) {
    return Pelltide_java::string_to_jstring(env, source.object_id_field);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetGlobalId(JNIEnv* env,
                                                                                                  jclass, jlong handle,
                                                                                                  jint layer_id) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jstring(nullptr), [&](Data_source_& source) {
    return Pelltide_java::string_to_jstring(env, source.global_id_field);
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetSpatialReference(
    JNIEnv* env, jclass, jlong handle, jint layer_id) {
  return with_feature_source_(env, handle, layer_id, jint(0), [](Feature_source_& source) -> jint {
    return source.spatial_reference ? source.spatial_reference->get_ID() : 0;
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeGetExtent(
    JNIEnv* env, jclass, jlong handle, jint layer_id) {
  return with_feature_source_(env, handle, layer_id, jdoubleArray(nullptr), [&](Feature_source_& source) {
    Geometry::Envelope_2D extent;
    source.extent.query_envelope(extent);
    const double values[4] = {extent.xmin, extent.ymin, extent.xmax, extent.ymax};
    return Pelltide_java::doubles_to_java_array(env, values, 4);
  });
}

JNIEXPORT jlongArray JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeCheckIDs(JNIEnv* env,
                                                                                                  jclass,
                                                                                                  jlong handle,
                                                                                                  jint layer_id,
                                                                                                  jlongArray ids) {
  return Pelltide_java::with_data_source(env, handle, layer_id, jlongArray(nullptr), [&](Data_source_& source) {
    std::vector<long long> wanted;
    if (ids != nullptr) {
      wanted.resize(static_cast<std::size_t>(env->GetArrayLength(ids)));
      env->GetLongArrayRegion(ids, 0, static_cast<jsize>(wanted.size()), reinterpret_cast<jlong*>(wanted.data()));
    }
    std::vector<long long> found;
    if (!wanted.empty()) {
      Geodatabase::Cursor rows = source.query(wanted);
      rows.reset();
      while (rows.next()) found.push_back(rows.get_id());
    }
    return Pelltide_java::longs_to_java_array(env, found);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_GeodatabaseFeatureTable_nativeRevertChanges(JNIEnv* env,
                                                                                                 jclass,
                                                                                                 jlong handle,
                                                                                                 jint layer_id) {
  Pelltide_java::with_data_source(env, handle, layer_id, 0, [](Data_source_& source) {
    const std::shared_ptr<Geometry::Envelope> before = source.table->get_extent();
    source.table->revert_changes(Geodatabase::Difference_from::last_sync, boost::none);
    source.dispatch_data_changed_(Data_source_::Changes(), before ? *before : Geometry::Envelope());
    return 0;
  });
}

}  // extern "C"
