/*
 * Turns points and polygons into marker positions, one per pull. Each execute reads its properties
 * by index and builds a cursor, and the cursor draws geometries from its input only when next is
 * called. A position is written into the cursor's one transformation object, which is handed out
 * again each time, so a caller must use or copy it before pulling again. Null marks the end. The
 * inside-polygon cursor keeps a row and column position between calls, while the on-point cursor
 * keeps its place in a multipoint.
 */
#include "cim_rasterizer/carto/area_placement_operators.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cim_rasterizer/properties/property_set.h"
#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/label_point/operator_label_point.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Assigns through the reference, so holders of the shared transformation see the new values. The
// arguments run row by row: 1, 0, x, then 0, 1, y.
void set_translation_(Geometry::Transformation_2D& t, double x, double y) {
  t = Geometry::Transformation_2D(1.0, 0.0, x, 0.0, 1.0, y);
}

// Below this a grid's sine or cosine counts as 0: the grid is axis-aligned
// and the polygon's envelope bounds it as well as its vertices do (2^-51).
constexpr double k_axis_aligned = 4.440892098500626e-16;

}  // namespace

// --- On point ----------------------------------------------------------------------

std::shared_ptr<Transformation_cursor> Operator_on_point::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double) const {
  return std::make_shared<Operator_on_point_cursor>(input, properties->get_as_double(0),
                                                    properties->get_as_double(1));
}

Operator_on_point_cursor::Operator_on_point_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                   double x_offset, double y_offset)
    : input_(std::move(input)), x_offset_(x_offset), y_offset_(y_offset) {}

// Finishes the current multipoint before it pulls another geometry. The point is written only when
// the result is true.
bool Operator_on_point_cursor::next_point_(Geometry::Point_2D& p) {
  for (;;) {
    if (points_) {
      // The index starts at -1 and is raised before the test, so three points give 0, 1, 2, and
      // the fourth call drops the multipoint.
      if (++index_ < points_->get_point_count()) {
        p = points_->get_xy(index_);
        return true;
      }
      points_.reset();
      // Without this reset the next multipoint would start past its first points.
      index_ = -1;
    }
    const std::shared_ptr<Geometry::Geometry> geometry = input_->next();
    if (!geometry) return false;
    // Empties are passed over before the type is looked at, so an empty line or polygon does not
    // end the placements.
    if (geometry->is_empty()) continue;
    switch (geometry->get_geometry_type()) {
      case Geometry::Geometry::point:
        p = static_cast<const Geometry::Point&>(*geometry).get_xy();
        return true;
      case Geometry::Geometry::multi_point:
        points_ = std::static_pointer_cast<Geometry::Multi_point>(geometry);
        // Leaves only the switch; the loop then comes round and yields the first point.
        break;
      default:
        return false;  // another kind ends the placements
    }
  }
}

std::shared_ptr<Geometry::Transformation_2D> Operator_on_point_cursor::next() {
  Geometry::Point_2D p;
  if (!next_point_(p)) return nullptr;
  set_translation_(*transformation_, p.x + x_offset_, p.y + y_offset_);
  return transformation_;
}

std::shared_ptr<Geometry::Transformation_2D> Operator_on_point_cursor::next(Geometry::Point_2D& anchor) {
  // The point goes straight to the anchor and stays out of the translation: point (1000, 20) with
  // offsets (3, 4) gives anchor (1000, 20) and translation (3, 4), where the other overload gives
  // (1003, 24). Both advance the same position in the input.
  if (!next_point_(anchor)) return nullptr;
  set_translation_(*transformation_, x_offset_, y_offset_);
  return transformation_;
}

// --- Polygon centre ----------------------------------------------------------------

std::shared_ptr<Transformation_cursor> Operator_polygon_center::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_polygon_center_cursor>(input, properties->get_as_double(0) * units,
                                                          properties->get_as_double(1) * units,
                                                          properties->get_as_integer(2));
}

Operator_polygon_center_cursor::Operator_polygon_center_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                               double offset_x, double offset_y, int method)
    : input_(std::move(input)), offset_x_(offset_x), offset_y_(offset_y), method_(method) {}

std::shared_ptr<Geometry::Transformation_2D> Operator_polygon_center_cursor::next() {
  while (const std::shared_ptr<Geometry::Geometry> geometry = input_->next()) {
    // Geometries that are empty or not polygons are skipped here and do not end the placements,
    // unlike in the on-point cursor.
    if (geometry->is_empty() || geometry->get_geometry_type() != Geometry::Geometry::polygon) continue;
    Geometry::Point_2D centre;
    if (method_ == 0) {
      Geometry::Envelope_2D box;
      geometry->query_envelope(box);
      if (box.is_empty()) continue;
      // The middle of the box, so x from 0 to 10 and y from 20 to 40 give (5, 30). For a concave
      // polygon this may lie outside the shape.
      centre = Geometry::Point_2D((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
    } else {
      const std::shared_ptr<Geometry::Operator_factory_local>& factory =
          Geometry::Operator_factory_local::get_instance();
      if (!factory->is_operator_supported(Geometry::Operator::type_label_point)) continue;
      auto* label = dynamic_cast<Geometry::Operator_label_point*>(
          factory->get_operator(Geometry::Operator::type_label_point).get());
      if (!label) continue;
      const std::shared_ptr<Geometry::Geometry> point = label->execute(geometry, nullptr);
      // A polygon for which no label point is found gets no marker, and the search goes on with
      // the next geometry.
      if (!point || point->get_geometry_type() != Geometry::Geometry::point || point->is_empty()) continue;
      centre = static_cast<const Geometry::Point&>(*point).get_xy();
    }
    set_translation_(*transformation_, centre.x + offset_x_, centre.y + offset_y_);
    return transformation_;
  }
  return nullptr;
}

// --- Inside polygon ----------------------------------------------------------------

namespace {

// The offset moved by whole steps into [-step/2, step/2), in one step so
// that a huge offset costs no more than a small one.
double normalise_offset_(double offset, double step) {
  // Written as a negation so that a NaN step is caught too. Such an offset is never used, because
  // start_polygon_ places nothing for that step.
  if (!(step > 0.0)) return offset;
  // With step 10, an offset of 27 loses three steps and becomes -3, while 5 becomes -5 because the
  // upper bound is excluded.
  offset -= step * std::floor((offset + step / 2) / step);
  // Rounding in the line above can leave the result just outside the range; one step either way
  // brings it back.
  if (offset >= step / 2) offset -= step;
  if (offset < -step / 2) offset += step;
  return offset;
}

}  // namespace

std::shared_ptr<Transformation_cursor> Operator_inside_polygon::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_inside_polygon_cursor>(
      input, properties->get_as_double(0) * units, properties->get_as_double(1) * units,
      properties->get_as_double(2), properties->get_as_boolean(3), properties->get_as_double(4) * units,
      properties->get_as_double(5) * units);
}

Operator_inside_polygon_cursor::Operator_inside_polygon_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                               double step_x, double step_y, double grid_angle,
                                                               bool shift_odd_rows, double offset_x,
                                                               double offset_y)
    : input_(std::move(input)),
      step_x_(step_x),
      step_y_(step_y),
      shift_odd_rows_(shift_odd_rows),
      offset_x_(normalise_offset_(offset_x, step_x)),
      offset_y_(normalise_offset_(offset_y, step_y)) {
  const double theta = grid_angle * Common::radians_per_degree;
  cos_ = std::cos(theta);
  // Kept with its sign reversed; start_polygon_ and next both negate it again before use.
  minus_sin_ = -std::sin(theta);
}

bool Operator_inside_polygon_cursor::start_polygon_() {
  while (const std::shared_ptr<Geometry::Geometry> geometry = input_->next()) {
    if (geometry->is_empty() || geometry->get_geometry_type() != Geometry::Geometry::polygon) continue;
    // A step that is not positive places nothing (nor does a NaN one).
    if (!(step_x_ > 0.0) || !(step_y_ > 0.0)) continue;
    const double sin = -minus_sin_;
    // The inverted infinities let the first point set all four bounds. If no point does, the
    // ranges stay inverted and the polygon is rejected below.
    double min_u = INFINITY, max_u = -INFINITY, min_v = INFINITY, max_v = -INFINITY;
    auto extend = [&](const Geometry::Point_2D& p) {
      const double dx = p.x - offset_x_, dy = p.y - offset_y_;
      // Rotates by minus the grid angle, from geometry coordinates into grid coordinates, where
      // columns follow u and rows follow v.
      const double u = dx * cos_ + dy * sin, v = -dx * sin + dy * cos_;
      min_u = std::min(min_u, u);
      max_u = std::max(max_u, u);
      min_v = std::min(min_v, v);
      max_v = std::max(max_v, v);
    };
    polygon_ = std::static_pointer_cast<Geometry::Polygon>(geometry);
    // A tolerance is needed because the cosine of 90 degrees comes out near 6e-17 and not 0. For
    // such grids four corners replace a walk over the vertices.
    if (std::fabs(sin) < k_axis_aligned || std::fabs(cos_) < k_axis_aligned) {
      Geometry::Envelope_2D box;
      polygon_->query_envelope(box);
      extend(Geometry::Point_2D(box.xmin, box.ymin));
      extend(Geometry::Point_2D(box.xmin, box.ymax));
      extend(Geometry::Point_2D(box.xmax, box.ymin));
      extend(Geometry::Point_2D(box.xmax, box.ymax));
    } else {
      // At other angles the envelope's corners would overstate the extent: a diamond with vertices
      // at distance 1 on the axes reaches 0.71 in a 45 degree grid, but its envelope reaches 1.41.
      for (int i = 0, n = polygon_->get_point_count(); i < n; ++i) extend(polygon_->get_xy(i));
    }
    // Rounds each bound to the nearest grid line: with step 10, bounds of 12 and 47 give columns 1
    // to 5. The indices remain doubles, so a large extent over a tiny step cannot overflow an
    // integer.
    min_i_ = std::floor(min_u / step_x_ + 0.5);
    max_i_ = std::floor(max_u / step_x_ + 0.5);
    min_j_ = std::floor(min_v / step_y_ + 0.5);
    max_j_ = std::floor(max_v / step_y_ + 0.5);
    if (!(min_i_ <= max_i_) || !(min_j_ <= max_j_)) continue;
    j_ = min_j_;
    // Odd rows sit half a step to the right, so they start one column earlier to keep the left
    // edge covered. The test compares with 0 because fmod of a negative odd row gives -1.
    i_ = shift_odd_rows_ && std::fmod(j_, 2.0) != 0.0 ? min_i_ - 1 : min_i_;
    return true;
  }
  polygon_.reset();
  return false;
}

std::shared_ptr<Geometry::Transformation_2D> Operator_inside_polygon_cursor::next() {
  // The row is advanced before the check on max_j_, so finishing the last row leads straight on to
  // the next polygon.
  if (polygon_ && i_ > max_i_) {  // the row is done: the next row, or the next polygon
    j_ += 1;
    i_ = shift_odd_rows_ && std::fmod(j_, 2.0) != 0.0 ? min_i_ - 1 : min_i_;
  }
  if (!polygon_ || j_ > max_j_) {
    if (!start_polygon_()) return nullptr;
  }
  const bool shifted = shift_odd_rows_ && std::fmod(j_, 2.0) != 0.0;
  // With step 10 and offset 3, column 2 lies at 23 in a plain row and at 28 in a shifted one.
  const double u = i_ * step_x_ + offset_x_ + (shifted ? step_x_ / 2 : 0.0);
  const double v = j_ * step_y_ + offset_y_;
  const double sin = -minus_sin_;
  // Rotates the position back by the grid angle: at 90 degrees, (10, 0) becomes (0, 10). Only the
  // position turns; the marker itself stays upright.
  set_translation_(*transformation_, u * cos_ - v * sin, u * sin + v * cos_);
  i_ += 1;
  return transformation_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
