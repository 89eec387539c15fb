// Point_2D operations. The orientation filter follows the standard forward
// error analysis of floating-point sums and products (each operation adds
// |result| * 2^-52 to the bound); only undecided cases go to MP_value.
#include "geometry/core/point_2d.h"

#include <cmath>
#include <limits>
#include <ostream>

#include "geometry/core/mp_value.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Measures and normalizes planar vectors in plain doubles and decides on which side of a directed
// line a point lies. The side test first evaluates a determinant in doubles together with an error
// bound, and passes undecided finite input to an MP_value evaluation of the same determinant. No
// state is kept between calls.
void Point_2D::set_NAN() { x = y = std::numeric_limits<double>::quiet_NaN(); }

bool Point_2D::is_NAN() const { return std::isnan(x) || std::isnan(y); }

double Point_2D::norm(int p) const {
  // Without the NaN test, p = 0 could lose a NaN: with x NaN, ax >= ay is false and |y| would be
  // returned.
  if (p < 0 || is_NAN()) return std::numeric_limits<double>::quiet_NaN();
  const double ax = std::fabs(x), ay = std::fabs(y);
  switch (p) {
    case 0:
      return ax >= ay ? ax : ay;
    case 1:
      return ax + ay;
    case 2:
      return std::sqrt(x * x + y * y);
    default:
      return std::pow(std::pow(ax, p) + std::pow(ay, p), 1.0 / p);
  }
}

double Point_2D::offset(const Point_2D& a, const Point_2D& b) const {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) return distance(*this, a);
  // Cross product divided by the base length. For a = (0,0), b = (2,0) and the point (1,3) it is
  // (0 * 1 - 2 * 3) / 2 = -3, negative on the left.
  return (dy * (x - a.x) - dx * (y - a.y)) / length;
}

void Point_2D::normalize() { normalize(*this); }

// v may be this point, as in the overload above: length is computed before x is overwritten, and
// v.y is read before y is.
void Point_2D::normalize(const Point_2D& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y);
  if (length == 0.0) {
    x = 1.0;
    y = 0.0;
  } else {
    x = v.x / length;
    y = v.y / length;
  }
}

int Point_2D::orientation_robust(const Point_2D& p, const Point_2D& q, const Point_2D& r) {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const double a = q.x - p.x, b = r.y - p.y, c = q.y - p.y, d = r.x - p.x;
  const double f = a * b, g = c * d, det = f - g;
  const double ea = std::fabs(a) * eps, eb = std::fabs(b) * eps;
  const double ec = std::fabs(c) * eps, ed = std::fabs(d) * eps;
  // Error of a product: each factor's error times the other factor, the product of both errors,
  // and the rounding of the product itself.
  const double ef = ea * std::fabs(b) + std::fabs(a) * eb + ea * eb + std::fabs(f) * eps;
  const double eg = std::fabs(d) * ec + std::fabs(c) * ed + ec * ed + std::fabs(g) * eps;
  const double bound = ef + eg + std::fabs(det) * eps;
  // For the collinear points (0,0), (1,1), (2,2), det is 0 and the bound positive, so the exact
  // path decides. Three coincident points give a zero bound and return 0 directly.
  if (bound >= std::fabs(det) && bound != 0) {
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y) &&
                        std::isfinite(r.x) && std::isfinite(r.y);
    // Huge finite coordinates overflow the filter and are decided exactly;
    // infinities have no exact value and keep the floating-point sign.
    if (finite) return orientation_robust_mp_(p, q, r);
  }
  return det > 0 ? 1 : det < 0 ? -1 : 0;
}

int orientation_robust_mp_(const Point_2D& p, const Point_2D& q, const Point_2D& r) {
  const MP_value px(p.x), py(p.y);
  // Starts again from the raw coordinates, because the differences in the filter are already
  // rounded.
  MP_value a(q.x), b(r.y), c(q.y), d(r.x);
  a -= px;
  b -= py;
  c -= py;
  d -= px;
  a *= b;
  c *= d;
  a -= c;
  return a.get_sign();
}

double Point_2D::calculate_angle(const Point_2D& a, const Point_2D& b) {
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
}

double Point_2D::distance(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

std::ostream& operator<<(std::ostream& out, const Point_2D& p) { return out << '[' << p.x << ',' << p.y << ']'; }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
