// Envelope_2D operations that are too long to inline.
#include "geometry/core/envelope_2d.h"

#include <ostream>
#include <utility>

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Sets, reshapes, measures and clips an axis-aligned box of four doubles, where a NaN xmin means
// empty. The centre and interval setters, zoom() and reaspect() hand their bounds to normalize(),
// which orders them and empties a box that holds a NaN. Many methods test is_empty() first because
// comparisons with NaN are false. For positions on the outline, envelope_side() reads the result
// of boundary_distance(), which calls snap_to_boundary() for a point off the boundary; these share
// the clockwise order of query_corner(), starting at the lower left.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// Returns b whenever either argument is NaN, because the comparison is then false, so the order of
// the arguments matters.
double max_of(double a, double b) { return a > b ? a : b; }

}  // namespace

void Envelope_2D::set_infinite() {
  xmin = ymin = -std::numeric_limits<double>::infinity();
  xmax = ymax = std::numeric_limits<double>::infinity();
}

void Envelope_2D::set_coords(const Point_2D& centre, double w, double h) {
  // A negative size gives reversed bounds that normalize() swaps: centre.x 5 with w -4 gives xmin
  // 7 and xmax 3, stored as 3 and 7.
  xmin = centre.x - w * 0.5;
  xmax = xmin + w;
  ymin = centre.y - 0.5 * h;
  ymax = ymin + h;
  normalize();
}

void Envelope_2D::set_coords(const Envelope_1D& x, const Envelope_1D& y) {
  if (x.is_empty() || y.is_empty()) {
    set_empty();
    return;
  }
  set_coords(x.vmin, y.vmin, x.vmax, y.vmax);
}

void Envelope_2D::set_from_points(const Point_2D* points, int n) {
  set_empty();
  int i = 0;
  // Restarts the box at each point until one has an x that is not NaN, since merge_ne() cannot
  // widen a NaN bound. With n of 0 or less neither loop runs and the box stays empty.
  for (; i < n && is_empty(); ++i) {
    xmin = xmax = points[i].x;
    ymin = ymax = points[i].y;
  }
  for (; i < n; ++i) merge_ne(points[i]);
}

// The tests use >= and its negation so that a NaN bound fails them just as a reversed pair does.
// After a swap a reversed pair passes the repeated test, while a pair with a NaN fails again and
// empties the box.
void Envelope_2D::normalize() {
  if (xmax >= xmin) {
    if (ymax >= ymin) return;
    std::swap(ymin, ymax);
    if (!(ymax >= ymin)) set_empty();
    return;
  }
  // Past this line xmax is either below xmin or NaN; in the second case the swap moves the NaN
  // into xmin and the last test empties the box.
  if (is_empty()) return;
  std::swap(xmin, xmax);
  if (!(ymin <= ymax)) std::swap(ymin, ymax);
  if (!(xmax >= xmin && ymax >= ymin)) set_empty();
}

void Envelope_2D::inflate(double dx, double dy) {
  if (is_empty()) return;
  xmin -= dx;
  xmax += dx;
  ymin -= dy;
  ymax += dy;
  // With x bounds 0 and 4, a dx of -2 leaves the degenerate range 2 to 2, while -3 gives 3 and 1
  // and empties the box.
  if (xmin > xmax || ymin > ymax) set_empty();
}

void Envelope_2D::scale(double f) {
  if (f < 0) {
    set_empty();
    return;
  }
  // An empty box needs no test here, since NaN times f stays NaN. A factor of 0 collapses finite
  // bounds onto the origin.
  xmin *= f;
  ymin *= f;
  xmax *= f;
  ymax *= f;
}

void Envelope_2D::zoom(double fx, double fy) {
  if (is_empty()) return;
  const Point_2D centre((xmin + xmax) * 0.5, (ymin + ymax) * 0.5);
  // The bounds are read into the arguments before set_coords() overwrites them. A negative factor
  // gives the same box as its absolute value, because normalize() swaps the reversed bounds.
  set_coords(centre, (xmax - xmin) * fx, (ymax - ymin) * fy);
}

void Envelope_2D::reaspect(double w, double h) {
  if (is_empty()) return;
  const double ratio = w / h;
  const double half_width = (xmax - xmin) * 0.5;
  const double g = (ymax - ymin) * 0.5 * ratio;
  // g is the half width that the present height asks for. Only the side that is too short grows: a
  // box 4 wide and 2 high with w / h = 1 has g = 1 against a half width of 2, so the height
  // becomes 4; with w / h = 4, g is 4 and the width becomes 8.
  if (g >= half_width) {
    const double cx = (xmax + xmin) * 0.5;
    xmin = cx - g;
    xmax = g + cx;
  } else {
    const double cy = (ymax + ymin) * 0.5;
    const double half_height = half_width / ratio;
    ymin = cy - half_height;
    ymax = half_height + cy;
  }
  normalize();
}

bool Envelope_2D::intersect(const Envelope_2D& e) {
  // Must come before the comparisons: an e filled with NaN would fail all four of them, leave this
  // box as it is and be reported as a hit.
  if (is_empty() || e.is_empty()) return false;
  if (e.xmin > xmin) xmin = e.xmin;
  if (e.ymin > ymin) ymin = e.ymin;
  if (e.xmax < xmax) xmax = e.xmax;
  if (e.ymax < ymax) ymax = e.ymax;
  if (xmax >= xmin && ymax >= ymin) return true;
  set_empty();
  return false;
}

bool Envelope_2D::equals(const Envelope_2D& e) const {
  // Two empty boxes need their own test, since NaN never compares equal to NaN.
  if (is_empty() && e.is_empty()) return true;
  return xmin == e.xmin && ymin == e.ymin && xmax == e.xmax && ymax == e.ymax;
}

bool Envelope_2D::equals(const Envelope_2D& e, double tol) const {
  if (is_empty() && e.is_empty()) return true;
  return std::fabs(xmin - e.xmin) <= tol && std::fabs(ymin - e.ymin) <= tol && std::fabs(xmax - e.xmax) <= tol &&
         std::fabs(ymax - e.ymax) <= tol;
}

Point_2D Envelope_2D::query_corner(int i) const {
  // The mask also wraps negative and large indices: -1 gives corner 3 and 5 gives corner 1, so
  // callers can step around the box without a range check.
  switch (i & 3) {
    case 0:
      return Point_2D(xmin, ymin);
    case 1:
      return Point_2D(xmin, ymax);
    case 2:
      return Point_2D(xmax, ymax);
    default:
      return Point_2D(xmax, ymin);
  }
}

void Envelope_2D::query_corners(Point_2D out[4]) const {
  for (int i = 0; i < 4; ++i) out[i] = query_corner(i);
}

void Envelope_2D::query_corners_reversed(Point_2D out[4]) const {
  out[0] = Point_2D(xmin, ymin);
  out[1] = Point_2D(xmax, ymin);
  out[2] = Point_2D(xmax, ymax);
  out[3] = Point_2D(xmin, ymax);
}

void Envelope_2D::query_interval_x(Envelope_1D& out) const {
  out = is_empty() ? Envelope_1D() : Envelope_1D(xmin, xmax);
}

void Envelope_2D::query_interval_y(Envelope_1D& out) const {
  out = is_empty() ? Envelope_1D() : Envelope_1D(ymin, ymax);
}

double Envelope_2D::sqr_distance(const Envelope_2D& e) const {
  // For ordered bounds at most one of the two differences is positive, and the inner 0 covers
  // overlap. With this box at x 0 to 2 and e at 5 to 6, dx is max(5 - 2, max(0 - 6, 0)) = 3.
  const double dx = max_of(e.xmin - xmax, max_of(xmin - e.xmax, 0.0));
  const double dy = max_of(e.ymin - ymax, max_of(ymin - e.ymax, 0.0));
  return dx * dx + dy * dy;
}

double Envelope_2D::sqr_distance(const Point_2D& p) const {
  const double dx = max_of(p.x - xmax, max_of(xmin - p.x, 0.0));
  const double dy = max_of(p.y - ymax, max_of(ymin - p.y, 0.0));
  return dx * dx + dy * dy;
}

double Envelope_2D::calculate_min_distance(const Point_2D& p) const {
  if (xmin <= p.x && p.x <= xmax && ymin <= p.y && p.y <= ymax) return 0.0;
  return sqr_distance(p);
}

double Envelope_2D::calculate_max_min_distance(const Point_2D& p) const {
  double corner[4];
  for (int i = 0; i < 4; ++i) {
    const Point_2D c = query_corner(i);
    corner[i] = (c.x - p.x) * (c.x - p.x) + (c.y - p.y) * (c.y - p.y);
  }
  // Starts with the side from corner 3 back to corner 0, which the loop over neighbouring indices
  // cannot reach. For the box 0..4 by 0..2 and p at (0, 0) the squared corner distances are 0, 4,
  // 20 and 16; the left side has the smallest larger value, 4, so the result is 2.
  double best = max_of(corner[3], corner[0]);
  for (int side = 0; side < 3; ++side) {
    const double far = max_of(corner[side], corner[side + 1]);
    if (far < best) best = far;
  }
  return std::sqrt(best);
}

double Envelope_2D::calculate_tolerance_from_envelope() const {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  if (is_empty()) return 100.0 * eps;
  const double sum = std::fabs(xmin) + std::fabs(xmax) + std::fabs(ymin) + std::fabs(ymax) + 1.0;
  if (sum <= std::numeric_limits<double>::max()) return sum * eps * 100.0;
  // Coordinates near the largest double overflow the sum: scale first.
  const double k = eps * 100.0;
  return std::fabs(xmin) * k + std::fabs(xmax) * k + std::fabs(ymin) * k + std::fabs(ymax) * k + k;
}

// Each outcode bit marks one bound that the point lies beyond: 1 left, 2 right, 4 below, 8 above.
// A bit common to both ends proves that the segment misses the box; no bits at all means both ends
// are inside. Otherwise one outside end at a time is moved onto a bound line and coded again.
int Envelope_2D::clip_line(Point_2D& a, Point_2D& b) const {
  auto outcode = [this](const Point_2D& p) {
    int code = 0;
    if (xmin > p.x) code |= 1;
    if (p.x > xmax) code |= 2;
    if (ymin > p.y) code |= 4;
    if (p.y > ymax) code |= 8;
    return code;
  };
  int code_a = outcode(a), code_b = outcode(b);
  if (code_a & code_b) return 0;
  if ((code_a | code_b) == 0) return 4;
  // Fixed before the loop, because the codes are cleared as the ends move. Only an end with a bit
  // set is ever moved, so the starting codes already tell which ends change.
  const int moved = (code_a != 0 ? 1 : 0) + (code_b != 0 ? 2 : 0);
  for (;;) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    bool move_a, onto_x;
    // Either branch picks an axis on which some end is outside, and then an end that has a bit on
    // that axis. The divisor below is therefore not zero: with equal coordinates on that axis both
    // ends would share the bit and the function would have returned.
    if (dx > dy) {
      onto_x = ((code_a | code_b) & 3) != 0;
      move_a = onto_x ? (code_a & 3) != 0 : code_a != 0;
    } else {
      onto_x = ((code_a | code_b) & 12) == 0;
      move_a = onto_x ? code_a != 0 : (code_a & 12) != 0;
    }
    Point_2D& p = move_a ? a : b;
    int& code = move_a ? code_a : code_b;
    if (onto_x) {
      const double x = (code & 1) ? xmin : xmax;
      // The bound itself is stored, not a computed value, so the bit for this axis clears exactly.
      // For the box 0..10 by 0..10, a = (-5, 5) and b = (5, 5) move a to (0, 5) and return 1.
      p = Point_2D(x, (x - p.x) * dy / dx + p.y);
    } else {
      const double y = (code & 4) ? ymin : ymax;
      p = Point_2D((y - p.y) * dx / dy + p.x, y);
    }
    code = outcode(p);
    if (code_a & code_b) return 0;
    if ((code_a | code_b) == 0) return moved;
  }
}

bool Envelope_2D::snap_to_boundary(Point_2D& p) const {
  if (p.is_NAN()) return false;
  if (is_empty()) {
    p.set_NAN();
    return true;
  }
  bool clamped_x = true, clamped_y = true;
  if (p.x < xmin)
    p.x = xmin;
  else if (p.x > xmax)
    p.x = xmax;
  else
    clamped_x = false;
  if (p.y < ymin)
    p.y = ymin;
  else if (p.y > ymax)
    p.y = ymax;
  else
    clamped_y = false;
  if (clamped_x && clamped_y) return true;
  // Reached with at most one coordinate clamped; a clamped coordinate equals its bound, so such a
  // point leaves here too and only strictly interior points go on.
  if (p.x == xmin || p.x == xmax || p.y == ymin || p.y == ymax) return false;
  const double mx = max_of(p.x - xmin, xmax - p.x);
  const double my = max_of(p.y - ymin, ymax - p.y);
  // Just one coordinate is changed, to the nearer bound on its axis, with a tie going to the upper
  // one: in the box 0..10 by 0..2 the centre (5, 1) moves to (5, 2).
  if (mx > my)
    p.y = p.y - ymin < ymax - p.y ? ymin : ymax;
  else
    p.x = p.x - xmin < xmax - p.x ? xmin : xmax;
  return true;
}

double Envelope_2D::boundary_distance(const Point_2D& p) const {
  if (is_empty() || p.is_NAN()) return nan_value;
  const double w = xmax - xmin, h = ymax - ymin;
  Point_2D q = p;
  // The first pass handles a point already on a bound; the second follows a snap, which stores a
  // bound exactly so that one of the equality tests can hit. The left side is tested first, so
  // corner 0 gives 0 and not the full perimeter. For the box 0..4 by 0..2, (3, 2) gives 2 + 3 = 5
  // and (1, 0) gives 2 + 2 + 4 + 4 - 1 = 11.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (q.x == xmin) return q.y - ymin;
    if (q.y == ymax) return (q.x + h) - xmin;
    if (q.x == xmax) return ((h + w) + ymax) - q.y;
    if (q.y == ymin) return (((h + h) + w) + xmax) - q.x;
    snap_to_boundary(q);
  }
  return nan_value;  // only for bounds that are NaN inside a non-empty box
}

int Envelope_2D::envelope_side(const Point_2D& p) const {
  if (is_empty()) return -1;
  const double w = xmax - xmin, h = ymax - ymin;
  const double d = boundary_distance(p);
  // The strict comparisons pass a corner on to the next side: with h = 2 and w = 4, the upper left
  // corner has d = 2, fails 2 > 2 and is reported as side 1. A NaN p makes d NaN, fails every test
  // and yields 3.
  if (h > d) return 0;
  if (w > d - h) return 1;
  if (h > d - h - w) return 2;
  return 3;
}

Point_2D Envelope_2D::snap_clip(const Point_2D& p) const {
  Point_2D q = p;
  // A NaN coordinate of p fails both comparisons and is returned as it came.
  if (q.x < xmin)
    q.x = xmin;
  else if (q.x > xmax)
    q.x = xmax;
  if (q.y < ymin)
    q.y = ymin;
  else if (q.y > ymax)
    q.y = ymax;
  return q;
}

bool Envelope_2D::is_point_on_boundary(const Point_2D& p, double tol) const {
  return std::fabs(p.x - xmin) <= tol || std::fabs(p.x - xmax) <= tol || std::fabs(p.y - ymin) <= tol ||
         std::fabs(p.y - ymax) <= tol;
}

std::ostream& operator<<(std::ostream& out, const Envelope_2D& e) {
  return out << '[' << e.xmin << ',' << e.ymin << ',' << e.xmax << ',' << e.ymax << ']';
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
