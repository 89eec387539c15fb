// Network_locator: line and polygon barriers turned into the edges, partial
// edge ranges and junctions they cover, source feature by source feature.
#include "routing/solve/network_locator.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/spatial_reference/project/operator_project.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Tolerance for calling a range the full 0 to 1 although its ends were computed from geometry and
// may be off by rounding.
constexpr double barrier_epsilon_ = 2.220446049250313e-16;  // double machine epsilon

// Barrier lists hold element ids of 32 bits.
std::int32_t barrier_element_id_(std::int64_t eid) {
  // Checked before the cast, which would otherwise silently turn a larger id into that of another
  // element.
  if (eid < std::numeric_limits<std::int32_t>::min() || eid > std::numeric_limits<std::int32_t>::max()) {
    throw std::out_of_range("Network_locator: element id beyond 32 bits");
  }
  return static_cast<std::int32_t>(eid);
}

// Drops the accelerators of the projected barrier however locating ends:
// the projection may hand back the barrier's own geometry.
struct Barrier_acceleration_ {
  // Starts with null when nothing has been accelerated yet; the pointer is filled in only after
  // acceleration has succeeded. It does not own the geometry, so the shared pointer must outlive
  // this object.
  explicit Barrier_acceleration_(Geometry::Geometry* g) : geometry(g) {}
  // Not copyable, since two copies would each drop the accelerators of the same geometry.
  Barrier_acceleration_(const Barrier_acceleration_&) = delete;
  Barrier_acceleration_& operator=(const Barrier_acceleration_&) = delete;
  ~Barrier_acceleration_() {
    if (geometry != nullptr) Geometry::Operator::deaccelerate_geometry(*geometry);
  }
  // Null means there is nothing to undo.
  Geometry::Geometry* geometry;
};

// Locates the barriers not located yet, or all of them with `relocate`;
// whether any was.
template <typename Barrier, typename Locate>
bool locate_barriers_(std::vector<Barrier>& barriers, bool relocate, Locate locate) {
  bool located = false;
  for (Barrier& b : barriers) {
    // A barrier located earlier keeps its lists unless relocate is set, which is needed after its
    // geometry or the network has changed.
    if (!relocate && b.is_located != 0) continue;
    locate(b);
    // Set as soon as a barrier has been processed, even if it turned out to cover nothing.
    located = true;
  }
  return located;
}

}  // namespace

// The result tells whether some barrier was worked on in this call. Lines and polygons share the
// same path from here on; the geometry type decides later which spatial tests apply.
bool Network_locator::locate_line_barriers(std::vector<Line_barrier>& barriers, bool relocate) {
  return locate_barriers_(barriers, relocate,
                          [this](Line_barrier& b) { locate_covering_barrier_(b, b.polyline); });
}

bool Network_locator::locate_polygon_barriers(std::vector<Polygon_barrier>& barriers, bool relocate) {
  return locate_barriers_(barriers, relocate,
                          [this](Polygon_barrier& b) { locate_covering_barrier_(b, b.polygon); });
}

// Projects the barrier into the network's spatial reference, speeds up the repeated intersections
// where the operator supports it, and rebuilds the barrier's three lists from scratch.
void Network_locator::locate_covering_barrier_(Covering_barrier_location& barrier,
                                               const std::shared_ptr<Geometry::Geometry>& geometry) {
  const std::shared_ptr<Geometry::Geometry> projected =
      Geometry::Operator_project::local()->execute(geometry, input_to_network_, nullptr);
  // Declared after the projected geometry, so it is destroyed first and the geometry still exists
  // when its accelerators are dropped, also when an exception leaves this method.
  Barrier_acceleration_ acceleration(nullptr);
  const auto intersection = Geometry::Operator_intersection::local();
  if (projected != nullptr && intersection->can_accelerate_geometry(*projected)) {
    intersection->accelerate_geometry(*projected, network_spatial_reference_, Geometry::acceleration_medium);
    acceleration.geometry = projected.get();
  }
  // Cleared before the work and set again only at the end: if a source throws in between, the
  // barrier counts as not located and the next call tries it again.
  barrier.is_located = 0;
  // The query appends to these lists, so without clearing them a relocation would add the new
  // elements to the old ones.
  barrier.covered_edges.clear();
  barrier.partial_edge_ranges.clear();
  barrier.covered_junctions.clear();
  query_sources_with_geometry(projected, barrier.covered_edges, barrier.partial_edge_ranges,
                              barrier.covered_junctions);
  barrier.is_located = 1;
}

void Network_locator::query_sources_with_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                  std::vector<std::int32_t>& covered_edges,
                                                  std::vector<View::Edge_range>& partial_edge_ranges,
                                                  std::vector<std::int32_t>& covered_junctions) {
  // A null or empty geometry adds nothing; the barrier is then still marked as located, with empty
  // lists.
  if (geometry == nullptr || geometry->is_empty()) return;
  const auto& sources = definition_->get_sources();
  for (std::size_t k = 0; k < sources.size(); ++k) {
    // Turn sources are skipped, as are sources not meant for locating by default. The index k has
    // to stay the position in the definition, because it selects the table and goes into the
    // source objects looked up in the view.
    if (sources[k].element_type == Definition::Element_type::turn || !sources[k].default_locatable) continue;
    query_source_with_geometry(geometry, source_tables_.at(static_cast<unsigned>(k)), static_cast<unsigned>(k),
                               covered_edges, partial_edge_ranges, covered_junctions);
  }
}

// Narrows the rows down with the barrier's envelope, then tests each feature exactly. Point
// features can give covered junctions, line features covered edges or partial ranges; other shape
// types are passed over. Results are appended, so several sources can share the same lists.
void Network_locator::query_source_with_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                 const std::shared_ptr<Geodatabase::Table>& table,
                                                 unsigned source_index, std::vector<std::int32_t>& covered_edges,
                                                 std::vector<View::Edge_range>& partial_edge_ranges,
                                                 std::vector<std::int32_t>& covered_junctions) {
  const auto intersection = Geometry::Operator_intersection::local();
  const auto touches = Geometry::Operator_touches::local();
  const auto contains = Geometry::Operator_contains::local();
  const auto disjoint = Geometry::Operator_disjoint::local();
  const int k = static_cast<int>(source_index);
  auto envelope = std::make_shared<Geometry::Envelope>();
  geometry->query_envelope(*envelope);
  Geodatabase::Query_filter filter;
  // The envelope is only a coarse filter: a diagonal barrier has a large envelope, and many rows
  // inside it may not meet the barrier at all.
  make_spatial_filter(table, envelope, filter);
  std::string subfields, shape_field, id_field;
  get_basic_subfields(table, subfields, shape_field, id_field);
  const int shape_type = get_geometry_type(table);
  const bool area = geometry->get_geometry_type() == Geometry::Geometry::polygon;
  const std::shared_ptr<Geometry::Spatial_reference>& sr = network_spatial_reference_;
  Geodatabase::Cursor cursor = table->query(filter);
  long long object_id = -1;  // the row's, for a refusal of its feature
  try {
    while (cursor.next()) {
      // Read before the shape, so that an error raised while reading or testing the shape can be
      // reported with the feature it belongs to.
      object_id = cursor[id_field];
      const std::shared_ptr<Geometry::Geometry> shape = cursor[shape_field];
      if (shape == nullptr || shape->is_empty()) continue;
      if (shape_type == Geometry::Geometry::point) {
        // A polygon barrier covers a junction that it contains, a line barrier one that it
        // touches.
        const bool covered =
            area ? contains->execute(*geometry, *shape, sr, nullptr) : touches->execute(*geometry, *shape, sr, nullptr);
        // A feature the network holds no junction for covers nothing.
        const std::int64_t j = covered ? view_->get_junction_for_source_object(View::Source_object{k, object_id}) : -1;
        // The view answers with a negative id when there is no junction, and that value must not
        // get into the list.
        if (j >= 0) covered_junctions.push_back(barrier_element_id_(j));
        continue;
      }
      if (shape_type != Geometry::Geometry::polyline) continue;
      const auto line = std::dynamic_pointer_cast<Geometry::Polyline>(shape);
      if (line == nullptr) continue;
      if (area) {
        Geometry::Envelope shape_envelope;
        line->query_envelope(shape_envelope);
        // Testing the envelope first is cheaper than intersecting. If the polygon contains the
        // feature's envelope it contains the whole feature, so the range 0 to 1 is taken without
        // computing an intersection; if the envelope is disjoint from the polygon, the feature is
        // skipped. Only features in between are intersected.
        if (contains->execute(*geometry, shape_envelope, sr, nullptr)) {
          get_partial_edge_ranges(k, object_id, 0.0, 1.0, covered_edges, partial_edge_ranges);
        } else if (!disjoint->execute(*geometry, shape_envelope, sr, nullptr)) {
          // The feature is the first operand, so what comes back is the part of the street inside
          // the polygon.
          const std::shared_ptr<Geometry::Geometry> inside = intersection->execute(shape, geometry, sr, nullptr);
          if (inside != nullptr && !inside->is_empty()) {
            add_covered_parts_(*line, *inside, k, object_id, covered_edges, partial_edge_ranges);
          }
        }
        continue;
      }
      // A line barrier: the crossing points and the overlapping lines.
      const auto results =
          intersection->execute(std::make_shared<Geometry::Simple_geometry_cursor>(geometry),
                                std::make_shared<Geometry::Simple_geometry_cursor>(shape), sr, nullptr, 3);
      // One feature can give several results, for example a crossing at one place and a shared
      // stretch at another, so each is handled by its own type.
      while (const std::shared_ptr<Geometry::Geometry> result = results->next()) {
        if (result->is_empty()) continue;
        if (result->get_geometry_type() == Geometry::Geometry::polyline) {
          add_covered_parts_(*line, *result, k, object_id, covered_edges, partial_edge_ranges);
          continue;
        }
        const auto* points = dynamic_cast<const Geometry::Multi_point*>(result.get());
        if (points == nullptr) continue;
        for (int i = 0; i < points->get_point_count(); ++i) {
          // A crossing has no length along the street. It becomes a range whose two ends are
          // equal, one for each edge the view finds at that position.
          const double p = position_on_shape_(*line, points->get_xy(i));
          for (const View::Edge_position& e :
               view_->get_edges_for_source_object(View::Source_object_position{{k, object_id}, p}, true)) {
            partial_edge_ranges.push_back(View::Edge_range{e.eid, e.position, e.position});
          }
        }
      }
    }
  } catch (const Geodatabase::geodatabase_error& error) {
    // Only geodatabase errors are tied to the feature here; other exceptions, such as an id beyond
    // 32 bits, pass through unchanged.
    refuse_feature_(error, *table, k, object_id);
  }
}

// Turns each path of the covered geometry into one range on the feature. A street that leaves a
// polygon and enters it again has two paths inside and so gives two ranges, with the gap between
// them left uncovered.
void Network_locator::add_covered_parts_(const Geometry::Polyline& shape, const Geometry::Geometry& covered,
                                         int source_index, std::int64_t object_id,
                                         std::vector<std::int32_t>& covered_edges,
                                         std::vector<View::Edge_range>& partial_edge_ranges) const {
  const auto* parts = dynamic_cast<const Geometry::Polyline*>(&covered);
  // An intersection that is not a polyline covers no stretch and adds nothing.
  if (parts == nullptr) return;
  for (int path = 0; path < parts->get_path_count(); ++path) {
    // The path end is exclusive, so the last vertex is one before it; an empty path gives last <
    // first and is skipped.
    const int first = parts->get_path_start(path), last = parts->get_path_end(path) - 1;
    if (last < first) continue;
    // Only the two end vertices are measured, since the path between them follows the feature.
    const double from = position_on_shape_(shape, parts->get_xy(first));
    const double to = position_on_shape_(shape, parts->get_xy(last));
    get_partial_edge_ranges(source_index, object_id, from, to, covered_edges, partial_edge_ranges);
  }
}

// Share of the feature's length at the point, found in two steps: the nearest place on the line
// gives the vertex index, and from there the position along the line is measured. The two vectors
// are filled by the call but not used here.
double Network_locator::position_on_shape_(const Geometry::Polyline& shape, const Geometry::Point_2D& point) const {
  const Geometry::Proximity_2D_result nearest =
      Geometry::Operator_proximity_2D::local()->get_nearest_coordinate(shape, point, false, false);
  double position = 0.0;
  std::vector<double> forward, backward;
  get_position_along_polyline(shape, point, nearest.get_vertex_index(), false, position, forward, backward);
  return position;
}

// Translates a range on a source feature into network edges. An edge covered over its full length
// goes to covered_edges by id; the others keep their from and to positions in partial_edge_ranges.
void Network_locator::get_partial_edge_ranges(int source_index, std::int64_t object_id, double from, double to,
                                              std::vector<std::int32_t>& covered_edges,
                                              std::vector<View::Edge_range>& partial_edge_ranges) const {
  // Non-strict for the feature, strict for each edge.
  const bool whole = 1.0 - std::fabs(to - from) <= barrier_epsilon_;
  const View::Source_object object{source_index, object_id};
  // Asked in both orders, because the order of the ends gives the direction of travel and a
  // barrier has to cover the edges of both directions.
  for (const View::Source_object_range& range : {View::Source_object_range{object, from, to},
                                                 View::Source_object_range{object, to, from}}) {
    for (const View::Edge_range& r : view_->get_edges_for_source_object(range, true)) {
      // When the whole feature is covered, each of its edges is too. Otherwise the edge's own
      // range decides: 0 to 1 leaves a gap of 0 and counts as covered, 0 to 0.6 leaves 0.4 and
      // stays partial.
      if (whole || barrier_epsilon_ > 1.0 - std::fabs(r.from_position - r.to_position)) {
        covered_edges.push_back(barrier_element_id_(r.eid));
      } else {
        partial_edge_ranges.push_back(r);
      }
    }
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
