// Points: one geometry part of the label engine (a point, a path or a closed
// ring) with the caches that placement fills on demand, and the positions
// and directions at a distance along a part. Used only by the label update
// thread; a part is not synchronised.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

// One part. `points` is the only value; the rest is a cache filled by the
// const operations below.
// Invariants: when cache_flags & lengths_valid, lengths.size() ==
// points.size(), lengths[0] == 0 and lengths[i] == lengths[i - 1] +
// |points[i] - points[i - 1]|; when & longest_segment_valid,
// longest_segment is the index of the end point of the first longest
// segment (0 when no segment is longer than 0); when & label_point_valid,
// label_point is the ring's label point. Whoever changes `points` calls
// clear_caches().
struct Points {
  enum Cache_flag : std::uint8_t { lengths_valid = 1, label_point_valid = 4, longest_segment_valid = 8 };

  std::vector<Geometry::Point_2D> points;
  mutable std::uint8_t cache_flags = 0;
  mutable std::vector<double> lengths;
  mutable std::int32_t longest_segment = 0;
  mutable Geometry::Point_2D label_point;

  Points() = default;
  explicit Points(const Geometry::Point_2D& point) : points(1, point) {}
  explicit Points(std::vector<Geometry::Point_2D> vertices) : points(std::move(vertices)) {}

  void clear_caches() { cache_flags = 0; }
  // Fills `lengths` unless it is valid.
  void ensure_lengths() const;
  // Fills `longest_segment` (and the lengths) unless it is valid.
  void ensure_longest_segment() const;
  // The part's length along its vertices; 0 for an empty part.
  double total_length() const;
};

using Point_iterator = std::vector<Geometry::Point_2D>::const_iterator;

// Points of the label engine compare exactly, both coordinates.
inline bool same_point(const Geometry::Point_2D& a, const Geometry::Point_2D& b) { return a.x == b.x && a.y == b.y; }

// True when the range is not empty and its first and last points are equal
// (exactly); a single point counts as closed.
bool is_closed(Point_iterator first, Point_iterator last);
inline bool is_closed(const Points& part) { return is_closed(part.points.begin(), part.points.end()); }

// "vector(<count>)[p0,\tp1,...]" with the points in the geometry model's form.
std::ostream& operator<<(std::ostream& out, const Points& part);

// The point at distance d from the first point (0 <= d <= total length):
// (0, 0) for an empty part, the point itself for a one-point part.
Geometry::Point_2D position_at_distance_along_line(const Points& part, double d);
// The direction of the segment at distance d: the segment's difference
// vector divided by its length (undivided for a zero-length segment); (0, 0)
// for a part of fewer than two points.
Geometry::Point_2D angle_at_distance_along_line(const Points& part, double d);
// Both of the above in one search; for a zero-length segment the position
// is the segment's first point. Fewer than two points give (0, 0) for both.
void position_and_angle_at_distance_along_line(const Points& part, double d, Geometry::Point_2D& position,
                                               Geometry::Point_2D& direction);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
