/*
 * Draws a square grid in map units around the view centre, with coordinates at its nodes, and
 * keeps it while the view stays close to the one it was built for. calculate asks
 * need_to_recalculate_grid_ whether zoom, window size or centre has left the permitted range and
 * if so invalidates lines and labels together. calc_intersecting_map_ then derives spacing,
 * origin, decimals and the new range in calculate_new_grid_params_, which must run before the line
 * and text methods because both read those fields.
 */
#include "map_renderer/grids/map_grid_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// The resolution band around spacing / half window inside which the grid holds.
constexpr double c_map_grid_low_factor = 0.8959999999999999;
constexpr double c_map_grid_high_factor = 2.17;
// Lines and labels run this many spacings either side of the origin node.
constexpr int c_map_grid_half_count = 6;
constexpr std::size_t c_map_grid_max_label = 39;

Geometry::Point_2D map_grid_centre(const Display_properties& display) {
  Geometry::Point_2D ll;
  Geometry::Point_2D ur;
  display.query_north_aligned_visible_bounds(ll, ur);
  return Geometry::Point_2D((ll.x + ur.x) / 2, (ll.y + ur.y) / 2);
}
}  // namespace

std::shared_ptr<Map_grid_renderer> Map_grid_renderer::create(const std::string& name, const Style& style) {
  return std::make_shared<Map_grid_renderer>(Private_key(), name, style);
}

Map_grid_renderer::Map_grid_renderer(Private_key, const std::string& name, const Style& style)
    : Grid_renderer(name, style), recalc_box_() {
  // Inverted, so that every centre lies outside it.
  recalc_box_.xmin = 1;
  recalc_box_.ymin = 1;
  recalc_box_.xmax = -1;
  recalc_box_.ymax = -1;
}

Map_grid_renderer::~Map_grid_renderer() = default;

// The cached grid survives only while all three conditions hold: resolution within the band,
// window size unchanged and view centre inside the box.
bool Map_grid_renderer::need_to_recalculate_grid_(const Display_properties& display) const {
  const double r = display.units_per_pixel();
  if (r < low_resolution_ || r > high_resolution_) return true;
  if (display.window_width() != window_width_ || display.window_height() != window_height_) return true;
  const Geometry::Point_2D c = map_grid_centre(display);
  return c.x < recalc_box_.xmin || c.y < recalc_box_.ymin || c.x > recalc_box_.xmax || c.y > recalc_box_.ymax;
}

bool Map_grid_renderer::calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) {
  if (display && need_to_recalculate_grid_(*display)) invalidate_(true, true);
  return Grid_renderer::calculate(display, sequences);
}

void Map_grid_renderer::calculate_new_grid_params_(const Display_properties& display) {
  window_width_ = display.window_width();
  window_height_ = display.window_height();
  half_window_ = std::min(window_width_, window_height_) * 0.5;
  // Map units from the centre to the nearer window edge. An 800 by 600 window at 10 units per
  // pixel gives 3000, so d is 1000, no decimals are needed and the spacing is 2000.
  const double c = half_window_ * display.units_per_pixel();
  const double d = std::pow(10.0, std::floor(std::log10(c)));
  const int digits = -static_cast<int>(std::log10(d));
  decimals_ = digits > 0 ? digits : 0;
  // The spacing is 1, 2, 4 or 8 times a power of ten and fits between once and just under twice
  // into the half window.
  spacing_ = std::pow(2.0, std::floor(std::log(c / d) / std::log(2.0))) * d;
  spacing_ratio_ = spacing_ / half_window_;
  // In the example the band runs from about 5.97 to 14.47 units per pixel. It is wider than the
  // range that yields this spacing, so small zooms back and forth do not switch the grid.
  low_resolution_ = c_map_grid_low_factor * spacing_ratio_;
  high_resolution_ = c_map_grid_high_factor * spacing_ratio_;
  const Geometry::Point_2D centre = map_grid_centre(display);
  // The centre may drift two spacings. As the origin lies within half a spacing of the first
  // centre and lines reach six spacings from it, at least 3.5 remain on each side.
  recalc_box_ = Geometry::Envelope_2D(centre.x - 2 * spacing_, centre.y - 2 * spacing_, centre.x + 2 * spacing_,
                                      centre.y + 2 * spacing_);
  // Snaps to the nearest multiple of the spacing, so lines keep their coordinates after a pan:
  // 7300 at spacing 2000 gives 8000.
  grid_origin_ = Geometry::Point_2D(std::floor(centre.x / spacing_ + 0.5) * spacing_,
                                    std::floor(centre.y / spacing_ + 0.5) * spacing_);
}

void Map_grid_renderer::calc_intersecting_map_(const Geometry::Envelope_2D&, const Geometry::Envelope_2D&, bool lines,
                                               bool labels, const std::shared_ptr<Display_properties>& display,
                                               Grid_sequences* sequences) {
  if (!display || !sequences) return;
  // No grid is shown on a map that wraps around; the buffers are emptied so that one built earlier
  // does not stay on screen.
  if (display->wrap_around()) {
    if (line_graphic_buffer_) line_graphic_buffer_->clear_buffer();
    if (label_graphic_buffer_) label_graphic_buffer_->clear_buffer();
    return;
  }
  calculate_new_grid_params_(*display);
  if (lines) compute_grid_lines_(sequences);
  if (labels) compute_grid_text_(sequences);
}

void Map_grid_renderer::compute_grid_lines_(Grid_sequences* sequences) const {
  const double s = spacing_;
  const double ox = grid_origin_.x;
  const double oy = grid_origin_.y;
  const int n = c_map_grid_half_count;
  // Thirteen lines in each direction, each twelve spacings long.
  for (int i = -n; i <= n; ++i) {
    sequences->add_to_buffer(Geometry::Point_2D(ox - n * s, oy + i * s), Geometry::Point_2D(ox + n * s, oy + i * s),
                             grid_style_);
  }
  for (int j = -n; j <= n; ++j) {
    sequences->add_to_buffer(Geometry::Point_2D(ox + j * s, oy - n * s), Geometry::Point_2D(ox + j * s, oy + n * s),
                             grid_style_);
  }
}

void Map_grid_renderer::compute_grid_text_(Grid_sequences* sequences) const {
  using H = Grid_sequences::Horizontal_alignment;
  using V = Grid_sequences::Vertical_alignment;
  char format[8];
  // Builds a format such as %.2f; limiting the decimals to a single digit keeps it within the
  // eight characters.
  std::snprintf(format, sizeof format, "%%.%df", std::max(0, std::min(9, decimals_)));
  const double s = spacing_;
  const auto print = [&](double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::string out(text);
    if (out.size() > c_map_grid_max_label) out.resize(c_map_grid_max_label);
    return out;
  };
  const int n = c_map_grid_half_count;
  for (int i = -n; i < n; ++i) {
    const double y = grid_origin_.y + i * s;
    const std::string ytext = print(y);
    for (int j = -n; j < n; ++j) {
      const double x = grid_origin_.x + j * s;
      const Geometry::Point_2D at(x, y);
      // The parity is that of the node's absolute index, not of i, so the same nodes stay labelled
      // when the origin moves. Rounding absorbs floating-point error in the quotient. At spacing
      // 2000, y = 6000 is index 3 and gets no x label, while x = 8000 is index 4 and gets its y
      // label.
      if (static_cast<long long>(std::floor(y / s + 0.5)) % 2 == 0) {
        sequences->add_to_buffer(at, print(x), H::right, V::top, false, 90, grid_style_);
      }
      if (static_cast<long long>(std::floor(x / s + 0.5)) % 2 == 0) {
        sequences->add_to_buffer(at, ytext, H::left, V::top, false, 0, grid_style_);
      }
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
