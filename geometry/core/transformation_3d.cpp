// Transformation_3D: composition and inversion through the adjugate.
#include "geometry/core/transformation_3d.h"

#include "geometry/core/checked_transform.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Clears the diagonal too, so the result sends every point to the origin, whereas the default
// constructor gives the identity.
void Transformation_3D::set_zero() { xx = yx = zx = xd = xy = yy = zy = yd = xz = yz = zz = zd = 0.0; }

void Transformation_3D::set_scale(double sx, double sy, double sz) {
  // Clears whatever shear and translation the object held before; only the diagonal is written
  // below.
  set_zero();
  xx = sx;
  yy = sy;
  zz = sz;
}

void Transformation_3D::set_translate(double dx, double dy, double dz) {
  *this = Transformation_3D();
  xd = dx;
  yd = dy;
  zd = dz;
}

Point_3D* Transformation_3D::transform(const Point_3D* src, int n, Point_3D* dst) const {
  return checked_transform(src, src + n, dst, Transformer<Transformation_3D>(*this));
}

void Transformation_3D::transform(Envelope_3D& e) const {
  // An empty box has no corners to map, so it is left as it is.
  if (e.is_empty()) return;
  Point_3D corners[8];
  e.query_corners(corners);
  // Rotation or shear can make any corner the extreme one, so all eight are moved, in place,
  // before the box is rebuilt.
  for (Point_3D& corner : corners) transform(corner);
  e.set_from_points(corners, 8);
}

void Transformation_3D::multiply(const Transformation_3D& a, const Transformation_3D& b, Transformation_3D& out) {
  // The copies let out be a or b: multiply(t) passes *this as both a and out, and writing out.xx
  // would otherwise spoil the later sums.
  const Transformation_3D f = a, t = b;  // f first, then t
  out.xx = t.xx * f.xx + t.xy * f.yx + t.xz * f.zx;
  out.xy = t.xx * f.xy + t.xy * f.yy + t.xz * f.zy;
  out.xz = t.xx * f.xz + t.xy * f.yz + t.xz * f.zz;
  // The translation of f passes through the linear part of t before t's own is added. With f
  // moving x by 1 and t scaling by 2, xd = 2 * 1 + 0 = 2; in the other order it is 1.
  out.xd = t.xx * f.xd + t.xy * f.yd + t.xz * f.zd + t.xd;
  out.yx = t.yx * f.xx + t.yy * f.yx + t.yz * f.zx;
  out.yy = t.yx * f.xy + t.yy * f.yy + t.yz * f.zy;
  out.yz = t.yx * f.xz + t.yy * f.yz + t.yz * f.zz;
  out.yd = t.yx * f.xd + t.yy * f.yd + t.yz * f.zd + t.yd;
  out.zx = t.zx * f.xx + t.zy * f.yx + t.zz * f.zx;
  out.zy = t.zx * f.xy + t.zy * f.yy + t.zz * f.zy;
  out.zz = t.zx * f.xz + t.zy * f.yz + t.zz * f.zz;
  out.zd = t.zx * f.xd + t.zy * f.yd + t.zz * f.zd + t.zd;
}

void Transformation_3D::inverse(const Transformation_3D& src, Transformation_3D& out) {
  const Transformation_3D s = src;
  const double det =
      s.xx * (s.yy * s.zz - s.zy * s.yz) - s.yx * (s.xy * s.zz - s.zy * s.xz) + s.zx * (s.xy * s.yz - s.yy * s.xz);
  // The test is for exact zero, so a tiny determinant is still inverted. It also keeps the
  // division below from dividing by zero.
  if (det == 0.0) {
    out.set_zero();
    return;
  }
  const double r = 1.0 / det;
  // Each entry is a cofactor of the transposed matrix over the determinant. For the scale (2, 4,
  // 5), det is 40 and out.xx = 4 * 5 / 40 = 0.5.
  out.xx = (s.yy * s.zz - s.yz * s.zy) * r;
  out.xy = (s.xz * s.zy - s.xy * s.zz) * r;
  out.xz = (s.xy * s.yz - s.xz * s.yy) * r;
  out.yx = (s.yz * s.zx - s.yx * s.zz) * r;
  out.yy = (s.xx * s.zz - s.xz * s.zx) * r;
  out.yz = (s.xz * s.yx - s.xx * s.yz) * r;
  out.zx = (s.yx * s.zy - s.yy * s.zx) * r;
  out.zy = (s.xy * s.zx - s.xx * s.zy) * r;
  out.zz = (s.xx * s.yy - s.xy * s.yx) * r;
  // Solving x' = L*x + d for x gives the translation -(inverse of L)*d. These lines read the
  // linear part just written to out, so they must come last.
  out.xd = -(out.xx * s.xd + out.xy * s.yd + out.xz * s.zd);
  out.yd = -(out.yx * s.xd + out.yy * s.yd + out.yz * s.zd);
  out.zd = -(out.zx * s.xd + out.zy * s.yd + out.zz * s.zd);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
