// Geodatabase_handle: the record behind every Java geodatabase handle (one
// shared feature cache), its registry, the path the natives that make one
// accept, and the lookup of a cache's layer by id that every native
// addressing a layer shares.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "jni/bridge/handle_registry.h"
#include "map_renderer/features/data_source.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

struct Geodatabase_handle {
  std::shared_ptr<Map_renderer::Feature_cache> cache;
};

/// The live geodatabase handles ("Invalid geodatabase handle."); never
/// destroyed, so caches still open at exit are not closed by static
/// destructors.
Handle_registry<Geodatabase_handle>& geodatabase_handles();

/// The path of a geodatabase to open or create, from Java. Throws
/// std::invalid_argument "The geodatabase path is null, empty or blank."
/// for null and for what Java's String.isBlank calls blank
/// (path_from_java): the database engine would take an empty path for a
/// private temporary database that no file keeps, and a blank one for a
/// file of an invisible name in the working folder.
std::string geodatabase_path_from_java(JNIEnv* env, jstring path);
/// The same for the path of a delta database to write or apply: "The delta
/// database path is null, empty or blank.".
std::string delta_database_path_from_java(JNIEnv* env, jstring path);

/// The cache of a live handle (a copy of the shared pointer); null for 0.
/// Throws std::invalid_argument for a handle that is not live, -1 of a
/// failed open or create among them.
std::shared_ptr<Map_renderer::Feature_cache> feature_cache_from_handle(jlong handle);

/// The first feature source, then the first other data source, whose layer
/// id is `layer_id`; null when none has it.
std::shared_ptr<Map_renderer::Feature_cache::Data_source> find_data_source_by_id(
    const std::shared_ptr<Map_renderer::Feature_cache>& cache, int layer_id);

/// The same for natives that need the layer: throws std::invalid_argument
/// "No layer or table has the id N." when none has it.
std::shared_ptr<Map_renderer::Feature_cache::Data_source> data_source_by_id(
    const std::shared_ptr<Map_renderer::Feature_cache>& cache, int layer_id);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
