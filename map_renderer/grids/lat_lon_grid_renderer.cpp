/*
 * Draws meridians and parallels at a spacing picked from the map scale, with a border around each
 * envelope and coordinate labels at the crossings or along screen axes. calculate picks the
 * interval, invalidates lines or labels that no longer match the view, runs
 * Grid_renderer::calculate and only then stores the new extent and scale. The override for a list
 * of envelopes sets how densely crossings are labelled, and the one for a single envelope
 * generates the geometry and text. Both depend on interval_ being chosen first. Label text comes
 * from to_dms or to_decimal_degree, which receive absolute values and a hemisphere letter.
 */
#include "map_renderer/grids/lat_lon_grid_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/runtime_environment.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/grids/ups_grid.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// Interval tables, coarsest first.
constexpr double c_lat_lon_dms_intervals[] = {15,       10,        5,         2.5,        1,
                                              0.5,      0.25,      0.1,       0.05,       0.025,
                                              1.0 / 60, 1.0 / 120, 1.0 / 240, 1.0 / 600,  1.0 / 1200};
// Must keep as many entries as the table above, because interval_for_scale takes its count from
// this one for both notations.
constexpr double c_lat_lon_decimal_intervals[] = {15,    10,     5,      2.5,    1,       0.5,    0.25,  0.125,
                                                  0.05,  0.025,  0.0125, 0.005,  0.0025,  0.00125, 0.0005};
// An interval fits a scale when interval x this >= scale.
constexpr double c_lat_lon_scale_per_degree = 3333333.3333333335;
constexpr std::size_t c_lat_lon_max_label = 19;
constexpr double c_lat_lon_south_polar_limit = -87;
constexpr double c_lat_lon_north_polar_limit = 87;

// Returns 0 when there is no environment or the string is empty; the formatting functions take 0
// as no letter.
char lat_lon_letter(int index) {
  const auto environment = Common::Runtime_environment::query_instance();
  if (!environment) return 0;
  const std::string& text = environment->string_resources().get(index);
  return text.empty() ? 0 : text[0];
}

std::string lat_lon_cut(const char* text) {
  std::string out(text);
  if (out.size() > c_lat_lon_max_label) out.resize(c_lat_lon_max_label);
  return out;
}

// Turns a number of lines in view into a labelling stride: 2 lines label each one, 4 label every
// second, 8 every fifth and 30 every tenth.
int lat_lon_label_step(long long count) {
  if (count <= 2) return 1;
  if (count <= 5) return 2;
  if (count <= 10) return 5;
  return 10;
}

// The test for 0 guards the remainder against division by zero. Negative indices work too: -10 is
// a multiple of 5.
bool lat_lon_multiple(long long k, int step) { return step != 0 && k % step == 0; }

// Values whose rounding would not fit the integers of the formats (never a
// real angle) are printed whole.
constexpr double c_lat_lon_largest_rounded = 1e17;

// Has to run before llround, whose result is unspecified for values out of range. NaN and infinity
// fail the comparison and are printed here too. The buffer has room for the 309 digits of the
// largest double before the text is cut.
bool lat_lon_unroundable(double scaled, double degrees, std::string& out) {
  if (std::fabs(scaled) < c_lat_lon_largest_rounded) return false;
  char text[512];
  std::snprintf(text, sizeof text, "%.0f", degrees);
  out = lat_lon_cut(text);
  return true;
}
}  // namespace

std::string to_dms(double degrees, char letter) {
  std::string whole;
  if (lat_lon_unroundable(degrees * 3600, degrees, whole)) return whole;
  // Rounding to whole seconds first lets carries run through: 0.99999 degrees is 3599.96 seconds,
  // becomes 3600 and prints as 1, not as 59 minutes and 60 seconds. 12.5125 gives 45045 seconds,
  // hence 12 degrees, 30 minutes and 45 seconds. The division truncates toward zero, so a negative
  // input would put its sign on each part; the label methods pass absolute values.
  const long long s = std::llround(degrees * 3600);
  const long long d = s / 3600;
  const long long m = s / 60 - 60 * d;
  const long long r = s % 60;
  char text[64];
  if (r != 0) {
    std::snprintf(text, sizeof text, "%lld %lld'%lld\"", d, m, r);
  } else if (m != 0) {
    std::snprintf(text, sizeof text, "%lld %lld'", d, m);
  } else if (d != 0 && d != 180) {
    std::snprintf(text, sizeof text, "%lld", d);
  } else {
    // Exactly 0 and 180 belong to neither hemisphere and return before the letter is added.
    std::snprintf(text, sizeof text, "%lld", d);
    return lat_lon_cut(text);
  }
  std::string out(text);
  if (letter != 0) out += letter;
  return lat_lon_cut(out.c_str());
}

std::string to_decimal_degree(double degrees, double digits, char letter) {
  // More digits than a double holds would overflow the integer of 10^digits.
  const long long p = static_cast<long long>(std::pow(10.0, std::max(0.0, std::min(15.0, digits))));
  std::string whole;
  if (lat_lon_unroundable(degrees * static_cast<double>(p), degrees, whole)) return whole;
  // With 5 digits, 12.05 becomes n = 1205000 and p = 100000, so w is 12 and f is 5000.
  const long long n = std::llround(degrees * static_cast<double>(p));
  const long long w = n / p;
  long long f = std::llabs(n) - std::llabs(w * p);
  char text[64];
  // This branch also protects the loop below that strips trailing zeros, which would never end for
  // f = 0.
  if (f == 0) {
    std::snprintf(text, sizeof text, "%lld", w);
  } else {
    std::string zeros;
    // Restores the zeros the integer f has lost after the decimal point, and must run before f is
    // shortened. For f = 5000 and p = 100000 one zero is added, since 100000 > 10 * 5000 but not >
    // 100 * 5000; f then shrinks to 5 and the text is 12.05.
    for (long long power = 10; power < p && p > power * f; power *= 10) zeros += '0';
    while (f % 10 == 0) f /= 10;
    std::snprintf(text, sizeof text, "%lld.%s%lld", w, zeros.c_str(), f);
  }
  std::string out(text);
  if (letter != 0) out += letter;
  return lat_lon_cut(out.c_str());
}

std::shared_ptr<Lat_lon_grid_renderer> Lat_lon_grid_renderer::create(const std::string& name, const Style& style) {
  return std::make_shared<Lat_lon_grid_renderer>(Private_key(), name, style);
}

Lat_lon_grid_renderer::Lat_lon_grid_renderer(Private_key, const std::string& name, const Style& style)
    : Grid_renderer(name, style) {
  // Looked up once here and kept, so labels need no access to the resources while the grid is
  // being built.
  north_letter_ = lat_lon_letter(Common::String_resources::grid_north);
  south_letter_ = lat_lon_letter(Common::String_resources::grid_south);
  east_letter_ = lat_lon_letter(Common::String_resources::grid_east);
  west_letter_ = lat_lon_letter(Common::String_resources::grid_west);
}

Lat_lon_grid_renderer::~Lat_lon_grid_renderer() = default;

void Lat_lon_grid_renderer::apply_properties(const Grid_property_map& properties) {
  grid_property_as_int(properties, grid_property_lat_lon_label_style, label_style_);
  grid_property_as_float(properties, grid_property_lat_lon_label_offset_points, label_offset_points_);
  grid_property_as_int(properties, grid_property_lat_lon_label_notation, label_notation_);
  // -1 differs from any real scale, so the next calculate sees a change and the label steps are
  // computed again even if the map has not moved.
  last_scale_ = -1;
  label_extent_.first.set_empty();
  label_extent_.count = 1;
  Grid_renderer::apply_properties(properties);
}

// Searches from the finest interval upward and returns the first that fits. At scale 1,000,000 an
// interval of 0.25 reaches only 833,333 while 0.5 reaches 1,666,667, so the answer is 0.5 in both
// notations. Above 50,000,000 nothing fits and the coarsest, 15, is used.
double Lat_lon_grid_renderer::interval_for_scale(double scale, int notation) {
  const double* table = notation == grid_notation_dms ? c_lat_lon_dms_intervals : c_lat_lon_decimal_intervals;
  const int n = static_cast<int>(std::size(c_lat_lon_decimal_intervals));
  for (int i = n - 1; i >= 0; --i) {
    if (table[i] * c_lat_lon_scale_per_degree >= scale) return table[i];
  }
  return table[0];
}

bool Lat_lon_grid_renderer::calculate(const std::shared_ptr<Display_properties>& display, Grid_sequences* sequences) {
  if (!display) return false;
  const bool animating = display->animation_count() > 0;
  const double scale = display->scale();
  // An animation normally freezes the interval, but the first pass, with interval_ still -1, has
  // to choose one because nothing can be drawn without it.
  if (!(animating && !(update_flags_ & c_update_recalculate_while_animating) && interval_ != -1)) {
    const double chosen = interval_for_scale(scale, label_notation_);
    if (chosen != interval_) {
      interval_ = chosen;
      invalidate_(true, true);
    } else if (grid_style_.labels_in_range(scale)) {
      const Normalized_extent_2D extent = normalized_view_extent(*display);
      // Labels on screen axes go stale with any change of the view, those along the lines only
      // with the scale. The lines themselves stay valid as long as the interval does.
      if (!same_extent(extent, label_extent_) && (label_style_ & ~grid_axes_along_lines) != 0) {
        invalidate_(false, true);
      } else if (scale != last_scale_ && (label_style_ & grid_axes_along_lines) != 0) {
        invalidate_(false, true);
      }
    }
  }
  const bool result = Grid_renderer::calculate(display, sequences);
  // Must stay after the base call: the override for a list of envelopes compares the display's
  // scale with last_scale_, and storing it earlier would hide the change and keep the old label
  // steps.
  label_extent_ = normalized_view_extent(*display);
  last_scale_ = scale;
  return result;
}

void Lat_lon_grid_renderer::calc_intersecting_geographic_(const std::vector<Geometry::Envelope_2D>& envelopes,
                                                          bool lines, bool labels,
                                                          const std::shared_ptr<Display_properties>& display,
                                                          Grid_sequences* sequences) {
  // The steps are taken from the total over all envelopes, so the pieces of a split view share one
  // stride.
  if ((label_style_ & grid_axes_along_lines) != 0 && display && display->scale() != last_scale_) {
    long long m = 0;
    long long p = 0;
    for (const auto& e : envelopes) {
      // Counts the multiples of the interval from xmin up to but not including xmax, matching the
      // loops that draw them. From -10 to 20 at interval 5 this is 4 - (-2) = 6 lines, which gives
      // a step of 5.
      m += static_cast<long long>(std::ceil(e.xmax / interval_) - std::ceil(e.xmin / interval_));
      p += static_cast<long long>(std::ceil(e.ymax / interval_) - std::ceil(e.ymin / interval_));
    }
    meridian_label_step_ = envelopes.empty() ? 1 : lat_lon_label_step(m);
    parallel_label_step_ = envelopes.empty() ? 1 : lat_lon_label_step(p);
  }
  Grid_renderer::calc_intersecting_geographic_(envelopes, lines, labels, display, sequences);
}

void Lat_lon_grid_renderer::calc_intersecting_geographic_(const Geometry::Envelope_2D& envelope, bool lines,
                                                          bool labels,
                                                          const std::shared_ptr<Display_properties>& display,
                                                          Grid_sequences* sequences) {
  // The interval test also turns away the initial -1 and NaN; the loops below advance by this
  // value and would not end with a step that is not positive.
  if (!display || !sequences || !projection_cache_ || !(interval_ > 0)) return;
  using H = Grid_sequences::Horizontal_alignment;
  using V = Grid_sequences::Vertical_alignment;
  const double c = interval_;
  double xmin = envelope.xmin;
  double ymin = envelope.ymin;
  const double xmax = envelope.xmax;
  double ymax = envelope.ymax;
  const bool screen = labels && (label_style_ & ~grid_axes_along_lines) != 0;
  const bool geo = labels && (label_style_ & grid_axes_along_lines) != 0;
  std::vector<Grid_util::Label_axis> horizontal;
  std::vector<Grid_util::Label_axis> vertical;
  bool swapped = false;
  if (screen) {
    const float offset = label_offset_points_ * pixels_per_inch() / points_conversion_factor() * sequences->label_scale;
    Grid_util::construct_screen_axis_lines(label_style_, display, offset, horizontal, vertical, swapped);
  }
  long long lon_index = 0;
  long long lat_index = 0;
  if (geo) {
    // Index of the first line as a multiple of the interval: from -9 at interval 2.5 it is -3, the
    // line at -7.5. Counting from longitude 0 rather than from the envelope's edge keeps labels on
    // the same lines as the map pans.
    lon_index = static_cast<long long>(std::ceil(xmin / c));
    lat_index = static_cast<long long>(std::ceil(ymin / c));
  }
  const int pole = pole_type_();
  // With a pole in view the meridians, parallels and border stop at 87 degrees instead of running
  // together at the pole.
  if (pole == UPS_grid::c_pole_south && ymin < c_lat_lon_south_polar_limit) ymin = c_lat_lon_south_polar_limit;
  if (pole == UPS_grid::c_pole_north && ymax > c_lat_lon_north_polar_limit) ymax = c_lat_lon_north_polar_limit;
  if (!lines && !screen && !geo) return;
  // Starting on a multiple of the interval puts the lines at the same coordinates for every
  // envelope. From -178 at interval 15 the first one is -165.
  double x0 = std::ceil(xmin / c) * c;
  while (x0 < -180) x0 += c;
  double y0 = std::ceil(ymin / c) * c;
  while (y0 < -90) y0 += c;
  const std::shared_ptr<Projection_cache>& cache = projection_cache_;
  std::vector<Geometry::Point_2D> points;

  long long k = lon_index;
  // The end is exclusive: a line lying exactly on xmax is left to the border below.
  for (double x = x0; x < xmax; x += c, ++k) {
    Grid_util::project_and_densify_line_from_wgs84(Geometry::Point_2D(x, ymin), Geometry::Point_2D(x, ymax),
                                                   Grid_util::c_cell_tolerance, cache, points);
    // Fewer than two points make no line, and the labels of this meridian are skipped with it.
    if (points.size() < 2) continue;
    if (lines) sequences->add_to_buffer(points.data(), static_cast<int>(points.size()), grid_style_);
    if (screen) add_screen_anchored_labels_(horizontal, points, swapped ? 0.0f : 90.0f, lon_label_(x), sequences);
    if (geo && lat_lon_multiple(k, meridian_label_step_)) {
      long long j = lat_index;
      for (double y = y0; y < ymax; y += c, ++j) {
        Geometry::Point_2D P;
        Grid_util::from_wgs84(x, y, P, cache);
        if (P.is_NAN()) continue;
        // When both indices are multiples of their steps, the second pass puts a longitude label
        // on this crossing as well. The two then take opposite horizontal alignments, right here
        // and left there, to stay apart; a lone label is centred.
        const bool major = lat_lon_multiple(j, parallel_label_step_);
        sequences->add_to_buffer(P, lat_label_(y), major ? H::right : H::center, major ? V::bottom : V::center, true,
                                 0, grid_style_);
      }
    }
  }
  // The same pass with the roles exchanged: longitudes are written along the labelled parallels,
  // turned by 90 degrees.
  k = lat_index;
  for (double y = y0; y < ymax; y += c, ++k) {
    Grid_util::project_and_densify_line_from_wgs84(Geometry::Point_2D(xmin, y), Geometry::Point_2D(xmax, y),
                                                   Grid_util::c_cell_tolerance, cache, points);
    if (points.size() < 2) continue;
    if (lines) sequences->add_to_buffer(points.data(), static_cast<int>(points.size()), grid_style_);
    if (screen) add_screen_anchored_labels_(vertical, points, swapped ? 90.0f : 0.0f, lat_label_(y), sequences);
    if (geo && lat_lon_multiple(k, parallel_label_step_)) {
      long long j = lon_index;
      for (double x = x0; x < xmax; x += c, ++j) {
        Geometry::Point_2D P;
        Grid_util::from_wgs84(x, y, P, cache);
        if (P.is_NAN()) continue;
        const bool major = lat_lon_multiple(j, meridian_label_step_);
        sequences->add_to_buffer(P, lon_label_(x), major ? H::left : H::center, major ? V::bottom : V::center, true,
                                 90, grid_style_);
      }
    }
  }
  const bool wrap = display->wrap_around();
  if (lines) {
    const Geometry::Point_2D corners[] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}, {xmin, ymin}};
    // Side 0 is the west edge. With wrap-around it is left out, and envelopes that adjoin draw
    // their common edge once, as the east side of the western one.
    for (int side = wrap ? 1 : 0; side < 4; ++side) {
      Grid_util::project_and_densify_line_from_wgs84(corners[side], corners[side + 1], Grid_util::c_cell_tolerance,
                                                     cache, points);
      if (points.size() >= 2) sequences->add_to_buffer(points.data(), static_cast<int>(points.size()), grid_style_);
    }
  }
  // The meridian loop stops before xmax, so an envelope ending at 180 would have no label for that
  // meridian; it is added here without drawing a line.
  if (screen && wrap) {
    Grid_util::project_and_densify_line_from_wgs84(Geometry::Point_2D(Grid_util::c_max_lon_degrees, ymin),
                                                   Geometry::Point_2D(Grid_util::c_max_lon_degrees, ymax),
                                                   Grid_util::c_cell_tolerance, cache, points);
    if (points.size() >= 2) {
      add_screen_anchored_labels_(horizontal, points, swapped ? 0.0f : 90.0f, lon_label_(180), sequences);
    }
  }
}

// Walks the projected line segment by segment and puts the text wherever a segment meets an axis.
// The search ends after the segment that brings the number of hits to the number of axes, so with
// two axes met in segments 3 and 9 the rest is not examined. Hits are counted, not distinct axes.
void Lat_lon_grid_renderer::add_screen_anchored_labels_(const std::vector<Grid_util::Label_axis>& axes,
                                                        const std::vector<Geometry::Point_2D>& points, float angle,
                                                        const std::string& text, Grid_sequences* sequences) const {
  if (points.size() < 2 || axes.empty()) return;
  std::size_t count = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (const auto& axis : axes) {
      Geometry::Point_2D at;
      if (axis.intersect(points[i - 1], points[i], at, false)) {
        sequences->add_to_buffer(at, text, Grid_sequences::Horizontal_alignment::center,
                                 Grid_sequences::Vertical_alignment::center, true, angle, grid_style_);
        ++count;
      }
    }
    if (count == axes.size()) break;
  }
}

// The letter carries the sign, so the number is formatted from the absolute value; the equator
// gets no letter. Five decimals are enough for any multiple of the decimal intervals, the longest
// being 0.00125, and the finest interval in the other notation is 3 whole seconds.
std::string Lat_lon_grid_renderer::lat_label_(double y) const {
  const char letter = y < 0 ? south_letter_ : (y > 0 ? north_letter_ : 0);
  const double v = std::fabs(y);
  return label_notation_ == grid_notation_dms ? to_dms(v, letter) : to_decimal_degree(v, 5, letter);
}

// Neither 0 nor 180 gets a letter, as they lie on the boundary between east and west.
std::string Lat_lon_grid_renderer::lon_label_(double x) const {
  const char letter = x < 0 ? west_letter_ : (x > 0 && x != 180 ? east_letter_ : 0);
  const double v = std::fabs(x);
  return label_notation_ == grid_notation_dms ? to_dms(v, letter) : to_decimal_degree(v, 5, letter);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
