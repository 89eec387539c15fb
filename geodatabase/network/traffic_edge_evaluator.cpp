// The historical traffic edge evaluator: slice walks forward and backward in
// time, and hyperedges over their children.
#include "geodatabase/network/traffic_edge_evaluator.h"

#include <cmath>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

constexpr std::int64_t traffic_day_ms = 86400000;
// A walk that crosses this many slices stops there and takes the rest at
// the last slice's rate: outside weights can make a travel time span years.
constexpr int traffic_max_slices = 100000;

}  // namespace

// Resolves the attribute names to indexes once, so that evaluation works with numbers only. The
// definition's attribute indexes double as weight indexes in the network index.
Traffic_edge_evaluator::Traffic_edge_evaluator(const Transportation_network_definition::Attribute& attribute,
                                               const Transportation_network_definition::Assignment& assignment,
                                               const Transportation_network_view& view, std::int32_t hyperedge_weight)
    : view_(&view),
      network_(view.get_network()),
      network_index_(&view.get_network_index_()),
      hyperedge_weight_(hyperedge_weight) {
  const Transportation_network_definition& definition = view.get_definition_();
  has_time_zones_ = !definition.get_time_zone_attribute_name().empty();
  std::string weekday, weekend, time_neutral;
  // When a key occurs more than once, the last value wins.
  for (const Transportation_network_definition::Evaluator_datum& datum : assignment.evaluator_data) {
    if (datum.key == "WeekdayFallbackAttributeName") weekday = datum.value;
    if (datum.key == "WeekendFallbackAttributeName") weekend = datum.value;
    if (datum.key == "TimeNeutralAttributeName") time_neutral = datum.value;
  }
  const int own = definition.find_attribute(attribute.name);
  weekday_attribute_ = definition.find_attribute(weekday);
  weekend_attribute_ = definition.find_attribute(weekend);
  time_neutral_attribute_ = definition.find_attribute(time_neutral);
  if (own < 0 || weekday_attribute_ < 0 || weekend_attribute_ < 0 || time_neutral_attribute_ < 0) {
    throw geodatabase_error(exceptions_geodatabase::network_corrupt,
                            "Function_evaluator: the traffic assignment of \"" + attribute.name +
                                "\" names a fallback or time-neutral attribute that is none of the network's (\"" +
                                weekday + "\", \"" + weekend + "\", \"" + time_neutral + "\")");
  }
  const auto& attributes = definition.get_attributes();
  auto seconds_of = [&](std::int32_t r) {
    return Transportation_network_definition::convert_units_to_seconds(attributes[static_cast<std::size_t>(r)].units);
  };
  // Historical times are computed in seconds and turned into the evaluated attribute's units at
  // the end. For a unit of 60 seconds this factor is 1/60.
  units_factor_ = 1.0 / Transportation_network_definition::convert_units_to_seconds(attribute.units);
  weekday_factor_ = seconds_of(weekday_attribute_);
  weekend_factor_ = seconds_of(weekend_attribute_);
  // Goes straight from the time-neutral attribute's units to the evaluated one's, since get_value
  // does not pass through seconds. The two fallback factors stop at seconds because the slice walk
  // adds them up there.
  time_neutral_factor_ = seconds_of(time_neutral_attribute_) * units_factor_;
}

Transportation_network_evaluator::Attribute_value Traffic_edge_evaluator::get_value(std::int64_t eid) const {
  // Edge element ids come in pairs, one per direction: 1 and 2 are edge 1 in directions 0 and 1, 3
  // and 4 are edge 2.
  const std::int32_t edge = static_cast<std::int32_t>(((eid - 1) >> 1) + 1);
  const std::int32_t direction = static_cast<std::int32_t>((eid - 1) & 1);
  return Attribute_value::of_float64(
      network_index_->get_edge_double_weight_value(edge, 2 * time_neutral_attribute_ + direction) *
      time_neutral_factor_);
}

Transportation_network_evaluator::Attribute_value Traffic_edge_evaluator::get_value(const Edge_range& range) const {
  const double c = get_value(range.eid).value.float64;
  // A negative value is passed on unscaled, so -1 stays -1 for half an edge instead of becoming
  // -0.5.
  return Attribute_value::of_float64(c < 0 ? c : c * (range.to_position - range.from_position));
}

Transportation_network_evaluator::Attribute_value Traffic_edge_evaluator::get_value_at_time(
    std::int64_t eid, const Common::Date_time& time, Time_usage usage) const {
  return value_at_time_(eid, 0.0, 1.0, time, usage);
}

Transportation_network_evaluator::Attribute_value Traffic_edge_evaluator::get_value_at_time(
    const Edge_range& range, const Common::Date_time& time, Time_usage usage) const {
  return value_at_time_(range.eid, range.from_position, range.to_position, time, usage);
}

Transportation_network_evaluator::Attribute_value Traffic_edge_evaluator::value_at_time_(
    std::int64_t eid, double from, double to, const Common::Date_time& time, Time_usage usage) const {
  // The conversion happens once, for the whole edge. The slice walk and the children of a
  // hyperedge then run in this local time, which the profiles' days and slices are looked up by.
  const Common::Date_time t =
      has_time_zones_ ? view_->convert_utc_time_to_local_time(Transportation_network_definition::Element_type::edge, eid, time)
                      : time;
  const std::int32_t edge = static_cast<std::int32_t>(((eid - 1) >> 1) + 1);
  const std::int32_t direction = static_cast<std::int32_t>((eid - 1) & 1);
  const double seconds = network_index_->get_edge_boolean_weight_value(edge, hyperedge_weight_)
                             ? synthesize_hyperedge_historical_travel_seconds_at_time_(edge, direction, from, to, t, usage)
                             : get_historical_travel_seconds_at_time_(edge, direction, from, to, t, usage);
  return Attribute_value::of_float64(seconds * units_factor_);
}

// Walks from slice to slice, away from t, until the remaining share of the edge fits into the
// current one. The share is what is still to be travelled, and total holds the seconds spent in
// the slices already crossed.
double Traffic_edge_evaluator::get_historical_travel_seconds_at_time_(std::int32_t edge, std::int32_t direction,
                                                                      double from, double to, Common::Date_time t,
                                                                      Time_usage usage) const {
  const bool forward = usage == Time_usage::time_at_start;
  double share = to - from, total = 0.0;
  for (int slices = 0;; ++slices) {
    // Walking backward, a time on a slice boundary belongs to the slice that ends there. Without
    // the 1 ms the lookup would return the slice starting at t, no time would be used up and the
    // walk would stay in place.
    const std::int64_t ms = t.to_unix_milliseconds() - (forward ? 0 : 1);
    // The remainder is made non-negative for times before 1970: ms = -1 gives millisecond 86399999
    // of day -1, not a negative millisecond of day 0.
    const std::int64_t ms_of_day = ((ms % traffic_day_ms) + traffic_day_ms) % traffic_day_ms;
    const std::int64_t day = (ms - ms_of_day) / traffic_day_ms;
    // Day 0, 1 January 1970, was a Thursday, so adding 4 makes Sunday 0 and Saturday 6.
    const std::int32_t dow = static_cast<std::int32_t>(((day + 4) % 7 + 7) % 7);
    double base = 0.0;
    std::int32_t profile = -1;
    network_index_->get_historical_profile(edge, direction == 0, dow, base, profile);
    Common::Date_time slice_start, slice_end;
    double rate = -1.0;
    // A profile number beyond the profiles table (or no table at all) is
    // no usable profile: the day's fallback applies.
    const bool usable = base > 0 && profile >= 1 && profile <= network_->get_profile_count();
    if (usable) {
      rate = network_->get_raw_historical_travel_seconds_at_time_(base, profile, day, ms_of_day, slice_start, slice_end);
    }
    // A null factor is stored as -1 and makes the rate negative, which leads here as well. The
    // slice then becomes the whole day, because the fallback depends only on weekday or weekend.
    if (!usable || rate < 0) {
      slice_start = Common::Date_time::from_unix_milliseconds(day * traffic_day_ms);
      slice_end = slice_start + Common::Date_time::milliseconds(traffic_day_ms);
      const bool weekend = dow == 0 || dow == 6;
      rate = network_index_->get_edge_double_weight_value(
                 edge, 2 * (weekend ? weekend_attribute_ : weekday_attribute_) + direction) *
             (weekend ? weekend_factor_ : weekday_factor_);
    }
    // The rate is the time for the full edge, s the time for the share that is left. A non-finite
    // s is returned before it can be rounded to a time step.
    const double s = rate * share;
    if (!std::isfinite(s) || slices >= traffic_max_slices) return total + s;
    const Common::Date_time::milliseconds step = Common::Date_time::round_seconds_to_nearest_tick(s);
    double used = 0.0;
    if (forward) {
      if (t + step <= slice_end) return total + s;
      used = static_cast<double>((slice_end - t).count()) / 1000.0;
      t = slice_end;
    } else {
      if (t - step >= slice_start) return total + s;
      used = static_cast<double>((t - slice_start).count()) / 1000.0;
      t = slice_start;
    }
    total += used;
    // Takes off the part covered in this slice. With a rate of 600 s and 240 s left in the slice,
    // the share falls from 1 to 0.6; at 300 s in the next slice that adds 180 s, 420 s in all.
    share *= 1.0 - used / s;
  }
}

// Adds up the children in the order the known time reaches them, moving t by each child's time so
// that the next one is looked up at its own moment.
double Traffic_edge_evaluator::synthesize_hyperedge_historical_travel_seconds_at_time_(
    std::int32_t edge, std::int32_t direction, double from, double to, Common::Date_time t, Time_usage usage) const {
  network_index_->get_hyperedge_children(edge, children_, child_positions_);
  const std::size_t m = children_.size();
  // Child i lies between positions i and i + 1, so m children need m + 1 positions.
  if (m == 0 || child_positions_.size() < m + 1) return 0.0;
  const bool forward = usage == Time_usage::time_at_start;
  const bool along = direction == 0;
  // Forward in direction 0 starts at the first child. Reversing either the direction of travel or
  // the direction of time starts at the last child, and reversing both returns to the first.
  const bool first_to_last = forward == along;
  const std::int64_t sign = forward ? 1 : -1;
  const bool whole = from == 0.0 && to == 1.0;
  const double p0 = child_positions_.front(), pm = child_positions_[m];
  // a·x + (1 − x)·b
  auto mix = [](double a, double x, double b) { return a * x + (1.0 - x) * b; };
  // Maps the range onto the children's position scale. Against the digitized order it is mirrored:
  // on positions 0 to 1, the range 0.25 to 0.75 gives f = 0.75 and e = 0.25.
  const double f = along ? mix(pm, from, p0) : mix(p0, from, pm);
  const double e = along ? mix(pm, to, p0) : mix(p0, to, pm);
  double total = 0.0;
  for (std::size_t n = 0; n < m; ++n) {
    const std::size_t i = first_to_last ? n : m - 1 - n;
    const std::int32_t child = children_[i];
    if (child < 1) continue;  // a segment the network lacks
    double child_from = 0.0, child_to = 1.0;
    if (!whole) {
      const double r = child_positions_[i], s = child_positions_[i + 1];
      if (along) {
        // Children outside the range are skipped. For those left, each division below runs only
        // when the child has a length above zero, so a child with equal positions does not divide
        // by zero.
        if (r > e || f > s) continue;
        // A child at 0.2 to 0.6 under a range of 0.3 to 0.5 is travelled from 0.25 to 0.75 of its
        // own length.
        child_from = f > r ? (f - r) / (s - r) : 0.0;
        child_to = s > e ? (e - r) / (s - r) : 1.0;
      } else {
        if (e > s || r > f) continue;
        // Against the order, a child's share is measured from its upper position s, where the
        // traversal enters it.
        child_from = s > f ? (s - f) / (s - r) : 0.0;
        child_to = e > r ? (s - e) / (s - r) : 1.0;
      }
    }
    const double seconds = get_historical_travel_seconds_at_time_(child, direction, child_from, child_to, t, usage);
    total += seconds;
    // A non-finite time stays in the total but cannot move the clock.
    if (std::isfinite(seconds)) t += sign * Common::Date_time::round_seconds_to_nearest_tick(seconds);
  }
  return total;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
