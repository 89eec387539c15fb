// The simple evaluators over a leg of the generated network: record fields,
// road class, restrictions, stops and their sides and types, the change of
// height, and the facts.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/directions/recognition/fact_evaluators.h"
#include "routing/directions/recognition/record_evaluators.h"
#include "routing/directions/recognition/stop_evaluators.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using Field_value_type = Geodatabase::Value_type;

// Answers the queries the evaluators under test ask of their peers.
class Peer_evaluator : public Evaluator_observer {
 public:
  Peer_evaluator(const std::string& key, Field_value_type type) : Evaluator_observer(key, type) {}
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_stop_info;
  // An index outside the filled vector throws std::out_of_range, so a query for a record the test
  // did not set up fails at once. The using declarations above keep the base's other overloads
  // visible, which these overrides would otherwise hide.
  void get_edge_info(int record, int& out) override { out = ints.at(static_cast<std::size_t>(record)); }
  void get_edge_info(int record, long long& out) override { out = ids.at(static_cast<std::size_t>(record)); }
  void get_edge_info(int record, std::shared_ptr<Geometry::Polyline>& out) override {
    out = shapes.at(static_cast<std::size_t>(record));
  }
  void get_stop_info(int stop, double& out) override { out = 10.0 * stop; }

  std::vector<int> ints;
  std::vector<long long> ids;
  std::vector<std::shared_ptr<Geometry::Polyline>> shapes;
};

class Simple_evaluators_test : public testing::Test {
 protected:
  Simple_evaluators_test() : view_(net_.network, 3), traversal_(view_) {
    // Record 0 along the row street, record 1 without an edge, record 2
    // against it.
    add_record(Route_test::row_street_edge(view_, net_, 10.0, true), 0.25, 1.0, {0, 11}, {1, 21}, 100);
    // An eid of -1 marks a record without an edge. Its two positions still differ, so a difference
    // of 0 cannot come from the positions themselves.
    add_record(-1, 0.2, 0.7, {-1, -1}, {1, 22}, 101);
    add_record(Route_test::row_street_edge(view_, net_, 10.0, false), 0.0, 0.5, {0, 12}, {1, -1}, -1);
    // The three lists on this record have different contents, so an evaluator that mixed up the
    // edge, junction and turn queries would return the wrong names.
    traversal_.records[1].edge_restriction_names = {"Oneway"};
    traversal_.records[1].junction_restriction_names = {"NoTrucks", "Height"};
    traversal_.records[1].turn_restriction_names = {"NoLeft"};
    for (const char* name : {"Home", "Work", "Gym"}) {
      settings_.stops.emplace_back(name, std::make_shared<Geometry::Point>(0.0, 0.0));
    }
    settings_.stops[1].wait_time = 4.5;
  }

  void add_record(long long eid, double from, double to, View::Source_object edge_source,
                  View::Source_object junction_source, long long junction_eid) {
    Traversal_result::Traversal_result_record record;
    record.edge = {eid, from, to};
    record.edge_source = {edge_source, from, to};
    record.junction_source = junction_source;
    record.junction_eid = junction_eid;
    traversal_.records.push_back(record);
  }

  // first and last are the leg's two stops, and sequence is the order of the stops: 1, 2 and {0,
  // 1, 2} make the leg from stop 1 to stop 2.
  void update(Evaluators_manager::Observer_base& evaluator, unsigned first, unsigned last,
              const std::vector<int>& sequence) {
    evaluator.update({traversal_, settings_, first, last, sequence, 0.0, 0.0, false});
  }

  // Members are built in the order of declaration: the view needs the network and the traversal
  // needs the view, so these three must stay in this order.
  Route_test::Test_network net_;
  View view_;
  Traversal_result traversal_;
  Route_settings settings_;
};

// Value has to be named at the call, since it picks the get_edge_info overload. The value starts
// out zero or empty, which matters for an evaluator that appends to it.
template <class Value, class Evaluator>
Value edge_value(Evaluator& evaluator, int record) {
  Value value{};
  evaluator.get_edge_info(record, value);
  return value;
}

TEST_F(Simple_evaluators_test, record_fields) {
  Records_count_evaluator count;
  Sid_evaluator sid;
  Oid_evaluator oid;
  Eid_evaluator eid;
  Position_difference_evaluator difference;
  From_position_evaluator from;
  To_position_evaluator to;
  Violated_restrictions_evaluator restrictions;
  for (Evaluators_manager::Observer_base* e :
       std::vector<Evaluators_manager::Observer_base*>{&count, &sid, &oid, &eid, &difference, &from, &to,
                                                       &restrictions}) {
    update(*e, 0, 1, {0, 1});
  }
  EXPECT_EQ(count.get_key_name(), "RECORDS_COUNT");
  EXPECT_EQ(count.get_value_type(), Field_value_type::int32);
  int records = 0;
  count.get_table_info(records);
  EXPECT_EQ(records, 3);

  EXPECT_EQ(edge_value<int>(sid, 0), 0);
  EXPECT_EQ(edge_value<int>(sid, 1), -1);
  // Starting from -2, which is neither a source of the leg nor the -1 of a missing one, shows up a
  // query that leaves the value alone.
  int junction_source = -2;
  sid.get_to_junction_info(1, junction_source);
  EXPECT_EQ(junction_source, 1);
  sid.get_from_junction_info(2, junction_source);  // where record 1 ends
  EXPECT_EQ(junction_source, 1);
  EXPECT_EQ(edge_value<long long>(oid, 2), 12);
  long long id = 0;
  oid.get_to_junction_info(0, id);
  EXPECT_EQ(id, 21);
  EXPECT_EQ(edge_value<long long>(eid, 1), -1);
  eid.get_to_junction_info(1, id);
  EXPECT_EQ(id, 101);
  EXPECT_EQ(eid.get_value_type(), Field_value_type::int64);

  // A record without an edge: no difference, its positions as stored.
  EXPECT_DOUBLE_EQ(edge_value<double>(difference, 0), 0.75);
  // The positions 0.2 and 0.7 would give 0.5, but the missing edge decides first.
  EXPECT_DOUBLE_EQ(edge_value<double>(difference, 1), 0.0);
  EXPECT_DOUBLE_EQ(edge_value<double>(from, 1), 0.2);
  EXPECT_DOUBLE_EQ(edge_value<double>(to, 1), 0.7);

  using Names = std::vector<std::string>;
  // The old entry must go: this evaluator replaces the list, where the stops evaluator appends to
  // it.
  Names names = {"stale"};
  restrictions.get_edge_info(1, names);
  EXPECT_EQ(names, Names{"Oneway"});
  restrictions.get_to_junction_info(1, names);
  EXPECT_EQ(names, (Names{"NoTrucks", "Height"}));
  restrictions.get_turn_info(1, names);
  EXPECT_EQ(names, Names{"NoLeft"});
  restrictions.get_edge_info(0, names);
  EXPECT_TRUE(names.empty());

  // What a class does not answer keeps the base's refusal.
  double value = 0.0;
  // The out parameter's type chooses the overload: sid answers with an int, so asking with a
  // double reaches the base and throws.
  EXPECT_THROW(sid.get_edge_info(0, value), std::runtime_error);
  EXPECT_THROW(count.get_edge_info(0, names), std::runtime_error);
}

// Adjacent edges at a record's end junction, as the traversal lists them.
TEST_F(Simple_evaluators_test, adjacent_edges) {
  Sid_evaluator sid;
  Oid_evaluator oid;
  Eid_evaluator eid;
  Road_class_evaluator none(-1);
  Road_class_evaluator oneway(Route_test::oneway_attribute);
  for (Evaluators_manager::Observer_base* e :
       std::vector<Evaluators_manager::Observer_base*>{&sid, &oid, &eid, &none, &oneway}) {
    update(*e, 0, 1, {0, 1});
  }
  Traversal_result::Traversal_result_record& record = traversal_.records[0];
  // The fixture's junction 100 gives way to the edge's real end junction, the second of the pair,
  // so that the traversal can list the edges meeting there.
  record.junction_eid = view_.get_from_to_junctions(record.edge.eid).second;
  const int count = traversal_.get_adjacent_edge_count(0);
  // With no adjacent edges the loop would check nothing and still pass.
  ASSERT_GT(count, 1);
  for (int j = 0; j < count; ++j) {
    const long long adjacent = traversal_.get_adjacent_edge_element_info(0, j).eid;
    const View::Source_object source = view_.get_source_object_for_edge(adjacent);
    int source_id = -2, road_class = -2, unknown_class = -2;
    long long object_id = -2, element_id = -2;
    sid.get_adjacent_info(0, j, source_id);
    oid.get_adjacent_info(0, j, object_id);
    eid.get_adjacent_info(0, j, element_id);
    oneway.get_adjacent_info(0, j, road_class);
    none.get_adjacent_info(0, j, unknown_class);
    EXPECT_EQ(element_id, adjacent);
    EXPECT_EQ(source_id, source.source_id);
    EXPECT_EQ(object_id, source.object_id);
    EXPECT_TRUE(road_class == 0 || road_class == 1);  // a boolean attribute read as a number
    EXPECT_EQ(unknown_class, 0);
  }
}

TEST_F(Simple_evaluators_test, road_class) {
  Road_class_evaluator none(-1);
  Road_class_evaluator minutes(Route_test::minutes_attribute);
  update(none, 0, 1, {0, 1});
  update(minutes, 0, 1, {0, 1});
  EXPECT_EQ(minutes.get_key_name(), "ROADGROUP");
  EXPECT_EQ(minutes.get_value_type(), Field_value_type::none);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(edge_value<int>(none, r), 0);
  EXPECT_EQ(edge_value<int>(minutes, 1), 0);  // no edge
  const auto stored = view_.get_attribute_value(Geodatabase::Transportation_network_definition::Element_type::edge,
                                                traversal_.records[0].edge.eid, Route_test::minutes_attribute);
  const double minutes_value = stored.type == Geodatabase::Transportation_network_definition::Attribute_value_type::float32
                                   ? stored.value.float32
                                   : stored.value.float64;
  // The cast drops the fraction, so a stored 2.7 would become class 2.
  EXPECT_EQ(edge_value<int>(minutes, 0), static_cast<int>(minutes_value));  // read as a whole number
}

TEST_F(Simple_evaluators_test, stops) {
  // Stands in for the record counter, so the leg's length can change between checks while the
  // traversal keeps its three records.
  struct Count : Peer_evaluator {
    using Peer_evaluator::Peer_evaluator;
    int count = 3;
    void get_table_info(int& out) override { out = count; }
  } counter("RECORDS_COUNT", Field_value_type::int32);
  // The evaluators form a chain: stops asks the counter for the number of records to find the last
  // one, and the position, name, side, type and wait evaluators are built on stops. The stay time
  // depends on the TIME peer instead.
  Stops_evaluator stops(counter);
  Stops_position_evaluator begin(stops, Stops_evaluator::Stop_position_type::begin);
  Stops_position_evaluator end(stops, Stops_evaluator::Stop_position_type::end);
  Stop_name_evaluator name(stops);
  Stops_side_evaluator side(stops);
  Stop_type_evaluator type(stops);
  Stop_wait_time wait(stops);
  Peer_evaluator time("TIME", Field_value_type::float64);
  Stop_stay_time_evaluator stay(time);
  EXPECT_EQ(begin.get_key_name(), "BEGIN_STOPS_POSITION");
  EXPECT_EQ(end.get_key_name(), "END_STOPS_POSITION");
  // side gets an update of its own; name, type and wait do not, and still answer after this one on
  // stops.
  update(stops, 1, 2, {0, 1, 2});
  update(side, 1, 2, {0, 1, 2});

  using Ids = std::vector<int>;
  // The leg's first stop lies on record 0 and its last on record count - 1, here 2; the record
  // between has none.
  EXPECT_EQ(edge_value<Ids>(stops, 0), Ids{1});
  EXPECT_EQ(edge_value<Ids>(stops, 1), Ids{});
  EXPECT_EQ(edge_value<Ids>(stops, 2), Ids{2});
  Ids appended = {7};
  stops.get_edge_info(2, appended);
  EXPECT_EQ(appended, (Ids{7, 2}));  // appended, not replaced
  EXPECT_EQ(edge_value<Ids>(begin, 2), Ids{});
  EXPECT_EQ(edge_value<Ids>(end, 2), Ids{2});

  // A one-record leg: both stops at record 0, the first first.
  counter.count = 1;
  EXPECT_EQ(edge_value<Ids>(stops, 0), (Ids{1, 2}));
  EXPECT_EQ(edge_value<Ids>(begin, 0), Ids{1});
  EXPECT_EQ(edge_value<Ids>(end, 0), Ids{2});
  // The side checks below expect the leg's last stop on record 2, which needs the count of three
  // again.
  counter.count = 3;

  std::string text;
  name.get_stop_info(1, text);
  EXPECT_EQ(text, "Work");
  double seconds = 0.0;
  wait.get_stop_info(1, seconds);
  EXPECT_DOUBLE_EQ(seconds, 4.5);
  stay.get_stop_info(2, seconds);
  EXPECT_DOUBLE_EQ(seconds, 20.0);  // the TIME evaluator's answer for the stop

  const auto stop_type = [&](int stop) {
    int out = -1;
    type.get_stop_info(stop, out);
    return out;
  };
  // The type follows the stop's place in the sequence: 0 for the first, 1 for one in between, 2
  // for the last. A lone stop is both first and last, and first wins.
  EXPECT_EQ(stop_type(0), 0);
  EXPECT_EQ(stop_type(1), 1);
  EXPECT_EQ(stop_type(2), 2);
  update(stops, 1, 1, {1});
  EXPECT_EQ(stop_type(1), 0);  // a sequence of one stop
  update(stops, 1, 2, {0, 1, 2});

  // Sides: the first stop on record 0 (along), any other on the last
  // record (against); left is 1, right 3.
  const auto stop_side = [&](int stop, bool right_of_digitized) {
    settings_.stops[static_cast<std::size_t>(stop)].network_location.right_side_of_edge = right_of_digitized;
    update(stops, 1, 2, {0, 1, 2});
    int out = -1;
    side.get_stop_info(stop, out);
    return out;
  };
  // On record 0 travel follows the digitized direction, so the stored side is the answer. Record 2
  // runs the other way and the sides swap: a stop right of the digitized edge lies on the left of
  // travel, which is 1.
  EXPECT_EQ(stop_side(1, false), 1);
  EXPECT_EQ(stop_side(1, true), 3);
  EXPECT_EQ(stop_side(2, false), 3);
  EXPECT_EQ(stop_side(2, true), 1);
  // Record 2 carries the leg's last stop, so without its edge there is no direction to judge the
  // side by.
  traversal_.records[2].edge.eid = -1;
  EXPECT_EQ(stop_side(2, true), 0);  // no edge
}

TEST_F(Simple_evaluators_test, delta_z) {
  Peer_evaluator eid("EID", Field_value_type::int64);
  Peer_evaluator shape("SHAPE", Field_value_type::geometry);
  Delta_Z_evaluator delta(eid, shape);
  auto with_z = std::make_shared<Geometry::Polyline>();
  // The heights are 10, 20 and 4. The result is last minus first, 4 - 10 = -6, and the high point
  // between them plays no part.
  with_z->start_path(Geometry::Point_3D(0.0, 0.0, 10.0));
  with_z->line_to(Geometry::Point_3D(5.0, 0.0, 20.0));
  with_z->line_to(Geometry::Point_3D(9.0, 0.0, 4.0));
  auto flat = std::make_shared<Geometry::Polyline>();
  flat->start_path(0.0, 0.0);
  flat->line_to(1.0, 1.0);
  // Record 2 reuses the shape with heights, so its 0 comes from the eid of -1 and not from the
  // shape. Record 3 has an edge but an empty polyline, with no first or last point to read.
  eid.ids = {5, 6, -1, 7};
  shape.shapes = {with_z, flat, with_z, std::make_shared<Geometry::Polyline>()};
  EXPECT_DOUBLE_EQ(edge_value<double>(delta, 0), -6.0);
  EXPECT_DOUBLE_EQ(edge_value<double>(delta, 1), 0.0);  // no z values
  EXPECT_DOUBLE_EQ(edge_value<double>(delta, 2), 0.0);  // no edge
  EXPECT_DOUBLE_EQ(edge_value<double>(delta, 3), 0.0);  // no points
}

TEST_F(Simple_evaluators_test, facts) {
  Peer_evaluator level("LEVEL", Field_value_type::int32);
  level.ints = {1, 2, 2};
  Peer_evaluator valency("FROMVALENCY", Field_value_type::int32);
  valency.ints = {1, 3, 1};
  std::vector<Recognition_data::Evaluator_reference> evaluators = {level, valency};

  // The rule names its evaluator by key, so LEVEL has to be in the list given here.
  Rule_based_evaluator changed("LevelChanged", "changed(LEVEL)", evaluators);
  ASSERT_TRUE(changed.compiled());
  EXPECT_EQ(changed.get_key_name(), "LevelChanged");
  EXPECT_EQ(changed.get_value_type(), Field_value_type::none);
  // The second argument is the record, which is compared with the one before it. Record 0 has none
  // before it and is compared with itself; record 1 goes from level 1 to 2, and record 2 stays at
  // 2.
  EXPECT_FALSE(changed.get_fact(0, 0));  // between records 0 and 0
  EXPECT_TRUE(changed.get_fact(2, 1));   // the first argument plays no part
  EXPECT_FALSE(changed.get_fact(0, 2));

  // An unknown key is reported through compiled(), while a rule that breaks off after And throws
  // from the constructor.
  EXPECT_FALSE(Rule_based_evaluator("Nope", "changed(NOKEY)", evaluators).compiled());
  EXPECT_THROW(Rule_based_evaluator("Bad", "changed(LEVEL) And", evaluators), std::runtime_error);

  Intersection_evaluator intersection(valency);
  EXPECT_EQ(intersection.get_key_name(), "Intersection");
  // The second argument picks the record here too: record 0 has valency 1 and is no intersection,
  // record 1 has 3 and is one. Reading the first argument instead would turn both answers round.
  EXPECT_FALSE(intersection.get_fact(1, 0));
  EXPECT_TRUE(intersection.get_fact(0, 1));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
