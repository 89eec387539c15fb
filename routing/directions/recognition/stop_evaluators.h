// The evaluators of the route's stops: which stops lie at a record (STOPS,
// BEGIN_STOPS_POSITION, END_STOPS_POSITION) and, by stop index in the
// settings' stop list, a stop's name, side, type, wait and stay time. Owned
// by the evaluators manager; only STOPS keeps state (copies of the stops and
// the visiting order, refreshed by each update). One thread.
#pragma once

#include <string>
#include <vector>

#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// STOPS: the stops at a record of the leg: its first stop at record 0,
/// its last at the last record (a one-record leg gives both, first first);
/// its table value is the number of stops of the settings.
class Stops_evaluator : public Evaluator_observer {
 public:
  enum class Stop_position_type : int { begin = 0, end = 1 };

  /// Requires: records_count is the manager's RECORDS_COUNT evaluator.
  explicit Stops_evaluator(Evaluator_base& records_count);

  /// Copies the settings' stops and stop sequence; keeps the leg's stops.
  void update(const Evaluators_manager::Evaluators_settings& settings) override;
  void get_table_info(int& out) override { out = static_cast<int>(stops_.size()); }
  using Evaluator_base::get_edge_info;
  /// Appends to `out` (not cleared first).
  void get_edge_info(int record, std::vector<int>& out) override;

  /// Requires: a valid stop index and an update before.
  const Stop& get_stop(int stop) const { return stops_[static_cast<std::size_t>(stop)]; }
  /// Begin for the leg's first stop, end for any other.
  Stop_position_type get_stop_position(int stop) const {
    return stop == first_stop_ ? Stop_position_type::begin : Stop_position_type::end;
  }
  const std::vector<int>& get_stop_sequence() const { return stop_sequence_; }

 private:
  Evaluator_base& records_count_;
  // Replaced by each update.
  std::vector<Stop> stops_;
  std::vector<int> stop_sequence_;
  int first_stop_ = -1;
  int last_stop_ = -1;
};

/// BEGIN_STOPS_POSITION / END_STOPS_POSITION: of the stops at a record,
/// those that begin (end) the leg; appended to `out`.
class Stops_position_evaluator : public Evaluator_observer {
 public:
  Stops_position_evaluator(Stops_evaluator& stops, Stops_evaluator::Stop_position_type position);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, std::vector<int>& out) override;

 private:
  Stops_evaluator& stops_;
  const Stops_evaluator::Stop_position_type position_;
};

/// STOP_NAME: the stop's name.
class Stop_name_evaluator : public Evaluator_observer {
 public:
  explicit Stop_name_evaluator(const Stops_evaluator& stops);
  using Evaluator_base::get_stop_info;
  void get_stop_info(int stop, std::string& out) override;

 private:
  const Stops_evaluator& stops_;
};

/// STOP_SIDE: 1 when the stop lies left of the travel direction on the
/// leg's first record (the leg's first stop) or last record (any other), 3
/// when right, 0 when that record has no edge.
class Stops_side_evaluator : public Traversal_result_access_evaluator {
 public:
  explicit Stops_side_evaluator(Stops_evaluator& stops);
  using Evaluator_base::get_stop_info;
  void get_stop_info(int stop, int& out) override;

 private:
  Stops_evaluator& stops_;
};

/// STOP_TYPE: 0 for the route's first stop in visiting order, 2 for its
/// last, 1 for any other.
class Stop_type_evaluator : public Evaluator_observer {
 public:
  explicit Stop_type_evaluator(const Stops_evaluator& stops);
  using Evaluator_base::get_stop_info;
  void get_stop_info(int stop, int& out) override;

 private:
  const Stops_evaluator& stops_;
};

/// STOP_WAIT_TIME: the stop's wait time.
class Stop_wait_time : public Evaluator_observer {
 public:
  explicit Stop_wait_time(const Stops_evaluator& stops);
  using Evaluator_base::get_stop_info;
  void get_stop_info(int stop, double& out) override;

 private:
  const Stops_evaluator& stops_;
};

/// STOP_STAY_TIME: what the TIME evaluator answers for the stop (its added
/// cost of the time attribute).
class Stop_stay_time_evaluator : public Evaluator_observer {
 public:
  explicit Stop_stay_time_evaluator(Evaluator_base& time);
  using Evaluator_base::get_stop_info;
  void get_stop_info(int stop, double& out) override;

 private:
  Evaluator_base& time_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
