#include "jni/geodatabase/geodatabase_handle.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

Handle_registry<Geodatabase_handle>& geodatabase_handles() {
  static auto* const registry = new Handle_registry<Geodatabase_handle>("Invalid geodatabase handle.");
  return *registry;
}

std::shared_ptr<Map_renderer::Feature_cache> feature_cache_from_handle(jlong handle) {
  return geodatabase_handles().read(handle, std::shared_ptr<Map_renderer::Feature_cache>(),
                                    [](const Geodatabase_handle& record) { return record.cache; });
}

std::shared_ptr<Map_renderer::Feature_cache::Data_source> find_data_source_by_id(
    const std::shared_ptr<Map_renderer::Feature_cache>& cache, int layer_id) {
  const std::vector<std::shared_ptr<Map_renderer::Feature_cache::Feature_source>> features =
      cache->get_feature_sources();
  for (const auto& source : features) {
    if (source->id == layer_id) return source;
  }
  const std::vector<std::shared_ptr<Map_renderer::Feature_cache::Data_source>> tables = cache->get_data_sources();
  for (const auto& source : tables) {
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
