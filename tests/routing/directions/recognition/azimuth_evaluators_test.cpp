// Azimuths a short walk into each end of a record's shape, their fallbacks
// (stored azimuths, the next record's pair), the cache, and the turn and
// curve angles over them.
#include "routing/directions/recognition/azimuth_evaluators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geodatabase/network/transportation_network_view.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/recorded_evaluators.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Evaluator_test::polyline_of;
using Evaluator_test::Recorded_evaluator;
using Points = std::vector<std::pair<double, double>>;

// The point `distance` along the polyline from one end, on the extension of
// the end segment when the line is shorter; then the compass bearing.
std::pair<double, double> point_along_(Points points, double distance, bool from_start) {
  if (!from_start) points = Points(points.rbegin(), points.rend());
  double walked = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double dx = points[i].first - points[i - 1].first, dy = points[i].second - points[i - 1].second;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (walked + length >= distance || i + 1 == points.size()) {
      const double t = (distance - walked) / length;
      return {points[i - 1].first + dx * t, points[i - 1].second + dy * t};
    }
    walked += length;
  }
  return points.front();
}

double bearing_(std::pair<double, double> a, std::pair<double, double> b) {
  double degrees = std::atan2(b.first - a.first, b.second - a.second) * 180.0 / 3.14159265358979323846;
  if (degrees < 0) degrees += 360.0;
  return degrees;
}

struct Azimuth_fixture : ::testing::Test {
  Route_test::Test_network net;
  Geodatabase::Transportation_network_view view{net.network, 3};
  Traversal_result traversal{view};
  Route_settings settings;
  Recorded_evaluator shape{"SHAPE"}, road_class{"ROADGROUP"};

  void leg(std::size_t records) {
    traversal.records.assign(records, Traversal_result::Traversal_result_record());
    for (std::size_t i = 0; i < records; ++i) traversal.records[i].edge.eid = static_cast<std::int64_t>(2 * i + 1);
  }
  std::shared_ptr<Azimuth_calculator> calculator(const std::shared_ptr<Geometry::Spatial_reference>& sr = nullptr) {
    auto made = std::make_shared<Azimuth_calculator>(shape, road_class, sr);
    made->reset(traversal);
    return made;
  }
};

TEST_F(Azimuth_fixture, azimuths_near_each_end_of_the_shape) {
  struct Case {
    const char* name;
    Points points;
    int road_class;
    double threshold;  // meters into the shape
  } cases[] = {
      {"straight north, shorter than 10 m", {{0, 0}, {0, 5}}, 1, 10},
      {"straight west", {{0, 0}, {-3, 0}}, 1, 10},
      {"bent, the walk ends inside the second segment", {{0, 0}, {3, 4}, {3, 20}, {20, 20}}, 1, 10},
      {"stairs walk one meter", {{0, 0}, {3, 4}, {3, 20}, {20, 20}}, 12, 1},
      {"walkway walks ten", {{0, 0}, {0.5, 0.5}, {30, 7}, {31, 40}}, 10, 10},
      {"south-east diagonal", {{10, 10}, {20, 0}}, 2, 10},
  };
  leg(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shape.edge_shapes[0] = polyline_of(c.points);
    road_class.edge_ints[0] = c.road_class;
    const std::pair<double, double> pair = calculator()->get_from_to_azimuth(0);
    EXPECT_NEAR(pair.first, bearing_(c.points.front(), point_along_(c.points, c.threshold, true)), 1e-9);
    EXPECT_NEAR(pair.second, bearing_(point_along_(c.points, c.threshold, false), c.points.back()), 1e-9);
  }
  // Straight north and straight west give their whole angles exactly, not
  // only within the rows' tolerance.
  shape.edge_shapes[0] = polyline_of({{0, 0}, {0, 5}});
  EXPECT_EQ(calculator()->get_from_to_azimuth(0), std::make_pair(0.0, 0.0));
  shape.edge_shapes[0] = polyline_of({{0, 0}, {-3, 0}});
  EXPECT_EQ(calculator()->get_from_to_azimuth(0).first, 270.0);
}

TEST_F(Azimuth_fixture, geographic_networks_walk_in_degrees) {
  leg(1);
  const Points points{{0, 0}, {0, 5e-5}, {1, 5e-5}};
  shape.edge_shapes[0] = polyline_of(points);
  for (int road : {1, 10, 11, 15}) {
    SCOPED_TRACE(road);
    road_class.edge_ints[0] = road;
    const double threshold = road >= 11 ? 8.98312e-6 : 8.98312e-5;
    const auto pair = calculator(Geometry::Spatial_reference::create(4326))->get_from_to_azimuth(0);
    EXPECT_NEAR(pair.first, bearing_(points.front(), point_along_(points, threshold, true)), 1e-9);
  }
  // In feet the walk is ten times the unit's size in meters (3.048 feet).
  road_class.edge_ints[0] = 1;
  const Points bent{{0, 0}, {0, 2}, {10, 2}};
  shape.edge_shapes[0] = polyline_of(bent);
  const auto feet = Geometry::Spatial_reference::create(2229);
  const auto pair = calculator(feet)->get_from_to_azimuth(0);
  EXPECT_NEAR(pair.first, bearing_(bent.front(), point_along_(bent, 10 * feet->get_unit()->get_unit_factor(), true)),
              1e-9);
}

TEST_F(Azimuth_fixture, degenerate_shapes_borrow_or_fall_back) {
  leg(3);
  const auto closed = polyline_of({{5, 5}, {5, 5}});
  shape.edge_shapes = {{0, polyline_of({{0, 0}, {0, 20}})}, {1, closed}, {2, closed}};
  shape.edge_shapes[0] = polyline_of({{0, 0}, {20, 0}});
  shape.edge_shapes[2] = polyline_of({{0, 0}, {0, -20}});
  auto calc = calculator();
  // Middle record: the next record's pair; last record: (0, 0).
  EXPECT_EQ(calc->get_from_to_azimuth(1), std::make_pair(180.0, 180.0));
  shape.edge_shapes[2] = closed;
  calc = calculator();
  EXPECT_EQ(calc->get_from_to_azimuth(2), std::make_pair(0.0, 0.0));
  EXPECT_EQ(calc->get_from_to_azimuth(1), std::make_pair(0.0, 0.0));

  // A one-record leg takes the network's stored azimuths of its edge.
  leg(1);
  const std::int64_t eid = Route_test::row_street_edge(view, net, 150.0, true);
  traversal.records[0].edge.eid = eid;
  shape.edge_shapes[0] = closed;
  EXPECT_EQ(calculator()->get_from_to_azimuth(0), view.get_from_to_azimuths(eid));

  // A record without an edge (no points, no element) on a leg of its own
  // has no direction; in a longer leg it takes the next record's.
  traversal.records[0].edge.eid = -1;
  shape.edge_shapes[0] = std::make_shared<Geometry::Polyline>();
  EXPECT_EQ(calculator()->get_from_to_azimuth(0), std::make_pair(0.0, 0.0));
  leg(2);
  traversal.records[0].edge.eid = -1;
  shape.edge_shapes[1] = polyline_of({{0, 0}, {20, 0}});
  EXPECT_EQ(calculator()->get_from_to_azimuth(0), std::make_pair(90.0, 90.0));
}

TEST_F(Azimuth_fixture, each_pair_is_computed_once_per_leg) {
  leg(2);
  shape.edge_shapes[0] = polyline_of({{0, 0}, {0, 20}});
  shape.adjacent_shapes[{0, 2}] = polyline_of({{0, 20}, {-20, 20}});
  auto calc = calculator();
  Azimuth_evaluator from(true, calc), to(false, calc);
  double value = -1;
  from.get_adjacent_info(0, 2, value);
  EXPECT_EQ(value, 270.0);
  to.get_edge_info(0, value);
  EXPECT_EQ(value, 0.0);
  const int asked = shape.queries;
  from.get_edge_info(0, value);
  to.get_adjacent_info(0, 2, value);
  EXPECT_EQ(value, 270.0);
  EXPECT_EQ(shape.queries, asked);
  calc->reset(traversal);  // a new leg asks again
  from.get_edge_info(0, value);
  EXPECT_EQ(shape.queries, asked + 1);
  EXPECT_EQ(from.get_key_name(), "FROMAZIMUTH");
  EXPECT_EQ(to.get_key_name(), "TOAZIMUTH");
}

TEST(Turn_angles, turn_and_curve_angles) {
  Recorded_evaluator from("FROMAZIMUTH"), to("TOAZIMUTH");
  Turn_angle_evaluator turn(from, to);
  Curve_angle_evaluator curve(from, to);
  Route_test::Test_network net;
  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result traversal(view);
  Route_settings settings;
  turn.update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
  struct Case {
    double from_r, to_before, turn;
  } cases[] = {{10, 350, 20}, {350, 10, 340}, {90, 0, 90}, {0, 90, 270}, {45, 45, 0}};
  double value = -1;
  for (const Case& c : cases) {
    from.edge_doubles[1] = c.from_r;
    to.edge_doubles[0] = c.to_before;
    turn.get_edge_info(1, value);
    EXPECT_EQ(value, c.turn) << c.from_r << " after " << c.to_before;
  }
  // Record 0: no previous leg gives 0; a previous exit azimuth of 90 and a
  // from azimuth of 0 give 270.
  from.edge_doubles[0] = 0.0;
  turn.get_edge_info(0, value);
  EXPECT_EQ(value, 0.0);
  turn.update({traversal, settings, 0, 1, {0, 1}, 0.0, 90.0, true});
  turn.get_edge_info(0, value);
  EXPECT_EQ(value, 270.0);
  // Into adjacent 1 at record 0's end.
  to.edge_doubles[0] = 350.0;
  from.adjacent_doubles[{0, 1}] = 80.0;
  turn.get_adjacent_info(0, 1, value);
  EXPECT_EQ(value, 90.0);
  // Curve: to minus from along one record.
  from.edge_doubles[2] = 300.0;
  to.edge_doubles[2] = 20.0;
  curve.get_edge_info(2, value);
  EXPECT_EQ(value, 80.0);
  EXPECT_EQ(normalize_angle_(-180.0, -180.0), -180.0);
  EXPECT_EQ(normalize_angle_(180.0, -180.0), -180.0);
  EXPECT_EQ(normalize_angle_(725.0, 0.0), 5.0);
  EXPECT_EQ(normalize_angle_(-1e-18, 0.0), 0.0);  // would round up to 360
  // Sums of evaluator angles can be anything: these end, as NaN or in range.
  EXPECT_TRUE(std::isnan(normalize_angle_(HUGE_VAL, 0.0)));
  EXPECT_TRUE(std::isnan(normalize_angle_(-HUGE_VAL, -180.0)));
  EXPECT_TRUE(std::isnan(normalize_angle_(std::nan(""), 0.0)));
  const double huge = normalize_angle_(1e300, -180.0);
  EXPECT_TRUE(huge >= -180.0 && huge < 180.0);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
