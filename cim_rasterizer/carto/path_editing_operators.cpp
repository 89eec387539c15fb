/*
 * Builds and runs five effects that edit paths. Each execute turns properties into plain numbers,
 * scaling lengths by units, and returns a cursor that does its work only when pulled. Adding
 * control points, cutting and offsetting work path by path through process_path, while reversing
 * and rotating pull whole geometries in their own next. Only the offset cursor carries state from
 * one process_path call to the next, and it must stay in step with more_pending_.
 */
#include "cim_rasterizer/carto/path_editing_operators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/properties/property_set.h"
#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The geometry offset's join for a "method" (or "joinStyle") value.
int join_of_method_(int method) {
  // The two numberings run in opposite order for the first three values, so passing the property
  // straight through would swap mitered and rounded joins.
  switch (method) {
    case 0:
      return 2;  // Mitered: miter
    case 1:
      return 1;  // Bevelled: bevel
    case 2:
      return 0;  // Rounded: round
    default:
      return 3;  // Square and anything else: square
  }
}

}  // namespace

std::shared_ptr<Geometry::Geometry_cursor> Operator_add_ctrl_pts::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double) const {
  // The tolerance is the angle between the two edges at a vertex, while the threshold is the
  // change of heading: 120 degrees gives a third of pi, a turn of 60 degrees, and 180 gives 0.
  const double threshold = (1.0 - properties->get_as_double(0) / 180.0) * Common::pi;
  return std::make_shared<Operator_add_ctrl_pts_cursor>(input, threshold);
}

std::shared_ptr<Geometry::Geometry_cursor> Operator_cut_curve::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_cut_curve_cursor>(input, properties->get_as_double(0) * units,
                                                     properties->get_as_double(1) * units,
                                                     properties->get_as_boolean(2));
}

std::shared_ptr<Geometry::Geometry_cursor> Operator_reverse::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double) const {
  return std::make_shared<Operator_reverse_cursor>(input, properties->get_as_boolean(0));
}

std::shared_ptr<Geometry::Geometry_cursor> Operator_rotate::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double) const {
  return std::make_shared<Operator_rotate_cursor>(input, properties->get_as_double(0));
}

std::shared_ptr<Geometry::Geometry_cursor> Operator_offset_curve::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  // A negative offset keeps its sign and puts the copies on the other side. Index 2 is not read.
  return std::make_shared<Operator_offset_curve_cursor>(input, properties->get_as_double(0) * units,
                                                        join_of_method_(properties->get_as_integer(1)),
                                                        properties->get_as_integer(3), properties->get_as_integer(4));
}

// Add control points.

Operator_add_ctrl_pts_cursor::Operator_add_ctrl_pts_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                           double threshold)
    : Path_geometry_cursor(std::move(input), true, true), threshold_(threshold) {}

std::shared_ptr<Geometry::Geometry> Operator_add_ctrl_pts_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  // Written as a negated comparison, the test also turns away a length that is not a number.
  if (geometry->get_path_size(path_index) < 2 || !(geometry->calculate_path_length_2D(path_index) > 0.0))
    return nullptr;
  const std::shared_ptr<Geometry::Multi_path> out = copy_path(*geometry, path_index);
  if (!out) return nullptr;
  // The copy needs the attribute before set_attribute can mark single vertices below.
  out->add_attribute(Geometry::Vertex_description::id);
  const bool ring = out->get_geometry_type() == Geometry::Geometry::polygon;
  const int vertices = out->get_point_count();
  // A ring gets one extra round for the edge back to vertex 0. Four vertices give n = 5 and test
  // corners 1, 2 and 3; a polyline of four gives n = 4 and tests corners 1 and 2.
  const int n = vertices + (ring ? 1 : 0);
  Geometry::Point_2D prev = out->get_xy(0);
  double previous_heading = 0.0;
  for (int i = 1; i < n; ++i) {
    const Geometry::Point_2D p = out->get_xy(i < vertices ? i : 0);
    double h = std::atan2(p.y - prev.y, p.x - prev.x);
    // The first edge has no earlier heading to compare with. From the second on, the corner tested
    // is vertex i - 1, where the two edges meet.
    if (i >= 2) {
      if (h > previous_heading + Common::pi) h -= Common::two_pi;
      else if (h < previous_heading - Common::pi) h += Common::two_pi;
      // The comparison is strict: a turn exactly equal to the threshold is not marked.
      if (std::fabs(h - previous_heading) > threshold_)
        out->set_attribute(Geometry::Vertex_description::id, i - 1, 0, 1);
    }
    prev = p;
    previous_heading = h;
  }
  return out;
}

// Cut curve.

Operator_cut_curve_cursor::Operator_cut_curve_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double begin,
                                                     double end, bool invert)
    : Path_geometry_cursor(std::move(input), false, true),
      begin_(std::max(begin, 0.0)),
      end_(std::max(end, 0.0)),
      invert_(invert) {}

std::shared_ptr<Geometry::Geometry> Operator_cut_curve_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  const double length = geometry->calculate_path_length_2D(path_index);
  // Cuts that just touch count as meeting. With cuts of 20 and 30, a path of length 100 keeps the
  // stretch from 20 to 70, and one of length 50 keeps nothing.
  const bool cuts_meet = length <= begin_ + end_;
  if (!invert_) {
    if (cuts_meet) return nullptr;
    return get_sub_curve(*geometry, path_index, begin_, length - end_);
  }
  if (cuts_meet) return copy_path(*geometry, path_index);
  const std::shared_ptr<Geometry::Polyline> ends = get_sub_curve(*geometry, path_index, 0.0, begin_);
  // The end piece runs from the line's end inwards: cut forwards, then turned
  // around, so the input is never edited.
  const int before = ends->get_path_count();
  // The infinite upper bound means up to the end of the path, without relying on the computed
  // length to hit the last vertex exactly.
  append_sub_curve(*ends, *geometry, path_index, length - end_, std::numeric_limits<double>::infinity());
  // The count taken before appending is also the index of the appended path. If nothing was
  // appended, that index does not exist and must not be reversed.
  if (ends->get_path_count() > before) ends->reverse_path(before);
  return ends;
}

// Reverse.

Operator_reverse_cursor::Operator_reverse_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, bool reverse)
    : input_(std::move(input)), reverse_(reverse) {}

std::shared_ptr<Geometry::Geometry> Operator_reverse_cursor::next() {
  while (const std::shared_ptr<Geometry::Geometry> geometry = input_->next()) {
    // Taken before the type test, so the identifier also moves on for geometries that are skipped,
    // and after the last pull it stays at the last one.
    geometry_ID_ = input_->get_geometry_ID();
    if (geometry->get_geometry_type() != Geometry::Geometry::polyline || geometry->is_empty()) continue;
    // The downcast relies on the type test above. The copy is made even when reverse_ is false, so
    // callers get a new object either way.
    auto copy = std::make_shared<Geometry::Polyline>(static_cast<const Geometry::Polyline&>(*geometry));
    if (reverse_) copy->reverse_all_paths();
    return copy;
  }
  return nullptr;
}

// Rotate.

Operator_rotate_cursor::Operator_rotate_cursor(std::shared_ptr<Geometry::Geometry_cursor> input, double angle)
    : input_(std::move(input)), angle_(angle) {}

std::shared_ptr<Geometry::Geometry> Operator_rotate_cursor::next() {
  while (const std::shared_ptr<Geometry::Geometry> geometry = input_->next()) {
    geometry_ID_ = input_->get_geometry_ID();
    if (geometry->is_empty()) continue;
    const int type = geometry->get_geometry_type();
    // A point is the centre of its own envelope, so turning it would change nothing and no copy is
    // needed.
    if (type == Geometry::Geometry::point) return geometry;
    if (type != Geometry::Geometry::multi_point && type != Geometry::Geometry::polyline &&
        type != Geometry::Geometry::polygon)
      continue;
    Geometry::Envelope_2D box;
    geometry->query_envelope(box);
    // One centre serves the whole geometry, so its paths keep their places relative to each other:
    // a box from (0, 0) to (10, 4) turns about (5, 2).
    const Geometry::Point_2D centre((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
    const double radians = angle_ * Common::radians_per_degree;
    Geometry::Transformation_2D rotation;
    rotation.set_rotate(std::cos(radians), std::sin(radians), centre);
    std::shared_ptr<Geometry::Geometry> copy(geometry->clone());
    copy->apply_transformation(rotation);
    return copy;
  }
  return nullptr;
}

// Offset curve.

Operator_offset_curve_cursor::Operator_offset_curve_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                           double offset, int join, int option, int count)
    : Path_geometry_cursor(std::move(input), true, true),
      offset_(offset),
      join_(join),
      option_(option),
      count_(std::max(count, 1)) {}

std::shared_ptr<Geometry::Geometry> Operator_offset_curve_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  // The value -1 marks a new path. With count 3 and offset 2, three calls for the same path use
  // distances 2, 4 and 6, and more_pending_ ends up true, true and false.
  if (copies_remaining_ == -1) {
    copies_remaining_ = count_;
    accumulated_offset_ = 0.0;
  }
  --copies_remaining_;
  accumulated_offset_ += offset_;
  more_pending_ = copies_remaining_ > 0;
  // The last copy resets the counter at once, so the next path starts again from the first
  // distance.
  if (!more_pending_) copies_remaining_ = -1;
  // Every copy starts from the source path, not from the copy before it, so the distance has to be
  // the accumulated one.
  std::shared_ptr<Geometry::Multi_path> copy = copy_path(*geometry, path_index);
  // The distance is negated: a positive offset lies left of a polyline.
  std::shared_ptr<Geometry::Multi_path> result = copy ? offset_path(copy, -accumulated_offset_, join_) : nullptr;
  // Both fields must be reset. With more_pending_ left true the base would try this path again at
  // the next distance; with copies_remaining_ left over, the next path would start in the middle
  // of the count.
  if (!result) {
    copies_remaining_ = -1;
    more_pending_ = false;
  }
  return result;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
