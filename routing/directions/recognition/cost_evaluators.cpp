// LENGTH, TIME and CUMULATIVE_LENGTH.
#include "routing/directions/recognition/cost_evaluators.h"

#include <stdexcept>

#include "geometry/model/polyline.h"
#include "routing/directions/core/attribute_units_converter.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

Cost_evaluator_ex::Cost_evaluator_ex(const std::string& key, int attribute_index, const Attribute& attribute)
    : Traversal_result_access_evaluator(key, Geodatabase::Value_type::float64),
      attribute_index_(attribute_index),
      attribute_(attribute) {}

void Cost_evaluator_ex::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  stops_ = settings.settings.stops;
}

// Only minutes and hours pass through the converter; a value in another unit, such as a length,
// comes back unchanged.
double Cost_evaluator_ex::converted_(double value) const {
  using Units = Geodatabase::Transportation_network_definition::Attribute_units;
  if (attribute_.units == Units::minutes || attribute_.units == Units::hours) {
    return Attribute_units_converter(attribute_.units, value).value;
  }
  return value;
}

void Cost_evaluator_ex::get_edge_info(int record, double& out) {
  if (attribute_index_ == -1) {
    out = 0.0;
    return;
  }
  // Looked up by name because the records' cost lists follow the traversal's own attribute order;
  // attribute_index_ addresses the network view, and here only tells whether there is an attribute
  // at all (-1 for none).
  const int index = traversal()->get_attribute_index(attribute_.name);
  out = converted_(traversal()->records[static_cast<std::size_t>(record)].edge_costs[static_cast<std::size_t>(index)]);
}

void Cost_evaluator_ex::get_to_junction_info(int record, double& out) {
  if (attribute_index_ == -1) {
    out = 0.0;
    return;
  }
  const int index = traversal()->get_attribute_index(attribute_.name);
  out = converted_(
      traversal()->records[static_cast<std::size_t>(record)].junction_costs[static_cast<std::size_t>(index)]);
}

void Cost_evaluator_ex::get_adjacent_info(int record, int adjacent, double& out) {
  if (attribute_index_ == -1) {
    out = 0.0;
    return;
  }
  // The record's cost list covers its own edge, so the cost of an adjacent one is asked of the
  // network view by attribute_index_.
  out = traversal()->network_view->get_edge_cost(traversal()->get_adjacent_edge_element_info(record, adjacent),
                                                 attribute_index_);
}

void Cost_evaluator_ex::get_stop_info(int stop, double& out) {
  out =
      attribute_index_ == -1 ? 0.0 : converted_(stops_[static_cast<std::size_t>(stop)].get_added_cost(attribute_.name));
}

void Cost_evaluator_ex::get_turn_info(int, double&) { throw std::runtime_error("Not supported."); }

Cumulative_length_evaluator::Cumulative_length_evaluator(Evaluator_base& length, Evaluator_base& stops,
                                                         Evaluator_base& stop_type)
    : Evaluator_observer(std::string(Recognition_data::s_cumulative_length), Geodatabase::Value_type::float64),
      length_(length),
      stops_(stops),
      stop_type_(stop_type) {}

// Builds one entry more than there are records: entry i is the length reached before record i, and
// the last is the length at the leg's end. Starting at 10 with lengths 2 and 3 gives 10, 12, 15.
// The length, stops and stop type evaluators are queried right here, so they must already be
// updated for this leg.
void Cumulative_length_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  start_length_ = settings.start_cumulative_length;
  lengths_.clear();
  const std::size_t count = settings.traversal.records.size();
  lengths_.reserve(count + 1);
  double base = 0.0;
  if (count > 0) {
    std::vector<int> first_stops;
    stops_.get_edge_info(0, first_stops);
    if (!first_stops.empty()) {
      // Starts at -1 so that a type left unset does not pass for the 0 tested below.
      int type = -1;
      stop_type_.get_stop_info(first_stops.front(), type);
      // Only the route's first leg starts with its stop's own length;
      // later legs start from the length the route task hands over.
      if (type == 0 && start_length_ == 0.0) length_.get_stop_info(first_stops.front(), base);
    }
  }
  lengths_.push_back(start_length_ + base);
  for (std::size_t i = 0; i < count; ++i) {
    double length = 0.0;
    length_.get_edge_info(static_cast<int>(i), length);
    lengths_.push_back(lengths_.back() + length);
  }
}

// The value excludes the record itself: it is the length reached at the record's start.
void Cumulative_length_evaluator::get_edge_info(int record, double& out) {
  out = lengths_[static_cast<std::size_t>(record)];
}

Shape_evaluator::Shape_evaluator(bool with_measures, std::string impedance_attribute)
    : Traversal_result_access_evaluator(std::string(Recognition_data::s_shape_evaluator),
                                        Geodatabase::Value_type::geometry),
      with_measures_(with_measures),
      impedance_attribute_(std::move(impedance_attribute)) {}

// Drops the shapes and measures of the last leg, whose indexes would otherwise answer for the new
// one. The constructor's measure settings are overwritten here too.
void Shape_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  Traversal_result_access_evaluator::update(settings);
  const std::size_t count = settings.traversal.records.size();
  shapes_.assign(count, {});
  with_measures_ = settings.settings.output_lines == Route_shape_type::true_shape_with_measures;
  impedance_attribute_ = settings.settings.impedance_attribute_name;
  measures_.clear();
  if (with_measures_) measures_.assign(count, {false, 0.0});
}

// Impedance summed over the edges of records 0 to `record`, filled on demand. Known sums form an
// unbroken run from record 0, so searching back finds where to go on: with costs 2, 3 and 4,
// asking for record 2 stores 2, 5 and 9, and a later call for record 1 returns 5 without adding.
double Shape_evaluator::get_m_value_(int record) {
  if (!with_measures_ || record < 0) return 0.0;
  // Iterative over the records not yet known, so a long leg needs no deep
  // recursion.
  int first = record;
  while (first >= 0 && !measures_[static_cast<std::size_t>(first)].first) --first;
  double m = first >= 0 ? measures_[static_cast<std::size_t>(first)].second : 0.0;
  const int index = traversal()->get_attribute_index(impedance_attribute_);
  for (int r = first + 1; r <= record; ++r) {
    m += traversal()->records[static_cast<std::size_t>(r)].edge_costs[static_cast<std::size_t>(index)];
    measures_[static_cast<std::size_t>(r)] = {true, m};
  }
  return measures_[static_cast<std::size_t>(record)].second;
}

// Position 0 is the record's edge and j + 1 its adjacent j. The reference points into a list that
// a later call for the same record may grow, so copy the pointer before calling again, as both
// getters do.
const std::shared_ptr<Geometry::Polyline>& Shape_evaluator::get_shape_(int record, int position) {
  std::vector<std::shared_ptr<Geometry::Polyline>>& list = shapes_[static_cast<std::size_t>(record)];
  if (list.size() < static_cast<std::size_t>(position) + 1) list.resize(static_cast<std::size_t>(position) + 1);
  std::shared_ptr<Geometry::Polyline>& shape = list[static_cast<std::size_t>(position)];
  if (!shape) {
    auto made = std::make_shared<Geometry::Polyline>();
    const bool has_edge =
        traversal()->records[static_cast<std::size_t>(record)].edge_source.source_object.source_id >= 0;
    if (position == 0 && !has_edge) {
      // A record of a junction alone has no shape to cut: an empty one.
    } else if (position == 0) {
      // With measures on, the edge runs from the sum before it to the sum after it: costs 2 and 3
      // give record 1 the measures 2 to 5.
      const double m_from = record != 0 ? get_m_value_(record - 1) : 0.0;
      traversal()->get_partial_edge_geometry(record, made, with_measures_, m_from, get_m_value_(record));
    } else {
      traversal()->get_partial_edge_geometry(record, position - 1, made, false, 0.0, 0.0);
    }
    // Stored only once the geometry call has returned, so an exception leaves the slot empty and
    // the next request tries again.
    shape = std::move(made);
  }
  return shape;
}

// Callers share the cached polyline, so changing it would change what later requests get.
void Shape_evaluator::get_edge_info(int record, std::shared_ptr<Geometry::Polyline>& out) {
  out = get_shape_(record, 0);
}

void Shape_evaluator::get_adjacent_info(int record, int adjacent, std::shared_ptr<Geometry::Polyline>& out) {
  out = get_shape_(record, adjacent + 1);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
