/*
 * Holds the pan, zoom and rotation of a window over a map and turns them into coordinate
 * conversions and shader matrices. The view operations work out a centre, an anchor, a scale and a
 * rotation and pass them to update_transform of the base, which clamps them and rebuilds both
 * mappings; then changed_ is set for the frame loop. The resolution rule derives a scale bound
 * from the window and the extent, and that bound takes effect only through the next
 * update_transform. The model-view-projection matrix also depends on world_origin_, which must
 * match the origin the vertex data was stored against.
 */
#include "map_renderer/view/display_properties.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/numeric_constants.h"
#include "common/process_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Marks the world origin as unset. Comparisons with NaN are false, so compute_world_origin would
// report no move until initialize_ stores a real origin.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();
// 2^28 square pixels: the view moved more than 16384 pixels from the world
// origin, beyond which single-precision vertex data relative to it loses pixels.
constexpr double origin_reach_squared = 268435456.0;
// Relative tolerance for comparing resolution limits: in effect equal, or apart by the last bit.
constexpr double double_epsilon = 2.220446049250313e-16;

// The 2D linear part a (xx, xy; yx, yy) with translation (xd, yd) and the given
// z entry, as a 4×4 matrix in the graphics API's layout.
void write_matrix(float m[16], double xx, double xy, double xd, double yx, double yy, double yd, float z) {
  const bool column_major = Common::get_graphics_API() == Common::Graphics_API::OpenGL_ES;
  // Written in mathematical row order; the copy below picks the layout. The x translation (row 0,
  // column 3) lands in m[12] for OpenGL ES and in m[3] otherwise.
  const float rows[4][4] = {
      {static_cast<float>(xx), static_cast<float>(xy), 0, static_cast<float>(xd)},
      {static_cast<float>(yx), static_cast<float>(yy), 0, static_cast<float>(yd)},
      {0, 0, z, 0},
      {0, 0, 0, 1},
  };
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[column_major ? c * 4 + r : r * 4 + c] = rows[r][c];
  }
}

}  // namespace

std::shared_ptr<Display_properties> Display_properties::create(double inches_per_unit,
                                                               const Geometry::Point_2D& center, double scale,
                                                               double rotation, int window_width, int window_height,
                                                               int pixels_per_inch) {
  // make_shared needs a public constructor, hence the key argument. The object is not usable until
  // initialize_ has run, since the constructor leaves the origin unset and the transforms invalid.
  auto display = std::make_shared<Display_properties>(Private_key{}, pixels_per_inch, inches_per_unit);
  display->initialize_(center, scale, rotation, window_width, window_height);
  return display;
}

Display_properties::Display_properties(Private_key, double pixels_per_inch, double inches_per_unit)
    : World_transform(pixels_per_inch, inches_per_unit), world_origin_(nan_value, nan_value) {}

std::shared_ptr<Display_properties> Display_properties::copy() const {
  // Plain new, because the copy constructor is private and make_shared could not reach it.
  return std::shared_ptr<Display_properties>(new Display_properties(*this));
}

Geometry::Point_2D Display_properties::window_middle_() const {
  // Kept in double so that odd sizes are not rounded: a width of 101 gives 50.5.
  return Geometry::Point_2D(window_width_ * 0.5, window_height_ * 0.5);
}

void Display_properties::initialize_(const Geometry::Point_2D& center, double scale, double rotation, int width,
                                     int height) {
  window_width_ = width;
  window_height_ = height;
  // Needs the window size stored above, as the anchor starts in the middle of the window.
  update_transform(center, window_middle_(), scale, rotation, true);
  world_origin_ = center;
  apply_maximum_resolution_rule_();
  initialized_ = true;
  changed_ = true;
}

void Display_properties::update_maximum_units_per_pixel_() { apply_maximum_resolution_rule_(); }

bool Display_properties::apply_maximum_resolution_rule_() {
  // The size is a divisor below. A window without area keeps its old limit until
  // update_window_size runs the rule again.
  if (window_width_ <= 0 || window_height_ <= 0) return false;
  const Geometry::Envelope_2D& e = maximum_extent();
  const double width = e.xmax - e.xmin, height = e.ymax - e.ymin;
  double m = 0;
  if (requested_maximum_units_per_pixel_ > 0) {
    m = requested_maximum_units_per_pixel_;
  } else if (e.xmax > e.xmin && e.ymax > e.ymin) {
    // The larger ratio makes the whole extent fit: 2000 × 1000 units in a 1000 × 250 window give
    // max(2, 4) = 4 units per pixel.
    m = std::max(width / window_width_, height / window_height_);
  }
  if (wrap_around()) {
    // Never more than one world across the window.
    const double g = world_width_ / window_width_;
    // Also replaces a missing limit (m = 0). With a world of 2000 units in a 1000 pixel window g
    // is 2, so a derived 4 becomes 2 while 1.5 stays.
    if (!(m > 0 && m <= g)) m = g;
  }
  if (e.is_empty() || (width != 0 && height != 0) || m > 0) {
    if (m <= 0) return false;
    const double current = maximum_units_per_pixel();
    // An unchanged limit stops here, so that repeated calls neither rebuild the transform nor mark
    // the view as changed.
    if (current > 0 && std::fabs(current - m) < current * double_epsilon) return false;
    // The minimum wins over the derived limit, which keeps the two from crossing: m = 2 with a
    // minimum of 3 becomes 3.
    m = std::max(m, minimum_units_per_pixel());
  }
  // Otherwise a degenerate extent (the all-zero one the map stores for "no
  // maximum extent") and no derived limit: m clears the limit.
  set_maximum_units_per_pixel(m);
  // update_transform reads only the scale bound, so it must be set together with the resolution.
  // With 39.37 inches per unit and 96 pixels per inch, 2 units per pixel become a bound of
  // 7559.04.
  set_zoomed_out_scale_bound(m * inches_per_unit() * pixels_per_inch());
  // Passes the current view through again so that the new bound applies at once. The clamped scale
  // replaces the old one; raising the limit later does not bring it back.
  update_transform(center(), anchor(), scale(), rotation(), true);
  changed_ = true;
  return true;
}

void Display_properties::update_window_size(int x, int y, int width, int height) {
  const Geometry::Point_2D a = anchor();
  // Must be computed before the old size is overwritten. An anchor at (300, 150) in a 400 × 300
  // window moves to (600, 300) at 800 × 600.
  const Geometry::Point_2D moved(window_width_ > 0 ? width * (a.x / window_width_) : width * 0.5,
                                 window_height_ > 0 ? height * (a.y / window_height_) : height * 0.5);
  window_x_ = x;
  window_y_ = y;
  window_width_ = width;
  window_height_ = height;
  // Runs before the rule, which reuses the stored anchor and may return early without touching the
  // transform.
  update_transform(center(), moved, scale(), rotation(), true);
  apply_maximum_resolution_rule_();
  changed_ = true;
}

bool Display_properties::compute_world_origin() {
  Geometry::Point_2D c = center();
  if (wrap_around() && world_width_ > 0) c.x = to_central_world(c.x, world_width_);
  const double u = units_per_pixel();
  // Distance in pixels, so zooming in can trigger a move without panning. At 0.5 units per pixel,
  // 9000 units are 18000 pixels, which is past the reach.
  const double dx = (c.x - world_origin_.x) / u, dy = (c.y - world_origin_.y) / u;
  if (dx * dx + dy * dy > origin_reach_squared) {
    world_origin_ = c;
    changed_ = true;
    return true;
  }
  return false;
}

void Display_properties::center_at(const Geometry::Point_2D& p) {
  Geometry::Point_2D middle = window_middle_();
  display_to_map(&middle, &middle, 1);
  const Geometry::Point_2D c = center();
  // Moves the centre by as much as the window middle has to move. If the anchor shows x = 100 and
  // the middle 110, p.x = 200 gives a centre of 190. The extent clamps the centre, so p can miss
  // the middle near its edge.
  update_transform(Geometry::Point_2D(p.x - (middle.x - c.x), p.y - (middle.y - c.y)), anchor(), scale(), rotation(),
                   true);
  changed_ = true;
}

void Display_properties::set_scale(double scale) {
  update_transform(center(), anchor(), scale, rotation(), true);
  changed_ = true;
}

void Display_properties::set_units_per_pixel(double units) {
  update_transform(center(), anchor(), units * inches_per_unit() * pixels_per_inch(), rotation(), true);
  changed_ = true;
}

void Display_properties::about_focus_(float x, float y, double scale, double rotation, bool constrain) {
  // A copy, because the first update_transform overwrites the stored anchor.
  const Geometry::Point_2D a0 = anchor();
  // Screen y counts down from the top, display y up from the bottom.
  const Geometry::Point_2D focus(x, window_height_ - static_cast<double>(y));
  Geometry::Point_2D m;
  display_to_map(&focus, &m, 1);
  // The focus serves as a temporary anchor: its map point, read under the old transform, becomes
  // the centre and so stays put while scale and rotation change.
  update_transform(m, focus, scale, rotation, constrain);
  changed_ = true;
  Geometry::Point_2D c;
  display_to_map(&a0, &c, 1);
  // Describes the same view from the old anchor again. It takes the stored scale, which the bounds
  // may have changed from the argument, and always constrains, so the extent can still shift the
  // view here.
  update_transform(c, a0, this->scale(), this->rotation(), true);
}

void Display_properties::set_scale(double scale, float x, float y) { about_focus_(x, y, scale, rotation(), true); }

void Display_properties::set_units_per_pixel(double units, float x, float y) {
  // The first step is unconstrained, so a focus outside the maximum extent is not pulled to its
  // edge while zooming; the second step still clamps the centre.
  about_focus_(x, y, units * inches_per_unit() * pixels_per_inch(), rotation(), false);
}

void Display_properties::set_orientation(Angle_deg angle, float x, float y) {
  about_focus_(x, y, scale(), angle.degrees(), true);
}

void Display_properties::query_north_aligned_visible_bounds(Geometry::Point_2D& lower_left,
                                                            Geometry::Point_2D& upper_right) const {
  const double w = window_width_, h = window_height_;
  // All four corners are needed because of rotation: a 400 × 300 window at 2 units per pixel,
  // turned by 90°, covers 600 × 800 units.
  Geometry::Point_2D corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  display_to_map(corners, corners, 4);
  lower_left = upper_right = corners[0];
  for (const Geometry::Point_2D& p : corners) {
    lower_left.x = std::min(lower_left.x, p.x);
    lower_left.y = std::min(lower_left.y, p.y);
    upper_right.x = std::max(upper_right.x, p.x);
    upper_right.y = std::max(upper_right.y, p.y);
  }
}

void Display_properties::normalized_anchor_and_offset(Geometry::Point_2D& anchor, double& offset) const {
  anchor = center();
  offset = 0;
  // Without a world width there is nothing to repeat: one pass, as without wrap-around.
  if (!wrap_around() || !(world_width_ > 0)) return;
  const double w = world_width_, h = w / 2;
  anchor.x = to_central_world(anchor.x, w);
  Geometry::Point_2D lower_left, upper_right;
  query_north_aligned_visible_bounds(lower_left, upper_right);
  // The copy holding the middle of the view, folded by the anchor's own rule:
  // with a centre exactly on a world edge the two must agree on its side, or
  // the passes miss the world on the other side of the edge.
  const double middle = (lower_left.x + upper_right.x) / 2;
  // The difference is a whole number of worlds, and rounding removes floating-point error.
  const double k = std::round((middle - to_central_world(middle, w)) / w);
  // With a world of 360 and a view from 80 to 260, k is 0 and 260 > 180, so the second pass is
  // drawn 360 further on. A view from -260 to -80 takes the other branch: its anchor -170 becomes
  // 190.
  if (upper_right.x > k * w + h) {
    offset = w;
  } else if (k * w - h > lower_left.x) {
    anchor.x += w;
    offset = w;
  }
}

void Display_properties::query_model_view_proj_mat(float m[16]) const {
  const double theta = fold_angle_deg(rotation());
  const double u = units_per_pixel();
  const Geometry::Point_2D o = world_origin_, c = center(), a = anchor();
  const double half_w = window_width_ / 2.0, half_h = window_height_ / 2.0;
  // Subtracts the large map coordinates in double, before the cast to float, so that only small
  // offsets lose precision.
  Geometry::Transformation_2D t(1 / u, 0, (o.x - c.x) / u, 0, 1 / u, (o.y - c.y) / u);
  t.rotate(theta * Common::radians_per_degree);
  // Moves pixels so that the window spans -1 to 1: a point 200 pixels right of an anchor at 400,
  // in an 800 pixel window, gets 0.5. Needs a window with positive width and height.
  write_matrix(m, t.xx / half_w, t.xy / half_w, (a.x + t.xd - half_w) / half_w, t.yx / half_h, t.yy / half_h,
               (a.y + t.yd - half_h) / half_h, -1);
}

void Display_properties::query_anti_scale_rotate_mat(float m[16], float angle, bool ignore_map_rotation,
                                                     float size_factor) const {
  double phi = ignore_map_rotation ? 0 : fold_angle_deg(rotation());
  if (angle != 0) phi = fold_angle_deg(phi + fold_angle_deg(angle));
  const float k = static_cast<float>(units_per_pixel()) * size_factor;
  // Negative, to cancel the turn of the model-view-projection matrix. With the map rotation
  // ignored nothing cancels it, and the symbol turns with the map.
  const double r = -phi * Common::radians_per_degree;
  const double cos_r = std::cos(r), sin_r = std::sin(r);
  write_matrix(m, cos_r * k, -sin_r * k, 0, sin_r * k, cos_r * k, 0, 1);
}

void Display_properties::query_anti_scale_rotate_tex_mat_2d(float m[16], float angle, bool ignore_map_rotation,
                                                            float x_factor) const {
  double phi = ignore_map_rotation ? 0 : fold_angle_deg(rotation());
  if (angle != 0) phi = fold_angle_deg(phi + fold_angle_deg(angle));
  const float f = static_cast<float>(units_per_pixel());
  // The inverse direction of the matrix above, map units to pixels. x_factor scales the result's x
  // after the turn, not the input's x.
  const float sx = x_factor / f, sy = 1.0f / f;
  const double r = phi * Common::radians_per_degree;
  const double cos_r = std::cos(r), sin_r = std::sin(r);
  write_matrix(m, cos_r * sx, -sin_r * sx, 0, sin_r * sy, cos_r * sy, 0, 1);
}

void Display_properties::query_anti_scale_rotate_tex_mat_1d(float m[16]) const {
  const float f = static_cast<float>(units_per_pixel());
  std::fill(m, m + 16, 0.0f);
  // A diagonal matrix reads the same in both layouts, so write_matrix is not needed.
  m[0] = 1.0f / f;
  m[5] = m[10] = m[15] = 1.0f;
}

double Display_properties::scale_from_units_per_pixel(double units) const {
  // update_transform uses the untruncated value, so the two agree only for whole pixels per inch;
  // 96.7 counts as 96 here.
  return std::trunc(pixels_per_inch()) * units * inches_per_unit();
}

double Display_properties::units_per_pixel_from_scale(double scale) const {
  return scale / (std::trunc(pixels_per_inch()) * inches_per_unit());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
