// UTC_ETA, ETA and UTC_SHIFT; the time-zone rules are the network view's.
#include "routing/directions/recognition/arrival_time_evaluators.h"

#include <cmath>
#include <string>

#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
using Arrival_element_type_ = Geodatabase::Transportation_network_definition::Element_type;
}  // namespace

// An eid of 0 or more counts as an edge. With the eids 12, -1, -1, 40, record 1 gives 3 and record
// 0 gives itself. `record` must not be negative, as it becomes an unsigned index; callers test the
// result for a negative value before they index with it.
int find_next_record_with_source(int record, const Traversal_result& traversal) {
  for (std::size_t i = static_cast<std::size_t>(record); i < traversal.records.size(); ++i) {
    if (traversal.records[i].edge.eid >= 0) return static_cast<int>(i);
  }
  return Recognition_data::Evaluator_base::s_invalid_record_index;
}

// The four evaluators are kept by reference: they must outlive this one and be up to date for the
// leg before a time is asked for.
UTC_arrival_time_evaluator::UTC_arrival_time_evaluator(Evaluator_base& records_count,
                                                       Evaluator_base& begin_stops_position,
                                                       Evaluator_base& stop_depart_time, Evaluator_base& time)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_UTC_ETA_evaluator),
                                        Geodatabase::Value_type::date),
      records_count_(records_count),
      begin_stops_position_(begin_stops_position),
      stop_depart_time_(stop_depart_time),
      time_(time) {}

void UTC_arrival_time_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  // The size of this vector marks how far the leg has been computed, so times left from an earlier
  // leg would be returned as current ones. The count below serves the reservation alone.
  arrival_times_.clear();
  int count = 0;
  records_count_.get_table_info(count);
  if (count > 0) arrival_times_.reserve(static_cast<std::size_t>(count));
  has_start_time_ = settings.settings.start_time.has_value();
}

// Fills the gap up to `record` in ascending order, because a record inside a leg builds on the
// time of the one before. With 3 times stored, asking for record 5 computes 3, 4 and 5; asking for
// record 1 afterwards just reads it.
void UTC_arrival_time_evaluator::get_edge_info(int record, Common::Date_time& out) {
  if (!has_start_time_) return;
  for (int i = static_cast<int>(arrival_times_.size()); i <= record; ++i) {
    arrival_times_.push_back(calculate_record_ETA_(i));
  }
  out = arrival_times_[static_cast<std::size_t>(record)];
}

// A record at which stops begin restarts from a stop's departure; another one adds the previous
// record's travel time to the previous arrival. Record 0 must therefore begin a stop, since the
// second way reads record - 1.
Common::Date_time UTC_arrival_time_evaluator::calculate_record_ETA_(int record) {
  std::vector<int> stops;
  begin_stops_position_.get_edge_info(record, stops);
  if (stops.empty()) {
    double edge = 0.0, junction = 0.0;
    time_.get_edge_info(record - 1, edge);
    time_.get_to_junction_info(record - 1, junction);
    // Edge and junction time are summed before rounding to whole seconds: 12.3 + 4.4 gives 17 s,
    // or 17000 ms, where rounding each alone would give 16.
    const auto seconds = static_cast<std::int64_t>(std::trunc(edge + junction + 0.5));
    return Common::Date_time::from_unix_milliseconds(
        arrival_times_[static_cast<std::size_t>(record) - 1].to_unix_milliseconds() + seconds * 1000);
  }
  Common::Date_time depart;
  // When several stops begin at the same record, the departure of the last one counts.
  stop_depart_time_.get_stop_info(stops.back(), depart);
  const int source = find_next_record_with_source(record, *traversal());
  // Without an edge here or later there is no zone to convert by, so the local departure stands in
  // as it is.
  if (source < 0) return depart;
  return traversal()->network_view->convert_local_time_to_utc_time(
      Arrival_element_type_::edge, traversal()->records[static_cast<std::size_t>(source)].edge.eid, depart);
}

Local_arrival_time_evaluator::Local_arrival_time_evaluator(Evaluator_base& utc_arrival_time)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_ETA_evaluator), Geodatabase::Value_type::date),
      utc_arrival_time_(utc_arrival_time) {}

void Local_arrival_time_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  has_start_time_ = settings.settings.start_time.has_value();
  // One entry per record, with a flag instead of a special time to mark it as computed; a query
  // indexes this table directly, so update must run first for each leg.
  local_times_.assign(settings.traversal.records.size(), {false, Common::Date_time()});
}

// Unlike the UTC times, entries can be filled in any order, as the UTC evaluator computes the
// earlier records it needs. Without a start time `out` keeps the caller's value.
void Local_arrival_time_evaluator::get_edge_info(int record, Common::Date_time& out) {
  if (!has_start_time_) return;
  std::pair<bool, Common::Date_time>& entry = local_times_[static_cast<std::size_t>(record)];
  if (!entry.first) {
    Common::Date_time time;
    utc_arrival_time_.get_edge_info(record, time);
    const int source = find_next_record_with_source(record, *traversal());
    // With no edge to take a zone from, the UTC value is kept, which makes the shift of such a
    // record 0.
    if (source >= 0) {
      time = traversal()->network_view->convert_utc_time_to_local_time(
          Arrival_element_type_::edge, traversal()->records[static_cast<std::size_t>(source)].edge.eid, time);
    }
    entry = {true, time};
  }
  out = entry.second;
}

UTC_shift_evaluator::UTC_shift_evaluator(Evaluator_base& utc_arrival_time, Evaluator_base& local_arrival_time)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_UTC_shift_evaluator),
                                        Geodatabase::Value_type::date),
      utc_arrival_time_(utc_arrival_time),
      local_arrival_time_(local_arrival_time) {}

void UTC_shift_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  has_start_time_ = settings.settings.start_time.has_value();
  time_shifts_.assign(settings.traversal.records.size(), {false, 0});
}

// Both times name the same instant, so the difference is the zone's offset with its sign turned:
// at UTC-5 it is 18000, at UTC+1 it is -3600.
int UTC_shift_evaluator::calculate_time_shift_(int record) const {
  Common::Date_time utc, local;
  utc_arrival_time_.get_edge_info(record, utc);
  local_arrival_time_.get_edge_info(record, local);
  return static_cast<int>(utc.to_time_t() - local.to_time_t());
}

// Walking the records asks for each inner one twice, as `record` and as the next one's
// predecessor; the stored value spares the second computation.
int UTC_shift_evaluator::get_time_shift_(int record) {
  std::pair<bool, int>& entry = time_shifts_[static_cast<std::size_t>(record)];
  if (!entry.first) entry = {true, calculate_time_shift_(record)};
  return entry.second;
}

void UTC_shift_evaluator::get_edge_info(int record, int& out) {
  // Record 0 has no predecessor to compare with. Here `out` is set to 0, not left alone as in the
  // two time evaluators.
  if (record == 0 || !has_start_time_) {
    out = 0;
    return;
  }
  // Previous minus current, because the stored values have the opposite sign of the offset. From
  // UTC-5 to UTC-6 this is 18000 - 21600 = -3600: the local clock goes back an hour.
  out = get_time_shift_(record - 1) - get_time_shift_(record);
}

// `time` is a pointer to a member of Stop, which lets one get_stop_info serve all four keys. The
// stops evaluator is held by reference and must outlive this object.
Stop_time_evaluator_::Stop_time_evaluator_(std::string_view key, const Stops_evaluator& stops, Stop_time time,
                                           Common::Date_time unset)
    : Evaluator_observer(std::string(key), Geodatabase::Value_type::date), stops_(stops), time_(time), unset_(unset) {}

void Stop_time_evaluator_::get_stop_info(int stop, Common::Date_time& out) {
  const std::optional<Common::Date_time>& time = stops_.get_stop(stop).*time_;
  out = time ? *time : unset_;
}

// The default time stands for unset here, and format_time_stamp prints it as the empty text.
Stop_depart_time_evaluator::Stop_depart_time_evaluator(const Stops_evaluator& stops)
    : Stop_time_evaluator_(Recognition_data::s_stop_depart_time_evaluator, stops, &Stop::depart_time,
                           Common::Date_time()) {}

Stop_arrive_time_evaluator::Stop_arrive_time_evaluator(const Stops_evaluator& stops)
    : Stop_time_evaluator_(Recognition_data::s_stop_arrive_time_evaluator, stops, &Stop::arrive_time,
                           Common::Date_time()) {}

// Together with max() for the end, min() makes an unset window contain every time, so plain
// comparisons need no special case. format_time_stamp has to test for both values.
Stop_time_window_start_evaluator::Stop_time_window_start_evaluator(const Stops_evaluator& stops)
    : Stop_time_evaluator_(Recognition_data::s_stop_time_window_start, stops, &Stop::time_window_start,
                           Common::Date_time::min()) {}

Stop_time_window_end_evaluator::Stop_time_window_end_evaluator(const Stops_evaluator& stops)
    : Stop_time_evaluator_(Recognition_data::s_stop_time_window_end, stops, &Stop::time_window_end,
                           Common::Date_time::max()) {}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
