/*
 * Answers by geometry alone whether paths come near enough to a set of pixel rectangles. set_frame
 * or set_mask replaces rects_ and their common bounds_, and reaches only reads both, so one of the
 * setters has to run first: with no rectangles the answer is false. reaches first measures the
 * edges against the rectangles through segment_reaches_, then, for areas, looks for a rectangle
 * enclosed by the paths. Distances stay squared throughout and are compared with the squared
 * reach.
 */
#include "map_renderer/symbols/pick_area.h"

#include <algorithm>
#include <utility>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

double pick_area_distance2_(const Geometry::Point_2D& p, const Pick_area::Rect& rect) {
  // At most one of the outer terms is positive, and 0 wins between the sides: for x0 = 2, x1 = 5
  // and p.x = 7 this is max(-5, 0, 2) = 2.
  const double dx = std::max({rect.x0 - p.x, 0.0, p.x - rect.x1});
  const double dy = std::max({rect.y0 - p.y, 0.0, p.y - rect.y1});
  return dx * dx + dy * dy;
}

double pick_area_segment_distance2_(const Geometry::Point_2D& p, const Geometry::Point_2D& a,
                                    const Geometry::Point_2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  // A segment of no length keeps t = 0, which avoids dividing by zero and measures to a.
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::min(1.0, std::max(0.0, t));
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Narrows [t0, t1] to where start + t × delta lies between low and high
// (strictly when open); false when nothing is left.
bool pick_area_clip_axis_(double start, double delta, double low, double high, bool open, double& t0,
                          double& t1) {
  // The coordinate is constant here, so it is in range for the whole segment or for none of it; t0
  // and t1 stay as they were.
  if (delta == 0) return open ? low < start && start < high : low <= start && start <= high;
  double ta = (low - start) / delta, tb = (high - start) / delta;
  if (ta > tb) std::swap(ta, tb);
  t0 = std::max(t0, ta);
  t1 = std::min(t1, tb);
  return open ? t0 < t1 : t0 <= t1;
}

bool pick_area_segment_meets_(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                              const Pick_area::Rect& rect, bool open) {
  double t0 = 0, t1 = 1;
  // Both calls narrow the same interval. From (0,0) to (4,4) with x 1 to 2 and y 3 to 4, x leaves
  // 0.25 to 0.5, y needs 0.75 to 1, and nothing remains.
  return pick_area_clip_axis_(a.x, b.x - a.x, rect.x0, rect.x1, open, t0, t1) &&
         pick_area_clip_axis_(a.y, b.y - a.y, rect.y0, rect.y1, open, t0, t1);
}

// Even-odd: whether p lies inside the closed paths.
bool pick_area_inside_(const Geometry::Point_2D& p, const std::vector<Geometry::Point_2D>& points,
                       const std::vector<int>& begins) {
  // One flag runs through all paths, so a ring inside another flips it back and acts as a hole.
  bool inside = false;
  for (std::size_t path = 0; path + 1 < begins.size(); ++path) {
    const int first = begins[path], end = begins[path + 1];
    if (end - first < 2) continue;
    for (int i = first, j = end - 1; i < end; j = i++) {
      const Geometry::Point_2D& a = points[std::size_t(i)];
      const Geometry::Point_2D& b = points[std::size_t(j)];
      // Counting a vertex level with p as not above makes two edges that pass through it cross
      // once, and ensures b.y differs from a.y before the division.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
  }
  return inside;
}

}  // namespace

void Pick_area::set_frame(int width, int height) {
  bounds_ = Rect{0, 0, double(width), double(height)};
  rects_.assign(1, bounds_);
}

void Pick_area::set_mask(const unsigned char* alpha, int width, int height, int stride) {
  rects_.clear();
  std::vector<std::pair<int, int>> runs, previous;
  std::size_t open_first = 0;  // the rectangles the previous row may extend
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = alpha + std::size_t(y) * std::size_t(stride);
    runs.clear();
    for (int x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && row[x] != 0) ++x;
      runs.emplace_back(start, x);
    }
    // Runs 2 to 5 in rows 0 and 1 become one rectangle (2, 0, 5, 2). An empty row falls through
    // and empties previous, so equal runs after a gap start anew instead of covering it.
    if (!runs.empty() && runs == previous) {
      for (std::size_t i = open_first; i < rects_.size(); ++i) rects_[i].y1 = y + 1;
      continue;
    }
    open_first = rects_.size();
    for (const auto& run : runs) rects_.push_back(Rect{double(run.first), double(y), double(run.second), double(y + 1)});
    previous = runs;
  }
  // Starting from a real rectangle keeps the origin from being drawn into the bounds.
  bounds_ = rects_.empty() ? Rect{0, 0, 0, 0} : rects_.front();
  for (const Rect& rect : rects_) {
    bounds_.x0 = std::min(bounds_.x0, rect.x0);
    bounds_.y0 = std::min(bounds_.y0, rect.y0);
    bounds_.x1 = std::max(bounds_.x1, rect.x1);
    bounds_.y1 = std::max(bounds_.y1, rect.y1);
  }
}

bool Pick_area::segment_reaches_(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const Rect& rect,
                                 double reach) {
  // The open test ignores an edge that merely runs along the rectangle's border.
  if (reach <= 0) return pick_area_segment_meets_(a, b, rect, true);
  if (pick_area_segment_meets_(a, b, rect, false)) return true;
  // Apart: the nearest points are an end of the segment or a corner.
  const double reach2 = reach * reach;
  if (pick_area_distance2_(a, rect) < reach2 || pick_area_distance2_(b, rect) < reach2) return true;
  const Geometry::Point_2D corners[4] = {Geometry::Point_2D(rect.x0, rect.y0), Geometry::Point_2D(rect.x1, rect.y0),
                                         Geometry::Point_2D(rect.x1, rect.y1), Geometry::Point_2D(rect.x0, rect.y1)};
  for (const auto& corner : corners) {
    if (pick_area_segment_distance2_(corner, a, b) < reach2) return true;
  }
  return false;
}

bool Pick_area::reaches(const std::vector<Geometry::Point_2D>& points, const std::vector<int>& begins, bool area,
                        double reach) const {
  if (rects_.empty()) return false;
  // Grown by reach, the bounds can rule out an edge for all rectangles at once without losing one
  // that would reach.
  const Rect near{bounds_.x0 - reach, bounds_.y0 - reach, bounds_.x1 + reach, bounds_.y1 + reach};
  const bool one = rects_.size() == 1;
  for (std::size_t path = 0; path + 1 < begins.size(); ++path) {
    const int first = begins[path], end = begins[path + 1];
    if (end - first < 1) continue;
    // A ring closes back to its first point.
    const int last = area ? end : end - 1;
    for (int i = first; i < last; ++i) {
      const Geometry::Point_2D& a = points[std::size_t(i)];
      // Only a ring gets as far as i + 1 == end, where the edge returns to first; a ring of one
      // point becomes a segment of no length.
      const Geometry::Point_2D& b = points[std::size_t(i + 1 < end ? i + 1 : first)];
      if (!one && !pick_area_segment_meets_(a, b, near, false)) continue;
      for (const Rect& rect : rects_) {
        if (segment_reaches_(a, b, rect, reach)) return true;
      }
    }
  }
  if (!area) return false;
  // No edge reaches a rectangle: each lies wholly inside the area or wholly
  // outside, as its centre does.
  for (const Rect& rect : rects_) {
    if (pick_area_inside_(Geometry::Point_2D(0.5 * (rect.x0 + rect.x1), 0.5 * (rect.y0 + rect.y1)), points, begins)) {
      return true;
    }
  }
  return false;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
