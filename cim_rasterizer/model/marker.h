// Marker: the abstract base of the shapes a marker layer draws at each
// placement (simple, vector, character, picture). Sizes and offsets in
// points, rotations in degrees; envelopes are in the marker's own point space
// with the placement point at the origin. Markers travel as std::shared_ptr
// and deep-copy through clone. No locks.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// What get_marker_type returns.
enum class Marker_type : std::int32_t { simple = 0, vector = 1, character = 2, picture = 3 };

class Marker {
 public:
  Marker() = default;
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  virtual ~Marker();

  /// A new default marker of the same kind, owned by the caller.
  virtual Marker* create_instance() const = 0;
  /// Copies this marker into target, a marker of the same kind. The kinds
  /// throw std::invalid_argument "not a <kind> marker" for another kind
  /// (target unchanged); the base part copies every base field.
  virtual void copy_to(Marker& target) const;
  virtual Marker_type get_marker_type() const = 0;
  /// The anchor point (NaN, NaN when none is set).
  virtual Geometry::Point_2D anchor_point() const { return anchor_point_; }
  /// The explicit envelope when it is not empty, else the computed one.
  virtual Geometry::Envelope_2D get_envelope() const = 0;
  /// How the marker's graphics are scaled to its size; 1 but for vector
  /// markers.
  virtual double get_resize_factor() const = 0;
  /// True and color written when the marker has one outline colour; false
  /// otherwise (color then as the kind says).
  virtual bool get_border_color(Color_RGBA& color) const = 0;

  /// create_instance, then copy_to: a deep copy owned by the caller.
  Marker* clone() const;

  double get_size() const { return size_; }
  void set_size(double size) { size_ = size; }
  /// Degrees, counter-clockwise unless rotate clockwise is set.
  double get_rotation() const { return rotation_; }
  void set_rotation(double rotation) { rotation_ = rotation; }
  bool get_rotate_clockwise() const { return rotate_clockwise_; }
  void set_rotate_clockwise(bool clockwise) { rotate_clockwise_ = clockwise; }
  /// The stored anchor point (anchor_point() may derive one).
  const Geometry::Point_2D& get_anchor_point() const { return anchor_point_; }
  void set_anchor_point(const Geometry::Point_2D& point) { anchor_point_ = point; }
  /// s_symbol_units.
  int get_anchor_point_units() const { return anchor_point_units_; }
  void set_anchor_point_units(int units) { anchor_point_units_ = units; }
  bool get_scale_strokes_and_fills() const { return scale_strokes_and_fills_; }
  void set_scale_strokes_and_fills(bool scale) { scale_strokes_and_fills_ = scale; }
  /// s_dominant_size_axis_3D.
  int get_dominant_size_axis_3D() const { return dominant_size_axis_3D_; }
  void set_dominant_size_axis_3D(int axis) { dominant_size_axis_3D_ = axis; }
  double get_angle_x() const { return angle_x_; }
  void set_angle_x(double angle) { angle_x_ = angle; }
  double get_angle_y() const { return angle_y_; }
  void set_angle_y(double angle) { angle_y_ = angle; }
  double get_offset_x() const { return offset_x_; }
  void set_offset_x(double offset) { offset_x_ = offset; }
  double get_offset_y() const { return offset_y_; }
  void set_offset_y(double offset) { offset_y_ = offset; }
  double get_offset_z() const { return offset_z_; }
  void set_offset_z(double offset) { offset_z_ = offset; }
  /// Set by a parent group layer and by the layer optimizer.
  const std::string& get_identifier() const { return identifier_; }
  void set_identifier(const std::string& identifier) { identifier_ = identifier; }
  /// The explicit envelope (empty when none was set).
  const Geometry::Envelope_2D& get_explicit_envelope() const { return envelope_; }
  void set_envelope(const Geometry::Envelope_2D& envelope) { envelope_ = envelope; }

  /// Turns envelope by the rotation (clockwise when rotate clockwise is set)
  /// into the box of its turned corners; a rotation of exactly 0 and an empty
  /// envelope leave it unchanged.
  void rotate_envelope_(Geometry::Envelope_2D& envelope) const;

 protected:
  /// Throws std::invalid_argument with message unless target has this
  /// marker's kind.
  void check_same_kind_(const Marker& target, const char* message) const;
  /// The explicit envelope if set, else box rotated and, unless empty, moved
  /// by the offset: the common end of every computed envelope.
  Geometry::Envelope_2D finish_envelope_(Geometry::Envelope_2D box) const;

 private:
  double size_ = 0;
  double rotation_ = 0;
  bool rotate_clockwise_ = true;
  Geometry::Point_2D anchor_point_{std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::quiet_NaN()};
  int anchor_point_units_ = 0;
  bool scale_strokes_and_fills_ = false;
  int dominant_size_axis_3D_ = 0;
  double angle_x_ = 0;
  double angle_y_ = 0;
  double offset_x_ = 0;
  double offset_y_ = 0;
  double offset_z_ = 0;
  std::string identifier_;
  Geometry::Envelope_2D envelope_;
};

/// The box (xmin, ymin, xmax, ymax) as given, not normalised.
inline Geometry::Envelope_2D marker_box_(double xmin, double ymin, double xmax, double ymax) {
  Geometry::Envelope_2D box;
  box.xmin = xmin;
  box.ymin = ymin;
  box.xmax = xmax;
  box.ymax = ymax;
  return box;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
