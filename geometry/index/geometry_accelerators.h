// Geometry_accelerators: the raster and quad-tree accelerators of a polyline
// or polygon for repeated relational tests. Built by the multipath storage,
// shared by its copies through a shared pointer, dropped by every modification.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Quad_tree_impl;
class Rasterized_geometry_2D;

class Geometry_accelerators {
 public:
  /// A non-empty polyline or polygon.
  static bool can_use_rasterized_geometry(const Geometry& g);
  /// The same with at least 20 points.
  static bool can_use_quad_tree(const Geometry& g);

  Rasterized_geometry_2D* get_rasterized_geometry() const { return rasterized_geometry_.get(); }
  Quad_tree_impl* get_quad_tree() const { return quad_tree_.get(); }
  /// 8 plus the estimates of the accelerators present.
  int estimate_memory_size() const;
  /// Deletes both accelerators.
  void remove_accelerators();

  /// Install an accelerator in place of the one held (null removes it).
  void set_rasterized_geometry_(std::unique_ptr<Rasterized_geometry_2D> raster);
  void set_quad_tree_(std::unique_ptr<Quad_tree_impl> quad_tree);

 private:
  // Sole owners; shared pointers bind the deleter where an accelerator is
  // installed, so this header needs neither class complete.
  std::shared_ptr<Rasterized_geometry_2D> rasterized_geometry_;
  std::shared_ptr<Quad_tree_impl> quad_tree_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
