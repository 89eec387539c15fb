// The landmark browser and the landmark recognizers over landmark feature
// classes made through the geodatabase, on hand-built legs in web mercator
// near the origin (where map meters along the equator are geodetic meters).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/recognition/landmark_browser.h"
#include "routing/directions/recognition/landmarks_item_recognizers.h"
#include "routing/directions/recognition/landmarks_recognizer.h"
#include "routing/directions/recognition/landmarks_recognizer_factory.h"
#include "routing/solve/route_settings.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/routing/directions/recognition/recorded_evaluators.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

namespace gen = Network_index_gen;
using Evaluator_test::polyline_of;
using Evaluator_test::Recorded_evaluator;
using Extra = Recognition_result::Extra_data_type;
using Position = Recognition_result::Position;
using Side = Recognition_result::Landmark_position;
using Rtype = Recognition_result::Recognizer_type;
using Results = Landmarks_item_recognizer::Results;

// Builds small landmark tables in an in-memory geodatabase and checks what is found near given
// lines, first with the browser alone and then with the recognizers on top of it. A table hands
// out a context with the open table, field names and search distance, while a hand-built leg
// supplies the edge ids, shapes and azimuths from recorded values. Later tests feed groups of
// maneuvers through the conflict resolver and the whole recognizer, and the last one derives
// recognizers from a network definition and a style. The spatial reference here is created once
// and shared by the contexts and the distance helper.
const std::shared_ptr<Geometry::Spatial_reference>& lm_web_mercator() {
  static const std::shared_ptr<Geometry::Spatial_reference> sr = Geometry::Spatial_reference::create(3857);
  return sr;
}

// Expected distances are geodesic, like those the browser reports, because web mercator map units
// stretch away from the equator. The azimuths are required outputs that are not used here.
double lm_geodetic(double x0, double y0, double x1, double y1) {
  Geometry::Point_2D a(x0, y0), b(x1, y1);
  double azimuth = 0, back = 0;
  return Geometry::Geodetic_utils::calculate_distance_and_azimuth(lm_web_mercator(), a, b,
                                                                  Geometry::Geodetic_curve::geodesic, azimuth, back);
}

// An in-memory geodatabase holding one landmark class "Landmarks".
struct Landmark_table {
  explicit Landmark_table(const std::vector<gen::Landmark>& landmarks, const std::string& level_field = "FLOOR",
                          const std::string& label_field = "NAME")
      : label_field_(label_field), level_field_(level_field) {
    db = Geodatabase::Database::create_database(true, 4096);
    gen::create_landmark_feature_class(db, "Landmarks", label_field, level_field, landmarks);
  }
  // Closing here means a table object must outlive the browsers and recognizers using its
  // contexts. The tests declare the table first, so it is destroyed last.
  ~Landmark_table() { Geodatabase::Database::close(db); }

  // Opens the table anew for each context and repeats the field names the class was created with,
  // so one table can serve searches at several distances.
  Landmarks_context context(double distance) const {
    Landmarks_context c;
    c.search_distance = distance;
    c.table = db->open<Geodatabase::Table>("Landmarks");
    c.feature_class_name = "Landmarks";
    c.label_field_name = label_field_;
    c.level_field_name = level_field_;
    c.object_id_field_name = "OBJECTID";
    c.shape_field_name = "SHAPE";
    c.spatial_reference = lm_web_mercator();
    return c;
  }

  std::shared_ptr<Geodatabase::Database> db;

 private:
  std::string label_field_, level_field_;
};

// A null label or a level of -2 leaves the field unset. The marker is not -1 because that is the
// level of a piece that has none.
gen::Landmark lm_landmark(long long id, double x, double y, const char* label = "L", int level = -2) {
  gen::Landmark l;
  l.id = id;
  l.x = x;
  l.y = y;
  if (label) l.label = label;
  if (level != -2) l.level = level;
  return l;
}

Route_segment lm_line_piece(int record, std::vector<std::pair<double, double>> points, int level = -1) {
  return Route_segment(record, polyline_of(points), level, 0.0, 1.0);
}

// Every landmark a search reports, by object id.
std::map<int, Landmark_location> lm_browse(const Landmarks_context& context, const std::vector<Route_segment>& pieces,
                                           bool match_levels = false) {
  Landmark_browser browser(context);
  browser.search(pieces, match_levels);
  // Keyed by object id, so a landmark reported twice would show up once only. Tests that care
  // about repeats have to count the calls themselves, as the bend test does.
  std::map<int, Landmark_location> found;
  Landmark_location location;
  while (browser.go_next(location)) found[location.object_id] = location;
  return found;
}

// --- the browser

TEST(Landmark_browser, search_distance_bounds_the_finds) {
  // Landmark 1 lies 10 beside the piece, landmark 2 on it, and landmark 3 lies 30 past its end at
  // x = 100.
  const Landmark_table table({lm_landmark(1, 50, 10), lm_landmark(2, 50, 0), lm_landmark(3, 130, 0)});
  // The points as stored (on the coordinate grid): the piece runs through
  // landmark 2 exactly.
  const auto stored = lm_browse(table.context(1000), {lm_line_piece(0, {{0, 0}, {100, 0}})});
  ASSERT_EQ(stored.size(), 3u);
  // The expected values start from the coordinates read back, since storing moves them to the
  // grid. With the nominal 50, 10 the checks at exactly zero and at exactly the search distance
  // could fail by a rounding step.
  const Geometry::Point_2D p1 = stored.at(1).point, p2 = stored.at(2).point;
  const std::vector<Route_segment> pieces = {lm_line_piece(0, {{0, p2.y}, {100, p2.y}})};
  const double to_first = lm_geodetic(p1.x, p1.y, p1.x, p2.y);
  struct Case {
    double distance;
    std::vector<int> ids;
  };
  // The distance is inclusive. Shrinking it by one part in a billion is enough to lose landmark 1,
  // so the comparison has no slack, and 40 reaches landmark 3 because its distance is measured to
  // the piece's end point.
  const Case cases[] = {
      {0.0, {2}},                    // only what lies on the piece
      {to_first, {1, 2}},            // exactly at the distance: found
      {to_first * (1 - 1e-9), {2}},  // a little farther: not
      {40.0, {1, 2, 3}},             // beyond the piece's end, within reach
  };
  for (const Case& c : cases) {
    const auto found = lm_browse(table.context(c.distance), pieces);
    std::vector<int> ids;
    for (const auto& f : found) ids.push_back(f.first);
    EXPECT_EQ(ids, c.ids) << c.distance;
  }
  const auto found = lm_browse(table.context(40.0), pieces);
  const Landmark_location& first = found.at(1);
  EXPECT_EQ(first.segment.record, 0);
  EXPECT_EQ(first.vertex_index, 0);
  // The nearest point is the foot of the perpendicular: the landmark's own x on the line's y, not
  // a vertex of the piece.
  EXPECT_DOUBLE_EQ(first.nearest_point.x, p1.x);
  EXPECT_DOUBLE_EQ(first.nearest_point.y, p2.y);
  EXPECT_NEAR(first.point.y, 10.0, 1e-6);
  EXPECT_DOUBLE_EQ(first.distance, to_first);
  EXPECT_EQ(first.azimuth, std::numeric_limits<double>::max());  // polyline pieces give none
  EXPECT_EQ(first.label, "L");
  EXPECT_DOUBLE_EQ(found.at(3).nearest_point.x, 100.0);  // the piece's end
  EXPECT_EQ(found.at(2).distance, 0.0);
}

TEST(Landmark_browser, ties_points_labels_and_levels) {
  const Landmark_table table({lm_landmark(1, 110, -10), lm_landmark(2, 0, 20, nullptr),
                              lm_landmark(3, 50, 5, "null level"), lm_landmark(4, 50, 25, "level 2", 2)});
  // Equal distances to two parts of one polyline: the earlier part.
  auto found = lm_browse(table.context(30), {lm_line_piece(0, {{0, -100}, {100, 0}, {100, 100}})});
  ASSERT_EQ(found.count(1), 1u);
  // Seen from (110, -10) both parts are nearest at their shared vertex (100, 0), about 14.1 away.
  // Index 0 therefore comes from the tie rule alone.
  EXPECT_EQ(found.at(1).vertex_index, 0);
  // Equal distances to two pieces: the earlier piece.
  found =
      lm_browse(table.context(30), {lm_line_piece(4, {{100, 0}, {200, 0}}), lm_line_piece(5, {{100, 0}, {200, 0}})});
  // The two pieces have the same shape and differ only in the record, 4 or 5, so the result shows
  // which of them wins the tie.
  EXPECT_EQ(found.at(1).segment.record, 4);
  // A point piece gives the azimuth in degrees; a null label an empty one.
  const Route_segment point(7, std::make_shared<Geometry::Point>(0.0, 0.0), -1, 0, 0);
  found = lm_browse(table.context(30), {point});
  ASSERT_EQ(found.count(2), 1u);
  EXPECT_EQ(found.at(2).label, "");
  // Landmark 2 at (0, 20) is due north of the point piece at the origin, hence azimuth 0. Below,
  // landmark 4 at (50, 25) is due east of (40, 25), hence 90.
  EXPECT_NEAR(found.at(2).azimuth, 0.0, 1e-9);
  EXPECT_EQ(found.at(2).vertex_index, 0);
  EXPECT_NEAR(found.at(2).distance, lm_geodetic(0, 0, 0, 20), 1e-9);
  found = lm_browse(table.context(30), {Route_segment(7, std::make_shared<Geometry::Point>(40.0, 25.0), -1, 0, 0)});
  EXPECT_NEAR(found.at(4).azimuth, 90.0, 1e-6);
  // Levels: a null level matches only pieces of level -1.
  const std::vector<Route_segment> levelled = {lm_line_piece(1, {{0, 0}, {100, 0}}, 2),
                                               lm_line_piece(2, {{0, 30}, {100, 30}}, -1)};
  found = lm_browse(table.context(30), levelled, true);
  // Both landmarks go to the farther piece here. Landmark 3 at y = 5 has no level, so it skips the
  // level 2 piece 5 away for the one 25 away. Landmark 4 at y = 25 is on level 2 and skips the
  // piece 5 away likewise.
  EXPECT_EQ(found.at(3).segment.record, 2);
  EXPECT_EQ(found.at(4).segment.record, 1);
  // Without level matching distance alone decides, and the two landmarks swap pieces. The reach of
  // 30 covers both pieces in both searches, so only the flag makes the difference.
  found = lm_browse(table.context(30), levelled, false);
  EXPECT_EQ(found.at(3).segment.record, 1);
  EXPECT_EQ(found.at(4).segment.record, 2);
}

TEST(Landmark_browser, each_landmark_once_along_a_bend) {
  // An L of four records: the table is read through one window per run of
  // pieces, and a landmark in the corner, which both windows hold, comes
  // once, on its nearest piece; a long piece of many parts measures each.
  const Landmark_table table(
      {lm_landmark(1, 150, 3), lm_landmark(2, 203, 150), lm_landmark(3, 203, 2), lm_landmark(4, 260, 301)});
  const std::vector<Route_segment> pieces = {
      lm_line_piece(0, {{0, 0}, {100, 0}}), lm_line_piece(1, {{100, 0}, {200, 0}}),
      lm_line_piece(2, {{200, 0}, {200, 100}}), lm_line_piece(3, {{200, 100}, {200, 200}}),
      lm_line_piece(4, {{200, 300}, {220, 300}, {240, 300}, {260, 300}, {280, 300}})};
  // The browser is driven directly instead of through lm_browse, whose map would hide a landmark
  // reported twice.
  Landmark_browser browser(table.context(8));
  browser.search(pieces, false);
  std::map<int, int> records;
  std::map<int, int> counts;
  int vertex_of_4 = -1;
  Landmark_location location;
  while (browser.go_next(location)) {
    ++counts[location.object_id];
    records[location.object_id] = location.segment.record;
    if (location.object_id == 4) vertex_of_4 = location.vertex_index;
  }
  EXPECT_EQ(vertex_of_4, 2);  // the earlier of the two parts as near
  EXPECT_EQ(counts, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  // Landmark 3 at (203, 2) is 3 from the northbound record 2 but about 3.6 from the end of record
  // 1 at (200, 0), so it belongs to record 2. The others have just one piece within the reach of
  // 8.
  EXPECT_EQ(records, (std::map<int, int>{{1, 1}, {2, 3}, {3, 2}, {4, 4}}));
  EXPECT_FALSE(browser.go_next(location));  // and stays at its end
}

TEST(Landmark_browser, names_reach_sql_quoted) {
  // Field names that would change the statement if written bare; and a
  // class without a level field.
  const Landmark_table table({lm_landmark(1, 50, 5, "quoted")}, "", "Name, (select 1) as \"x");
  const auto found = lm_browse(table.context(10), {lm_line_piece(0, {{0, 0}, {100, 0}})});
  ASSERT_EQ(found.size(), 1u);
  // The label comes back only if the whole name, with its comma and its double quote, is taken as
  // one column identifier.
  EXPECT_EQ(found.at(1).label, "quoted");
}

// --- recognizers over a hand-built leg

// Records 0 east (0,0)-(100,0), 1 north (100,0)-(100,100), 2 east
// (100,100)-(200,100), 3 a junction record without an edge.
struct Landmark_leg {
  // Without the flag the LEVEL evaluator is left out altogether, so a leg can stand for data that
  // has no levels, not just for data whose levels are empty.
  explicit Landmark_leg(bool with_level = false) {
    for (const char* key : {"EID", "SHAPE", "FROMAZIMUTH", "LEVEL"}) {
      if (std::string(key) == "LEVEL" && !with_level) continue;
      evaluators.push_back(std::make_unique<Recorded_evaluator>(key));
    }
    // The references point at the evaluators themselves, which stay put on the heap even if the
    // vector grows. They must be collected after the last evaluator is added and before the
    // recognition data is built from them.
    for (const auto& e : evaluators) references.emplace_back(*e);
    data = std::make_unique<Recognition_data>(references, std::vector<std::string>{}, std::vector<std::string>{});
    const std::vector<std::vector<std::pair<double, double>>> shapes = {
        {{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}, {{100, 100}, {200, 100}}};
    // Values are filled in after the recognition data exists. It reads through the references, so
    // a test may also change a value later, as the level test does.
    for (int r = 0; r < 3; ++r) {
      key("EID").edge_longs[r] = 10 + r;
      key("SHAPE").edge_shapes[r] = polyline_of(shapes[static_cast<std::size_t>(r)]);
    }
    // An edge id of -1 marks the junction record. It gets no shape or azimuth, so a recognizer has
    // to stop at the id before asking for either.
    key("EID").edge_longs[3] = -1;
    key("FROMAZIMUTH").edge_doubles = {{0, 90.0}, {1, 0.0}, {2, 90.0}};
  }
  // Throws for a key the leg was built without, so asking for LEVEL on a plain leg fails loudly
  // instead of recording a value nobody reads.
  Recorded_evaluator& key(const std::string& name) {
    for (const auto& e : evaluators)
      if (e->get_key_name() == name) return *e;
    throw std::logic_error(name);
  }
  std::vector<std::unique_ptr<Recorded_evaluator>> evaluators;
  std::vector<Recognition_data::Evaluator_reference> references;
  std::unique_ptr<Recognition_data> data;
};

// The result type is maneuver whatever the instruction number is. A case with instruction 9
// therefore tests that the instruction type, not the result type, keeps a result out of the
// search.
std::unique_ptr<Recognition_result> lm_maneuver(Position start, Position end, Rtype type, int instruction = 0) {
  auto r = std::make_unique<Recognition_result>("turn", Recognition_result::Result_type::maneuver);
  r->set_position(start, end);
  r->instruction_type = instruction;
  r->set_extra(Extra::recognizer_type, static_cast<int>(type));
  return r;
}

// Takes ownership of both results. A null second one is not added, so a group never holds an empty
// pointer.
Results lm_group_of(std::unique_ptr<Recognition_result> a, std::unique_ptr<Recognition_result> b = nullptr) {
  Results g;
  g.push_back(std::move(a));
  if (b) g.push_back(std::move(b));
  return g;
}

int lm_extra_int(const Recognition_result& r, Extra type) {
  // Starts from -99, which no test expects, so an extra that was never written cannot pass for a
  // real id or position.
  int v = -99;
  r.get_extra(type, v);
  return v;
}

std::string lm_extra_text(const Recognition_result& r, Extra type) {
  std::string v;
  r.get_extra(type, v);
  return v;
}

// Runs one item recognizer over one group.
Results lm_run(Landmarks_item_recognizer& recognizer, const Landmark_leg& leg, const Results& maneuvers) {
  Results landmarks;
  // The leg's data is handed over by the start call, so recognize has to come between start and
  // stop. Pairing them in each run lets one recognizer serve many cases in turn.
  recognizer.start_recognition(*leg.data);
  recognizer.recognize(maneuvers, landmarks);
  recognizer.stop_recognition();
  return landmarks;
}

// The cases fit one rule: take from minus to, brought into 0 to 360, and split it into quarters.
// From 0 it is near left, from 90 far left, from 180 far right and from 270 near right. So 0 and
// 90 give -90, that is 270, near right. A quarter includes its lower bound, and a NaN gives none.
TEST(Guidance_landmarks_recognizer, corners) {
  struct Case {
    double from, to;
    Side side;
  };
  const Case cases[] = {{0, 0, Side::near_corner_left},      {90, 0, Side::far_corner_left},
                        {180, 0, Side::far_corner_right},    {270, 0, Side::near_corner_right},
                        {359.9, 0, Side::near_corner_right}, {0, 90, Side::near_corner_right},
                        {10, 100, Side::near_corner_right},  {NAN, 0, Side::none}};
  for (const Case& c : cases) {
    EXPECT_EQ(Guidance_landmarks_recognizer::corner_position(c.from, c.to), c.side) << c.from << " " << c.to;
  }
}

TEST(Guidance_landmarks_recognizer, nearest_landmark_at_the_maneuver) {
  // The turn at the start of record 1, arriving northwards at (100, 0).
  struct Case {
    const char* name;
    std::vector<gen::Landmark> landmarks;
    double distance;
    int id;  // -1: none
    Side side;
  };
  // Distances are from the turn at (100, 0). The landmark at (60, 3) is about 40 away and the one
  // at (103, 60) about 60, so 20 misses both and 70 reaches the second. Of the two at (110, 4) and
  // (96, 2), the distances are about 10.8 and 4.5, so the second wins.
  const Case cases[] = {
      {"ahead right", {lm_landmark(1, 103, 3)}, 20, 1, Side::near_corner_right},
      {"ahead left", {lm_landmark(1, 97, 3)}, 20, 1, Side::near_corner_left},
      {"behind left", {lm_landmark(1, 97, -3)}, 20, 1, Side::far_corner_left},
      {"before, beyond reach", {lm_landmark(1, 60, 3)}, 20, -1, Side::none},
      {"after, beyond reach", {lm_landmark(1, 103, 60)}, 20, -1, Side::none},
      {"after, within reach", {lm_landmark(1, 103, 60)}, 70, 1, Side::near_corner_right},
      {"the nearer of two", {lm_landmark(1, 110, 4), lm_landmark(2, 96, 2)}, 20, 2, Side::near_corner_left},
  };
  for (const Case& c : cases) {
    const Landmark_table table(c.landmarks);
    Guidance_landmarks_recognizer recognizer(table.context(c.distance), "guidance text");
    Landmark_leg leg;
    const Results found = lm_run(recognizer, leg, lm_group_of(lm_maneuver({1, 0}, {2, 0}, Rtype::rule_based)));
    // Leaves the case before the checks below, which read the first result and would run past the
    // end of an empty list.
    if (c.id < 0) {
      EXPECT_TRUE(found.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << c.name;
    const Recognition_result& r = *found[0];
    EXPECT_EQ(lm_extra_int(r, Extra::landmark_object_id), c.id) << c.name;
    EXPECT_EQ(lm_extra_int(r, Extra::landmark_position), static_cast<int>(c.side)) << c.name;
    EXPECT_EQ(lm_extra_int(r, Extra::recognizer_type), 11);
    EXPECT_EQ(lm_extra_text(r, Extra::landmark_source), "Landmarks");
    EXPECT_EQ(lm_extra_text(r, Extra::landmark_name), "L");
    // The maneuver runs on to record 2, but the landmark is reported as a single position at the
    // maneuver's start, so start and end are equal.
    EXPECT_TRUE(r.start == Position(1, 0.0) && r.end == Position(1, 0.0));
    EXPECT_EQ(r.type, Recognition_result::Result_type::event);
    EXPECT_EQ(r.instruction_type, 9);
    EXPECT_EQ(r.string_id, "guidance text");
    EXPECT_EQ(r.recognizer_id(), recognizer.get_recognizer_id());
  }
}

TEST(Guidance_landmarks_recognizer, which_maneuvers_are_searched) {
  // One landmark sits beside the start of record 1 and one beside the start of record 0, about 4.2
  // away each, so a result tells which record's start was searched.
  const Landmark_table table({lm_landmark(1, 103, 3), lm_landmark(2, 3, 3)});
  Guidance_landmarks_recognizer recognizer(table.context(20), "g");
  Landmark_leg leg;
  struct Case {
    Position start;
    Rtype type;
    int instruction;
    int found;
  };
  // In the last case the position is halfway along record 0, at (50, 0), about 47 from the nearer
  // landmark and out of the reach of 20. Finding one is possible only because the search starts
  // from the record's first vertex, (0, 0).
  const Case cases[] = {
      {{1, 0}, Rtype::depart, 0, 0},       {{1, 0}, Rtype::stop, 0, 0},
      {{1, 0}, Rtype::turning_arc, 0, 1},  {{1, 0}, Rtype::u_turn, 0, 1},
      {{1, 0}, Rtype::sequence, 0, 1},     {{1, 0}, Rtype::rule_based, 9, 0},  // an event
      {{3, 0}, Rtype::rule_based, 0, 0},                                       // a record without an edge
      {{0, 0.5}, Rtype::rule_based, 0, 1},  // the record's first vertex, not the position's point
  };
  for (const Case& c : cases) {
    const Results found = lm_run(recognizer, leg, lm_group_of(lm_maneuver(c.start, c.start, c.type, c.instruction)));
    EXPECT_EQ(static_cast<int>(found.size()), c.found) << c.start.record << " " << static_cast<int>(c.type);
  }
  // Several maneuvers: one landmark each, in maneuver order.
  const Results found = lm_run(
      recognizer, leg,
      lm_group_of(lm_maneuver({1, 0}, {1, 0}, Rtype::rule_based), lm_maneuver({0, 0}, {0, 0}, Rtype::rule_based)));
  // The maneuver at record 1 comes first in the group although it lies later on the route, so ids
  // 1 and 2 in this order show that the group's order is kept, not the route's.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(lm_extra_int(*found[0], Extra::landmark_object_id), 1);
  EXPECT_EQ(lm_extra_int(*found[1], Extra::landmark_object_id), 2);
}

TEST(Guidance_landmarks_recognizer, levels) {
  const Landmark_table table({lm_landmark(1, 101, 1, "floor 1", 1), lm_landmark(2, 104, 4, "floor 2", 2)});
  Guidance_landmarks_recognizer recognizer(table.context(20), "g");
  Landmark_leg leg(true);
  // Landmark 1 is nearer to the turn, about 1.4 against 5.7, but on level 1. Giving record 1 level
  // 2 must rule it out and leave the farther landmark.
  leg.key("LEVEL").edge_ints[1] = 2;
  const Results found = lm_run(recognizer, leg, lm_group_of(lm_maneuver({1, 0}, {2, 0}, Rtype::rule_based)));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(lm_extra_text(*found[0], Extra::landmark_name), "floor 2");
}

TEST(Passage_landmarks_recognizer, landmarks_along_the_stretch) {
  const Landmark_table table({
      lm_landmark(1, 50, 5),     // left of record 0, halfway
      lm_landmark(2, 105, 50),   // right of record 1, halfway
      lm_landmark(3, -3, 4),     // nearest the stretch's first point
      lm_landmark(4, 205, 100),  // nearest its last point
      lm_landmark(5, 150, 100),  // on the line
      lm_landmark(6, 50, 40),    // beyond reach
  });
  Passage_landmarks_recognizer recognizer(table.context(20), "passage text");
  Landmark_leg leg;
  // The maneuver spans all three records. Landmarks 3 and 4 are within reach but nearest to the
  // two ends of the stretch, and landmark 5 lies on the line and so has no side; all three are
  // left out.
  const Results found = lm_run(recognizer, leg, lm_group_of(lm_maneuver({0, 0}, {2, 1}, Rtype::rule_based)));
  ASSERT_EQ(found.size(), 2u);
  std::map<int, const Recognition_result*> by_id;
  for (const auto& r : found) by_id[lm_extra_int(*r, Extra::landmark_object_id)] = r.get();
  // Confirms that both ids are present before they are looked up with the subscript operator,
  // which would add a null pointer for an absent id and crash on its use.
  ASSERT_EQ(by_id.count(1) + by_id.count(2), 2u);
  EXPECT_EQ(lm_extra_int(*by_id[1], Extra::landmark_position), static_cast<int>(Side::side_left));
  EXPECT_TRUE(by_id[1]->start == Position(0, 0.5));
  EXPECT_EQ(lm_extra_int(*by_id[2], Extra::landmark_position), static_cast<int>(Side::side_right));
  EXPECT_TRUE(by_id[2]->start == Position(1, 0.5));
  EXPECT_EQ(lm_extra_int(*by_id[2], Extra::recognizer_type), 12);
  EXPECT_EQ(by_id[2]->string_id, "passage text");
}

TEST(Passage_landmarks_recognizer, stretches) {
  // One landmark lies 5 beside each of the three records, with a reach of only 10, so the ids
  // found show exactly which records the stretch covered.
  const Landmark_table table({lm_landmark(1, 75, 5), lm_landmark(2, 150, 95), lm_landmark(3, 95, 50)});
  Passage_landmarks_recognizer recognizer(table.context(10), "p");
  Landmark_leg leg;
  struct Case {
    const char* name;
    Results group;
    std::map<int, Position> found;
  };
  // Positions are fractions of the whole record, not of the searched part. In the first case the
  // piece of record 0 runs from 0.5 to 1, and the landmark at x = 75 is halfway along it, yet it
  // is reported at 0.5 + 0.5 * 0.5 = 0.75. Landmark 2 is not found there, because nothing of
  // record 2 is searched.
  Case cases[3] = {
      // Ending at the start of record 2 ends at the end of record 1.
      {"to the start of a record",
       lm_group_of(lm_maneuver({0, 0.5}, {2, 0}, Rtype::rule_based)),
       {{1, Position(0, 0.75)}, {3, Position(1, 0.5)}}},
      // Headers, footers and events do not stretch it.
      {"events left out",
       lm_group_of(lm_maneuver({0, 0.5}, {1, 0.0}, Rtype::rule_based), lm_maneuver({0, 0}, {2, 1}, Rtype::stop, 4)),
       {{1, Position(0, 0.75)}}},
      {"only events", lm_group_of(lm_maneuver({0, 0}, {2, 1}, Rtype::rule_based, 9)), {}},
  };
  for (Case& c : cases) {
    const Results found = lm_run(recognizer, leg, c.group);
    std::map<int, Position> positions;
    for (const auto& r : found) positions[lm_extra_int(*r, Extra::landmark_object_id)] = r->start;
    // Comparing the sizes catches landmarks that should not be there, while the loop below catches
    // those that are absent or misplaced.
    EXPECT_EQ(positions.size(), c.found.size()) << c.name;
    for (const auto& f : c.found) {
      ASSERT_EQ(positions.count(f.first), 1u) << c.name << " " << f.first;
      EXPECT_EQ(positions[f.first].record, f.second.record) << c.name;
      EXPECT_NEAR(positions[f.first].fraction, f.second.fraction, 1e-12) << c.name;
    }
  }
}

// --- conflicts and the whole recognizer

std::unique_ptr<Recognition_result> lm_found_landmark(Rtype type, int id, const std::string& source = "Landmarks") {
  // Carries just the recognizer type, the object id and the source, with no position: which
  // mention stays has to follow from these and from the group it is in.
  auto r = std::make_unique<Recognition_result>("#l", Recognition_result::Result_type::event);
  r->set_extra(Extra::recognizer_type, static_cast<int>(type));
  r->set_extra(Extra::landmark_object_id, id);
  r->set_extra(Extra::landmark_source, source);
  return r;
}

TEST(Landmarks_conflicts_resolver, one_mention_per_neighbourhood) {
  struct Mention {
    std::size_t group;
    Rtype type;
    int id;
    std::string source;
  };
  struct Case {
    const char* name;
    std::vector<bool> maneuvers;  // per group: has maneuvers
    std::vector<Mention> mentions;
    std::vector<std::size_t> kept;  // indexes into mentions
  };
  // Mentions clash when source and object id are both equal and their groups are the same or
  // neighbours. Guidance then wins over passage wherever it stands, and between equals the earlier
  // stays, so the fourth mention of the last case is dropped. An empty group is skipped in the
  // counting, which makes groups 0 and 2 neighbours in the third case but not in the second.
  const Case cases[] = {
      {"guidance beats passage one group on",
       {true, true},
       {{1, Rtype::passage_landmarks, 7, "Landmarks"}, {0, Rtype::guidance_landmarks, 7, "Landmarks"}},
       {1}},
      {"two groups apart both stay",
       {true, true, true},
       {{0, Rtype::guidance_landmarks, 7, "Landmarks"}, {2, Rtype::guidance_landmarks, 7, "Landmarks"}},
       {0, 1}},
      {"empty groups do not count",
       {true, false, true},
       {{0, Rtype::guidance_landmarks, 7, "Landmarks"}, {2, Rtype::passage_landmarks, 7, "Landmarks"}},
       {0}},
      {"other class or object",
       {true},
       {{0, Rtype::passage_landmarks, 7, "Landmarks"},
        {0, Rtype::passage_landmarks, 7, "Doors"},
        {0, Rtype::passage_landmarks, 8, "Landmarks"},
        {0, Rtype::passage_landmarks, 7, "Landmarks"}},
       {0, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<Results> maneuvers(c.maneuvers.size());
    for (std::size_t g = 0; g < c.maneuvers.size(); ++g) {
      // The maneuver's content plays no part here; it only makes the group count as one that has
      // maneuvers.
      if (c.maneuvers[g]) maneuvers[g].push_back(lm_maneuver({0, 0}, {0, 0}, Rtype::rule_based));
    }
    std::vector<Results> landmarks(c.maneuvers.size());
    // Remembers each mention by its address, which does not change when other list entries are
    // removed. A result that was not among the mentions would make the lookup throw.
    std::map<const Recognition_result*, std::size_t> index;
    for (std::size_t m = 0; m < c.mentions.size(); ++m) {
      const Mention& mention = c.mentions[m];
      landmarks[mention.group].push_back(lm_found_landmark(mention.type, mention.id, mention.source));
      index[landmarks[mention.group].back().get()] = m;
    }
    Landmarks_conflicts_resolver::resolve(landmarks, maneuvers);
    std::vector<std::size_t> kept;
    for (const Results& list : landmarks)
      for (const auto& r : list) kept.push_back(index.at(r.get()));
    // The survivors are gathered group by group, which need not be the order of the mentions, so
    // they are sorted before comparing.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(Landmarks_recognizer, appends_each_landmark_once) {
  // Near the turn at (100, 0): the guidance recognizer reports it at the
  // turn, the passage recognizer along record 1; one mention stays.
  const Landmark_table table({lm_landmark(1, 102, 3), lm_landmark(2, 103, 60)});
  Landmark_leg leg;
  Landmarks_recognizer recognizer({std::make_shared<Guidance_landmarks_recognizer>(table.context(10), "g"),
                                   std::make_shared<Passage_landmarks_recognizer>(table.context(10), "p")});
  std::vector<Results> groups(3);
  groups[0].push_back(lm_maneuver({0, 0}, {1, 0}, Rtype::depart, 5));
  groups[2].push_back(lm_maneuver({1, 0}, {2, 1}, Rtype::rule_based));
  EXPECT_TRUE(recognizer.recognize(*leg.data, groups));
  // The landmarks go behind the maneuvers of the group they were found for. The depart group gets
  // none, and the group without maneuvers stays empty.
  EXPECT_EQ(groups[0].size(), 1u);
  EXPECT_TRUE(groups[1].empty());
  ASSERT_EQ(groups[2].size(), 3u);  // the turn, the guidance landmark, the passage one
  EXPECT_EQ(lm_extra_int(*groups[2][1], Extra::landmark_object_id), 1);
  EXPECT_EQ(lm_extra_int(*groups[2][1], Extra::recognizer_type), 11);
  EXPECT_EQ(lm_extra_int(*groups[2][2], Extra::landmark_object_id), 2);
  EXPECT_EQ(lm_extra_int(*groups[2][2], Extra::recognizer_type), 12);
  // Nothing to search: false, nothing changed.
  Landmarks_recognizer none({});
  EXPECT_FALSE(none.recognize(*leg.data, groups));
  EXPECT_EQ(groups[2].size(), 3u);
}

// --- the factory over a network with landmark sources

TEST(Landmarks_recognizer_factory, sources_thresholds_and_missing_classes) {
  using Directions = Geodatabase::Transportation_network_definition::Directions;
  using Config = Directions_configuration;
  Route_test::Network_options options;
  options.columns = 3;
  options.rows = 2;
  // The callback works on a copy of the directions, so the edits take effect only through the
  // final set_directions call.
  options.edit_definition = [](Geodatabase::Transportation_network_definition& definition) {
    Directions directions = definition.get_directions();
    directions.length_attribute_name = "Height";
    directions.time_attribute_name = "Minutes";
    const auto source = [](const char* name, double tolerance, bool spatial) {
      Directions::Landmark_source s;
      s.feature_class_name = name;
      s.label_field_name = "NAME";
      s.level_field_name = "FLOOR";
      s.search_tolerance = tolerance;
      s.use_spatial_search = spatial;
      return s;
    };
    // A source's directions are stored with its street name fields.
    for (const auto& s : definition.get_sources()) {
      Directions::Source_directions d;
      d.source_name = s.name;
      d.street_name_fields.emplace_back();
      d.street_name_fields.back().street_name_field = "NAME";
      directions.source_directions.push_back(d);
    }
    // The reference stays valid because the loop above has already added the last element; a later
    // push_back could move them.
    Directions::Source_directions& first = directions.source_directions.at(0);
    // Of these three, the first takes its distance from the style because its tolerance is
    // negative, the second names a class that does not exist, and the third is dropped because its
    // spatial search is off.
    first.landmark_maneuver_sources = {source("Landmarks", -1, true), source("Missing", 5, true),
                                       source("Landmarks", 5, false)};
    // Event sources become passage recognizers and maneuver sources guidance ones. A tolerance of
    // 0 also falls back to the style's distance.
    first.landmark_event_sources = {source("Landmarks", 0, true)};
    directions.source_directions.at(1).landmark_maneuver_sources = {source("Landmarks", 7.5, true)};
    definition.set_directions(directions);
  };
  const Route_test::Test_network net(options);
  gen::create_landmark_feature_class(net.db, "Landmarks", "NAME", "FLOOR", {lm_landmark(1, 0, 0)});
  const Route_settings settings;

  Config::Style plain;
  // A style without landmark entries yields a recognizer with an empty list, not a null pointer,
  // although the network does name landmark sources.
  EXPECT_TRUE(Landmarks_recognizer_factory::create(plain, *net.network, settings)->get_recognizers().empty());

  Config::Style style;
  // The style lists passage first and guidance twice. The order of the result follows the
  // network's sources instead, and the first entry of a kind wins, so neither the distance 1.0 nor
  // the text of the third entry appears.
  style.landmarks.emplace_back(Config::Landmark_recognizer_type::passage, 0.0012, "p");
  style.landmarks.emplace_back(Config::Landmark_recognizer_type::guidance, 0.0019, "g");
  style.landmarks.emplace_back(Config::Landmark_recognizer_type::guidance, 1.0, "second guidance entry");
  const auto recognizer = Landmarks_recognizer_factory::create(style, *net.network, settings);
  const auto& list = recognizer->get_recognizers();
  ASSERT_EQ(list.size(), 3u);
  struct Expected {
    std::uint32_t id;
    double distance;
    const char* string_id;
  };
  // Style distances are in miles and turn into meters: 0.0019 * 1609.344 is about 3.06 and 0.0012
  // * 1609.344 about 1.93. A positive source tolerance is taken as it is, so the second network
  // source keeps its 7.5 but still uses the style's text.
  const Expected expected[] = {{recognition_id_hash(Guidance_landmarks_recognizer::s_id_text), 0.0019 * 1609.344, "g"},
                               {recognition_id_hash(Passage_landmarks_recognizer::s_id_text), 0.0012 * 1609.344, "p"},
                               {recognition_id_hash(Guidance_landmarks_recognizer::s_id_text), 7.5, "g"}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i]->get_recognizer_id(), expected[i].id) << i;
    EXPECT_NEAR(list[i]->get_context().search_distance, expected[i].distance, 1e-9) << i;
    EXPECT_EQ(list[i]->get_string_id(), expected[i].string_id) << i;
    EXPECT_EQ(list[i]->get_context().object_id_field_name, "OBJECTID");
    EXPECT_EQ(list[i]->get_context().shape_field_name, "SHAPE");
    EXPECT_EQ(list[i]->get_context().level_field_name, "FLOOR");
  }
  // The class the geodatabase lacks is left out and named.
  ASSERT_EQ(recognizer->get_missing_sources().size(), 1u);
  // The index is that of the network source naming the class. The source with spatial search off
  // is not reported here, since it was skipped on purpose and not for lack of a table.
  EXPECT_EQ(recognizer->get_missing_sources()[0].network_source, 0);
  EXPECT_EQ(recognizer->get_missing_sources()[0].feature_class_name, "Missing");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
