// The evaluators of arrival times when the route has a start time: UTC_ETA
// (travel time accumulated from the leg's first stop's departure), ETA (that
// in the local time of the record's edge) and UTC_SHIFT (the change of the
// local offset from one record to the next). Owned by the evaluators
// manager; one thread. Times are Common::Date_time (milliseconds).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/directions/recognition/stop_evaluators.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// The record whose edge decides the time zone at `record`: the record
/// itself when it has an edge, else the first later one with an edge; -1
/// when there is none.
int find_next_record_with_source(int record, const Traversal_result& traversal);

/// UTC_ETA: the arrival time at the start of a record, in UTC. Without a
/// start time the caller's value is left as it was.
class UTC_arrival_time_evaluator : public Traversal_result_access_evaluator {
 public:
  UTC_arrival_time_evaluator(Evaluator_base& records_count, Evaluator_base& begin_stops_position,
                             Evaluator_base& stop_depart_time, Evaluator_base& time);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, Common::Date_time& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  Common::Date_time calculate_record_ETA_(int record);

  Evaluator_base& records_count_;
  Evaluator_base& begin_stops_position_;
  Evaluator_base& stop_depart_time_;
  Evaluator_base& time_;
  // Per leg: the records computed so far, in order.
  std::vector<Common::Date_time> arrival_times_;
  bool has_start_time_ = true;
};

/// ETA: UTC_ETA in the local time of the record's (or the next) edge.
class Local_arrival_time_evaluator : public Traversal_result_access_evaluator {
 public:
  explicit Local_arrival_time_evaluator(Evaluator_base& utc_arrival_time);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, Common::Date_time& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  Evaluator_base& utc_arrival_time_;
  bool has_start_time_ = true;
  std::vector<std::pair<bool, Common::Date_time>> local_times_;  // (computed, time) per record
};

/// UTC_SHIFT: seconds by which the local clock jumps between records r - 1
/// and r (positive into a zone further east); 0 at record 0 and without a
/// start time. Read as an int although its value type is a date.
class UTC_shift_evaluator : public Traversal_result_access_evaluator {
 public:
  UTC_shift_evaluator(Evaluator_base& utc_arrival_time, Evaluator_base& local_arrival_time);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, int& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  int get_time_shift_(int record);
  int calculate_time_shift_(int record) const;

  Evaluator_base& utc_arrival_time_;
  Evaluator_base& local_arrival_time_;
  bool has_start_time_ = false;
  std::vector<std::pair<bool, int>> time_shifts_;  // (computed, UTC minus local seconds) per record
};

/// A stop's time of the route settings, by stop index: one of the four
/// stop time evaluators below, each a key and what an unset time gives.
class Stop_time_evaluator_ : public Evaluator_observer {
 public:
  using Stop_time = std::optional<Common::Date_time> Stop::*;
  Stop_time_evaluator_(std::string_view key, const Stops_evaluator& stops, Stop_time time, Common::Date_time unset);
  using Evaluator_base::get_stop_info;
  void get_stop_info(int stop, Common::Date_time& out) override;

 private:
  const Stops_evaluator& stops_;
  const Stop_time time_;
  const Common::Date_time unset_;
};

/// STOP_DEPART_TIME: the stop's departure time, epoch 0 when unset.
class Stop_depart_time_evaluator : public Stop_time_evaluator_ {
 public:
  explicit Stop_depart_time_evaluator(const Stops_evaluator& stops);
};
/// STOP_ARRIVE_TIME: the stop's arrival time, epoch 0 when unset.
class Stop_arrive_time_evaluator : public Stop_time_evaluator_ {
 public:
  explicit Stop_arrive_time_evaluator(const Stops_evaluator& stops);
};
/// STOP_TIME_WINDOW_START: the window's start, Date_time::min() when unset.
class Stop_time_window_start_evaluator : public Stop_time_evaluator_ {
 public:
  explicit Stop_time_window_start_evaluator(const Stops_evaluator& stops);
};
/// STOP_TIME_WINDOW_END: the window's end, Date_time::max() when unset.
class Stop_time_window_end_evaluator : public Stop_time_evaluator_ {
 public:
  explicit Stop_time_window_end_evaluator(const Stops_evaluator& stops);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
