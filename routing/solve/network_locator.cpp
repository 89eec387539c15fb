/*
 * Snaps a point to the nearest feature of a network's source tables and turns the hit into a
 * source index, object id, position and side. The constructor binds projections, source tables and
 * attribute indexes once; the searches afterwards only read them. query_sources_with_point owns
 * the growing radius and calls query_source_with_point for one table at a time, which measures
 * shapes, asks is_restricted about each direction of travel and keeps the best row. Coordinates
 * and inner distances are in the network's native units (degrees or projected units), while radii
 * and the distance handed out by the outer search are meters, so values crossing between the two
 * go through the convert methods.
 */
#include "routing/solve/network_locator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/string_utils.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "routing/solve/source_feature_in_index.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Stands for "nothing found yet": the first measured distance compares below it, and a skipped
// bound still equal to it means no shape was left out.
constexpr double locator_largest_ = std::numeric_limits<double>::max();
constexpr double locator_pi_ = 3.14159265358979323846;
constexpr double locator_first_radius_ = 50.0;    // meters
constexpr double locator_radius_step_ = 1600.0;   // meters: doubling stops here
constexpr double locator_azimuth_reach_ = 15.0;   // meters around the point

// Planar distance in the unit of the coordinates, so on a geographic network the result is in
// degrees.
double locator_distance_(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// The view is held by pointer, and definition_ points into the network behind it, so both must
// outlive this object.
Network_locator::Network_locator(const View& view, const std::string& impedance_attribute_name,
                                 const std::vector<std::string>& restriction_attribute_names,
                                 const std::shared_ptr<Geometry::Spatial_reference>& input_spatial_reference,
                                 const std::shared_ptr<Geometry::Spatial_reference>& output_spatial_reference,
                                 double heading_value, double heading_tolerance_value, double advance_speed_value,
                                 double advance_time_value)
    : heading(heading_value),
      heading_tolerance(heading_tolerance_value),
      advance_speed(advance_speed_value),
      advance_time(advance_time_value),
      definition_(&view.get_network()->get_definition()),
      view_(&view) {
  source_tables_.reserve(10);
  network_spatial_reference_ = Geometry::Spatial_reference::create(definition_->get_spatial_reference_code());
  input_spatial_reference_ = input_spatial_reference;
  output_spatial_reference_ = output_spatial_reference;
  network_is_geographic =
      network_spatial_reference_->get_coordinate_system_type() == Geometry::Spatial_reference::geographic;
  // Only a projected network needs its unit factor; a geographic one keeps 1.0 here and converts
  // by degrees_per_meter instead.
  if (!network_is_geographic) meters_per_unit = network_spatial_reference_->get_unit()->get_unit_factor();
  input_to_network_ = Geometry::Projection_transformation::create_ex(input_spatial_reference_,
                                                                     network_spatial_reference_, nullptr, nullptr);
  network_to_output_ = Geometry::Projection_transformation::create_ex(network_spatial_reference_,
                                                                      output_spatial_reference_, nullptr, nullptr);
  const int sources = definition_->get_source_count();
  // Tables are keyed by source index, the same number that a Network_location carries and that
  // query_sources_with_point looks up.
  for (int k = 0; k < sources; ++k) {
    source_tables_[static_cast<unsigned>(k)] = view.get_network()->get_table_for_source(k);
  }
  const auto& attributes = definition_->get_attributes();
  for (std::size_t k = 0; k < attributes.size(); ++k) {
    // With no cost attribute of this name the index stays -1, and that value is what is_restricted
    // hands to the view's cost calls.
    if (attributes[k].usage_type == Definition::Attribute_type::cost && attributes[k].name == impedance_attribute_name) {
      impedance_attribute_index = static_cast<int>(k);
    }
    const double f = Definition::convert_units_to_meters(attributes[k].units);
    // The last attribute with a length unit wins. A factor of 1000 meters gives 0.001 units per
    // meter. With no such attribute length_units_per_meter stays -1, which turns advancing off.
    if (f > 0) {
      length_attribute_index = static_cast<int>(k);
      length_units_per_meter = 1.0 / f;
    }
  }
  // Whole turns are removed, so 725 becomes 725 - 720 = 5, while exactly 360 stays. A negative
  // heading passes through unchanged, and query_source_with_point takes a negative value to mean
  // that no heading is given.
  if (heading > 360) heading -= 360 * std::floor(heading / 360);
  if (heading_tolerance > 360) heading_tolerance = 360;
  for (const std::string& name : restriction_attribute_names) {
    const int index = definition_->find_attribute(name);
    // Names the definition does not know are dropped without an error, so this list can be shorter
    // than the one passed in.
    if (index >= 0) restriction_attribute_indexes.push_back(index);
  }
  // Filled in source order, so the place in this vector is the source index that
  // is_junction_source_index tests.
  for (const Definition::Source& source : definition_->get_sources()) source_element_types_.push_back(source.element_type);
}

Network_locator::~Network_locator() = default;

// The range check comes first, so the -1 of an unset location answers false instead of reading
// outside the vector.
bool Network_locator::is_junction_source_index(int source_index) const {
  return source_index >= 0 && static_cast<std::size_t>(source_index) < source_element_types_.size() &&
         source_element_types_[static_cast<std::size_t>(source_index)] == Definition::Element_type::junction;
}

// On a geographic network 50 m becomes 50 * 8.98312e-6, about 0.00045 degrees; with a unit of
// 0.3048 m it becomes about 164 units. One factor serves both axes.
double Network_locator::convert_meters_to_native_distance(double meters) const {
  return network_is_geographic ? meters * degrees_per_meter : meters / meters_per_unit;
}

// Must stay the exact inverse of convert_meters_to_native_distance: the search radius goes out
// through one and comes back through the other.
double Network_locator::convert_native_distance_to_meters(double native) const {
  return network_is_geographic ? native / degrees_per_meter : native * meters_per_unit;
}

void Network_locator::initialize_location(Network_location& location) {
  location = Network_location{-1, -1, -1.0, false};
}

// The difference is folded into one turn and then into the smaller of the two arcs. From 350 to 10
// it is -340, then 20; from 10 to 350 it is 340, then 20 again.
double Network_locator::get_angular_delta(double a, double b) {
  double d = b - a;
  if (std::fabs(d) >= 360) d = std::fmod(d, 360.0);
  // fmod keeps the sign of its input, so a negative remainder can still arrive here.
  if (d < 0) d += 360;
  if (d > 180) d = 360 - d;
  return d;
}

// Turns the counterclockwise angle from the x axis into a clockwise one from the y axis. A segment
// due west has atan2 = pi, so a = -pi/2, which wraps to 270, and backward becomes 450 - 360 = 90.
bool Network_locator::get_azimuths(double x0, double y0, double x1, double y1, double& forward, double& backward) {
  const double dx = x1 - x0, dy = y1 - y0;
  // A zero-length segment has no bearing; the outputs are left untouched, so callers must test the
  // result before using them.
  if (std::isnan(dx) || std::isnan(dy) || (dx == 0 && dy == 0)) return false;
  double a = locator_pi_ / 2 - std::atan2(dy, dx);
  if (a < 0) a += 2 * locator_pi_;
  forward = a * 180.0 / locator_pi_;
  backward = forward + 180;
  // A forward bearing of exactly 180 leaves backward at 360 rather than 0; get_angular_delta
  // treats the two alike.
  if (backward > 360) backward -= 360;
  return true;
}

// Saves measuring shapes that cannot win. No point of a box is farther from its nearest corner
// than half the diagonal, at most about 0.71 of the longer side, so subtracting the whole longer
// side from the nearest corner distance stays below the true distance. The result can be negative
// for a point near or inside the box.
double Network_locator::get_proximate_distance_lower_bound(const Geometry::Point_2D& p,
                                                           const Geometry::Envelope& envelope) {
  Geometry::Envelope_2D e;
  envelope.query_envelope(e);
  const Geometry::Point_2D corners[4] = {{e.xmin, e.ymin}, {e.xmin, e.ymax}, {e.xmax, e.ymax}, {e.xmax, e.ymin}};
  double nearest = locator_largest_;
  for (const auto& c : corners) nearest = std::min(nearest, locator_distance_(p, c));
  return nearest - std::max(e.xmax - e.xmin, e.ymax - e.ymin);
}

// Walks all paths once, summing the full length and the length before the nearest point. With
// segments of 30 and 70 and the nearest point halfway along the second, the position is (30 + 35)
// / 100 = 0.65. The azimuth vectors are left as they were unless collect_azimuths is set and
// vertex_index starts a segment.
void Network_locator::get_position_along_polyline(const Geometry::Polyline& polyline, const Geometry::Point_2D& p,
                                                  int vertex_index, bool collect_azimuths, double& position,
                                                  std::vector<double>& forward_azimuths,
                                                  std::vector<double>& backward_azimuths) const {
  double total = 0.0, before = 0.0;
  const double reach = convert_meters_to_native_distance(locator_azimuth_reach_);
  const auto near = [&](int v) { return locator_distance_(polyline.get_xy(v), p) <= reach; };
  const auto add_azimuths = [&](int v) {
    const Geometry::Point_2D a = polyline.get_xy(v), b = polyline.get_xy(v + 1);
    double f = 0, r = 0;
    if (get_azimuths(a.x, a.y, b.x, b.y, f, r)) {
      forward_azimuths.push_back(f);
      backward_azimuths.push_back(r);
    }
  };
  for (int path = 0; path < polyline.get_path_count(); ++path) {
    const int start = polyline.get_path_start(path), end = polyline.get_path_end(path);
    // Vertex numbers run on through all paths, and stopping before the last vertex of each keeps
    // the gap between two paths out of the length.
    for (int v = start; v + 1 < end; ++v) {
      const Geometry::Point_2D a = polyline.get_xy(v), b = polyline.get_xy(v + 1);
      const double length = locator_distance_(a, b);
      if (v < vertex_index) {
        before += length;
      } else if (v == vertex_index) {
        // The point of the segment nearest to p, as a length from its start.
        const double dx = b.x - a.x, dy = b.y - a.y;
        // Projection of p onto the segment, clamped to its ends. For a segment from (0, 0) to (10,
        // 0) and p at (3, 4), t is 30 / 100 = 0.3; a p beyond the end gives 1. The length test
        // avoids dividing by zero on repeated vertices.
        const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (length * length), 0.0, 1.0)
                                    : 0.0;
        before += t * length;
        if (collect_azimuths) {
          // The caller reuses the vectors from row to row, so bearings of the previous feature
          // must go before these are added.
          forward_azimuths.clear();
          backward_azimuths.clear();
          add_azimuths(v);
          // Near a bend one segment's bearing says little about the direction of travel, so
          // neighbours join in while both ends lie within reach. The first segment that leaves the
          // reach is still added before the loop stops, and neither loop leaves the path.
          if (near(v) && near(v + 1)) {
            for (int w = v + 1; w + 1 < end; ++w) {
              add_azimuths(w);
              if (!near(w) || !near(w + 1)) break;
            }
            for (int w = v - 1; w >= start; --w) {
              add_azimuths(w);
              if (!near(w) || !near(w + 1)) break;
            }
          }
        }
      }
      total += length;
    }
  }
  // Rounding may carry the quotient just over 1, hence the cap; a line without length gets
  // position 0.
  position = total > 0 ? std::min(1.0, before / total) : 0.0;
}

// Limits a query to the two columns the search loop reads, and returns their names so that the
// loop can fetch them from the cursor.
void Network_locator::get_basic_subfields(const std::shared_ptr<Geodatabase::Table>& table, std::string& subfields,
                                          std::string& shape_field_name, std::string& object_id_field_name) {
  const Geodatabase::Table_definition& d = table->describe();
  shape_field_name = d.get_field_name(Geodatabase::Value_type::geometry);
  object_id_field_name = d.get_field_name(Geodatabase::Value_type::object_id);
  subfields = shape_field_name + "," + object_id_field_name;
}

void Network_locator::make_spatial_filter(const std::shared_ptr<Geodatabase::Table>& table,
                                          const std::shared_ptr<Geometry::Envelope>& envelope,
                                          Geodatabase::Query_filter& filter) const {
  std::string subfields, shape, id;
  get_basic_subfields(table, subfields, shape, id);
  filter.set_search_envelope(envelope);
  filter.set_subfields(subfields);
}

// The type is read once from the table definition, not row by row. A table without geometry gives
// 0.
int Network_locator::get_geometry_type(const std::shared_ptr<Geodatabase::Table>& table) {
  const Geodatabase::Table_definition& d = table->describe();
  const std::string shape = d.get_field_name(Geodatabase::Value_type::geometry);
  if (shape.empty()) return 0;
  return static_cast<int>(d.get_field(shape).get_shape_type());
}

std::vector<Network_locator::View::Edge_position> Network_locator::edges_under_(
    const Network_location& location) const {
  return view_->get_edges_for_source_object(
      View::Source_object_position{{location.source_index, location.object_id}, location.position}, false);
}

// Junctions are judged by the view's traversal check and impedance cost. For lines the edge
// running in the wanted direction is picked, and the range open to traffic around the position
// decides. usable_position starts at -1, so a refusal before any usable place is found leaves it
// there.
bool Network_locator::is_restricted(int source_index, std::int64_t object_id, double position, bool forward,
                                    double& usable_position) const {
  usable_position = -1.0;
  if (is_junction_source_index(source_index)) {
    const std::int64_t j = view_->get_junction_for_source_object({source_index, object_id});
    // A feature the network holds no junction for cannot be used.
    if (j < 0 || view_->check_traversable_junction(j) < 0 ||
        view_->get_junction_cost(j, impedance_attribute_index) < 0) {
      return true;
    }
    usable_position = position;
    return false;
  }
  const std::vector<View::Edge_position> positions = edges_under_({source_index, object_id, position, false});
  // Every valid position lies under one edge per direction; fewer cannot be
  // used.
  if (positions.size() < 2) return true;
  // The two positions come in no assumed order: the first one's direction is compared with the
  // wanted one, and the other is taken if it differs.
  const bool first_wanted = (view_->get_edge_direction(positions[0].eid) == View::Edge_direction::along_digitized) == forward;
  const View::Edge_position& p = first_wanted ? positions[0] : positions[1];
  const View::Traversable_edge_range r = view_->get_traversable_edge_range(p);
  // A range whose two ends coincide means that the spot itself cannot be travelled.
  if (r.range.from_position != r.range.to_position) {
    usable_position = position;
    return view_->get_edge_cost(p.eid, impedance_attribute_index) < 0;
  }
  // The position itself is blocked: the nearer usable part of the edge.
  double p0 = -1.0, p1 = -1.0;
  const View::Traversable_edge_range r0 = view_->get_traversable_edge_range({p.eid, 0.0});
  if (r0.range.from_position != r0.range.to_position) {
    // Steps one hundredth of the range inward, so the new place lies within the open part and not
    // on its border. An open range from 0 to 0.4 gives 0.396; the view then translates this edge
    // position into one along the feature.
    const double at = r0.range.to_position - (r0.range.to_position - r0.range.from_position) / 100;
    p0 = view_->get_source_object_for_edge(View::Edge_position{p.eid, at}).position;
  }
  const View::Traversable_edge_range r1 = view_->get_traversable_edge_range({p.eid, 1.0});
  if (r1.range.from_position != r1.range.to_position) {
    // The same step from the other end: an open range from 0.7 to 1 gives 0.703.
    const double at = r1.range.from_position + (r1.range.to_position - r1.range.from_position) / 100;
    p1 = view_->get_source_object_for_edge(View::Edge_position{p.eid, at}).position;
  }
  if (p0 != -1.0 && p1 != -1.0) {
    usable_position = position - p0 < p1 - position ? p0 : p1;
  } else if (p0 != -1.0) {
    usable_position = p0;
  } else if (p1 != -1.0) {
    usable_position = p1;
  } else {
    return true;
  }
  return false;
}

// Searches one table around the point and keeps the nearest acceptable row, overwriting location,
// distance and snapped_point whenever a better one turns up. skipped_lower_bound is only ever
// lowered, so the caller must set it beforehand; travels_forward likewise keeps the caller's value
// unless a heading is in use.
void Network_locator::query_source_with_point(bool check_restrictions, const std::shared_ptr<Geodatabase::Table>& table,
                                              int source_index, const std::shared_ptr<Geometry::Point>& point,
                                              Curb_approach curb_approach, double heading_value,
                                              double heading_tolerance_value, double tolerance,
                                              Network_location& location, Location_status& status, double& distance,
                                              const std::shared_ptr<Geometry::Point>& snapped_point,
                                              bool& travels_forward, double& skipped_lower_bound) {
  status = Location_status::not_located;
  distance = locator_largest_;
  const Geometry::Point_2D p = point->get_xy();
  // The box has half-side tolerance, so its corners lie about 1.41 times the tolerance away. That
  // is why each measured distance is tested against the tolerance again below.
  auto envelope = std::make_shared<Geometry::Envelope>(p.x - tolerance, p.y - tolerance, p.x + tolerance,
                                                       p.y + tolerance);
  const std::shared_ptr<Geometry::Envelope> extent = table->get_extent();
  // A table without an extent, or lying wholly outside the box, is passed over before any row is
  // read; skipped_lower_bound then stays as the caller set it.
  if (extent == nullptr || Geometry::Operator_disjoint::local()->execute(*envelope, *extent, network_spatial_reference_,
                                                                         nullptr)) {
    return;
  }
  Geodatabase::Query_filter filter;
  make_spatial_filter(table, envelope, filter);
  std::string subfields, shape_field, id_field;
  get_basic_subfields(table, subfields, shape_field, id_field);
  const int shape_type = get_geometry_type(table);
  // Both values must be zero or more; either one negative switches the direction test off, and
  // both directions are then considered.
  const bool use_heading = heading_tolerance_value >= 0 && heading_value >= 0;
  const auto proximity = Geometry::Operator_proximity_2D::local();
  double best = locator_largest_, nearest_restricted = locator_largest_;
  std::vector<double> forward_azimuths, backward_azimuths;
  Geodatabase::Cursor cursor = table->query(filter);
  // Stays -1 until a row has been read, which lets refuse_feature_ tell a failure over a feature
  // from one before the first row.
  long long object_id = -1;  // the row's, for a refusal of its feature
  try {
    while (cursor.next()) {
      object_id = cursor[id_field];
      const std::shared_ptr<Geometry::Geometry> shape = cursor[shape_field];
      double d = 0.0, position = 0.0;
      bool side = true;
      Geometry::Point_2D candidate;
      if (shape_type == Geometry::Geometry::polyline) {
        const auto* line = dynamic_cast<const Geometry::Polyline*>(shape.get());
        if (line == nullptr || line->is_empty()) continue;
        Geometry::Envelope shape_envelope;
        line->query_envelope(shape_envelope);
        const double bound = get_proximate_distance_lower_bound(p, shape_envelope);
        // The cheap bound is tried before the exact measurement: with a best of 12, a shape whose
        // bound is 20 cannot win. The smallest bound passed over is kept, because the caller may
        // use it as its next radius.
        if (bound > best || bound > tolerance) {
          skipped_lower_bound = std::min(skipped_lower_bound, bound);
          continue;
        }
        const Geometry::Proximity_2D_result nearest = proximity->get_nearest_coordinate(*line, p, false, true);
        d = nearest.get_distance();
        if (d > best || d > tolerance) continue;
        if (d == best && object_id > location.object_id) continue;  // equal distance: the smaller id
        candidate = nearest.get_coordinate();
        side = nearest.is_right_side();
        get_position_along_polyline(*line, p, nearest.get_vertex_index(), use_heading, position, forward_azimuths,
                                    backward_azimuths);
        if (check_restrictions) {
          bool f = true, b = true;
          if (use_heading) {
            // One matching bearing is enough. With heading 90 and tolerance 30, a segment at 110
            // passes going forward (20 off), while its reverse at 290 fails (160 off).
            const auto within = [&](const std::vector<double>& azimuths) {
              return std::any_of(azimuths.begin(), azimuths.end(), [&](double a) {
                return get_angular_delta(heading_value, a) <= heading_tolerance_value;
              });
            };
            f = within(forward_azimuths);
            b = within(backward_azimuths);
          }
          double pf = -1.0, pb = -1.0;
          // Only a direction that agrees with the heading is checked; the other keeps -1, so it
          // cannot supply a position.
          if (f) f = !is_restricted(source_index, object_id, position, true, pf);
          if (b) b = !is_restricted(source_index, object_id, position, false, pb);
          const bool sided = curb_approach == Curb_approach::left_side || curb_approach == Curb_approach::right_side;
          if (sided && f != b) {
            // With one direction open, the side follows from the curb approach and not from where
            // the point lies. The side is relative to the digitized direction, so a right-hand
            // approach means the right side when travelling forward but the left side when
            // travelling backward.
            side = f ? curb_approach == Curb_approach::right_side : curb_approach == Curb_approach::left_side;
          } else if (!(f || b || pf != -1.0 || pb != -1.0)) {
            // best is not lowered by a refused feature, so a usable one farther away can still be
            // taken.
            nearest_restricted = std::min(nearest_restricted, d);
            continue;
          }
          if (pb != -1.0) {
            position = pb;
          } else if (pf != -1.0) {
            position = pf;
          }
          // When both directions fit the heading, forward is reported. query_sources_with_point
          // passes this on as the direction in which to advance.
          if (use_heading) travels_forward = f;
        }
      } else if (shape_type == Geometry::Geometry::point) {
        const auto* feature = dynamic_cast<const Geometry::Point*>(shape.get());
        if (feature == nullptr || feature->is_empty()) continue;
        candidate = feature->get_xy();
        d = locator_distance_(candidate, p);
        if (d > best || d > tolerance) continue;
        if (d == best && object_id > location.object_id) continue;
        if (check_restrictions) {
          double usable = -1.0;
          // The position 0.0 and the direction do not affect the verdict for a junction source,
          // and usable is not needed afterwards.
          if (is_restricted(source_index, object_id, 0.0, true, usable)) {
            nearest_restricted = std::min(nearest_restricted, d);
            continue;
          }
        }
      } else {
        // Thrown only once a row is read, so an empty query result passes quietly. The handler
        // below catches geodatabase_error alone and lets this one through.
        throw std::runtime_error("Network_locator::query_source_with_point: a source of neither points nor polylines");
      }
      status = d < nearest_restricted ? Location_status::located : Location_status::located_beyond_restricted;
      distance = d;
      location = Network_location{source_index, object_id, position, side};
      snapped_point->set_xy(candidate);
      best = d;
    }
  } catch (const Geodatabase::geodatabase_error& error) {
    refuse_feature_(error, *table, source_index, object_id);
  }
}

// The tests run from cheap to costly: the index is consulted only for an invalid_argument raised
// after a row was read. Anything that does not prove to be a feature outside the index goes on as
// it came.
void Network_locator::refuse_feature_(const Geodatabase::geodatabase_error& error, const Geodatabase::Table& table,
                                      int source_index, long long object_id) const {
  // The refusal may be of another value than the feature's object id.
  if (error.get_error() != Geodatabase::exceptions_geodatabase::invalid_argument || object_id < 0 ||
      source_feature_in_index(*view_, {source_index, object_id}) != Feature_in_index::outside) {
    // A bare throw passes on the exception being handled with its full type, and is valid only
    // while a handler is active; outside one it would end the program.
    throw;
  }
  const std::shared_ptr<Geodatabase::Database> db = view_->get_network()->get_database();
  throw Geodatabase::source_feature_disagreement_error(
      error.get_additional_information() +
          ": a feature outside the object ids that the network's index files give its source.",
      table.describe().get_name(), object_id, db ? db->get_file() : std::string());
}

// Tries all locatable sources at one radius before widening it. location, status and distance are
// reset first, so a failed search leaves -1 as the distance, while snapped_point and source_name
// are written only on a hit.
void Network_locator::query_sources_with_point(bool check_restrictions, bool allow_advance,
                                               const std::shared_ptr<Geometry::Point>& point,
                                               Curb_approach curb_approach, double heading_value,
                                               double heading_tolerance_value, Network_location& location,
                                               Location_status& status, double& distance,
                                               const std::shared_ptr<Geometry::Point>& snapped_point,
                                               std::string& source_name) {
  status = Location_status::not_located;
  distance = -1.0;
  initialize_location(location);
  // A scratch point: a hit in a later source that turns out to be no nearer must not overwrite the
  // snapped_point already chosen.
  auto working = std::make_shared<Geometry::Point>(point->get_xy());
  double radius = locator_first_radius_, best = locator_largest_;
  bool forward = true;
  const auto& sources = definition_->get_sources();
  for (;;) {
    const double tolerance = convert_meters_to_native_distance(radius);
    for (std::size_t k = 0; k < sources.size(); ++k) {
      if (sources[k].element_type == Definition::Element_type::turn || !sources[k].default_locatable) continue;
      Network_location found{-1, -1, -1.0, false};
      Location_status found_status = Location_status::not_located;
      // A fresh bound for each source, so one table's skipped shapes do not count for the next.
      double found_distance = 0.0, skipped = locator_largest_;
      bool travels_forward = true;
      // at() throws for a source index without an entry, where operator[] would quietly insert a
      // null table.
      const auto& table = source_tables_.at(static_cast<unsigned>(k));
      query_source_with_point(check_restrictions, table, static_cast<int>(k), point, curb_approach, heading_value,
                              heading_tolerance_value, tolerance, found, found_status, found_distance, working,
                              travels_forward, skipped);
      // The strict comparison leaves a tie between two sources with the one that comes first in
      // the definition.
      if (found_status != Location_status::not_located && found_distance < best) {
        best = found_distance;
        distance = convert_native_distance_to_meters(found_distance);
        location = found;
        status = found_status;
        forward = travels_forward;
        source_name = table->describe().get_name();
        snapped_point->set_xy(working->get_xy());
      } else if (skipped != locator_largest_) {
        // The nearest shape left out lies this far: search there next.
        radius = convert_native_distance_to_meters(skipped);
        break;
      }
    }
    if (status != Location_status::not_located) break;
    // Tested after the search, so the largest radius is itself tried once before giving up.
    if (radius >= max_search_distance) break;
    // Without jumps the radii run 50, 100, 200 up to 3200, then 4800, 6400 and on to 19200. The
    // next step would give 20800, so the default limit of 20000 is used instead.
    if (radius + locator_radius_step_ > max_search_distance) {
      radius = max_search_distance;
    } else if (radius > locator_radius_step_) {
      radius += locator_radius_step_;
    } else {
      radius *= 2;
    }
  }
  // Advancing needs a length attribute, a positive speed and time, and a hit on an edge source.
  // Only location moves; snapped_point and distance still describe the place where the point was
  // snapped.
  if (status != Location_status::not_located && allow_advance && length_units_per_meter > 0 && advance_speed > 0 &&
      advance_time > 0 && !is_junction_source_index(location.source_index)) {
    location = traverse_forward(location, forward, advance_speed * advance_time);
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
