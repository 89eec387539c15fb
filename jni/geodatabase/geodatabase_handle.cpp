#include "jni/geodatabase/geodatabase_handle.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "jni/bridge/java_strings.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

Handle_registry<Geodatabase_handle>& geodatabase_handles() {
  static auto* const registry = new Handle_registry<Geodatabase_handle>("Invalid geodatabase handle.");
  return *registry;
}

std::string geodatabase_path_from_java(JNIEnv* env, jstring path) { return path_from_java(env, path, "geodatabase"); }

std::string delta_database_path_from_java(JNIEnv* env, jstring path) {
  return path_from_java(env, path, "delta database");
}

std::shared_ptr<Map_renderer::Feature_cache> feature_cache_from_handle(jlong handle) {
  return geodatabase_handles().read(handle, std::shared_ptr<Map_renderer::Feature_cache>(),
                                    [](const Geodatabase_handle& record) { return record.cache; });
}

std::shared_ptr<Map_renderer::Feature_cache::Data_source> find_data_source_by_id(
    const std::shared_ptr<Map_renderer::Feature_cache>& cache, int layer_id) {
  // The lists are walked in place: a copy of each per call (two
  // allocations and a count change per source) cost every row native more
  // than the walk itself, and guarded against nothing the walk does not.
  for (const auto& source : cache->get_feature_sources()) {
    if (source->id == layer_id) return source;
  }
  for (const auto& source : cache->get_data_sources()) {
    if (source->id == layer_id) return source;
  }
  return nullptr;
}

std::shared_ptr<Map_renderer::Feature_cache::Data_source> data_source_by_id(
    const std::shared_ptr<Map_renderer::Feature_cache>& cache, int layer_id) {
  auto source = find_data_source_by_id(cache, layer_id);
  if (!source) throw std::invalid_argument("No layer or table has the id " + std::to_string(layer_id) + ".");
  return source;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
