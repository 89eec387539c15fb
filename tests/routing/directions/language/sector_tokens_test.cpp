// Sector, switch and position tokens: ranges by angle, the other template,
// maneuver types set and combined, the switch feeds, and the spans position
// tokens render their template over.
#include "routing/directions/language/sector_tokens.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "routing/directions/language/position_token.h"
#include "tests/routing/directions/language/token_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Token_test::Leg;
using Token_test::Probe_generator;
using Sector_extra = Recognition_result::Extra_data_type;
using Sector_maneuver = Route_result::Direction_maneuver_type;
using Sector_span = Directions_configuration::Sector_type;
using Sector_entry = Sector_token::Sector_description;
using Switch_entry = Switch_token::Case_description;

std::shared_ptr<Text_generator> sector_constant(const char* text) { return std::make_shared<Constant_generator>(text); }

Sector_entry sector_range(double from, double to, const char* text, Sector_maneuver type = Sector_maneuver::unknown) {
  // A text that starts with "-" gives a template that renders nothing; other texts become
  // constants. With the default type unknown, a matching sector leaves the maneuver type as it is.
  return {Sector_span::range, from, to, type,
          text[0] == '-' ? std::make_shared<Probe_generator>("-") : sector_constant(text)};
}

// Twelve sector_compass sectors given out of order, with other and none templates.
std::vector<Sector_entry> sector_compass() {
  std::vector<Sector_entry> sectors = {sector_range(15, 45, "NNE"), sector_range(0, 15, "N"),
                                       sector_range(345, 360, "N2")};
  // This adds ten sectors, from 45-75 to 315-345. With the three above they cover the circle from
  // 0 to 360 without a gap, so the other template answers just for feeds outside it.
  for (int from = 45; from < 345; from += 30) sectors.push_back(sector_range(from, from + 30, "S"));
  // The none entry spans 0 to 0, but an angle of 0 still renders "N", so its bounds do not make it
  // a range.
  sectors.push_back({Sector_span::none, 0, 0, Sector_maneuver::unknown, sector_constant("none")});
  sectors.push_back({Sector_span::other, 0, 0, Sector_maneuver::unknown, sector_constant("first other")});
  sectors.push_back(
      {Sector_span::other, 0, 0, Sector_maneuver::unknown, sector_constant("other")});  // the later one holds
  return sectors;
}

TEST(Sector_token, ranges_by_angle) {
  Leg leg;
  const Turn_angle_token token(sector_compass());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double angle;
    const char* text;
  } cases[] = {{0, "N"},      {14.99, "N"},   {15, "NNE"},   {44.9, "NNE"},  {45, "S"},
               {359.9, "N2"}, {360, "other"}, {-1, "other"}, {nan, "other"}, {-0.0, "N"}};
  // A range takes in its lower bound and leaves out its upper one: 15 goes to NNE and 45 to S.
  // Angles are not wrapped, so 360 and -1 find no range. NaN fails the comparisons and ends in
  // other as well, while -0.0 equals 0 and gives N.
  for (const auto& c : cases) {
    leg.result->turn_angle = c.angle;
    EXPECT_EQ(leg.render(token).second, c.text) << c.angle;
  }
  // Without an other template an unmatched feed renders nothing.
  const Turn_angle_token bare({sector_range(0, 90, "right")});
  leg.result->turn_angle = 180;
  EXPECT_EQ(leg.render(bare), std::make_pair(false, std::string()));
}

TEST(Sector_token, maneuver_types_set_and_combined) {
  const struct {
    Sector_maneuver current;
    Sector_maneuver range_type;
    Sector_maneuver after;
  } cases[] = {
      {Sector_maneuver::unknown, Sector_maneuver::turn_right, Sector_maneuver::turn_right},
      {Sector_maneuver::turn_left, Sector_maneuver::turn_right, Sector_maneuver::turn_left_right},
      {Sector_maneuver::turn_left, Sector_maneuver::bear_left, Sector_maneuver::turn_left_left},
      {Sector_maneuver::sharp_right, Sector_maneuver::bear_left, Sector_maneuver::turn_right_left},
      {Sector_maneuver::bear_right, Sector_maneuver::turn_right, Sector_maneuver::turn_right_right},
      {Sector_maneuver::ramp_left, Sector_maneuver::bear_right, Sector_maneuver::ramp_left},
      {Sector_maneuver::ramp_right, Sector_maneuver::turn_left, Sector_maneuver::ramp_right},
      {Sector_maneuver::straight, Sector_maneuver::turn_left, Sector_maneuver::turn_left},
      {Sector_maneuver::u_turn, Sector_maneuver::unknown, Sector_maneuver::u_turn},
      {Sector_maneuver::turn_left, Sector_maneuver::straight, Sector_maneuver::straight},
  };
  // The angle 10 picks the one sector, whose type is merged with the one the maneuver has. A left
  // or right, be it turn, bear or sharp, followed by another left or right gives a double turn in
  // that order: sharp_right then bear_left becomes turn_right_left. Ramps hold against a later
  // turn, straight and unknown give way to it, and a sector of type unknown changes nothing.
  for (const auto& c : cases) {
    Leg leg;
    leg.result->maneuver_type = static_cast<int>(c.current);
    leg.result->turn_angle = 10;
    EXPECT_EQ(leg.render(Turn_angle_token({sector_range(0, 90, "turn", c.range_type)})).second, "turn");
    // Rendering has a side effect: the merged type is written into the result, where tokens
    // rendered later on the same maneuver find it.
    EXPECT_EQ(leg.result->maneuver_type, static_cast<int>(c.after))
        << static_cast<int>(c.current) << " then " << static_cast<int>(c.range_type);
  }
  // A sector_range whose template renders empty leaves the type alone.
  Leg leg;
  leg.result->maneuver_type = static_cast<int>(Sector_maneuver::straight);
  EXPECT_EQ(leg.render(Turn_angle_token({sector_range(0, 90, "-", Sector_maneuver::turn_left)})),
            std::make_pair(false, std::string()));
  EXPECT_EQ(leg.result->maneuver_type, static_cast<int>(Sector_maneuver::straight));
}

TEST(Sector_token, feeds) {
  // The turn angle, but none right after an elevator.
  Leg leg({"DIRECTION"});
  // The two ranges tell the possible feeds apart: the turn angle 95 gives "right", and "ahead" can
  // come just from a feed of at least 0 and below 1.
  const Turn_angle_token angle({sector_range(0, 1, "ahead"), sector_range(90, 100, "right")});
  leg.result->set_position({3, 0.0}, {3, 1.0});
  leg.result->turn_angle = 95;
  EXPECT_EQ(leg.render(angle).second, "right");
  // The record before the start decides. The maneuver starts at 3 and record 2 is now an elevator,
  // so the turn of 95 is ignored. Once the start moves to 0 there is no record before it, and the
  // turn angle counts again although record 2 is unchanged.
  leg.key("ROADGROUP").ints[2] = static_cast<int>(Recognition_data::Road_class::elevator);
  EXPECT_EQ(leg.render(angle).second, "ahead");
  leg.result->set_position({0, 0.0}, {0, 1.0});
  EXPECT_EQ(leg.render(angle).second, "right");

  // The azimuth datum, unless the maneuver record's road has a direction
  // text of its own.
  const Azimuth_token azimuth(sector_compass());
  EXPECT_EQ(leg.render(azimuth).second, "other");  // no azimuth: -1
  leg.result->set_extra(Sector_extra::maneuver_azimuth, 20.0);
  EXPECT_EQ(leg.render(azimuth).second, "NNE");
  leg.key("DIRECTION").texts[5] = "North";
  // The direction text belongs to record 5 and does not matter until the maneuver record points
  // there. From then on the feed matches no range, although the stored azimuth is still 20.
  EXPECT_EQ(leg.render(azimuth).second, "NNE");  // record 0 has none
  leg.result->set_extra(Sector_extra::maneuver_record, 5);
  EXPECT_EQ(leg.render(azimuth).second, "other");
}

TEST(Switch_token, cases_and_feeds) {
  // Value 1 occurs twice with different types, so the type shows which case was taken: fork_left
  // for the first, stop for the second. Value 3 has a template that renders nothing.
  const std::vector<Switch_entry> cases = {{1, Sector_maneuver::fork_left, sector_constant("left")},
                                           {2, Sector_maneuver::unknown, sector_constant("right")},
                                           {3, Sector_maneuver::fork_center, std::make_shared<Probe_generator>("-")},
                                           {1, Sector_maneuver::stop, sector_constant("second left")}};
  Leg leg({"FORK_SIDE"});
  leg.result->maneuver_type = static_cast<int>(Sector_maneuver::straight);
  const Fork_side_token fork(cases);
  // Without datum or evaluator answer: 4, no case.
  EXPECT_EQ(leg.render(fork), std::make_pair(false, std::string()));
  leg.key("FORK_SIDE").ints[0] = 2;
  EXPECT_EQ(leg.render(fork).second, "right");
  EXPECT_EQ(leg.result->maneuver_type, static_cast<int>(Sector_maneuver::straight));  // a case without type
  // The datum goes before the evaluator, which still answers 2 for record 0: the text changes from
  // "right" to "left".
  leg.result->set_extra(Sector_extra::fork_side, 1);
  EXPECT_EQ(leg.render(fork).second, "left");  // the first equal case
  EXPECT_EQ(leg.result->maneuver_type, static_cast<int>(Sector_maneuver::fork_left));
  leg.result->set_extra(Sector_extra::fork_side, 3);
  // Case 3 matches, but its type fork_center is not taken over because its template gives no text;
  // fork_left stays from the render before.
  EXPECT_EQ(leg.render(fork), std::make_pair(false, std::string()));  // empty template: type kept
  EXPECT_EQ(leg.result->maneuver_type, static_cast<int>(Sector_maneuver::fork_left));

  Leg no_key;
  // This leg has neither the datum nor a FORK_SIDE key, which ends like a value without a case: no
  // text and a false result.
  EXPECT_EQ(no_key.render(fork), std::make_pair(false, std::string()));

  // The other switches read their datum, 0 without it.
  const std::vector<Switch_entry> values = {{0, Sector_maneuver::unknown, sector_constant("zero")},
                                            {2, Sector_maneuver::unknown, sector_constant("two")}};
  const struct {
    const char* name;
    std::shared_ptr<Text_generator> token;
    Sector_extra datum;
  } switches[] = {
      {"elevation", std::make_shared<Elevation_course_token>(values), Sector_extra::elevation_course},
      {"door", std::make_shared<Door_transition_token>(values), Sector_extra::door_transition_type},
      {"landmark", std::make_shared<Landmark_position_token>(values), Sector_extra::landmark_position},
      {"road class", std::make_shared<Road_class_token>(13, values), Sector_extra::road_class},
  };
  // Unlike the fork's fallback, the 0 used here is a value with a case of its own, so a missing
  // datum renders "zero" rather than failing.
  for (const auto& s : switches) {
    Leg fresh;
    EXPECT_EQ(fresh.render(*s.token).second, "zero") << s.name;
    fresh.result->set_extra(s.datum, 2);
    EXPECT_EQ(fresh.render(*s.token).second, "two") << s.name;
  }
  // The road class falls back on its evaluator at the start record.
  Leg roads;
  roads.key("ROADGROUP").ints[4] = 2;
  // The maneuver spans records 4 to 6 and the value is set for 4 alone, so "two" shows that the
  // start record is the one asked.
  roads.result->set_position({4, 0.5}, {6, 0.0});
  EXPECT_EQ(roads.render(Road_class_token(13, values)).second, "two");
}

TEST(Position_token, spans) {
  using Origin = Directions_configuration::Origin_type;
  using Where = Directions_configuration::Position_type;
  using Key = Directions_configuration::System_key;
  // These are the values the template finds while the token renders it, as recorded by the probe.
  // They differ from those of the leg's own result, which keeps its span.
  struct Span_seen {
    int start;
    double start_fraction;
    int end;
    double end_fraction;
    int maneuver_record;
    double turn_angle;
  };
  struct Row {
    const char* name;
    // This picks the constructor. When false, origin and where count and key is a filler; when
    // true, key counts and the other two are fillers.
    bool system;
    Key key;
    Origin origin;
    Where where;
    bool with_second_part;
    Span_seen seen;
  };
  // The maneuver runs from (3, 0.25) to (7, 0.5) with datum 4 = 5, turn 30;
  // its second part (datum 6) begins at record 6 with a turn of -45.
  const Row rows[] = {
      {"end, current", false, Key::department, Origin::end, Where::current, true, {7, 0.5, 7, 0.5, 5, 30}},
      {"end, previous", false, Key::department, Origin::end, Where::previous, true, {6, 0.5, 7, 0.5, 5, 30}},
      {"begin, current", false, Key::department, Origin::begin, Where::current, true, {3, 0.25, 6, 0.0, 5, 30}},
      {"begin without a second part",
       false,
       Key::department,
       Origin::begin,
       Where::current,
       false,
       {3, 0.25, 7, 0.0, 6, 30}},
      {"second part", false, Key::department, Origin::other, Where::current, true, {6, 0.0, 7, 0.5, 5, -45}},
      {"second part, previous", false, Key::department, Origin::other, Where::previous, true, {5, 0.0, 7, 0.5, 5, -45}},
      {"other without a second part",
       false,
       Key::department,
       Origin::other,
       Where::current,
       false,
       {3, 0.25, 7, 0.5, 5, 30}},
      {"destination", true, Key::destination, Origin::begin, Where::current, true, {3, 0.25, 7, 0.5, 9, 30}},
  };
  // Origin end shrinks the span to the end (7, 0.5), and previous moves its start back to record
  // 6. Origin begin stops the span where the second part starts, at (6, 0.0), or at (7, 0.0)
  // without one, and puts the maneuver record just before that: 6 - 1 = 5 or 7 - 1 = 6. Origin
  // other starts at the second part, record 6 or with previous 5, and takes over its turn of -45;
  // without a second part the span stays whole.
  for (const auto& row : rows) {
    Leg leg;
    leg.result->set_position({3, 0.25}, {7, 0.5});
    leg.result->turn_angle = 30;
    leg.result->maneuver_type = static_cast<int>(Sector_maneuver::straight);
    leg.result->set_extra(Sector_extra::maneuver_record, 5);
    // This is set for each row, but just the destination row sees 9 as its maneuver record.
    leg.result->set_extra(Sector_extra::destination_record, 9);
    if (row.with_second_part) {
      leg.result->set_extra(Sector_extra::second_part_record, 6);
      leg.result->set_extra(Sector_extra::second_turn_angle, -45.0);
    }
    // The probe sets bear_left while it renders. The result starts out as straight, so finding
    // bear_left there afterwards proves that the token carried the type back.
    auto probe = std::make_shared<Probe_generator>("at", static_cast<int>(Sector_maneuver::bear_left));
    const Position_token token =
        row.system ? Position_token(row.key, probe) : Position_token(row.origin, row.where, probe);
    EXPECT_EQ(leg.render(token, Distance_units::kilometers, Text_generator::Attribute_units::meters).second, "at")
        << row.name;
    const Span_seen seen{probe->seen_start,        probe->seen_start_fraction,  probe->seen_end,
                         probe->seen_end_fraction, probe->seen_maneuver_record, probe->seen_turn_angle};
    // Exact comparison of the fractions and angles below works because the values are small binary
    // fractions or whole numbers that pass through without rounding.
    EXPECT_EQ(seen.start, row.seen.start) << row.name;
    EXPECT_EQ(seen.start_fraction, row.seen.start_fraction) << row.name;
    EXPECT_EQ(seen.end, row.seen.end) << row.name;
    EXPECT_EQ(seen.end_fraction, row.seen.end_fraction) << row.name;
    EXPECT_EQ(seen.maneuver_record, row.seen.maneuver_record) << row.name;
    EXPECT_EQ(seen.turn_angle, row.seen.turn_angle) << row.name;
    // In miles and minutes with the outer length unit; the type set inside
    // comes back to the maneuver.
    EXPECT_EQ(probe->seen_distance, Distance_units::miles);
    EXPECT_EQ(probe->seen_time, Text_generator::Attribute_units::minutes);
    EXPECT_EQ(probe->seen_length, Text_generator::Attribute_units::meters);
    EXPECT_EQ(leg.result->maneuver_type, static_cast<int>(Sector_maneuver::bear_left)) << row.name;
    // The maneuver itself is untouched otherwise.
    EXPECT_EQ(leg.result->start.record, 3);
    EXPECT_EQ(leg.result->end.record, 7);
  }

  // Without datum 4 the maneuver record is where the moved span ends.
  Leg leg;
  leg.result->set_position({3, 0.25}, {7, 0.5});
  auto probe = std::make_shared<Probe_generator>("at");
  leg.render(Position_token(Origin::end, Where::current, probe));
  EXPECT_EQ(probe->seen_maneuver_record, 7);
  leg.render(Position_token(Origin::begin, Where::previous, probe));  // no second part: X is the end
  // With the end record 7 standing in for the second part, the maneuver record is 7 - 1 = 6, and
  // previous moves the start from 3 to 2.
  EXPECT_EQ(probe->seen_maneuver_record, 6);
  EXPECT_EQ(probe->seen_start, 2);

  // Department and door position render the template on the maneuver itself.
  auto plain = std::make_shared<Probe_generator>("plain");
  leg.render(Position_token(Key::door_position, plain), Distance_units::kilometers);
  EXPECT_EQ(plain->seen_distance, Distance_units::kilometers);
  // The leg has no maneuver record and the token adds none, which the probe shows as -99; the
  // moved spans above gave it 7 and 6.
  EXPECT_EQ(plain->seen_maneuver_record, -99);
  leg.render(Position_token(Position_token::s_no_system_key, plain), Distance_units::feet);
  // The caller's unit reaches the template unchanged, whereas a moved span is rendered in miles
  // whatever the caller asks for.
  EXPECT_EQ(plain->seen_distance, Distance_units::feet);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
