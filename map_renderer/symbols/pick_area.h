// Pick_area: the pixels of a pick's test frame that count, as rectangles,
// and whether plain shapes given in frame pixels reach them. The pick helper
// answers solid fills and round-capped, round-joined solid strokes with it
// instead of drawing them: such a shape touches a counted pixel exactly when
// its filled area, grown by the stroke's half width, meets one.
//
// Made for one pick and used by one thread.
#pragma once

#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Pick_area {
 public:
  // A rectangle of pixels, frame pixels (y down); x0 < x1, y0 < y1.
  struct Rect {
    double x0, y0, x1, y1;
  };

  // The whole frame of width × height pixels.
  void set_frame(int width, int height);
  // The pixels of an 8-bit mask (row-major, stride bytes a row) that are not
  // zero; rows with the same runs are merged into one rectangle.
  void set_mask(const unsigned char* alpha, int width, int height, int stride);

  // Whether the shape of the paths (each a run of points in frame pixels)
  // reaches a counted pixel: filled (closed, even-odd) when area is set, and
  // grown by reach pixels (a round stroke's half width, 0 for none). A shape
  // that only touches a pixel's edge does not reach it.
  // Requires: begins holds each path's first index into points and, last,
  // the end; reach ≥ 0; reach > 0 when area is not set.
  bool reaches(const std::vector<Geometry::Point_2D>& points, const std::vector<int>& begins, bool area,
               double reach) const;

  const std::vector<Rect>& rects() const { return rects_; }

 private:
  // Whether the segment comes nearer than reach to the rectangle (crosses
  // its inside for a reach of 0).
  static bool segment_reaches_(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const Rect& rect,
                               double reach);
  std::vector<Rect> rects_;
  Rect bounds_{0, 0, 0, 0};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
