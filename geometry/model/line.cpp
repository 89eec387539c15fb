/*
 * Evaluates a straight segment by a parameter t that runs from 0 at the start to 1 at the end, and
 * builds envelopes, cutting, point tests and segment intersection on that. Single points go
 * through the intersection_ pair, which answers with a parameter or with NaN for no contact. Pairs
 * of lines are first compared end against line through intersection_; when no end makes contact,
 * record_crossing_ solves for a proper crossing with intersect_helper_1_. The boolean test
 * is_intersecting_line_line_ follows the same order but finishes with the sign tests of side_.
 * Callers must check parameters with isnan before they compare them, because NaN fails every
 * ordered comparison.
 */
#include "geometry/model/line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/envelope_3d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/transformation_3d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/segment_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Semantics = Vertex_description::Semantics;
using Interpolation = Vertex_description::Interpolation;

constexpr double eps_ = std::numeric_limits<double>::epsilon();  // 2^-52
// Four times eps_: the relative error allowed for a difference of two products of coordinate
// differences, in side_ and intersect_helper_1_.
constexpr double two_pow_m50_ = 8.881784197001252e-16;
double nan_() { return std::numeric_limits<double>::quiet_NaN(); }

double length_(const Point_2D& a, const Point_2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Exact comparison without tolerance; a NaN coordinate makes it false even for a point against
// itself.
bool same_xy_(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

// Whether p lies off the line through s and e by more than four times both
// the tolerance and 64 rounding errors of p - s, so that Line::intersection_
// finds p on neither the segment nor its ends (its cross test rejects it,
// and both ends lie farther than the tolerance). Compared in squares, no
// root taken; lengths below 1e-50 are left to the full test, for their
// squares could lose the bound to underflow. NaN compares false.
bool clear_of_line_(const Point_2D& s, const Point_2D& e, const Point_2D& p, double tolerance) {
  const double dx = e.x - s.x, dy = e.y - s.y, vx = p.x - s.x, vy = p.y - s.y;
  const double l2 = dx * dx + dy * dy, v2 = vx * vx + vy * vy;
  if (!(l2 > 1e-100 && v2 > 1e-100)) return false;
  // The cross product is the distance of p from the line times the line's length, so c * c / l2 is
  // the squared distance. For s (0,0), e (10,0), p (5,1) and tolerance 0.1, c * c = 100 exceeds 16
  // * 100 * 0.01 = 16 and p is clear; with tolerance 0.25 the right side reaches 100 and the full
  // test has to decide.
  const double c = dx * vy - dy * vx;
  constexpr double rounding = 64 * eps_;
  return c * c > 16.0 * l2 * (tolerance * tolerance + rounding * rounding * v2);
}

// Writes intersections into the caller's vectors from index 0, never past
// the sizes the caller gave them.
class Intersection_recorder_ {
 public:
  Intersection_recorder_(std::vector<Point_2D>* points, std::vector<double>* params_a, std::vector<double>* params_b)
      : points_(points), params_a_(params_a), params_b_(params_b) {}

  // Each vector may be null or too short; the value is then dropped but the intersection is still
  // counted, so the count tells what was found and not what was stored.
  void record(double ta, double tb, const Point_2D& p) {
    const auto i = static_cast<size_t>(count_);
    if (points_ && i < points_->size()) (*points_)[i] = p;
    if (params_a_ && i < params_a_->size()) (*params_a_)[i] = ta;
    if (params_b_ && i < params_b_->size()) (*params_b_)[i] = tb;
    ++count_;
  }

  int count() const { return count_; }

  // Two results ordered by their parameter on the first line.
  int finish_two() {
    // The order can be checked only when params_a holds both parameters; otherwise the results
    // stay as they were recorded. The three vectors are swapped together so that equal indices
    // keep describing the same intersection.
    if (params_a_ && params_a_->size() >= 2 && (*params_a_)[0] > (*params_a_)[1]) {
      std::swap((*params_a_)[0], (*params_a_)[1]);
      if (params_b_ && params_b_->size() >= 2) std::swap((*params_b_)[0], (*params_b_)[1]);
      if (points_ && points_->size() >= 2) std::swap((*points_)[0], (*points_)[1]);
    }
    return 2;
  }

 private:
  std::vector<Point_2D>* points_;
  std::vector<double>* params_a_;
  std::vector<double>* params_b_;
  int count_ = 0;
};

}  // namespace

Line::Line(double x0, double y0, double x1, double y1) {
  set_start_xy(x0, y0);
  set_end_xy(x1, y1);
}

Line::Line(const Point_2D& start, const Point_2D& end) {
  set_start_xy(start);
  set_end_xy(end);
}

// The base starts out default-constructed and copy_to then fills in the contents, the same route
// that assignment and clone take.
Line::Line(const Line& other) : Segment() { other.copy_to(*this); }

Line& Line::operator=(const Line& other) {
  if (&other != this) other.copy_to(*this);
  return *this;
}

Geometry::Geometry_type Line::get_geometry_type() const { return Geometry_type::line; }

void Line::query_envelope(Envelope& out) const {
  out.set_empty();
  out.assign_vertex_description(get_description());
  Envelope_2D box;
  query_envelope(box);
  out.set_envelope(box);
  const Vertex_description* d = get_description();
  // Starts at 1 because the position, attribute 0, is already covered by the box.
  for (int i = 1; i < d->get_attribute_count(); ++i) {
    const Semantics s = d->get_semantics(i);
    for (int k = 0, n = Vertex_description::get_component_count(s); k < n; ++k)
      out.set_interval(s, k, query_interval(s, k));
  }
}

void Line::query_envelope(Envelope_2D& out) const {
  out.set_coords(get_start_xy().x, get_start_xy().y, get_end_xy().x, get_end_xy().y);
}

bool Line::query_finite_envelope(Envelope_2D& out) const {
  query_envelope(out);
  // The ends are tested themselves, not the box; the box is written even when the answer is false.
  const Point_2D a = get_start_xy(), b = get_end_xy();
  return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y);
}

void Line::query_envelope(Envelope_3D& out) const {
  out.set_empty();
  const Point_3D s = get_xyz_(0);
  const Point_3D e = get_xyz_(1);
  out.merge(s.x, s.y, s.z);
  out.merge(e.x, e.y, e.z);
}

void Line::apply_transformation(const Transformation_2D& t) {
  set_start_xy(t.transform(get_start_xy()));
  set_end_xy(t.transform(get_end_xy()));
}

void Line::apply_transformation(const Transformation_3D& t) {
  for (int end = 0; end < 2; ++end) {
    // The whole end is read before any of it is written, as the new x and y may depend on the old
    // z.
    const Point_3D p = t.transform(get_xyz_(end));
    set_xy_(end, Point_2D(p.x, p.y));
    set_attribute_(end, Semantics::z, 0, p.z);
  }
}

std::unique_ptr<Geometry> Line::create_instance() const {
  return std::unique_ptr<Geometry>(new Line(get_description()));
}

std::unique_ptr<Geometry> Line::clone() const {
  std::unique_ptr<Geometry> copy = create_instance();
  copy_to(*copy);
  return copy;
}

double Line::calculate_length_2D() const { return length_(get_start_xy(), get_end_xy()); }

// Takes x = 2 to 10 at t = 0.25 as 2 + 8 * 0.25 = 4, and at t = 0.75 from the far end as 10 - 8 *
// 0.25 = 8.
double Line::get_coord_x_(double t) const { return interpolate_(get_start_xy().x, get_end_xy().x, t); }

double Line::get_coord_y_(double t) const { return interpolate_(get_start_xy().y, get_end_xy().y, t); }

std::shared_ptr<Segment> Line::cut(double t0, double t1) const {
  Segment_buffer buffer;
  cut(t0, t1, buffer);
  return buffer.release_segment();
}

// The parameters are neither ordered nor clamped: t0 > t1 gives a piece that runs backwards, and
// values outside 0 to 1 extend the line. An attribute with angular interpolation makes
// get_attribute_as_dbl throw after the piece's position has been set, so `out` is then left partly
// filled.
void Line::cut(double t0, double t1, Segment_buffer& out) const {
  Line& piece = out.create_line();
  const Vertex_description* d = get_description();
  piece.assign_vertex_description(d);
  Point_2D start, end;
  query_coord_2D_(t0, start);
  query_coord_2D_(t1, end);
  piece.set_start_xy(start);
  piece.set_end_xy(end);
  for (int i = 1; i < d->get_attribute_count(); ++i) {
    const Semantics s = d->get_semantics(i);
    for (int k = 0, n = Vertex_description::get_component_count(s); k < n; ++k) {
      piece.set_start_attribute(s, k, get_attribute_as_dbl(t0, s, k));
      piece.set_end_attribute(s, k, get_attribute_as_dbl(t1, s, k));
    }
  }
}

double Line::get_attribute_as_dbl(double t, Semantics semantics, int component) const {
  if (semantics == Semantics::position) return component == 1 ? get_coord_y_(t) : get_coord_x_(t);
  switch (Vertex_description::get_interpolation(semantics)) {
    case Interpolation::linear:
      return interpolate_(get_attribute_as_dbl_(0, semantics, component),
                          get_attribute_as_dbl_(1, semantics, component), t);
    case Interpolation::none:
      // Such values cannot be blended, so the nearer end supplies its own; t = 0.5 exactly takes
      // the end value.
      return get_attribute_as_dbl_(t < 0.5 ? 0 : 1, semantics, component);
    case Interpolation::angular:
      throw_geometry_exception(Geometry_exception::Reason::not_implemented);
  }
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

// Projects p on the line by the dot product over the squared length. On (0,0) to (10,0), p (3,4)
// gives 30 / 100 = 0.3; p (-5,2) gives -0.5, which is returned as it is when unclamped and as 0
// otherwise. A NaN coordinate passes both range checks and comes back as NaN.
double Line::get_closest_coordinate(const Point_2D& p, bool unclamped) const {
  const Point_2D& s = get_start_xy();
  const double dx = get_end_xy().x - s.x, dy = get_end_xy().y - s.y;
  const double l2 = dx * dx + dy * dy;
  if (l2 == 0.0) return 0.5;
  const double t = ((p.x - s.x) * dx + (p.y - s.y) * dy) / l2;
  if (unclamped) return t;
  if (t < 0.0) return 0.0;
  if (t > 1.0) return 1.0;
  return t;
}

// Returns the x at height y without limiting it to the segment: on (0,0) to (4,2), y = 1 gives 2
// and y = 3 gives 6. A horizontal line has no single x, so it returns the caller's value when y is
// its own height and NaN otherwise.
double Line::intersection_of_y_monotonic_with_axis_x(double y, double x_if_horizontal) const {
  const double y0 = get_start_xy().y, y1 = get_end_xy().y;
  if (y1 - y0 != 0.0) {
    const double t = (y - y0) / (y1 - y0);
    return t == 1.0 ? get_end_xy().x : get_coord_x_(t);
  }
  return y == y1 ? x_if_horizontal : nan_();
}

// With `horizontal` the axis is y = value and the coordinate written is x; otherwise the roles are
// exchanged. On (0,0) to (4,2), y = 1 gives t = 0.5 and x = 2. The result is -1 when the line lies
// along the axis and has no single crossing; in that case and for 0 neither output is written.
int Line::intersection_with_axis_2D_impl_(bool horizontal, double value, double* coords, double* params) const {
  const double a0 = horizontal ? get_start_xy().y : get_start_xy().x;
  const double a1 = horizontal ? get_end_xy().y : get_end_xy().x;
  if (a1 - a0 == 0.0) return value == a1 ? -1 : 0;
  const double t = (value - a0) / (a1 - a0);
  if (t < 0.0 || t > 1.0) return 0;
  if (coords) coords[0] = horizontal ? get_coord_x_(t) : get_coord_y_(t);
  if (params) params[0] = t;
  return 1;
}

bool Line::is_intersecting_point_(const Point_2D& p, double tolerance, bool exclude_exact_ends) const {
  return !std::isnan(intersection_(p, tolerance, exclude_exact_ends));
}

// The direction is the same for every t and is not normalized: its length is that of the line.
Point_2D Line::get_tangent_(double) const {
  return Point_2D(get_end_xy().x - get_start_xy().x, get_end_xy().y - get_start_xy().y);
}

double Line::calculate_area_2D_helper_() const {
  // Signed area of the right triangle with the line as its hypotenuse: (1,1) to (4,3) gives 3 * 2
  // / 2 = 3. Reversing the line flips both factors and keeps the sign; a line that falls to the
  // right gives a negative value.
  return (get_end_xy().x - get_start_xy().x) * (get_end_xy().y - get_start_xy().y) * 0.5;
}

int Line::intersect_(const Point_2D& p, std::vector<double>* params, double tolerance) const {
  const double t = intersection_(p, tolerance, false);
  if (params == nullptr) return std::isnan(t) ? 0 : 1;
  // A vector that is passed must have room for one parameter; this is checked before the result,
  // so an empty one throws even when p is not on the line.
  if (params->empty()) throw std::out_of_range("");
  if (std::isnan(t)) return 0;
  (*params)[0] = t;
  return 1;
}

void Line::orient_bottom_up_() {
  const Point_2D& s = get_start_xy();
  const Point_2D& e = get_end_xy();
  if (e.y < s.y || (e.y == s.y && s.x > e.x)) swap_ends_();
}

int Line::side_(double x, double y) const {
  const Point_2D& s = get_start_xy();
  const Point_2D& e = get_end_xy();
  const double a = (e.x - s.x) * (y - s.y);
  const double b = (e.y - s.y) * (x - s.x);
  // Positive when the point is to the left: for (0,0) to (10,0) and the point (5,1), a = 10 and b
  // = 0, giving -1. The bound grows with the two products, whose cancellation causes the error. A
  // line of no length gives 0 for every finite point, and so does a NaN.
  const double d = a - b;
  const double bound = (std::fabs(a) + std::fabs(b)) * two_pow_m50_;
  if (d > bound) return -1;
  if (d < -bound) return 1;
  return 0;
}

double Line::intersection_(const Point_2D& p, double tolerance, bool exclude_exact_ends) const {
  const Point_2D& s = get_start_xy();
  const Point_2D& e = get_end_xy();
  // A line that runs upward, or level to the right, already starts at its lower end and needs one
  // measurement only.
  if (!(e.y < s.y || (e.y == s.y && e.x < s.x))) return intersection_(s, e, p, tolerance, exclude_exact_ends);
  // Measured from the other end the projection rounds otherwise, and a
  // point at the tolerance can be within it one way and beyond it the
  // other: the lower end (the start of the line taken bottom up, as the
  // sweeps hold it) decides, so that a segment answers alike whichever way
  // it runs.
  const double r = intersection_(e, s, p, tolerance, exclude_exact_ends);
  if (std::isnan(r)) return r;
  // Once the lower end has accepted p, the parameter measured from the line's own start is
  // preferred, as it needs no conversion by 1 - r.
  const double t = intersection_(s, e, p, tolerance, exclude_exact_ends);
  if (!std::isnan(t)) return t;
  // The place found from E, as a parameter from S, where that still names
  // it (on a line far longer than the tolerance 1 - r can round to an end).
  const double from_s = 1.0 - r;
  Point_2D found, named;
  query_coord_2D_(r, e, s, found);
  query_coord_2D_(from_s, s, e, named);
  return length_(found, named) <= tolerance ? from_s : nan_();
}

double Line::intersection_(const Point_2D& s, const Point_2D& e, const Point_2D& p, double tolerance,
                           bool exclude_exact_ends) {
  // The start is tried before the end, so a point within the tolerance of both gives 0. With
  // exclude_exact_ends only a distance of exactly 0 is refused; a point merely near an end still
  // snaps to it. A tolerance of 0 still accepts an exact end.
  const double d0 = length_(p, s);
  if (d0 <= std::max(3.0 * eps_ * d0, tolerance)) return d0 == 0.0 && exclude_exact_ends ? nan_() : 0.0;
  const double d1 = length_(p, e);
  if (d1 <= std::max(3.0 * eps_ * d1, tolerance)) return d1 == 0.0 && exclude_exact_ends ? nan_() : 1.0;

  const double length = length_(s, e);
  // Written as a negation so that a NaN length is refused together with a length of 0, before the
  // division.
  if (!(length > 0.0)) return nan_();
  const double ux = (e.x - s.x) / length, uy = (e.y - s.y) / length;
  const double vx = p.x - s.x, vy = p.y - s.y;
  // With a unit direction, `along` and `cross` are distances that compare directly with the
  // tolerance. For (0,0) to (10,0), p (4,0.05) and tolerance 0.1, along = 4 and cross = 0.05, so t
  // = 0.4. Each limit is raised to the rounding error of its products where that exceeds the
  // tolerance.
  const double along = ux * vx + uy * vy;
  const double e1 = std::max((std::fabs(ux * vx) + std::fabs(uy * vy)) * 8.0 * eps_, tolerance);
  if (along < -e1 || along > e1 + length) return nan_();
  const double cross = ux * vy - uy * vx;
  const double e2 = std::max((std::fabs(uy * vx) + std::fabs(ux * vy)) * 8.0 * eps_, tolerance);
  if (std::fabs(cross) > e2) return nan_();

  const double t = along / length;
  if (t < 0.0) return d0 <= tolerance ? 0.0 : nan_();
  if (t > 1.0) return d1 <= tolerance ? 1.0 : nan_();
  if (!(t >= 0.0 && t <= 1.0)) return nan_();
  Point_2D q;
  query_coord_2D_(t, s, e, q);
  // The limits above may be wider than the tolerance, so the point that t actually names is
  // measured against p once more.
  if (length_(q, p) > tolerance) return nan_();
  // Snaps by the distance of q, although p itself was too far from the end. With tolerance 0.1 on
  // (0,0) to (10,0), p (0.08,0.08) is 0.113 from the start, but q (0.08,0) is within 0.1 of it and
  // the result is 0.
  if (t < 0.5 && length_(q, s) <= tolerance) return 0.0;
  if (t >= 0.5 && length_(q, e) <= tolerance) return 1.0;
  return t;
}

bool Line::projection_intersect_helper_(const Line& other, const Point_2D& direction, bool from_start) const {
  const Point_2D& base = from_start ? get_start_xy() : get_end_xy();
  auto at_or_behind = [&](const Point_2D& q) {
    double const px = (q.x - base.x) * direction.x, py = (q.y - base.y) * direction.y;
    // The slack of a few rounding errors makes lines that touch end to end count as overlapping.
    return px + py <= (std::fabs(px) + std::fabs(py)) * 3.0 * eps_;
  };
  return at_or_behind(other.get_end_xy()) || at_or_behind(other.get_start_xy());
}

// Assumes the lines are known not to be separated sideways and compares their extents along this
// one: `other` needs an end not beyond this end and an end not before this start. From (0,0) to
// (10,0), a line from x = 12 to 15 fails the first test.
bool Line::projection_intersect_(const Line& other) const {
  const Point_2D d = get_tangent_(0.0);
  if (!projection_intersect_helper_(other, d, false)) return false;
  return projection_intersect_helper_(other, Point_2D(-d.x, -d.y), true);
}

bool Line::is_intersecting_helper_(const Line& a, const Line& b) {
  // Both ends strictly on one side rule out contact; a 0 counts for neither side. Collinear lines
  // give only zeros and so reach the projection, which separates (0,0) to (1,0) from (2,0) to
  // (3,0).
  const int s1 = a.side_(b.get_start_xy()), s2 = a.side_(b.get_end_xy());
  if ((s1 < 0 && s2 < 0) || (s1 > 0 && s2 > 0)) return false;
  const int s3 = b.side_(a.get_start_xy()), s4 = b.side_(a.get_end_xy());
  if ((s3 < 0 && s4 < 0) || (s3 > 0 && s4 > 0)) return false;
  // Two lines of no length (repeated vertices) give no direction to project
  // on: they meet only where they coincide, which the end tests have seen.
  const Line& longer = a.calculate_length_2D() > b.calculate_length_2D() ? a : b;
  // Projecting on a direction of zero length would make every product 0 and report an overlap for
  // any pair, hence the longer line as the base and this early answer.
  if (longer.calculate_length_2D() == 0.0) return false;
  return longer.projection_intersect_(&longer == &a ? b : a);
}

int Line::is_intersecting_line_line_(const Line& a, const Line& b, double tolerance, bool exclude_touch) {
  bool shared_end = false;
  // Exact common ends are settled before any tolerance is used. Without exclude_touch the first
  // one is enough; with it the search goes on, because the lines may also overlap.
  if (same_xy_(a.get_start_xy(), b.get_start_xy()) || same_xy_(a.get_start_xy(), b.get_end_xy())) {
    if (!exclude_touch) return 1;
    shared_end = true;
  }
  if (same_xy_(a.get_end_xy(), b.get_start_xy()) || same_xy_(a.get_end_xy(), b.get_end_xy())) {
    if (shared_end) return 2;
    if (!exclude_touch) return 1;
    shared_end = true;
  }
  // Exact ends are excluded here, so a common end does not count a second time. For (0,0) to
  // (10,0) and (0,0) to (4,0) with exclude_touch, the point (4,0) inside the first line still
  // gives 4.
  if (b.is_intersecting_point_(a.get_start_xy(), tolerance, true) ||
      b.is_intersecting_point_(a.get_end_xy(), tolerance, true) ||
      a.is_intersecting_point_(b.get_start_xy(), tolerance, true) ||
      a.is_intersecting_point_(b.get_end_xy(), tolerance, true))
    return 4;
  // Straight lines with a common end meet elsewhere only by overlapping, which the tests above
  // have looked for. The sign tests would see the common end itself as contact and turn this 0
  // into 4.
  if (shared_end) return 0;
  return is_intersecting_helper_(a, b) ? 4 : 0;
}

int Line::intersect_line_line_(const Line& a, const Line& b, std::vector<Point_2D>* points,
                               std::vector<double>* params_a, std::vector<double>* params_b, double tolerance) {
  // Lines whose ends all lie clear of the other line meet only by crossing:
  // the four end tests below would find nothing.
  if (clear_of_line_(a.get_start_xy(), a.get_end_xy(), b.get_start_xy(), tolerance) &&
      clear_of_line_(a.get_start_xy(), a.get_end_xy(), b.get_end_xy(), tolerance) &&
      clear_of_line_(b.get_start_xy(), b.get_end_xy(), a.get_start_xy(), tolerance) &&
      clear_of_line_(b.get_start_xy(), b.get_end_xy(), a.get_end_xy(), tolerance))
    return record_crossing_(a, b, points, params_a, params_b, tolerance);
  // Named by the end that is tested: t_bs and t_be are the places of b's start and end on a, t_as
  // and t_ae those of a's ends on b. NaN means that the end is off the other line.
  const double t_bs = a.intersection_(b.get_start_xy(), tolerance, false);
  const double t_be = a.intersection_(b.get_end_xy(), tolerance, false);
  const double t_as = b.intersection_(a.get_start_xy(), tolerance, false);
  const double t_ae = b.intersection_(a.get_end_xy(), tolerance, false);

  Intersection_recorder_ out(points, params_a, params_b);
  if (!std::isnan(t_bs)) out.record(t_bs, 0.0, b.get_start_xy());
  if (!std::isnan(t_be)) {
    out.record(t_be, 1.0, b.get_end_xy());
    // Two contacts already bound the common part, so a's ends are not recorded after them.
    if (out.count() == 2) return out.finish_two();
  }
  // An end of a found again from b's side duplicates an end of b found above.
  if (!std::isnan(t_as) && !((t_as == 0.0 && t_bs == 0.0) || (t_as == 1.0 && t_be == 0.0))) {
    out.record(0.0, t_as, a.get_start_xy());
    if (out.count() == 2) return out.finish_two();
  }
  // The end of a adds nothing when it is off b or repeats an end of b. A repeat implies an earlier
  // record, so a count of 0 means that all four tests found nothing and the lines can meet only
  // between their ends.
  if (std::isnan(t_ae) || (t_ae == 0.0 && t_bs == 1.0) || (t_ae == 1.0 && t_be == 1.0)) {
    if (out.count() == 1) return 1;
    return record_crossing_(a, b, points, params_a, params_b, tolerance);
  }
  out.record(1.0, t_ae, a.get_end_xy());
  if (out.count() == 2) return out.finish_two();
  return out.count();
}

int Line::record_crossing_(const Line& a, const Line& b, std::vector<Point_2D>* points, std::vector<double>* params_a,
                           std::vector<double>* params_b, double tolerance) {
  const std::pair<double, double> crossing = intersect_helper_1_(a, b, tolerance);
  if (std::isnan(crossing.first)) return 0;
  Point_2D p;
  // The point is evaluated on a, so it agrees with the parameter given for a; b's own point may
  // differ from it within the tolerance. The recorder starts at index 0 and would overwrite
  // earlier entries, so this may run only while nothing is recorded.
  a.query_coord_2D_(crossing.first, p);
  Intersection_recorder_(points, params_a, params_b).record(crossing.first, crossing.second, p);
  return 1;
}

std::pair<double, double> Line::intersect_helper_1_(const Line& a, const Line& b, double tolerance) {
  const std::pair<double, double> none(nan_(), nan_());
  const Point_2D da = a.get_tangent_(0.0), db = b.get_tangent_(0.0);
  const Point_2D w(b.get_start_xy().x - a.get_start_xy().x, b.get_start_xy().y - a.get_start_xy().y);
  // Solves a.start + ta * da = b.start + tb * db by cross products. For (0,0) to (4,4) and (0,4)
  // to (4,0), w = (0,4), det = 32 and both numerators are 16, so ta = tb = 0.5 and the lines cross
  // at (2,2).
  const double det = db.x * da.y - da.x * db.y;
  if (det == 0.0) return none;
  const double v = (std::fabs(db.x * da.y) + std::fabs(da.x * db.y)) * two_pow_m50_;
  const double det2 = det * det;

  const double ea = db.x * w.y - db.y * w.x;
  double ta = ea / det;
  // Estimates the error of ea / det from those of numerator and denominator. It grows as det nears
  // 0, so nearly parallel lines are not refused for a parameter that is slightly out of range
  // through rounding.
  const double ha =
      (v * std::fabs(ea) + std::fabs(det) * (std::fabs(db.x * w.y) + std::fabs(db.y * w.x)) * two_pow_m50_) / det2 +
      std::fabs(ta) * eps_;
  if (ta < -ha || ta > 1.0 + ha) return none;

  const double eb = da.x * w.y - da.y * w.x;
  double tb = eb / det;
  const double hb =
      (v * std::fabs(eb) + std::fabs(det) * (std::fabs(da.x * w.y) + std::fabs(da.y * w.x)) * two_pow_m50_) / det2 +
      std::fabs(tb) * eps_;
  if (tb < -hb || tb > 1.0 + hb) return none;

  // The allowance above lets parameters just outside 0 to 1 through; clamping puts them back on
  // the segments, which can move the two points apart.
  ta = std::min(std::max(ta, 0.0), 1.0);
  tb = std::min(std::max(tb, 0.0), 1.0);
  Point_2D pa, pb;
  a.query_coord_2D_(ta, pa);
  b.query_coord_2D_(tb, pb);
  if (length_(pa, pb) > tolerance) {
    // When the two points disagree, both lines are tried once more at the places nearest to the
    // midpoint between them; if those are still farther apart than the tolerance, there is no
    // crossing.
    const Point_2D mid((pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5);
    ta = a.get_closest_coordinate(mid, false);
    tb = b.get_closest_coordinate(mid, false);
    a.query_coord_2D_(ta, pa);
    b.query_coord_2D_(tb, pb);
    if (length_(pa, pb) > tolerance) return none;
  }
  return {ta, tb};
}

int Line::intersect_line_line_exact_(const Line& a, const Line& b, std::vector<Point_2D>* points,
                                     std::vector<double>* params_a, std::vector<double>* params_b) {
  // Two lines meet in at most two end points; a third exact match (all four
  // ends equal) adds nothing.
  Intersection_recorder_ out(points, params_a, params_b);
  struct Candidate {
    const Point_2D& from_a;
    const Point_2D& from_b;
    double ta, tb;
  };
  // Listed with a's start first, so the results come out ordered by the parameter on a without
  // sorting.
  const Candidate candidates[] = {{a.get_start_xy(), b.get_start_xy(), 0.0, 0.0},
                                  {a.get_start_xy(), b.get_end_xy(), 0.0, 1.0},
                                  {a.get_end_xy(), b.get_start_xy(), 1.0, 0.0},
                                  {a.get_end_xy(), b.get_end_xy(), 1.0, 1.0}};
  for (const Candidate& c : candidates)
    if (out.count() < 2 && same_xy_(c.from_a, c.from_b)) out.record(c.ta, c.tb, c.from_a);
  return out.count();
}

// Uses the equations of intersect_helper_1_ without range limits or error bounds. For (0,0) to
// (1,0) and (3,1) to (3,2), det = -1, ta = 3 and tb = -1, which is the point (3,0) outside both
// segments. Either output may be null, and neither is written for parallel lines.
bool Line::intersect_infinite_lines(const Line& a, const Line& b, double* ta, double* tb) {
  const Point_2D da = a.get_tangent_(0.0), db = b.get_tangent_(0.0);
  const Point_2D w(b.get_start_xy().x - a.get_start_xy().x, b.get_start_xy().y - a.get_start_xy().y);
  const double det = db.x * da.y - da.x * db.y;
  if (det == 0.0) return false;
  if (ta) *ta = (db.x * w.y - db.y * w.x) / det;
  if (tb) *tb = (da.x * w.y - da.y * w.x) / det;
  return true;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
