/*
 * Finds up to two neighbouring segments of a path that are equally good candidates for the one
 * nearest a point. The search picks a reference segment at or after the given vertex, else before
 * it, and measures its squared distance. The next segment with length on each side, following one
 * first, is then held against that distance. Results stay in the members until the next search, so
 * the getters are read after it.
 */
#include "geometry/operators/proximity/side_helper.h"

#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Segment k of one path by its ends, the closing segment of a closed path
// included.
class Path_segments {
 public:
  Path_segments(const Multi_path_impl& multipath, int path)
      : multipath_(multipath),
        start_(multipath.get_path_start(path)),
        count_(multipath.get_segment_count(path)),
        size_(multipath.get_path_size(path)) {}

  int count() const { return count_; }
  int start_vertex(int k) const { return start_ + k; }
  Point_2D from(int k) const { return multipath_.get_xy(start_ + k); }
  // In a closed path of 4 vertices, k = 3 is the closing segment and ends at the path's start
  // vertex.
  Point_2D to(int k) const { return multipath_.get_xy(k + 1 == size_ ? start_ : start_ + k + 1); }
  bool has_length(int k) const {
    const Point_2D a = from(k), b = to(k);
    return a.x != b.x || a.y != b.y;
  }
  // The squared distance from p to the segment's closest point, and whether
  // p lies right of the segment as seen from that point.
  double closest(int k, const Point_2D& p, bool& right) const {
    const Line line(from(k), to(k));
    const Point_2D c = line.get_coord_2D(line.get_closest_coordinate(p, false));
    const Point_2D a = from(k);
    right = (c.x - a.x) * (p.y - a.y) - (c.y - a.y) * (p.x - a.x) < 0;
    return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
  }

 private:
  const Multi_path_impl& multipath_;
  int start_;
  int count_;
  int size_;
};

}  // namespace

void Side_helper::find_analysis_pair_from_index(const Point_2D& point, const Multi_path_impl& multipath,
                                                int vertex_index, int path_index) {
  // Clears what an earlier search on the same object left, since the early returns below set
  // nothing.
  first_index_ = second_index_ = -1;
  right_of_first_ = right_of_second_ = false;
  const Path_segments segments(multipath, path_index);
  const int from = vertex_index - multipath.get_path_start(path_index);

  int first = -1;
  // At the last vertex of an open path no segment starts, so this loop finds nothing and the
  // backward one takes over.
  for (int k = from; k < segments.count() && first < 0; ++k)
    if (segments.has_length(k)) first = k;
  for (int k = from - 1; k >= 0 && first < 0; --k)
    if (segments.has_length(k)) first = k;
  if (first < 0) return;
  first_index_ = segments.start_vertex(first);
  const double reference = segments.closest(first, point, right_of_first_);

  for (int k = first + 1; k < segments.count(); ++k) {
    if (!segments.has_length(k)) continue;
    bool right;
    if (segments.closest(k, point, right) <= reference) {
      second_index_ = segments.start_vertex(k);
      right_of_second_ = right;
      return;
    }
    // Only the nearest segment with length is tried; a farther one ends the forward look.
    break;
  }
  for (int k = first - 1; k >= 0; --k) {
    if (!segments.has_length(k)) continue;
    bool right;
    if (segments.closest(k, point, right) <= reference) {
      // Keep the pair in path order.
      second_index_ = first_index_;
      // The old first must move to second before it is overwritten: with first = 3 and k = 2 the
      // pair becomes 2, 3.
      right_of_second_ = right_of_first_;
      first_index_ = segments.start_vertex(k);
      right_of_first_ = right;
    }
    return;
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
