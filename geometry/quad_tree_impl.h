// Quad_tree_impl: the quad tree of the spatial index engine, as far as the
// geometry model uses it (the multipath accelerator). The index engine
// defines the class and its builder Internal_utils::build_quad_tree (a new
// tree, owned by the caller, holding one element per segment of every path,
// valued by the segment's start vertex); this header declares what the
// geometry model calls.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

class Quad_tree_impl {
 public:
  /// Frees all storage the tree holds.
  ~Quad_tree_impl();
  /// Bytes the tree holds: element and node storage plus a fixed part.
  int estimate_memory_size() const;
};


}  // namespace Geometry
}  // namespace Kaldo_pelltide
