// The process-wide mutexes of the geometry caches, as complete types for the
// few units that lock them: the class headers only name them, so that their
// many users do not compile <mutex>. Static objects, never destroyed early.
#pragma once

#include <mutex>

namespace Kaldo_pelltide {
namespace Geometry {

/// Multi_vertex_geometry_impl::st_cri_sec: recursive.
struct Recursive_cache_mutex : std::recursive_mutex {};

/// Multi_path_impl::st_OGC_cri_sec.
struct Cache_mutex : std::mutex {};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
