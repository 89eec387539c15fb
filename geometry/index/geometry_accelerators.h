// Geometry_accelerators: the raster and quad-tree accelerators of a polyline
// or polygon for repeated relational tests. Built here when the multipath
// storage is asked to (the model keeps the holder, the spatial index does the
// building), shared by the storage's copies through a shared pointer, dropped
// by every modification.
#pragma once

#include <memory>

#include "geometry/model/geometry_acceleration_degree.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Multi_path_impl;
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

  /// What Multi_path_impl::build_quad_tree_accelerator_ does: a fresh quad
  /// tree of the multipath's segments in place of any earlier one.
  void build_quad_tree_(const Multi_path_impl& multipath);
  /// What Multi_path_impl::build_rasterized_geometry_accelerator_ does: keeps
  /// a raster made for at least this tolerance and the degree's size, else
  /// rasterizes the multipath over its envelope in place of the one held.
  void build_rasterized_geometry_(const Multi_path_impl& multipath, double tolerance,
                                  Geometry_acceleration_degree degree);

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
