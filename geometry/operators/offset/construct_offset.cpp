/*
 * Builds an offset by moving segments sideways by a signed distance, joining the moved pieces at
 * the vertices and cutting off the loops this makes. Lines and some envelopes are answered
 * directly; other types become paths, and offset_path_ loads each path into src_pts_ as a ring.
 * build_offset then fills offset_pts_ vertex by vertex, marks with flag_fold the segments that
 * must go, and has remove_bad_segs_fast replace the loop around each by a crossing. The point
 * arrays, angles and output are members reused from path to path, so each execute call makes its
 * own object.
 */
#include "geometry/operators/offset/construct_offset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::half_pi;
using Common::pi;

// A negative r goes the opposite way, which is how a signed distance picks the side in the
// constructions below.
Point_2D along(const Point_2D& p, double r, double angle) {
  return Point_2D(p.x + r * std::cos(angle), p.y + r * std::sin(angle));
}
Point_2D mid(const Point_2D& a, const Point_2D& b) { return Point_2D((a.x + b.x) / 2, (a.y + b.y) / 2); }
double dot(const Point_2D& a, const Point_2D& b) { return a.x * b.x + a.y * b.y; }
double cross(const Point_2D& a, const Point_2D& b) { return a.x * b.y - a.y * b.x; }
Point_2D minus(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x - b.x, a.y - b.y); }
bool same(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }
int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

std::shared_ptr<Geometry> Construct_offset::execute(const std::shared_ptr<Geometry>& geometry, double distance,
                                                    Operator_offset::Join_type join, double bevel_ratio,
                                                    double flatten_error, Progress_tracker* tracker) {
  if (!geometry || geometry->get_dimension() < 1) throw std::invalid_argument("");
  if (distance == 0 || geometry->is_empty()) return geometry;
  Construct_offset offset(tracker, geometry, distance, flatten_error, join, bevel_ratio);
  return offset.construct_offset_();
}

Construct_offset::Construct_offset(Progress_tracker* tracker, std::shared_ptr<Geometry> geometry, double distance,
                                   double flatten_error, Operator_offset::Join_type join, double bevel_ratio)
    : progress_tracker_(tracker),
      geometry_(std::move(geometry)),
      distance_(distance),
      flatten_error_(flatten_error),
      join_(join),
      bevel_ratio_(bevel_ratio) {}

// Types without a construction of their own are replaced in geometry_ and the loop runs again: an
// envelope may become a polygon, and a segment other than a line a polyline. The line test comes
// first because a line would also pass as a segment.
std::shared_ptr<Geometry> Construct_offset::construct_offset_() {
  for (;;) {
    const int type = geometry_->get_geometry_type();
    if (type == Geometry::line) return offset_line_(static_cast<const Line&>(*geometry_));
    if (type == Geometry::envelope) {
      std::shared_ptr<Geometry> result = offset_envelope_(static_cast<const Envelope&>(*geometry_));
      if (result) return result;
      continue;  // the envelope became a polygon
    }
    if (Geometry::is_segment(type)) {
      auto polyline = std::make_shared<Polyline>(geometry_->get_description());
      polyline->add_segment(static_cast<const Segment&>(*geometry_), true);
      geometry_ = polyline;
      continue;
    }
    if (type == Geometry::polyline || type == Geometry::polygon)
      return offset_multi_path_(static_cast<const Multi_path&>(*geometry_));
    throw_geometry_exception(Geometry_exception::not_implemented);
  }
}

std::shared_ptr<Geometry> Construct_offset::offset_line_(const Line& line) const {
  const Point_2D s = line.get_start_xy(), e = line.get_end_xy();
  const double length = Point_2D::distance(s, e);
  const Point_2D u((e.x - s.x) / length, (e.y - s.y) / length);
  const Point_2D shift(-u.y * distance_, u.x * distance_);
  std::shared_ptr<Geometry> result(line.create_instance());
  line.copy_to(*result);
  auto& moved = static_cast<Line&>(*result);
  moved.set_start_xy(s.x + shift.x, s.y + shift.y);
  moved.set_end_xy(e.x + shift.x, e.y + shift.y);
  return result;
}

std::shared_ptr<Geometry> Construct_offset::offset_envelope_(const Envelope& envelope) {
  if (distance_ > 0 && join_ != Operator_offset::join_miter) {
    auto polygon = std::make_shared<Polygon>(envelope.get_description());
    polygon->add_envelope(envelope, false);
    // The envelope parameter refers to the object geometry_ held, which this assignment may
    // destroy, so it must not be read afterwards. The null return makes construct_offset_ run
    // again on the polygon.
    geometry_ = polygon;
    return nullptr;
  }
  std::shared_ptr<Geometry> result(envelope.create_instance());
  envelope.copy_to(*result);
  static_cast<Envelope&>(*result).inflate(distance_, distance_);
  return result;
}

std::shared_ptr<Geometry> Construct_offset::offset_multi_path_(const Multi_path& multipath) {
  if (multipath.get_geometry_type() == Geometry::polygon)
    output_ = std::make_shared<Polygon>();
  else
    output_ = std::make_shared<Polyline>();
  for (int path = 0; path < multipath.get_path_count(); ++path) offset_path_(multipath, path);
  return output_;
}

void Construct_offset::offset_path_(const Multi_path& multipath, int path) {
  src_pts_.clear();
  offset_pts_.clear();
  if (multipath.get_geometry_type() == Geometry::polygon) {
    // A ring shrunk by half its width or height or more has no offset: each
    // point inside it lies within the distance of its sides. Left to the
    // construction, a distance far beyond the ring's size overflowed its
    // products (a non-finite vertex at 1e200).
    const double area = static_cast<const Multi_path_impl&>(*multipath.get_impl_()).calculate_ring_area_2D(path);
    // A positive distance shrinks a ring of positive area and a negative one a ring of negative
    // area; the other two pairings make it grow. A ring 10 wide is dropped from a distance of 5
    // on, as the reach of 10 then equals its width.
    if ((area > 0 && distance_ > 0) || (area < 0 && distance_ < 0)) {
      Envelope_2D e;
      multipath.query_path_envelope(path, e);
      const double reach = 2 * std::fabs(distance_);
      if (reach >= e.xmax - e.xmin || reach >= e.ymax - e.ymin) return;
    }
  }
  // Repeated vertices would give corners without a direction: each point
  // equal to the one before it is skipped (for open paths that includes the
  // leading and trailing repeats of the ends, for closed ones the closing
  // repeats of the first point).
  Dynamic_array<Point_2D, 10> points;
  for (int i = multipath.get_path_start(path); i < multipath.get_path_end(path); ++i) {
    const Point_2D p = multipath.get_xy(i);
    if (points.size() == 0 || !same(p, points.back())) points.add(p);
  }
  const bool closed = multipath.get_geometry_type() == Geometry::polygon || multipath.is_closed_path(path);
  if (closed) {
    while (points.size() > 1 && same(points.back(), points[0])) points.resize(points.size() - 1);
    if (points.size() < 2) return;
    for (int i = 0; i < points.size(); ++i) src_pts_.add(Graphic_point(points[i].x, points[i].y, 0));
    if (!build_offset()) return;
    add_part(0, offset_pts_.size() - 1);
    return;
  }
  if (points.size() < 2) return;
  const int m = points.size() - 1;
  // The open path becomes a ring that runs out and back, a b c d giving a b c d c b, so that the
  // same ring code serves both kinds of path. flag_return marks the way back, whose offset is
  // discarded below, and flag_path_end asks for a cap.
  src_pts_.add(Graphic_point(points[0].x, points[0].y, flag_path_end | flag_return));
  for (int i = 1; i < m; ++i) src_pts_.add(Graphic_point(points[i].x, points[i].y, 0));
  src_pts_.add(Graphic_point(points[m].x, points[m].y, flag_path_end));
  for (int i = m - 1; i >= 1; --i) src_pts_.add(Graphic_point(points[i].x, points[i].y, flag_return));
  if (!build_offset()) return;
  // Runs of points without flag_return, each with the flagged point before it.
  const int len = offset_pts_.size();
  int i = 0;
  while (i < len) {
    if (offset_pts_[i].flags & flag_return) {
      ++i;
      continue;
    }
    // The last point of the start cap is flagged as return although it is the offset of the path's
    // first vertex, so the run has to begin one point earlier.
    const int begin = i > 0 ? i - 1 : 0;
    while (i < len && !(offset_pts_[i].flags & flag_return)) ++i;
    if (i - begin >= 2) add_part(begin, i);
  }
}

// The cosine of half the angle one chord may span, for a chord height of half the flatten error.
// With distance 10 and error 0.2 it is 0.99, an angle of about 16.2 degrees per chord.
double Construct_offset::chord_parameter_() const {
  const double l = 1 - (flatten_error_ / 2) / std::fabs(distance_);
  // A flatten error of 4|d| or more (or NaN) takes 4|d|: the chord angle
  // becomes a full turn and a cap two chords, not one step of pi.
  if (!(l > -1)) return -1;
  return l > 1 ? 1 : l;
}

bool Construct_offset::build_offset() {
  const int n = src_pts_.size();
  for (int e = 0; e < n; ++e) build_point(e);
  // The angles of vertex 0 again, for the check of point 0 against the
  // closing segment.
  const Point_2D p = src_pts_[0].xy(), prev = src_pts_[n - 1].xy(), next = src_pts_[n > 1 ? 1 : 0].xy();
  prev_angle_ = std::atan2(prev.y - p.y, prev.x - p.x);
  next_angle_ = std::atan2(next.y - p.y, next.x - p.x);
  const Graphic_point first = offset_pts_[0];
  // Point 0 went in unchecked, as there was nothing before it. Added again now, it is compared
  // with the last point; whatever ends the list becomes point 0 and also stays at the end, as the
  // closing copy that remove_bad_segs_fast leaves out of the ring.
  add_point(first.xy(), first.flags, 0);
  offset_pts_[0] = offset_pts_.back();
  return remove_bad_segs_fast();
}

// Adds the offset points of vertex e. D and B are the directions to its neighbours, and A is B
// raised to lie within a full turn above D. Positive d puts the offset to the right of travel:
// going east and then south, D = pi and A = J = 3pi/2, so from p incoming is at (0, -d) and
// outgoing at (-d, 0). The two angle members must be set before points are added, since the
// checked add_point reads them.
void Construct_offset::build_point(int e) {
  const int n = src_pts_.size();
  const Graphic_point& source = src_pts_[e];
  const Point_2D p = source.xy();
  const Point_2D prev = src_pts_[e == 0 ? n - 1 : e - 1].xy(), next = src_pts_[e == n - 1 ? 0 : e + 1].xy();
  const uint32_t flags = source.flags;
  const double d = distance_;
  const double D = std::atan2(prev.y - p.y, prev.x - p.x), B = std::atan2(next.y - p.y, next.x - p.x);
  prev_angle_ = D;
  next_angle_ = B;
  const double A = B >= D ? B : B + 2 * pi, J = D + half_pi;
  const double turn = (prev.x - p.x) * (next.y - p.y) - (prev.y - p.y) * (next.x - p.x);
  const Point_2D incoming = along(p, d, J), outgoing = along(p, d, A - half_pi);
  const bool chorded = join_ == Operator_offset::join_bevel || join_ == Operator_offset::join_miter;

  if (turn * d > 0) {  // the inner side of the turn
    if (chorded && negligible_turn_(p, incoming, outgoing)) {
      // Where the two offsets meet within rounding (a vertex on a straight
      // stretch, an inflection) the detour's loop has no crossing to cut it
      // at, and the whole path would be lost: the offset passes straight on.
      add_point(incoming, flags);
      return;
    }
    if (chorded) {
      // The detour nearly touches the vertex, and its middle segment is marked as a fold. Where
      // the two offset segments cross, the later cut replaces the whole loop by that crossing.
      add_point(incoming, flags);
      add_point(Point_2D(p.x + 0.001 * (incoming.x - p.x), p.y + 0.001 * (incoming.y - p.y)), flags);
      add_point(Point_2D(p.x + 0.001 * (outgoing.x - p.x), p.y + 0.001 * (outgoing.y - p.y)), flags | flag_fold);
      add_point(outgoing, flags);
    } else {
      // The meeting point of the two offset lines, on the bisector. In an east to south corner A -
      // D is a right angle, so it lies sqrt(2) d away at 5pi/4, which is (-d, -d) from p.
      add_point(along(p, d / std::fabs(std::sin((A - D) / 2)), (D + A) / 2), flags, e);
    }
    return;
  }

  // Both neighbours of a path end are the same vertex, so turn is exactly 0 and the inner branch
  // cannot take it.
  if (flags & flag_path_end) {
    add_end_cap_(p, incoming, outgoing, J, flags, e);
    return;
  }

  switch (join_) {
    case Operator_offset::join_bevel:
      add_point(incoming, flags, e);
      add_point(outgoing, flags);
      return;
    case Operator_offset::join_round:
      add_round_join_(p, A - half_pi - J, J, flags, e);
      return;
    case Operator_offset::join_miter:
      add_miter_join_(p, prev, next, incoming, outgoing, D, A, flags, e);
      return;
    case Operator_offset::join_square:
      add_square_join_(p, D, B, flags, e);
      return;
  }
}

bool Construct_offset::negligible_turn_(const Point_2D& p, const Point_2D& incoming, const Point_2D& outgoing) const {
  const double noise = 1e-12 * (std::fabs(distance_) + std::fabs(p.x) + std::fabs(p.y));
  return std::fabs(outgoing.x - incoming.x) <= noise && std::fabs(outgoing.y - incoming.y) <= noise;
}

// A half circle around the end of an open path.
void Construct_offset::add_end_cap_(const Point_2D& p, const Point_2D& incoming, const Point_2D& outgoing, double J,
                                    uint32_t flags, int e) {
  const double d = distance_;
  const double sweep = d > 0 ? pi : -pi;
  const double l = chord_parameter_();
  const double s = 2 * std::acos(l);
  int k;
  double step;
  if (s < Common::radians_per_degree) {
    step = sweep / 181;
    k = 180;
  } else {
    const int count = int(1.5 + pi / s);
    k = count - 1;
    step = count > 1 ? sweep / count : sweep;
  }
  add_point(incoming, flags, e);
  // The points stand half a step off and slightly outside the circle, so the chords touch it, the
  // first in line with the incoming offset segment and the last with the outgoing one.
  const double r = d / std::cos(step / 2);
  for (int i = 0; i <= k; ++i) add_point(along(p, r, J + step / 2 + i * step), flags | flag_return);
  add_point(outgoing, flags | flag_return);
}

void Construct_offset::add_round_join_(const Point_2D& p, double sweep, double J, uint32_t flags, int e) {
  const double d = distance_;
  const double l = chord_parameter_();
  // Adding 1.5 before cutting to an integer rounds up, so a step is never wider than the larger of
  // one degree and the chord angle. A quarter turn at 16.2 degrees gives int(5.55 + 1.5) = 7
  // steps.
  const int count = int(std::fabs(sweep) / std::max(Common::radians_per_degree, 2 * std::acos(l)) + 1.5);
  const double step = count > 1 ? sweep / count : sweep;
  const double r = d / std::cos(step / 2);
  for (int i = 0; i < count; ++i) {
    const Point_2D q = along(p, r, J + step / 2 + i * step);
    if (i == 0)
      add_point(q, flags, e);
    else
      add_point(q, flags);
  }
}

void Construct_offset::add_miter_join_(const Point_2D& p, const Point_2D& prev, const Point_2D& next,
                                       const Point_2D& incoming, const Point_2D& outgoing, double D, double A,
                                       uint32_t flags, int e) {
  const double d = distance_;
  const Point_2D to_prev = minus(prev, p), to_next = minus(next, p);
  const double c =
      std::max(-1.0, dot(to_prev, to_next) / (std::sqrt(dot(to_prev, to_prev)) * std::sqrt(dot(to_next, to_next))));
  if (c > 0.99999999) {
    // The path turns straight back: no tip to cut, so a bevel.
    add_point(incoming, flags, e);
    add_point(outgoing, flags);
    return;
  }
  // A limit below |d| would cut inside the offset lines themselves, where
  // the cut has no ends on them: it counts as |d|.
  const double tip = std::fabs(d / std::sin(std::acos(c) / 2)),
               limit = std::max(std::fabs(bevel_ratio_ * d), std::fabs(d));
  const Point_2D q = along(p, d / std::fabs(std::sin((A - D) / 2)), (D + A) / 2);
  if (tip <= limit) {
    add_point(q, flags, e);
    return;
  }
  const Point_2D w = minus(q, p);
  const double w_length = std::sqrt(dot(w, w));
  const Point_2D cut(p.x + limit / w_length * w.x, p.y + limit / w_length * w.y);
  // Half the width of the cut, from the similar triangles at the tip, per unit of w. For a right
  // angle with d = 10 the tip is 14.14 away; a ratio of 1.2 cuts at 12, leaving 2.14 to each side.
  // The tip is beyond limit and so beyond |d|, which keeps the root positive.
  const double h = (tip - limit) * std::fabs(d) / std::sqrt(tip * tip - d * d) / w_length;
  // Turned by the sign of d so that the first cut point falls on the incoming offset line and the
  // second on the outgoing one.
  const Point_2D v = d > 0 ? Point_2D(w.y, -w.x) : Point_2D(-w.y, w.x);
  add_point(Point_2D(cut.x + h * v.x, cut.y + h * v.y), flags, e);
  add_point(Point_2D(cut.x - h * v.x, cut.y - h * v.y), flags);
}

// A corner of less than a right angle gets two points, on the offset lines |d| beyond the vertex,
// 14.14 from it for d = 10. A wider one keeps the single meeting point of the offset lines. b is B
// shifted by a full turn where needed, so that its difference from D is the angle on the side away
// from the offset.
void Construct_offset::add_square_join_(const Point_2D& p, double D, double B, uint32_t flags, int e) {
  const double d = distance_;
  double b = B;
  bool sharp;
  if (d > 0) {
    if (B > D) b = B - 2 * pi;
    sharp = D - b < half_pi;
  } else {
    if (B < D) b = B + 2 * pi;
    sharp = b - D < half_pi;
  }
  if (sharp) {
    const double r = std::sqrt(2.0) * d;
    if (r > 0) {
      add_point(along(p, r, D + 3 * pi / 4), flags, e);
      add_point(along(p, r, b - 3 * pi / 4), flags);
    } else {
      add_point(along(p, r, D + pi / 4), flags, e);
      add_point(along(p, r, b - pi / 4), flags);
    }
  } else {
    const double b2 = D > b ? b + 2 * pi : b;
    add_point(along(p, d / std::fabs(std::sin((b - D) / 2)), (D + b2) / 2), flags, e);
  }
}

void Construct_offset::add_point(const Point_2D& p, uint32_t flags) { offset_pts_.add(Graphic_point(p.x, p.y, flags)); }

// Adds p directly only if the step from the last point runs along the source segment from s to v.
// A step backwards means the segment is too short for the offset, and a fold goes in, to be cut
// out later; a step without progress adds nothing.
void Construct_offset::add_point(const Point_2D& p, uint32_t flags, int e, int depth) {
  if (offset_pts_.size() == 0) {
    add_point(p, flags);
    return;
  }
  const int n = src_pts_.size();
  const Point_2D s = src_pts_[e == 0 ? n - 1 : e - 1].xy(), v = src_pts_[e].xy();
  const Point_2D segment = minus(v, s);
  const Point_2D last = offset_pts_.back().xy();
  const double t = dot(minus(p, last), segment);
  if (t > 0) {
    add_point(p, flags);
    return;
  }
  if (t == 0) return;
  const bool chorded = join_ == Operator_offset::join_bevel || join_ == Operator_offset::join_miter;
  const double d = distance_;
  // With round joins and d = 10, a segment from (0, 0) to (1, 0) between two right turns of 90
  // degrees has its last point at (10, -10) and p at (-9, -10). The last point is 9 past v, so it
  // moves to (10, 0), and (0, -10) follows as a fold. The depth test limits this to one retry.
  if (dot(minus(last, v), segment) > 0 && depth == 0) {
    // The last point already lies past v: move it back to the offset of s on
    // the previous segment, fold over to s's offset on this one and retry.
    const Point_2D r = src_pts_[e >= 2 ? e - 2 : n - 2 + e].xy();
    const double theta = std::atan2(s.y - r.y, s.x - r.x);
    const Point_2D moved = along(s, d, theta - half_pi);
    offset_pts_.back().x = moved.x;
    offset_pts_.back().y = moved.y;
    const Point_2D offset_s = along(s, d, prev_angle_ + half_pi);
    if (chorded) {
      add_point(mid(moved, s), flags);
      add_point(mid(offset_s, s), flags | flag_fold);
      add_point(offset_s, flags);
    } else {
      add_point(offset_s, flags | flag_fold);
    }
    add_point(p, flags, e, depth + 1);
    return;
  }
  // Here p is dropped: the two offsets of v stand in for it, joined by a fold.
  const Point_2D e1 = along(v, d, prev_angle_ + half_pi), e2 = along(v, d, next_angle_ - half_pi);
  add_point(e1, flags);
  if (chorded) {
    add_point(mid(e1, v), flags);
    add_point(mid(e2, v), flags | flag_fold);
    add_point(e2, flags);
  } else {
    add_point(e2, flags | flag_fold);
  }
}

void Construct_offset::add_part(int begin, int end) {
  for (int i = begin; i < end; ++i) {
    const Point_2D p = offset_pts_[i].xy();
    if (i == begin)
      output_->start_path(p);
    else
      output_->line_to(p);
  }
}

// Links the points into a ring without the closing copy and walks round it once, cutting at each
// fold. The point returned by a cut lies ahead of the fold, so every step advances and len steps
// are enough. A fold that cannot be cut leaves the path without an offset.
bool Construct_offset::remove_bad_segs_fast() {
  const int len = offset_pts_.size();
  const int ring = len - 1;
  if (ring < 1) return false;
  for (int i = 0; i < ring; ++i) {
    offset_pts_[i].next = i + 1;
    offset_pts_[i].prev = i - 1;
  }
  offset_pts_[0].prev = ring - 1;
  offset_pts_[ring - 1].next = 0;
  ring_size_ = ring;
  int current = 0;
  for (int step = 0; step < len; ++step) {
    if (offset_pts_[current].flags & flag_fold) {
      current = delete_closed_seg(current);
      if (current == -1) return false;
    } else {
      current = offset_pts_[current].next;
    }
  }
  compress_offset_array(current);
  return true;
}

int Construct_offset::delete_closed_seg(int a) {
  // Pairs of ring segments in order of growing separation around a. The
  // search counts the points still linked, so that the two segments never
  // pass each other around a ring that earlier cuts have shortened.
  // Separation i pairs prev^j(a) with next^(i-j+1)(a), j = 1 … i: both ends
  // step back one point per j, so each separation costs i steps, not i².
  if (ring_size_ <= 3) return -1;
  int first_y = a;
  for (int i = 1; i <= ring_size_ - 3; ++i) {
    first_y = offset_pts_[first_y].next;
    int x = offset_pts_[a].prev, y = first_y;
    for (int j = 1; j <= i; ++j, x = offset_pts_[x].prev, y = offset_pts_[y].prev) {
      // An index stands for the segment that ends at it; folds cannot supply a crossing, as they
      // are to vanish themselves.
      if ((offset_pts_[x].flags & flag_fold) || (offset_pts_[y].flags & flag_fold)) continue;
      const int result = handle_closed_intersection(x, y);
      if (result != -1) {
        // x and y are i + 1 links apart, so i points leave the ring.
        ring_size_ -= i;
        return result;
      }
    }
  }
  return -1;
}

// Joins the segment ending at x to the one ending at y at their crossing: x moves onto it and
// links straight to y, while the points between stay in the array unlinked. Returns y, or -1 with
// nothing changed.
int Construct_offset::handle_closed_intersection(int x, int y) {
  Graphic_point& gx = offset_pts_[x];
  Graphic_point& gy = offset_pts_[y];
  const Point_2D x0 = offset_pts_[gx.prev].xy(), x1 = gx.xy(), y0 = offset_pts_[gy.prev].xy(), y1 = gy.xy();
  if (!sect_graphic_rect(x0, x1, y0, y1)) return -1;
  // Only a crossing where the second segment heads to the offset's own side counts: for a positive
  // distance, to the right of the first.
  if (sign(cross(minus(x1, x0), minus(y1, y0))) == sign(distance_)) return -1;
  Intersection_info info;
  if (!find_intersection(x0, x1, y0, y1, info) || info.end_touch) return -1;
  gx.x = info.x;
  gx.y = info.y;
  gx.next = y;
  gy.prev = x;
  return y;
}

bool Construct_offset::sect_graphic_rect(const Point_2D& p1, const Point_2D& p2, const Point_2D& p3,
                                         const Point_2D& p4) {
  return std::max(p1.x, p2.x) >= std::min(p3.x, p4.x) && std::max(p3.x, p4.x) >= std::min(p1.x, p2.x) &&
         std::max(p1.y, p2.y) >= std::min(p3.y, p4.y) && std::max(p3.y, p4.y) >= std::min(p1.y, p2.y);
}

// Solves p1 + t a = p3 + u b. Segments (0, 0)-(4, 0) and (1, -1)-(1, 3) give t = u = 4 / 16 and
// the point (1, 0). Parallel segments yield nothing, nor does an end of one inside the other; ends
// on ends are reported through end_touch, which the caller refuses.
bool Construct_offset::find_intersection(const Point_2D& p1, const Point_2D& p2, const Point_2D& p3, const Point_2D& p4,
                                         Intersection_info& info) {
  const Point_2D a = minus(p2, p1), b = minus(p4, p3), c = minus(p3, p1);
  const double denominator = cross(a, b);
  if (denominator == 0) return false;
  const double t = cross(c, b) / denominator, u = cross(c, a) / denominator;
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  const bool t_end = t == 0 || t == 1, u_end = u == 0 || u == 1;
  if (t_end != u_end) return false;
  info.t = t;
  info.u = u;
  info.x = p1.x + t * a.x;
  info.y = p1.y + t * a.y;
  info.end_touch = t_end;
  return true;
}

// Rebuilds the array from the links, starting where the indices stop falling, so that the points
// keep the order of the source path for the search for forward runs. The first point is appended
// again as the closing copy.
void Construct_offset::compress_offset_array(int a) {
  while (offset_pts_[a].prev < a) a = offset_pts_[a].prev;
  scratch_.clear();
  int i = a;
  do {
    scratch_.add(offset_pts_[i]);
    i = offset_pts_[i].next;
  } while (i != a);
  scratch_.add(scratch_[0]);
  std::swap(offset_pts_, scratch_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
