// The UPS part of an MGRS level on a polar stereographic map: straight lines
// of constant UPS easting and northing, clipped to where the UTM cells end,
// the 100 km square letters, and easting/northing labels at the finer levels.
#include <cmath>

#include "geometry/model/polygon.h"
#include "map_renderer/grids/geom_util.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/mgrs_grid_renderer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// std::fmod keeps the sign of v, so negative remainders are lifted by m: for v = -30000 and m =
// 100000, fmod gives -30000 and the result is 70000.
double mgrs_polar_mod(double v, double m) {
  const double r = std::fmod(v, m);
  return r < 0 ? r + m : r;
}
}  // namespace

// Works in UPS metres: the view is converted to UPS, lines are indexed there as multiples of the
// spacing, and line ends and label points go back to the map through to_map. Only the two ends of
// a line are converted, which relies on UPS grid lines being straight on the map.
void MGRS_grid_renderer::calc_polar_grid_(const Geometry::Envelope_2D& env, bool lines, bool labels,
                                          Grid_sequences* sequences) {
  if (!polar_grid_ || !polar_grid_->cache() || !projection_cache_ || !zone_grid_ || env.is_empty()) return;
  const std::shared_ptr<Projection_cache>& map_cache = projection_cache_;
  const auto& ups_reference = polar_grid_->cache()->spatial_reference();
  const double s = spacing_;

  const auto polygon = Grid_util::envelope_outline(env);
  const auto converted = map_cache->project_from(ups_reference, polygon);
  // project_from hands back its argument when nothing was converted, so the pointer comparison
  // keeps map coordinates from being read as UPS metres.
  if (!converted || converted == polygon) return;
  Geometry::Envelope_2D E;
  converted->query_envelope(E);
  Geometry::Point_2D ends[4];
  polar_grid_->get_0_180_line(ends[0], ends[1], nullptr);
  polar_grid_->get_90_90_line(ends[2], ends[3], nullptr);
  Geometry::Envelope_2D square;
  for (const auto& p : ends) {
    if (p.is_NAN()) return;
    square.merge(p);
  }
  // From here E is only the part of the view within the UPS square, which bounds the index loops
  // below.
  if (E.is_empty() || !E.intersect(square) || E.is_empty()) return;

  const std::vector<Geometry::Point_2D>& R = polar_grid_->get_projected_extent(zone_grid_, map_cache);
  const auto to_map = [&](const Geometry::Point_2D& ups) {
    Geometry::Point_2D out;
    polar_grid_->ups_to_map(ups, out, map_cache);
    return out;
  };
  // Clipping against R is skipped when all four corners of E map inside it; a corner without a map
  // position forces clipping.
  bool need_clip = false;
  Geometry::Point_2D corners[4];
  E.query_corners(corners);
  for (const auto& corner : corners) {
    const Geometry::Point_2D m = to_map(corner);
    if (m.is_NAN() || !Geom_util::point_in_polygon(R, m)) need_clip = true;
  }

  // Rounding outward covers all of E, so the first and last lines may lie less than one spacing
  // beyond it: with s = 10000 and E.xmin = 2034000, imin is 203 and origin.x becomes 30000.
  const long long imin = static_cast<long long>(std::floor(E.xmin / s));
  const long long imax = static_cast<long long>(std::ceil(E.xmax / s));
  const long long jmin = static_cast<long long>(std::floor(E.ymin / s));
  const long long jmax = static_cast<long long>(std::ceil(E.ymax / s));
  const Geometry::Point_2D origin(mgrs_polar_mod(imin * s, c_hundred_km), mgrs_polar_mod(jmin * s, c_hundred_km));
  int offsets_x[c_max_levels] = {};
  int offsets_y[c_max_levels] = {};
  // An offset counts the steps from imin or jmin to the first line shared with the coarser level.
  // With origin.x = 30000, s = 10000 and a level of 100000 it is 70000 / 10000 = 7, so index 203 +
  // 7 = 210, easting 2100000, takes the 100 km style.
  for (std::size_t k = 0; k < previous_levels_.size(); ++k) {
    const double level = previous_levels_[k].spacing;
    offsets_x[k] = static_cast<int>(mgrs_polar_mod(c_hundred_km - origin.x, level) / s);
    offsets_y[k] = static_cast<int>(mgrs_polar_mod(c_hundred_km - origin.y, level) / s);
  }

  if (lines) {
    const auto add = [&](const Geometry::Point_2D& u0, const Geometry::Point_2D& u1, const Style& style) {
      Geometry::Point_2D a = to_map(u0);
      Geometry::Point_2D b = to_map(u1);
      if (a.is_NAN() || b.is_NAN()) return;
      if (need_clip && !Geom_util::clip(R, a, b)) return;
      sequences->add_to_buffer(a, b, style);
    };
    for (long long k = imin; k <= imax; ++k) {
      // The style is chosen by the index relative to imin, the base from which offsets_x is
      // counted.
      add({k * s, E.ymin}, {k * s, E.ymax}, select_style_(static_cast<int>(k - imin), offsets_x));
    }
    for (long long k = jmin; k <= jmax; ++k) {
      add({E.xmin, k * s}, {E.xmax, k * s}, select_style_(static_cast<int>(k - jmin), offsets_y));
    }
  }
  if (!labels) return;
  if (spacing_ == c_hundred_km) {
    std::vector<Geometry::Point_2D> points;
    for (long long i = imin; i <= imax; ++i) {
      for (long long j = jmin; j <= jmax; ++j) {
        Geometry::Point_2D C(i * s + s / 2, j * s + s / 2);
        Geometry::Point_2D m = to_map(C);
        if (need_clip && (m.is_NAN() || !Geom_util::point_in_polygon(R, m))) {
          // A quarter square toward the pole may still lie inside.
          const double dx = C.x - UPS_grid::c_ups_pole_x;
          const double dy = C.y - UPS_grid::c_ups_pole_y;
          const double sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
          const double sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
          // Shifts along the axis farther from the pole, or along both when equal: dx = 750000, dy
          // = -150000 and s = 100000 move only C.x, leaving dx = 725000.
          if (std::fabs(dx) >= std::fabs(dy)) C.x -= sx * s / 4;
          if (std::fabs(dy) >= std::fabs(dx)) C.y -= sy * s / 4;
          m = to_map(C);
          if (m.is_NAN() || !Geom_util::point_in_polygon(R, m)) continue;
        }
        // Still needed when need_clip is false: centres of the outermost squares may lie beyond E,
        // whose corners alone were tested.
        if (m.is_NAN()) continue;
        points.push_back(m);
      }
    }
    label_100km_(points, points, 3, grid_style_, Grid_sequences::Horizontal_alignment::center,
                 Grid_sequences::Vertical_alignment::center, true, sequences);
    return;
  }
  Node_rows rows;
  for (long long j = jmin; j <= jmax; ++j) {
    std::vector<Geometry::Point_2D> row;
    // Nodes without a map position stay in the row, so that positions i - imin and j - jmin keep
    // matching the offsets.
    for (long long i = imin; i <= imax; ++i) row.push_back(to_map({i * s, j * s}));
    rows.push_back(std::move(row));
  }
  label_axes_geographic_(rows, nullptr, R, origin, label_step_x_, label_step_y_, offsets_x, offsets_y, sequences);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
