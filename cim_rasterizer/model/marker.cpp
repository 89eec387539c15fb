/*
 * Holds the copying and envelope steps that the concrete markers share. A copy starts in clone,
 * which has the kind make a default object and then fills it through the virtual copy_to, whose
 * overrides call back into the base one. Envelopes run the other way: a kind builds an unrotated
 * box and passes it to finish_envelope_, which turns and then shifts it.
 */
#include "cim_rasterizer/model/marker.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "cim_rasterizer/properties/property.h"
#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Marker::~Marker() = default;

void Marker::copy_to(Marker& target) const {
  if (&target == this)
    return;
  target.size_ = size_;
  target.rotation_ = rotation_;
  target.rotate_clockwise_ = rotate_clockwise_;
  target.anchor_point_ = anchor_point_;
  target.anchor_point_units_ = anchor_point_units_;
  target.scale_strokes_and_fills_ = scale_strokes_and_fills_;
  target.dominant_size_axis_3D_ = dominant_size_axis_3D_;
  target.angle_x_ = angle_x_;
  target.angle_y_ = angle_y_;
  target.offset_x_ = offset_x_;
  target.offset_y_ = offset_y_;
  target.offset_z_ = offset_z_;
  target.identifier_ = identifier_;
  target.envelope_ = envelope_;
}

Marker* Marker::clone() const {
  // The unique_ptr frees the new marker if copy_to throws.
  std::unique_ptr<Marker> copy(create_instance());
  copy_to(*copy);
  return copy.release();
}

void Marker::check_same_kind_(const Marker& target, const char* message) const {
  if (target.get_marker_type() != get_marker_type())
    throw std::invalid_argument(message);
}

void Marker::rotate_envelope_(Geometry::Envelope_2D& envelope) const {
  if (rotation_ == 0 || envelope.is_empty())
    return;
  double a = rotation_ * Common::radians_per_degree;
  if (rotate_clockwise_)
    a = -a;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double xs[2] = {envelope.xmin, envelope.xmax};
  const double ys[2] = {envelope.ymin, envelope.ymax};
  Geometry::Envelope_2D turned;
  // With rotate clockwise set and a rotation of 90, the box (-2, -1, 2, 1) becomes (-1, -2, 1, 2),
  // up to rounding.
  for (double x : xs) {
    for (double y : ys)
      turned.merge(c * x - s * y, s * x + c * y);
  }
  envelope = turned;
}

Geometry::Envelope_2D Marker::finish_envelope_(Geometry::Envelope_2D box) const {
  if (!envelope_.is_empty())
    return envelope_;
  // Turning comes before the shift, so the offset itself is not rotated; an explicit envelope has
  // already been returned with neither applied.
  rotate_envelope_(box);
  if (!box.is_empty()) {
    box.xmin += offset_x_;
    box.xmax += offset_x_;
    box.ymin += offset_y_;
    box.ymax += offset_y_;
  }
  return box;
}

std::shared_ptr<Marker> clone_shared(const Marker& marker) { return std::shared_ptr<Marker>(marker.clone()); }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
