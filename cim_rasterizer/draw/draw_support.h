// Small helpers the files of the draw traversal share: transformation
// building blocks, the point of a point geometry and the path a stroke or a
// fill draws. Internal to draw/; plain functions, any thread.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/carto/transformation_cursor.h"
#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

constexpr double k_radians_per_degree = Common::radians_per_degree;

// The along-line marker placement ("CIMPointSymbolPlacementAlongLineSameSize")
// and its "angleToLine" property, which locks markers to the line's angle.
constexpr int k_along_line_placement = 100;
constexpr int k_angle_to_line = 3;

/// The counter-clockwise rotation by angle radians.
inline Geometry::Transformation_2D rotation_(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return Geometry::Transformation_2D(c, -s, 0, s, c, 0);
}

/// [scale 0 x; 0 scale y].
inline Geometry::Transformation_2D scale_and_move_(double scale, double x, double y) {
  return Geometry::Transformation_2D(scale, 0, x, 0, scale, y);
}

/// The x-axis length of t.
inline double x_axis_length_(const Geometry::Transformation_2D& t) { return std::sqrt(t.xx * t.xx + t.xy * t.xy); }
/// The angle of t's x axis, radians.
inline double x_axis_angle_(const Geometry::Transformation_2D& t) { return std::atan2(-t.yx, t.xx); }

/// Multiplies all six coefficients by f.
inline void scale_coefficients_(Geometry::Transformation_2D& t, double f) {
  t.xx *= f;
  t.xy *= f;
  t.xd *= f;
  t.yx *= f;
  t.yy *= f;
  t.yd *= f;
}

/// Pushes t on an empty stack, else (old top)∘t: t is the inner transformation.
inline void push_composed_(std::vector<Geometry::Transformation_2D>& stack, const Geometry::Transformation_2D& t) {
  Geometry::Transformation_2D composed = t;
  if (!stack.empty())
    composed.multiply(stack.back());
  stack.push_back(composed);
}

/// The shift that puts the point of box named by the placement's alignments
/// (h, v as text placement cursors write them; -1 none) on the anchor. An
/// empty box shifts nothing. centred_baseline: vertical Baseline (2) centres
/// like Center does (text and marker layers) instead of shifting nothing
/// (group layers).
inline Geometry::Point_2D alignment_shift_(const Geometry::Envelope_2D& box, int h, int v, bool centred_baseline) {
  Geometry::Point_2D shift(0, 0);
  if (box.is_empty())
    return shift;
  if (h == 0)
    shift.x = -box.xmin;
  else if (h == 1)
    shift.x = -(box.xmin + box.xmax) / 2;
  else if (h == 2)
    shift.x = -box.xmax;
  if (v == 0)
    shift.y = -box.ymax;
  else if (v == 1 || (v == 2 && centred_baseline))
    shift.y = -(box.ymin + box.ymax) / 2;
  else if (v == 3)
    shift.y = -box.ymin;
  return shift;
}

/// Pulls every text placement of cursor (none when it is empty) and calls
/// place(anchor, transformation, shift) with the shift that aligns box() as the
/// placement asks. An alignment a placement writes stays for the following
/// ones.
template <typename Box, typename Place>
void for_each_text_placement_(const std::shared_ptr<Text_transformation_cursor>& cursor, bool centred_baseline,
                              Box box, Place place) {
  if (!cursor)
    return;
  int h = -1, v = -1;
  Geometry::Point_2D anchor;
  while (const std::shared_ptr<Geometry::Transformation_2D> placed = cursor->next(anchor, h, v))
    place(anchor, *placed, alignment_shift_(box(), h, v, centred_baseline));
}

/// The coordinates of a non-empty point geometry; false for an empty point.
inline bool point_of_(const Geometry::Geometry& geometry, Geometry::Point_2D& out) {
  const auto& point = static_cast<const Geometry::Point&>(geometry);
  if (point.is_empty())
    return false;
  out = point.get_xy();
  return true;
}

/// The path strokes and fills draw: a polyline or polygon as it comes, an
/// envelope as a new closed rectangle (kept in holder); null for other kinds
/// (and for a polyline when polylines is false).
inline const Geometry::Multi_path* area_path_(const std::shared_ptr<Geometry::Geometry>& geometry, bool polylines,
                                              std::unique_ptr<Geometry::Multi_path>& holder) {
  switch (geometry->get_geometry_type()) {
    case Geometry::Geometry::polygon:
      return static_cast<const Geometry::Multi_path*>(geometry.get());
    case Geometry::Geometry::polyline:
      return polylines ? static_cast<const Geometry::Multi_path*>(geometry.get()) : nullptr;
    case Geometry::Geometry::envelope: {
      Geometry::Envelope_2D box;
      geometry->query_envelope(box);
      holder = std::make_unique<Geometry::Polygon>();
      holder->add_envelope(box, true);
      return holder.get();
    }
    default:
      return nullptr;
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
