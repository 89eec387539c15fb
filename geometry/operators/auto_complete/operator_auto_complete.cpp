/*
 * Turns a cursor of polygons and a cursor of polylines into a cursor of new polygons. execute()
 * only chains cursors: a union over the polygons feeds the auto-complete cursor. The first next()
 * gathers both inputs into one edit shape, derives a tolerance from their joint extent and hands
 * the shape to the topology engine; every result is then pulled from the cursor that returns.
 */
#include "geometry/operators/auto_complete/operator_auto_complete.h"

#include <utility>

#include "geometry/core/envelope_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

std::shared_ptr<Geometry_cursor> Operator_auto_complete_local::execute(
    const std::shared_ptr<Geometry_cursor>& polygons, const std::shared_ptr<Geometry_cursor>& polylines,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  std::shared_ptr<Geometry_cursor> united =
      Operator_union::from_engine(*get_engine())->execute(polygons, spatial_reference, tracker);
  return std::make_shared<Operator_auto_complete_cursor>(std::move(united), polylines, spatial_reference, tracker);
}

Operator_auto_complete_cursor::Operator_auto_complete_cursor(std::shared_ptr<Geometry_cursor> polygons,
                                                             std::shared_ptr<Geometry_cursor> polylines,
                                                             std::shared_ptr<Spatial_reference> spatial_reference,
                                                             Progress_tracker* tracker)
    : polygons_(std::move(polygons)),
      polylines_(std::move(polylines)),
      spatial_reference_(std::move(spatial_reference)),
      progress_tracker_(tracker) {}

std::shared_ptr<Geometry> Operator_auto_complete_cursor::next() {
  if (pending_) {
    perform_operation();
    pending_ = false;
  }
  // result_ stays null when no usable polyline was found, so each call then returns null.
  return result_ ? result_->next() : nullptr;
}

int Operator_auto_complete_cursor::get_geometry_ID() { return result_ ? result_->get_geometry_ID() : -1; }

void Operator_auto_complete_cursor::perform_operation() {
  Envelope_2D extent;
  extent.set_empty();
  auto shape = std::make_shared<Edit_shape>();
  // Handle of the one geometry that collects all polylines; -1 until the first is added. Three
  // polylines make one add_geometry() and two append_geometry() calls under the same handle.
  int polyline = -1;
  // A null cursor is treated as an empty one.
  while (const std::shared_ptr<Geometry> g = polylines_ ? polylines_->next() : nullptr) {
    if (g->get_geometry_type() != Geometry::polyline || g->is_empty()) continue;
    Internal_utils::check_xy_range(*g);  // the polygons are checked by their union
    if (polyline == -1)
      polyline = shape->add_geometry(*g);
    else
      shape->append_geometry(polyline, *g);
    Envelope_2D e;
    g->query_envelope(e);
    extent.merge(e);
  }
  // Leaves before the polygon cursor is pulled, so the union is not asked for anything.
  if (shape->get_total_point_count() == 0) return;
  while (const std::shared_ptr<Geometry> g = polygons_ ? polygons_->next() : nullptr) {
    if (!(g->get_geometry_type() & 0x800) || g->is_empty()) continue;
    Envelope_2D e;
    g->query_envelope(e);
    extent.merge(e);
    if (g->get_geometry_type() == Geometry::envelope) {
      // The edit shape takes multipaths only: an envelope enters as the
      // polygon it is.
      Polygon ring(g->get_description());
      ring.add_envelope(static_cast<const Envelope&>(*g), false);
      shape->add_geometry(ring);
    } else {
      shape->add_geometry(*g);
    }
  }
  // Has to follow both loops, because the tolerance depends on the extent of everything in the
  // shape.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(spatial_reference_.get(), extent, true);
  // Only the polylines' handle is passed; the polygons are simply the other geometries in the
  // shape.
  result_ = Topological_operations::auto_complete(shape, polyline, tolerance, &progress_tracker_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
