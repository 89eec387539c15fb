// Reverse geocoding: the record nearest to a point among those the search
// context finds around it, or the candidate a plugin builds from them.
#include <algorithm>
#include <cmath>
#include <limits>

#include "geocoding/definition/mapping_schema.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/parsing/plugin_parameters_list.h"
#include "geocoding/parsing/record_cursor.h"
#include "geocoding/parsing/search_context.h"
#include "geocoding/store/geometry_utils.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/proximity_2d_result.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// Appends at most one candidate to `out`, which is not cleared. The definition picks one of three
// ways: a plugin alone, a plugin session fed with the records found, or a scan that keeps the
// nearest record. A missing configuration or definition throws; a search that finds nothing
// returns quietly.
void Parser::find_location(const Geometry::Point& point, double search_distance, double max_distance,
                           const std::string& name, std::vector<std::shared_ptr<Candidate>>& out) {
  if (!configuration_) throw Geocode_exception(Geocode_error::cannot_compute);
  reset();
  const auto& definitions = configuration_->get_mapping_schema().reverse_geocodings;
  const auto found = definitions.find(name);
  if (found == definitions.end()) throw Geocode_exception(Geocode_error::no_reverse_geocoding);
  const Mapping_schema::Reverse_geocoding& definition = found->second;
  // The caller only lends the point, so a clone is made that the variant and the query processor
  // can share.
  std::shared_ptr<Geometry::Geometry> query(point.clone().release());
  results_.clear(true);
  Virtual_value_variant point_value{Variant(query)};
  Virtual_value_variant distance_value{Variant(search_distance)};
  Plugin_parameters_list point_buffer;
  // The lists hold pointers to the value objects, not values. The loops below therefore only
  // assign a new `.value` for each record, and the value objects must outlive the plugin calls.
  point_buffer.values = {&point_value, &distance_value};
  Plugin_method* plugin = definition.plugin.get();

  // Without a record search the plugin is the only source of a result, so it is mandatory here and
  // gets a candidate that has no record.
  if (!definition.uses_reverse_search) {
    if (!plugin) throw Geocode_exception(Geocode_error::invalid_configuration);
    std::shared_ptr<Candidate> candidate;
    initialize_candidate(candidate, nullptr, nullptr);
    Variant result;
    plugin->calculate(&point_buffer, candidate.get(), result);
    // A result of another type, or a null candidate, counts as no match and is not an error.
    if (result.type == Variant::Variant_type::candidate && result.get_candidate()) out.push_back(result.get_candidate());
    return;
  }
  if (!data_manager_) throw Geocode_exception(Geocode_error::invalid_configuration);
  Search_context_impl context;
  context.initialize(data_manager_);
  std::shared_ptr<Record_cursor> cursor;
  if (!context.find_reverse(point.get_xy(), search_distance, &cursor) || !cursor) return;
  cursor->reset();
  std::shared_ptr<Database_record> record;

  // A session plugin sees the point and distance once, at the start, then one candidate per
  // record. What each calculate call returns is dropped; only finish_session yields the answer, so
  // neither distance nor `max_distance` is applied here.
  if (plugin && plugin->requires_session()) {
    Virtual_value_variant current{Variant(std::shared_ptr<Candidate>())};
    Plugin_parameters_list session;
    session.values = {&current};
    query_processor_->set_reverse_geometry(query);
    plugin->start_session(&point_buffer);
    while (cursor->next(&record)) {
      std::shared_ptr<Candidate> candidate;
      initialize_candidate(candidate, record, reverse_query_processor_);
      current.value = Variant(candidate);
      Variant ignored;
      plugin->calculate(&session, candidate.get(), ignored);
    }
    Variant result;
    plugin->finish_session(nullptr, result);
    if (result.type == Variant::Variant_type::candidate && result.get_candidate()) out.push_back(result.get_candidate());
    return;
  }

  Virtual_value_variant best_value{Variant(0.0)};
  Virtual_value_variant candidate_value{Variant(std::shared_ptr<Candidate>())};
  Plugin_parameters_list record_buffer;
  record_buffer.values = {&point_value, &best_value, &candidate_value};
  // The distance to beat is the next double above the maximum, so that a
  // record at exactly the maximum still qualifies (adding the smallest normal
  // double would leave any maximum above about 1e-292 unchanged).
  double best = std::nextafter(max_distance, std::numeric_limits<double>::infinity());
  std::shared_ptr<Candidate> chosen;
  const Geometry::Point_2D q = point.get_xy();
  // Without a spatial reference the coordinates are treated as geographic.
  const bool projected = spatial_reference_ &&
                         spatial_reference_->get_coordinate_system_type() == Geometry::Spatial_reference::projected;
  while (cursor->next(&record)) {
    std::shared_ptr<Candidate> candidate;
    initialize_candidate(candidate, record, reverse_query_processor_);
    // Here the plugin judges one record at a time. It receives the distance to beat, refreshed
    // because `best` shrinks as records win, and may return a different candidate; anything but a
    // candidate skips the record. The returned candidate still has to pass the distance test
    // below.
    if (plugin) {
      best_value.value = Variant(best);
      candidate_value.value = Variant(candidate);
      Variant result;
      plugin->calculate(&record_buffer, nullptr, result);
      if (result.type != Variant::Variant_type::candidate || !result.get_candidate()) continue;
      candidate = result.get_candidate();
    }
    std::shared_ptr<Geometry::Geometry> geometry;
    // A record whose geometry cannot be had is passed over, so that it does not end the whole
    // search.
    try {
      geometry = candidate->get_geometry();
    } catch (const Geocode_exception&) {
      continue;
    }
    if (!geometry || geometry->is_empty()) continue;
    double d = 0.0;
    std::shared_ptr<Geometry::Geometry> nearest;
    // A multipoint goes the way of the other geometries: its nearest vertex.
    if (geometry->get_geometry_type() == Geometry::Geometry::point) {
      const Geometry::Point& c = static_cast<const Geometry::Point&>(*geometry);
      if (projected) {
        d = dist(point, c);
      } else {
        const Geometry::Point_2D cp = c.get_xy();
        d = approx_geo_dist(cp, q);
        // Near the 180 degree meridian the query is also measured from its position one turn away.
        // With q.x = -179.9 and a search distance of 0.5, -180.4 is below -180, so 180.1 is tried
        // too, and a candidate at 179.9 is then only 0.2 degrees of longitude away.
        if (q.x - search_distance < -180.0)
          d = std::min(d, approx_geo_dist(cp, Geometry::Point_2D{q.x + 360.0, q.y}));
        else if (q.x + search_distance > 180.0)
          d = std::min(d, approx_geo_dist(cp, Geometry::Point_2D{q.x - 360.0, q.y}));
      }
    } else {
      const Geometry::Proximity_2D_result r =
          Geometry::Operator_proximity_2D::local()->get_nearest_coordinate(*geometry, q, false, true);
      // With no nearest coordinate the distance becomes the largest finite double, which loses
      // against any ordinary limit.
      if (r.is_empty()) {
        d = std::numeric_limits<double>::max();
      } else {
        // A point within an area is at distance 0 however far the nearest vertex lies, so an
        // enclosing area beats records that are merely close.
        const bool area = (geometry->get_geometry_type() & 0x800) != 0;
        d = area && Geometry::Operator_within::local()->execute(point, *geometry, spatial_reference_, nullptr)
                ? 0.0
                : r.get_distance();
        if (d < best) nearest = std::make_shared<Geometry::Point>(r.get_coordinate().x, r.get_coordinate().y);
      }
    }
    // The comparison is strict, so of two records at the same distance the earlier one stays.
    if (d < best) {
      chosen = candidate;
      // A winning line, area or multipoint is returned with its nearest coordinate as geometry
      // instead of its whole shape. A point candidate has no `nearest` and keeps its own geometry.
      if (nearest && !nearest->is_empty()) chosen->set_geometry(nearest);
      best = d;
    }
  }
  if (chosen) out.push_back(chosen);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
