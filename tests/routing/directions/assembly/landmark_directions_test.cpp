// Whole solves with landmark directions in the walking style "ZE Videdi"
// over a generated grid network (streets every 100 m, web mercator meters)
// whose definition names a landmark class of the geodatabase: landmarks at
// the crossings where the route turns and beside the streets it passes,
// none beyond the search distance, and a class the geodatabase lacks only
// warned about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/routing/directions/assembly/directions_test_support.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Definition = Geodatabase::Transportation_network_definition;

// The walking style's texts: each string id renders as itself, so a
// maneuver's or event's texts name the instructions chosen.
std::string landmark_language() {
  std::vector<std::pair<std::string, std::string>> strings = {
      {"campusDirectionWalk", "{Walk}"},
      {"campusEventLandmarkManeuverGuidance", "{Guidance}"},
      {"campusEventLandmarkPassageVerification", "{Passage}"},
  };
  return Directions_test::language_document("ZE Videdi", "en",
                                            Directions_test::with_instruction_strings("ZE Videdi", strings));
}

// The network (its streets named or not) with landmark sources on its
// first source, the streets: guidance and passage searches within the
// given meters.
Route_test::Network_options landmark_network_options(const std::string& landmark_class, double guidance, double passage,
                                                     bool named_streets = false) {
  Route_test::Network_options options = Directions_test::directions_network_options(named_streets);
  const auto base = options.edit_definition;
  options.edit_definition = [=](Definition& definition) {
    base(definition);
    Definition::Directions directions = definition.get_directions();
    if (directions.source_directions.empty()) {
      for (const Definition::Source& s : definition.get_sources()) {
        directions.source_directions.emplace_back();
        directions.source_directions.back().source_name = s.name;
      }
      // A source's directions are stored with its street name fields.
      directions.source_directions[0].street_name_fields.emplace_back();
    }
    const auto source = [&](double tolerance) {
      Definition::Directions::Landmark_source s;
      s.feature_class_name = landmark_class;
      s.label_field_name = "NAME";
      s.search_tolerance = tolerance;
      s.use_spatial_search = true;
      return s;
    };
    directions.source_directions[0].landmark_maneuver_sources = {source(guidance)};
    directions.source_directions[0].landmark_event_sources = {source(passage)};
    definition.set_directions(directions);
  };
  return options;
}

// Beside every street, 30 m from each crossing: one landmark along the row
// street and one along the column street, `offset` meters off it.
std::vector<Route_test::gen::Landmark> street_landmarks(const Route_test::gen::Model& model, double offset) {
  std::vector<Route_test::gen::Landmark> landmarks;
  for (const Route_test::gen::Junction& j : model.junctions) {
    for (const auto& xy : {std::make_pair(j.x + 30, j.y + offset), std::make_pair(j.x + offset, j.y + 30)}) {
      Route_test::gen::Landmark l;
      l.id = static_cast<long long>(landmarks.size() + 1);
      l.x = xy.first;
      l.y = xy.second;
      l.label = "landmark " + std::to_string(l.id);
      landmarks.push_back(l);
    }
  }
  return landmarks;
}

double landmark_distance_to(const Geometry::Polyline& line, double x, double y) {
  double best = INFINITY;
  for (int i = 0; i + 1 < line.get_point_count(); ++i) {
    const Geometry::Point_2D a = line.get_xy(i), b = line.get_xy(i + 1);
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(a.x + t * dx - x, a.y + t * dy - y));
  }
  return best;
}

struct Landmark_solve {
  explicit Landmark_solve(const std::string& landmark_class, bool named_streets = false)
      : net(landmark_network_options(landmark_class, 8.0, 6.0, named_streets)), task(net.network) {
    settings.impedance_attribute_name = "Minutes";
    settings.use_hierarchy = false;
    settings.return_directions = true;
    settings.directions_time_attribute_name = "Minutes";
    settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
    for (const auto& xy : std::vector<std::pair<double, double>>{{150, 3}, {497, 240}, {220, 403}}) {
      settings.stops.emplace_back("s", std::make_shared<Geometry::Point>(xy.first, xy.second));
    }
    task.set_directions_json_content(landmark_language());
  }
  // The texts of every event, in order.
  static std::vector<std::string> event_texts(const Route_result& result) {
    std::vector<std::string> texts;
    for (const Route_result::Direction_maneuver& m : result.maneuvers) {
      for (const Route_result::Direction_event& e : m.events) {
        for (const auto& s : e.strings) texts.push_back(s.first);
      }
    }
    return texts;
  }

  Route_test::Test_network net;
  Route_task task;
  Route_settings settings;
};

TEST(Landmark_directions, passage_landmarks_within_reach) {
  struct Case {
    double offset;  // of the landmarks from their streets
    bool found;
  };
  for (const Case& c : {Case{4.0, true}, Case{10.0, false}}) {
    Landmark_solve solve("Landmarks");
    const auto landmarks = street_landmarks(solve.net.model, c.offset);
    Route_test::gen::create_landmark_feature_class(solve.net.db, "Landmarks", "NAME", "", landmarks);
    const Route_result result = solve.task.solve(solve.settings, Route_cancel());
    ASSERT_FALSE(result.maneuvers.empty());
    // Each landmark within the passage distance of the route is mentioned
    // once, as a passage landmark; none beyond it.
    std::size_t near = 0;
    for (const auto& l : landmarks) near += landmark_distance_to(*result.shape, l.x, l.y) <= 6.0 ? 1 : 0;
    const std::vector<std::string> texts = Landmark_solve::event_texts(result);
    EXPECT_EQ(texts.size(), near) << c.offset;
    EXPECT_EQ(near > 0, c.found) << c.offset;
    for (const std::string& t : texts) EXPECT_EQ(t, "Passage");
    for (const Solve_condition& condition : result.conditions) {
      EXPECT_NE(condition.code, Solve_code::landmark_classes_missing);
    }
  }
}

TEST(Landmark_directions, guidance_landmarks_at_turns) {
  // Named streets: the walking style turns where the name changes, at
  // crossings. A landmark at every crossing's corner, `offset` meters off
  // both streets: within the guidance distance at 4, beyond it at 7.
  for (const double offset : {4.0, 7.0}) {
    Landmark_solve solve("Landmarks", true);
    std::vector<Route_test::gen::Landmark> landmarks;
    for (const Route_test::gen::Junction& j : solve.net.model.junctions) {
      Route_test::gen::Landmark l;
      l.id = static_cast<long long>(landmarks.size() + 1);
      l.x = j.x + offset;
      l.y = j.y + offset;
      l.label = "corner";
      landmarks.push_back(l);
    }
    Route_test::gen::create_landmark_feature_class(solve.net.db, "Landmarks", "NAME", "", landmarks);
    const Route_result result = solve.task.solve(solve.settings, Route_cancel());
    int turns = 0, guidance = 0;
    for (const Route_result::Direction_maneuver& m : result.maneuvers) {
      int here = 0;
      for (const Route_result::Direction_event& e : m.events) {
        for (const auto& text : e.strings) {
          if (text.first != "Guidance") continue;
          ++here;
          // At the turn's crossing, where the corner landmark stands.
          const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*e.geometry).get_xy();
          EXPECT_NEAR(std::remainder(p.x, 100.0), 0.0, 1e-3);
          EXPECT_NEAR(std::remainder(p.y, 100.0), 0.0, 1e-3);
        }
      }
      EXPECT_LE(here, 1);  // one landmark per maneuver
      guidance += here;
      turns += m.maneuver_type != Route_result::Direction_maneuver_type::unknown &&
                       m.maneuver_type != Route_result::Direction_maneuver_type::straight
                   ? 1
                   : 0;
    }
    EXPECT_EQ(guidance > 0, offset < 5.0) << offset;
    EXPECT_LE(guidance, turns) << offset;
  }
}

TEST(Landmark_directions, missing_class_is_a_warning) {
  Landmark_solve solve("Missing");
  const Route_result result = solve.task.solve(solve.settings, Route_cancel());
  EXPECT_FALSE(result.maneuvers.empty());
  EXPECT_TRUE(Landmark_solve::event_texts(result).empty());
  int warnings = 0;
  for (const Solve_condition& condition : result.conditions) {
    if (condition.code != Solve_code::landmark_classes_missing) continue;
    ++warnings;
    EXPECT_EQ(condition.details, std::vector<std::int32_t>{0});  // the street source names it
  }
  EXPECT_EQ(warnings, 1);  // once per solve, not per leg
  // A second solve over the same style warns again.
  const Route_result again = solve.task.solve(solve.settings, Route_cancel());
  EXPECT_EQ(std::count_if(again.conditions.begin(), again.conditions.end(),
                          [](const Solve_condition& c) { return c.code == Solve_code::landmark_classes_missing; }),
            1);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
