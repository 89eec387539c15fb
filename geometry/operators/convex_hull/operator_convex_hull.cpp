/*
 * Decides for each geometry whether it can be returned as it is, turned into a polyline, or has to
 * go through Convex_hull. The operator's methods forward to the cursor's static functions or
 * create a cursor, which does no work until next() is called. Merging skips the convexity shortcut
 * and feeds the whole input into one incremental hull.
 */
#include "geometry/operators/convex_hull/operator_convex_hull.h"

#include <stdexcept>
#include <utility>

#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/operators/convex_hull/convex_hull.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_convex_hull_local::execute(const std::shared_ptr<Geometry_cursor>& input,
                                                                     bool merge, Progress_tracker* tracker) {
  if (!input) throw std::invalid_argument("");
  return std::make_shared<Operator_convex_hull_cursor>(merge, input, tracker);
}

std::shared_ptr<Geometry> Operator_convex_hull_local::execute(const std::shared_ptr<Geometry>& geometry,
                                                              Progress_tracker* tracker) {
  return Operator_convex_hull_cursor::calculate_convex_hull_(geometry, tracker);
}

bool Operator_convex_hull_local::is_convex(const Geometry& geometry, Progress_tracker* tracker) {
  return Operator_convex_hull_cursor::is_convex_(geometry, tracker);
}

Operator_convex_hull_cursor::Operator_convex_hull_cursor(bool merge, std::shared_ptr<Geometry_cursor> input,
                                                         Progress_tracker* tracker)
    : progress_tracker_(tracker), merge_(merge), input_(std::move(input)) {}

std::shared_ptr<Geometry> Operator_convex_hull_cursor::next() {
  if (done_) return nullptr;
  if (merge_) {
    // Set before the work starts, so a further call returns null even if merging throws, and the
    // drained input is not read again.
    done_ = true;
    return calculate_convex_hull_merging(input_, &progress_tracker_);
  }
  const std::shared_ptr<Geometry> geometry = input_->next();
  if (!geometry) {
    done_ = true;
    return nullptr;
  }
  // Read after the input has advanced and before the hull is computed, so the ID already belongs
  // to this geometry if the computation throws.
  geometry_id_ = input_->get_geometry_ID();
  return calculate_convex_hull_(geometry, &progress_tracker_);
}

bool Operator_convex_hull_cursor::is_convex_(const Geometry& geometry, Progress_tracker* tracker) {
  if (geometry.is_empty()) return true;
  const int type = geometry.get_geometry_type();
  if (type == Geometry::point || type == Geometry::envelope) return true;
  // Answering false sends a segment on to calculate_convex_hull_, which converts it to a polyline.
  if (Geometry::is_segment(type)) return false;
  if (type == Geometry::multi_point) return static_cast<const Multi_vertex_geometry&>(geometry).get_point_count() == 1;
  if (type == Geometry::polyline) {
    const auto& polyline = static_cast<const Multi_path&>(geometry);
    return polyline.get_path_count() == 1 && polyline.get_point_count() <= 2;
  }
  if (type == Geometry::polygon) {
    const auto& polygon = static_cast<const Multi_path&>(geometry);
    if (polygon.get_path_count() != 1) return false;
    if (polygon.get_point_count() < 3) return true;
    // Direction matters as well as shape: the counter-clockwise square (0, 0), (1, 0), (1, 1), (0,
    // 1) fails the test, so calculate_convex_hull_ rebuilds it as a clockwise ring.
    return Convex_hull::is_path_convex(polygon, 0, tracker);
  }
  return false;
}

std::shared_ptr<Geometry> Operator_convex_hull_cursor::calculate_convex_hull_(const std::shared_ptr<Geometry>& geometry,
                                                                              Progress_tracker* tracker) {
  if (!geometry) throw std::invalid_argument("");
  // Runs before the convexity shortcut, so geometries that are returned unchanged are checked too.
  Internal_utils::check_vertices_xy_range(*geometry);
  // The caller gets the same shared object back, not a copy, so later changes to either are seen
  // through both.
  if (is_convex_(*geometry, tracker)) return geometry;
  const int type = geometry->get_geometry_type();
  if (Geometry::is_segment(type)) {
    auto polyline = std::make_shared<Polyline>(geometry->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geometry), true);
    return polyline;
  }
  // The cast relies on the earlier exits: points, envelopes and empty geometries were returned as
  // convex, and segments were converted just above.
  const auto& vertices = static_cast<const Multi_vertex_geometry&>(*geometry);
  if (type == Geometry::multi_point && vertices.get_point_count() == 2) {
    // A hull of two vertices is the segment between them, kept with all
    // their attributes even when they coincide.
    auto polyline = std::make_shared<Polyline>(geometry->get_description());
    Point point;
    vertices.get_point_by_val(0, point);
    polyline->start_path(point);
    vertices.get_point_by_val(1, point);
    polyline->line_to(point);
    return polyline;
  }
  return Convex_hull::construct(vertices);
}

std::shared_ptr<Geometry> Operator_convex_hull_cursor::calculate_convex_hull_merging(
    std::shared_ptr<Geometry_cursor>& input, Progress_tracker*) {
  // The hull keeps its own vertices in its shape, so each geometry can be released once it has
  // been added. Even a single input goes through the hull: one point gives a polygon with a
  // one-vertex ring, where the non-merging path would return the point itself.
  Convex_hull hull;
  for (std::shared_ptr<Geometry> geometry = input->next(); geometry; geometry = input->next()) {
    Internal_utils::check_vertices_xy_range(*geometry);
    hull.add_geometry(*geometry);
  }
  return hull.get_bounding_geometry();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
