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
#include "geometry/topology/clusterer.h"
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

namespace {

// Whether a path of a polyline or polygon has fewer vertices than a segment
// or an area needs.
bool has_short_paths(const Edit_shape& shape) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const int type = shape.get_geometry_type(g);
    if (!Geometry::is_multi_path(type)) continue;
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path))
      if (shape.get_path_size(path) < (type == Geometry::polygon ? 3 : 2)) return true;
  }
  return false;
}

// Whether the shape holds nothing but one open path of the geometry, no
// two of its vertices at one point.
bool is_lone_open_path(const Edit_shape& shape, int geometry) {
  const int path = shape.get_first_path(geometry);
  if (shape.get_path_count(geometry) != 1 || shape.get_total_point_count() != shape.get_path_size(path) ||
      shape.is_closed_path(path))
    return false;
  return !shape.has_coincident_vertices(geometry);
}

}  // namespace

std::shared_ptr<Geometry> Topological_operations::planar_simplify(const std::shared_ptr<Edit_shape>& shape,
                                                                  int geometry, double tolerance, bool use_winding,
                                                                  bool crack_if_needed, Progress_tracker* tracker) {
  const int type = shape->get_geometry_type(geometry);
  const bool points = type == Geometry::multi_point;
  if (!points && type != Geometry::polyline && type != Geometry::polygon)
    throw_geometry_exception(Geometry_exception::internal_error);

  topo_graph_ = std::make_unique<Topo_graph>();
  // Whether the shape ends as the full loop leaves it, so that the result
  // is as simple as after that loop.
  bool as_full_loop = !crack_if_needed;
  if (crack_if_needed && !points) {
    // Plain crossings are split from the pairs of near envelopes and one
    // sweep settles most other shapes; the full loop runs only where either
    // gave up (the sweep's own verdict, or close points left).
    const double cluster_tolerance = Crack_and_cluster::cluster_tolerance(tolerance);
    // The full loop would filter away a path of too few vertices before it
    // splits (from 15 vertices on; below, it cracks pair by pair).
    bool clean = shape->get_total_point_count() > 14 && !has_short_paths(*shape);
    Crossing_noder::Split_record record;
    // Segments crossed more than once are common in the raw rings of
    // buffers.
    Crossing_noder::Options options;
    options.multiple = options.near_in_both = true;
    const Crossing_noder::Outcome outcome =
        Crossing_noder::split_crossings(*shape, tolerance, cluster_tolerance, nullptr, &record, options);
    bool full_loop;
    if (outcome == Crossing_noder::Outcome::for_the_sweep) {
      Plane_sweep_cracker_helper cracker;
      cracker.sweep_vertical(*shape, tolerance);
      full_loop = cracker.needs_crack_and_cluster();
    } else {
      // Where no segment is within the clustering tolerance and a clustering
      // run would move no vertex (after the split so before it), the full
      // loop's clustering and filtering change nothing, its first pass is
      // this split and its check after it this one.
      clean = clean && !shape->has_degenerate_segments(cluster_tolerance) &&
              !Clusterer::may_have_candidates(*shape, cluster_tolerance, false);
      full_loop = (outcome == Crossing_noder::Outcome::split &&
                   Crossing_noder::may_need_cracking(*shape, tolerance, &record, options)) ||
                  shape->filter_close_points(tolerance, true) == 1;
      as_full_loop = clean && !full_loop;
      // One open path that meets itself nowhere: the graph would give it
      // back as it is, in its own direction.
      if (as_full_loop && outcome == Crossing_noder::Outcome::apart && type == Geometry::polyline && !use_winding &&
          is_lone_open_path(*shape, geometry)) {
        std::shared_ptr<Geometry> out = shape->get_geometry(geometry);
        static_cast<const Multi_vertex_geometry_impl&>(*out->get_impl_()).set_is_simple(2, tolerance, false);
        return out;
      }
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
    if (!as_full_loop) {
      impl.set_is_simple(1, 0.0, false);
    } else {
      impl.set_is_simple(2, tolerance, false);
      static_cast<const Multi_path_impl&>(impl).update_OGC_flags_unsafe_();
    }
  } else if (as_full_loop) {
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
