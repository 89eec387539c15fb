#include "labeling/layout/label_layout.h"

#include <array>
#include <cmath>

#include "common/numeric_constants.h"
#include "labeling/families/feature_family.h"
#include "labeling/families/label_family.h"
#include "labeling/placement/polygon_label_point.h"
#include "labeling/placement/rect.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

using Geometry::Point_2D;

// How close to an axis (radians, compared with the direction's components)
// a line label's on-screen direction snaps onto it.
constexpr double k_axis_snap = 0.08726646259971647;
constexpr double k_sqrt_half = 0.7071067811865475;

Point_2D add_(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x + b.x, a.y + b.y); }
Point_2D scaled_(const Point_2D& a, double f) { return Point_2D(a.x * f, a.y * f); }

// The octant an offset angle points into: the point position it takes.
std::int32_t octant_(double angle) {
  const double a = normalize_angle(angle);
  if (a == 0) return Point_center_right;
  if (a < Common::half_pi) return Point_above_right;
  if (a == Common::half_pi) return Point_above_center;
  if (a < Common::pi) return Point_above_left;
  if (a == Common::pi) return Point_center_left;
  if (a < Common::three_half_pi) return Point_below_left;
  if (a == Common::three_half_pi) return Point_below_center;
  return Point_below_right;
}

// The direction of point position k of 0 to 7, (cos k pi/4, sin k pi/4) in
// double precision (cos pi/2 is 6.1e-17, not 0), 0 exactly east; computed
// once rather than per candidate.
const Point_2D& point_direction_(std::int32_t k) {
  static const std::array<Point_2D, 8> directions = [] {
    std::array<Point_2D, 8> d;
    d[0] = Point_2D(1, 0);
    for (int i = 1; i < 8; ++i) d[i] = Point_2D(std::cos(i * Common::pi / 4), std::sin(i * Common::pi / 4));
    return d;
  }();
  return directions[static_cast<std::size_t>(k)];
}

void point_layout_(const Label_family& f, std::int32_t p, const Points& part, Layout_spec& out) {
  const double W = f.width(1);
  const double w = f.get_feature_family().width(1);
  out.anchor = part.points.front();
  if (p == Point_center_center) {
    out.along = Layout_spec::along_centred;
    out.vertical = Layout_spec::centred_on_baseline;
    out.start = Point_2D(-W / 2, 0);
    out.end = Point_2D(W / 2, 0);
    return;
  }
  Point_2D direction(1, 0);
  if (p == Point_offset_angle || p == Point_feature_offset_angle) {
    const double angle = p == Point_offset_angle ? f.label_class->offset_angle() : f.offset_angle;
    direction = Point_2D(std::cos(angle), std::sin(angle));
    p = octant_(angle);
  } else {
    direction = point_direction_(p);
  }
  const double u = w / 2 * direction.x;
  const double t = w / 2 * direction.y;
  // along, vertical, and the baseline's start as an offset from (u, t) in
  // widths; the end is a width further.
  struct Row {
    std::int32_t along, vertical;
    double start;
  };
  static const Row rows[8] = {{0, 1, 0}, {0, 0, 0},  {1, 0, -0.5}, {2, 0, -1},
                              {2, 1, -1}, {2, 2, -1}, {1, 2, -0.5}, {0, 2, 0}};
  const Row& row = rows[p];
  out.along = row.along;
  out.vertical = row.vertical;
  out.start = Point_2D(u + row.start * W, t);
  out.end = Point_2D(u + (row.start + 1) * W, t);
}

// The first (or last) segment of non-zero length gives a line's direction
// at its start (or end); a part without length reads as running east.
Point_2D end_direction_(const Points& part, bool at_end) {
  const auto& pts = part.points;
  const std::size_t n = pts.size();
  for (std::size_t k = 1; k < n; ++k) {
    const Point_2D& a = at_end ? pts[n - 1 - k] : pts[k - 1];
    const Point_2D& b = at_end ? pts[n - k] : pts[k];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len != 0) return Point_2D((b.x - a.x) / len, (b.y - a.y) / len);
  }
  return Point_2D(1, 0);
}

void line_layout_(const Label_family& f, std::int32_t p, double fraction, const Points& part, Layout_spec& out) {
  const double W = f.width(1);
  const double H = f.height(1);
  const double w = f.get_feature_family().width(1);
  if (part.points.size() < 2) {
    out.anchor = part.points.front();
    out.along = Layout_spec::along_from_start;
    out.vertical = Layout_spec::bottom_on_baseline;
    const double k = w * 0.5 * k_sqrt_half;
    out.start = Point_2D(k, k);
    out.end = Point_2D(k + W, k);
    return;
  }
  // Per position from Line_above_after: where the anchor is (0 the end, 1
  // along, 2 the start) and the box's centre in the line's frame.
  enum Where { at_end, at_fraction, at_start };
  struct Row {
    Where where;
    double lx;  // in label widths
    int side;   // 1 above, -1 below, 0 centred
  };
  static const Row rows[15] = {
      {at_end, 0.5, 1},  {at_fraction, 0, 1},  {at_start, -0.5, 1},  {at_start, 0.5, 1},  {at_end, -0.5, 1},
      {at_end, 0.5, -1}, {at_fraction, 0, -1}, {at_start, -0.5, -1}, {at_start, 0.5, -1}, {at_end, -0.5, -1},
      {at_end, 0.5, 0},  {at_fraction, 0, 0},  {at_start, -0.5, 0},  {at_start, 0.5, 0},  {at_end, -0.5, 0},
  };
  const Row& row = rows[p - Line_above_after];
  Point_2D d;
  if (row.where == at_start) {
    out.anchor = part.points.front();
    d = end_direction_(part, false);
  } else if (row.where == at_end) {
    out.anchor = part.points.back();
    d = end_direction_(part, true);
  } else {
    position_and_angle_at_distance_along_line(part, part.total_length() * fraction, out.anchor, d);
  }
  const double lx = row.lx * W;
  const double ly = row.side > 0 ? w / 2 : (row.side < 0 ? -(w / 2 + H) : -H / 2);
  const Point_2D n(-d.y, d.x);
  const Point_2D c = add_(scaled_(d, lx), scaled_(n, ly));
  out.start = add_(c, scaled_(d, -W / 2));
  out.end = add_(c, scaled_(d, W / 2));
  out.along = Layout_spec::along_centred;
  out.vertical = Layout_spec::centred_on_baseline;
}

void polygon_layout_(const Label_family& f, const Points& part, Layout_spec& out) {
  if (!(part.cache_flags & Points::label_point_valid)) {
    const Point_2D c = centroid(part.points.begin(), part.points.end());
    if (is_pnt_on_polygon(part.points.begin(), part.points.end(), c)) {
      part.label_point = c;
    } else {
      const auto n = static_cast<std::int32_t>(part.points.size()) - (is_closed(part) ? 1 : 0);
      part.label_point = Internal_convex_hull_generator(part.points, n).find_large_hull();
    }
    part.cache_flags |= Points::label_point_valid;
  }
  const double W = f.width(1);
  out.anchor = part.label_point;
  out.along = Layout_spec::along_centred;
  out.vertical = Layout_spec::centred_on_baseline;
  out.start = Point_2D(-W / 2, 0);
  out.end = Point_2D(W / 2, 0);
}

}  // namespace

double Layout_spec::length() const {
  if (length_ == -1.0) length_ = std::hypot(start.x - end.x, start.y - end.y);
  return length_;
}

Point_2D Layout_spec::get_angle() const {
  if (same_point(start, end)) return Point_2D(0, 0);
  const double len = length();
  return Point_2D((end.x - start.x) / len, (end.y - start.y) / len);
}

void calc_layout_spec(const Label_family& f, Label_position p, double fraction, const Points& part,
                      Layout_spec& out) {
  out.set_length(f.width(1));
  if (is_point(p)) {
    point_layout_(f, p, part, out);
  } else if (is_line(p)) {
    line_layout_(f, p, fraction, part, out);
  } else {
    polygon_layout_(f, part, out);
  }
}

void calc_layout_spec(const Label_family& f, Label_position p, const Points& part, Layout_spec& out) {
  double fraction = 0.5;
  if (is_line(p)) {
    fraction = 0;
    part.ensure_longest_segment();
    const std::int32_t k = part.longest_segment;
    const double total = part.total_length();
    if (k > 0 && total > 0) {
      const double lk = part.lengths[static_cast<std::size_t>(k)];
      fraction = (lk - (lk - part.lengths[static_cast<std::size_t>(k) - 1]) * 0.5) / total;
    }
  }
  calc_layout_spec(f, p, fraction, part, out);
}

void calc_layout(const Label_family& f, const Layout_spec& spec, const Point_2D& r, Label_position p,
                 Render_position_& out) {
  const Point_2D d = spec.get_angle();
  Point_2D offset;
  Point_2D e = d;
  bool align_to_map = false;
  if (is_line(p)) {
    Point_2D screen(d.x * r.x - d.y * r.y, d.x * r.y + d.y * r.x);
    snap_to_axis(screen, k_axis_snap);
    e = Point_2D(r.x * screen.x + r.y * screen.y, r.x * screen.y - r.y * screen.x);
    const Point_2D& s = spec.start;
    offset = add_(Point_2D(e.x * s.x + e.y * s.y, e.x * s.y - e.y * s.x), f.origin);
    if (f.label_class->vertical_threshold() > screen.x) {
      e = scaled_(e, -1);
      if (!is_centered(p)) offset = scaled_(offset, -1);
    }
    align_to_map = true;
  } else {
    Point_2D s = spec.start;
    if (spec.along != Layout_spec::along_from_start) {
      const double len = spec.length();
      const double ratio = len == 0 ? 0 : f.width(1) / len;
      const double t = spec.along == Layout_spec::along_centred ? 0.5 - ratio * 0.5 : 1 - ratio;
      s = Point_2D((1 - t) * spec.start.x + t * spec.end.x, (1 - t) * spec.start.y + t * spec.end.y);
    }
    offset = Point_2D(d.x * s.x + d.y * s.y, d.x * s.y - d.y * s.x);
    if (spec.vertical == Layout_spec::centred_on_baseline) offset.y -= f.height(1) * 0.5;
    if (spec.vertical == Layout_spec::top_on_baseline) offset.y -= f.height(1);
    offset = add_(offset, f.origin);
  }
  out.set_feature_anchor(spec.anchor);
  out.set_offset(offset);
  out.set_angle(e);
  out.set_align_to_map(align_to_map);
}

void calc_footprint(const Label_family& f, double scale, double wrap_width, const Point_2D& rotation,
                    const Render_position_& rp, Footprint& out) {
  calc_footprint(f.size(1), f.origin, scale, wrap_width, rotation, rp, out);
}

void calc_footprint(const Point_2D& size, const Point_2D& origin, double scale, double wrap_width, const Point_2D& r,
                    const Render_position_& rp, Footprint& out) {
  const Point_2D q((rp.offset().x - origin.x) * scale, (rp.offset().y - origin.y) * scale);
  Point_2D a = rp.angle();
  if (!rp.align_to_map()) a = Point_2D(r.x * a.x + r.y * a.y, r.x * a.y - r.y * a.x);
  const Point_2D& anchor = rp.feature_anchor();
  auto turned = [&](double x, double y) { return Point_2D(anchor.x + a.x * x - a.y * y, anchor.y + a.y * x + a.x * y); };
  out.rect.assign(turned(q.x, q.y), turned(q.x + size.x * scale, q.y), size.y * scale);
  out.bounds = out.rect.bnds();
  out.normalize_for_wrap_around(wrap_width);
}

void snap_to_axis(Point_2D& d, double tolerance) {
  if (std::fabs(d.y) < tolerance) {
    d.y = 0;
  } else if (std::fabs(d.x) < tolerance) {
    d.x = 0;
  }
}

bool snap_to_left_to_right(Point_2D& d, double threshold) {
  if (!(d.x < threshold)) return false;
  d = scaled_(d, -1);
  return true;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
