// Proximity_2D_result: the answer of a nearest-coordinate or nearest-vertex
// query. A plain value.
#pragma once

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Proximity_2D_result {
 public:
  /// An empty result (vertex index -1).
  Proximity_2D_result() = default;
  /// The coordinate found, the vertex index reported with it and its distance
  /// from the query point; not on the right side.
  Proximity_2D_result(const Point_2D& coordinate, int vertex_index, double distance)
      : coordinate_(coordinate), vertex_index_(vertex_index), distance_(distance) {}

  void set_right_side(bool right) { flags_ = right ? (flags_ | right_side_) : (flags_ & ~right_side_); }

  bool is_empty() const { return vertex_index_ < 0; }
  Point_2D get_coordinate() const { return coordinate_; }
  int get_vertex_index() const { return vertex_index_; }
  double get_distance() const { return distance_; }
  bool is_right_side() const { return (flags_ & right_side_) != 0; }

 private:
  static constexpr int right_side_ = 1;

  Point_2D coordinate_;
  int vertex_index_ = -1;
  double distance_ = 0.0;
  int flags_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
