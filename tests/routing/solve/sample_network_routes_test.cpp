// Routes on the sample network installed with the engine, solved as its
// README tells a new user to: the task's default settings with "Minutes" or
// "Meters" as the impedance. The sample is a plain street grid, so every
// route is as long as the shortest way over its streets, and every drive of
// its directions runs along the street it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/directions/language/directions_resources.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/route_task.h"
#include "tests/routing/directions/assembly/directions_test_support.h"
#include "tests/routing/route_test_network.h"
#include "tests/samples/sample_network.h"
#include "tests/samples/sample_street_ways.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

std::string place(double x, double y) {
  return "(" + std::to_string(std::lround(x)) + ", " + std::to_string(std::lround(y)) + ")";
}

using Maneuver = Route_result::Direction_maneuver;
using Maneuver_type = Route_result::Direction_maneuver_type;

// The shapes of the sample's streets lie within micrometres of their lines.
constexpr double s_on_street_tolerance = 1e-3;

// Whether a point lies on the sample street of that name: "Row k" along
// y = 100 k, "Column k" along x = 100 k.
bool on_street(const std::string& name, const Geometry::Point_2D& p) {
  const bool row = name.rfind("Row ", 0) == 0;
  if (!row && name.rfind("Column ", 0) != 0) return false;
  const double line = 100.0 * std::stoi(name.substr(row ? 4 : 7));
  return std::fabs((row ? p.y : p.x) - line) < s_on_street_tolerance;
}

std::vector<Geometry::Point_2D> vertices_of(const Maneuver& m) {
  std::vector<Geometry::Point_2D> points;
  if (m.geometry == nullptr || m.geometry->get_geometry_type() != Geometry::Geometry::Geometry_type::polyline) {
    return points;
  }
  const auto& line = static_cast<const Geometry::Polyline&>(*m.geometry);
  for (int i = 0; i < line.get_point_count(); ++i) points.push_back(line.get_xy(i));
  return points;
}

bool near(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  return std::hypot(a.x - b.x, a.y - b.y) < s_on_street_tolerance;
}

// The faults of one route's directions over the sample, driven from `from`
// to `to` (where its first and last stop lie on the network): a drive (any
// maneuver but a stop's) shorter than half a metre, one whose shape leaves
// the street it names, a first drive that does not start at `from`, a last
// that does not end at `to`. Lengths in kilometres, the default units.
std::vector<std::string> maneuver_faults(const Route_result& result, const Geometry::Point_2D& from,
                                         const Geometry::Point_2D& to) {
  const std::string route = place(from.x, from.y) + " to " + place(to.x, to.y) + ": ";
  std::vector<std::string> faults;
  std::vector<Geometry::Point_2D> first, last;
  for (std::size_t i = 0; i < result.maneuvers.size(); ++i) {
    const Maneuver& m = result.maneuvers[i];
    if (m.maneuver_type == Maneuver_type::stop || m.maneuver_type == Maneuver_type::depart) continue;
    const std::string text = m.strings.empty() ? std::string() : m.strings.front().first;
    const std::string maneuver = route + "maneuver " + std::to_string(i) + " \"" + text + "\" ";
    const std::vector<Geometry::Point_2D> vertices = vertices_of(m);
    if (vertices.empty()) faults.push_back(maneuver + "has no line");
    if (m.length < 0.0005) faults.push_back(maneuver + "runs " + std::to_string(m.length * 1000.0) + " m");
    for (const auto& string : m.strings) {
      if (string.second != Route_result::Direction_string_type::street_name) continue;
      const auto off = std::find_if(vertices.begin(), vertices.end(),
                                    [&](const Geometry::Point_2D& p) { return !on_street(string.first, p); });
      if (off != vertices.end()) faults.push_back(maneuver + "leaves " + string.first + " at " + place(off->x, off->y));
    }
    if (first.empty()) first = vertices;
    last = vertices;
  }
  if (first.empty()) return faults;
  if (!near(first.front(), from))
    faults.push_back(route + "the first drive starts at " + place(first.front().x, first.front().y));
  if (!near(last.back(), to)) faults.push_back(route + "the last drive ends at " + place(last.back().x, last.back().y));
  return faults;
}

class Sample_network_routes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    net_ = new Route_test::Test_network(Route_test::sample_network_options());
    task_ = new Route_task(net_->network);
    task_->set_directions_json_content(Directions_test::test_language_document());
  }
  static void TearDownTestSuite() {
    delete task_;
    delete net_;
  }

  // The README's settings through the stops, with directions when asked.
  static Route_result solve_stops(const std::string& impedance, std::vector<Stop> stops, bool directions) {
    Route_settings settings = task_->get_default_settings();
    settings.impedance_attribute_name = impedance;
    if (impedance != "Meters") settings.accumulate_attribute_names = {"Meters"};
    settings.return_directions = directions;
    settings.directions_time_attribute_name = impedance;
    settings.stops = std::move(stops);
    return task_->solve(settings, Route_cancel());
  }
  static Route_result solve(const std::string& impedance, const std::vector<Geometry::Point_2D>& points,
                            bool directions) {
    std::vector<Stop> stops;
    for (const Geometry::Point_2D& p : points) {
      stops.emplace_back(place(p.x, p.y), std::make_shared<Geometry::Point>(p.x, p.y));
    }
    return solve_stops(impedance, std::move(stops), directions);
  }

  // The route's length in metres from (x0, y0) to (x1, y1).
  static double route_meters(const std::string& impedance, double x0, double y0, double x1, double y1) {
    return solve(impedance, {{x0, y0}, {x1, y1}}, false).get_total_cost("Meters");
  }
  static double route_meters(const std::string& impedance, const Stop& from, const Stop& to) {
    return solve_stops(impedance, {from, to}, false).get_total_cost("Meters");
  }

  // The index stores the lengths as 32-bit floats; a longer way is longer
  // by tens of metres.
  static constexpr double tolerance = 0.01;

  static Route_test::Test_network* net_;
  static Route_task* task_;
};

Route_test::Test_network* Sample_network_routes::net_ = nullptr;
Route_task* Sample_network_routes::task_ = nullptr;

// The routes a new user tried: each straight along one street, or with one turn.
TEST_F(Sample_network_routes, straight_streets_are_driven_straight) {
  struct Case {
    double x0, y0, x1, y1, meters;
  };
  const Case cases[] = {
      {300, 5, 300, 100, 95},   // Column 3 north to Row 1
      {200, 5, 150, 100, 145},  // Column 2 north, then west along Row 1
      {300, 0, 300, 100, 100},  // from the junction on Row 0
      {0, 0, 500, 0, 500},      // along Row 0
  };
  for (const std::string impedance : {"Minutes", "Meters"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(impedance + " " + place(c.x0, c.y0) + " to " + place(c.x1, c.y1));
      EXPECT_NEAR(route_meters(impedance, c.x0, c.y0, c.x1, c.y1), c.meters, tolerance);
    }
  }
}

// Every ordered pair of junctions, solved with directions as the README's
// settings solve it ("Minutes", "Meters" accumulated). Each route is as long
// as the shortest way over the shapes the sample stores for its streets and
// ferries (both ways; no restriction is used by default): the streets a user
// draws are the ones the routes drive. Each drive runs along the street it
// names: a stop on a junction is located at the end of one of its edges, and
// the piece of that edge the route covers, of no length, makes no maneuver
// and lends no name.
TEST_F(Sample_network_routes, every_junction_pair_drives_the_shortest_way_along_the_streets_it_names) {
  std::vector<std::pair<double, double>> junctions;
  for (const auto& j : net_->model.junctions) junctions.emplace_back(j.x, j.y);
  ASSERT_EQ(junctions.size(), 48u);
  const Route_test::Street_ways ways = Route_test::street_ways(*net_->db, {"Streets", "Ferries"}, junctions);
  std::vector<std::string> longer, misnamed;
  std::size_t misnamed_routes = 0;
  for (std::size_t i = 0; i < junctions.size(); ++i) {
    for (std::size_t j = 0; j < junctions.size(); ++j) {
      if (i == j) continue;
      const Geometry::Point_2D from{junctions[i].first, junctions[i].second},
          to{junctions[j].first, junctions[j].second};
      const Route_result result = solve("Minutes", {from, to}, true);
      const std::string fault = Route_test::route_length_fault(ways, i, j, result.get_total_cost("Meters"), tolerance);
      if (!fault.empty()) longer.push_back(fault);
      const std::vector<std::string> found = maneuver_faults(result, from, to);
      misnamed_routes += found.empty() ? 0 : 1;
      misnamed.insert(misnamed.end(), found.begin(), found.end());
    }
  }
  const std::size_t routes = junctions.size() * (junctions.size() - 1);
  EXPECT_TRUE(longer.empty()) << longer.size() << " of " << routes << " routes are longer than the streets, the first "
                              << longer.front();
  EXPECT_TRUE(misnamed.empty()) << misnamed_routes << " of " << routes << " routes with " << misnamed.size()
                                << " faults in their directions, the first " << misnamed.front() << "; the last "
                                << misnamed.back();
}

// The README's route through three stops beside the streets.
TEST_F(Sample_network_routes, the_readme_s_three_stop_route_names_the_streets_driven) {
  const Route_result result = solve("Minutes", {{150, 3}, {497, 240}, {220, 403}}, true);
  EXPECT_GE(result.maneuvers.size(), 6u);
  const std::vector<std::string> faults = maneuver_faults(result, {150, 0}, {220, 400});
  EXPECT_TRUE(faults.empty()) << faults.front();
}

// One task handed the sample's English, the same document with every "Turn
// left" saying "Hang a left" (the same language and style ids), and the
// English again, in both orders: each solve's directions speak the document
// last handed over (the third maneuver of (50, 0) to (300, 250) turns left
// onto Column 1).
TEST_F(Sample_network_routes, directions_speak_the_document_last_handed_over) {
  const std::string english = Directions_test::test_language_document();
  std::string hanging = english;
  for (std::size_t at = hanging.find("{Turn left}"); at != std::string::npos; at = hanging.find("{Turn left}", at)) {
    hanging.replace(at, 11, "{Hang a left}");
  }
  const std::pair<const std::string*, const char*> documents[] = {
      {&english, "Turn left onto Column 1"}, {&hanging, "Hang a left onto Column 1"},
      {&english, "Turn left onto Column 1"}, {&hanging, "Hang a left onto Column 1"}};
  for (std::size_t first = 0; first < 2; ++first) {
    Route_task task(net_->network);
    for (std::size_t k = first; k < first + 3; ++k) {
      SCOPED_TRACE(std::to_string(first) + " " + std::to_string(k));
      task.set_directions_json_content(*documents[k].first);
      Route_settings settings = task.get_default_settings();
      settings.impedance_attribute_name = "Minutes";
      settings.return_directions = true;
      settings.stops = {Stop("a", std::make_shared<Geometry::Point>(50.0, 0.0)),
                        Stop("b", std::make_shared<Geometry::Point>(300.0, 250.0))};
      const Route_result result = task.solve(settings, Route_cancel());
      ASSERT_GE(result.maneuvers.size(), 3u);
      ASSERT_FALSE(result.maneuvers[2].strings.empty());
      EXPECT_EQ(result.maneuvers[2].strings.front().first, documents[k].second);
    }
  }
}

// Language documents a solve with directions refuses (value 4, its text the
// refusal's): the sample's English without the string of the arrival (the
// id renamed), which the arrive maneuver at a route's middle stop needs,
// named as a string a
// template names is; the English cut short inside a string, or followed by
// more text, as not valid JSON with the parser's message and position. The
// English handed over again is spoken.
TEST_F(Sample_network_routes, language_documents_that_lack_a_maneuver_s_string_or_do_not_parse_are_refused) {
  const std::string english = Directions_test::test_language_document();
  std::string without_arrival = english;
  without_arrival.replace(without_arrival.find("\"ManeuverArrive\""), 16, "\"ManeuverArrived\"");
  const std::size_t cut = english.find("\"SkipHighwayRampActionMakeSharp") + 29;
  const std::string not_json = Directions_resources::not_valid_json_message;
  const std::pair<std::string, std::string> documents[] = {
      {without_arrival, "Failed to parse string: the language \"en\" has no string \"ManeuverArrive\""},
      {english.substr(0, cut),
       not_json + "reached end of data : \"SkipHighwayRampActionMakeSha : " + std::to_string(cut - 29)},
      {english + " x", not_json + "invalid character : x : " + std::to_string(english.size() + 1)},
      {english + " {}", not_json + "invalid character : {} : " + std::to_string(english.size() + 1)},
  };
  Route_task task(net_->network);
  Route_settings settings = task.get_default_settings();
  settings.impedance_attribute_name = "Minutes";
  settings.return_directions = true;
  settings.stops = {Stop("a", std::make_shared<Geometry::Point>(50.0, 0.0)),
                    Stop("b", std::make_shared<Geometry::Point>(300.0, 250.0)),
                    Stop("c", std::make_shared<Geometry::Point>(220.0, 403.0))};
  for (const auto& [document, message] : documents) {
    SCOPED_TRACE(message);
    task.set_directions_json_content(document);
    try {
      task.solve(settings, Route_cancel());
      ADD_FAILURE() << "taken";
    } catch (const Ruvalo_exception& e) {
      EXPECT_EQ(e.value, Exception_value::directions_failure);
      EXPECT_EQ(e.what(), message);
    }
    task.set_directions_json_content(english);
    EXPECT_FALSE(task.solve(settings, Route_cancel()).maneuvers.empty());
  }
}

// Stops given as a street feature and a position exactly on a junction of
// it: the ends and the junction inside each two-edge piece of the sample
// (a position there lies under both of the piece's edges), routed to and
// from every junction.
TEST_F(Sample_network_routes, stops_on_the_junctions_of_a_street_piece_take_the_shortest_way) {
  std::vector<std::pair<double, double>> junctions;
  for (const auto& j : net_->model.junctions) junctions.emplace_back(j.x, j.y);
  const Route_test::Street_ways ways = Route_test::street_ways(*net_->db, {"Streets", "Ferries"}, junctions);
  std::vector<std::string> differing;
  int pieces = 0;
  for (const auto& chain : net_->model.chains) {
    if (chain.source != 0 || chain.junctions.size() != 3) continue;
    ++pieces;
    const double at[3] = {0.0, chain.positions[0], 1.0};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t here = static_cast<std::size_t>(chain.junctions[k] - 1);
      Stop on_street("on street", std::make_shared<Geometry::Point>(junctions[here].first, junctions[here].second));
      on_street.override_network_location(net_->model.sources[0].name, chain.object_id, at[k], true);
      for (std::size_t j = 0; j < junctions.size(); ++j) {
        if (j == here) continue;
        const Stop there("junction", std::make_shared<Geometry::Point>(junctions[j].first, junctions[j].second));
        const std::string to = Route_test::route_length_fault(ways, here, j, route_meters("Minutes", on_street, there));
        if (!to.empty()) differing.push_back(to);
        const std::string from =
            Route_test::route_length_fault(ways, j, here, route_meters("Minutes", there, on_street));
        if (!from.empty()) differing.push_back(from);
      }
    }
  }
  EXPECT_EQ(pieces, 4);  // Column 3 and Column 7, each on both sides of its gap
  EXPECT_TRUE(differing.empty()) << differing.size() << " routes differ, the first " << differing.front();
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
