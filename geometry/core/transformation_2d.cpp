// Transformation_2D: composition, inversion, fitting and tests.
#include "geometry/core/transformation_2d.h"

#include <cmath>

#include "geometry/core/checked_transform.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Applies an affine map to point arrays, boxes, sizes and lengths, and also composes, inverts,
// fits and tests such maps. Shears and rotations go through multiply, which appends, so the order
// of calls changes the result. Inversion and fitting write the six coefficients directly and fall
// back to the zero transformation when their input is degenerate. Those coefficients are the only
// state.
Point_2D* Transformation_2D::transform(const Point_2D* src, int n, Point_2D* dst) const {
  return checked_transform(src, src + n, dst, Transformer<Transformation_2D>(*this));
}

Point_2D* Transformation_2D::transform(const double* src, int n, double* dst) const {
  // The casts rely on Point_2D being exactly two doubles, x then y; another member or a virtual
  // function would break them. n counts pairs, not doubles.
  return transform(reinterpret_cast<const Point_2D*>(src), n, reinterpret_cast<Point_2D*>(dst));
}

Point_2D* Transformation_2D::transform_without_translate(const Point_2D* src, int n, Point_2D* dst) const {
  return checked_transform(src, src + n, dst, TransformerNoTranslate<Transformation_2D>(*this));
}

void Transformation_2D::transform(Envelope_2D& e) const {
  if (e.is_empty()) return;
  Point_2D corners[4];
  e.query_corners(corners);
  // All four corners are needed, since a rotation can make any of them an extreme. The unit square
  // turned by 45 degrees gets a box about 1.414 wide.
  for (Point_2D& corner : corners) transform(corner);
  e.set_from_points(corners, 4);
}

void Transformation_2D::transform(Envelope_2D src, Envelope_2D& dst) const {
  dst.set_coords(src.xmin, src.ymin, src.xmax, src.ymax);
  transform(dst);
}

void Transformation_2D::transform_size(Point_2D size, Point_2D& out) const {
  // Uses column lengths, so signs and rotation drop out: a quarter turn leaves the size (2,3) as
  // (2,3), not (3,2).
  out = Point_2D(size.x * std::sqrt(xx * xx + yx * yx), size.y * std::sqrt(xy * xy + yy * yy));
}

double Transformation_2D::transform(double length) const {
  // e and f are half the squared lengths of the images of (1,-1) and (1,1). With scales 3 and 1
  // both are (9 + 1) / 2 = 5, so a length grows by about 2.236.
  const double e = ((xx - xy) * (xx - xy) + (yx - yy) * (yx - yy)) * 0.5;
  const double f = ((xx + xy) * (xx + xy) + (yx + yy) * (yx + yy)) * 0.5;
  return length * std::sqrt(e > f ? e : f);
}

void Transformation_2D::shear(double sx, double sy) { multiply(Transformation_2D(1, sx, 0, sy, 1, 0)); }

void Transformation_2D::rotate(double angle) { rotate(std::cos(angle), std::sin(angle)); }

void Transformation_2D::rotate(double c, double s) { multiply(Transformation_2D(c, -s, 0, s, c, 0)); }

void Transformation_2D::rotate(double c, double s, const Point_2D& centre) {
  // Appending a translation changes only xd and yd, so this moves centre to the origin, rotates
  // there and moves back.
  xd -= centre.x;
  yd -= centre.y;
  rotate(c, s);
  xd += centre.x;
  yd += centre.y;
}

void Transformation_2D::set_rotate(double c, double s, const Point_2D& centre) {
  *this = Transformation_2D(1, 0, -centre.x, 0, 1, -centre.y);
  rotate(c, s);
  xd += centre.x;
  yd += centre.y;
}

void Transformation_2D::invert() {
  const double det = xx * yy - xy * yx;
  if (det == 0.0) {
    set_zero_();
    return;
  }
  const double r = 1.0 / det;
  // The copy is needed because the later formulas read coefficients already overwritten. For x' =
  // 2x + 6 with yy = 2, det is 4, xx becomes 0.5 and xd becomes -12 / 4 = -3.
  const Transformation_2D t = *this;
  xx = t.yy * r;
  xy = -t.xy * r;
  yx = -t.yx * r;
  yy = t.xx * r;
  xd = (t.yd * t.xy - t.yy * t.xd) * r;
  yd = (t.xd * t.yx - t.yd * t.xx) * r;
}

namespace {

// Only src needs a nonzero extent, because it is the divisor; a flat dst merely gives a zero
// scale.
bool can_map_rect(const Envelope_2D& src, const Envelope_2D& dst) {
  return !src.is_empty() && !dst.is_empty() && src.xmax - src.xmin != 0.0 && src.ymax - src.ymin != 0.0;
}

}  // namespace

void Transformation_2D::initialize_from_rect(const Envelope_2D& src, const Envelope_2D& dst) {
  if (!can_map_rect(src, dst)) {
    set_zero_();
    return;
  }
  xx = (dst.xmax - dst.xmin) / (src.xmax - src.xmin);
  yy = (dst.ymax - dst.ymin) / (src.ymax - src.ymin);
  xy = yx = 0.0;
  // The offset pins the minimum corner: mapping x from 5..10 to 20..40 gives xx = 4 and xd = 20 -
  // 5 * 4 = 0.
  xd = dst.xmin - src.xmin * xx;
  yd = dst.ymin - src.ymin * yy;
}

void Transformation_2D::initialize_from_rect_isotropic(const Envelope_2D& src, const Envelope_2D& dst) {
  if (!can_map_rect(src, dst)) {
    set_zero_();
    return;
  }
  const double sx = (dst.xmax - dst.xmin) / (src.xmax - src.xmin);
  const double sy = (dst.ymax - dst.ymin) / (src.ymax - src.ymin);
  // The smaller scale keeps the image inside dst. A 10 by 10 box sent to 40 by 20 gets s = 2 and
  // leaves margins of 10 at the left and right.
  const double s = sy < sx ? sy : sx;
  xx = yy = s;
  xy = yx = 0.0;
  xd = (dst.xmax + dst.xmin) * 0.5 - (src.xmax + src.xmin) * 0.5 * s;
  yd = (dst.ymax + dst.ymin) * 0.5 - (src.ymax + src.ymin) * 0.5 * s;
}

bool Transformation_2D::set_from_two_triangles(const Point_2D src[3], const Point_2D dst[3]) {
  // Differences from vertex 0 cancel the translation, leaving two 2 by 2 systems with the same
  // determinant, solved by Cramer's rule.
  const double f = src[0].x - src[1].x, g = src[0].y - src[2].y;
  const double h = src[0].x - src[2].x, i = src[0].y - src[1].y;
  const double det = f * g - h * i;
  // Four ulps of the products: the triangle's area is lost in rounding.
  if (std::fabs(det) <= (std::fabs(f * g) + std::fabs(h * i)) * 8.881784197001252e-16) {
    set_zero_();
    return false;
  }
  const double a = dst[0].x - dst[1].x, b = dst[0].x - dst[2].x;
  const double c = dst[0].y - dst[1].y, d = dst[0].y - dst[2].y;
  const double r = 1.0 / det;
  xx = (g * a - i * b) * r;
  xy = (b * f - a * h) * r;
  yx = (g * c - i * d) * r;
  yy = (f * d - h * c) * r;
  // The translation comes last, since it is what vertex 0 still lacks after the finished linear
  // part.
  xd = dst[0].x - (xx * src[0].x + xy * src[0].y);
  yd = dst[0].y - (yx * src[0].x + yy * src[0].y);
  return true;
}

void Transformation_2D::extract_scale_transform(Transformation_2D& scale, Transformation_2D& rest) const {
  const double sx = std::sqrt(xx * xx + xy * xy);
  const double sy = std::sqrt(yx * yx + yy * yy);
  const Transformation_2D self = *this;  // scale or rest may be this object
  scale = Transformation_2D(sx, 0, 0, 0, sy, 0);
  // Undoing the scale before self makes scale then rest cancel back to self. With scales 2 and 3
  // and xd = 4, rest is a pure translation by 4.
  multiply(Transformation_2D(1 / sx, 0, 0, 0, 1 / sy, 0), self, rest);
}

void Transformation_2D::initialize_from_curve_parameters(const Point_2D&, const Point_2D&, double) {}

void Transformation_2D::get_coefficients(double out[6]) const {
  out[0] = xx;
  out[1] = xy;
  out[2] = xd;
  out[3] = yx;
  out[4] = yy;
  out[5] = yd;
}

namespace {

bool within(double dx, double dy, double tol) { return dx * dx + dy * dy <= tol * tol; }

}  // namespace

bool Transformation_2D::is_identity(double tol) const {
  // Three non-collinear points determine an affine map, so checking their images covers all six
  // coefficients.
  return within(xy + xd, yy + yd - 1.0, tol) && within(xd, yd, tol) && within(xx + xd - 1.0, yx + yd, tol);
}

bool Transformation_2D::is_translate(double tol) const {
  return within(xy, yy - 1.0, tol) && within(xx - 1.0, yx, tol);
}

bool Transformation_2D::is_uniform(double tol) const {
  const double c1 = xx * xx + yx * yx, c2 = xy * xy + yy * yy;
  // Scaling tol by the squared column lengths makes the verdict independent of the map's overall
  // size. Reflections pass too, and so does the zero transformation.
  const double t = (c1 + c2) * tol;
  return std::fabs(c1 - c2) <= t && std::fabs(xx * xy + yx * yy) <= t;
}

bool Transformation_2D::is_orthonormal(double tol) const {
  const double off_diagonal = xx * yx + xy * yy;
  // The product is tested as a transformation with zero translation, so xd and yd have no
  // influence. A rotation gives c * c + s * s = 1 on the diagonal and c * s - s * c = 0 off it.
  return Transformation_2D(xx * xx + xy * xy, off_diagonal, 0, off_diagonal, yx * yx + yy * yy, 0).is_identity(tol);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
