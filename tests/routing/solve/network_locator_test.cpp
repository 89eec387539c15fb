// The network locator over a generated grid network (streets every 100 m
// along rows and columns, web mercator meters): snapping with its side,
// distance and ties, growing radii, explicit locations, stops and point
// barriers, a crossing feature with no network junction, the advance of the
// first stop, and the geometry helpers.
#include "routing/solve/network_locator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;

class Network_locators : public ::testing::Test {
 protected:
  Network_locators() : view_(net_.network, 3) {}
  std::unique_ptr<Network_locator> locator(const std::string& impedance = "Minutes", double heading = -1,
                                           double tolerance = -1, double speed = -1, double time = -1) const {
    return std::make_unique<Network_locator>(view_, impedance, std::vector<std::string>{}, sr_, sr_, heading,
                                             tolerance, speed, time);
  }
  Stop stop_at(double x, double y) const { return Stop("s", std::make_shared<Geometry::Point>(x, y)); }

  Route_test::Test_network net_;
  View view_;
  std::shared_ptr<Geometry::Spatial_reference> sr_ = Geometry::Spatial_reference::create(3857);
};

TEST_F(Network_locators, construction_and_units) {
  auto l = locator("Minutes", 400, 500);
  EXPECT_EQ(l->heading, 40);
  EXPECT_EQ(l->heading_tolerance, 360);
  EXPECT_EQ(l->impedance_attribute_index, Route_test::minutes_attribute);
  EXPECT_EQ(l->length_attribute_index, Route_test::meters_attribute);
  EXPECT_EQ(l->length_units_per_meter, 1.0);
  EXPECT_FALSE(l->network_is_geographic);
  EXPECT_DOUBLE_EQ(l->convert_meters_to_native_distance(50), 50);
  EXPECT_EQ(locator("Nothing")->impedance_attribute_index, -1);
  EXPECT_THROW(Network_locator(view_, "Minutes", {}, nullptr, sr_, -1, -1, -1, -1), std::invalid_argument);
}

TEST_F(Network_locators, geometry_helpers) {
  struct Delta {
    double a, b, expected;
  };
  for (const Delta& d : {Delta{350, 10, 20}, Delta{10, 350, 20}, Delta{0, 540, 180}, Delta{90, 90, 0}, Delta{0, -90, 90}}) {
    EXPECT_DOUBLE_EQ(Network_locator::get_angular_delta(d.a, d.b), d.expected) << d.a << " " << d.b;
  }
  double f = 0, b = 0;
  ASSERT_TRUE(Network_locator::get_azimuths(0, 0, 1, 0, f, b));
  EXPECT_DOUBLE_EQ(f, 90);
  EXPECT_DOUBLE_EQ(b, 270);
  ASSERT_TRUE(Network_locator::get_azimuths(0, 0, 0, -1, f, b));
  EXPECT_DOUBLE_EQ(f, 180);
  EXPECT_FALSE(Network_locator::get_azimuths(1, 1, 1, 1, f, b));
  // Segments of 3 and 1: the point over 2 along the first is at half length.
  Geometry::Polyline line;
  line.start_path(0, 0);
  line.line_to(3, 0);
  line.line_to(3, 1);
  double position = -1;
  std::vector<double> forward, backward;
  auto l = locator();
  l->get_position_along_polyline(line, Geometry::Point_2D(2, 0.5), 0, true, position, forward, backward);
  EXPECT_DOUBLE_EQ(position, 0.5);
  EXPECT_EQ(forward, (std::vector<double>{90.0, 0.0}));  // both segments lie within 15 m
  l->get_position_along_polyline(line, Geometry::Point_2D(4, 0.5), 1, false, position, forward, backward);
  EXPECT_DOUBLE_EQ(position, 3.5 / 4);
  const Geometry::Envelope box(10, 10, 20, 30);
  EXPECT_LE(Network_locator::get_proximate_distance_lower_bound(Geometry::Point_2D(0, 0), box), std::hypot(10, 10));
}

TEST_F(Network_locators, snaps_to_the_nearest_street_with_its_side) {
  auto l = locator();
  // 3 m north of row street 1 (y 0, digitized west to east), 40 m from its
  // start: left of the street.
  auto point = std::make_shared<Geometry::Point>(40.0, 3.0);
  auto snapped = std::make_shared<Geometry::Point>();
  Network_location location;
  Location_status status = Location_status::not_located;
  double distance = 0;
  std::string source;
  l->query_sources_with_point(true, false, point, Curb_approach::either_side, -1, -1, location, status, distance,
                              snapped, source);
  EXPECT_EQ(status, Location_status::located);
  EXPECT_EQ(location.source_index, 0);
  EXPECT_EQ(location.object_id, 1);
  EXPECT_FALSE(location.right_side_of_edge);
  EXPECT_NEAR(distance, 3.0, 1e-9);
  EXPECT_NEAR(location.position, 40.0 / (100.0 * (net_.model.options.columns - 1)), 1e-12);
  EXPECT_EQ(snapped->get_xy().x, 40.0);
  EXPECT_EQ(snapped->get_xy().y, 0.0);
  EXPECT_EQ(source, net_.model.sources[0].name);
  // A right-side approach on a street free both ways keeps the side found.
  l->query_sources_with_point(true, false, point, Curb_approach::right_side, -1, -1, location, status, distance,
                              snapped, source);
  EXPECT_FALSE(location.right_side_of_edge);
}

TEST_F(Network_locators, ties_and_growing_radii) {
  auto l = locator();
  auto snapped = std::make_shared<Geometry::Point>();
  Network_location location;
  Location_status status;
  double distance = 0;
  std::string source;
  // 120 m west of the grid's first column: no street within 50 or 100 m;
  // the column street (source 0) and the junction features there are
  // equally near, and the lower source index stays.
  l->query_sources_with_point(true, false, std::make_shared<Geometry::Point>(-120.0, 150.0),
                              Curb_approach::either_side, -1, -1, location, status, distance, snapped, source);
  EXPECT_NE(status, Location_status::not_located);
  EXPECT_EQ(location.source_index, 0);
  EXPECT_NEAR(distance, 120.0, 1e-9);
  EXPECT_EQ(snapped->get_xy().x, 0.0);
  // On the crossing of row street 2 and a column street: the smaller id.
  l->query_sources_with_point(false, false, std::make_shared<Geometry::Point>(300.0, 100.0),
                              Curb_approach::either_side, -1, -1, location, status, distance, snapped, source);
  EXPECT_EQ(location.source_index, 0);
  EXPECT_EQ(location.object_id, 2);
  EXPECT_EQ(distance, 0.0);
  // Far beyond every radius: nothing.
  l->query_sources_with_point(true, false, std::make_shared<Geometry::Point>(1e6, 1e6), Curb_approach::either_side,
                              -1, -1, location, status, distance, snapped, source);
  EXPECT_EQ(status, Location_status::not_located);
  EXPECT_EQ(distance, -1.0);
  EXPECT_EQ(location.object_id, -1);
}

TEST_F(Network_locators, explicit_locations) {
  auto l = locator();
  struct Case {
    const char* source;
    long long object_id;
    double position;
    bool found;
    double x, y;
  };
  const double row_end = 100.0 * (net_.model.options.columns - 1);
  const Case cases[] = {{"", 1, 0.0, true, 0.0, 0.0},  // filled below: streets
                        {"", 1, 1.0, true, row_end, 0.0},
                        {"", 1, 0.5, true, row_end / 2, 0.0},
                        {"", 1, 1.2, false, 0, 0},
                        {"", 0, 0.5, false, 0, 0},
                        {"Unknown", 1, 0.5, false, 0, 0}};
  for (const Case& c : cases) {
    Network_location location{-1, c.object_id, c.position, false};
    std::shared_ptr<Geometry::Point> point;
    const std::string name = c.source[0] == '\0' ? net_.model.sources[0].name : c.source;
    l->query_location_with_source_info(name, location, point);
    ASSERT_EQ(point != nullptr, c.found) << c.position;
    EXPECT_EQ(location.source_index, std::string(c.source).empty() ? 0 : -1);
    if (point != nullptr) {
      EXPECT_NEAR(point->get_xy().x, c.x, 1e-9);
      EXPECT_NEAR(point->get_xy().y, c.y, 1e-9);
    }
  }
  // A point source: the feature's own point, whatever the position.
  for (const auto& j : net_.model.junctions) {
    if (j.source != 2) continue;
    Network_location location{-1, j.object_id, 7.0, false};
    std::shared_ptr<Geometry::Point> point;
    l->query_location_with_source_info(net_.model.sources[2].name, location, point);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->get_xy().x, j.x);
    EXPECT_EQ(point->get_xy().y, j.y);
    break;
  }
}

TEST_F(Network_locators, stops_and_point_barriers) {
  std::vector<Stop> stops = {stop_at(40.0, 3.0), stop_at(1e6, 1e6), stop_at(240.0, -2.0)};
  stops[2].override_network_location(net_.model.sources[0].name, 2, 0.25, true);
  auto l = locator();
  EXPECT_TRUE(l->locate_route_stops(stops, false));
  EXPECT_EQ(stops[0].status, Location_status::located);
  EXPECT_NEAR(stops[0].distance_to_network, 3.0, 1e-9);
  EXPECT_EQ(stops[0].located_source_name, net_.model.sources[0].name);
  EXPECT_EQ(stops[1].status, Location_status::not_located);
  EXPECT_EQ(stops[1].distance_to_network, -1.0);
  EXPECT_EQ(stops[1].located_point->get_xy().x, 1e6);  // the projected input point
  EXPECT_EQ(stops[2].status, Location_status::located);  // resolved from its source
  EXPECT_EQ(stops[2].network_location.source_index, 0);
  EXPECT_EQ(stops[2].network_location.position, 0.25);
  // Located stops keep their location unless asked to relocate.
  stops[0].network_location.position = 0.999;
  l->locate_route_stops(stops, false);
  EXPECT_EQ(stops[0].network_location.position, 0.999);
  l->locate_route_stops(stops, true);
  EXPECT_NE(stops[0].network_location.position, 0.999);
  // Without an impedance attribute every stop comes back reset.
  locator("")->locate_route_stops(stops, false);
  for (const Stop& s : stops) {
    EXPECT_EQ(s.status, Location_status::not_located);
    EXPECT_EQ(s.network_location.object_id, -1);
    EXPECT_EQ(s.distance_to_network, 0.0);
  }
  // A point barrier is located as a stop other than the first.
  std::vector<Point_barrier> barriers = {Point_barrier(std::make_shared<Geometry::Point>(240.0, -2.0))};
  std::vector<Stop> second = {stop_at(0, 0), stop_at(240.0, -2.0)};
  EXPECT_TRUE(l->locate_point_barriers(barriers, false));
  l->locate_route_stops(second, false);
  EXPECT_EQ(barriers[0].status, second[1].status);
  EXPECT_EQ(barriers[0].network_location.object_id, second[1].network_location.object_id);
  EXPECT_EQ(barriers[0].network_location.position, second[1].network_location.position);
  EXPECT_EQ(barriers[0].network_location.right_side_of_edge, second[1].network_location.right_side_of_edge);
}

// A "Crossings" feature with no network junction cannot be used: it is
// restricted, and snapping passes it by for the streets 50 m around it,
// for a stop as for a point barrier.
TEST(Network_locator_lone_junction_feature, restricted_and_passed_by) {
  Route_test::Network_options options;
  options.lone_crossings = {{150.0, 150.0}};
  const Route_test::Test_network net(options);
  const View view(net.network, 3);
  const auto sr = Geometry::Spatial_reference::create(3857);
  Network_locator l(view, "Minutes", {}, sr, sr, -1, -1, -1, -1);
  const int crossings = Route_test::crossings_source;
  const long long lone = net.model.sources[crossings].max_object_id;
  long long crossing = -1;
  for (const auto& j : net.model.junctions) {
    if (j.source == crossings && crossing < 0) crossing = j.object_id;
  }
  struct Case {
    long long object_id;
    bool restricted;
    double usable;
  };
  for (const Case& c : {Case{lone, true, -1.0}, Case{crossing, false, 0.0}}) {
    double usable = 7.0;
    EXPECT_EQ(l.is_restricted(crossings, c.object_id, 0.0, true, usable), c.restricted) << c.object_id;
    EXPECT_EQ(usable, c.usable) << c.object_id;
  }

  std::vector<Stop> stops = {Stop("s", std::make_shared<Geometry::Point>(150.0, 150.0))};
  std::vector<Point_barrier> barriers = {Point_barrier(std::make_shared<Geometry::Point>(150.0, 150.0))};
  EXPECT_TRUE(l.locate_route_stops(stops, false));
  EXPECT_TRUE(l.locate_point_barriers(barriers, false));
  for (const Network_location& location : {stops[0].network_location, barriers[0].network_location}) {
    EXPECT_EQ(location.source_index, 0);
  }
  EXPECT_EQ(stops[0].status, Location_status::located);
  EXPECT_NEAR(stops[0].distance_to_network, 50.0, 1e-9);
  EXPECT_EQ(barriers[0].status, Location_status::located);
}

// A feature of a source table beyond the object ids the index files give its
// source (added after the network was built, or a damaged table) near a stop
// or inside a barrier: refused as the disagreement of the geodatabase and
// the index files, naming the lookup, the table, the row and the file, not
// as the caller's invalid argument (code 92).
TEST(Network_locator_feature_outside_the_index, refused_naming_it_and_the_file) {
  using Route_test::crossings_source;
  using Route_test::streets_source;
  const auto sr = Geometry::Spatial_reference::create(3857);
  struct Case {
    const char* what;
    int source;
    std::shared_ptr<Geometry::Geometry> shape;
    bool barrier;  // located as a polygon barrier over (150, 150), else as a stop there
    const char* lookup;
  };
  const Case cases[] = {
      {"a crossing near a stop", crossings_source, std::make_shared<Geometry::Point>(150.0, 150.0), false,
       "Network_index::get_eid_for_junction_source_oid"},
      {"a street near a stop", streets_source, Route_test::test_line(150.0, 120.0, 150.0, 180.0), false,
       "Network_index::get_edge_infos_for_source_oid"},
      {"a crossing in a barrier", crossings_source, std::make_shared<Geometry::Point>(150.0, 150.0), true,
       "Network_index::get_eid_for_junction_source_oid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Route_test::Test_network net;
    const auto table = net.network->get_table_for_source(c.source);
    const long long beyond = net.model.sources[static_cast<std::size_t>(c.source)].max_object_id + 1;
    table->insert({{"OBJECTID", beyond}, {"SHAPE", Geodatabase::Row_value(c.shape)}}, false);
    const View view(net.network, 3);
    Network_locator l(view, "Minutes", {}, sr, sr, -1, -1, -1, -1);
    std::string text;
    try {
      if (c.barrier) {
        std::vector<Polygon_barrier> barriers = {Polygon_barrier(Route_test::test_box(140, 140, 160, 160))};
        l.locate_polygon_barriers(barriers, false);
      } else {
        std::vector<Stop> stops = {Stop("s", std::make_shared<Geometry::Point>(150.0, 150.0))};
        l.locate_route_stops(stops, false);
      }
      ADD_FAILURE() << "not refused";
    } catch (const Geodatabase::geodatabase_error& e) {
      EXPECT_EQ(e.get_error(), 93);
      EXPECT_EQ(e.get_additional_information(),
                net.db->get_file() + ": " + c.lookup +
                    ": a feature outside the object ids that the network's index files give its source. Table: " +
                    table->describe().get_name() + ", object id: " + std::to_string(beyond));
    }
  }
}

TEST_F(Network_locators, advance_along_the_first_edge) {
  auto l = locator("Minutes", -1, -1, 1, 1);
  const Network_location start{0, 1, 0.01, false};
  std::int64_t edge = -1;
  double position = -1;
  l->get_edge_eid(start, true, edge, position);
  ASSERT_EQ(edge % 2, 1);
  const double left = l->get_edge_length_in_meters(edge, position);
  const Network_location moved = l->traverse_forward(start, true, left / 2);
  const double expected = view_.get_source_object_for_edge(
      View::Edge_position{edge, left / 2 / l->get_edge_length_in_meters(edge, 0.0) + position}).position;
  EXPECT_NEAR(moved.position, expected, 1e-12);
  EXPECT_EQ(moved.object_id, 1);
  EXPECT_TRUE(moved.right_side_of_edge);  // the edge runs along its feature
  // Exactly to the end of the edge: position 1 of that edge.
  const Network_location end = l->traverse_forward(start, true, left);
  EXPECT_NEAR(end.position, view_.get_source_object_for_edge(View::Edge_position{edge, 1.0}).position, 1e-12);
  // A network without a length attribute cannot advance.
  Network_locator no_length(view_, "Minutes", {}, sr_, sr_, -1, -1, 1, 1);
  no_length.length_units_per_meter = -1.0;
  EXPECT_THROW(no_length.get_edge_length_in_meters(edge, 0.0), std::runtime_error);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
