// The recognizers framework, the factory and the stop, departure,
// rule-based and sequence recognizers over hand-built traversals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/recognition/frame_recognizers.h"
#include "routing/directions/recognition/passage_recognizers.h"
#include "routing/directions/recognition/recognition_launcher.h"
#include "routing/directions/recognition/recognizers_factory.h"
#include "routing/directions/recognition/turn_recognizers.h"
#include "routing/directions/recognition/uturn_recognizer.h"
#include "routing/solve/route_result.h"
#include "tests/routing/directions/recognition/recognition_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Result_type = Recognition_result::Result_type;
using Extra = Recognition_result::Extra_data_type;
using Config = Directions_configuration;
using Units = Geodatabase::Transportation_network_definition::Attribute_units;
using Recognition_test::extra_int;
using Recognition_test::flatten;
using Recognition_test::Leg;
using Recognition_test::Table_evaluator;

// Builds one style entry for the factory. The parameter map is taken by value and moved on, so a
// test can pass a braced map directly, and stop, sequence or passage entries can leave out the
// rule.
Config::Recognizer entry(const std::string& id, Config::Recognizer_type type, const std::string& rule = "",
                         std::map<Config::Recognizer_parameter, std::string> parameters = {}) {
  return Config::Recognizer(id, type, rule, std::move(parameters));
}

// An evaluator that keeps every result of the id (the launcher drops the
// results of ids without one).
Config::Evaluator keeping_evaluator(const std::string& id) {
  // The id is also given to the instruction, and left_turn_between_stops_on_their_sides reads it
  // back as the string_id "left" of its turn, which shows that the result went through an
  // evaluator and was not merely kept.
  return Config::Evaluator(id, Config::Evaluator_type::single,
                           {Config::Instruction(Config::Instruction_type::turn, id, "", "")});
}

// --- framework

TEST(Maneuver_recognizer_test, protocol_keys_and_valid_edges) {
  // Probe adds no recognition of its own. The using-declarations open the two inherited helpers to
  // the test, and recognize_at stays the base's version, which has to return false and leave the
  // results empty.
  struct Probe : Maneuver_recognizer {
    Probe() : Maneuver_recognizer("probe", Recognition_result::Recognizer_type::stop) {}
    using Maneuver_recognizer::check_valid_edge_;
    using Maneuver_recognizer::get_turn_angle_;
  };
  Leg leg(4);
  // Each override serves one check below: the angle for record 2, a negative edge id for record 1
  // and a zero length for record 3. Record 0 keeps the defaults of Leg and stands for a valid
  // edge.
  leg.key("TURNANGLE").doubles[2] = 270.0;
  leg.key("EID").longs[1] = -1;
  leg.key("POSITION_DIFFERENCE").doubles[3] = 0.0;
  Probe probe;
  // The table already holds 270 for this record. The helper finds its key only once start() has
  // run, so until then it falls back to 0 instead of failing.
  EXPECT_EQ(probe.get_turn_angle_(2, *leg.data), 0.0);  // keys unknown before start
  ASSERT_TRUE(probe.start(*leg.data));
  EXPECT_TRUE(probe.is_started());
  EXPECT_EQ(probe.get_records_count(), 4);
  Maneuver_recognizer::Results results;
  EXPECT_FALSE(probe.recognize_at(0, *leg.data, results));
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(probe.check_valid_edge_(0, *leg.data));
  EXPECT_FALSE(probe.check_valid_edge_(1, *leg.data));  // negative EID
  EXPECT_FALSE(probe.check_valid_edge_(3, *leg.data));  // covers no length
  // Stopping resets the started flag and takes the record count from 4 back to 0, but it does not
  // undo the key lookup. The last angle check therefore sees 270 and not the 0 of an unstarted
  // recognizer.
  probe.stop();
  EXPECT_FALSE(probe.is_started());
  EXPECT_EQ(probe.get_records_count(), 0);
  EXPECT_EQ(probe.get_turn_angle_(2, *leg.data), 270.0);  // keys kept after stop
  // The id is the hash the results carry; equal texts, equal ids.
  EXPECT_EQ(probe.get_id(), Recognition_result("probe", Result_type::maneuver).recognizer_id());
  EXPECT_EQ(Stop_recognizer("").get_id(), Recognition_result("", Result_type::maneuver).recognizer_id());
}

// --- factory

TEST(Recognizers_factory_test, entries_yield_recognizers_in_order) {
  Leg leg(2);
  const Recognizers_factory factory;
  // Seven entries give three recognizers. The event, the simple entry and the two sequence entries
  // without a usable class are left out without an error. The class value needs its prefix:
  // "kaldoRCRamp" is understood, a bare "Ramp" is not. Repeating the id "stops" is allowed and
  // gives a second recognizer in its own place, with the same id hash.
  const auto list = factory.create(
      {entry("stops", Config::Recognizer_type::stop), entry("event", Config::Recognizer_type::event),
       entry("ramps", Config::Recognizer_type::sequence, "",
             {{Config::Recognizer_parameter::class_value, "kaldoRCRamp"}}),
       entry("bare", Config::Recognizer_type::sequence, "", {{Config::Recognizer_parameter::class_value, "Ramp"}}),
       entry("nothing", Config::Recognizer_type::sequence), entry("simple", Config::Recognizer_type::simple, ""),
       entry("stops", Config::Recognizer_type::stop)},
      *leg.data, Units::meters);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].first, Config::Recognizer_type::stop);
  EXPECT_EQ(list[1].first, Config::Recognizer_type::sequence);
  EXPECT_EQ(list[1].second->get_recognizer_type(), Recognition_result::Recognizer_type::sequence);
  // Casting to a reference also tests the concrete type: a recognizer of another class makes
  // dynamic_cast throw std::bad_cast, and the test fails there instead of reading through a null
  // pointer.
  EXPECT_EQ(dynamic_cast<Sequence_recognizer&>(*list[1].second).get_road_class(), Recognition_data::Road_class::ramp);
  EXPECT_EQ(list[0].second->get_id(), list[2].second->get_id());
}

// The toward threshold is written in miles and converted to the unit of the length attribute, so
// "1.0" becomes 1609.344 with meters. It counts only together with a connection fact. A text that
// is no number, such as "x1", gives 0 like a threshold that is left out, and is no error.
TEST(Recognizers_factory_test, depart_thresholds) {
  using P = Config::Recognizer_parameter;
  Leg leg(2);
  const Recognizers_factory factory;
  struct Case {
    std::map<P, std::string> parameters;
    std::string fact;
    double threshold;
  };
  const Case cases[] = {
      {{{P::depart_toward_threshold, "1.0"}}, "", 0.0},  // threshold without fact: ignored
      {{{P::fact_connection_road, "Intersection"}, {P::depart_toward_threshold, "1.0"}}, "Intersection", 1609.344},
      {{{P::fact_connection_road, "Intersection"}, {P::depart_toward_threshold, "x1"}}, "Intersection", 0.0},
      {{{P::fact_connection_road, "Intersection"}}, "Intersection", 0.0},
  };
  for (const Case& c : cases) {
    const auto list =
        factory.create({entry("depart", Config::Recognizer_type::depart, "", c.parameters)}, *leg.data, Units::meters);
    ASSERT_EQ(list.size(), 1u);
    const auto& depart = dynamic_cast<Depart_recognizer&>(*list[0].second);
    EXPECT_EQ(depart.get_connection_fact_id(), c.fact);
    EXPECT_NEAR(depart.get_toward_threshold(), c.threshold, 1e-9);
  }
  // Miles cannot be converted to a unit of time. With both the fact and the threshold given, the
  // conversion is really attempted, and create() throws instead of building a recognizer with a
  // meaningless limit.
  EXPECT_THROW(factory.create({entry("depart", Config::Recognizer_type::depart, "",
                                     {{P::fact_connection_road, "I"}, {P::depart_toward_threshold, "1"}})},
                              *leg.data, Units::minutes),
               std::invalid_argument);
}

// Tells errors in an entry from errors in the unit, and a rule that does not parse from a rule
// that parses but names a fact nobody provides.
TEST(Recognizers_factory_test, double_turn_and_rule_errors) {
  using P = Config::Recognizer_parameter;
  Leg leg(2);
  const Recognizers_factory factory;
  // Returns the text of the error so that the wording can be compared. Only std::runtime_error is
  // caught: std::invalid_argument is a std::logic_error and would pass through, which is why the
  // unit cases use EXPECT_THROW instead.
  const auto message = [&](const Config::Recognizer& e) {
    try {
      factory.create({e}, *leg.data, Units::meters);
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    // A create() that succeeds gives this text, so a missing error shows up as a readable mismatch
    // with the expected message.
    return std::string("no error");
  };
  // The first entry lacks both the origin and the rule and reports the origin, so the origin is
  // looked up first. The second entry supplies one and gets as far as the rule.
  EXPECT_EQ(message(entry("dt", Config::Recognizer_type::complex)), "Origin parameter was not found");
  EXPECT_EQ(message(entry("dt", Config::Recognizer_type::complex, "", {{P::origin, "x"}})), "Recognizer rule is empty");
  // The entry names no distance threshold, yet the unit still matters: the default distance has to
  // be converted as well, and hours cannot hold it.
  EXPECT_THROW(factory.create({entry("dt", Config::Recognizer_type::complex, "@Left", {{P::origin, "x"}})}, *leg.data,
                              Units::hours),
               std::invalid_argument);
  // The trailing And has no right operand. Such a syntax error ends create() itself, unlike the
  // unknown fact below, which shows only when the recognizer is asked to start.
  EXPECT_THROW(factory.create({entry("s", Config::Recognizer_type::simple, "@Left And")}, *leg.data, Units::meters),
               std::runtime_error);
  // An unknown fact compiles to nothing: built, but it never starts.
  const auto list = factory.create({entry("s", Config::Recognizer_type::simple, "@Nope")}, *leg.data, Units::meters);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_FALSE(list[0].second->start(*leg.data));
}

TEST(Recognizers_factory_test, turn_entries_and_their_parameters) {
  using P = Config::Recognizer_parameter;
  Leg leg(2);
  const Recognizers_factory factory;
  // Seven entries give five recognizers, so the indexes below are shifted. The first fork and the
  // first U-turn entry are dropped for their missing parameters, which puts the second fork at 0,
  // the double turns at 1 and 2, the turning arc at 3 and the complete U-turn at 4. A double turn
  // without its origin would throw instead of being dropped.
  const auto list =
      factory.create({entry("fork", Config::Recognizer_type::fork, "", {{P::fact_class_change, "ClassChange"}}),
                      entry("fork", Config::Recognizer_type::fork, "", {{P::fact_intersection, "Intersection"}}),
                      entry("complex", Config::Recognizer_type::complex, "@Intersection", {{P::origin, "Second"}}),
                      entry("complex", Config::Recognizer_type::complex, "@Intersection",
                            {{P::origin, ""}, {P::distance_threshold, "0.1"}}),
                      entry("arc", Config::Recognizer_type::turning_arc),
                      entry("uturn", Config::Recognizer_type::u_turn, "",
                            {{P::fact_class_change, "ClassChange"}, {P::connection_threshold, "0.031"}}),
                      entry("uturn", Config::Recognizer_type::u_turn, "",
                            {{P::fact_class_change, "ClassChange"},
                             {P::connection_threshold, "0.031"},
                             {P::roundabout_threshold, "0.25"}})},
                     *leg.data, Units::meters);
  ASSERT_EQ(list.size(), 5u);  // a fork needs its intersection fact, a U-turn all three parameters
  EXPECT_EQ(dynamic_cast<Fork_recognizer&>(*list[0].second).get_intersection_fact_id(), "Intersection");
  const auto& complex = dynamic_cast<Double_turn_recognizer&>(*list[1].second);
  // Without a parameter the limit is 0.04 miles, about 64.4 m. The next entry sets "0.1" and gets
  // 160.9344 m, so the parameter replaces the default and is read in miles too.
  EXPECT_NEAR(complex.get_distance_threshold(), 0.04 * 1609.344, 1e-9);  // the default, in meters
  EXPECT_EQ(complex.get_origin(), "Second");
  EXPECT_TRUE(complex.is_compiled());
  EXPECT_NEAR(dynamic_cast<Double_turn_recognizer&>(*list[2].second).get_distance_threshold(), 160.9344, 1e-9);
  EXPECT_EQ(list[3].first, Config::Recognizer_type::turning_arc);
  EXPECT_EQ(list[3].second->get_recognizer_type(), Recognition_result::Recognizer_type::turning_arc);
  const auto& uturn = dynamic_cast<UTurn_recognizer&>(*list[4].second);
  EXPECT_EQ(uturn.get_class_change_fact_id(), "ClassChange");
  // Both U-turn limits are converted separately: 0.031 miles is about 49.9 m for the connection
  // and 0.25 miles is 402.336 m for the roundabout. Swapping the two parameters would fail here.
  EXPECT_NEAR(uturn.get_connection_threshold(), 0.031 * 1609.344, 1e-9);
  EXPECT_NEAR(uturn.get_roundabout_threshold(), 0.25 * 1609.344, 1e-9);
  // All three parameters are present, so the entry is not dropped as incomplete and the conversion
  // to minutes is what fails.
  EXPECT_THROW(
      factory.create(
          {entry("uturn", Config::Recognizer_type::u_turn, "",
                 {{P::fact_class_change, "C"}, {P::connection_threshold, "1"}, {P::roundabout_threshold, "1"}})},
          *leg.data, Units::minutes),
      std::invalid_argument);
}

TEST(Recognizers_factory_test, passage_entries) {
  using P = Config::Recognizer_parameter;
  using Type = Recognition_result::Recognizer_type;
  Leg leg(2);
  const Recognizers_factory factory;
  // With minutes as the unit, an entry that converted a distance would throw, as the U-turn does
  // in the test above. The second door entry names no building attribute and is still built,
  // unlike a fork without its intersection fact.
  const auto list = factory.create(
      {entry("restriction", Config::Recognizer_type::restriction_violation),
       entry("door", Config::Recognizer_type::area_passage, "", {{P::building_name_attribute, "Hall"}}),
       entry("door", Config::Recognizer_type::area_passage), entry("elevation", Config::Recognizer_type::elevation),
       entry("zone", Config::Recognizer_type::time_zone)},
      *leg.data, Units::minutes);  // none of them reads a threshold
  ASSERT_EQ(list.size(), 5u);
  const Type types[] = {Type::restriction, Type::door_transition, Type::door_transition, Type::elevation,
                        Type::time_zone};
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].second->get_recognizer_type(), types[i]);
  EXPECT_EQ(dynamic_cast<Door_transition_recognizer&>(*list[1].second).get_building_key_name(), "Hall");
  EXPECT_EQ(dynamic_cast<Door_transition_recognizer&>(*list[2].second).get_building_key_name(), "");
}

// --- stop recognizer

TEST(Stop_recognizer_test, stops_at_both_ends_and_their_sides) {
  // One leg with its stops and the results expected for them. The stops are listed by the record
  // they lie on, while their types and sides are keyed by stop index, as the STOP_TYPE and
  // STOP_SIDE keys are.
  struct Case {
    const char* name;
    int count;
    std::map<int, std::vector<int>> stops;      // by record
    std::map<int, int> types, sides;            // by stop
    std::vector<std::vector<double>> expected;  // record, fraction, type, stop bits, side, stop
  };
  // The first stop of a leg gives a result at fraction 0 of its record, the last one at fraction
  // 1, even when both lie on the same record. In the stop bits a departure has 2, plus 1 when the
  // route begins there (3), and an arrival has 8, plus 4 when the route ends there (12). Stops
  // without a side value report side 0.
  const Case cases[] = {
      {"one record, route ends",
       1,
       {{0, {0, 1}}},
       {{0, 0}, {1, 2}},
       {{0, 1}, {1, 2}},
       {{0, 0.0, 1, 3, 1, 0}, {0, 1.0, 5, 12, 2, 1}}},
      {"intermediate to last",
       3,
       {{0, {3}}, {2, {4}}},
       {{3, 1}, {4, 2}},
       {{3, 2}, {4, 1}},
       {{0, 0.0, 4, 2, 2, 3}, {2, 1.0, 5, 12, 1, 4}}},
      {"first to intermediate",
       3,
       {{0, {0}}, {2, {1}}},
       {{0, 0}, {1, 1}},
       {},
       {{0, 0.0, 1, 3, 0, 0}, {2, 1.0, 2, 8, 0, 1}}},
      {"one record between intermediates",
       1,
       {{0, {1, 2}}},
       {{1, 1}, {2, 1}},
       {},
       {{0, 0.0, 4, 2, 0, 1}, {0, 1.0, 2, 8, 0, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(c.count, {"STOP_ARRIVE_TIME", "STOP_DEPART_TIME"});
    leg.key("STOPS").lists = c.stops;
    leg.key("STOP_TYPE").stop_ints = c.types;
    leg.key("STOP_SIDE").stop_ints = c.sides;
    Stop_recognizer recognizer("stop");
    const auto all = flatten(leg.run(recognizer));
    // The counts must agree before the loop, because each result is compared with the expected row
    // of the same index.
    ASSERT_EQ(all.size(), c.expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      // The rows are doubles only because of the fraction in the second column. The other columns
      // hold small whole numbers, which a double stores exactly, so the casts back to int lose
      // nothing.
      const auto& e = c.expected[i];
      EXPECT_EQ(all[i]->start, Recognition_result::Position(static_cast<int>(e[0]), e[1]));
      // The recognizer marks a stop as a point, with its end equal to its start. Stretching
      // results along the route is left to the launcher.
      EXPECT_EQ(all[i]->end, all[i]->start);
      EXPECT_EQ(static_cast<int>(all[i]->type), static_cast<int>(e[2]));
      EXPECT_EQ(extra_int(*all[i], Extra::stop_type), static_cast<int>(e[3]));
      EXPECT_EQ(extra_int(*all[i], Extra::stop_side), static_cast<int>(e[4]));
      EXPECT_EQ(extra_int(*all[i], Extra::stop_index), static_cast<int>(e[5]));
      EXPECT_EQ(extra_int(*all[i], Extra::maneuver_record), static_cast<int>(e[0]));
      EXPECT_EQ(extra_int(*all[i], Extra::recognizer_type), 8);
      EXPECT_TRUE(all[i]->is_from(recognizer.get_id(), "stop"));
    }
  }
}

TEST(Stop_recognizer_test, depart_takes_depart_time_arrive_takes_arrive_time) {
  Leg leg(2, {"STOP_ARRIVE_TIME", "STOP_DEPART_TIME"});
  leg.key("STOPS").lists = {{0, {3}}, {1, {4}}};
  leg.key("STOP_TYPE").stop_ints = {{3, 1}, {4, 2}};
  const auto depart = Common::Date_time::from_unix_milliseconds(1000),
             arrive = Common::Date_time::from_unix_milliseconds(5000);
  // Stop 3 has both times, 1000 ms for departing and 3000 ms for arriving. The leg leaves from it,
  // so its result must carry 1000, although the field that holds it is called arrive_time. Stop 4,
  // where the leg ends, carries its arrival of 5000.
  leg.key("STOP_DEPART_TIME").stop_times[3] = depart;
  leg.key("STOP_ARRIVE_TIME").stop_times[3] = Common::Date_time::from_unix_milliseconds(3000);
  leg.key("STOP_ARRIVE_TIME").stop_times[4] = arrive;
  Stop_recognizer recognizer("stop");
  const auto all = flatten(leg.run(recognizer));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->arrive_time, depart);
  EXPECT_EQ(all[1]->arrive_time, arrive);
}

// --- departure recognizer

TEST(Depart_recognizer_test, kinds_and_connection_roads) {
  // One departure from a leg of five records. The stop index, the length already travelled and the
  // junctions where the fact holds are the inputs; the threshold limits how far ahead a connection
  // road is looked for.
  struct Case {
    const char* name;
    int first_stop;
    double cumulative;
    double threshold;
    std::set<std::pair<int, int>> intersections;
    int type, department, cross;  // cross: min() when not set
  };
  // The value extra_int gives when a result lacks the datum, so a case can expect a missing cross
  // record with the same comparison as a present one.
  const int none = std::numeric_limits<int>::min();
  // A departure counts as continued (type 9, department 2) only from an intermediate stop with
  // length behind it: stop 0 with 12.5 and stop 3 with 0 both stay at 8 and 1. The junction
  // between records 1 and 2 is reached with a threshold of 20.0 but not with 19.9. A threshold of
  // 0 turns the search off even for the first junction, and the pair (4, 5) names a record that a
  // leg of five does not have.
  const Case cases[] = {
      {"route start", 0, 12.5, 100.0, {{1, 2}}, 8, 1, 2},
      {"continued after 12.5", 3, 12.5, 100.0, {{1, 2}}, 9, 2, 2},
      {"intermediate at length 0", 3, 0.0, 100.0, {}, 8, 1, none},
      {"intersection within threshold, own length counted", 0, 0, 20.0, {{1, 2}}, 8, 1, 2},
      {"intersection beyond threshold", 0, 0, 19.9, {{1, 2}}, 8, 1, none},
      {"threshold 0", 0, 0, 0.0, {{0, 1}}, 8, 1, none},
      {"intersection at the last junction", 0, 0, 100.0, {{3, 4}}, 8, 1, 4},
      {"no intersection before the last record", 0, 0, 100.0, {{4, 5}}, 8, 1, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(5);
    leg.key("STOPS").lists = {{0, {c.first_stop}}, {4, {c.first_stop + 1}}};
    leg.key("CUMULATIVE_LENGTH").doubles[0] = c.cumulative;
    leg.key("Intersection").facts = c.intersections;
    leg.key("FROMAZIMUTH").doubles[0] = 45.0;
    Depart_recognizer recognizer("depart", "Intersection", c.threshold);
    const auto& groups = leg.run(recognizer);
    const auto all = flatten(groups);
    ASSERT_EQ(all.size(), 1u);
    // Flattening loses the record a result belongs to, so the group is checked separately: the
    // departure has to lie in the group of record 0.
    ASSERT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(static_cast<int>(all[0]->type), c.type);
    EXPECT_EQ(extra_int(*all[0], Extra::department_type), c.department);
    EXPECT_EQ(extra_int(*all[0], Extra::cross_record), c.cross);
    EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), 0);
    EXPECT_EQ(all[0]->maneuver_type, static_cast<int>(Route_result::Direction_maneuver_type::straight));
    EXPECT_EQ(all[0]->depart_bearing, 45.0);
    EXPECT_EQ(extra_int(*all[0], Extra::recognizer_type), 1);
  }
}

// The departure is at the first record that covers some of its edge.
TEST(Depart_recognizer_test, first_valid_edge_and_empty_one_record_runs) {
  struct Case {
    const char* name;
    int count;
    std::set<int> no_edge, no_length;
    int record;  // -1: no departure
  };
  const Case cases[] = {
      {"after two records without an edge", 4, {0, 1}, {}, 2},
      {"after a piece of no length (a stop on a junction)", 3, {}, {0}, 1},
      {"one record of no length", 1, {}, {0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(c.count);
    // With a single record both stops must share one list. The table is a map by record, and two
    // entries for record 0 in its initializer would keep just the first, leaving the leg without
    // its second stop.
    if (c.count == 1) {
      leg.key("STOPS").lists = {{0, {0, 1}}};
    } else {
      leg.key("STOPS").lists = {{0, {0}}, {c.count - 1, {1}}};
    }
    // Here the edge id is absent altogether, while the protocol test uses a negative one. Both
    // make the record no valid edge, so with records 0 and 1 erased the departure moves on to
    // record 2.
    for (const int r : c.no_edge) leg.key("EID").longs.erase(r);
    for (const int r : c.no_length) leg.key("POSITION_DIFFERENCE").doubles[r] = 0.0;
    Depart_recognizer recognizer("depart", "Intersection", 1.0);
    const auto all = flatten(leg.run(recognizer));
    // When no record qualifies, the recognizer gives no result at all, not a departure with a
    // placeholder position. The rest of the loop body reads the first result and must be skipped.
    if (c.record < 0) {
      EXPECT_TRUE(all.empty());
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->start, Recognition_result::Position(c.record, 0.0));
    EXPECT_EQ(extra_int(*all[0], Extra::maneuver_record), c.record);
  }
}

// --- rule-based recognizer: a left turn, a U-turn and an event

TEST(Rule_based_recognizer_test, turns_by_rule_at_valid_edges) {
  // A fact holds for a pair of neighbouring records and the result starts at the second: the pair
  // (1, 2) gives a turn at record 2.
  Leg leg(6);
  leg.key("TURNANGLE").doubles = {{2, 270.0}, {4, 180.0}, {5, 270.0}};
  leg.key("Left").facts = {{1, 2}, {4, 5}, {0, 1}};
  leg.key("UTurn").facts = {{3, 4}};
  // The zero length suppresses the left turn from record 4 into record 5. The U-turn from 3 into 4
  // is still found, because the record before the junction has a length; the length of the record
  // it leads into does not prevent it.
  leg.key("POSITION_DIFFERENCE").doubles[4] = 0.0;  // no maneuver after a point record
  Rule_based_recognizer left("left", "@Left", *leg.data, Result_type::maneuver);
  Rule_based_recognizer u_turn("uturn", "@UTurn", *leg.data, Result_type::event);
  ASSERT_TRUE(left.is_compiled());
  const auto lefts = flatten(leg.run(left));
  ASSERT_EQ(lefts.size(), 2u);  // records 2 and 1 (after record 0)
  EXPECT_EQ(lefts[0]->start, Recognition_result::Position(1, 0.0));
  EXPECT_EQ(lefts[1]->start, Recognition_result::Position(2, 0.0));
  EXPECT_EQ(lefts[1]->end, lefts[1]->start);
  EXPECT_EQ(lefts[1]->turn_angle, 270.0);
  EXPECT_EQ(lefts[1]->type, Result_type::maneuver);
  EXPECT_EQ(extra_int(*lefts[1], Extra::cross_record), 2);
  EXPECT_EQ(extra_int(*lefts[1], Extra::maneuver_record), 2);
  EXPECT_EQ(extra_int(*lefts[1], Extra::recognizer_type), 6);
  // The same leg serves a second recognizer. The result type given to its constructor is passed on
  // to the result, so the rule decides where something is found and the type what it is reported
  // as.
  const auto u_turns = flatten(leg.run(u_turn));
  ASSERT_EQ(u_turns.size(), 1u);
  EXPECT_EQ(u_turns[0]->start, Recognition_result::Position(4, 0.0));
  EXPECT_EQ(u_turns[0]->turn_angle, 180.0);
  EXPECT_EQ(u_turns[0]->type, Result_type::event);
}

// --- sequence recognizer

TEST(Sequence_recognizer_test, ramp_runs) {
  // Neighbouring ramp records form one result from the start of the first to the end of the last.
  // The maneuver record is the one after the run, 7 for the run 3 to 6. A run that reaches record
  // 9 of ten has no successor and uses 9 itself. Record 3, which is no ramp, splits 1, 2 and 4
  // into two results, the second of a single record.
  struct Case {
    const char* name;
    std::vector<int> ramps;
    std::vector<std::vector<int>> expected;  // start, end, sequence end, maneuver record
  };
  const Case cases[] = {
      {"inside", {3, 4, 5, 6}, {{3, 6, 6, 7}}},
      {"to the last record", {8, 9}, {{8, 9, 9, 9}}},
      {"two runs", {1, 2, 4}, {{1, 2, 2, 3}, {4, 4, 4, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(10);
    for (int r : c.ramps) leg.key("ROADGROUP").ints[r] = static_cast<int>(Recognition_data::Road_class::ramp);
    Sequence_recognizer recognizer("ramp", Recognition_data::Road_class::ramp);
    const auto all = flatten(leg.run(recognizer));
    ASSERT_EQ(all.size(), c.expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(all[i]->start, Recognition_result::Position(c.expected[i][0], 0.0));
      EXPECT_EQ(all[i]->end, Recognition_result::Position(c.expected[i][1], 1.0));
      EXPECT_EQ(extra_int(*all[i], Extra::sequence_end_record), c.expected[i][2]);
      EXPECT_EQ(extra_int(*all[i], Extra::maneuver_record), c.expected[i][3]);
    }
  }
}

TEST(Sequence_recognizer_test, starts_on_valid_edges_only_and_needs_road_classes) {
  Leg leg(4);
  // All records from 1 to 3 have the ramp class, so the one result from 2 to 3 is due to the
  // missing edge ids alone.
  for (int r = 1; r < 4; ++r) leg.key("ROADGROUP").ints[r] = static_cast<int>(Recognition_data::Road_class::ramp);
  leg.key("EID").longs.erase(1);  // a ramp that is no edge starts nothing...
  leg.key("EID").longs.erase(3);  // ...but extends an open run
  Sequence_recognizer recognizer("ramp", Recognition_data::Road_class::ramp);
  const auto all = flatten(leg.run(recognizer));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->start, Recognition_result::Position(2, 0.0));
  EXPECT_EQ(all[0]->end, Recognition_result::Position(3, 1.0));

  // This data offers the record count and nothing else, so it is the absent road classes that make
  // start() refuse. The recognizer has already run over a full leg, which shows that an earlier
  // start does not carry over to new data.
  Table_evaluator records("RECORDS_COUNT");
  std::vector<Recognition_data::Evaluator_reference> only{records};
  const Recognition_data data(only, {}, {});
  EXPECT_FALSE(recognizer.start(data));
}

// --- launcher

// Appends scripted results (type, start) at given records.
class Scripted_recognizer : public Maneuver_recognizer {
 public:
  using Script = std::map<int, std::vector<std::pair<Result_type, Recognition_result::Position>>>;
  // The script maps a record to the results to append there, in the given order. With starts false
  // the recognizer refuses every start, which stands for one whose keys the leg lacks.
  Scripted_recognizer(Script script, bool starts)
      : Maneuver_recognizer("scripted", Recognition_result::Recognizer_type::rule_based),
        script_(std::move(script)),
        starts_(starts) {}
  // The flag is tested first, so a refused start never reaches the base class and leaves no
  // started state behind.
  bool start(const Recognition_data& data) override { return starts_ && Maneuver_recognizer::start(data); }
  bool recognize_at(int record, const Recognition_data&, Results& results) override {
    const auto found = script_.find(record);
    if (found == script_.end()) return false;
    for (const auto& item : found->second) {
      results.push_back(make_result_(item.first));
      // Start and end are set to the same position, so any longer extent seen in a test was made
      // by the launcher.
      results.back()->set_position(item.second, item.second);
    }
    return true;
  }

 private:
  const Script script_;
  const bool starts_;
};

// The launcher over scripted recognizers: a style whose single stop entry is
// replaced by the scripted one.
struct Scripted_launch {
  // The order matters: set_style builds the recognizer list from the stop entry, and only then is
  // there a front element to replace. The evaluator must be named "scripted" like the recognizer,
  // or the launcher would drop its results. The recognizer is shared with the launcher so that a
  // test can look at its state after a run.
  Scripted_launch(int count, Scripted_recognizer::Script script, bool starts = true) : leg(count) {
    style.recognizers.push_back(entry("stop", Config::Recognizer_type::stop));
    style.evaluators.push_back(keeping_evaluator("scripted"));
    launcher.set_style(style, *leg.data, Units::meters);
    recognizer = std::make_shared<Scripted_recognizer>(std::move(script), starts);
    // The list is the launcher's own; swapping a recognizer in keeps the
    // factory out of these cases.
    const_cast<Recognizers_factory::Recognizer_list&>(launcher.get_recognizers()).front().second = recognizer;
  }
  Leg leg;
  Config::Style style;
  Recognition_launcher launcher;
  std::shared_ptr<Scripted_recognizer> recognizer;
  Recognition_launcher::Result_groups groups;
};

TEST(Recognition_launcher_test, links_ends_to_the_next_start) {
  using P = Recognition_result::Position;
  struct Case {
    const char* name;
    int count;
    Scripted_recognizer::Script script;
    std::vector<std::pair<P, P>> expected;  // in record and group order
  };
  // A drive lasts until the next one begins, the last one until the end of the leg. A next start
  // at (5, 0.0) ends the one before at (4, 1.0), the same place written on the earlier record,
  // while a start at (5, 0.3) ends it at (5, 0.3). In the last case the maneuver from record 1
  // runs past the event and the depart on record 2 to (3, 1.0).
  const Case cases[] = {
      {"one record", 1, {{0, {{Result_type::maneuver, {0, 0.0}}}}}, {{{0, 0.0}, {0, 1.0}}}},
      {"two maneuvers",
       7,
       {{2, {{Result_type::maneuver, {2, 0.0}}}}, {5, {{Result_type::maneuver, {5, 0.0}}}}},
       {{{2, 0.0}, {4, 1.0}}, {{5, 0.0}, {6, 1.0}}}},
      {"inside a record",
       7,
       {{2, {{Result_type::maneuver, {2, 0.0}}}}, {5, {{Result_type::maneuver, {5, 0.3}}}}},
       {{{2, 0.0}, {5, 0.3}}, {{5, 0.3}, {6, 1.0}}}},
      {"event and depart keep their ends",
       4,
       {{0, {{Result_type::department_start, {0, 0.0}}}},
        {1, {{Result_type::maneuver, {1, 0.0}}}},
        {2, {{Result_type::event, {2, 0.0}}, {Result_type::depart, {2, 0.5}}}}},
       {{{0, 0.0}, {0, 1.0}}, {{1, 0.0}, {3, 1.0}}, {{2, 0.0}, {2, 0.0}}, {{2, 0.5}, {2, 0.5}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted_launch launch(c.count, c.script);
    launch.launcher.execute(*launch.leg.data, launch.groups);
    // There is one group for each record of the leg, including records where nothing was
    // recognized, so a group's index is its record number.
    ASSERT_EQ(launch.groups.size(), static_cast<std::size_t>(c.count));
    const auto all = flatten(launch.groups);
    ASSERT_EQ(all.size(), c.expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      EXPECT_EQ(all[i]->start, c.expected[i].first) << i;
      EXPECT_EQ(all[i]->end, c.expected[i].second) << i;
    }
    EXPECT_FALSE(launch.recognizer->is_started());
  }
  // The script lists the three results in exactly the reverse of the expected order, so keeping
  // the order of arrival would fail all but the middle check.
  Scripted_launch sorted(
      2,
      {{1,
        {{Result_type::arrive, {1, 1.0}}, {Result_type::door_transition, {1, 1.0}}, {Result_type::depart, {1, 1.0}}}}});
  // At one start position: depart from a stop, door transition, arrival.
  sorted.launcher.execute(*sorted.leg.data, sorted.groups);
  ASSERT_EQ(sorted.groups[1].size(), 3u);
  EXPECT_EQ(sorted.groups[1][0]->type, Result_type::depart);
  EXPECT_EQ(sorted.groups[1][1]->type, Result_type::door_transition);
  EXPECT_EQ(sorted.groups[1][2]->type, Result_type::arrive);
}

// A record that covers none of its edge (where a stop on a junction meets
// its edge) begins no drive; its stops and events stay.
TEST(Recognition_launcher_test, no_drive_begins_on_a_record_of_no_length) {
  using P = Recognition_result::Position;
  // Of the four scripted results only the maneuver on record 2 is dropped. If it were still
  // counted as the next start, the departure would end at (1, 1.0) instead of (2, 1.0).
  Scripted_launch launch(
      3, {{0, {{Result_type::department_start, {0, 0.0}}}},
          {2, {{Result_type::maneuver, {2, 0.0}}, {Result_type::event, {2, 0.0}}, {Result_type::end_stop, {2, 1.0}}}}});
  launch.leg.key("POSITION_DIFFERENCE").doubles[2] = 0.0;
  launch.launcher.execute(*launch.leg.data, launch.groups);
  const auto all = flatten(launch.groups);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->type, Result_type::department_start);
  EXPECT_EQ(all[0]->end, P(2, 1.0));  // the drive reaches the stop
  EXPECT_EQ(all[1]->type, Result_type::event);
  EXPECT_EQ(all[2]->type, Result_type::end_stop);
}

TEST(Recognition_launcher_test, nothing_started_gives_no_groups) {
  Scripted_launch launch(3, {{0, {{Result_type::maneuver, {0, 0.0}}}}}, false);
  // The caller's groups begin with an old result. A run in which no recognizer starts still has to
  // clear them, otherwise directions from an earlier leg would be taken for this one's.
  launch.groups.resize(2);
  launch.groups[0].push_back(std::make_unique<Recognition_result>("old", Result_type::maneuver));
  launch.launcher.execute(*launch.leg.data, launch.groups);
  EXPECT_TRUE(launch.groups.empty());
  // A launcher that was never given a style has no recognizers and follows the same rule: no error
  // and no groups.
  Recognition_launcher unconfigured;
  Leg leg(2);
  unconfigured.execute(*leg.data, launch.groups);
  EXPECT_TRUE(launch.groups.empty());
}

// A recognizer that fails at one record, after recognizing at the others.
class Failing_recognizer : public Maneuver_recognizer {
 public:
  // The failing record is chosen by the test so that the error comes in the middle of a run, after
  // results have already been made.
  explicit Failing_recognizer(int failing_record)
      : Maneuver_recognizer("failing", Recognition_result::Recognizer_type::rule_based),
        failing_record_(failing_record) {}
  bool recognize_at(int record, const Recognition_data&, Results& results) override {
    if (record == failing_record_) throw std::runtime_error("recognizer failure");
    results.push_back(make_result_(Result_type::maneuver));
    results.back()->set_position({record, 0.0}, {record, 0.0});
    return true;
  }

 private:
  const int failing_record_;
};

// A run that a recognizer ends with an error leaves no recognizer started;
// the next run starts them afresh and the error reaches the caller.
TEST(Recognition_launcher_test, failing_recognizer_leaves_none_started) {
  // The failure comes at record 2 of 4, when both recognizers are started and records 0 and 1 have
  // given results, so the launcher has real state to undo.
  Scripted_launch launch(4, {{0, {{Result_type::maneuver, {0, 0.0}}}}});
  auto failing = std::make_shared<Failing_recognizer>(2);
  auto& list = const_cast<Recognizers_factory::Recognizer_list&>(launch.launcher.get_recognizers());
  list.emplace_back(Config::Recognizer_type::simple, failing);
  // The size of 1 serves as a mark: a completed run would leave four groups and a cleared list
  // none, so finding 1 afterwards shows that the failed run never wrote to the caller's groups.
  launch.groups.resize(1);
  EXPECT_THROW(launch.launcher.execute(*launch.leg.data, launch.groups), std::runtime_error);
  EXPECT_FALSE(launch.recognizer->is_started());
  EXPECT_FALSE(failing->is_started());
  EXPECT_EQ(failing->get_records_count(), 0);
  EXPECT_EQ(launch.groups.size(), 1u);  // the caller's list untouched
  // Without the failing entry the same launcher must run normally. This also shows that the
  // scripted recognizer can be started again after the aborted run.
  list.pop_back();
  launch.launcher.execute(*launch.leg.data, launch.groups);
  EXPECT_EQ(flatten(launch.groups).size(), 1u);
}

// A style that fails to configure leaves the launcher as the last good
// style made it: the same recognizers, conflict rules and evaluators.
TEST(Recognition_launcher_test, failed_style_keeps_the_old_configuration) {
  Leg leg(2);
  leg.key("STOPS").lists = {{0, {0}}, {1, {1}}};
  leg.key("STOP_TYPE").stop_ints = {{0, 0}, {1, 2}};
  // The stop entry and its evaluator; a failing style drops the evaluator
  // (taking the style would then drop every result) and adds what fails:
  // a double turn entry without origin (the recognizers fail), or a
  // conflict threshold given in a unit of time (the conflict rules fail
  // after the recognizers were made).
  enum class Failure { none, no_origin, conflict_threshold };
  // Makes a style that is either good or has exactly one fault. Each call returns a new object, so
  // the styles do not influence each other.
  const auto style = [](Failure failure) {
    auto made = std::make_unique<Config::Style>();
    made->recognizers.push_back(entry("stops", Config::Recognizer_type::stop));
    if (failure == Failure::none) made->evaluators.push_back(keeping_evaluator("stops"));
    if (failure == Failure::no_origin)
      made->recognizers.push_back(entry("dt", Config::Recognizer_type::complex, "@Left"));
    if (failure == Failure::conflict_threshold)
      made->conflicts.emplace_back("stops", "stops", Config::Conflict_resolve_action::restrict, 1, "", "", 1.0);
    return made;
  };
  Recognition_launcher launcher;
  launcher.set_style(*style(Failure::none), *leg.data, Units::meters);
  // This is a copy of the list, not a reference. Its shared pointers keep the first recognizers
  // alive, so a replacement could not be given the same address, and comparing pointers later
  // tells reliably whether the object is the same one.
  const auto before = launcher.get_recognizers();
  Recognition_launcher::Result_groups groups;
  launcher.execute(*leg.data, groups);
  const std::size_t results = flatten(groups).size();
  ASSERT_EQ(results, 2u);

  const auto no_origin = style(Failure::no_origin);
  const auto conflict_threshold = style(Failure::conflict_threshold);
  // Each style is paired with the unit that brings out its own fault. In meters the first fails
  // only for its missing origin. The second needs minutes, and its stop entry reads no distance,
  // so the failure comes from the conflict threshold.
  const std::pair<const Config::Style*, Units> failing[] = {{no_origin.get(), Units::meters},
                                                            {conflict_threshold.get(), Units::minutes}};
  for (const auto& f : failing) {
    EXPECT_THROW(launcher.set_style(*f.first, *leg.data, f.second), std::exception);
    ASSERT_EQ(launcher.get_recognizers().size(), before.size());
    // The recognizers must be the same objects, not equal ones built again. The run that follows
    // covers the evaluators: with those of the failed style, no result would be left of the two.
    EXPECT_EQ(launcher.get_recognizers().front().second, before.front().second);
    launcher.execute(*leg.data, groups);
    EXPECT_EQ(flatten(groups).size(), results);
  }
}

// A left turn between its stops, from the style's entries to linked groups.
TEST(Recognition_launcher_test, left_turn_between_stops_on_their_sides) {
  // Four records with the left turn from record 1 into record 2. The departure then covers records
  // 0 and 1 and the turn covers records 2 and 3, so the two drives together fill the leg without a
  // gap.
  Leg leg(4);
  leg.key("STOPS").lists = {{0, {0}}, {3, {1}}};
  leg.key("STOP_TYPE").stop_ints = {{0, 0}, {1, 2}};
  leg.key("STOP_SIDE").stop_ints = {{0, 1}, {1, 2}};  // leaves on the left, arrives on the right
  leg.key("Left").facts = {{1, 2}};
  leg.key("TURNANGLE").doubles[2] = 270.0;
  Config::Style style;
  style.recognizers.push_back(entry("stops", Config::Recognizer_type::stop));
  style.recognizers.push_back(entry("left", Config::Recognizer_type::simple, "@Left"));
  style.recognizers.push_back(entry("depart", Config::Recognizer_type::depart, "",
                                    {{Config::Recognizer_parameter::fact_connection_road, "Intersection"}}));
  // Each recognizer id needs its own evaluator; an id left out here would make its results vanish
  // from the groups even though they were recognized.
  for (const char* id : {"stops", "left", "depart"}) style.evaluators.push_back(keeping_evaluator(id));
  Recognition_launcher launcher;
  launcher.set_style(style, *leg.data, Units::meters);
  ASSERT_EQ(launcher.get_recognizers().size(), 3u);
  Recognition_launcher::Result_groups groups;
  launcher.execute(*leg.data, groups);
  ASSERT_EQ(groups.size(), 4u);
  ASSERT_EQ(groups[0].size(), 2u);
  // Both results start at (0, 0.0). The stop comes before the departure.
  EXPECT_EQ(groups[0][0]->type, Result_type::start_stop);
  EXPECT_EQ(extra_int(*groups[0][0], Extra::stop_side), 1);
  EXPECT_EQ(groups[0][1]->type, Result_type::department_start);
  EXPECT_EQ(groups[0][1]->end, Recognition_result::Position(1, 1.0));  // up to the turn
  ASSERT_EQ(groups[2].size(), 1u);
  EXPECT_EQ(groups[2][0]->turn_angle, 270.0);
  EXPECT_EQ(groups[2][0]->string_id, "left");  // evaluated
  EXPECT_EQ(groups[2][0]->end, Recognition_result::Position(3, 1.0));
  ASSERT_EQ(groups[3].size(), 1u);
  EXPECT_EQ(groups[3][0]->type, Result_type::end_stop);
  EXPECT_EQ(extra_int(*groups[3][0], Extra::stop_side), 2);
}

// Every built-in style configures the launcher over a leg whatever of its
// recognizers, facts and keys exist, and describes the leg's stops with its
// own texts.
TEST(Recognition_launcher_test, built_in_styles_run) {
  // Each style is paired with the text id its starting stop must get. The three ids differ, so a
  // launcher that took another style's texts would be noticed.
  const std::pair<const char*, const char*> styles[] = {
      {"ZA Duruzed", "ManeuverHeader"}, {"DE Revidavozo", "mobManeuverHeader"}, {"ZE Videdi", "campusManeuverHeader"}};
  for (const auto& row : styles) {
    SCOPED_TRACE(row.first);
    const auto style = Config::create_by_id(row.first);
    ASSERT_NE(style, nullptr);
    Leg leg(4);
    leg.key("STOPS").lists = {{0, {0}}, {3, {1}}};
    leg.key("STOP_TYPE").stop_ints = {{0, 0}, {1, 2}};
    Recognition_launcher launcher;
    // The leg offers only what Leg sets up by default plus two stops. Entries whose keys or facts
    // are absent must neither stop the configuration nor the run.
    ASSERT_NO_THROW(launcher.set_style(*style, *leg.data, Units::meters));
    Recognition_launcher::Result_groups groups;
    ASSERT_NO_THROW(launcher.execute(*leg.data, groups));
    ASSERT_EQ(groups.size(), 4u);
    ASSERT_FALSE(groups[0].empty());
    EXPECT_EQ(groups[0][0]->type, Result_type::start_stop);
    EXPECT_EQ(groups[0][0]->string_id, row.second);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
