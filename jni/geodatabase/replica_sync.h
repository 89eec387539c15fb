// The application of a server delta database the replica natives of both
// geodatabase classes share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map_renderer/features/feature_cache.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
struct Sync_error;
struct Sync_replica_info;
}  // namespace Geodatabase

namespace Pelltide_java {

/// Writes read sync parameters into the replica. A nil replica id (the
/// reader's default when the document names none) keeps the stored id: a
/// replica never loses its identity to a document that leaves it out.
void update_sync_parameters(const std::shared_ptr<Map_renderer::Feature_cache>& cache,
                            Geodatabase::Sync_replica_info info);

/// Applies the delta at the path in the replica's own transaction (the
/// rows that cannot be applied appended to `errors`, or dropped without
/// it), then tells every feature source that its whole extent may have
/// changed.
void apply_server_delta_database(const std::shared_ptr<Map_renderer::Feature_cache>& cache,
                                 const std::string& delta_path, std::vector<Geodatabase::Sync_error>* errors);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
