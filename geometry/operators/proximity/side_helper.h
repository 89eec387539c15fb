// Side_helper: which side of a path a query point lies on when its nearest
// point is shared by several segments (a vertex where the path turns). It
// finds the pair of segments of non-zero length next to the nearest one that
// are as near as it, and the point's side relative to each. A plain value
// for one query on one thread.
#pragma once

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path_impl;

class Side_helper {
 public:
  /// Looks from vertex_index of path path_index for the first segment of
  /// non-zero length (forward, then backward) and then for a neighbour of it
  /// of non-zero length no farther from `point` (forward, then backward):
  /// the pair, in path order, with the point's side relative to each.
  /// Requires: the vertex lies in the path.
  void find_analysis_pair_from_index(const Point_2D& point, const Multi_path_impl& multipath, int vertex_index,
                                     int path_index);

  /// Start vertices of the pair's segments; -1 when not found.
  int get_first_index() const { return first_index_; }
  int get_second_index() const { return second_index_; }
  /// Whether the point lies right of the first, of the second segment.
  bool is_right_of_first() const { return right_of_first_; }
  bool is_right_of_second() const { return right_of_second_; }

 private:
  int first_index_ = -1;
  int second_index_ = -1;
  bool right_of_first_ = false;
  bool right_of_second_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
