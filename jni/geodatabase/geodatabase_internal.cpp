// The natives of com.kaldo.core.map.internal.GeodatabaseInternal, the
// internal twin of Geodatabase on the same handles: open (with the layers'
// advanced drawing information), release, layer names, the brief sync
// parameters JSON, and the sync moves, the server delta applied without a
// report of its failed rows. Calling Java thread.
#include <jni.h>

#include <memory>
#include <string>

#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "jni/geodatabase/replica_sync.h"
#include "jni/geodatabase/sync_parameters_json.h"
#include "map_renderer/features/feature_cache.h"

extern "C" {
// The twins this class shares (jni/geodatabase/geodatabase.cpp,
// geodatabase_sync.cpp); their class argument is not read.
JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeSetTempDir(JNIEnv*, jclass, jstring);
// These are declared by hand, and names with C linkage do not carry their parameter types. If a
// signature changes at the definition it has to be changed here too, or the program still links
// and passes the wrong arguments.
JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetLayerNames(JNIEnv*, jclass, jlong);
JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeCreateDeltaDatabase(JNIEnv*, jclass, jlong,
                                                                                          jstring);
JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeAcknowledgeUpload(JNIEnv*, jclass, jlong);
}

namespace {

using namespace Kaldo_pelltide;
using Cache_ptr_ = std::shared_ptr<Map_renderer::Feature_cache>;

// Runs body(cache) for a live handle and returns `none` for handle 0 without calling it. The
// body's result must convert to the type of `none`, which is why bodies of void natives return 0.
template <class Result, class Body>
Result with_internal_replica_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return Pelltide_java::guarded_geodatabase(env, none, [&]() -> Result {
    // A shared pointer of this call's own: should another thread release the handle meanwhile, the
    // cache lives on until the body has finished.
    const Cache_ptr_ cache = Pelltide_java::feature_cache_from_handle(handle);
    return cache ? body(cache) : none;
  });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeSetTempDir(JNIEnv* env, jclass type,
                                                                                          jstring directory) {
  // The call stays on the same thread with the same JNIEnv, so an exception the twin raises is
  // still pending when this returns to Java.
  Java_com_kaldo_core_geodatabase_Geodatabase_nativeSetTempDir(env, type, directory);
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeOpen(JNIEnv* env, jclass,
                                                                                     jstring path) {
  // The result on failure is -1, which no live handle equals. Passing it on to another native
  // raises the registry's error, whereas 0 would be taken quietly as no geodatabase.
  return Pelltide_java::guarded_geodatabase(env, jlong(-1), [&] {
    // The record is owned here until the cache is open. If the path is refused or the open throws,
    // it is freed on the way out and no handle has been registered for it.
    auto record = std::make_unique<Pelltide_java::Geodatabase_handle>();
    // The path is checked while the argument is evaluated, so a null or blank one throws before
    // the database engine is called at all.
    record->cache = Map_renderer::Feature_cache::open(Pelltide_java::geodatabase_path_from_java(env, path), true);
    return Pelltide_java::geodatabase_handles().add(std::move(record));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeRelease(JNIEnv* env, jclass,
                                                                                       jlong handle) {
  // What take returns is dropped at once, and with it the record's share of the cache. A native
  // still running on its own copy of the pointer is the one that lets the cache go in the end.
  Pelltide_java::guarded_void(env, [&] { Pelltide_java::geodatabase_handles().take(handle); });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeGetLayerNames(JNIEnv* env,
                                                                                                     jclass type,
                                                                                                     jlong handle) {
  return Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetLayerNames(env, type, handle);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeGetSyncParameters(JNIEnv* env,
                                                                                                    jclass,
                                                                                                    jlong handle) {
  // Asks for the brief form by name. nativeSetSyncParameters below reads with the same form, so
  // the two have to be changed together if text from one is to be accepted by the other.
  return with_internal_replica_(env, handle, jstring(nullptr), [&](const Cache_ptr_& cache) {
    return Pelltide_java::string_to_jstring(
        env, Pelltide_java::sync_parameters_to_json(cache->get_database()->get_sync_replica_info(),
                                                    Pelltide_java::Sync_parameters_form::brief));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeSetSyncParameters(JNIEnv* env, jclass,
                                                                                                 jlong handle,
                                                                                                 jstring json) {
  // The text is read into a local value first and stored only after both refusal tests, so a
  // refused text leaves the stored parameters as they were.
  with_internal_replica_(env, handle, 0, [&](const Cache_ptr_& cache) {
    Geodatabase::Sync_replica_info info;
    // A null string is handed on as empty text, so the reader decides about it like any other
    // input and no separate null case is needed.
    const auto refusal = Pelltide_java::read_sync_parameters(
        json != nullptr ? Pelltide_java::jstring_to_string(env, json) : std::string(), info,
        Pelltide_java::Sync_parameters_form::brief);
    // The two refusals raise messages that differ only in the final full stop: "Invalid JSON" for
    // text that is no object and "Invalid JSON." for an object with unusable content. Keep them
    // distinct, as Java code may compare the text.
    if (refusal == Pelltide_java::Sync_parameters_refusal::not_an_object) {
      return Pelltide_java::raise_runtime_exception(env, "Invalid JSON", 0);
    }
    if (refusal == Pelltide_java::Sync_parameters_refusal::invalid) {
      return Pelltide_java::raise_runtime_exception(env, "Invalid JSON.", 0);
    }
    // Text that names no replica id does not clear the stored one; update_sync_parameters fills it
    // in.
    Pelltide_java::update_sync_parameters(cache, info);
    return 0;
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeCreateDeltaDatabase(
    JNIEnv* env, jclass type, jlong handle, jstring delta_path) {
  // Nothing is checked before the hand-over: the handle and the path are both tested by the twin,
  // under its own guard.
  Java_com_kaldo_core_geodatabase_Geodatabase_nativeCreateDeltaDatabase(env, type, handle, delta_path);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeAcknowledgeUpload(JNIEnv* env,
                                                                                                 jclass type,
                                                                                                 jlong handle) {
  Java_com_kaldo_core_geodatabase_Geodatabase_nativeAcknowledgeUpload(env, type, handle);
}

JNIEXPORT void JNICALL Java_com_kaldo_core_map_internal_GeodatabaseInternal_nativeSyncServerDeltaDatabase(
    JNIEnv* env, jclass, jlong handle, jstring delta_path) {
  with_internal_replica_(env, handle, 0, [&](const Cache_ptr_& cache) {
    // The null in place of an error list selects the sync without a report. The feature sources
    // are still told of the change, since that step does not depend on the list. The path is
    // checked before the delta is opened.
    Pelltide_java::apply_server_delta_database(cache, Pelltide_java::delta_database_path_from_java(env, delta_path),
                                               nullptr);
    return 0;
  });
}

}  // extern "C"
