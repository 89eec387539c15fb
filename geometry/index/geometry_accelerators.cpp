/*
 * Decides which geometries may have a raster or a quad tree, builds either one from a multipath
 * and holds it until it is replaced or removed. Each builder completes the new accelerator in a
 * local or temporary owner and then moves it into the member through a setter. The old accelerator
 * goes only at that last step, so a build that throws leaves the earlier one in place.
 */
#include "geometry/index/geometry_accelerators.h"

#include <utility>

#include "geometry/core/envelope_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Geometry_accelerators::can_use_rasterized_geometry(const Geometry& g) {
  const int type = static_cast<int>(g.get_geometry_type());
  return !g.is_empty() && (type == 0x6407 || type == 0x6C08);
}

bool Geometry_accelerators::can_use_quad_tree(const Geometry& g) {
  // The type test runs first and && stops on its false, so the cast is reached only for the two
  // accepted types. With 19 points the answer is false, with 20 it is true.
  return can_use_rasterized_geometry(g) &&
         static_cast<const Multi_vertex_geometry_impl*>(g.get_impl_())->get_point_count() >= 20;
}

int Geometry_accelerators::estimate_memory_size() const {
  int size = 8;
  if (rasterized_geometry_) size += rasterized_geometry_->estimate_memory_size();
  if (quad_tree_) size += quad_tree_->estimate_memory_size();
  return size;
}

void Geometry_accelerators::remove_accelerators() {
  rasterized_geometry_.reset();
  quad_tree_.reset();
}

void Geometry_accelerators::build_quad_tree_(const Multi_path_impl& multipath) {
  set_quad_tree_(Internal_utils::build_quad_tree(multipath));
}

void Geometry_accelerators::build_rasterized_geometry_(const Multi_path_impl& multipath, double tolerance,
                                                       Geometry_acceleration_degree degree) {
  const int size = Rasterized_geometry_2D::raster_size_from_acceleration_degree(degree);
  // A raster made for at least this tolerance and at least this size serves the request.
  const Rasterized_geometry_2D* const kept = get_rasterized_geometry();
  // A raster kept for tolerance 0.5 serves a request for 0.1 but not one for 0.6, and only when
  // its requested size suffices too.
  if (kept && kept->get_tolerance_xy() >= tolerance && kept->get_requested_raster_size() >= size) return;
  Envelope_2D extent;
  multipath.query_envelope(extent);
  auto raster = std::make_unique<Rasterized_geometry_2D>(extent, tolerance, size);
  raster->add_geometry(multipath);
  raster->finish();
  set_rasterized_geometry_(std::move(raster));
}

void Geometry_accelerators::set_rasterized_geometry_(std::unique_ptr<Rasterized_geometry_2D> raster) {
  rasterized_geometry_ = std::move(raster);
}

void Geometry_accelerators::set_quad_tree_(std::unique_ptr<Quad_tree_impl> quad_tree) {
  quad_tree_ = std::move(quad_tree);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
