/*
 * Builds the geometry of maneuvers and events from the shapes of the records they cover. The shape
 * type picks the form: nothing, a straight line between the end vertices, or the joined shapes of
 * all records; a maneuver without extent becomes a point. Both public getters rely on
 * first_edge_record_ to step over records without an edge and on shape_of_ to get a shape that is
 * never null. A null result means that shapes are switched off or no edge was found, and callers
 * have to expect it.
 */
#include "routing/directions/assembly/maneuver_geometry_builder.h"

#include <cmath>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "routing/directions/core/recognition_data.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

Maneuver_geometry_builder::Maneuver_geometry_builder(
    const Recognition_data& data, Route_shape_type shape_type,
    const std::shared_ptr<Geometry::Spatial_reference>& network_reference,
    const std::shared_ptr<Geometry::Spatial_reference>& output_reference)
    : shape_type_(shape_type), data_(data), project_(Geometry::Operator_project::local()) {
  // Without both references there is no transformation, and maneuver geometry stays in the
  // network's coordinates.
  if (network_reference && output_reference) {
    transformation_ =
        Geometry::Projection_transformation::create_ex(network_reference, output_reference, nullptr, nullptr);
  }
}

Maneuver_geometry_builder::~Maneuver_geometry_builder() = default;

// Returns the given record if it has an edge, else the next one that has, or -1. If records 4 and
// 5 have id -1 and record 6 has an edge, asking for 4 gives 6. The search runs to the end of the
// table, so the answer can lie beyond the end of a result.
int Maneuver_geometry_builder::first_edge_record_(int record) const {
  Recognition_data::Evaluator_base& eid = data_.get_evaluator(Recognition_data::s_eid_key);
  long long id = -1;
  eid.get_edge_info(record, id);
  if (id >= 0) return record;
  int count = 0;
  data_.get_evaluator(Recognition_data::s_records_count_key).get_table_info(count);
  for (int k = record + 1; k < count; ++k) {
    eid.get_edge_info(k, id);
    if (id >= 0) return k;
  }
  return -1;
}

std::shared_ptr<Geometry::Polyline> Maneuver_geometry_builder::shape_of_(int record) const {
  auto shape = std::make_shared<Geometry::Polyline>();
  data_.get_evaluator(Recognition_data::s_shape_key).get_edge_info(record, shape);
  // The evaluator may hand back no shape at all; an empty one then stands
  // for it, and vertex access reports the fault.
  if (!shape) shape = std::make_shared<Geometry::Polyline>();
  return shape;
}

std::shared_ptr<Geometry::Geometry> Maneuver_geometry_builder::get_maneuver_geometry(
    std::unique_ptr<Recognition_result>& result) const {
  if (shape_type_ == Route_shape_type::none) return {};
  const int first = first_edge_record_(result->start.record);
  if (first < 0) return {};
  const std::shared_ptr<Geometry::Polyline> first_shape = shape_of_(first);
  const double end = result->end.value();
  std::shared_ptr<Geometry::Geometry> geometry;
  if (result->start == result->end) {
    // A point sits at one end of the edge: the first vertex for the feature's beginning, the last
    // vertex for any other fraction.
    const int vertex = result->start.fraction == Recognition_result::Position::s_feature_begin
                           ? 0
                           : first_shape->get_point_count() - 1;
    auto point = std::make_shared<Geometry::Point>();
    first_shape->get_point_by_val(vertex, *point);
    geometry = point;
  } else if (shape_type_ == Route_shape_type::straight_line) {
    auto line = std::make_shared<Geometry::Polyline>();
    // The first edge may lie at or past the end, for example edge 6 with an end of 5.0. The line
    // then stays empty.
    if (end > first) {
      Geometry::Point vertex;
      first_shape->get_point_by_val(0, vertex);
      line->start_path(vertex);
      // The end is exclusive, so an end of 7.0 takes the last vertex of record 6.
      const std::shared_ptr<Geometry::Polyline> last_shape = shape_of_(static_cast<int>(std::trunc(end - 1.0)));
      last_shape->get_point_by_val(last_shape->get_point_count() - 1, vertex);
      line->line_to(vertex);
    }
    geometry = line;
  } else {
    // Works on a copy, because the loop below appends to it and must not alter a shape the
    // evaluator may still hold. The shared pointer takes over the released clone.
    std::shared_ptr<Geometry::Polyline> line(static_cast<Geometry::Polyline*>(first_shape->clone().release()));
    for (int k = first + 1; end > k; ++k) {
      const std::shared_ptr<Geometry::Polyline> next = shape_of_(k);
      // Each record's first vertex repeats where the one before ended.
      const int count = next->get_path_count() > 0 ? next->get_path_size(0) : 0;
      // Appends path 0 of the next shape from its second vertex on: a shape of 4 vertices adds 3.
      // One with fewer than two vertices adds nothing.
      if (count > 1) line->insert_points(0, -1, *next, 0, 1, count - 1, true);
    }
    geometry = line;
  }
  // Points, straight lines and joined shapes all pass through here, so they come out in the same
  // reference.
  if (transformation_) return project_->execute(geometry, transformation_, nullptr);
  return geometry;
}

std::shared_ptr<Geometry::Point> Maneuver_geometry_builder::get_event_geometry(
    std::unique_ptr<Recognition_result>& result) const {
  if (shape_type_ == Route_shape_type::none) return {};
  std::shared_ptr<Geometry::Polyline> shape = shape_of_(result->start.record);
  if (shape->get_point_count() == 0) {
    // A junction record has no shape; the junction is where the next edge
    // starts. (Vertex 0 of the empty shape would end the whole directions.)
    const int next = first_edge_record_(result->start.record);
    if (next < 0) return {};
    shape = shape_of_(next);
  }
  auto point = std::make_shared<Geometry::Point>();
  shape->get_point_by_val(0, *point);
  return point;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
