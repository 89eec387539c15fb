/*
 * Copies all vertex coordinates into a vector sized to the point count; the end of -1 passed to
 * query_coordinates means up to the last vertex, and an empty geometry gives an empty vector.
 */
#include "geometry/model/multi_vertex_geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::vector<Point_2D> Multi_vertex_geometry::get_coordinates_2D() const {
  std::vector<Point_2D> points(static_cast<size_t>(get_point_count()));
  query_coordinates(points.data(), get_point_count(), 0, -1);
  return points;
}

std::vector<Point_3D> Multi_vertex_geometry::get_coordinates_3D() const {
  std::vector<Point_3D> points(static_cast<size_t>(get_point_count()));
  query_coordinates(points.data(), get_point_count(), 0, -1);
  return points;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
