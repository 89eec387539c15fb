/*
 * Builds two path effects: a jog, which reduces a path to a four-point line with a skewed break,
 * and a band, which turns a path into a polygon ring. Each execute reads its properties by index,
 * converts lengths with units and returns a cursor holding the results. The cursor's process_path
 * then makes a new geometry for one path at a time, or returns null when the path yields none. The
 * jog cursor carries alternate_ from path to path, so its output depends on the order in which
 * paths are pulled.
 */
#include "cim_rasterizer/carto/jog_tapered_operators.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/properties/property_set.h"
#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

std::shared_ptr<Geometry::Geometry_cursor> Operator_jog::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  // Only property 0 is a length, so the angle and the position are passed on without units.
  return std::make_shared<Operator_jog_cursor>(input, std::fabs(properties->get_as_double(0) * units),
                                               properties->get_as_double(1), properties->get_as_double(2));
}

std::shared_ptr<Geometry::Geometry_cursor> Operator_tapered_polygon::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_tapered_polygon_cursor>(input, properties->get_as_double(0) * units,
                                                           properties->get_as_double(1) * units,
                                                           properties->get_as_double(2) * units);
}

// Jog.

Operator_jog_cursor::Operator_jog_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double length,
                                         double angle, double position)
    : Path_geometry_cursor(std::move(input), false, true),
      length_(length),
      angle_(angle),
      position_(std::clamp(position, 20.0, 80.0)) {}

std::shared_ptr<Geometry::Geometry> Operator_jog_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  // The negated comparison also turns away a NaN length. Returning here leaves alternate_ alone,
  // so a skipped path does not disturb the mirroring of the next one.
  if (geometry->get_path_size(path_index) < 2 || !(geometry->calculate_path_length_2D(path_index) > 0.0))
    return nullptr;
  const Geometry::Point_2D start = geometry->get_xy(geometry->get_path_start(path_index));
  // get_path_end is one past the path's last vertex.
  const Geometry::Point_2D end = geometry->get_xy(geometry->get_path_end(path_index) - 1);
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double chord = std::hypot(dx, dy);
  // A closed-up path (its ends together) has no direction: along x.
  const double ux = chord > 0.0 ? dx / chord : 1.0, uy = chord > 0.0 ? dy / chord : 0.0;
  const Geometry::Point_2D centre(start.x + dx * position_ / 100.0, start.y + dy * position_ / 100.0);
  // With S (0, 0), E (100, 0), length 10, position 50 and angle 0, theta is 90 degrees and the
  // break runs from (50, -5) to (50, 5). The next path made gets -90 degrees and runs from (50, 5)
  // to (50, -5).
  double theta = (90.0 - angle_) * Common::radians_per_degree;
  if (alternate_) theta = -theta;
  alternate_ = !alternate_;
  // The break turns with the line: theta is measured from the direction S to E.
  const double c = ux * std::cos(theta) - uy * std::sin(theta);
  const double s = ux * std::sin(theta) + uy * std::cos(theta);
  const double h = length_ / 2.0;
  auto out = std::make_shared<Geometry::Polyline>();
  out->start_path(start);
  out->line_to(centre.x - h * c, centre.y - h * s);
  out->line_to(centre.x + h * c, centre.y + h * s);
  out->line_to(end);
  return out;
}

// Tapered polygon.

Operator_tapered_polygon_cursor::Operator_tapered_polygon_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                                 double from_width, double to_width, double length)
    : Path_geometry_cursor(std::move(input), false, true),
      from_width_(from_width),
      to_width_(to_width),
      length_(length) {}

std::shared_ptr<Geometry::Polyline> Operator_tapered_polygon_cursor::construct_offset(
    std::shared_ptr<Geometry::Polyline> polyline, double distance) {
  // The cast gives null for a null offset and also for a geometry that is not a polyline;
  // process_path tests for both at once.
  return std::dynamic_pointer_cast<Geometry::Polyline>(offset_path(polyline, distance, 2));
}

std::shared_ptr<Geometry::Geometry> Operator_tapered_polygon_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  auto path = std::make_shared<Geometry::Polyline>();
  path->add_path(*geometry, path_index, true);
  // A width of 4 on a path from (0, 0) to (10, 0) puts the right side at y = -2 and the left at y
  // = 2, so the ring runs (0, 2), (10, 2), (10, -2), (0, -2).
  const std::shared_ptr<Geometry::Polyline> right = construct_offset(path, from_width_ / 2.0);
  const std::shared_ptr<Geometry::Polyline> left = construct_offset(path, -from_width_ / 2.0);
  if (!right || !left) return nullptr;
  // Along the left side in the path's direction, back along the right side.
  auto ring = std::make_shared<Geometry::Polygon>();
  ring->start_path(left->get_xy(0));
  for (int i = 1, n = left->get_point_count(); i < n; ++i) ring->line_to(left->get_xy(i));
  for (int i = right->get_point_count() - 1; i >= 0; --i) ring->line_to(right->get_xy(i));
  return ring;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
