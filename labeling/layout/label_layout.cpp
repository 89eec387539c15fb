/*
 * Turns a label position into a baseline, then a render position, then a footprint, mostly by
 * forwarding to the inline Layout_steps; the line and polygon baselines are worked out here. The
 * render position's offset includes the text origin and the footprint subtracts it again, so both
 * steps need the same origin.
 */
#include "labeling/layout/label_layout.h"

#include <cmath>

#include "labeling/families/feature_family.h"
#include "labeling/families/label_family.h"
#include "labeling/layout/label_layout_steps.h"
#include "labeling/placement/polygon_label_point.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

using Geometry::Point_2D;

constexpr double k_sqrt_half = 0.7071067811865475;

Point_2D add_(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x + b.x, a.y + b.y); }
Point_2D scaled_(const Point_2D& a, double f) { return Point_2D(a.x * f, a.y * f); }

// The first (or last) segment of non-zero length gives a line's direction
// at its start (or end); a part without length reads as running east.
Point_2D end_direction_(const Points& part, bool at_end) {
  const auto& pts = part.points;
  const std::size_t n = pts.size();
  for (std::size_t k = 1; k < n; ++k) {
    // Segments are walked inward from the chosen end, but a precedes b in the part, so the result
    // points from start to end either way. For (0,0), (0,0), (3,4) the empty segment is skipped
    // and both ends give (0.6, 0.8).
    const Point_2D& a = at_end ? pts[n - 1 - k] : pts[k - 1];
    const Point_2D& b = at_end ? pts[n - k] : pts[k];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len != 0) return Point_2D((b.x - a.x) / len, (b.y - a.y) / len);
  }
  return Point_2D(1, 0);
}

}  // namespace

void Layout_steps::line_spec(const Label_family& f, std::int32_t p, double fraction, const Points& part,
                             Layout_spec& out) {
  const double W = f.width(1);
  const double H = f.height(1);
  const double w = f.get_feature_family().width(1);
  if (part.points.size() < 2) {
    out.anchor = part.points.front();
    out.along = Layout_spec::along_from_start;
    out.vertical = Layout_spec::bottom_on_baseline;
    // One point has no direction, so the label runs east from the symbol's edge at 45 degrees: a
    // symbol 16 wide gives k = 8 * 0.7071 = 5.66.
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
  // The rows stand in the order of the positions; p must be at most 14 past Line_above_after.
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
  // The baseline is the box's lower edge: with w = 4 and H = 10, above gives 2, below -12 and
  // centred -5, so the boxes span 2 to 12, -12 to -2 and -5 to 5 across the line.
  const double ly = row.side > 0 ? w / 2 : (row.side < 0 ? -(w / 2 + H) : -H / 2);
  const Point_2D n(-d.y, d.x);
  const Point_2D c = add_(scaled_(d, lx), scaled_(n, ly));
  out.start = add_(c, scaled_(d, -W / 2));
  out.end = add_(c, scaled_(d, W / 2));
  out.along = Layout_spec::along_centred;
  out.vertical = Layout_spec::centred_on_baseline;
}

void Layout_steps::polygon_spec(const Label_family& f, const Points& part, Layout_spec& out) {
  // The point is computed once and kept in the part, even through a const reference; code that
  // changes the points must clear the flag or the old point stays in use.
  if (!(part.cache_flags & Points::label_point_valid)) {
    const Point_2D c = centroid(part.points.begin(), part.points.end());
    if (is_pnt_on_polygon(part.points.begin(), part.points.end(), c)) {
      part.label_point = c;
    } else {
      // The hull takes a closed ring without its repeated last point: 5 stored points give n = 4.
      const auto n = static_cast<std::int32_t>(part.points.size()) - (is_closed(part) ? 1 : 0);
      part.label_point = Internal_convex_hull_generator(part.points, n).find_large_hull();
    }
    part.cache_flags |= Points::label_point_valid;
  }
  const double W = f.width(1);
  out.anchor = part.label_point;
  out.along = Layout_spec::along_centred;
  out.vertical = Layout_spec::centred_on_baseline;
  // The baseline passes through the anchor; render_position lowers the box by half its height,
  // which line_spec has already put into its own offset.
  out.start = Point_2D(-W / 2, 0);
  out.end = Point_2D(W / 2, 0);
}

void calc_layout_spec(const Label_family& f, Label_position p, double fraction, const Points& part, Layout_spec& out) {
  Layout_steps::spec_at(f, p, fraction, part, out);
}

void calc_layout_spec(const Label_family& f, Label_position p, const Points& part, Layout_spec& out) {
  Layout_steps::spec(f, p, part, out);
}

void calc_layout(const Label_family& f, const Layout_spec& spec, const Point_2D& r, Label_position p,
                 Render_position_& out) {
  Layout_steps::render_position(f, spec, r, p, out);
}

void calc_footprint(const Label_family& f, double scale, double wrap_width, const Point_2D& rotation,
                    const Render_position_& rp, Footprint& out) {
  Layout_steps::footprint(f.size(1), f.origin, scale, wrap_width, rotation, rp, out);
}

void calc_footprint(const Point_2D& size, const Point_2D& origin, double scale, double wrap_width, const Point_2D& r,
                    const Render_position_& rp, Footprint& out) {
  Layout_steps::footprint(size, origin, scale, wrap_width, r, rp, out);
}

void snap_to_axis(Point_2D& d, double tolerance) {
  // The result is not brought back to unit length: with tolerance 0.1, (0.998, 0.06) becomes
  // (0.998, 0). When both components are small, only y is cleared.
  if (std::fabs(d.y) < tolerance) {
    d.y = 0;
  } else if (std::fabs(d.x) < tolerance) {
    d.x = 0;
  }
}

bool snap_to_left_to_right(Point_2D& d, double threshold) {
  // With threshold 0, (-0.6, 0.8) becomes (0.6, -0.8) while (0, 1) stays; the negated test also
  // leaves a NaN d.x alone.
  if (!(d.x < threshold)) return false;
  d = scaled_(d, -1);
  return true;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
