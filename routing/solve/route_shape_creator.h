// Ruvalo::Route_shape_creator: the geometry of a route result, either the
// stops joined in sequence order or, leg by leg, the traversed parts of the
// network edges with M equal to the route's accumulated impedance; the
// finished shape is projected into the output spatial reference. One creator
// per call of create_route_shape, on the solving thread; it keeps the
// network and spatial references shared.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {
class Database;
class Transportation_network;
class Transportation_network_definition;
}  // namespace Geodatabase
namespace Geometry {
class Projection_transformation;
class Spatial_reference;
}  // namespace Geometry
namespace Ruvalo {

class Traversal_result;
struct Route_result;
struct Stop;

class Route_shape_creator {
 public:
  /// An empty output spatial reference means the network's own. `project`:
  /// project the shape once it is complete (the last leg's creator).
  Route_shape_creator(const std::shared_ptr<Geodatabase::Transportation_network>& network,
                      const std::shared_ptr<Geometry::Spatial_reference>& output_spatial_reference, bool project);
  Route_shape_creator(const Route_shape_creator&) = delete;
  Route_shape_creator& operator=(const Route_shape_creator&) = delete;
  ~Route_shape_creator();

  /// Appends one leg (true shape) or joins the stops (straight lines), by
  /// the result's output-line type; nothing for type none, a network without
  /// sources or without database. `attribute` is the impedance,
  /// `end_added_cost` the added impedance cost of the leg's last stop.
  /// Spatial reference, transformation and projection failures pass through;
  /// std::runtime_error when the result has no total for the impedance.
  void create_route_shape(const Traversal_result& traversal, Route_result& result, const std::string& attribute,
                          const std::vector<Stop>& stops, double end_added_cost);
  /// The leg's edge parts after the shape, M from the result's impedance
  /// total at the leg's first stop; a vertex with a raised M at the end for
  /// the last stop's added cost and junction cost.
  void create_route_shape_with_measures(const Traversal_result& traversal, Route_result& result,
                                        const std::string& attribute, double end_added_cost);
  /// A polyline through the located points (the network's spatial
  /// reference) of the stops with a sequence number, in sequence order;
  /// empty when fewer than two.
  void create_straight_line_route_shape(Route_result& result, const std::vector<Stop>& stops);

 private:
  // Set once in the constructor, except the transformation and the network
  // spatial reference, which create_route_shape makes.
  const Geodatabase::Transportation_network_definition* network_definition_;
  std::shared_ptr<Geodatabase::Transportation_network> network_;
  std::shared_ptr<Geodatabase::Database> database_;
  std::shared_ptr<Geometry::Projection_transformation> transformation_;
  std::shared_ptr<Geometry::Spatial_reference> output_spatial_reference_;
  std::shared_ptr<Geometry::Spatial_reference> network_spatial_reference_;
  bool project_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
