// VertexDescriptionHash: the process-wide interning table of vertex
// descriptions, guarded by st_cri_sec. It keeps the sixteen most recently
// created descriptions alive and the default 2D and 3D descriptions forever.
// Made on first use and deliberately never destroyed, so that geometries
// released during process exit still find it.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "geometry/core/vertex_description.h"

namespace Kaldo_pelltide {
namespace Geometry {

class VertexDescriptionHash {
 public:
  /// The table, created on first call (thread-safe).
  static VertexDescriptionHash& get_instance();

  /// Guards the map and the recent queue of the table; also taken while a
  /// description whose last reference went is destroyed, so that a lookup
  /// never meets a freed description.
  static std::recursive_mutex st_cri_sec;

 private:
  friend class Vertex_description_designer;

  VertexDescriptionHash();
  ~VertexDescriptionHash() = delete;

  /// Takes st_cri_sec. Returns the live description of mask with one new
  /// reference, or a new one.
  Vertex_description* find_or_create_(int mask);

  static constexpr std::size_t recent_limit_ = 16;

  // Guarded by st_cri_sec.
  std::unordered_map<int, std::weak_ptr<Vertex_description>> map_;
  std::deque<std::shared_ptr<const Vertex_description>> recent_;

  // Set once in the constructor; each holds one reference for ever.
  Vertex_description* default_2D_;
  Vertex_description* default_3D_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
