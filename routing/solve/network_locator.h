// Ruvalo::Network_locator: puts the stops and point barriers of a solve on
// the network. A point snaps to the nearest usable feature of the network's
// locatable sources within search radii that grow from 50 m, and becomes a
// Network_location (source, object id, position along the feature, side of
// the street); the first stop may then be advanced along the network. Lives
// for one solve step over a view and a definition it borrows; one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Geometry;
class Point;
class Polyline;
class Projection_transformation;
class Spatial_reference;
struct Point_2D;
}  // namespace Geometry
namespace Geodatabase {
class Query_filter;
class Table;
class geodatabase_error;
}  // namespace Geodatabase
namespace Ruvalo {

class Network_locator {
 public:
  using View = Geodatabase::Transportation_network_view;
  using Definition = Geodatabase::Transportation_network_definition;

  /// Degrees per meter of a geographic network.
  static constexpr double degrees_per_meter = 8.98312e-6;
  /// The largest search radius, meters.
  static constexpr double default_max_search_distance = 20000.0;

  /// Borrows the view (and its network's definition). Throws
  /// std::invalid_argument "!input_SR || !output_SR" for a missing spatial
  /// reference; the network's and the geodatabase's errors pass through.
  Network_locator(const View& view, const std::string& impedance_attribute_name,
                  const std::vector<std::string>& restriction_attribute_names,
                  const std::shared_ptr<Geometry::Spatial_reference>& input_spatial_reference,
                  const std::shared_ptr<Geometry::Spatial_reference>& output_spatial_reference, double heading_value,
                  double heading_tolerance_value, double advance_speed_value, double advance_time_value);
  Network_locator(const Network_locator&) = delete;
  Network_locator& operator=(const Network_locator&) = delete;
  ~Network_locator();

  // Locating stops and point barriers. Each returns true when at least one
  // element was located or resolved.
  bool locate_route_stops(std::vector<Stop>& stops, bool relocate);
  bool locate_point_barriers(std::vector<Point_barrier>& barriers, bool relocate);
  /// Resolves a location given by source name, object id and position: the
  /// source index is written; `point` becomes the feature's point (a point
  /// source) or the point at the position along it (a polyline), else null.
  void query_location_with_source_info(std::string source_name, Network_location& location,
                                       std::shared_ptr<Geometry::Point>& point);

  // Locating line and polygon barriers: the edges a barrier covers whole,
  // the parts of edges it covers and the junctions it covers, as ids of 32
  // bits (std::out_of_range for a larger id). With `relocate` clear a
  // barrier already located keeps its lists. Each returns true when at least
  // one barrier was located by the call; a barrier that covers nothing is
  // located all the same.
  bool locate_line_barriers(std::vector<Line_barrier>& barriers, bool relocate);
  bool locate_polygon_barriers(std::vector<Polygon_barrier>& barriers, bool relocate);
  /// Appends what the geometry (in the network's spatial reference) covers
  /// in every locatable edge and junction source.
  void query_sources_with_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                   std::vector<std::int32_t>& covered_edges,
                                   std::vector<View::Edge_range>& partial_edge_ranges,
                                   std::vector<std::int32_t>& covered_junctions);
  void query_source_with_geometry(const std::shared_ptr<Geometry::Geometry>& geometry,
                                  const std::shared_ptr<Geodatabase::Table>& table, unsigned source_index,
                                  std::vector<std::int32_t>& covered_edges,
                                  std::vector<View::Edge_range>& partial_edge_ranges,
                                  std::vector<std::int32_t>& covered_junctions);
  /// The edges of both directions under the feature's range from..to:
  /// edges covered end to end to `covered_edges`, the others to
  /// `partial_edge_ranges`.
  void get_partial_edge_ranges(int source_index, std::int64_t object_id, double from, double to,
                               std::vector<std::int32_t>& covered_edges,
                               std::vector<View::Edge_range>& partial_edge_ranges) const;

  // Snapping. `snapped_point` must be an existing point; its x and y are
  // overwritten. Distances of query_sources_with_point are meters, those
  // of query_source_with_point native units. A feature of a source table
  // that the view refuses as an invalid argument (code 92: outside the
  // object ids the index files give its source) is refused here, as in the
  // barriers' queries, as the network's geodatabase_error 93 naming the
  // table, the object id and the geodatabase file: no caller chose it.
  void query_sources_with_point(bool check_restrictions, bool allow_advance,
                                const std::shared_ptr<Geometry::Point>& point, Curb_approach curb_approach,
                                double heading_value, double heading_tolerance_value, Network_location& location,
                                Location_status& status, double& distance,
                                const std::shared_ptr<Geometry::Point>& snapped_point, std::string& source_name);
  void query_source_with_point(bool check_restrictions, const std::shared_ptr<Geodatabase::Table>& table,
                               int source_index, const std::shared_ptr<Geometry::Point>& point,
                               Curb_approach curb_approach, double heading_value, double heading_tolerance_value,
                               double tolerance, Network_location& location, Location_status& status,
                               double& distance, const std::shared_ptr<Geometry::Point>& snapped_point,
                               bool& travels_forward, double& skipped_lower_bound);
  /// True when the location cannot be used in that direction; otherwise
  /// usable_position is the position to use (-1 when restricted).
  bool is_restricted(int source_index, std::int64_t object_id, double position, bool forward,
                     double& usable_position) const;

  double convert_meters_to_native_distance(double meters) const;
  double convert_native_distance_to_meters(double native) const;
  static void initialize_location(Network_location& location);
  /// The angle between two bearings, degrees in [0, 180].
  static double get_angular_delta(double a, double b);
  /// Compass bearings of the segment from (x0, y0) to (x1, y1) and back;
  /// false for a segment without direction.
  static bool get_azimuths(double x0, double y0, double x1, double y1, double& forward, double& backward);
  /// The share of the polyline's 2D length before the point nearest to p on
  /// the segment starting at vertex_index; with collect_azimuths, the
  /// bearings of that segment and of its neighbours within 15 m.
  void get_position_along_polyline(const Geometry::Polyline& polyline, const Geometry::Point_2D& p, int vertex_index,
                                   bool collect_azimuths, double& position, std::vector<double>& forward_azimuths,
                                   std::vector<double>& backward_azimuths) const;
  /// A bound below the distance from p to any point of the envelope.
  static double get_proximate_distance_lower_bound(const Geometry::Point_2D& p, const Geometry::Envelope& envelope);
  bool is_junction_source_index(int source_index) const;

  void make_spatial_filter(const std::shared_ptr<Geodatabase::Table>& table,
                           const std::shared_ptr<Geometry::Envelope>& envelope, Geodatabase::Query_filter& filter) const;
  static void get_basic_subfields(const std::shared_ptr<Geodatabase::Table>& table, std::string& subfields,
                                  std::string& shape_field_name, std::string& object_id_field_name);
  /// The shape type of the table's first geometry field; 0 without one.
  static int get_geometry_type(const std::shared_ptr<Geodatabase::Table>& table);

  // Advancing the first stop.
  Network_location traverse_forward(Network_location location, bool forward, double distance);
  void get_edge_eid(Network_location location, bool forward, std::int64_t& edge, double& edge_position) const;
  std::int64_t get_forward_edge_eid(std::int64_t edge) const;
  /// Throws std::runtime_error "Transportation network has no length
  /// attribute" on a network without one.
  double get_edge_length_in_meters(std::int64_t edge, double edge_position) const;
  Network_location get_network_location(std::int64_t edge, double edge_position) const;

  // Set once in the constructor.
  bool network_is_geographic = false;
  int length_attribute_index = 0;
  double length_units_per_meter = -1.0;
  double max_search_distance = default_max_search_distance;
  double meters_per_unit = 1.0;
  double heading = -1.0;
  double heading_tolerance = -1.0;
  double advance_speed = -1.0;
  double advance_time = -1.0;
  int impedance_attribute_index = -1;
  std::vector<int> restriction_attribute_indexes;

 private:
  std::vector<View::Edge_position> edges_under_(const Network_location& location) const;
  std::shared_ptr<Geometry::Point> project_to_network_(const std::shared_ptr<Geometry::Point>& point) const;
  /// Locates one line or polygon barrier from its own geometry.
  void locate_covering_barrier_(Covering_barrier_location& barrier, const std::shared_ptr<Geometry::Geometry>& geometry);
  /// The feature positions of the first and last vertex of every part of
  /// `covered` (parts of `shape`), as partial edge ranges.
  void add_covered_parts_(const Geometry::Polyline& shape, const Geometry::Geometry& covered, int source_index,
                          std::int64_t object_id, std::vector<std::int32_t>& covered_edges,
                          std::vector<View::Edge_range>& partial_edge_ranges) const;
  double position_on_shape_(const Geometry::Polyline& shape, const Geometry::Point_2D& point) const;
  /// Only inside a catch over a source table's rows: `error` rethrown, or,
  /// when it is code 92 after the row of `object_id` was read and the index
  /// files give its source no such object id, thrown as the disagreement of
  /// the geodatabase and the index files over it.
  [[noreturn]] void refuse_feature_(const Geodatabase::geodatabase_error& error, const Geodatabase::Table& table,
                                    int source_index, long long object_id) const;

  const Definition* definition_;
  const View* view_;
  std::unordered_map<unsigned, std::shared_ptr<Geodatabase::Table>> source_tables_;
  std::vector<Definition::Element_type> source_element_types_;
  std::shared_ptr<Geometry::Spatial_reference> network_spatial_reference_, input_spatial_reference_,
      output_spatial_reference_;
  std::shared_ptr<Geometry::Projection_transformation> input_to_network_, network_to_output_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
