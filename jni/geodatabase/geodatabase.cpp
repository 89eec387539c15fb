// The natives of com.kaldo.core.geodatabase.Geodatabase: open, create and
// release a local geodatabase (a feature cache behind a checked handle) and
// describe its layers and tables. Calling Java thread; each call holds its
// own reference to the cache and works on copies of its source lists.
#include <jni.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "jni/bridge/caller_json.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/geodatabase/geodatabase_errors.h"
#include "jni/geodatabase/geodatabase_handle.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::feature_cache_from_handle;
using Pelltide_java::guarded;
using Pelltide_java::guarded_geodatabase;

const Pelltide_java::Caller_json layer_description_text_{"The layer description", "a JSON object"};

using Feature_sources_ = std::vector<std::shared_ptr<Map_renderer::Feature_cache::Feature_source>>;
using Data_sources_ = std::vector<std::shared_ptr<Map_renderer::Feature_cache::Data_source>>;

jlong geodatabase_new_handle_(std::shared_ptr<Map_renderer::Feature_cache> cache) {
  auto record = std::make_unique<Pelltide_java::Geodatabase_handle>();
  record->cache = std::move(cache);
  return Pelltide_java::geodatabase_handles().add(std::move(record));
}

// The spatial reference a created layer is given: none for a wkid below 1
// (the layer description decides), that of the wkid otherwise; a wkid the
// engine has no spatial reference for is refused, naming it.
std::shared_ptr<Geometry::Spatial_reference> layer_spatial_reference_(JNIEnv* env, jint wkid) {
  if (wkid < 1) return nullptr;
  try {
    return Pelltide_java::spatial_reference_from_java(env, wkid, nullptr);
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument("No spatial reference has the wkid " + std::to_string(wkid) + ".");
  }
}

// result(cache) for a live handle, `none` for 0; a handle that is not live
// raises through the standard translation.
template <class Result, class Body>
Result with_geodatabase_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return guarded(env, none, [&]() -> Result {
    const auto cache = feature_cache_from_handle(handle);
    return cache ? body(cache) : none;
  });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeSetTempDir(JNIEnv* env, jclass,
                                                                                  jstring directory) {
  Pelltide_java::guarded_void(env, [&] {
    const std::string folder = Pelltide_java::jstring_to_string(env, directory);
    // Empty clears the setting; a blank one would hold the engine's
    // temporary files in a folder of an invisible name.
    if (!folder.empty()) Pelltide_java::refuse_blank_path(folder, "temporary folder");
    Map_renderer::Feature_cache::set_temp_folder(folder);
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeOpen(JNIEnv* env, jclass, jstring path) {
  return guarded_geodatabase(env, jlong(-1), [&] {
    return geodatabase_new_handle_(Map_renderer::Feature_cache::open(Pelltide_java::geodatabase_path_from_java(env, path), false));
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeCreate(JNIEnv* env, jclass,
                                                                               jstring layer_json,
                                                                               jstring service_url, jstring path,
                                                                               jint wkid) {
  return guarded_geodatabase(env, jlong(-1), [&] {
    const std::string file = Pelltide_java::geodatabase_path_from_java(env, path);
    // Read before the file is made, so that a refused wkid or description
    // leaves none.
    const std::shared_ptr<Geometry::Spatial_reference> spatial_reference = layer_spatial_reference_(env, wkid);
    const auto description = Pelltide_java::read_caller_json_object(layer_description_text_,
                                                                    Pelltide_java::jstring_to_string(env, layer_json));
    const auto cache = Map_renderer::Feature_cache::create(file, true);
    cache->insert_feature_source(description, static_cast<unsigned>(cache->get_feature_sources().size()),
                                 spatial_reference);
    const Feature_sources_ features = cache->get_feature_sources();
    features.front()->enable_change_tracking(true, Pelltide_java::jstring_to_string(env, service_url),
                                             Geodatabase::Sync_model::per_layer);
    return geodatabase_new_handle_(cache);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeRelease(JNIEnv* env, jclass,
                                                                                  jlong handle) {
  return guarded(env, jboolean(JNI_FALSE), [&]() -> jboolean {
    if (handle == 0) return JNI_TRUE;
    std::unique_ptr<Pelltide_java::Geodatabase_handle> record = Pelltide_java::geodatabase_handles().take(handle);
    const bool last = record->cache.use_count() == 1;
    record.reset();
    return last ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jintArray JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetLayerIds(JNIEnv* env, jclass,
                                                                                       jlong handle) {
  return with_geodatabase_(env, handle, jintArray(nullptr), [&](const auto& cache) {
    const Feature_sources_ features = cache->get_feature_sources();
    const Data_sources_ tables = cache->get_data_sources();
    std::vector<jint> ids;
    for (const auto& source : features) ids.push_back(source->id);
    for (const auto& source : tables) ids.push_back(source->id);
    return Pelltide_java::ints_to_java_array(env, ids.data(), static_cast<jsize>(ids.size()));
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetLayerNames(JNIEnv* env, jclass,
                                                                                            jlong handle) {
  return with_geodatabase_(env, handle, jobjectArray(nullptr), [&](const auto& cache) -> jobjectArray {
    const Feature_sources_ features = cache->get_feature_sources();
    if (features.empty()) return nullptr;
    std::vector<std::string> names;
    for (const auto& source : features) names.push_back(source->name);
    return Pelltide_java::strings_to_java_array(env, names);
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetLayerId(JNIEnv* env, jclass,
                                                                                 jlong handle, jint index) {
  return with_geodatabase_(env, handle, jint(-1), [&](const auto& cache) -> jint {
    const Feature_sources_ features = cache->get_feature_sources();
    if (index < 0 || static_cast<std::size_t>(index) >= features.size()) return -1;
    return features[static_cast<std::size_t>(index)]->id;
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetTableIndex(JNIEnv* env, jclass,
                                                                                    jlong handle, jint layer_id) {
  return with_geodatabase_(env, handle, jint(-1), [&](const auto& cache) -> jint {
    const Feature_sources_ features = cache->get_feature_sources();
    for (std::size_t i = 0; i < features.size(); ++i) {
      if (features[i]->id == layer_id) return static_cast<jint>(i);
    }
    return -1;
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeCheckTableValid(JNIEnv* env, jclass,
                                                                                          jlong handle,
                                                                                          jint layer_id) {
  return with_geodatabase_(env, handle, jboolean(JNI_FALSE), [&](const auto& cache) -> jboolean {
    return Pelltide_java::find_data_source_by_id(cache, layer_id) ? JNI_TRUE : JNI_FALSE;
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geodatabase_Geodatabase_nativeGetServiceURL(JNIEnv* env, jclass,
                                                                                       jlong handle) {
  return with_geodatabase_(env, handle, jstring(nullptr), [&](const auto& cache) {
    return Pelltide_java::string_to_jstring(env, cache->get_database()->get_sync_replica_info().service_url);
  });
}

}  // extern "C"
