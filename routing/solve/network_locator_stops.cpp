// Locating the stops and point barriers of a solve: snapped to the nearest
// usable feature, or resolved from a location the caller gave by source
// name, object id and position. Only the first stop takes the heading and
// may be advanced.
#include <cmath>

#include "common/string_utils.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "routing/solve/network_locator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// The point at a share of a polyline's 2D length; null for an empty line.
std::shared_ptr<Geometry::Point> point_along_stops_(const Geometry::Polyline& line, double position) {
  if (line.is_empty()) return nullptr;
  // Both ends are returned directly, which gives the exact vertex without rounding and also works
  // for a line without length.
  if (position == 0.0) return std::make_shared<Geometry::Point>(line.get_xy(0));
  if (position == 1.0) return std::make_shared<Geometry::Point>(line.get_xy(line.get_point_count() - 1));
  double total = 0.0;
  for (int path = 0; path < line.get_path_count(); ++path) {
    // Segments join vertices of the same path only, so the gap between two paths adds no length.
    for (int v = line.get_path_start(path); v + 1 < line.get_path_end(path); ++v) {
      const Geometry::Point_2D a = line.get_xy(v), b = line.get_xy(v + 1);
      total += std::hypot(b.x - a.x, b.y - a.y);
    }
  }
  const double target = total * position;
  double accumulated = 0.0;
  for (int path = 0; path < line.get_path_count(); ++path) {
    for (int v = line.get_path_start(path); v + 1 < line.get_path_end(path); ++v) {
      const Geometry::Point_2D a = line.get_xy(v), b = line.get_xy(v + 1);
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      // Segments without length are passed over, which also keeps the division below from dividing
      // by zero. With segments of 30 and 10 and position 0.9 the target is 36: the first segment
      // ends at 30, so t = 6 / 10 = 0.6 on the second.
      if (accumulated + length >= target && length > 0) {
        const double t = (target - accumulated) / length;
        return std::make_shared<Geometry::Point>(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
      }
      accumulated += length;
    }
  }
  // Reached, for instance, when all segments have zero length and the position lies between the
  // ends.
  return nullptr;
}

}  // namespace

// Returns a new point in the network's spatial reference. If the projection yields no point, the
// result is an empty point rather than null, so callers can dereference it.
std::shared_ptr<Geometry::Point> Network_locator::project_to_network_(
    const std::shared_ptr<Geometry::Point>& point) const {
  const std::shared_ptr<Geometry::Geometry> projected =
      Geometry::Operator_project::local()->execute(std::shared_ptr<Geometry::Geometry>(point), input_to_network_,
                                                   nullptr);
  const auto* p = dynamic_cast<const Geometry::Point*>(projected.get());
  return p == nullptr ? std::make_shared<Geometry::Point>() : std::make_shared<Geometry::Point>(*p);
}

// Looks the feature up by id and computes the point on it. A null point is the sign of failure for
// the callers; location.source_index is overwritten in each case.
void Network_locator::query_location_with_source_info(std::string source_name, Network_location& location,
                                                      std::shared_ptr<Geometry::Point>& point) {
  // Cleared first, so that each early return below leaves the caller with null.
  point.reset();
  location.source_index = definition_->find_source(source_name);
  if (location.source_index < 0 || location.object_id <= 0) return;
  const auto& table = source_tables_.at(static_cast<unsigned>(location.source_index));
  const int shape_type = get_geometry_type(table);
  // Written as a negated range test so that NaN is refused as well. Point features have no
  // position along them and skip the test.
  if (shape_type != Geometry::Geometry::point && !(location.position >= 0.0 && location.position <= 1.0)) return;
  std::string subfields, shape_field, id_field;
  get_basic_subfields(table, subfields, shape_field, id_field);
  std::string where = id_field + " IN (";
  Common::String_utils::append_int64(location.object_id, where);
  where += ")";
  Geodatabase::Query_filter filter;
  filter.set_subfields(subfields);
  filter.set_where_clause(where);
  Geodatabase::Cursor cursor = table->query(filter);
  // Stops at the first row that gives a point. A shape that is neither a point nor a polyline
  // leaves it null.
  while (point == nullptr && cursor.next()) {
    const std::shared_ptr<Geometry::Geometry> shape = cursor[shape_field];
    if (auto p = std::dynamic_pointer_cast<Geometry::Point>(shape)) {
      point = p;
    } else if (const auto* line = dynamic_cast<const Geometry::Polyline*>(shape.get())) {
      point = point_along_stops_(*line, location.position);
    }
  }
}

bool Network_locator::locate_route_stops(std::vector<Stop>& stops, bool relocate) {
  bool any = false;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    Stop& stop = stops[i];
    // Without an impedance attribute no stop can be located, so results of an earlier call are
    // wiped instead of being left to look valid.
    if (impedance_attribute_index < 0) {
      stop.status = Location_status::not_located;
      initialize_location(stop.network_location);
      stop.distance_to_network = 0.0;
      stop.located_point.reset();
      stop.located_source_name.clear();
      continue;
    }
    // Tested before relocate, so a stop with a given location is resolved again on each call,
    // whatever its status.
    if (!stop.override_source_name.empty()) {
      std::shared_ptr<Geometry::Point> p;
      query_location_with_source_info(stop.override_source_name, stop.network_location, p);
      stop.located_point = p;
      stop.status = p != nullptr ? Location_status::located : Location_status::not_located;
      any = any || p != nullptr;
      continue;
    }
    if (!relocate && stop.status != Location_status::not_located) continue;
    const std::shared_ptr<Geometry::Point> projected = project_to_network_(stop.point);
    // A separate copy, because the projected point is the input of the query while this one
    // receives the snapped result.
    auto located = std::make_shared<Geometry::Point>(*projected);
    // For the later stops -1.0 is passed in place of the heading and its tolerance.
    const bool first = i == 0;
    query_sources_with_point(true, first, projected, stop.curb_approach, first ? heading : -1.0,
                             first ? heading_tolerance : -1.0, stop.network_location, stop.status,
                             stop.distance_to_network, located, stop.located_source_name);
    stop.located_point = located;
    any = any || stop.status != Location_status::not_located;
  }
  return any;
}

// Follows the same two paths as the stops, but with neither curb side nor heading. True means that
// a barrier was located in this call; those skipped as already located do not count.
bool Network_locator::locate_point_barriers(std::vector<Point_barrier>& barriers, bool relocate) {
  bool any = false;
  for (Point_barrier& barrier : barriers) {
    if (!barrier.override_source_name.empty()) {
      std::shared_ptr<Geometry::Point> p;
      query_location_with_source_info(barrier.override_source_name, barrier.network_location, p);
      barrier.status = p != nullptr ? Location_status::located : Location_status::not_located;
      any = any || p != nullptr;
      continue;
    }
    if (!relocate && barrier.status != Location_status::not_located) continue;
    const std::shared_ptr<Geometry::Point> projected = project_to_network_(barrier.point);
    auto snapped = std::make_shared<Geometry::Point>(*projected);
    // Required by the query as outputs; a point barrier keeps only its location and status.
    double distance = 0.0;
    std::string source_name;
    query_sources_with_point(true, false, projected, Curb_approach::either_side, -1.0, -1.0, barrier.network_location,
                             barrier.status, distance, snapped, source_name);
    any = any || barrier.status != Location_status::not_located;
  }
  return any;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
