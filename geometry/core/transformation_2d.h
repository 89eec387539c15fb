// Transformation_2D: the affine planar transformation
//   x' = xx*x + xy*y + xd,  y' = yx*x + yy*y + yd.
// A plain value of six doubles; may be read from several threads at once.
#pragma once

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Composition: multiply(t) applies t after this transformation, mul_left(t)
/// before it. Composing operations read all inputs before writing, so the
/// output may be an input. Degenerate input to invert and the initialisers
/// gives the zero transformation.
class Transformation_2D {
 public:
  double xx = 1.0, xy = 0.0, xd = 0.0;
  double yx = 0.0, yy = 1.0, yd = 0.0;

  /// The identity.
  Transformation_2D() = default;
  Transformation_2D(double xx_, double xy_, double xd_, double yx_, double yy_, double yd_)
      : xx(xx_), xy(xy_), xd(xd_), yx(yx_), yy(yy_), yd(yd_) {}

  Point_2D transform(const Point_2D& p) const { return Point_2D(xx * p.x + xy * p.y + xd, yx * p.x + yy * p.y + yd); }
  void transform(Point_2D& p) const { p = transform(static_cast<const Point_2D&>(p)); }
  void transform(Point_2D p, Point_2D& out) const { out = transform(static_cast<const Point_2D&>(p)); }
  void transform_without_translate(Point_2D& p) const { transform_without_translate(Point_2D(p), p); }
  void transform_without_translate(Point_2D p, Point_2D& out) const {
    out = Point_2D(xx * p.x + xy * p.y, yx * p.x + yy * p.y);
  }

  /// Transforms src[0 .. n) into dst and returns dst + n; dst may equal src.
  /// Throws std::out_of_range("invalid range in checked_transform") when dst
  /// starts strictly inside src.
  Point_2D* transform(const Point_2D* src, int n, Point_2D* dst) const;
  /// The same over n interleaved (x, y) pairs.
  Point_2D* transform(const double* src, int n, double* dst) const;
  Point_2D* transform_without_translate(const Point_2D* src, int n, Point_2D* dst) const;

  /// The bounding box of the four transformed corners; an empty box stays empty.
  void transform(Envelope_2D& e) const;
  /// dst = src normalised, then transformed.
  void transform(Envelope_2D src, Envelope_2D& dst) const;
  /// Scales a size (width, height) by the lengths of the images of the unit vectors.
  void transform_size(Point_2D& size) const { transform_size(Point_2D(size), size); }
  void transform_size(Point_2D size, Point_2D& out) const;
  /// Scales a length by the larger half-diagonal stretch of the linear part.
  double transform(double length) const;

  /// out = a then b.
  static void multiply(const Transformation_2D& a, const Transformation_2D& b, Transformation_2D& out) {
    const Transformation_2D first = a, then = b;
    out.xx = then.xx * first.xx + then.xy * first.yx;
    out.xy = then.xx * first.xy + then.xy * first.yy;
    out.xd = then.xx * first.xd + then.xy * first.yd + then.xd;
    out.yx = then.yx * first.xx + then.yy * first.yx;
    out.yy = then.yx * first.xy + then.yy * first.yy;
    out.yd = then.yx * first.xd + then.yy * first.yd + then.yd;
  }
  /// this = this then t.
  void multiply(const Transformation_2D& t) { multiply(*this, t, *this); }
  /// this = t then this.
  void mul_left(const Transformation_2D& t) { multiply(t, *this, *this); }
  /// Appends the shear (1, sx, 0, sy, 1, 0).
  void shear(double sx, double sy);
  /// Appends a counter-clockwise rotation by angle radians about the origin.
  void rotate(double angle);
  /// Appends the rotation with cosine c and sine s.
  void rotate(double c, double s);
  /// Appends the rotation with cosine c and sine s about centre.
  void rotate(double c, double s, const Point_2D& centre);
  /// Becomes the rotation with cosine c and sine s about centre.
  void set_rotate(double c, double s, const Point_2D& centre);
  /// Inverts in place; a singular transformation becomes all zeros.
  void invert();
  /// Maps src's corners onto dst's, each axis scaled separately; the zero
  /// transformation when either box is empty or src has no width or height.
  void initialize_from_rect(const Envelope_2D& src, const Envelope_2D& dst);
  /// As initialize_from_rect with one scale (the smaller), centre onto centre.
  void initialize_from_rect_isotropic(const Envelope_2D& src, const Envelope_2D& dst);
  /// The transformation mapping src[i] onto dst[i]; false (and the zero
  /// transformation) when the source triangle is degenerate.
  bool set_from_two_triangles(const Point_2D src[3], const Point_2D dst[3]);
  /// Splits into a scale by the row lengths and the rest: scale then rest == this.
  void extract_scale_transform(Transformation_2D& scale, Transformation_2D& rest) const;
  /// Has no effect (curve segments do not exist here).
  void initialize_from_curve_parameters(const Point_2D& from, const Point_2D& to, double parameter);
  /// The six coefficients in storage order xx, xy, xd, yx, yy, yd.
  void get_coefficients(double out[6]) const;
  void copy_to(Transformation_2D& t) const { t = *this; }

  // Tests; tol is an absolute distance.
  /// (0, 1), (0, 0) and (1, 0) map within tol of themselves.
  bool is_identity(double tol) const;
  /// The linear part maps (0, 1) and (1, 0) within tol of themselves.
  bool is_translate(double tol) const;
  /// A similarity: equal column lengths and orthogonal columns, within tol.
  bool is_uniform(double tol) const;
  /// The linear part times its transpose is the identity within tol.
  bool is_orthonormal(double tol) const;
  /// The linear part reverses orientation.
  bool is_reflective() const { return xx * yy - yx * xy < 0; }

 private:
  void set_zero_() { xx = xy = xd = yx = yy = yd = 0.0; }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
