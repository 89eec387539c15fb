// The proximity operator (type 10500): the nearest point of a geometry to a
// query point (on its segments, or the query point itself inside a polygon,
// with the side of the line it lies on), its nearest vertex, and its
// vertices within a radius, nearest first. Planar, x and y only. The
// operator is a stateless shared object of the operator factory (its one
// member, the empty result, is constant); any number of threads may query
// geometries that are not being changed.
#pragma once

#include <limits>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/proximity_2d_result.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Multi_vertex_geometry;

class Operator_proximity_2D : public Operator,
                              public Operator_accessors<Operator_proximity_2D, Operator::type_proximity_2D> {
 public:
  Operator_type get_operator_type() const override { return type_proximity_2D; }

  /// The point of `geometry` nearest to `point`: a point itself, the
  /// nearest vertex of a multipoint, the nearest point on the segments of a
  /// polyline or polygon (the vertex index is that of the segment's start).
  /// With test_polygon_interior, a point inside or on a polygon is its own
  /// answer (vertex index 0, distance 0). With calculate_left_right_side the
  /// result says whether `point` lies right of the line (inside a polygon:
  /// right). An empty geometry gives an empty result. A NaN point, and a
  /// vertex of the geometry whose x or y is not finite, throw
  /// std::invalid_argument "NAN xy coordinates are not allowed"; a vertex
  /// beyond the coordinate limit (Internal_utils::max_xy_magnitude, where
  /// squared distances overflow) the limit's Geometry_exception bad_argument;
  /// envelopes and segments then throw Geometry_exception reason 9.
  virtual Proximity_2D_result get_nearest_coordinate(const Geometry& geometry, const Point_2D& point,
                                                     bool test_polygon_interior,
                                                     bool calculate_left_right_side) const = 0;
  /// The vertex nearest to `point` (the lowest index of equally near ones);
  /// failures as get_nearest_coordinate.
  virtual Proximity_2D_result get_nearest_vertex(const Geometry& geometry, const Point_2D& point) const = 0;
  /// The vertices at most search_radius from `point`, nearest first, at most
  /// max_vertex_count of them (which of equally near ones survive the count
  /// is not fixed). max_vertex_count 0 throws std::invalid_argument (empty
  /// message); other failures as get_nearest_coordinate; an empty geometry
  /// gives no results.
  virtual std::vector<Proximity_2D_result> get_nearest_vertices(const Geometry& geometry, const Point_2D& point,
                                                                double search_radius,
                                                                unsigned int max_vertex_count) const = 0;

 protected:
  using Operator::Operator;
};

class Operator_proximity_2D_local final : public Operator_proximity_2D {
 public:
  explicit Operator_proximity_2D_local(Operator_factory* factory)
      : Operator_proximity_2D(factory),
        empty_result_(Point_2D(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()), -1,
                      std::numeric_limits<double>::quiet_NaN()) {}

  Proximity_2D_result get_nearest_coordinate(const Geometry& geometry, const Point_2D& point,
                                             bool test_polygon_interior, bool calculate_left_right_side) const override;
  Proximity_2D_result get_nearest_vertex(const Geometry& geometry, const Point_2D& point) const override;
  std::vector<Proximity_2D_result> get_nearest_vertices(const Geometry& geometry, const Point_2D& point,
                                                        double search_radius,
                                                        unsigned int max_vertex_count) const override;

 private:
  Proximity_2D_result multi_path_nearest_coordinate_(const Multi_path& multipath, const Point_2D& point,
                                                     bool test_polygon_interior, bool calculate_left_right_side) const;
  Proximity_2D_result multi_vertex_nearest_vertex_(const Multi_vertex_geometry& geometry, const Point_2D& point) const;

  // Set once in the constructor: the answer for empty geometries (NaN
  // coordinate, vertex index -1, NaN distance).
  const Proximity_2D_result empty_result_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
