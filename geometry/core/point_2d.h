// Point_2D: the plain planar point of the geometry engine (two doubles, no
// heap, no virtual functions) and its exact orientation test of three points.
// A plain value: may be read from several threads, written by one.
#pragma once

#include <iosfwd>

namespace Kaldo_pelltide {
namespace Geometry {

/// Planar point or vector. A point with a NaN coordinate is the NaN point.
struct Point_2D {
  double x = 0.0;
  double y = 0.0;

  Point_2D() = default;
  Point_2D(double x_, double y_) : x(x_), y(y_) {}

  /// Stores the standard quiet NaN in both coordinates.
  void set_NAN();
  /// True when x or y is any NaN.
  bool is_NAN() const;

  /// p = 1: |x| + |y|; p = 2: Euclidean length; p = 0: max(|x|, |y|); other
  /// p: the p-norm. NaN when p < 0 or the point is NaN.
  double norm(int p) const;
  /// Signed distance from the directed line a->b, positive on its right; the
  /// distance from a when a and b coincide.
  double offset(const Point_2D& a, const Point_2D& b) const;
  /// Scales to unit length; the zero vector becomes (1, 0).
  void normalize();
  /// This point becomes v scaled to unit length, or (1, 0) for a zero v.
  void normalize(const Point_2D& v);
  /// Quadrant 1..4 counter-clockwise from the positive x axis, which is in 1;
  /// the positive y axis is in 2, the negative x axis in 3, the negative y
  /// axis and the zero vector in 4.
  int get_quarter() const;

  /// Orders vectors by angle counter-clockwise from the positive x axis: -1, 0, 1.
  static int compare_vectors(const Point_2D& a, const Point_2D& b);
  /// 1 when r lies left of the directed line p->q, -1 when right, 0 when the
  /// three points are collinear. Exact for all finite coordinates: when the
  /// floating-point determinant lies within its error bound the sign is
  /// decided in exact rational arithmetic. Non-finite input gives the sign of
  /// the floating-point determinant (0 when it is NaN).
  static int orientation_robust(const Point_2D& p, const Point_2D& q, const Point_2D& r);
  /// Signed angle from vector a to vector b, counter-clockwise positive, in (-pi, pi].
  static double calculate_angle(const Point_2D& a, const Point_2D& b);
  static double distance(const Point_2D& a, const Point_2D& b);
};

// Inline: the graph's angle sort compares vectors at every cluster.
inline int Point_2D::get_quarter() const {
  if (x > 0) return y >= 0 ? 1 : 4;
  if (y > 0) return 2;
  return x != 0 ? 3 : 4;
}

inline int Point_2D::compare_vectors(const Point_2D& a, const Point_2D& b) {
  const int qa = a.get_quarter(), qb = b.get_quarter();
  if (qa != qb) return qa < qb ? -1 : 1;
  const double cross = a.x * b.y - a.y * b.x;
  return cross > 0 ? -1 : cross < 0 ? 1 : 0;
}

/// The exact fallback of Point_2D::orientation_robust: the sign of
/// (q.x - p.x)(r.y - p.y) - (q.y - p.y)(r.x - p.x) in rational arithmetic.
/// Requires: finite coordinates.
int orientation_robust_mp_(const Point_2D& p, const Point_2D& q, const Point_2D& r);

/// Writes [x,y] with the stream's formatting.
std::ostream& operator<<(std::ostream& out, const Point_2D& p);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
