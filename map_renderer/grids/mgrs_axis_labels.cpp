// The easting and northing labels of the finer MGRS levels: along the grid
// lines at label steps chosen from the view, and where the lines cross axes
// along the screen edges; plus the full designations of the 100 km squares.
#include <cmath>

#include "geometry/core/transformation_2d.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/geom_util.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/mgrs_grid_renderer.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// A view of f = this x width / spacing lines gets label step 1 below 5, 5
// below 10, else 10.
constexpr double c_mgrs_labels_line_share = 0.8;
// Rows shorter than this are always walked.
constexpr int c_mgrs_labels_sampled_row = 6;
// Lookup of the square north-east of a crossing.
constexpr double c_mgrs_labels_lookup_offset = 0.01;

int mgrs_labels_step(double f) {
  if (f < 5) return 1;
  if (f < 10) return 5;
  return 10;
}

double mgrs_labels_geodetic_length(const std::shared_ptr<Geometry::Spatial_reference>& sr, double x0, double y0,
                                   double x1, double y1) {
  try {
    Geometry::Polyline line;
    line.start_path(x0, y0);
    line.line_to(x1, y1);
    return Geometry::Operator_geodetic_length::local()->execute(line, sr, Geometry::Geodetic_curve::Type(0), nullptr);
  } catch (const std::exception&) {
    return std::nan("");
  }
}

Geometry::Point_2D mgrs_labels_apply(const Geometry::Transformation_2D* t, const Geometry::Point_2D& p) {
  return t ? t->transform(p) : p;
}
}  // namespace

bool MGRS_grid_renderer::calc_geographic_labelling_parameters_(const std::shared_ptr<Display_properties>& display,
                                                               int& a, int& b) const {
  if (spacing_ > c_hundred_km - 1 || !display) return false;
  Geometry::Point_2D ll;
  Geometry::Point_2D ur;
  display->query_north_aligned_visible_bounds(ll, ur);
  const double xmid = (ll.x + ur.x) / 2;
  const double ymid = (ll.y + ur.y) / 2;
  double w = ur.x - ll.x;
  double h = ur.y - ll.y;
  const auto sr = projection_cache_ ? projection_cache_->spatial_reference() : nullptr;
  if (sr && sr->get_coordinate_system_type() == Geometry::Spatial_reference::geographic) {
    w = mgrs_labels_geodetic_length(sr, ll.x, ymid, ur.x, ymid);
    h = mgrs_labels_geodetic_length(sr, xmid, ll.y, xmid, ur.y);
  }
  const int step_w = mgrs_labels_step(c_mgrs_labels_line_share * w / spacing_);
  const int step_h = mgrs_labels_step(c_mgrs_labels_line_share * h / spacing_);
  a = b = std::min(step_w, step_h);
  return true;
}

void MGRS_grid_renderer::label_axes_geographic_(const Node_rows& rows,
                                                const std::shared_ptr<Geometry::Transformation_2D>& transformation,
                                                const std::vector<Geometry::Point_2D>& outline,
                                                const Geometry::Point_2D& origin, int a, int b, const int* offsets_x,
                                                const int* offsets_y, Grid_sequences* sequences) const {
  if (rows.empty() || a <= 0 || b <= 0) return;
  using H = Grid_sequences::Horizontal_alignment;
  using V = Grid_sequences::Vertical_alignment;
  const Geometry::Transformation_2D* t = transformation.get();
  const int s = spacing_;
  const int col_off = (((c_hundred_km - static_cast<int>(origin.x)) % c_hundred_km) / s) % a;
  const int row_off = (((c_hundred_km - static_cast<int>(origin.y)) % c_hundred_km) / s) % b;
  const int n = static_cast<int>(rows[0].size());
  std::vector<Geometry::Point_2D> points;
  std::vector<Geometry::Point_2D> lookups;
  for (int c = 0; c < n; ++c) {
    if (c % a != col_off) continue;
    for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
      const Geometry::Point_2D P = mgrs_labels_apply(t, rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)]);
      if (P.is_NAN() || !Geom_util::point_in_polygon(outline, P)) continue;
      const bool row_labelled = j % b == row_off;
      sequences->add_to_buffer(P, modulo_100KM_label_(j * s + static_cast<int>(origin.y), northing_suffix_),
                               row_labelled ? H::left : H::right, row_labelled ? V::bottom : V::center, true, 0,
                               select_style_(j, offsets_y));
      if (row_labelled || (a == 1 && is_finest_level_)) {
        points.push_back(P);
        lookups.emplace_back(P.x + c_mgrs_labels_lookup_offset, P.y + c_mgrs_labels_lookup_offset);
      }
    }
  }
  for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
    if (j % b != row_off) continue;
    const auto& row = rows[static_cast<std::size_t>(j)];
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
      const Geometry::Point_2D P = mgrs_labels_apply(t, row[static_cast<std::size_t>(i)]);
      if (P.is_NAN() || !Geom_util::point_in_polygon(outline, P)) continue;
      sequences->add_to_buffer(P, modulo_100KM_label_(i * s + static_cast<int>(origin.x), easting_suffix_), H::left,
                               i % a == col_off ? V::bottom : V::center, true, 90, select_style_(i, offsets_x));
    }
  }
  if (!points.empty()) {
    label_100km_(points, lookups, 1, coarsest_style_(), H::right, V::bottom, true, sequences);
  }
}

void MGRS_grid_renderer::label_axes_screen_(const Node_rows& rows,
                                            const std::shared_ptr<Geometry::Transformation_2D>& transformation,
                                            const std::vector<Geometry::Point_2D>& outline,
                                            const Geometry::Point_2D& origin, const int* offsets_x,
                                            const int* offsets_y, Grid_sequences* sequences) const {
  if (rows.empty() || !display_properties_) return;
  using H = Grid_sequences::Horizontal_alignment;
  using V = Grid_sequences::Vertical_alignment;
  const Display_properties& dp = *display_properties_;
  const Geometry::Transformation_2D* t = transformation.get();
  const int s = spacing_;
  const float off = static_cast<float>(label_offset_points_ * pixels_per_inch() / points_conversion_factor() *
                                       sequences->label_scale);
  std::vector<Grid_util::Label_axis> horizontal;
  std::vector<Grid_util::Label_axis> vertical;
  bool swapped = false;
  Grid_util::construct_screen_axis_lines(label_mode_, display_properties_, off, horizontal, vertical, swapped);
  const Normalized_extent_2D view = normalized_view_extent(dp);

  // Walks the lines line(0) .. line(count - 1), each of n nodes node(line,
  // k), against axes; see the notes in the loop.
  const auto walk = [&](int count, int n, const auto& node, const std::vector<Grid_util::Label_axis>& axes,
                        float angle, const auto& text_of, const auto& style_of) {
    int h = 0;
    for (int line = 0; line < count; ++line) {
      if (n < 2) continue;
      if (n >= c_mgrs_labels_sampled_row && h == 0) {
        // A line whose first, middle and last nodes all lie away from the
        // view is skipped.
        Geometry::Point_2D p0 = mgrs_labels_apply(t, node(line, 0));
        Geometry::Point_2D p1 = mgrs_labels_apply(t, node(line, n / 2));
        Geometry::Point_2D q1 = p1;
        Geometry::Point_2D q2 = mgrs_labels_apply(t, node(line, n - 1));
        if (!in_view(view, p0, p1) && !in_view(view, q1, q2)) {
          h = 0;
          continue;
        }
      }
      const std::string text = text_of(line);
      int hits = 0;
      for (int k = 0; k + 1 < n; ++k) {
        const Geometry::Point_2D start = mgrs_labels_apply(t, node(line, (h + k) % n));
        const Geometry::Point_2D end = mgrs_labels_apply(t, node(line, (h + k + 1) % n));
        if (start.is_NAN() || end.is_NAN()) continue;
        for (const auto& axis : axes) {
          Geometry::Point_2D at;
          if (!axis.intersect(start, end, at, false)) continue;
          ++hits;
          if (Geom_util::point_in_polygon(outline, at)) {
            sequences->add_to_buffer(at, text, H::center, V::center, true, angle, style_of(line));
          }
          // Neighbouring lines start their search just before this crossing.
          if (hits == 1) h = (h + k + n - 1) % n;
          break;
        }
        if (hits == static_cast<int>(axes.size())) break;
      }
      if (hits == 0) h = 0;
    }
  };
  if (!vertical.empty()) {
    const int n = static_cast<int>(rows[0].size());
    walk(static_cast<int>(rows.size()), n,
         [&](int line, int k) { return rows[static_cast<std::size_t>(line)][static_cast<std::size_t>(k)]; }, vertical,
         swapped ? 90.0f : 0.0f,
         [&](int line) { return modulo_100KM_label_(line * s + static_cast<int>(origin.y), northing_suffix_); },
         [&](int line) -> const Style& { return select_style_(line, offsets_y); });
  }
  if (!horizontal.empty()) {
    const int n = static_cast<int>(rows.size());
    walk(static_cast<int>(rows[0].size()), n,
         [&](int line, int k) { return rows[static_cast<std::size_t>(k)][static_cast<std::size_t>(line)]; },
         horizontal, swapped ? 0.0f : 90.0f,
         [&](int line) { return modulo_100KM_label_(line * s + static_cast<int>(origin.x), easting_suffix_); },
         [&](int line) -> const Style& { return select_style_(line, offsets_x); });
  }

  const double width = dp.window_width();
  const double height = dp.window_height();
  const double o2 = 2.0 * off;
  const auto top = Grid_util::Label_axis::construct({0, 0}, {width, 0}, 0, o2, display_properties_);
  const auto bottom = Grid_util::Label_axis::construct({0, height}, {width, height}, 0, -o2, display_properties_);
  const auto left = Grid_util::Label_axis::construct({0, 0}, {0, height}, o2, 0, display_properties_);
  const auto right = Grid_util::Label_axis::construct({width, 0}, {width, height}, -o2, 0, display_properties_);
  std::vector<Geometry::Point_2D> corners;
  const std::pair<const Grid_util::Label_axis*, const Grid_util::Label_axis*> pairs[] = {
      {&top, &left}, {&top, &right}, {&bottom, &left}, {&bottom, &right}};
  for (const auto& pair : pairs) {
    Geometry::Point_2D at;
    if (pair.first->intersect(*pair.second, at) && Geom_util::point_in_polygon(outline, at)) corners.push_back(at);
  }
  if (!corners.empty()) label_100km_(corners, corners, 1, coarsest_style_(), H::center, V::center, false, sequences);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
