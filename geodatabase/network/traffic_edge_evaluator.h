// Geodatabase::Traffic_edge_evaluator: travel times of edges from historical
// traffic — a base time times the factor of the profile's time slice, a
// traversal running past a slice's end continuing at the next slice's
// rate, a hyperedge summing its children at the times the traversal reaches
// them. Owned by the view's evaluator set; its scratch buffers make it one
// thread's at a time, as the view.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geodatabase/network/transportation_network_evaluators.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Traffic_edge_evaluator : public Transportation_network_evaluator {
 public:
  /// Reads "WeekdayFallbackAttributeName", "WeekendFallbackAttributeName"
  /// and "TimeNeutralAttributeName"; any of them or the evaluated attribute
  /// missing throws 93 "Function_evaluator: ..." with the names it read.
  Traffic_edge_evaluator(const Transportation_network_definition::Attribute& attribute,
                         const Transportation_network_definition::Assignment& assignment,
                         const Transportation_network_view& view, std::int32_t hyperedge_weight);

  bool is_time_aware() const override { return true; }
  /// The time-neutral travel time in the evaluated attribute's units.
  Attribute_value get_value(std::int64_t eid) const override;
  Attribute_value get_value(const Edge_range& range) const override;
  /// The historical travel time starting (time_at_start) or ending
  /// (time_at_end) at `time`, given in UTC when the network has time zones.
  Attribute_value get_value_at_time(std::int64_t eid, const Common::Date_time& time, Time_usage usage) const override;
  Attribute_value get_value_at_time(const Edge_range& range, const Common::Date_time& time,
                                    Time_usage usage) const override;
  void set_parameter_value(const std::string&, const Attribute_value&) override {}

  /// Seconds to travel from..to of physical edge `edge` in `direction`.
  double get_historical_travel_seconds_at_time_(std::int32_t edge, std::int32_t direction, double from, double to,
                                                Common::Date_time time, Time_usage usage) const;
  /// The same for a hyperedge, over its children.
  double synthesize_hyperedge_historical_travel_seconds_at_time_(std::int32_t edge, std::int32_t direction,
                                                                 double from, double to, Common::Date_time time,
                                                                 Time_usage usage) const;

 private:
  Attribute_value value_at_time_(std::int64_t eid, double from, double to, const Common::Date_time& time,
                                 Time_usage usage) const;

  const Transportation_network_view* view_;
  std::shared_ptr<Transportation_network> network_;
  bool has_time_zones_ = false;
  Memory_mapped_network_index::Network_index* network_index_;
  std::int32_t hyperedge_weight_ = -1;
  std::int32_t weekday_attribute_ = -1, weekend_attribute_ = -1, time_neutral_attribute_ = -1;
  double units_factor_ = 1.0, weekday_factor_ = 1.0, weekend_factor_ = 1.0, time_neutral_factor_ = 1.0;
  // Scratch, reused from call to call.
  mutable std::vector<std::int32_t> children_;
  mutable std::vector<double> child_positions_;
};

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
