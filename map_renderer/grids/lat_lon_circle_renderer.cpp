/*
 * Draws a fixed set of named parallels and meridians and writes each one's name on its line. The
 * constructor fills two tables; calculate compares the view with the state of the last build,
 * invalidates what has gone stale and hands over to Grid_renderer. calc_intersecting_geographic_
 * then projects the table entries that fall in one geographic envelope and adds lines and names to
 * the sequences. It also records the visible bounds and line scale it built for, which are what
 * the next calculate compares against.
 */
#include "map_renderer/grids/lat_lon_circle_renderer.h"

#include "common/runtime_environment.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// The polar circles and tropics at the obliquity of the ecliptic used here.
constexpr double c_circle_polar_latitude = 66.56222222222222;
constexpr double c_circle_tropic_latitude = 23.43777777777778;
// A view zoomed in this many times since the lines were built rebuilds them.
constexpr double c_circle_rebuild_zoom = 5;

// Without a runtime environment the name comes out empty. The constructor stores the result, so a
// later change of the string resources does not reach an existing renderer.
std::string circle_name(int index) {
  const auto environment = Common::Runtime_environment::query_instance();
  return environment ? environment->string_resources().get(index) : std::string();
}

Geometry::Envelope_2D circle_visible_bounds(const Display_properties& display) {
  Geometry::Point_2D ll;
  Geometry::Point_2D ur;
  display.query_north_aligned_visible_bounds(ll, ur);
  Geometry::Envelope_2D out;
  out.xmin = ll.x;
  out.ymin = ll.y;
  out.xmax = ur.x;
  out.ymax = ur.y;
  return out;
}

// The comparison is exact, so even the smallest pan counts as a change. A NaN bound equals
// nothing, itself included, and so counts as a change too.
bool circle_same_bounds(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b) {
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}
}  // namespace

// make_shared needs a public constructor; the key type is private to the class, which keeps
// outside code from naming it and leads callers through here.
std::shared_ptr<Lat_lon_circle_renderer> Lat_lon_circle_renderer::create(const std::string& name, const Style& style) {
  return std::make_shared<Lat_lon_circle_renderer>(Private_key(), name, style);
}

Lat_lon_circle_renderer::Lat_lon_circle_renderer(Private_key, const std::string& name, const Style& style)
    : Grid_renderer(name, style) {
  using R = Common::String_resources;
  // null marks a circle that follows the renderer's style. It is resolved at build time by
  // style_of, while the Equator and the prime meridian stay solid whatever that style is.
  const auto own = Simple_line_symbol_style::null;
  const auto solid = Simple_line_symbol_style::solid;
  parallels_ = {{c_circle_polar_latitude, circle_name(R::arctic_circle), own},
                {c_circle_tropic_latitude, circle_name(R::tropic_of_cancer), own},
                {0, circle_name(R::equator), solid},
                {-c_circle_tropic_latitude, circle_name(R::tropic_of_capricorn), own},
                {-c_circle_polar_latitude, circle_name(R::antarctic_circle), own}};
  meridians_ = {{0, circle_name(R::prime_meridian), solid}};
}

Lat_lon_circle_renderer::~Lat_lon_circle_renderer() = default;

bool Lat_lon_circle_renderer::calculate(const std::shared_ptr<Display_properties>& display,
                                        Grid_sequences* sequences) {
  if (!display) return false;
  // During an animation the stale checks are skipped unless the update flags ask for them, so the
  // existing lines and names are kept meanwhile.
  if (display->animation_count() == 0 || (update_flags_ & c_update_recalculate_while_animating)) {
    if (!circle_same_bounds(circle_visible_bounds(*display), last_visible_bounds_)) invalidate_(false, true);
    // Lines built at scale 10,000,000 are rebuilt once the scale falls to 2,000,000. Zooming out
    // lowers the ratio and never triggers this, nor does the initial scale of 0.
    if (last_line_scale_ / display->scale() >= c_circle_rebuild_zoom) invalidate_(true, true);
  }
  return Grid_renderer::calculate(display, sequences);
}

void Lat_lon_circle_renderer::calc_intersecting_geographic_(const Geometry::Envelope_2D& env, bool lines, bool labels,
                                                            const std::shared_ptr<Display_properties>& display,
                                                            Grid_sequences* sequences) {
  if (!display || !sequences || !projection_cache_) return;
  using H = Grid_sequences::Horizontal_alignment;
  using V = Grid_sequences::Vertical_alignment;
  Style S = grid_style_;
  const std::shared_ptr<Projection_cache>& cache = projection_cache_;
  const bool pannable = cache->is_pannable();
  // When the view crosses the world edge, an envelope that starts east of longitude 0 leaves out
  // the names of the parallels, so that the pieces of a split view do not all repeat them.
  const bool suppress_parallel_labels = sequences->crosses_world_edge && env.xmin > 0;
  last_visible_bounds_ = circle_visible_bounds(*display);
  const Geometry::Envelope_2D view = last_visible_bounds_;
  std::vector<Geometry::Point_2D> points;
  const auto style_of = [&](const Circle& c) {
    return c.line_style == Simple_line_symbol_style::null ? grid_style_.line_style : c.line_style;
  };
  for (const auto& c : parallels_) {
    if (!(env.ymin <= c.value && c.value <= env.ymax)) continue;
    S.line_style = style_of(c);
    Grid_util::project_and_densify_line_from_wgs84(Geometry::Point_2D(env.xmin, c.value),
                                                   Geometry::Point_2D(env.xmax, c.value), Grid_util::c_cell_tolerance,
                                                   cache, points);
    if (lines && points.size() >= 2) sequences->add_to_buffer(points.data(), static_cast<int>(points.size()), S);
    if (labels && !suppress_parallel_labels) {
      Geometry::Point_2D P;
      if (pannable) {
        P = Grid_util::position_cylindrical_label(display, points, view, 0.5);
      } else {
        // A map that cannot pan gets the name at the middle of the envelope: from -40 to 20
        // degrees it stands at longitude -10.
        Grid_util::from_wgs84((env.xmin + env.xmax) / 2, c.value, P, cache);
      }
      if (!P.is_NAN()) sequences->add_to_buffer(P, c.name, H::center, V::bottom, true, 0, S);
    }
  }
  for (const auto& c : meridians_) {
    if (!(env.xmin <= c.value && c.value <= env.xmax)) continue;
    S.line_style = style_of(c);
    // Around a pole a meridian carries on along the opposite longitude, so that half is drawn as
    // well. For 0 it is 180, which the wrap leaves alone; a table entry of 30 would give 210 and
    // wrap to -150.
    if (lines && pole_type_() != UPS_grid::c_pole_none) {
      double o = c.value + 180;
      if (o > 180) o -= 360;
      Grid_util::project_and_densify_line_from_wgs84(Geometry::Point_2D(o, env.ymin), Geometry::Point_2D(o, env.ymax),
                                                     Grid_util::c_cell_tolerance, cache, points);
      if (points.size() >= 2) sequences->add_to_buffer(points.data(), static_cast<int>(points.size()), S);
    }
    Grid_util::project_and_densify_line_from_wgs84(Geometry::Point_2D(c.value, env.ymin),
                                                   Geometry::Point_2D(c.value, env.ymax), Grid_util::c_cell_tolerance,
                                                   cache, points);
    if (lines && points.size() >= 2) sequences->add_to_buffer(points.data(), static_cast<int>(points.size()), S);
    if (labels) {
      Geometry::Point_2D P;
      if (pannable) {
        P = Grid_util::position_cylindrical_label(display, points, view, 0.7);
      } else {
        Grid_util::from_wgs84(c.value, (env.ymin + env.ymax) / 2, P, cache);
      }
      if (!P.is_NAN()) sequences->add_to_buffer(P, c.name, H::center, V::bottom, true, 0, S);
    }
  }
  // Recorded only when lines are built. If a pass for names alone also stored it, the zoom ratio
  // in calculate would no longer be measured from the lines on screen.
  if (lines) last_line_scale_ = display->scale();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
