/*
 * Measures a part along its vertices and finds the point and direction at a given distance. The
 * cumulative lengths are computed once and kept in the part, so repeated queries cost a binary
 * search instead of a walk over the vertices. Each query fills that cache before searching it, and
 * a change of the vertices without clear_caches() would leave the answers based on the old
 * lengths.
 */
#include "labeling/placement/points.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Kaldo_pelltide {
namespace Labeling {

// Points (0,0), (3,4), (3,10) give the lengths 0, 5, 11.
void Points::ensure_lengths() const {
  if (cache_flags & lengths_valid) return;
  lengths.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    lengths[i] = i == 0 ? 0.0
                        : lengths[i - 1] + std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  cache_flags |= lengths_valid;
}

void Points::ensure_longest_segment() const {
  if (cache_flags & longest_segment_valid) return;
  longest_segment = 0;
  ensure_lengths();
  double longest = 0.0;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const double step = lengths[i] - (i == 0 ? 0.0 : lengths[i - 1]);
    // The strict comparison keeps the first of several equally long segments. For lengths 0, 5, 11
    // the steps are 0, 5, 6 and the result is 2.
    if (step > longest) {
      longest = step;
      longest_segment = static_cast<std::int32_t>(i);
    }
  }
  cache_flags |= longest_segment_valid;
}

double Points::total_length() const {
  ensure_lengths();
  return lengths.empty() ? 0.0 : lengths.back();
}

bool is_closed(Point_iterator first, Point_iterator last) {
  if (first == last) return false;
  return same_point(*first, *(last - 1));
}

std::ostream& operator<<(std::ostream& out, const Points& part) {
  out << "vector(" << part.points.size() << ")[";
  for (std::size_t i = 0; i < part.points.size(); ++i) {
    if (i != 0) out << ",\t";
    out << part.points[i];
  }
  return out << ']';
}

namespace {

// The end index j of the segment at distance d: the first index from 1 on
// whose cumulative length reaches d (the last one for a d beyond the end).
// Requires: at least two points, lengths valid.
std::size_t segment_end_at_(const Points& part, double d) {
  // Skipping entry 0 makes the result at least 1, so j - 1 is a valid index even for d = 0. With
  // lengths 0, 5, 11 a d of 5 gives 1, the segment that ends there, and a d of 8 gives 2.
  const auto found = std::lower_bound(part.lengths.begin() + 1, part.lengths.end(), d);
  if (found == part.lengths.end()) return part.lengths.size() - 1;
  return static_cast<std::size_t>(found - part.lengths.begin());
}

Geometry::Point_2D interpolate_(const Points& part, std::size_t j, double d) {
  const std::size_t i = j - 1;
  const double seg = part.lengths[j] - part.lengths[i];
  // Repeated vertices make a segment without length, which would divide by zero below.
  if (seg == 0.0) return part.points[i];
  // For the lengths 0, 5, 11 and d = 8, t is (8 - 5) / 6 = 0.5, halfway from (3,4) to (3,10). t is
  // not clamped, so a d past the end gives a point on the extension of the last segment.
  const double t = (d - part.lengths[i]) / seg;
  return Geometry::Point_2D(part.points[i].x * (1 - t) + part.points[j].x * t,
                            part.points[i].y * (1 - t) + part.points[j].y * t);
}

Geometry::Point_2D direction_(const Points& part, std::size_t j) {
  const double seg = part.lengths[j] - part.lengths[j - 1];
  Geometry::Point_2D d(part.points[j].x - part.points[j - 1].x, part.points[j].y - part.points[j - 1].y);
  if (seg != 0.0) {
    d.x /= seg;
    d.y /= seg;
  }
  return d;
}

}  // namespace

Geometry::Point_2D position_at_distance_along_line(const Points& part, double d) {
  if (part.points.empty()) return Geometry::Point_2D();
  if (part.points.size() == 1) return part.points[0];
  part.ensure_lengths();
  return interpolate_(part, segment_end_at_(part, d), d);
}

Geometry::Point_2D angle_at_distance_along_line(const Points& part, double d) {
  // Checked before the search, which needs a segment to return.
  if (part.points.size() < 2) return Geometry::Point_2D();
  part.ensure_lengths();
  return direction_(part, segment_end_at_(part, d));
}

void position_and_angle_at_distance_along_line(const Points& part, double d, Geometry::Point_2D& position,
                                               Geometry::Point_2D& direction) {
  position = Geometry::Point_2D();
  direction = Geometry::Point_2D();
  if (part.points.size() < 2) return;
  part.ensure_lengths();
  const std::size_t j = segment_end_at_(part, d);
  direction = direction_(part, j);
  position = interpolate_(part, j, d);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
