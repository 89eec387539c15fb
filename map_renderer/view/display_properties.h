// Map_renderer::Display_properties: the view state of a map frame, a
// World_transform with the window, the resolution rule, the wrap-around state,
// the world origin, the time extent and the per-frame flags, plus the matrices
// the shaders take. Made by create and held shared; the map changes its own
// under the map lock, and every frame gets a deep copy (copy) that is not
// changed after publication. No lock of its own; no operation throws.
#pragma once

#include <cmath>
#include <memory>

#include "geometry/core/point_2d.h"
#include "map_renderer/view/angle_deg.h"
#include "map_renderer/view/time_extent.h"
#include "map_renderer/view/world_transform.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// x brought into the central world [−W/2, W/2] of a map that repeats every W
// map units by whole worlds; x within it is returned as it is.
// Requires: world_width > 0.
inline double to_central_world(double x, double world_width) {
  const double h = world_width / 2;
  if (x > h) return x - std::floor((h + x) / world_width) * world_width;
  if (x < -h) return x + std::floor((x - h) / -world_width) * world_width;
  return x;
}

class Display_properties : public World_transform {
  struct Private_key {};

 public:
  // A view of a width × height window centred on center at the scale and
  // rotation (degrees); initialized and changed are set.
  static std::shared_ptr<Display_properties> create(double inches_per_unit, const Geometry::Point_2D& center,
                                                    double scale, double rotation, int window_width,
                                                    int window_height, int pixels_per_inch);

  Display_properties(Private_key, double pixels_per_inch, double inches_per_unit);

  // An independent deep copy.
  std::shared_ptr<Display_properties> copy() const;

  // A new window; the anchor keeps its relative place in it (the middle when
  // the old window had no width or height). x and y are only stored.
  void update_window_size(int x, int y, int width, int height);
  // The maximum-resolution rule: derives the zoomed-out limit from the
  // requested maximum, the maximum extent and one world with wrap-around.
  void update_maximum_units_per_pixel_();
  // Moves the world origin to the centre (brought into the central world with
  // wrap-around) once the view is more than 16384 pixels from it; true then.
  bool compute_world_origin();

  // Shows map point p in the middle of the window, wherever the anchor is.
  void center_at(const Geometry::Point_2D& p);
  void set_scale(double scale);
  void set_units_per_pixel(double units);
  // About the focus (x, y), a screen position from the top-left corner: the map
  // point under it stays under it and the anchor stays where it is.
  void set_scale(double scale, float x, float y);
  void set_units_per_pixel(double units, float x, float y);
  void set_orientation(Angle_deg angle, float x, float y);

  // Bounding box in map units of the window's four corners.
  void query_north_aligned_visible_bounds(Geometry::Point_2D& lower_left, Geometry::Point_2D& upper_right) const;
  // The centre (in the central world with wrap-around) to draw with, and the
  // shift (one world or 0) of a second pass that covers the rest of the window.
  void normalized_anchor_and_offset(Geometry::Point_2D& anchor, double& offset) const;

  // 4×4 matrices of 16 floats, column by column for OpenGL ES, row by row for
  // the other graphics APIs (query_anti_scale_rotate_tex_mat_1d: one layout).
  // Vertex positions relative to the world origin to clip space.
  void query_model_view_proj_mat(float m[16]) const;
  // Pixel offsets to map-unit offsets, turned by the map rotation (unless
  // ignored) plus angle (degrees) and scaled by size_factor.
  void query_anti_scale_rotate_mat(float m[16], float angle, bool ignore_map_rotation, float size_factor) const;
  void query_anti_scale_rotate_tex_mat_2d(float m[16], float angle, bool ignore_map_rotation,
                                          float x_factor) const;
  void query_anti_scale_rotate_tex_mat_1d(float m[16]) const;

  // With P the pixels per inch truncated to a whole number.
  double scale_from_units_per_pixel(double units) const;
  double units_per_pixel_from_scale(double scale) const;

  // Fields the map reads and writes under its lock.
  // The map point vertex data of drawables is stored relative to.
  const Geometry::Point_2D& world_origin() const { return world_origin_; }
  // For a copy drawn relative to another origin (a neighbouring world's).
  void set_world_origin(const Geometry::Point_2D& origin) { world_origin_ = origin; }
  int window_width() const { return window_width_; }
  int window_height() const { return window_height_; }
  int window_x() const { return window_x_; }
  int window_y() const { return window_y_; }
  bool initialized() const { return initialized_; }
  // The map's maximum-resolution setting; ≤ 0: derive it from the maximum extent.
  double requested_maximum_units_per_pixel() const { return requested_maximum_units_per_pixel_; }
  void set_requested_maximum_units_per_pixel(double units) { requested_maximum_units_per_pixel_ = units; }
  // Set on a frame's copy when only content changed.
  bool unchanged_view_pass() const { return unchanged_view_pass_; }
  void set_unchanged_view_pass(bool on) { unchanged_view_pass_ = on; }
  // Set by every view change; the frame loop reads and clears it.
  bool changed() const { return changed_; }
  void set_changed(bool on) { changed_ = on; }
  // Running view animations; never below 0.
  int animation_count() const { return animation_count_; }
  void set_animation_count(int count) { animation_count_ = count < 0 ? 0 : count; }
  // Width of one world for wrap-around; ≤ 0: none.
  double world_width() const { return world_width_; }
  void set_world_width(double width) { world_width_ = width; }
  // The world copy that holds the middle of the visible area.
  int world_copy_index() const { return world_copy_index_; }
  void set_world_copy_index(int index) { world_copy_index_ = index; }
  const Time_extent& time_extent() const { return time_extent_; }
  void set_time_extent(const Time_extent& extent) { time_extent_ = extent; }
  bool time_extent_changed() const { return time_extent_changed_; }
  void set_time_extent_changed(bool on) { time_extent_changed_ = on; }
  bool interacting() const { return interacting_; }
  void set_interacting(bool on) { interacting_ = on; }

 private:
  Display_properties(const Display_properties&) = default;

  void initialize_(const Geometry::Point_2D& center, double scale, double rotation, int width, int height);
  // The rule of update_maximum_units_per_pixel_; false when it stopped early.
  bool apply_maximum_resolution_rule_();
  // F = the focus in display pixels; moves the view about it, then puts the
  // anchor back (steps shared by the three focus operations).
  void about_focus_(float x, float y, double scale, double rotation, bool constrain);
  // The window middle in display pixels.
  Geometry::Point_2D window_middle_() const;

  Geometry::Point_2D world_origin_;
  int window_width_ = 0;
  int window_height_ = 0;
  int window_x_ = 0;
  int window_y_ = 0;
  bool initialized_ = false;
  double requested_maximum_units_per_pixel_ = -1;
  bool unchanged_view_pass_ = false;
  bool changed_ = false;
  int animation_count_ = 0;
  double world_width_ = -1;
  int world_copy_index_ = 0;
  Time_extent time_extent_;
  bool time_extent_changed_ = false;
  bool interacting_ = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
