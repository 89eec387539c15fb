/*
 * Two jobs share one way of marking failure, the NaN point. The first projects degrees through the
 * cache and halves a grid line in longitude/latitude, comparing each projected midpoint with its
 * chord, until the map points follow the curve. The second turns screen edges into axes in map
 * coordinates, folded into the central world when the map wraps, and intersects them with grid
 * lines to find label anchors. Callers test for NaN, an empty list or a false return before using
 * a result.
 */
#include "map_renderer/grids/grid_util.h"

#include <cmath>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "map_renderer/view/display_properties.h"
#include "map_renderer/grids/geom_util.h"
#include "map_renderer/grids/projection_cache.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// Recursion bound: a chord halved this often is far below a pixel, and a
// projection that never settles (near a singularity) must still stop.
constexpr int c_max_depth = 24;

// Appends the points after m0, which the caller has already stored, so joints between halves are
// not doubled. Halving happens in degrees and the result is projected, so new points lie on the
// true curve and not on the chord.
void densify_(const Geometry::Point_2D& g0, const Geometry::Point_2D& g1, const Geometry::Point_2D& m0,
              const Geometry::Point_2D& m1, std::vector<Geometry::Point_2D>& out, double tolerance,
              const std::shared_ptr<Projection_cache>& cache, int depth) {
  const Geometry::Point_2D gm((g0.x + g1.x) / 2, (g0.y + g1.y) / 2);
  Geometry::Point_2D mm;
  Grid_util::from_wgs84(gm.x, gm.y, mm, cache);
  // Nothing is appended here, not even a valid m1; the unchanged size is how the calling level
  // learns that the line broke off.
  if (mm.is_NAN()) return;
  const double dx = m0.x - m1.x;
  const double dy = m0.y - m1.y;
  const double d2 = dx * dx + dy * dy;
  // The cross product over the squared length is the midpoint's distance from the chord relative
  // to the chord's length: 2 units off a chord of 1000 gives 0.002, which splits at a tolerance of
  // 0.001. Testing d2 first avoids dividing by zero when both ends coincide; m1 is then accepted
  // as it is.
  if (depth < c_max_depth && d2 > Geom_util::c_epsilon &&
      std::fabs((m0.x - mm.x) * dy - (m0.y - mm.y) * dx) / d2 > tolerance) {
    // A completed first half ends with mm itself, passed down and stored unchanged, so exact
    // comparison works. The size is compared too because an older last point could happen to equal
    // mm.
    const size_t before = out.size();
    densify_(g0, gm, m0, mm, out, tolerance, cache, depth + 1);
    // The first half ended early: the line stops there.
    if (out.empty() || out.size() == before || !(out.back().x == mm.x && out.back().y == mm.y)) return;
    densify_(gm, g1, mm, m1, out, tolerance, cache, depth + 1);
    return;
  }
  out.push_back(m1);
}
}  // namespace

// The eighth point is the middle of the bottom edge; the edge back to the start is left to the
// polygon. For x 0 to 10 and y 0 to 20 the ring begins (0,0), (0,10), (0,20), (5,20).
std::shared_ptr<Geometry::Polygon> Grid_util::envelope_outline(const Geometry::Envelope_2D& env) {
  const double xmid = (env.xmin + env.xmax) / 2;
  const double ymid = (env.ymin + env.ymax) / 2;
  auto polygon = std::make_shared<Geometry::Polygon>();
  polygon->start_path(env.xmin, env.ymin);
  polygon->line_to(env.xmin, ymid);
  polygon->line_to(env.xmin, env.ymax);
  polygon->line_to(xmid, env.ymax);
  polygon->line_to(env.xmax, env.ymax);
  polygon->line_to(env.xmax, ymid);
  polygon->line_to(env.xmax, env.ymin);
  polygon->line_to(xmid, env.ymin);
  return polygon;
}

void Grid_util::from_wgs84(double lon, double lat, Geometry::Point_2D& out,
                           const std::shared_ptr<Projection_cache>& cache) {
  // Longitudes are clamped, not wrapped: 190 becomes 179.9999, not -170. Latitude passes through
  // unchanged.
  if (lon > c_max_lon_degrees) lon = c_max_lon_degrees;
  if (lon < -c_max_lon_degrees) lon = -c_max_lon_degrees;
  out.set_NAN();
  Geometry::Point_2D projected;
  projected.set_NAN();
  if (cache && cache->project_to(c_wgs84_wkid, Geometry::Point_2D(lon, lat), projected)) out = projected;
}

void densify_line_recursive_(const Geometry::Point_2D& g0, const Geometry::Point_2D& g1, const Geometry::Point_2D& m0,
                             const Geometry::Point_2D& m1, std::vector<Geometry::Point_2D>& out, double tolerance,
                             const std::shared_ptr<Projection_cache>& cache) {
  densify_(g0, g1, m0, m1, out, tolerance, cache, 0);
}

void Grid_util::project_and_densify_line_from_wgs84(const Geometry::Point_2D& g0, const Geometry::Point_2D& g1,
                                                    double tolerance, const std::shared_ptr<Projection_cache>& cache,
                                                    std::vector<Geometry::Point_2D>& out) {
  out.clear();
  Geometry::Point_2D m0;
  Geometry::Point_2D m1;
  from_wgs84(g0.x, g0.y, m0, cache);
  from_wgs84(g1.x, g1.y, m1, cache);
  // A null cache also ends here, since it leaves both points NaN; that makes the dereference below
  // valid.
  if (m0.is_NAN() || m1.is_NAN()) return;
  if (cache->is_pannable()) {
    out.push_back(m0);
    out.push_back(m1);
    return;
  }
  out.push_back(m0);
  densify_line_recursive_(g0, g1, m0, m1, out, tolerance, cache);
  // A lone m0 means the very first midpoint failed, so callers get either no points or at least
  // two.
  if (out.size() == 1) out.clear();
}

std::shared_ptr<Geometry::Polyline> Grid_util::project_and_densify_line_from_wgs84(
    const Geometry::Point_2D& g0, const Geometry::Point_2D& g1, double tolerance,
    const std::shared_ptr<Projection_cache>& cache) {
  std::vector<Geometry::Point_2D> points;
  project_and_densify_line_from_wgs84(g0, g1, tolerance, cache, points);
  if (points.size() < 2) return nullptr;
  auto line = std::make_shared<Geometry::Polyline>();
  line->start_path(points[0]);
  for (size_t i = 1; i < points.size(); ++i) line->line_to(points[i]);
  return line;
}

namespace {

// Brings an angle into one positive turn; fmod keeps the sign, so -90 needs the added 360 to
// become 270.
double rotation_in_circle(double r) {
  r = std::fmod(r, 360.0);
  return r < 0 ? r + 360 : r;
}

Geometry::Point_2D to_map(const Display_properties& display, const Geometry::Point_2D& screen) {
  Geometry::Point_2D out;
  out.set_NAN();
  display.display_to_map(&screen, &out, 1);
  return out;
}

// The y where the line a-b reaches x = at.
double y_at_x(const Geometry::Point_2D& a, const Geometry::Point_2D& b, double at) {
  if (b.x == a.x) return a.y;
  return a.y + (at - a.x) * (b.y - a.y) / (b.x - a.x);
}

// The fraction t runs along the axis a0-a1. With extend the crossing may lie beyond s0-s1 but must
// still be on the axis. The point is written before that check, so out may change although the
// result is false.
bool intersect_segment(const Geometry::Point_2D& a0, const Geometry::Point_2D& a1, const Geometry::Point_2D& s0,
                       const Geometry::Point_2D& s1, Geometry::Point_2D& out, bool extend) {
  if (a0.is_NAN()) return false;
  double t = 0;
  bool on_axis = false;
  bool on_segment = false;
  if (!Geom_util::intersect_infinite(a0, a1, s0, s1, t, on_axis, on_segment)) return false;
  out = Geometry::Point_2D(a0.x + t * (a1.x - a0.x), a0.y + t * (a1.y - a0.y));
  return on_axis && (on_segment || extend);
}

}  // namespace

Grid_util::Label_axis Grid_util::Label_axis::construct(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                                                       double dx, double dy,
                                                       const std::shared_ptr<Display_properties>& dp) {
  Label_axis axis;
  const Display_properties& display = *dp;
  // Axis points count down from the top edge, as on the host's screen; the
  // display counts up from the bottom.
  const double height = display.window_height();
  // With a height of 600, a top axis (y = 0) moved by dy = 10 is converted at display y 590.
  Geometry::Point_2D m0 = to_map(display, Geometry::Point_2D(a.x + dx, height - (a.y + dy)));
  Geometry::Point_2D m1 = to_map(display, Geometry::Point_2D(b.x + dx, height - (b.y + dy)));
  axis.p0 = m0;
  axis.p1 = m1;
  const double w = display.world_width();
  if (!display.wrap_around() || !(w > 0)) return axis;
  // The index of the world copy holding each end, with copy 0 centred on x = 0: for w = 360, x =
  // 190 gives 1 and folds to -170.
  const double k0 = std::floor((m0.x + w / 2) / w);
  const double k1 = std::floor((m1.x + w / 2) / w);
  if (k0 == k1) {
    axis.p0.x -= k0 * w;
    axis.p1.x -= k0 * w;
    return axis;
  }
  m0.x -= k0 * w;
  m1.x -= k1 * w;
  const double j = w / 2 - 1e-8;
  // The ends lie in different copies, so the axis leaves through one side (r) and re-enters at the
  // other (q). For w = 360 and ends at 170 and 190, the folded ends are 170 and -170, r is just
  // under 180 and q just above -180. The small inset keeps both cut points inside the central
  // world.
  const double q = m0.x > m1.x ? -j : j;
  const double r = -q;
  Geometry::Point_2D mm =
      to_map(display, Geometry::Point_2D((a.x + b.x) / 2 + dx, height - ((a.y + b.y) / 2 + dy)));
  const double km = std::floor((mm.x + w / 2) / w);
  mm.x -= km * w;
  // The seam's y comes from the screen midpoint and whichever end shares its world copy; joining
  // the two folded ends directly would draw a line across the whole world.
  const double split = km == k0 ? y_at_x(m0, mm, r) : y_at_x(mm, m1, q);
  axis.p0 = m0;
  axis.p1 = Geometry::Point_2D(r, split);
  axis.p2 = m1;
  axis.p3 = Geometry::Point_2D(q, split);
  return axis;
}

bool Grid_util::Label_axis::intersect(const Geometry::Point_2D& s0, const Geometry::Point_2D& s1,
                                      Geometry::Point_2D& out, bool extend) const {
  return intersect_segment(p0, p1, s0, s1, out, extend) || intersect_segment(p2, p3, s0, s1, out, extend);
}

// Missing segments of the other axis must be skipped here, because the segment test checks just
// its own axis for NaN.
bool Grid_util::Label_axis::intersect(const Label_axis& other, Geometry::Point_2D& out) const {
  return (!other.p0.is_NAN() && intersect(other.p0, other.p1, out, false)) ||
         (!other.p2.is_NAN() && intersect(other.p2, other.p3, out, false));
}

Geometry::Point_2D Grid_util::position_cylindrical_label(const std::shared_ptr<Display_properties>& dp,
                                                         const std::vector<Geometry::Point_2D>& line,
                                                         const Geometry::Envelope_2D& view, double f) {
  const Display_properties& display = *dp;
  Geometry::Point_2D none;
  none.set_NAN();
  if (line.size() != 2) return none;
  if (display.rotation() != 0) {
    // e is 0 at multiples of 90 degrees and 1 halfway between, and blends f towards 0.5. At a
    // rotation of 30 or 60 with f = 0.1, e is 2/3 and f becomes about 0.37.
    const double c = std::fmod(rotation_in_circle(display.rotation()), 90.0);
    const double e = (c > 45 ? 90 - c : c) / 45;
    f = 0.5 * e + (1 - e) * f;
  }
  // The line supplies its fixed coordinate and the screen point the one along it, so view is not
  // consulted and the label may lie beyond the line's ends.
  if (display.wrap_around()) {
    const Geometry::Point_2D m =
        to_map(display, Geometry::Point_2D(f * display.window_width(), f * display.window_height()));
    Geometry::Point_2D out = line[0];
    if (line[0].x == line[1].x) {
      out.y = m.y;
    } else {
      out.x = m.x;
    }
    return out;
  }
  // Copies, because clipping moves the ends; f then counts along the visible part, not the whole
  // line.
  Geometry::Point_2D a = line[0];
  Geometry::Point_2D b = line[1];
  if (view.clip_line(a, b) == 0) return none;
  return Geometry::Point_2D((1 - f) * a.x + f * b.x, (1 - f) * a.y + f * b.y);
}

// Axes are appended without clearing, and the exchange at the end swaps whole lists, so both
// should arrive empty. The bit for labels along the lines adds no axis.
void Grid_util::construct_screen_axis_lines(int style, const std::shared_ptr<Display_properties>& display, float offset,
                                            std::vector<Label_axis>& horizontal, std::vector<Label_axis>& vertical,
                                            bool& swapped) {
  const double width = display->window_width();
  const double height = display->window_height();
  const Geometry::Point_2D c0(0, 0);
  const Geometry::Point_2D c1(0, height);
  const Geometry::Point_2D c2(width, height);
  const Geometry::Point_2D c3(width, 0);
  if (style & grid_axes_top) horizontal.push_back(Label_axis::construct(c0, c3, 0, offset, display));
  if (style & grid_axes_horizontal_centre) horizontal.push_back(Label_axis::construct(c0, c3, 0, height / 2, display));
  if (style & grid_axes_bottom) horizontal.push_back(Label_axis::construct(c1, c2, 0, -offset, display));
  if (style & grid_axes_left) vertical.push_back(Label_axis::construct(c0, c1, offset, 0, display));
  if (style & grid_axes_vertical_centre) vertical.push_back(Label_axis::construct(c0, c1, width / 2, 0, display));
  if (style & grid_axes_right) vertical.push_back(Label_axis::construct(c3, c2, -offset, 0, display));
  const double r = rotation_in_circle(display->rotation());
  // The bounds are exclusive: exactly 45 degrees keeps the lists as they are, while -90,
  // normalised to 270, exchanges them.
  swapped = (r > 45 && r < 135) || (r > 225 && r < 315);
  if (swapped) horizontal.swap(vertical);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
