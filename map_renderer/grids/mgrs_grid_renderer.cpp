#include "map_renderer/grids/mgrs_grid_renderer.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "common/runtime_environment.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/geom_util.h"
#include "map_renderer/grids/grid_cell.h"
#include "map_renderer/grids/grid_util.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/grids/utm_grid.h"
#include "map_renderer/grids/utm_math.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// A 100 km square whose diagonal is this narrow in x gets no label.
constexpr double c_mgrs_degenerate_diagonal = 2.220446049250313e-16;
// The identifier of a square is looked up this far along its diagonal.
constexpr double c_mgrs_lookup_fraction = 0.01;

char mgrs_suffix(int index, char fallback) {
  const auto environment = Common::Runtime_environment::query_instance();
  if (!environment) return fallback;
  const std::string& text = environment->string_resources().get(index);
  return text.empty() ? fallback : text[0];
}

// Zone and band range of a column: the longitudes of band_lo's cell (its
// Norway and Svalbard exceptions) from band_lo's south to band_hi's north.
Geometry::Envelope_2D mgrs_column_extent(int zone, char band_lo, char band_hi) {
  double west = 0;
  double south = 0;
  double east = 0;
  double north = 0;
  UTM_grid::cell_extent(zone, band_lo, west, south, east, north);
  double w2 = 0;
  double s2 = 0;
  double e2 = 0;
  double top = 0;
  UTM_grid::cell_extent(zone, band_hi, w2, s2, e2, top);
  return Geometry::Envelope_2D(west, south, east, top);
}

Geometry::Envelope_2D mgrs_cell_extent(int zone, char band) { return mgrs_column_extent(zone, band, band); }

Geometry::Point_2D mgrs_apply(const Geometry::Transformation_2D* t, const Geometry::Point_2D& p) {
  return t ? t->transform(p) : p;
}

bool mgrs_strictly_inside(const Geometry::Envelope_2D& e, const Geometry::Point_2D& p) {
  return p.x > e.xmin && p.x < e.xmax && p.y > e.ymin && p.y < e.ymax;
}
}  // namespace

std::shared_ptr<MGRS_grid_renderer> MGRS_grid_renderer::create(const std::string& name,
                                                               const std::shared_ptr<UTM_grid>& zone_grid,
                                                               const std::shared_ptr<UPS_grid>& polar_grid,
                                                               const Style& style, int spacing,
                                                               const std::shared_ptr<MGRS_grid_renderer>& parent) {
  return std::make_shared<MGRS_grid_renderer>(Private_key(), name, zone_grid, polar_grid, style, spacing, parent);
}

MGRS_grid_renderer::MGRS_grid_renderer(Private_key, const std::string& name, const std::shared_ptr<UTM_grid>& zone_grid,
                                       const std::shared_ptr<UPS_grid>& polar_grid, const Style& style, int spacing,
                                       const std::shared_ptr<MGRS_grid_renderer>& parent)
    : Grid_renderer(name, style), parent_(parent), zone_grid_(zone_grid), polar_grid_(polar_grid), spacing_(spacing) {
  for (const MGRS_grid_renderer* level = parent_.get(); level != nullptr && previous_levels_.size() < c_max_levels;
       level = level->parent_.get()) {
    previous_levels_.push_back(
        {level->spacing_, spacing_ > 0 ? level->spacing_ / spacing_ : 1, level->style(), level->style_version()});
  }
  if (is_polar_grid_()) label_mode_ = grid_axes_along_lines;
  easting_suffix_ = mgrs_suffix(Common::String_resources::mgrs_easting, 'e');
  northing_suffix_ = mgrs_suffix(Common::String_resources::mgrs_northing, 'n');
}

MGRS_grid_renderer::~MGRS_grid_renderer() = default;

bool MGRS_grid_renderer::is_polar_grid_() const {
  return polar_grid_ && polar_grid_->pole_type() != UPS_grid::c_pole_none;
}

void MGRS_grid_renderer::get_xydomain_(Geometry::Envelope_2D& out) {
  if (projection_cache_) UTM_grid::get_projected_xydomain(out, projection_cache_);
}

void MGRS_grid_renderer::apply_properties(const Grid_property_map& properties) {
  if (!is_polar_grid_()) {
    grid_property_as_int(properties, grid_property_mgrs_label_mode, label_mode_);
    grid_property_as_float(properties, grid_property_mgrs_label_offset_points, label_offset_points_);
  }
  grid_property_as_int(properties, grid_property_mgrs_label_digits_mode, label_digits_mode_);
  Grid_renderer::apply_properties(properties);
}

bool MGRS_grid_renderer::calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) {
  if (!display) return false;
  bool invalidated = false;
  std::size_t i = 0;
  for (const MGRS_grid_renderer* level = parent_.get(); level != nullptr && i < previous_levels_.size();
       level = level->parent_.get(), ++i) {
    const int version = level->style_version();
    if (version != previous_levels_[i].style_version) {
      invalidate_(true, true);
      previous_levels_[i].style_version = version;
      previous_levels_[i].style = level->style();
      invalidated = true;
      break;
    }
  }
  if (spacing_ < c_hundred_km && !invalidated) {
    const bool labels_visible = grid_style_.labels_in_range(display->scale());
    if ((label_mode_ & grid_axes_along_lines) && labels_visible) {
      int a = label_step_x_;
      int b = label_step_y_;
      calc_geographic_labelling_parameters_(display, a, b);
      if (a != label_step_x_ || b != label_step_y_) invalidate_(false, true);
    }
    if (label_mode_ >= 2 && labels_visible && !same_extent(normalized_view_extent(*display), label_extent_)) {
      invalidate_(false, true);
    }
  }
  return Grid_renderer::calculate(display, sequences);
}

void MGRS_grid_renderer::draw(const std::shared_ptr<HAL::Device>& device,
                              const std::shared_ptr<Display_properties>& display, const Grid_sequences* sequences) {
  if (display) {
    calc_geographic_labelling_parameters_(display, label_step_x_, label_step_y_);
    label_extent_ = normalized_view_extent(*display);
  }
  Grid_renderer::draw(device, display, sequences);
}

void MGRS_grid_renderer::calc_intersecting_map_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b,
                                                bool lines, bool labels,
                                                const std::shared_ptr<Display_properties>& display,
                                                Grid_sequences* sequences) {
  display_properties_ = display;
  const bool polar = is_polar_grid_();
  if (spacing_ > c_hundred_km - 1 || lines || !labels || polar) {
    axis_label_params_.clear();
    record_axis_params_ = !polar;
    Grid_renderer::calc_intersecting_map_(a, b, lines, labels, display, sequences);
    if (polar) calc_polar_grid_(a, lines, labels, sequences);
    record_axis_params_ = false;
  } else {
    for (const auto& p : axis_label_params_) {
      if (label_mode_ & grid_axes_along_lines) {
        label_axes_geographic_(p.rows, p.transformation, p.outline, p.origin, p.label_step_a, p.label_step_b,
                               p.offsets_x, p.offsets_y, sequences);
      }
      if (label_mode_ >= 2) {
        label_axes_screen_(p.rows, p.transformation, p.outline, p.origin, p.offsets_x, p.offsets_y, sequences);
      }
    }
  }
  display_properties_.reset();
}

void MGRS_grid_renderer::calc_intersecting_geographic_(const Geometry::Envelope_2D& env, bool lines, bool labels,
                                                       const std::shared_ptr<Display_properties>& display,
                                                       Grid_sequences* sequences) {
  if (!sequences || !projection_cache_ || !zone_grid_) return;
  const std::shared_ptr<Projection_cache>& cache = projection_cache_;
  int a = 1;
  int b = 1;
  calc_geographic_labelling_parameters_(display, a, b);
  int zmin = 0;
  int zmax = 0;
  char bmin = 0;
  char bmax = 0;
  if (!zone_grid_->intersecting_cells(env.xmin, env.ymin, env.xmax, env.ymax, zmin, zmax, bmin, bmax)) return;

  Grid_cell reference;
  Node_rows reference_rows;
  Geometry::Point_2D reference_origin;
  if (zmax - zmin > 1) {
    for (int z = zmin + 1; z <= zmax - 1; ++z) {
      if (!zone_grid_->can_coalesce_bands(z, bmin, bmax)) continue;
      zone_grid_->get_coalesced_cell(z, bmin, bmax, cache, reference);
      if (!reference.has_straight_edges) {
        reference = Grid_cell();
        continue;
      }
      Geometry::Envelope_2D visible = mgrs_column_extent(z, bmin, bmax);
      if (!visible.intersect(env) || visible.is_empty()) continue;
      calc_utm_zone_grid_points_(z, 6.0 * z - 183, visible, reference_rows, reference_origin);
      break;
    }
  }
  const auto identity = std::shared_ptr<Geometry::Transformation_2D>();
  for (int z = zmin; z <= zmax; ++z) {
    for (char band = bmin; band <= bmax; ++band) {
      if (!zone_grid_->is_valid(z, band)) continue;
      if (zone_grid_->can_coalesce_bands(z, bmin, bmax)) {
        Grid_cell column;
        zone_grid_->get_coalesced_cell(z, bmin, bmax, cache, column);
        if (!reference.outline.empty() && column.has_straight_edges && !reference_rows.empty()) {
          Geometry::Point_2D from[4];
          Geometry::Point_2D to[4];
          reference.corners(from);
          column.corners(to);
          auto transformation = std::make_shared<Geometry::Transformation_2D>();
          if (transformation->set_from_two_triangles(from, to)) {
            calc_utm_grid_(reference_rows, transformation, column, reference_origin, a, b, lines, labels, sequences);
          }
        } else if (!column.outline.empty()) {
          Geometry::Envelope_2D visible = mgrs_column_extent(z, bmin, bmax);
          Node_rows rows;
          Geometry::Point_2D origin;
          if (visible.intersect(env) && !visible.is_empty() &&
              calc_utm_zone_grid_points_(z, 6.0 * z - 183, visible, rows, origin)) {
            calc_utm_grid_(rows, identity, column, origin, a, b, lines, labels, sequences);
          }
        }
        break;
      }
      const Grid_cell& cell = zone_grid_->get_projected_cell(z, band, cache);
      if (cell.outline.empty()) continue;
      Geometry::Envelope_2D visible = mgrs_cell_extent(z, band);
      Node_rows rows;
      Geometry::Point_2D origin;
      if (visible.intersect(env) && !visible.is_empty() &&
          calc_utm_zone_grid_points_(z, 6.0 * z - 183, visible, rows, origin)) {
        calc_utm_grid_(rows, identity, cell, origin, a, b, lines, labels, sequences);
      }
    }
  }
}

bool MGRS_grid_renderer::calc_utm_zone_grid_points_(int zone, double lambda0, const Geometry::Envelope_2D& V,
                                                    Node_rows& rows, Geometry::Point_2D& origin) {
  rows.clear();
  if (!projection_cache_ || V.is_empty()) return false;
  const double s = spacing_;
  const bool north = V.ymin >= 0;
  const bool south = V.ymax <= 0;
  const bool west = V.xmax <= lambda0;
  const bool east = V.xmin >= lambda0;
  const double ref_lat = north ? V.ymin : (south ? V.ymax : 0);
  const double ref_lon = west ? V.xmax : (east ? V.xmin : lambda0);
  Geometry::Point_2D p0;
  LatLonToUTM(zone, ref_lat, ref_lon, p0);
  const double x0 = std::trunc(p0.x / s) * s;
  const double y0 = std::trunc(p0.y / s) * s;
  Geometry::Point_2D pa;
  Geometry::Point_2D pb;
  LatLonToUTM(zone, V.ymin, ref_lon, pa);
  LatLonToUTM(zone, V.ymax, ref_lon, pb);
  long long rmin = 0;
  long long rmax = 0;
  double column_lat = 0;
  if (north || south) {
    const long long n = static_cast<long long>(std::ceil(std::fabs(pa.y - pb.y) / s)) + 1;
    rmin = north ? 0 : -n;
    rmax = north ? n : 0;
    column_lat = north ? V.ymin : V.ymax;
  } else {
    rmin = -(static_cast<long long>(std::ceil(-pa.y / s)) + 1);
    rmax = static_cast<long long>(std::ceil(pb.y / s)) + 1;
  }
  Geometry::Point_2D w0;
  Geometry::Point_2D e0;
  LatLonToUTM(zone, column_lat, V.xmin, w0);
  LatLonToUTM(zone, column_lat, V.xmax, e0);
  long long cmin = 0;
  long long cmax = 0;
  if (west || east) {
    const long long n = static_cast<long long>(std::ceil(std::fabs(w0.x - e0.x) / s)) + 1;
    cmin = west ? -n : 0;
    cmax = west ? 0 : n;
  } else {
    cmin = -(static_cast<long long>(std::ceil(-w0.x / s)) + 1);
    cmax = static_cast<long long>(std::ceil(e0.x / s)) + 1;
  }
  const long long row_count = rmax - rmin + 1;
  const long long column_count = cmax - cmin + 1;
  // A view far larger than its level cannot be drawn usefully; the scale
  // ranges keep such views away, this keeps memory bounded if they do not.
  if (row_count <= 0 || column_count <= 0 || row_count * column_count > 4000000) return false;
  rows.assign(static_cast<std::size_t>(row_count), std::vector<Geometry::Point_2D>(static_cast<std::size_t>(column_count)));
  for (long long r = 0; r < row_count; ++r) {
    auto& row = rows[static_cast<std::size_t>(r)];
    for (long long c = 0; c < column_count; ++c) {
      double lat = 0;
      double lon = 0;
      UTMToLatLon(zone, x0 + (cmin + c) * s, y0 + (rmin + r) * s, lat, lon);
      if (lon > Grid_util::c_max_lon_degrees) lon = Grid_util::c_max_lon_degrees;
      if (lon < -Grid_util::c_max_lon_degrees) lon = -Grid_util::c_max_lon_degrees;
      row[static_cast<std::size_t>(c)] = Geometry::Point_2D(lon, lat);
    }
    if (!projection_cache_->project_to(Grid_util::c_wgs84_wkid, row.data(), static_cast<int>(row.size()))) {
      for (auto& p : row) p.set_NAN();
    }
  }
  const auto wrap = [](long long v) {
    long long m = v % c_hundred_km;
    return static_cast<double>(m < 0 ? m + c_hundred_km : m);
  };
  origin = Geometry::Point_2D(wrap(static_cast<long long>(x0 + cmin * s)), wrap(static_cast<long long>(y0 + rmin * s)));
  return true;
}

void MGRS_grid_renderer::level_offsets_(const Geometry::Point_2D& origin, int* offsets_x, int* offsets_y) const {
  for (int i = 0; i < c_max_levels; ++i) {
    offsets_x[i] = 0;
    offsets_y[i] = 0;
  }
  for (std::size_t i = 0; i < previous_levels_.size(); ++i) {
    const int level_spacing = previous_levels_[i].spacing;
    if (level_spacing <= 0 || spacing_ <= 0) continue;
    offsets_x[i] = ((c_hundred_km - static_cast<int>(origin.x)) % level_spacing) / spacing_;
    offsets_y[i] = ((c_hundred_km - static_cast<int>(origin.y)) % level_spacing) / spacing_;
  }
}

const Grid_renderer::Style& MGRS_grid_renderer::select_style_(int k, const int* offsets, int& level) const {
  level = -1;
  for (int i = static_cast<int>(previous_levels_.size()) - 1; i >= 0; --i) {
    const auto& previous = previous_levels_[static_cast<std::size_t>(i)];
    if (previous.ratio > 0 && k % previous.ratio == offsets[i] && previous.style.lines_visible) {
      level = i;
      return previous.style;
    }
  }
  return grid_style_;
}

const Grid_renderer::Style& MGRS_grid_renderer::select_style_(int k, const int* offsets) const {
  int level = -1;
  return select_style_(k, offsets, level);
}

const Grid_renderer::Style& MGRS_grid_renderer::coarsest_style_() const {
  return previous_levels_.empty() ? grid_style_ : previous_levels_.back().style;
}

void MGRS_grid_renderer::clip_and_add_to_buffer_(Geometry::Point_2D a, Geometry::Point_2D b, const Grid_cell& cell,
                                                 const Style& style, Grid_sequences* sequences) const {
  if (a.is_NAN() || b.is_NAN()) return;
  if (cell.is_rectangle) {
    if (cell.extent.clip_line(a, b) == 0) return;
  } else if (!Geom_util::clip(cell.outline, a, b)) {
    return;
  }
  sequences->add_to_buffer(a, b, style);
}

void MGRS_grid_renderer::calc_utm_grid_(const Node_rows& rows,
                                        const std::shared_ptr<Geometry::Transformation_2D>& transformation,
                                        const Grid_cell& cell, const Geometry::Point_2D& origin, int a, int b,
                                        bool lines, bool labels, Grid_sequences* sequences) {
  const bool hundred_km = labels && spacing_ == c_hundred_km;
  int offsets_x[c_max_levels];
  int offsets_y[c_max_levels];
  level_offsets_(origin, offsets_x, offsets_y);
  const Geometry::Transformation_2D* t = transformation.get();
  std::vector<Geometry::Point_2D> points;
  std::vector<Geometry::Point_2D> lookups;
  if (rows.size() >= 2) {
    const int last = static_cast<int>(rows.size()) - 1;
    for (int j = 1; j <= last; ++j) {
      const auto& row = rows[static_cast<std::size_t>(j)];
      const auto& below = rows[static_cast<std::size_t>(j - 1)];
      const int n = static_cast<int>(row.size());
      for (int i = 0; i + 1 < n; ++i) {
        const Geometry::Point_2D A = mgrs_apply(t, row[static_cast<std::size_t>(i)]);
        const Geometry::Point_2D B = mgrs_apply(t, below[static_cast<std::size_t>(i)]);
        const Geometry::Point_2D C = mgrs_apply(t, below[static_cast<std::size_t>(i + 1)]);
        const Geometry::Point_2D D = mgrs_apply(t, row[static_cast<std::size_t>(i + 1)]);
        if (lines) {
          clip_and_add_to_buffer_(A, B, cell, select_style_(i, offsets_x), sequences);
          clip_and_add_to_buffer_(B, C, cell, select_style_(j - 1, offsets_y), sequences);
          if (j == last) clip_and_add_to_buffer_(A, D, cell, grid_style_, sequences);
        }
        if (hundred_km && !A.is_NAN() && !B.is_NAN() && !C.is_NAN() && !D.is_NAN()) {
          Geometry::Point_2D cb = B;
          Geometry::Point_2D cc = C;
          bool clipped = true;
          if (cell.is_rectangle) {
            clipped = cell.extent.clip_line(cb, cc) != 0;
          } else {
            clipped = Geom_util::clip(cell.outline, cb, cc);
          }
          if (!clipped) {
            cb = B;
            cc = C;
          }
          Geometry::Point_2D label;
          Geometry::Point_2D lookup;
          Geometry::Point_2D end0;
          Geometry::Point_2D end1;
          if (clipped && cb.x == B.x && cb.y == B.y) {
            end0 = A;
            end1 = cc;
            label = Geometry::Point_2D((A.x + cc.x) / 2, (A.y + cc.y) / 2);
            lookup = Geometry::Point_2D(cc.x + c_mgrs_lookup_fraction * (A.x - cc.x),
                                        cc.y + c_mgrs_lookup_fraction * (A.y - cc.y));
          } else {
            end0 = cb;
            end1 = D;
            label = Geometry::Point_2D((cb.x + D.x) / 2, (cb.y + D.y) / 2);
            lookup = Geometry::Point_2D(cb.x + c_mgrs_lookup_fraction * (D.x - cb.x),
                                        cb.y + c_mgrs_lookup_fraction * (D.y - cb.y));
          }
          if (std::fabs(end0.x - end1.x) <= c_mgrs_degenerate_diagonal) continue;
          if (!mgrs_strictly_inside(cell.extent, label) || !mgrs_strictly_inside(cell.extent, lookup)) continue;
          if (!cell.is_rectangle && (!Geom_util::point_in_polygon(cell.outline, label) ||
                                     !Geom_util::point_in_polygon(cell.outline, lookup))) {
            continue;
          }
          points.push_back(label);
          lookups.push_back(lookup);
        }
      }
      if (lines && n >= 1) {
        clip_and_add_to_buffer_(mgrs_apply(t, row[static_cast<std::size_t>(n - 1)]),
                                mgrs_apply(t, below[static_cast<std::size_t>(n - 1)]), cell, grid_style_, sequences);
      }
    }
  }
  if (hundred_km && !points.empty()) {
    label_100km_(points, lookups, 2, grid_style_, Grid_sequences::Horizontal_alignment::center,
                 Grid_sequences::Vertical_alignment::center, true, sequences);
  }
  if (labels && !hundred_km) {
    if (record_axis_params_) {
      Axis_label_params params;
      params.rows = rows;
      params.transformation = transformation;
      params.outline = cell.outline;
      params.origin = origin;
      params.label_step_a = a;
      params.label_step_b = b;
      for (int i = 0; i < c_max_levels; ++i) {
        params.offsets_x[i] = offsets_x[i];
        params.offsets_y[i] = offsets_y[i];
      }
      axis_label_params_.push_back(std::move(params));
    }
    if (label_mode_ & grid_axes_along_lines) {
      label_axes_geographic_(rows, transformation, cell.outline, origin, a, b, offsets_x, offsets_y, sequences);
    }
    if (label_mode_ >= 2) label_axes_screen_(rows, transformation, cell.outline, origin, offsets_x, offsets_y, sequences);
  }
}

void MGRS_grid_renderer::label_100km_(const std::vector<Geometry::Point_2D>& points,
                                      const std::vector<Geometry::Point_2D>& lookups, int kind, const Style& style,
                                      Grid_sequences::Horizontal_alignment h, Grid_sequences::Vertical_alignment v,
                                      bool screen_aligned, Grid_sequences* sequences) const {
  if (!projection_cache_ || points.empty() || points.size() != lookups.size()) return;
  const auto& sr = projection_cache_->spatial_reference();
  if (!sr) return;
  std::vector<std::string> texts;
  try {
    texts = sr->to_military_grid(Geometry::mgrs_automatic, 0, false, false, lookups);
  } catch (const std::exception&) {
    // One point the engine cannot convert fails the whole call: convert one
    // by one, leaving the failures without a label.
    texts.assign(lookups.size(), std::string());
    for (std::size_t i = 0; i < lookups.size(); ++i) {
      try {
        const auto one = sr->to_military_grid(Geometry::mgrs_automatic, 0, false, false, {lookups[i]});
        if (!one.empty()) texts[i] = one[0];
      } catch (const std::exception&) {
      }
    }
  }
  for (std::size_t i = 0; i < points.size() && i < texts.size(); ++i) {
    std::string text = texts[i];
    if (kind == 2 && text.size() > 4) text.erase(0, 3);
    if (kind == 3 && text.size() > 2) text.erase(0, 1);
    if (text.empty()) continue;
    sequences->add_to_buffer(points[i], text, h, v, screen_aligned, 0, style);
  }
}

std::string MGRS_grid_renderer::modulo_100KM_label_(int value, char suffix) const {
  int v = value % c_hundred_km;
  if (v < 0) v += c_hundred_km;
  char text[16];
  if (label_digits_mode_ == 0 || (label_digits_mode_ == 1 && spacing_ <= 999)) {
    std::snprintf(text, sizeof text, "%05d%c", v, suffix);
  } else {
    std::snprintf(text, sizeof text, "%02d%c", v / 1000, suffix);
  }
  return text;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
