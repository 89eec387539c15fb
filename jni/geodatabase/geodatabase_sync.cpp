// The replica natives of com.kaldo.core.geodatabase.Geodatabase: the sync
// parameters read and written, upload deltas created and acknowledged, a
// server delta applied with its failed rows reported as JSON, and the
// questions whether the geodatabase is a replica and holds local edits.
// Calling Java thread; delta paths are the app's own and used as given.
#include <jni.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "jni/geodatabase/replica_sync.h"
#include "jni/geodatabase/sync_parameters_json.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"

namespace {

using namespace Kaldo_pelltide;
using Cache_ptr_ = std::shared_ptr<Map_renderer::Feature_cache>;

// body(cache) for a live handle, `none` for 0; every failure raises through
// the geodatabase translation.
template <class Result, class Body>
Result with_replica_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  // The guard encloses the handle lookup as well, so a handle that is not live raises a Java
  // exception in the same way as a failure of the body.
  return Pelltide_java::guarded_geodatabase(env, none, [&]() -> Result {
    const Cache_ptr_ cache = Pelltide_java::feature_cache_from_handle(handle);
    // Handle 0 gives a null cache, so the bodies below may use `cache` without testing it.
    return cache ? body(cache) : none;
  });
}

}  // namespace

namespace Kaldo_pelltide {
namespace Pelltide_java {

// `info` is taken by value so that the replica id can be filled in here without changing the
// caller's copy.
void update_sync_parameters(const Cache_ptr_& cache, Geodatabase::Sync_replica_info info) {
  const auto& database = cache->get_database();
  // A nil id means that the caller gave none, and the stored one is put in its place. Without
  // this, setting any other parameter would write a nil id, and nativeIsSyncEnabled would then
  // answer that the geodatabase is no replica.
  if (info.replica_id.is_nil()) info.replica_id = database->get_sync_replica_info().replica_id;
  database->update_sync_replica_info(info);
}

// Shared by the sync natives of both Java classes. `errors` may be null for a caller that wants no
// report; otherwise it must point to a vector that outlives the call.
void apply_server_delta_database(const Cache_ptr_& cache, const std::string& delta_path,
                                 std::vector<Geodatabase::Sync_error>* errors) {
  // The delta is held by this local and let go when the function ends, also when the sync throws.
  const auto delta = Geodatabase::Database::open_database(delta_path);
  if (errors != nullptr) {
    cache->get_database()->sync_replica_database(delta, *errors);
  } else {
    cache->get_database()->sync_replica_database(delta);
  }
  // Runs only after the sync has returned, so listeners that read the tables find the new rows. If
  // the sync throws, nobody is notified.
  for (const auto& source : cache->get_feature_sources()) {
    // A source without a table and a table without an extent both end up as a null pointer here;
    // the line below then sends a default envelope in its place.
    const std::shared_ptr<Geometry::Envelope> extent = source->table ? source->table->get_extent() : nullptr;
    // The id list is left empty because this function does not know which rows the delta touched;
    // the extent of the whole table goes with it.
    source->dispatch_data_changed_({}, extent ? *extent : Geometry::Envelope());
  }
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide

extern "C" {

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetSyncParameters(JNIEnv* env, jclass,
                                                                                           jlong handle) {
  return with_replica_(env, handle, jstring(nullptr), [&](const Cache_ptr_& cache) {
    // Leaves the form at its default, where the internal twin asks for the brief one.
    return Pelltide_java::string_to_jstring(
        env, Pelltide_java::sync_parameters_to_json(cache->get_database()->get_sync_replica_info()));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeSetSyncParameters(JNIEnv* env, jclass,
                                                                                        jlong handle,
                                                                                        jstring json) {
  with_replica_(env, handle, 0, [&](const Cache_ptr_& cache) {
    Geodatabase::Sync_replica_info info;
    // The update depends on the text having been read in full; when the reader returns false, the
    // half-filled `info` is dropped and the replica is left alone.
    if (Pelltide_java::sync_parameters_from_json(env, json, info)) Pelltide_java::update_sync_parameters(cache, info);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeCreateDeltaDatabase(JNIEnv* env, jclass,
                                                                                          jlong handle,
                                                                                          jstring delta_path) {
  with_replica_(env, handle, 0, [&](const Cache_ptr_& cache) {
    // The option makes an existing file at that path an error, so an earlier delta that may still
    // be waiting for upload is not overwritten.
    std::shared_ptr<Geodatabase::Database> delta =
        cache->get_database()->create_delta_database(Pelltide_java::delta_database_path_from_java(env, delta_path),
                                                     Geodatabase::Create_option::fail_existing, false);
    // Closed explicitly before returning, so the app gets a finished file that this process no
    // longer holds open when it starts to upload it.
    Geodatabase::Database::close(delta);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeAcknowledgeUpload(JNIEnv* env, jclass,
                                                                                        jlong handle) {
  with_replica_(env, handle, 0, [&](const Cache_ptr_& cache) {
    // Takes no ids and so applies to the replica as a whole; nativeAcknowledgeUploadByIds is the
    // form for single layers.
    cache->get_database()->acknowledge_upload();
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeAcknowledgeUploadByIds(JNIEnv* env, jclass,
                                                                                             jlong handle,
                                                                                             jintArray layer_ids) {
  with_replica_(env, handle, 0, [&](const Cache_ptr_& cache) {
    // A null array acknowledges no layer in particular, as an empty one does.
    std::vector<long long> ids;
    if (layer_ids != nullptr) {
      // JNI copies 32-bit jint values while the database takes long long, so the ids pass through
      // a vector of their own type first and are widened one by one by the assign below.
      std::vector<jint> values(static_cast<std::size_t>(env->GetArrayLength(layer_ids)));
      env->GetIntArrayRegion(layer_ids, 0, static_cast<jsize>(values.size()), values.data());
      ids.assign(values.begin(), values.end());
    }
    // The ids are handed over by move, as the local vector is not read again.
    cache->get_database()->acknowledge_upload_per_layer(std::move(ids));
    return 0;
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeSyncServerDeltaDatabase(
    JNIEnv* env, jclass, jlong handle, jstring delta_path) {
  return with_replica_(env, handle, jstring(nullptr), [&](const Cache_ptr_& cache) {
    const std::string path = Pelltide_java::delta_database_path_from_java(env, delta_path);
    // Kept for the whole body, because the same database is asked for the edit results before the
    // sync and for the replica information after it.
    const std::shared_ptr<Geodatabase::Database> database = cache->get_database();
    // Has to come before the delta is applied, as it compares the delta with the database as it
    // stands now. The same vector is then passed to the sync, so one list carries what both steps
    // report. The delta is opened here for this step only; apply_server_delta_database opens the
    // path again.
    std::vector<Geodatabase::Sync_error> errors =
        database->get_data_changes_edit_results(Geodatabase::Database::open_database(path), true);
    Pelltide_java::apply_server_delta_database(cache, path, &errors);
    // The replica information is read anew at this point, so the JSON is built with the state
    // after the sync and not the one before it.
    return Pelltide_java::string_to_jstring(
        env, Pelltide_java::edit_results_to_json(errors, database->get_sync_replica_info()));
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeIsSyncEnabled(JNIEnv* env, jclass,
                                                                                        jlong handle) {
  return with_replica_(env, handle, jboolean(JNI_FALSE), [&](const Cache_ptr_& cache) -> jboolean {
    // The replica id alone decides: a geodatabase counts as a replica exactly when its id is not
    // nil.
    const auto id = cache->get_database()->get_sync_replica_info().replica_id;
    return id.is_nil() ? JNI_FALSE : JNI_TRUE;
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeHasChanges(JNIEnv* env, jclass,
                                                                                     jlong handle) {
  return with_replica_(env, handle, jboolean(JNI_FALSE), [&](const Cache_ptr_& cache) -> jboolean {
    // Only the list of changed tables is looked at, not the rows: one table with a single local
    // edit since the last sync is enough for true, and an empty list gives false.
    return cache->get_database()->get_changed_tables(Geodatabase::Difference_from::last_sync, boost::none).empty()
               ? JNI_FALSE
               : JNI_TRUE;
  });
}

}  // extern "C"
