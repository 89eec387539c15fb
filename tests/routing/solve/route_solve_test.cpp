// Whole route solves over a generated grid network (streets every 100 m,
// web mercator meters): leg costs against separate shortest path searches,
// totals and cumulative costs written into the stops, the true shape along
// the streets between the located stops with M of the accumulated
// impedance, straight lines, start and arrival times, every set-up error in
// one exception, stops and barriers on a crossing feature the network has no
// junction for, and cancellation from another thread.
#include "routing/solve/route_task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <regex>
#include <thread>

#include "geodatabase/network/transportation_network_evaluators.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using Semantics = Geometry::Vertex_description::Semantics;

class Route_solves : public ::testing::Test {
 protected:
  Route_solves() : task_(net_.network) {
    settings_.impedance_attribute_name = "Minutes";
    settings_.accumulate_attribute_names = {"Height"};
    settings_.use_hierarchy = false;
    settings_.input_spatial_reference = settings_.output_spatial_reference = sr_;
    // Beside streets, away from the crossings.
    for (const auto& xy : std::vector<std::pair<double, double>>{{150, 3}, {497, 240}, {620, 403}, {230, 297}}) {
      settings_.stops.emplace_back("s", std::make_shared<Geometry::Point>(xy.first, xy.second));
    }
  }

  // The cost of each leg of the settings' order by a separate search on the
  // stops as the solve located them and chose their sides.
  std::vector<std::vector<double>> separate_leg_costs() const {
    View view(net_.network, settings_.backtrack_policy);
    Shortest_path_search search(view, {});
    Shortest_path_search::Search_settings s;
    s.cost_attribute_names = {"Minutes", "Height"};
    s.cost_attribute_ids = {Route_test::minutes_attribute, Route_test::meters_attribute};
    s.seconds_per_unit = {60.0, -1.0};
    Traversal_result traversal(view);
    std::vector<Solve_condition> conditions;
    std::vector<std::vector<double>> legs;
    for (std::size_t k = 1; k < settings_.stops.size(); ++k) {
      EXPECT_TRUE(search.find_shortest_path(settings_.stops[k - 1], settings_.stops[k], s, traversal, conditions, true));
      legs.push_back(traversal.total_costs);
    }
    return legs;
  }

  Route_test::Test_network net_;
  Route_task task_;
  Route_settings settings_;
  std::shared_ptr<Geometry::Spatial_reference> sr_ = Geometry::Spatial_reference::create(3857);
};

bool on_a_street(const Geometry::Point_2D& p) {
  const auto on_grid = [](double v) { return std::fabs(v - 100.0 * std::round(v / 100.0)) < 1e-6; };
  return on_grid(p.x) || on_grid(p.y);
}

TEST_F(Route_solves, legs_totals_stop_outputs_and_true_shape) {
  settings_.stops[2].added_costs["Minutes"] = 1.5;  // a service time inside the route
  const Route_result result = task_.solve(settings_, Route_cancel());
  const auto legs = separate_leg_costs();
  double minutes = 0, meters = 0;
  for (std::size_t k = 0; k < settings_.stops.size(); ++k) {
    const Stop& stop = settings_.stops[k];
    SCOPED_TRACE(k);
    EXPECT_NE(stop.status, Location_status::not_located);
    EXPECT_EQ(stop.sequence, static_cast<std::int32_t>(k + 1));
    if (k > 0) {
      minutes += legs[k - 1][0] + stop.get_added_cost("Minutes");
      meters += legs[k - 1][1];
    }
    EXPECT_NEAR(stop.cumulative_costs.at("Minutes"), minutes, 1e-9);
    EXPECT_NEAR(stop.cumulative_costs.at("Height"), meters, 1e-6);
    EXPECT_FALSE(stop.arrive_time.has_value());  // no start time
  }
  EXPECT_NEAR(result.get_total_cost("Minutes"), minutes, 1e-9);
  EXPECT_NEAR(result.get_total_cost("Height"), meters, 1e-6);
  EXPECT_FALSE(result.has_times);
  EXPECT_TRUE(result.conditions.empty());

  // The true shape runs along the streets from the first located stop to
  // the last; M climbs from 0 to the impedance total, the service time a
  // jump at the third stop.
  const Geometry::Polyline& shape = *result.shape;
  ASSERT_GE(shape.get_point_count(), 2);
  EXPECT_EQ(shape.get_path_count(), 1);
  ASSERT_TRUE(shape.has_attribute(Semantics::m));
  const Geometry::Point_2D first = shape.get_xy(0), last = shape.get_xy(shape.get_point_count() - 1);
  EXPECT_NEAR(first.x, settings_.stops[0].located_point->get_xy().x, 1e-6);
  EXPECT_NEAR(first.y, settings_.stops[0].located_point->get_xy().y, 1e-6);
  EXPECT_NEAR(last.x, settings_.stops[3].located_point->get_xy().x, 1e-6);
  EXPECT_NEAR(last.y, settings_.stops[3].located_point->get_xy().y, 1e-6);
  EXPECT_NEAR(shape.get_attribute_as_dbl(Semantics::m, 0, 0), 0.0, 1e-9);
  EXPECT_NEAR(shape.get_attribute_as_dbl(Semantics::m, shape.get_point_count() - 1, 0), minutes, 1e-9);
  double previous_m = -1;
  bool third_stop_passed = false;
  for (int k = 0; k < shape.get_point_count(); ++k) {
    const Geometry::Point_2D p = shape.get_xy(k);
    EXPECT_TRUE(on_a_street(p)) << k << ": " << p.x << " " << p.y;
    const double m = shape.get_attribute_as_dbl(Semantics::m, k, 0);
    EXPECT_GE(m, previous_m - 1e-9) << k;
    const Geometry::Point_2D third = settings_.stops[2].located_point->get_xy();
    if (std::hypot(p.x - third.x, p.y - third.y) < 1e-6 && std::fabs(m - settings_.stops[2].cumulative_costs.at("Minutes")) < 1e-9) {
      third_stop_passed = true;
    }
    previous_m = m;
  }
  EXPECT_TRUE(third_stop_passed) << "a vertex at the third stop with its cumulative impedance";
}

TEST_F(Route_solves, straight_lines_none_and_start_times) {
  settings_.output_lines = Route_shape_type::straight_line;
  Route_result result = task_.solve(settings_, Route_cancel());
  ASSERT_EQ(result.shape->get_point_count(), 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(result.shape->get_xy(k).x, settings_.stops[static_cast<std::size_t>(k)].located_point->get_xy().x, 1e-9);
  }
  EXPECT_FALSE(result.shape->has_attribute(Semantics::m));

  settings_.output_lines = Route_shape_type::none;
  settings_.stops.erase(settings_.stops.begin() + 2, settings_.stops.end());
  settings_.stops[1].added_costs["Minutes"] = 2.0;
  settings_.start_time = Common::Date_time::from_unix_milliseconds(8 * 3600 * 1000);
  result = task_.solve(settings_, Route_cancel());
  EXPECT_TRUE(result.shape->is_empty());
  ASSERT_TRUE(result.has_times);
  EXPECT_EQ(result.start_time->to_unix_milliseconds(), 8 * 3600 * 1000);
  const Stop& second = settings_.stops[1];
  ASSERT_TRUE(second.arrive_time && second.depart_time);
  const double leg = second.cumulative_costs.at("Minutes") - 2.0;
  EXPECT_NEAR(static_cast<double>(second.arrive_time->to_unix_milliseconds()), 8 * 3600e3 + leg * 60e3, 1.0);
  // The route ends when the last stop's service ends.
  EXPECT_EQ(result.end_time->to_unix_milliseconds(), second.depart_time->to_unix_milliseconds());
  EXPECT_NEAR(static_cast<double>(second.depart_time->to_unix_milliseconds() - second.arrive_time->to_unix_milliseconds()),
              120e3, 1.0);
}

TEST_F(Route_solves, set_up_errors_in_one_exception) {
  settings_.impedance_attribute_name = "Nothing";
  settings_.restriction_attribute_names = {"Nowhere"};
  settings_.stops.erase(settings_.stops.begin() + 1, settings_.stops.end());
  try {
    task_.solve(settings_, Route_cancel());
    FAIL() << "set-up errors";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    EXPECT_EQ(conditions_text(e.conditions), "10;11:0;0");
  }
  // Two stops far from every street: not located, condition 1 with both.
  settings_.impedance_attribute_name = "Minutes";
  settings_.restriction_attribute_names.clear();
  settings_.stops = {Stop("a", std::make_shared<Geometry::Point>(1e6, 1e6)),
                     Stop("b", std::make_shared<Geometry::Point>(-1e6, 1e6))};
  try {
    task_.solve(settings_, Route_cancel());
    FAIL() << "unlocated stops";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    EXPECT_EQ(conditions_text(e.conditions), "1:0,1");
    EXPECT_STREQ(e.what(),
                 "The route's inputs are not valid: stops not located on the network (condition 1: 0 \"a\", 1 \"b\").");
  }
}

TEST_F(Route_solves, a_leg_without_path) {
  // The second stop's street is cut off at both of its junctions by
  // restriction polygons; the stop itself stays reachable from nowhere.
  settings_.polygon_barriers = {Polygon_barrier(Route_test::test_box(490, 190, 510, 210)),
                                Polygon_barrier(Route_test::test_box(490, 290, 510, 310))};
  try {
    task_.solve(settings_, Route_cancel());
    FAIL() << "no path";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::invalid_path);
    EXPECT_EQ(conditions_text(e.conditions), "22:0,1");
  }
  for (const Stop& stop : settings_.stops) EXPECT_EQ(stop.sequence, -1);  // outputs cleared
}

TEST_F(Route_solves, warnings_travel_in_the_result) {
  // The network's spatial reference without its well-known ID, as input and
  // output: warnings 23 and 24, and the solve goes on.
  std::string text = sr_->get_text();
  text = std::regex_replace(text, std::regex(R"(,AUTHORITY\[[^\]]*\])"), "");
  text = std::regex_replace(text, std::regex(R"(,LATESTWKID\[[^\]]*\])"), "");
  text = std::regex_replace(text, std::regex(R"(PROJCS\["[^"]*")"), "PROJCS[\"Custom\"");
  const auto unknown = Geometry::Spatial_reference::create(text);
  ASSERT_EQ(unknown->get_ID(), 0) << text;
  settings_.input_spatial_reference = settings_.output_spatial_reference = unknown;
  const Route_result result = task_.solve(settings_, Route_cancel());
  EXPECT_EQ(conditions_text(result.conditions), "23;24");
  EXPECT_GT(result.get_total_cost("Minutes"), 0.0);
  EXPECT_GE(result.shape->get_point_count(), 2);
}

TEST_F(Route_solves, directions_and_time_windows) {
  // Directions asked for on a network without directions attributes.
  settings_.return_directions = true;
  try {
    task_.solve(settings_, Route_cancel());
    FAIL() << "no directions resources";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    // The network names no directions length attribute: a set-up error.
    EXPECT_EQ(conditions_text(e.conditions), "14");
  }

  // Windows without a start time on an impedance without time profiles:
  // times from the windows (the start moved so that nobody waits at the
  // second stop), no second pass.
  settings_.return_directions = false;
  settings_.accumulate_attribute_names.clear();
  task_.solve(settings_, Route_cancel());
  const double leg = settings_.stops[1].cumulative_costs.at("Minutes");
  const auto minutes = [](double m) { return Common::Date_time::from_unix_milliseconds(std::llround(m * 60e3)); };
  settings_.stops[1].time_window_start = minutes(leg + 100);
  settings_.stops[1].time_window_end = minutes(leg + 200);
  const Route_result result = task_.solve(settings_, Route_cancel());
  EXPECT_FALSE(settings_.start_time.has_value());
  ASSERT_TRUE(result.has_times && result.start_time && settings_.stops[1].arrive_time);
  EXPECT_NEAR(static_cast<double>(result.start_time->to_unix_milliseconds()), 100 * 60e3, 1.0);
  EXPECT_NEAR(static_cast<double>(settings_.stops[1].arrive_time->to_unix_milliseconds()), (leg + 100) * 60e3, 1.0);
  EXPECT_EQ(settings_.stops[1].wait_time, 0.0);
  EXPECT_EQ(result.end_time->to_unix_milliseconds(), settings_.stops[3].depart_time->to_unix_milliseconds());
}

// A "Crossings" feature at (150, 150) with no network junction: a stop or
// barrier snapped there lands on a street, a stop given on it cannot be
// traversed (condition 2), and a barrier given on or over it acts on
// nothing; with time windows on a zoned network, and with the hierarchy
// (whose detour walk starts at the barriers' junctions).
TEST(Route_solve_lone_junction_feature, solves_or_reports_the_stop) {
  enum Variant { plain, zoned, hierarchy };
  enum Use { stop_snapped, stop_given, stop_given_in_window, barrier_snapped, barrier_given, polygon_over };
  struct Case {
    Variant variant;
    Use use;
    bool solved;
    const char* conditions;  // the result's warnings, or the set-up errors
  };
  const Case cases[] = {{plain, stop_snapped, true, ""},
                        {plain, stop_given, false, "2:0"},
                        {zoned, stop_given_in_window, false, "2:0"},
                        {hierarchy, barrier_snapped, true, ""},
                        {hierarchy, barrier_given, true, ""},
                        {hierarchy, polygon_over, true, "9:0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.use));
    Route_test::Network_options options;
    options.lone_crossings = {{150.0, 150.0}};
    if (c.variant == zoned) {
      options.time_zones = {"W. Europe Standard Time"};
      options.time_zone_id = 1;
    } else if (c.variant == hierarchy) {
      options.edit_definition = [](Geodatabase::Transportation_network_definition& d) {
        std::vector<Geodatabase::Transportation_network_definition::Attribute> attributes = d.get_attributes();
        attributes[Route_test::time_zone_attribute].usage_type =
            Geodatabase::Transportation_network_definition::Attribute_type::hierarchy;
        Route_test::replace_attributes(d, attributes);
      };
    }
    const Route_test::Test_network net(options);
    const std::string crossings = net.model.sources[Route_test::crossings_source].name;
    const long long lone = net.model.sources[Route_test::crossings_source].max_object_id;
    Route_task task(net.network);
    Route_settings settings;
    settings.impedance_attribute_name = "Minutes";
    settings.use_hierarchy = c.variant == hierarchy;
    settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
    const bool at_stop = c.use == stop_snapped || c.use == stop_given || c.use == stop_given_in_window;
    settings.stops = {Stop("a", std::make_shared<Geometry::Point>(at_stop ? 150.0 : 230.0, at_stop ? 150.0 : 297.0)),
                      Stop("b", std::make_shared<Geometry::Point>(497.0, 240.0))};
    if (c.use == stop_given || c.use == stop_given_in_window) {
      settings.stops[0].override_network_location(crossings, lone, 0.0, true);
    }
    if (c.use == stop_given_in_window) {
      settings.stops[0].time_window_start = Common::Date_time::from_unix_milliseconds(24 * 3600 * 1000);
    }
    if (c.use == barrier_snapped || c.use == barrier_given) {
      settings.point_barriers = {Point_barrier(std::make_shared<Geometry::Point>(150.0, 150.0))};
      if (c.use == barrier_given) settings.point_barriers[0].override_network_location(crossings, lone, 0.0, true);
    }
    if (c.use == polygon_over) settings.polygon_barriers = {Polygon_barrier(Route_test::test_box(140, 140, 160, 160))};
    try {
      const Route_result result = task.solve(settings, Route_cancel());
      EXPECT_TRUE(c.solved);
      EXPECT_EQ(conditions_text(result.conditions), c.conditions);
      EXPECT_GT(result.get_total_cost("Minutes"), 0.0);
      EXPECT_EQ(settings.stops[0].network_location.source_index, Route_test::streets_source);
    } catch (const Ruvalo_exception& e) {
      EXPECT_FALSE(c.solved) << e.what();
      EXPECT_EQ(e.value, Exception_value::set_up_errors);
      EXPECT_EQ(conditions_text(e.conditions), c.conditions);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// A network whose "Minutes" of every street is its "Height" (meters) times
// the parameter "Minutes per meter" (0.01 unless the caller gives another).
Route_test::Network_options minutes_per_meter_options() {
  using Definition = Geodatabase::Transportation_network_definition;
  Route_test::Network_options options;
  options.edit_definition = [](Definition& d) {
    std::vector<Definition::Attribute> attributes = d.get_attributes();
    Definition::Attribute::Parameter p;
    p.name = "Minutes per meter";
    p.value = Definition::Attribute_value::of_float64(0.01);
    attributes[Route_test::minutes_attribute].parameters.push_back(p);
    Route_test::replace_attributes(d, attributes);
    Definition::Assignment a;
    a.attribute_name = "Minutes";
    a.element_type = Definition::Element_type::edge;
    a.evaluator_clsid = Geodatabase::Transportation_network_evaluators::function_evaluator_clsid;
    a.evaluator_data = {{"Arg1AttributeNameOrConstantValue", "string", "Height"},
                        {"Arg2ParameterNameOrConstantValue", "string", "Minutes per meter"},
                        {"Operator", "string", "*"}};
    d.add_assignment(a);
  };
  return options;
}

// A polygon barrier over every street scaling "Minutes" by `factor`.
Polygon_barrier scaled_polygon(double factor) {
  Polygon_barrier everything(Route_test::test_box(-10, -10, 710, 510));
  everything.barrier_type = 1;
  everything.set_scale_factor_for_cost("Minutes", factor);
  return everything;
}

// A point barrier at (x, y) adding `cost` to "Minutes".
Point_barrier point_barrier(double x, double y, double cost) {
  Point_barrier b(std::make_shared<Geometry::Point>(x, y));
  b.barrier_type = 1;
  b.set_added_cost("Minutes", cost);
  return b;
}

// A caller's own cost that makes a sum pass the largest double is the
// caller's refusal (value 0, the condition naming the term, its text the
// term and the attribute), never the network's corrupt weights: a polygon
// barrier over every street scaling by 1e308 or the largest double, a line
// barrier along the streets that leave the first two stops, point barriers
// adding 1e308 on both sides of those stops, two stops adding 1e308 each,
// and the parameter of a function the "Minutes" of every street is made by;
// beside an ordinary term, the one that overflows alone is named. The same
// terms at an ordinary size answer.
TEST_F(Route_solves, a_caller_s_cost_that_overflows_is_refused_as_the_caller_s) {
  using Definition = Geodatabase::Transportation_network_definition;
  const double largest = std::numeric_limits<double>::max();
  const Route_test::Test_network function_net(minutes_per_meter_options());
  Route_task function_task(function_net.network);

  struct Case {
    const char* what;
    std::function<void(Route_settings&, double)> terms;  // at this size
    double size;
    const char* conditions;  // of the refusal at `size`; at 2 the route answers
    const char* text;        // in its message
    bool function_network = false;
  };
  const Case cases[] = {
      {"a polygon barrier's scale factor",
       [&](Route_settings& s, double f) { s.polygon_barriers = {scaled_polygon(f)}; }, 1e308, "8:0",
       "the scale factor of polygon barrier 0 for \"Minutes\" (1e+308)"},
      {"a polygon barrier's scale factor, the largest double",
       [&](Route_settings& s, double f) {
         s.polygon_barriers = {Polygon_barrier(Route_test::test_box(0, 0, 1, 1)), scaled_polygon(f)};
       },
       largest, "8:1", "the scale factor of polygon barrier 1 for \"Minutes\" (1.79769e+308)"},
      {"a polygon barrier's scale factor beside a stop's ordinary added cost",
       [&](Route_settings& s, double f) {
         s.polygon_barriers = {scaled_polygon(f)};
         s.stops[1].set_added_cost("Minutes", 2.5);
       },
       1e308, "8:0", "with the scale factor of polygon barrier 0 for \"Minutes\" (1e+308), a sum"},
      {"a line barrier's scale factor",
       [](Route_settings& s, double f) {
         Line_barrier b(Route_test::test_line(0, 0, 700, 0));
         b.barrier_type = 1;
         b.set_scale_factor_for_cost("Minutes", f);
         Line_barrier c(Route_test::test_line(500, 0, 500, 500));
         c.barrier_type = 1;
         c.set_scale_factor_for_cost("Minutes", f);
         s.line_barriers = {b, c};
       },
       largest, "6:0,1", "the scale factors of line barriers 0, 1 for \"Minutes\""},
      {"point barriers' added costs",
       [&](Route_settings& s, double c) {
         s.point_barriers = {point_barrier(120, 0, c), point_barrier(180, 0, c), point_barrier(500, 220, c),
                             point_barrier(500, 280, c)};
       },
       1e308, "5:0,1,2,3", "the added costs of point barriers 0, 1, 2, 3 for \"Minutes\""},
      {"stops' added costs",
       [](Route_settings& s, double c) {
         s.stops[1].set_added_cost("Minutes", c);
         s.stops[2].set_added_cost("Minutes", c);
       },
       1e308, "35:1,2", "the added costs of stops 1 \"b\", 2 \"c\" for \"Minutes\""},
      {"an attribute parameter",
       [](Route_settings& s, double v) {
         s.set_attribute_parameter_value("Minutes", "Minutes per meter", Definition::Attribute_value::of_float64(v));
       },
       1e306, "36:0", "the value of parameter \"Minutes per meter\" of \"Minutes\" (1e+306)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Route_task& task = c.function_network ? function_task : task_;
    for (const double size : {2.0, c.size}) {
      Route_settings settings = settings_;
      for (std::size_t k = 0; k < settings.stops.size(); ++k) {
        settings.stops[k].name = std::string(1, static_cast<char>('a' + k));
      }
      c.terms(settings, size);
      try {
        const Route_result result = task.solve(settings, Route_cancel());
        EXPECT_EQ(size, 2.0) << "answered " << result.get_total_cost("Minutes");
      } catch (const Ruvalo_exception& e) {
        EXPECT_NE(size, 2.0) << e.what();
        EXPECT_EQ(e.value, Exception_value::set_up_errors) << e.what();
        EXPECT_EQ(conditions_text(e.conditions), c.conditions) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << size << ": " << e.what();
      }
    }
  }
}

// A caller's term that is NaN, infinite or negative where it is taken as a
// cost or a factor is the caller's refusal before any search (value 0 with
// the cancel flag set, the condition of its kind naming it, its text the
// term and its value): a cost's parameter, a point barrier's and a stop's
// added cost, a line or polygon barrier's scale factor (an ordinary term of
// the kind beside it, not named). A restriction usage may be negative: it
// prohibits as -1 does, the route answers with the total of -1; NaN and the
// infinities are refused.
TEST_F(Route_solves, a_caller_s_term_that_is_no_cost_is_refused_as_the_caller_s) {
  using Definition = Geodatabase::Transportation_network_definition;
  const Route_test::Test_network function_net(minutes_per_meter_options());
  Route_task function_task(function_net.network);
  const auto scaled_line = [](double x0, double y0, double x1, double y1, double factor) {
    Line_barrier b(Route_test::test_line(x0, y0, x1, y1));
    b.barrier_type = 1;
    b.set_scale_factor_for_cost("Minutes", factor);
    return b;
  };
  struct Kind {
    const char* what;
    std::function<void(Route_settings&, double)> term;  // of this value
    const char* conditions;                              // of its refusal
    const char* text;                                    // in its message, " is <value>" after it
    bool negative_taken = false;
    bool function_network = false;
  };
  const Kind kinds[] = {
      {"a restriction usage",
       [](Route_settings& s, double v) {
         s.restriction_attribute_names = {"Oneway"};
         s.set_attribute_parameter_value("Oneway", "Restriction Usage", Definition::Attribute_value::of_float64(v));
       },
       "36:0", "The value of parameter \"Restriction Usage\" of \"Oneway\"", true},
      {"a cost's parameter",
       [](Route_settings& s, double v) {
         s.set_attribute_parameter_value("Minutes", "Minutes per meter", Definition::Attribute_value::of_float64(v));
       },
       "36:0", "The value of parameter \"Minutes per meter\" of \"Minutes\"", false, true},
      {"a point barrier's added cost",
       [](Route_settings& s, double v) { s.point_barriers = {point_barrier(120, 0, 2), point_barrier(500, 220, v)}; },
       "5:1", "The added cost of point barrier 1 for \"Minutes\""},
      {"a line barrier's scale factor",
       [&](Route_settings& s, double v) {
         s.line_barriers = {scaled_line(0, 0, 700, 0, v), scaled_line(500, 0, 500, 500, 2)};
       },
       "6:0", "The scale factor of line barrier 0 for \"Minutes\""},
      {"a polygon barrier's scale factor",
       [](Route_settings& s, double v) { s.polygon_barriers = {scaled_polygon(v)}; }, "8:0",
       "The scale factor of polygon barrier 0 for \"Minutes\""},
      {"a stop's added cost",
       [](Route_settings& s, double v) {
         s.stops[1].set_added_cost("Minutes", 2);
         s.stops[2].set_added_cost("Minutes", v);
       },
       "35:2", "The added cost of stop 2 \"c\" for \"Minutes\""},
  };
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::pair<double, const char*> values[] = {{nan, "nan"}, {inf, "inf"}, {-inf, "-inf"}, {-1, "-1"},
                                                    {-1e308, "-1e+308"}};
  Route_settings named = settings_;
  for (std::size_t k = 0; k < named.stops.size(); ++k) named.stops[k].name = std::string(1, static_cast<char>('a' + k));
  for (const Kind& kind : kinds) {
    Route_task& task = kind.function_network ? function_task : task_;
    for (const auto& [value, value_text] : values) {
      SCOPED_TRACE(std::string(kind.what) + " " + value_text);
      Route_settings settings = named;
      kind.term(settings, value);
      const bool taken = kind.negative_taken && std::isfinite(value);
      Route_cancel cancel;
      if (!taken) cancel.cancel();
      try {
        const Route_result result = task.solve(settings, cancel);
        EXPECT_TRUE(taken);
        Route_settings prohibiting = named;
        kind.term(prohibiting, -1);
        EXPECT_EQ(result.get_total_cost("Minutes"), task.solve(prohibiting, Route_cancel()).get_total_cost("Minutes"));
      } catch (const Ruvalo_exception& e) {
        EXPECT_FALSE(taken) << e.what();
        EXPECT_EQ(e.value, Exception_value::set_up_errors) << e.what();
        EXPECT_EQ(conditions_text(e.conditions), kind.conditions) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::string(kind.text) + " is " + value_text), std::string::npos)
            << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
}

TEST_F(Route_solves, cancelled_before_and_from_another_thread) {
  Route_cancel cancel;
  cancel.cancel();
  try {
    task_.solve(settings_, cancel);
    FAIL() << "cancelled";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::cancelled_by_caller);
    EXPECT_TRUE(e.conditions.empty());
    EXPECT_STREQ(e.what(), "The solve was cancelled by the caller.");
  }
  // Solves one after the other until the flag, set by a second thread,
  // ends one of them.
  Route_cancel shared;
  std::thread canceller([&shared] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    shared.cancel();
  });
  bool ended = false;
  for (int round = 0; round < 10000 && !ended; ++round) {
    try {
      task_.solve(settings_, shared);
    } catch (const Ruvalo_exception& e) {
      EXPECT_EQ(e.value, Exception_value::cancelled_by_caller);
      ended = true;
    }
  }
  canceller.join();
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
