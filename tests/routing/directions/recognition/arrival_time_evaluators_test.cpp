// Arrival times across a time-zone boundary: a generated network whose
// western edges lie in UTC+1 and eastern ones in UTC+2 (January), a leg
// leaving at 08:00 local, records with and without edges.
#include "routing/directions/recognition/arrival_time_evaluators.h"

#include <gtest/gtest.h>

#include "geodatabase/network/transportation_network_view.h"
#include "geometry/model/point.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/recognition/recorded_evaluators.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Common::Date_time;
using Element_type = Geodatabase::Transportation_network_definition::Element_type;

constexpr std::int64_t hour_ms_ = 3600 * 1000;
// Holds a local clock reading as if it were UTC, so subtracting a zone's offset from it gives the
// real instant: 07:00 UTC for UTC+1, 06:00 UTC for UTC+2.
const Date_time eight_local_ = Date_time::from_time_t(1768464000);  // 2026-01-15 08:00

Route_test::Network_options two_zones_() {
  Route_test::Network_options o;
  o.time_zones = {"W. Europe Standard Time", "GTB Standard Time"};
  o.edit_model = [](Network_index_gen::Model& model) {
    for (std::vector<Network_index_gen::Row>* rows : {&model.junction_rows, &model.edge_rows, &model.turn_rows}) {
      for (std::size_t d = 0; d < 2; ++d) {
        // An attribute owns two consecutive rows, one for each d, so both get the zones; otherwise
        // an element's zone would depend on which row is read.
        Network_index_gen::Row& r = (*rows)[2 * static_cast<std::size_t>(Route_test::time_zone_attribute) + d];
        for (std::size_t e = 0; e < r.values.size(); ++e) {
          // The first half of the elements gets 1 and the rest 2. With 5 values, 5 / 2 is 2, so
          // elements 0 and 1 get 1 and elements 2 to 4 get 2.
          const int zone = e < r.values.size() / 2 ? 1 : 2;
          r.values[e] = zone;
          // The stored form has to follow the value, or the two would disagree about the zone.
          r.stored[e] = static_cast<std::uint32_t>(zone);
        }
      }
    }
  };
  return o;
}

struct Arrival_fixture : ::testing::Test {
  Route_test::Test_network net{two_zones_()};
  Geodatabase::Transportation_network_view view{net.network, 3};
  Traversal_result traversal{view};
  Route_settings settings;
  Evaluator_test::Recorded_evaluator count{"RECORDS_COUNT"}, begin{"BEGIN_STOPS_POSITION"}, depart{"STOP_DEPART_TIME"},
      time{"TIME"};
  // Built in order of dependency: local reads utc, and shift reads both, so these declarations
  // cannot be reordered.
  UTC_arrival_time_evaluator utc{count, begin, depart, time};
  Local_arrival_time_evaluator local{utc};
  UTC_shift_evaluator shift{utc, local};
  std::int64_t west = -1, east = -1;  // edges in UTC+1 and UTC+2

  Arrival_fixture() {
    // Takes the first edge found for each offset and stops once both are known. An offset that
    // never turns up leaves its id at -1.
    for (std::int64_t eid = 1; eid <= view.get_element_count(Element_type::edge) && (west < 0 || east < 0); ++eid) {
      const std::int64_t offset =
          view.convert_utc_time_to_local_time(Element_type::edge, eid, eight_local_).to_unix_milliseconds() -
          eight_local_.to_unix_milliseconds();
      if (offset == hour_ms_ && west < 0) west = eid;
      if (offset == 2 * hour_ms_ && east < 0) east = eid;
    }
    // Record 0 begins at stop 0, whose departure is 08:00 local; the evaluators reach the
    // departure time through this pair.
    begin.edge_lists = {{0, {0}}};
    depart.stop_times = {{0, eight_local_}};
    time.edge_doubles = {{0, 59.6}, {1, 59.4}, {2, 90.0}};
    settings.start_time = eight_local_;
  }
  // Replaces the whole leg; an id of -1 makes a record without an edge. Settings a test wants to
  // change must be changed before this call, because update receives them here.
  void leg(const std::vector<std::int64_t>& edges) {
    traversal.records.assign(edges.size(), Traversal_result::Traversal_result_record());
    for (std::size_t i = 0; i < edges.size(); ++i) traversal.records[i].edge.eid = edges[i];
    count.count = static_cast<int>(edges.size());
    for (Evaluators_manager::Observer_base* e :
         std::initializer_list<Evaluators_manager::Observer_base*>{&utc, &local, &shift}) {
      e->update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
    }
  }
  std::int64_t utc_ms(int record) {
    Date_time out;
    utc.get_edge_info(record, out);
    return out.to_unix_milliseconds();
  }
  std::int64_t local_ms(int record) {
    Date_time out;
    local.get_edge_info(record, out);
    return out.to_unix_milliseconds();
  }
  // Starts at -1, which no test expects, so a result of 0 shows that the evaluator really wrote
  // it.
  int shift_s(int record) {
    int out = -1;
    shift.get_edge_info(record, out);
    return out;
  }
};

TEST_F(Arrival_fixture, times_across_a_zone_boundary) {
  ASSERT_GT(west, 0);
  ASSERT_GT(east, 0);
  // West, a record without an edge, then east twice.
  leg({west, -1, east, east});
  const std::int64_t t0 = eight_local_.to_unix_milliseconds() - hour_ms_;
  // 59.6 s rounds to 60, 59.4 s to 59.
  const std::int64_t expected_utc[] = {t0, t0 + 60000, t0 + 119000, t0 + 209000};
  // Asked from the last record down, so record 3 must come out right before the times of records 0
  // to 2 have been requested.
  for (int r = 3; r >= 0; --r) EXPECT_EQ(utc_ms(r), expected_utc[r]) << r;
  EXPECT_EQ(local_ms(0), eight_local_.to_unix_milliseconds());
  // The record without an edge shows the next edge's zone.
  EXPECT_EQ(local_ms(1), expected_utc[1] + 2 * hour_ms_);
  // A record's time is that of its start: 60 + 59 + 90 s after 07:00 UTC is 07:03:29, shown as
  // 09:03:29 in UTC+2.
  EXPECT_EQ(local_ms(3), expected_utc[3] + 2 * hour_ms_);
  // The shift is the change of offset from the record before. Record 1 already borrows UTC+2, so
  // the hour appears there and not at record 2, the first real edge in the east.
  const int expected_shift[] = {0, 3600, 0, 0};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(shift_s(r), expected_shift[r]) << r;

  // Departing in UTC+2 from its first edge: 08:00 local is 06:00 UTC.
  leg({east, west});
  EXPECT_EQ(utc_ms(0), eight_local_.to_unix_milliseconds() - 2 * hour_ms_);
  EXPECT_EQ(local_ms(0), eight_local_.to_unix_milliseconds());
  EXPECT_EQ(local_ms(1), utc_ms(1) + hour_ms_);
  // Going from UTC+2 to UTC+1 sets clocks back, so the shift is negative.
  EXPECT_EQ(shift_s(1), -3600);

  // No record with an edge: the departure stays unconverted.
  leg({-1, -1});
  EXPECT_EQ(utc_ms(0), eight_local_.to_unix_milliseconds());
  // The search gives -1 when it finds no record with an edge, which is why no zone was available
  // for the conversion.
  EXPECT_EQ(find_next_record_with_source(0, traversal), -1);
}

TEST_F(Arrival_fixture, without_a_start_time_nothing_is_written) {
  settings.start_time.reset();
  leg({west, east});
  // 42 is a marker: the time evaluators must leave the caller's value alone, although the stop
  // still has a departure time.
  const Date_time kept = Date_time::from_unix_milliseconds(42);
  Date_time out = kept;
  utc.get_edge_info(1, out);
  EXPECT_EQ(out.to_unix_milliseconds(), 42);
  local.get_edge_info(1, out);
  EXPECT_EQ(out.to_unix_milliseconds(), 42);
  // Unlike the times, the shift is written, and it is 0 even though this leg crosses the boundary.
  EXPECT_EQ(shift_s(1), 0);
  EXPECT_EQ(utc.get_key_name(), "UTC_ETA");
  EXPECT_EQ(local.get_key_name(), "ETA");
  EXPECT_EQ(shift.get_key_name(), "UTC_SHIFT");
}

TEST_F(Arrival_fixture, stop_times_and_their_unset_values) {
  settings.stops.assign(2, Stop("s", std::make_shared<Geometry::Point>()));
  settings.stops[0].depart_time = eight_local_;
  // Small distinct values, so an evaluator that reads the wrong field of the stop gives a wrong
  // number. Stop 1 keeps its times unset.
  settings.stops[0].arrive_time = Date_time::from_unix_milliseconds(5);
  settings.stops[0].time_window_start = Date_time::from_unix_milliseconds(6);
  settings.stops[0].time_window_end = Date_time::from_unix_milliseconds(7);
  Stops_evaluator stops(count);
  leg({west});
  // The helper updates just the fixture's own three evaluators, so this one needs its own call.
  stops.update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
  int stop_count = 0;
  stops.get_table_info(stop_count);  // what tokens check before reading a stop by index
  EXPECT_EQ(stop_count, 2);
  Stop_depart_time_evaluator depart_time(stops);
  Stop_arrive_time_evaluator arrive_time(stops);
  Stop_time_window_start_evaluator window_start(stops);
  Stop_time_window_end_evaluator window_end(stops);
  struct Case {
    Evaluator_observer* evaluator;
    const char* key;
    // Unset departure and arrival read as 0, while an unset window reads as the earliest and
    // latest possible times, so it is open at both ends.
    std::int64_t set, unset;
  } cases[] = {
      {&depart_time, "STOP_DEPART_TIME", eight_local_.to_unix_milliseconds(), 0},
      {&arrive_time, "STOP_ARRIVE_TIME", 5, 0},
      {&window_start, "STOP_TIME_WINDOW_START", 6, Date_time::min().to_unix_milliseconds()},
      {&window_end, "STOP_TIME_WINDOW_END", 7, Date_time::max().to_unix_milliseconds()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.evaluator->get_key_name(), c.key);
    Date_time out = Date_time::from_unix_milliseconds(42);
    c.evaluator->get_stop_info(0, out);
    EXPECT_EQ(out.to_unix_milliseconds(), c.set);
    // The variable still holds stop 0's time, so the unset value must be written over it, not
    // merely left out.
    c.evaluator->get_stop_info(1, out);
    EXPECT_EQ(out.to_unix_milliseconds(), c.unset);
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
