// Whole solves with directions over a generated grid network (streets every
// 100 m, web mercator meters): every leg's maneuvers in the route result,
// their lengths and times adding up to the route's, their geometry along
// the route shape in each output form and spatial reference, and their
// texts from the language handed to the task.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "test_data_dir.h"
#include "tests/routing/directions/assembly/directions_test_support.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Maneuver = Route_result::Direction_maneuver;
using String_type = Route_result::Direction_string_type;

// The vertices of a maneuver's geometry (a point or a polyline).
std::vector<Geometry::Point_2D> vertices_of(const Geometry::Geometry& geometry) {
  if (geometry.get_geometry_type() == Geometry::Geometry::Geometry_type::point) {
    return {static_cast<const Geometry::Point&>(geometry).get_xy()};
  }
  const auto& line = static_cast<const Geometry::Polyline&>(geometry);
  std::vector<Geometry::Point_2D> points;
  for (int i = 0; i < line.get_point_count(); ++i) points.push_back(line.get_xy(i));
  return points;
}

double distance_to(const Geometry::Polyline& line, const Geometry::Point_2D& p) {
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i + 1 < line.get_point_count(); ++i) {
    const Geometry::Point_2D a = line.get_xy(i), b = line.get_xy(i + 1);
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

std::vector<std::pair<std::string, String_type>> strings_of(const Maneuver& m) { return m.strings; }

// Maneuvers that begin or end at a junction inside a street feature end
// where the network's position along the feature (a 32-bit float) puts it:
// within a few micrometres of the route's vertex on these 700 m streets.
constexpr double s_feature_position_tolerance = 1e-4;

class Directions_solve : public testing::Test {
 protected:
  Directions_solve() : net_(Directions_test::directions_network_options()), task_(net_.network) {
    settings_.impedance_attribute_name = "Minutes";
    settings_.use_hierarchy = false;
    settings_.return_directions = true;
    settings_.directions_time_attribute_name = "Minutes";
    settings_.input_spatial_reference = settings_.output_spatial_reference = mercator_;
    // Beside streets, away from the crossings: two legs with turns.
    for (const auto& xy : std::vector<std::pair<double, double>>{{150, 3}, {497, 240}, {220, 403}}) {
      settings_.stops.emplace_back("s", std::make_shared<Geometry::Point>(xy.first, xy.second));
    }
    task_.set_directions_json_content(
        Directions_test::language_document(
            "ZA Duruzed", "en", Directions_test::with_instruction_strings("ZA Duruzed", Directions_test::group_strings())));
  }

  Route_test::Test_network net_;
  Route_task task_;
  Route_settings settings_;
  std::shared_ptr<Geometry::Spatial_reference> mercator_ = Geometry::Spatial_reference::create(3857);
};

TEST_F(Directions_solve, maneuvers_cover_the_route) {
  const Route_result result = task_.solve(settings_, Route_cancel());
  ASSERT_GE(result.maneuvers.size(), 4u);  // at least a departure, a drive, a stop, a drive per leg
  double kilometers = 0.0, minutes = 0.0;
  const Maneuver* previous_line = nullptr;
  for (const Maneuver& m : result.maneuvers) {
    SCOPED_TRACE(&m - result.maneuvers.data());
    kilometers += m.length;
    minutes += m.time;
    EXPECT_GE(m.azimuth, 0.0);
    EXPECT_LT(m.azimuth, 360.0);
    ASSERT_NE(m.geometry, nullptr);
    const std::vector<Geometry::Point_2D> vertices = vertices_of(*m.geometry);
    ASSERT_FALSE(vertices.empty());
    for (const Geometry::Point_2D& p : vertices) {
      EXPECT_LT(distance_to(*result.shape, p), s_feature_position_tolerance);
    }
    if (m.length > 0.0) {
      // A drive: its group texts, the street left out (no names here).
      const std::vector<std::pair<std::string, String_type>> expected = {{"So far", String_type::cumulative_length},
                                                                         {"Drive", String_type::summary},
                                                                         {"Length", String_type::length},
                                                                         {"Time", String_type::time}};
      std::vector<std::pair<std::string, String_type>> strings = strings_of(m);
      // The main text comes first when the result carries a string id.
      if (!strings.empty() && strings.front().second == String_type::general) strings.erase(strings.begin());
      EXPECT_EQ(strings, expected);
      EXPECT_EQ(m.geometry->get_geometry_type(), Geometry::Geometry::Geometry_type::polyline);
      // The drives join up where each ends the next begins, at a stop or a turn.
      if (previous_line != nullptr) {
        const auto before = vertices_of(*previous_line->geometry);
        const Geometry::Point_2D end = before.back(), start = vertices.front();
        EXPECT_NEAR(end.x, start.x, s_feature_position_tolerance);
        EXPECT_NEAR(end.y, start.y, s_feature_position_tolerance);
      }
      previous_line = &m;
    } else {
      EXPECT_EQ(m.time, 0.0);
    }
  }
  EXPECT_NEAR(kilometers, result.get_total_cost("Height") / 1000.0, 1e-9);
  EXPECT_NEAR(minutes, result.get_total_cost("Minutes"), 1e-9);
  // The first drive starts at the first stop, the last one ends at the last.
  ASSERT_NE(previous_line, nullptr);
  const Geometry::Point_2D last = vertices_of(*previous_line->geometry).back();
  EXPECT_NEAR(last.x, settings_.stops[2].located_point->get_xy().x, 1e-6);
  EXPECT_NEAR(last.y, settings_.stops[2].located_point->get_xy().y, 1e-6);
}

TEST_F(Directions_solve, output_lines_and_spatial_reference) {
  const Route_result true_shape = task_.solve(settings_, Route_cancel());

  settings_.output_lines = Route_shape_type::straight_line;
  const Route_result straight = task_.solve(settings_, Route_cancel());
  ASSERT_EQ(straight.maneuvers.size(), true_shape.maneuvers.size());
  for (std::size_t k = 0; k < straight.maneuvers.size(); ++k) {
    SCOPED_TRACE(k);
    const Maneuver& a = true_shape.maneuvers[k];
    const Maneuver& b = straight.maneuvers[k];
    EXPECT_NEAR(a.length, b.length, 1e-12);
    ASSERT_NE(b.geometry, nullptr);
    const auto shape = vertices_of(*a.geometry), line = vertices_of(*b.geometry);
    if (b.geometry->get_geometry_type() == Geometry::Geometry::Geometry_type::point) continue;
    // From where the true shape starts to where it ends.
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(line.front().x, shape.front().x, 1e-9);
    EXPECT_NEAR(line.front().y, shape.front().y, 1e-9);
    EXPECT_NEAR(line.back().x, shape.back().x, 1e-9);
    EXPECT_NEAR(line.back().y, shape.back().y, 1e-9);
  }

  settings_.output_lines = Route_shape_type::none;
  const Route_result none = task_.solve(settings_, Route_cancel());
  ASSERT_EQ(none.maneuvers.size(), true_shape.maneuvers.size());
  for (const Maneuver& m : none.maneuvers) EXPECT_EQ(m.geometry, nullptr);
  // Without geometry the azimuth comes from the records' shapes: the same.
  for (std::size_t k = 0; k < none.maneuvers.size(); ++k) {
    EXPECT_NEAR(none.maneuvers[k].azimuth, true_shape.maneuvers[k].azimuth, 1e-9) << k;
  }

  // Geographic output: each geometry is the mercator one projected.
  settings_.output_lines = Route_shape_type::true_shape_with_measures;
  const auto geographic = Geometry::Spatial_reference::create(4326);
  settings_.output_spatial_reference = geographic;
  const Route_result projected = task_.solve(settings_, Route_cancel());
  ASSERT_EQ(projected.maneuvers.size(), true_shape.maneuvers.size());
  const auto transformation = Geometry::Projection_transformation::create(mercator_, geographic);
  for (std::size_t k = 0; k < projected.maneuvers.size(); ++k) {
    SCOPED_TRACE(k);
    const auto expected = vertices_of(
        *Geometry::Operator_project::local()->execute(true_shape.maneuvers[k].geometry, transformation, nullptr));
    const auto actual = vertices_of(*projected.maneuvers[k].geometry);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12);
      EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12);
    }
  }
}

TEST_F(Directions_solve, units_and_arrival_times) {
  // One start time for both solves: costs at a time may take another path,
  // whose turns (maneuvers) lie elsewhere.
  settings_.start_time = Common::Date_time::from_unix_milliseconds(1700000000000);
  const Route_result kilometers = task_.solve(settings_, Route_cancel());
  settings_.directions_length_units = Distance_units::meters;
  const Route_result meters = task_.solve(settings_, Route_cancel());
  ASSERT_EQ(meters.maneuvers.size(), kilometers.maneuvers.size());
  for (std::size_t k = 0; k < meters.maneuvers.size(); ++k) {
    SCOPED_TRACE(k);
    const Maneuver& m = meters.maneuvers[k];
    EXPECT_NEAR(m.length, 1000.0 * kilometers.maneuvers[k].length, 1e-9);
    // With a start time every maneuver tells its arrival time.
    bool has_eta = false;
    for (const auto& s : m.strings) has_eta = has_eta || (s.second == String_type::estimated_arrival_time);
    EXPECT_TRUE(has_eta);
    if (k > 0) {
      EXPECT_GE(m.eta.to_unix_milliseconds(), meters.maneuvers[k - 1].eta.to_unix_milliseconds());
    }
  }
  EXPECT_GE(meters.maneuvers.front().eta.to_unix_milliseconds(), 1700000000000);
}

// Named streets and the test language: the whole route told in words.
TEST(Directions_solve_named, the_test_language) {
  Route_test::Test_network net(Directions_test::directions_network_options(true));
  Route_task task(net.network);
  task.set_directions_json_content(Directions_test::test_language_document());
  Route_settings settings = Directions_test::directions_solve_settings();
  const std::pair<const char*, std::pair<double, double>> stops[] = {
      {"Home", {150, 3}}, {"Shop", {497, 240}}, {"Work", {220, 403}}};
  for (const auto& stop : stops) {
    settings.stops.emplace_back(stop.first, std::make_shared<Geometry::Point>(stop.second.first, stop.second.second));
  }
  const Route_result result = task.solve(settings, Route_cancel());
  const std::vector<Maneuver>& maneuvers = result.maneuvers;
  ASSERT_GE(maneuvers.size(), 6u);

  // The stops: depart, arrive and depart at the middle one, finish.
  const auto main_text = [](const Maneuver& m) { return m.strings.empty() ? std::string() : m.strings[0].first; };
  const auto main_type = [](const Maneuver& m) {
    return m.strings.empty() ? String_type::general : m.strings[0].second;
  };
  EXPECT_EQ(maneuvers.front().maneuver_type, Route_result::Direction_maneuver_type::depart);
  EXPECT_EQ(main_text(maneuvers.front()), "Start at Home");
  EXPECT_EQ(main_type(maneuvers.front()), String_type::depart);
  EXPECT_EQ(maneuvers.back().maneuver_type, Route_result::Direction_maneuver_type::stop);
  EXPECT_EQ(main_text(maneuvers.back()), "Finish at Work");
  EXPECT_EQ(main_type(maneuvers.back()), String_type::arrive);
  std::vector<std::string> stop_texts;
  for (std::size_t k = 1; k + 1 < maneuvers.size(); ++k) {
    if (maneuvers[k].length == 0.0) stop_texts.push_back(main_text(maneuvers[k]));
  }
  ASSERT_EQ(stop_texts.size(), 2u);
  EXPECT_EQ(stop_texts[0].rfind("Arrive at Shop, on the ", 0), 0u) << stop_texts[0];
  EXPECT_EQ(stop_texts[1], "Depart Shop");

  // Every drive runs along one street, which its street text and its main
  // text name; the turn the text tells is the maneuver's type.
  int turns = 0;
  for (const Maneuver& m : maneuvers) {
    if (m.length == 0.0) continue;
    SCOPED_TRACE(main_text(m));
    const std::vector<Geometry::Point_2D> vertices = vertices_of(*m.geometry);
    const bool row = std::fabs(vertices.front().y - vertices.back().y) < 1e-3;
    const std::string street = Directions_test::street_name(row, row ? vertices.front().y : vertices.front().x);
    std::string street_text;
    for (const auto& s : m.strings)
      if (s.second == String_type::street_name) street_text = s.first;
    EXPECT_EQ(street_text, street);
    const std::string text = main_text(m);
    EXPECT_EQ(main_type(m), String_type::general);
    ASSERT_GE(text.size(), street.size());
    EXPECT_EQ(text.substr(text.size() - street.size()), street);
    if (text.rfind("Turn left", 0) == 0) {
      EXPECT_EQ(m.maneuver_type, Route_result::Direction_maneuver_type::turn_left);
      ++turns;
    } else if (text.rfind("Turn right", 0) == 0) {
      EXPECT_EQ(m.maneuver_type, Route_result::Direction_maneuver_type::turn_right);
      ++turns;
    }
  }
  EXPECT_GE(turns, 4);
}

// Routes over every kind of feature the network has: the named streets,
// the three unnamed "Ferries" edges (across cells) and stops on the unnamed
// "Crossings" junctions. Every maneuver speaks: an unnamed street's
// maneuver is told without a name, never left blank.
TEST(Directions_solve_named, every_maneuver_has_a_main_text) {
  Route_test::Test_network net(Directions_test::directions_network_options(true));
  Route_task task(net.network);
  task.set_directions_json_content(Directions_test::test_language_document());
  struct Route_stop {
    double x, y;
    std::int64_t crossing;  // the "Crossings" junction the stop is put on, or -1 to locate the point
  };
  struct Case {
    const char* what;
    std::vector<Route_stop> stops;
    // The main texts of the drives over unnamed edges, in route order.
    std::vector<std::string> unnamed_drives;
  };
  const Case cases[] = {
      // The second stop lies on the ferry from (200, 200) to (300, 300).
      {"onto a ferry and off it", {{50, 0, -1}, {300, 250, -1}, {650, 400, -1}}, {"Turn right at Row 2", "Go"}},
      {"from ferry to ferry",
       {{50, 150, -1}, {250, 250, -1}, {450, 350, -1}, {700, 0, -1}},
       {"Go northeast", "Bear left at Column 2", "Go", "Bear left at Column 4", "Go"}},
      // Crossings 10, 12 and 16: the junctions at (400, 0), (300, 200) and
      // (700, 400).
      {"between crossings", {{400, 0, 10}, {300, 200, 12}, {700, 400, 16}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Route_settings settings = Directions_test::directions_solve_settings();
    for (const Route_stop& at : c.stops) {
      settings.stops.emplace_back("Stop " + std::to_string(settings.stops.size() + 1),
                                  std::make_shared<Geometry::Point>(at.x, at.y));
      if (at.crossing < 0) continue;
      Stop& stop = settings.stops.back();
      stop.network_location = Network_location{2, at.crossing, 0.0, true};
      stop.status = Location_status::located;
      stop.located_point = std::make_shared<Geometry::Point>(at.x, at.y);
    }
    const Route_result result = task.solve(settings, Route_cancel());
    ASSERT_GE(result.maneuvers.size(), 2 * c.stops.size());
    std::vector<std::string> unnamed_drives;
    for (const Maneuver& m : result.maneuvers) {
      ASSERT_FALSE(m.strings.empty());
      const std::string& text = m.strings[0].first;
      EXPECT_NE(m.strings[0].second, String_type::street_name);
      EXPECT_FALSE(text.empty());
      EXPECT_TRUE(text.empty() || (text.front() != ' ' && text.back() != ' ')) << "'" << text << "'";
      const bool named = std::any_of(m.strings.begin(), m.strings.end(),
                                     [](const auto& s) { return s.second == String_type::street_name; });
      if (m.length > 0.0 && !named) unnamed_drives.push_back(text);
    }
    EXPECT_EQ(unnamed_drives, c.unnamed_drives);
  }
}

// A route into another time zone: the crossing is an event of the drive
// that crosses it, with its text, arrival time and point on the route.
// Zone 1 lies west of x = 350, zone 2 east of it.
constexpr double s_time_zone_boundary = 350.0;

TEST(Directions_solve_named, time_zone_event) {
  Route_test::Network_options options = Directions_test::directions_network_options(true);
  options.time_zones = {"W. Europe Standard Time", "GTB Standard Time"};
  const auto name_streets = options.edit_model;
  options.edit_model = [name_streets](Route_test::gen::Model& model) {
    name_streets(model);
    const auto set = [](Route_test::gen::Row& row, std::size_t e, double west_x) {
      row.values[e] = west_x < s_time_zone_boundary ? 1 : 2;
      row.stored[e] = west_x < s_time_zone_boundary ? 1u : 2u;
    };
    for (std::size_t d = 0; d < 2; ++d) {
      const std::size_t row = 2 * Route_test::time_zone_attribute + d;
      for (std::size_t e = 0; e < model.edges.size(); ++e) {
        const double x0 = model.junctions[static_cast<std::size_t>(model.edges[e].from - 1)].x;
        const double x1 = model.junctions[static_cast<std::size_t>(model.edges[e].to - 1)].x;
        set(model.edge_rows[row], e, (x0 + x1) / 2);
      }
      for (std::size_t j = 0; j < model.junctions.size(); ++j) set(model.junction_rows[row], j, model.junctions[j].x);
    }
  };
  Route_test::Test_network net(options);
  Route_task task(net.network);
  std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
  std::stringstream language;
  language << file.rdbuf();
  task.set_directions_json_content(language.str());
  Route_settings settings;
  settings.impedance_attribute_name = "Minutes";
  settings.use_hierarchy = false;
  settings.return_directions = true;
  settings.directions_time_attribute_name = "Minutes";
  settings.start_time = Common::Date_time::from_unix_milliseconds(1700000000000);  // local, in zone 1
  settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
  settings.stops.emplace_back("Home", std::make_shared<Geometry::Point>(150.0, 3.0));
  settings.stops.emplace_back("Work", std::make_shared<Geometry::Point>(620.0, 403.0));
  const Route_result result = task.solve(settings, Route_cancel());

  std::vector<std::pair<const Maneuver*, const Route_result::Direction_event*>> events;
  for (const Maneuver& m : result.maneuvers) {
    for (const Route_result::Direction_event& e : m.events) events.emplace_back(&m, &e);
  }
  ASSERT_EQ(events.size(), 1u);
  const Maneuver& crossing = *events[0].first;
  const Route_result::Direction_event& event = *events[0].second;
  ASSERT_FALSE(event.strings.empty());
  EXPECT_EQ(event.strings[0].second, String_type::general);
  EXPECT_EQ(event.strings[0].first.rfind("Entering a new time zone: ", 0), 0u) << event.strings[0].first;
  // With a start time every event tells its arrival time too.
  EXPECT_EQ(event.strings.back().second, String_type::estimated_arrival_time);
  EXPECT_GT(crossing.length, 0.0);
  EXPECT_GE(event.eta.to_unix_milliseconds(), crossing.eta.to_unix_milliseconds());
  // Where the route enters the zone, on the drive that crosses into it.
  ASSERT_NE(event.geometry, nullptr);
  const Geometry::Point_2D at = static_cast<const Geometry::Point&>(*event.geometry).get_xy();
  EXPECT_LT(distance_to(*result.shape, at), 1e-3);
  EXPECT_NEAR(at.x, 300.0, 1e-3);  // the first edge of zone 2 (its middle east of the boundary)
  const std::vector<Geometry::Point_2D> drive = vertices_of(*crossing.geometry);
  EXPECT_LT(std::min(drive.front().x, drive.back().x), s_time_zone_boundary);
  EXPECT_GT(std::max(drive.front().x, drive.back().x), s_time_zone_boundary);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
