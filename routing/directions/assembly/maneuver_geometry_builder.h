// Ruvalo::Maneuver_geometry_builder: the geometry of each maneuver and event
// of one leg's directions, read from the records' shapes through the
// recognition data: a point, a straight line or the true shape of the
// records a maneuver covers, projected into the output spatial reference.
// Built per leg by the directions generator over that leg's data, which must
// outlive it; immutable afterwards; one thread.
#pragma once

#include <memory>

#include "routing/directions/core/recognition_result.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Operator_project;
class Point;
class Polyline;
class Projection_transformation;
class Spatial_reference;
}  // namespace Geometry
namespace Ruvalo {

class Recognition_data;

class Maneuver_geometry_builder {
 public:
  /// Keeps the data and the shape type (none, straight lines, anything else
  /// the true shape). When both references are given, maneuver geometries
  /// are projected from the network's into the output one (the references
  /// are not compared; an identity projection hands geometries back as
  /// they are). Projection set-up failures pass through.
  Maneuver_geometry_builder(const Recognition_data& data, Route_shape_type shape_type,
                            const std::shared_ptr<Geometry::Spatial_reference>& network_reference,
                            const std::shared_ptr<Geometry::Spatial_reference>& output_reference);
  Maneuver_geometry_builder(const Maneuver_geometry_builder&) = delete;
  Maneuver_geometry_builder& operator=(const Maneuver_geometry_builder&) = delete;
  ~Maneuver_geometry_builder();

  /// A new geometry for the result's span, or empty: none for shape type
  /// none or when no record from the start record on has an edge. A span of
  /// no length is a point (the first vertex of the first edge record at
  /// fraction 0, its last vertex otherwise); straight lines join the first
  /// vertex of that record to the last vertex of the last record covered (an
  /// empty polyline when the span ends before it); the true shape chains the
  /// records' shapes into one path. Failures of the shape evaluator, of
  /// vertex access (an edge record without vertices) and of the projection
  /// pass through.
  std::shared_ptr<Geometry::Geometry> get_maneuver_geometry(std::unique_ptr<Recognition_result>& result) const;

  /// A new point at the first vertex of the result's start record's shape,
  /// in the network's coordinates (never projected); empty for shape type
  /// none. A start record without a shape (a junction) takes the first
  /// vertex of the next edge record, and no point when none follows.
  /// Failures pass through as above.
  std::shared_ptr<Geometry::Point> get_event_geometry(std::unique_ptr<Recognition_result>& result) const;

 private:
  /// The first record from `record` on whose edge identifier is >= 0, or -1.
  int first_edge_record_(int record) const;
  std::shared_ptr<Geometry::Polyline> shape_of_(int record) const;

  // Set by the constructor, then only read.
  Route_shape_type shape_type_;
  const Recognition_data& data_;
  std::shared_ptr<Geometry::Projection_transformation> transformation_;  // empty: no projection
  std::shared_ptr<Geometry::Operator_project> project_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
