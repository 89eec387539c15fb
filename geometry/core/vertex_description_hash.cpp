// The interning table of vertex descriptions.
#include "geometry/core/vertex_description_hash.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::recursive_mutex VertexDescriptionHash::st_cri_sec;

VertexDescriptionHash& VertexDescriptionHash::get_instance() {
  static VertexDescriptionHash* const instance = new VertexDescriptionHash;
  return *instance;
}

VertexDescriptionHash::VertexDescriptionHash()
    : default_2D_(new Vertex_description(1)), default_3D_(new Vertex_description(3)) {
  map_.emplace(1, default_2D_->get_weak_());
  map_.emplace(3, default_3D_->get_weak_());
}

Vertex_description* VertexDescriptionHash::find_or_create_(int mask) {
  std::lock_guard<std::recursive_mutex> lock(st_cri_sec);
  const auto found = map_.find(mask);
  if (found != map_.end()) {
    if (const std::shared_ptr<Vertex_description> live = found->second.lock()) {
      if (live->try_add_ref_()) return live.get();
    }
    map_.erase(found);  // expired, or dying on another thread
  }
  Vertex_description* created = new Vertex_description(mask);
  recent_.push_back(created->get_shared_ptr());
  if (recent_.size() > recent_limit_) recent_.pop_front();  // may destroy the oldest: the lock is recursive
  map_.emplace(mask, created->get_weak_());
  return created;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
