#include <algorithm>
#include <stdexcept>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/plane_sweep_cracker_helper.h"
#include "geometry/topology/topo_graph.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

// --- dissolve of many geometries ---------------------------------------------

std::shared_ptr<Geometry> Topological_operations::dissolve_dirty(
    const Dynamic_array<std::shared_ptr<Geometry>, 10>& geometries,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  if (geometries.size() < 2) throw std::invalid_argument("not enough geometries to dissolve");
  int dimension = 0;
  for (const std::shared_ptr<Geometry>& g : geometries) dimension = std::max(dimension, g->get_dimension());

  // Every input becomes paths of one geometry, so that the fill rule of its
  // graph merges overlaps between inputs as it does self-overlaps.
  auto shape = std::make_shared<Edit_shape>();
  int merged = -1, remembered = -1, added = 0;
  Envelope_2D envelope;
  for (int i = 0; i < geometries.size(); ++i) {
    const Geometry& g = *geometries[i];
    if (g.get_dimension() != dimension) continue;
    if (g.is_empty()) {
      if (remembered == -1) remembered = i;
      continue;
    }
    const std::shared_ptr<Geometry> input = normalize_input_geometry_(geometries[i]);
    if (merged == -1)
      merged = shape->add_geometry(*input);
    else
      shape->append_geometry(merged, *input);
    Envelope_2D e;
    input->query_loose_envelope(e);
    envelope.merge(e);
    remembered = i;
    ++added;
  }
  if (added < 2) return normalize_input_geometry_(geometries[remembered]);

  // Lines and areas keep to the tolerance of their own data.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(
      dimension == 0 ? spatial_reference.get() : nullptr, envelope, true);
  Topological_operations ops;
  return ops.planar_simplify(shape, merged, tolerance, dimension == 2, true, tracker);
}

// --- planar simplify ---------------------------------------------------------

std::shared_ptr<Geometry> Topological_operations::planar_simplify(const std::shared_ptr<Edit_shape>& shape,
                                                                  int geometry, double tolerance, bool use_winding,
                                                                  bool crack_if_needed, Progress_tracker* tracker) {
  const int type = shape->get_geometry_type(geometry);
  const bool points = type == Geometry::multi_point;
  if (!points && type != Geometry::polyline && type != Geometry::polygon)
    throw_geometry_exception(Geometry_exception::internal_error);

  topo_graph_ = std::make_unique<Topo_graph>();
  if (crack_if_needed && !points) {
    // Plain crossings are split from the pairs of near envelopes and one
    // sweep settles most other shapes; the full loop runs only where either
    // gave up (the sweep's own verdict, or close points left).
    Crossing_noder::Split_record record;
    const Crossing_noder::Outcome outcome = Crossing_noder::split_crossings(
        *shape, tolerance, Crack_and_cluster::cluster_tolerance(tolerance), nullptr, &record);
    bool full_loop;
    if (outcome == Crossing_noder::Outcome::for_the_sweep) {
      Plane_sweep_cracker_helper cracker;
      cracker.sweep_vertical(*shape, tolerance);
      full_loop = cracker.needs_crack_and_cluster();
    } else {
      full_loop = (outcome == Crossing_noder::Outcome::split &&
                   Crossing_noder::may_need_cracking(*shape, tolerance, &record)) ||
                  shape->filter_close_points(tolerance, true) == 1;
    }
    if (full_loop) Crack_and_cluster::execute(*shape, tolerance, tracker);
  } else {
    Crack_and_cluster::execute(*shape, tolerance, tracker);
  }
  if (use_winding && !points)
    topo_graph_->set_and_simplify_edit_shape_winding(shape, geometry, tracker);
  else
    topo_graph_->set_and_simplify_edit_shape_alternate(shape, geometry, tracker);

  const int id = topo_graph_->get_geometry_id(geometry);
  set_result_mask_(id, {id});
  const bool area = type == Geometry::polygon || (use_winding && type == Geometry::polyline);
  int result;
  if (area)
    result = topo_operation_polygon_polygon_(geometry, -1, -1);
  else if (points)
    result = topo_operation_multi_point_();
  else
    result = topo_operation_polyline_polyline_or_polygon_(-1);

  std::shared_ptr<Geometry> out = shape->get_geometry(result);
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*out->get_impl_());
  if (area) {
    // One sweep does not promise the full clustering, hence only weakly
    // simple after it.
    if (crack_if_needed) {
      impl.set_is_simple(1, 0.0, false);
    } else {
      impl.set_is_simple(2, tolerance, false);
      static_cast<const Multi_path_impl&>(impl).update_OGC_flags_unsafe_();
    }
  } else if (!crack_if_needed) {
    impl.set_is_simple(2, tolerance, false);
  }
  return out;
}

std::shared_ptr<Geometry> Topological_operations::planar_simplify(
    const std::shared_ptr<Multi_vertex_geometry>& geometry, double tolerance, bool use_winding, bool crack_if_needed,
    Progress_tracker* tracker) {
  Topological_operations ops;
  return ops.planar_simplify_impl_(geometry, tolerance, use_winding, crack_if_needed, tracker);
}

std::shared_ptr<Geometry> Topological_operations::simplify_OGC(const std::shared_ptr<Multi_vertex_geometry>& geometry,
                                                               double tolerance, bool crack_if_needed,
                                                               Progress_tracker* tracker) {
  Topological_operations ops;
  ops.ogc_mode_ = true;
  return ops.planar_simplify_impl_(geometry, tolerance, false, crack_if_needed, tracker);
}

std::shared_ptr<Geometry> Topological_operations::planar_simplify_impl_(
    const std::shared_ptr<Multi_vertex_geometry>& geometry, double tolerance, bool use_winding, bool crack_if_needed,
    Progress_tracker* tracker) {
  if (geometry->is_empty()) return geometry;
  auto shape = std::make_shared<Edit_shape>();
  const int g = shape->add_geometry(*geometry);
  return planar_simplify(shape, g, tolerance, use_winding, crack_if_needed, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
