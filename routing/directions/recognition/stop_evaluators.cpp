/*
 * Answers questions about a leg's stops from one copy of the settings, which
 * Stops_evaluator::update takes and the name, side, type and wait time evaluators read by
 * reference. That update must therefore run before the others are asked, and the Stops_evaluator
 * must outlive them. Record queries turn a record into stop indices, while stop queries take such
 * an index and look it up unchecked. The number of records and the stay time come from other
 * evaluators.
 */
#include "routing/directions/recognition/stop_evaluators.h"

#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

using Stops_value_type_ = Geodatabase::Value_type;

}  // namespace

Stops_evaluator::Stops_evaluator(Evaluator_base& records_count)
    : Evaluator_observer(std::string(Recognition_data::s_stops_evaluator), Stops_value_type_::none),
      records_count_(records_count) {}

// The copies stay as they are until the next update, even if the settings change. The first and
// last stop are indices into the copied stop list, not places in the visiting order.
void Stops_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  stops_ = settings.settings.stops;
  stop_sequence_ = settings.stop_sequence;
  first_stop_ = static_cast<int>(settings.first_stop);
  last_stop_ = static_cast<int>(settings.last_stop);
}

// For a leg of 5 records from stop 2 to stop 3, record 0 appends 2, record 4 appends 3 and the
// records between append nothing.
void Stops_evaluator::get_edge_info(int record, std::vector<int>& out) {
  if (record == 0) out.push_back(first_stop_);
  int count = 0;
  records_count_.get_table_info(count);
  if (record == count - 1) out.push_back(last_stop_);
}

Stops_position_evaluator::Stops_position_evaluator(Stops_evaluator& stops,
                                                   Stops_evaluator::Stop_position_type position)
    : Evaluator_observer(std::string(position == Stops_evaluator::Stop_position_type::begin
                                         ? Recognition_data::s_begin_stops_position_evaluator
                                         : Recognition_data::s_end_stops_position_evaluator),
                         Stops_value_type_::none),
      stops_(stops),
      position_(position) {}

void Stops_position_evaluator::get_edge_info(int record, std::vector<int>& out) {
  // A list of its own is needed because get_edge_info appends: filtering `out` directly would mix
  // in what the caller already had there.
  std::vector<int> at_record;
  stops_.get_edge_info(record, at_record);
  for (const int stop : at_record) {
    if (stops_.get_stop_position(stop) == position_) out.push_back(stop);
  }
}

Stop_name_evaluator::Stop_name_evaluator(const Stops_evaluator& stops)
    : Evaluator_observer(std::string(Recognition_data::s_stop_name_evaluator), Stops_value_type_::text),
      stops_(stops) {}

void Stop_name_evaluator::get_stop_info(int stop, std::string& out) { out = stops_.get_stop(stop).name; }

Stops_side_evaluator::Stops_side_evaluator(Stops_evaluator& stops)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_stop_side_evaluator),
                                        Stops_value_type_::none),
      stops_(stops) {}

// Requires a traversal with at least one record, as the last one is found by size() - 1.
void Stops_side_evaluator::get_stop_info(int stop, int& out) {
  const auto& records = traversal()->records;
  const std::size_t record =
      stops_.get_stop_position(stop) == Stops_evaluator::Stop_position_type::begin ? 0 : records.size() - 1;
  const long long eid = records[record].edge.eid;
  // Leaves before the network view is asked for the direction of an edge that does not exist.
  if (eid < 0) {
    out = 0;
    return;
  }
  std::string source;
  long long object_id = -1;
  double position = 0.0;
  bool side = false;
  stops_.get_stop(stop).get_network_location(source, object_id, position, side);
  const bool along = traversal()->network_view->get_edge_direction(eid) ==
                     Geodatabase::Transportation_network_definition::Edge_direction::along_digitized;
  // The flag refers to the digitized direction, so travel against it swaps the sides: a clear flag
  // gives 1 along the edge and 3 against it.
  out = side != along ? 1 : 3;  // left: flag clear along the edge, or set against it
}

Stop_type_evaluator::Stop_type_evaluator(const Stops_evaluator& stops)
    : Evaluator_observer(std::string(Recognition_data::s_stop_type_evaluator), Stops_value_type_::none),
      stops_(stops) {}

// Looks at the whole route, not the leg: with the sequence {2, 0, 1}, stop 2 gives 0, stop 1 gives
// 2, and stop 0 gives 1 even where it ends a leg. The front is tested first, so the only stop of a
// sequence gives 0; an empty sequence gives 1.
void Stop_type_evaluator::get_stop_info(int stop, int& out) {
  const std::vector<int>& sequence = stops_.get_stop_sequence();
  if (!sequence.empty() && stop == sequence.front()) {
    out = 0;
  } else if (!sequence.empty() && stop == sequence.back()) {
    out = 2;
  } else {
    out = 1;
  }
}

Stop_wait_time::Stop_wait_time(const Stops_evaluator& stops)
    : Evaluator_observer(std::string(Recognition_data::s_stop_wait_time_evaluator), Stops_value_type_::float64),
      stops_(stops) {}

void Stop_wait_time::get_stop_info(int stop, double& out) { out = stops_.get_stop(stop).wait_time; }

Stop_stay_time_evaluator::Stop_stay_time_evaluator(Evaluator_base& time)
    : Evaluator_observer(std::string(Recognition_data::s_stop_stay_time_evaluator), Stops_value_type_::float64),
      time_(time) {}

void Stop_stay_time_evaluator::get_stop_info(int stop, double& out) { time_.get_stop_info(stop, out); }

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
