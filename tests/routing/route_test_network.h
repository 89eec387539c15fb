// A generated grid network opened for route solving tests: the network
// dataset generator's model and index files (tests/geodatabase/data_gen/)
// in a fresh geodatabase, with a definition of a minutes cost, a one-way
// restriction, a constant restriction, a meters cost and a time-zone
// descriptor. One object per test; removed with its directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_definition.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/temp_directory.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polygon;
class Polyline;
}  // namespace Geometry
namespace Geodatabase {
class Transportation_network_view;
}
namespace Route_test {

namespace gen = Network_index_gen;

struct Network_options {
  int columns = 8;
  int rows = 6;
  unsigned seed = 1;
  double oneway_usage = -1.0;  // the usage factor of "Oneway"
  bool hierarchy = true;       // false: the index has no hierarchy ranges
  bool every_storage_form = true;
  // false: no edge takes part in a multi-edge turn (the generator draws the
  // participation rows apart from its turn records; see the report).
  bool multi_edge_turns = false;
  bool default_attributes = false;  // "Minutes", "Oneway" and "Height" used by default
  bool turn_costs = true;           // false: every turn costs 0 minutes
  bool street_groups = false;       // every adjacency record a group of its own (gen::Options)
  bool gaps_as_pieces = false;      // a street with a gap stored as the pieces it has (gen::Options)
  // Windows zone names of a "Zones" table behind "TimeZoneID" (ids 1 ..);
  // empty: the network keeps no time zones.
  std::vector<std::string> time_zones;
  int time_zone_id = -1;  // >= 0: every element's "TimeZoneID"
  // "Crossings" features at these points that have no network junction (as
  // features the network was built without): object ids after the others',
  // up to the source's highest, inside the index's range of the source.
  std::vector<std::pair<double, double>> lone_crossings;
  // Changes to the definition before the network is created.
  std::function<void(Geodatabase::Transportation_network_definition&)> edit_definition;
  // Changes to the generated model (rows, features) before anything is written.
  std::function<void(gen::Model&)> edit_model;
  // Changes to the index files (their base path) before the network opens.
  std::function<void(const std::string&)> edit_index_files;
};

// Attribute ids of the definition, in the view rows' order.
constexpr int minutes_attribute = 0, oneway_attribute = 1, no_trucks_attribute = 2, meters_attribute = 3,
              time_zone_attribute = 4;

struct Test_network {
  explicit Test_network(const Network_options& options = Network_options());
  ~Test_network();

  Geodatabase_test::Temp_directory dir;
  gen::Model model;
  std::shared_ptr<Geodatabase::Database> db;
  std::shared_ptr<Geodatabase::Transportation_network> network;
};

/// Replaces the definition's attributes, keeping its name, spatial
/// reference, sources and directions (a definition only appends).
void replace_attributes(Geodatabase::Transportation_network_definition& definition,
                        const std::vector<Geodatabase::Transportation_network_definition::Attribute>& attributes);

/// The directed edge of row street 1 (object 1 of source 0, along y 0 from
/// x 0 to 100 (columns - 1)) under x, along or against the street.
std::int64_t row_street_edge(const Geodatabase::Transportation_network_view& view, const Test_network& net, double x,
                             bool along);
/// A segment, and an axis-aligned rectangle as a clockwise ring.
std::shared_ptr<Geometry::Polyline> test_line(double x0, double y0, double x1, double y1);
std::shared_ptr<Geometry::Polygon> test_box(double x0, double y0, double x1, double y1);

}  // namespace Route_test
}  // namespace Kaldo_pelltide
