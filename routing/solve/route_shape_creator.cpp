/*
 * Builds a route's polyline in the network's spatial reference and, when asked, projects it as the
 * last step. Measured shapes grow leg by leg: successive creators append to the same result, and
 * the running M starts from the total the result already holds. The straight-line form ignores the
 * traversal and joins the stops in one go. Because legs are appended in network coordinates, only
 * the creator of the last leg may project; an earlier projection would mix two coordinate systems
 * in one path.
 */
#include "routing/solve/route_shape_creator.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// A part whose first M exceeds the shape's last M by more than this starts
// with its own vertex (an M jump at the junction) instead of joining.
constexpr double route_shape_m_jump_ = 2.2737367544323206e-13;  // 2^-42

using Route_shape_semantics_ = Geometry::Vertex_description::Semantics;

}  // namespace

// The network must not be null, as the initializers already dereference it. Holding it shared
// keeps it alive while the raw definition pointer is in use.
Route_shape_creator::Route_shape_creator(const std::shared_ptr<Geodatabase::Transportation_network>& network,
                                         const std::shared_ptr<Geometry::Spatial_reference>& output_spatial_reference,
                                         bool project)
    : network_definition_(&network->get_definition()),
      network_(network),
      database_(network->get_database()),
      output_spatial_reference_(output_spatial_reference),
      project_(project) {}

Route_shape_creator::~Route_shape_creator() = default;

void Route_shape_creator::create_route_shape(const Traversal_result& traversal, Route_result& result,
                                             const std::string& attribute, const std::vector<Stop>& stops,
                                             double end_added_cost) {
  // Leaves before the projection too, so the shape stays exactly as it was.
  if (!database_ || network_definition_->get_source_count() == 0 ||
      result.output_lines == Route_shape_type::none) {
    return;
  }
  network_spatial_reference_ = Geometry::Spatial_reference::create(network_definition_->get_spatial_reference_code());
  // Must come before the transformation is made, which needs both references.
  if (!output_spatial_reference_) output_spatial_reference_ = network_spatial_reference_;
  if (result.output_lines == Route_shape_type::true_shape_with_measures) {
    create_route_shape_with_measures(traversal, result, attribute, end_added_cost);
  } else if (result.output_lines == Route_shape_type::straight_line) {
    create_straight_line_route_shape(result, stops);
  }
  if (project_) {
    transformation_ = Geometry::Projection_transformation::create_ex(network_spatial_reference_,
                                                                     output_spatial_reference_, nullptr, nullptr);
    auto projected = std::dynamic_pointer_cast<Geometry::Polyline>(Geometry::Operator_project::local()->execute(
        std::shared_ptr<Geometry::Geometry>(result.shape), transformation_, nullptr));
    // The projection yields a new polyline that replaces the old one in the result. If it yields
    // no polyline, the unprojected shape stays.
    if (projected) result.shape = std::move(projected);
  }
}

void Route_shape_creator::create_route_shape_with_measures(const Traversal_result& traversal, Route_result& result,
                                                           const std::string& attribute, double end_added_cost) {
  Geometry::Polyline& shape = *result.shape;
  // M continues from the route's total so far, so a later leg does not start again at 0.
  double m = result.get_total_cost(attribute);
  const std::size_t a = static_cast<std::size_t>(traversal.get_attribute_index(attribute));
  auto part = std::make_shared<Geometry::Polyline>();
  for (std::size_t r = 0; r < traversal.records.size(); ++r) {
    const Traversal_result::Traversal_result_record& record = traversal.records[r];
    // A record without an edge has no geometry to add, but its junction cost still moves M forward
    // for the parts that follow.
    if (record.edge.eid == -1) {
      m += record.junction_costs.at(a);
      continue;
    }
    // Turn cost counts before the edge, junction cost after it. With m = 10, turn 0.5, edge 2 and
    // junction 0.25, the part runs from M 10.5 to 12.5 and m goes on at 12.75.
    m += record.turn_costs.at(a);
    const double m_to = m + record.edge_costs.at(a);
    traversal.get_partial_edge_geometry(static_cast<int>(r), part, true, m, m_to);
    m = m_to + record.junction_costs.at(a);
    // Tested after m has moved on, so an edge without geometry still counts its cost.
    if (part->is_empty()) continue;
    const int segments = part->get_segment_count(0);
    if (shape.is_empty()) {
      shape.add_segments_from_path(*part, 0, 0, segments, false);
      continue;
    }
    const Geometry::Point_2D p0 = part->get_xy(0), p1 = part->get_xy(1);
    const bool degenerate = part->get_point_count() == 2 && p1.x == p0.x && p1.y == p0.y;
    const double m_first = part->get_attribute_as_dbl(Route_shape_semantics_::m, 0, 0);
    const double m_last = shape.get_attribute_as_dbl(Route_shape_semantics_::m, shape.get_point_count() - 1, 0);
    // In the example above, a next part without turn cost starts at 12.75 while the shape ends at
    // 12.5. Inserting all its points keeps both M values at the junction; joining would drop the
    // 12.75 vertex. A two-point part of zero length is joined regardless.
    if (!degenerate && m_first - m_last > route_shape_m_jump_) {
      shape.insert_points(0, -1, *part, 0, 0, part->get_point_count(), true);
    } else {
      shape.add_segments_from_path(*part, 0, 0, segments, false);
    }
  }
  // The tail reads the last record, which an empty traversal does not have.
  if (traversal.records.empty()) return;
  // The shape's last M stops at the end of the last edge part, before the junction cost. From
  // 12.5, with junction cost 0.25 and added cost 2, a vertex at the same place gets M 14.75; a
  // tail of 0 adds none.
  const double tail = end_added_cost + traversal.records.back().junction_costs.at(a);
  if (tail > 0 && !shape.is_empty()) {
    Geometry::Point last;
    shape.get_point_by_val(shape.get_point_count() - 1, last);
    last.set_m(last.get_m() + tail);
    shape.line_to(last);
  }
}

void Route_shape_creator::create_straight_line_route_shape(Route_result& result, const std::vector<Stop>& stops) {
  // Sorts pairs of sequence and list index, leaving the caller's stops untouched; stops with equal
  // sequence keep their list order. Sequences 2, -1, 1 visit the third stop, then the first.
  std::vector<std::pair<std::int32_t, std::size_t>> order;
  order.reserve(stops.size());
  for (std::size_t k = 0; k < stops.size(); ++k) order.emplace_back(stops[k].sequence, k);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::pair<std::int32_t, std::size_t>& x, const std::pair<std::int32_t, std::size_t>& y) {
                     return x.first < y.first;
                   });
  Geometry::Polyline& shape = *result.shape;
  bool started = false;
  for (const auto& entry : order) {
    // A negative sequence takes the stop out of the line; 0, the default, keeps it in.
    if (entry.first < 0) continue;
    const Stop& stop = stops[entry.second];
    // The located point is in the network's spatial reference, which is
    // what the shape is projected from; an unlocated stop offers its own.
    const std::shared_ptr<Geometry::Point>& point = stop.located_point ? stop.located_point : stop.point;
    // A stop without a usable point is passed over, and the line runs straight between its
    // neighbours.
    if (!point || point->is_empty()) continue;
    const Geometry::Point_2D xy = point->get_xy();
    if (!started) {
      shape.start_path(xy);
      started = true;
    } else {
      shape.line_to(xy);
    }
  }
  // A lone vertex makes no line, so the shape is emptied before it can reach the projection.
  if (shape.get_point_count() == 1) shape.set_empty();
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
