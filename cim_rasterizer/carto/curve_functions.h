// The curve functions the carto operators share: a geometry as a multi-path,
// a segment's direction, the point at a distance along a path and the part of
// a path between two distances. Plain functions of their arguments; results
// are new objects owned by the caller unless said otherwise.
#pragma once

#include <cmath>
#include <memory>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Multi_path;
class Polyline;
class Segment;
}  // namespace Geometry
namespace Cim_rasterizer {

/// An envelope as a new polygon of one ring (xmin, ymin), (xmin, ymax),
/// (xmax, ymax), (xmax, ymin); a polyline or polygon as itself (the same
/// shared object); empty for every other kind.
std::shared_ptr<Geometry::Multi_path> to_multi_path(const std::shared_ptr<Geometry::Geometry>& geometry);

/// The planar distance from `start` to `end`, as hypot gives it, at the cost
/// of a square root within the range where squaring neither overflows nor
/// underflows. Inline: the walker takes it once per segment it crosses.
inline double get_length_2D(const Geometry::Point_2D& start, const Geometry::Point_2D& end) {
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double squared = dx * dx + dy * dy;
  if (__builtin_expect(squared > 1e-300 && squared < 1e300, 1)) return std::sqrt(squared);
  return std::hypot(dx, dy);  // zero, tiny, huge or not finite
}

/// The lengths of the `count` segments from points[i] to points[i + 1] into
/// lengths[i], each exactly as get_length_2D gives it, two at a time where
/// the processor has paired square roots.
void get_lengths_2D(const Geometry::Point_2D* points, int count, double* lengths);
/// The same lengths, and limits[i] = lengths[i] + tolerance beside them, in
/// one pass.
void get_lengths_2D(const Geometry::Point_2D* points, int count, double* lengths, double tolerance, double* limits);

/// sum + the lengths of the `count` segments from points[i] to points[i + 1],
/// added one at a time in order: the sum of adding get_length_2D of each in
/// turn, bit for bit. The roots are taken four at a time where the processor
/// has 256-bit vectors, while the additions run, so that the two overlap.
double add_lengths_2D(double sum, const Geometry::Point_2D* points, int count);

/// quotients[i] = values[i] / divisor for the `count` values, each the
/// correctly rounded quotient, four at a time where the processor has
/// 256-bit vectors.
void get_quotients(const double* values, int count, double divisor, double* quotients);

/// The segment's planar length, taken as straight: get_length_2D of its ends.
double get_length_2D(const Geometry::Segment& segment);

/// The direction of the segment in radians, taken as straight: atan2 of its
/// end minus its start. `t` is not used.
double get_angle(const Geometry::Segment& segment, double t);

/// Writes the point at `distance` along the path from its first vertex and
/// returns true; segments of zero length are passed over and a negative
/// distance extrapolates before the first non-empty segment. At or beyond the
/// path's length returns false and leaves `point` unchanged.
bool get_point_along(const Geometry::Multi_path& geometry, int path, double distance, Geometry::Point_2D& point);

/// Appends the part of the path between the distances `from` and `to` from
/// its start to `out` as a new path; it ends early at the path's end, and a
/// start at or beyond the path's length appends nothing. Always true.
bool append_sub_curve(Geometry::Multi_path& out, const Geometry::Multi_path& geometry, int path, double from,
                      double to);

/// The same part as a new polyline (empty when nothing was appended).
std::shared_ptr<Geometry::Polyline> get_sub_curve(const Geometry::Multi_path& geometry, int path, double from,
                                                  double to);

/// A copy of one path, vertex attributes included, as a new geometry of the
/// source's kind: a polyline for a polyline, a polygon of one ring for a
/// polygon; empty for any other kind.
std::shared_ptr<Geometry::Multi_path> copy_path(const Geometry::Multi_path& geometry, int path);

/// The geometry engine's offset (operator type 10108) of `geometry` by
/// `distance` (positive: right of the path's direction) with `join` (0 round,
/// 1 bevel, 2 miter, 3 square), no spatial reference, bevel ratio 4 and
/// flatten error 0.03, as a multi-path; empty when the offset is missing,
/// empty or not a multi-path. Exceptions of the offset propagate.
std::shared_ptr<Geometry::Multi_path> offset_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                  double distance, int join);

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
