// Envelope_2D: the plain axis-aligned box of doubles, empty when xmin is NaN.
// Corners are numbered clockwise from the lower left in a y-up frame:
// 0 (xmin, ymin), 1 (xmin, ymax), 2 (xmax, ymax), 3 (xmax, ymin).
// A plain value: may be read from several threads, written by one.
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"

namespace Kaldo_pelltide {
namespace Geometry {

struct Envelope_2D {
  double xmin = std::numeric_limits<double>::quiet_NaN();
  double ymin = std::numeric_limits<double>::quiet_NaN();
  double xmax = std::numeric_limits<double>::quiet_NaN();
  double ymax = std::numeric_limits<double>::quiet_NaN();

  /// The empty box.
  Envelope_2D() = default;
  /// The box through set_coords (normalised).
  Envelope_2D(double xmin_, double ymin_, double xmax_, double ymax_) { set_coords(xmin_, ymin_, xmax_, ymax_); }

  bool is_empty() const { return std::isnan(xmin); }
  void set_empty() { xmin = ymin = xmax = ymax = std::numeric_limits<double>::quiet_NaN(); }
  void set_infinite();

  /// Stores the bounds, then normalize().
  void set_coords(double xmin_, double ymin_, double xmax_, double ymax_) {
    xmin = xmin_;
    ymin = ymin_;
    xmax = xmax_;
    ymax = ymax_;
    normalize();
  }
  /// The box of width w and height h centred on c (negative sizes swap into place).
  void set_coords(const Point_2D& centre, double w, double h);
  /// Empty when either interval is empty, else x by y, normalised.
  void set_coords(const Envelope_1D& x, const Envelope_1D& y);
  /// Bounding box of n points; a point with a NaN x only starts the box late,
  /// a NaN coordinate of a later point is ignored on its axis.
  void set_from_points(const Point_2D* points, int n);
  /// Swaps reversed bounds; any NaN bound empties the box.
  void normalize();

  // Merging: an empty box becomes the degenerate box at the point; otherwise
  // each axis widens. There is no NaN test (see merge_ne).
  void merge(double x, double y) {
    if (is_empty()) {
      xmin = xmax = x;
      ymin = ymax = y;
    } else {
      merge_ne(x, y);
    }
  }
  void merge(const Point_2D& p) { merge(p.x, p.y); }
  void merge(const Point_3D& p) { merge(p.x, p.y); }
  /// Nothing when e is empty.
  void merge(const Envelope_2D& e) {
    if (e.is_empty()) return;
    merge(e.xmin, e.ymin);
    merge(e.xmax, e.ymax);
  }
  /// Requires: a non-empty box (an empty one stays empty).
  void merge_ne(double x, double y) {
    if (x < xmin)
      xmin = x;
    else if (x > xmax)
      xmax = x;
    if (y < ymin)
      ymin = y;
    else if (y > ymax)
      ymax = y;
  }
  void merge_ne(const Point_2D& p) { merge_ne(p.x, p.y); }

  /// Widens by dx and dy on each side; a negative amount may empty the box.
  void inflate(double dx, double dy);
  Envelope_2D get_inflated(double dx, double dy) const {
    Envelope_2D e = *this;
    e.inflate(dx, dy);
    return e;
  }
  /// Multiplies every bound by f (about the origin); f < 0 empties the box.
  void scale(double f);
  /// Scales width by fx and height by fy about the centre.
  void zoom(double fx, double fy);
  /// The smallest box with the same centre containing this one whose width
  /// to height ratio is w / h.
  void reaspect(double w, double h);
  /// Intersects with e: false (box unchanged) when either is empty; false
  /// (box emptied) when they do not meet; boxes that touch give a degenerate box.
  bool intersect(const Envelope_2D& e);

  /// Closed boxes overlap (touching counts); false when either is empty.
  bool is_intersecting(const Envelope_2D& e) const { return !is_empty() && !e.is_empty() && is_intersecting_ne(e); }
  bool is_intersecting_ne(const Envelope_2D& e) const {
    return (e.xmin >= xmin ? e.xmin <= xmax : e.xmax >= xmin) && (e.ymin >= ymin ? e.ymin <= ymax : e.ymax >= ymin);
  }
  /// e lies inside this box (boundaries included); false when either is empty.
  bool contains(const Envelope_2D& e) const {
    return !is_empty() && !e.is_empty() && e.xmin >= xmin && e.xmax <= xmax && e.ymin >= ymin && e.ymax <= ymax;
  }
  /// p lies inside this box (boundaries included); false when the box is
  /// empty or p has a NaN coordinate.
  bool contains(const Point_2D& p) const { return p.x >= xmin && p.x <= xmax && p.y >= ymin && p.y <= ymax; }
  /// Not empty, and not wider or not higher than tolerance.
  bool is_degenerate(double tolerance) const {
    return !is_empty() && (tolerance >= xmax - xmin || tolerance >= ymax - ymin);
  }
  /// Equal bounds, or both empty.
  bool equals(const Envelope_2D& e) const;
  /// Bounds within tol, or both empty.
  bool equals(const Envelope_2D& e, double tol) const;

  double get_area() const { return is_empty() ? 0.0 : (xmax - xmin) * (ymax - ymin); }

  /// Corner i & 3, so any integer maps onto 0..3.
  Point_2D query_corner(int i) const;
  /// Corners 0, 1, 2, 3 (clockwise).
  void query_corners(Point_2D out[4]) const;
  /// (xmin, ymin), (xmax, ymin), (xmax, ymax), (xmin, ymax) (counter-clockwise).
  void query_corners_reversed(Point_2D out[4]) const;
  void query_interval_x(Envelope_1D& out) const;
  void query_interval_y(Envelope_1D& out) const;

  /// Squared gap between the boxes; 0 when they touch or overlap.
  double sqr_distance(const Envelope_2D& e) const;
  double sqr_distance(const Point_2D& p) const;
  double distance(const Envelope_2D& e) const { return std::sqrt(sqr_distance(e)); }
  double distance(const Point_2D& p) const { return std::sqrt(sqr_distance(p)); }
  /// 0 when p lies in the box, otherwise the squared distance sqr_distance(p).
  double calculate_min_distance(const Point_2D& p) const;
  /// The smallest, over the four sides, of the larger distance from p to the
  /// side's two corners.
  double calculate_max_min_distance(const Point_2D& p) const;
  /// (|xmin| + |xmax| + |ymin| + |ymax| + 1) * 2^-52 * 100; 100 * 2^-52 when empty.
  double calculate_tolerance_from_envelope() const;

  /// Clips the segment a->b to the box in place (Cohen-Sutherland). Returns 0
  /// when no part lies in the box, 4 when it lies inside unchanged, otherwise
  /// bit 1 when a was moved and bit 2 when b was moved.
  int clip_line(Point_2D& a, Point_2D& b) const;
  /// Moves p onto the boundary. False (p unchanged) for a NaN p; an empty box
  /// makes p NaN. Returns false when p needed at most one coordinate clamped
  /// or was already on the boundary.
  bool snap_to_boundary(Point_2D& p) const;
  /// Position of p along the boundary clockwise from corner 0, in [0, 2w + 2h];
  /// a point off the boundary is snapped first. NaN for an empty box or NaN p.
  double boundary_distance(const Point_2D& p) const;
  /// Side of p's boundary position: 0 left, 1 top, 2 right, 3 bottom (a corner
  /// belongs to the side that follows it clockwise); -1 for an empty box.
  int envelope_side(const Point_2D& p) const;
  /// p clamped into the box.
  Point_2D snap_clip(const Point_2D& p) const;
  /// p lies within tol of one of the four boundary lines (the other axis' range
  /// is not tested).
  bool is_point_on_boundary(const Point_2D& p, double tol) const;
};

/// Writes [xmin,ymin,xmax,ymax] with the stream's formatting.
std::ostream& operator<<(std::ostream& out, const Envelope_2D& e);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
