// The steps of a label's layout that the placement pass takes for every
// candidate, inline so that the pass runs them without calls and without
// building its Layout_spec and Render_position_ through other units: a
// position's baseline, the render position of a baseline and the footprint
// of a render position. label_layout.cpp builds its functions from them, so
// both give the same results to the last bit.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "labeling/classes/label_class.h"
#include "labeling/families/feature_family.h"
#include "labeling/families/label_family.h"
#include "labeling/layout/label_layout.h"
#include "labeling/placement/footprint.h"
#include "labeling/placement/points.h"
#include "labeling/placement/rect.h"
#include "labeling/placement/render_position.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace Layout_steps {

// How close to an axis (radians, compared with the direction's components)
// a line label's on-screen direction snaps onto it.
constexpr double k_axis_snap = 0.08726646259971647;

// The baselines of line and polygon positions (in label_layout.cpp).
void line_spec(const Label_family& f, std::int32_t p, double fraction, const Points& part, Layout_spec& out);
void polygon_spec(const Label_family& f, const Points& part, Layout_spec& out);

// The octant an offset angle points into: the point position it takes.
inline std::int32_t octant(double angle) {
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
inline const Geometry::Point_2D& point_direction(std::int32_t k) {
  static const std::array<Geometry::Point_2D, 8> directions = [] {
    std::array<Geometry::Point_2D, 8> d;
    d[0] = Geometry::Point_2D(1, 0);
    for (int i = 1; i < 8; ++i)
      d[size_t(i)] = Geometry::Point_2D(std::cos(i * Common::pi / 4), std::sin(i * Common::pi / 4));
    return d;
  }();
  return directions[static_cast<std::size_t>(k)];
}

inline void point_spec(const Label_family& f, std::int32_t p, const Points& part, Layout_spec& out) {
  using Geometry::Point_2D;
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
    p = octant(angle);
  } else {
    direction = point_direction(p);
  }
  const double u = w / 2 * direction.x;
  const double t = w / 2 * direction.y;
  // along, vertical, and the baseline's start as an offset from (u, t) in
  // widths; the end is a width further.
  struct Row {
    std::int32_t along, vertical;
    double start;
  };
  static constexpr Row rows[8] = {{0, 1, 0},  {0, 0, 0},  {1, 0, -0.5}, {2, 0, -1},
                                  {2, 1, -1}, {2, 2, -1}, {1, 2, -0.5}, {0, 2, 0}};
  const Row& row = rows[p];
  out.along = row.along;
  out.vertical = row.vertical;
  out.start = Point_2D(u + row.start * W, t);
  out.end = Point_2D(u + (row.start + 1) * W, t);
}

// calc_layout_spec with a fraction along the line.
inline void spec_at(const Label_family& f, Label_position p, double fraction, const Points& part, Layout_spec& out) {
  out.set_length(f.width(1));
  if (is_point(p)) {
    point_spec(f, p, part, out);
  } else if (is_line(p)) {
    line_spec(f, p, fraction, part, out);
  } else {
    polygon_spec(f, part, out);
  }
}

// calc_layout_spec at the middle of the longest segment.
inline void spec(const Label_family& f, Label_position p, const Points& part, Layout_spec& out) {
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
  spec_at(f, p, fraction, part, out);
}

// calc_layout.
inline void render_position(const Label_family& f, const Layout_spec& spec, const Geometry::Point_2D& r,
                            Label_position p, Render_position_& out) {
  using Geometry::Point_2D;
  const Point_2D d = spec.get_angle();
  Point_2D offset;
  Point_2D e = d;
  bool align_to_map = false;
  if (is_line(p)) {
    Point_2D screen(d.x * r.x - d.y * r.y, d.x * r.y + d.y * r.x);
    snap_to_axis(screen, k_axis_snap);
    e = Point_2D(r.x * screen.x + r.y * screen.y, r.x * screen.y - r.y * screen.x);
    const Point_2D& s = spec.start;
    offset = Point_2D(e.x * s.x + e.y * s.y + f.origin.x, e.x * s.y - e.y * s.x + f.origin.y);
    if (f.label_class->vertical_threshold() > screen.x) {
      e = Point_2D(-e.x, -e.y);
      if (!is_centered(p)) offset = Point_2D(-offset.x, -offset.y);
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
    offset = Point_2D(offset.x + f.origin.x, offset.y + f.origin.y);
  }
  out.set_feature_anchor(spec.anchor);
  out.set_offset(offset);
  out.set_angle(e);
  out.set_align_to_map(align_to_map);
}

// calc_footprint.
inline void footprint(const Geometry::Point_2D& size, const Geometry::Point_2D& origin, double scale, double wrap_width,
                      const Geometry::Point_2D& r, const Render_position_& rp, Footprint& out) {
  using Geometry::Point_2D;
  const Point_2D q((rp.offset().x - origin.x) * scale, (rp.offset().y - origin.y) * scale);
  Point_2D a = rp.angle();
  if (!rp.align_to_map()) a = Point_2D(r.x * a.x + r.y * a.y, r.x * a.y - r.y * a.x);
  const Point_2D& anchor = rp.feature_anchor();
  auto turned = [&](double x, double y) {
    return Point_2D(anchor.x + a.x * x - a.y * y, anchor.y + a.y * x + a.x * y);
  };
  out.rect.assign(turned(q.x, q.y), turned(q.x + size.x * scale, q.y), size.y * scale);
  out.bounds = out.rect.bnds();
  out.normalize_for_wrap_around(wrap_width);
}

}  // namespace Layout_steps
}  // namespace Labeling
}  // namespace Kaldo_pelltide
