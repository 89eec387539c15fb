// Transformation_3D: the affine transformation
//   x' = xx*x + xy*y + xz*z + xd
//   y' = yx*x + yy*y + yz*z + yd
//   z' = zx*x + zy*y + zz*z + zd,
// stored as the images of the unit vectors, each followed by its translation.
// A plain value of twelve doubles; may be read from several threads at once.
#pragma once

#include "geometry/core/envelope_3d.h"
#include "geometry/core/point_3d.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Composition as in Transformation_2D: multiply(t) applies t after this one,
/// mul_left(t) before it; outputs may be inputs. A singular linear part
/// inverts to all zeros.
class Transformation_3D {
 public:
  double xx = 1.0, yx = 0.0, zx = 0.0, xd = 0.0;
  double xy = 0.0, yy = 1.0, zy = 0.0, yd = 0.0;
  double xz = 0.0, yz = 0.0, zz = 1.0, zd = 0.0;

  /// The identity.
  Transformation_3D() = default;

  void set_zero();
  /// The scale (sx, sy, sz) without translation.
  void set_scale(double sx, double sy, double sz);
  /// The translation by (dx, dy, dz).
  void set_translate(double dx, double dy, double dz);
  /// Adds (dx, dy, dz) to the translation.
  void translate(double dx, double dy, double dz) {
    xd += dx;
    yd += dy;
    zd += dz;
  }

  Point_3D transform(const Point_3D& p) const {
    return Point_3D(xx * p.x + xy * p.y + xz * p.z + xd, yx * p.x + yy * p.y + yz * p.z + yd,
                    zx * p.x + zy * p.y + zz * p.z + zd);
  }
  void transform(Point_3D& p) const { p = transform(static_cast<const Point_3D&>(p)); }
  /// Transforms src[0 .. n) into dst and returns dst + n; dst may equal src.
  /// Throws std::out_of_range("invalid range in checked_transform") when dst
  /// starts strictly inside src.
  Point_3D* transform(const Point_3D* src, int n, Point_3D* dst) const;
  /// The bounding box of the eight transformed corners; an empty box stays empty.
  void transform(Envelope_3D& e) const;

  /// out = a then b.
  static void multiply(const Transformation_3D& a, const Transformation_3D& b, Transformation_3D& out);
  void multiply(const Transformation_3D& t) { multiply(*this, t, *this); }
  void mul_left(const Transformation_3D& t) { multiply(t, *this, *this); }

  /// out = the inverse of src (all zeros when src is singular).
  static void inverse(const Transformation_3D& src, Transformation_3D& out);
  void invert(const Transformation_3D& src) { inverse(src, *this); }
  void invert() { inverse(*this, *this); }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
