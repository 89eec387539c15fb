// The evaluators of lengths and times: LENGTH and TIME (Cost_evaluator_ex
// over the network's directions length and time attributes) and
// CUMULATIVE_LENGTH. Owned by the evaluators manager; one thread.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network_definition.h"
#include "routing/directions/recognition/evaluator_observer.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// LENGTH or TIME: one cost attribute's values of a record's edge, end
/// junction and stops, and of adjacent edges. Durations stored in minutes
/// or hours come back in seconds; every other unit as stored. Every answer
/// is 0 when the attribute index is -1 (no such attribute).
class Cost_evaluator_ex : public Traversal_result_access_evaluator {
 public:
  using Attribute = Geodatabase::Transportation_network_definition::Attribute;

  Cost_evaluator_ex(const std::string& key, int attribute_index, const Attribute& attribute);
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  using Evaluator_base::get_stop_info;
  using Evaluator_base::get_to_junction_info;
  using Evaluator_base::get_turn_info;
  /// Throws std::runtime_error "Invalid cost attribute name." when the
  /// leg's traversal does not carry the attribute.
  void get_edge_info(int record, double& out) override;
  void get_to_junction_info(int record, double& out) override;
  /// The network's cost of the adjacent edge's range, not converted.
  void get_adjacent_info(int record, int adjacent, double& out) override;
  /// The stop's added cost of the attribute.
  void get_stop_info(int stop, double& out) override;
  /// Throws std::runtime_error "Not supported.".
  void get_turn_info(int record, double& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  double converted_(double value) const;

  // Set by the constructor.
  const int attribute_index_;
  const Attribute attribute_;
  // Refreshed by each update.
  std::vector<Stop> stops_;
};

/// CUMULATIVE_LENGTH: the length travelled before a record, from the
/// route's start (the leg's start length, and on the first leg the first
/// stop's added length).
class Cumulative_length_evaluator : public Evaluator_observer {
 public:
  Cumulative_length_evaluator(Evaluator_base& length, Evaluator_base& stops, Evaluator_base& stop_type);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;
  /// Reads STOPS, STOP_TYPE and LENGTH, which must be updated first.
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  Evaluator_base& length_;
  Evaluator_base& stops_;
  Evaluator_base& stop_type_;
  // Rebuilt by each update: record count + 1 entries, the last the total.
  double start_length_ = 0.0;
  std::vector<double> lengths_;
};

/// SHAPE: the traversed part of a record's edge (with measures of the
/// impedance accumulated from the leg's start when the route's output lines
/// are true shapes with measures), or of an adjacent edge (without). Each
/// shape is cut once per leg; callers share and must not change it.
class Shape_evaluator : public Traversal_result_access_evaluator {
 public:
  Shape_evaluator(bool with_measures, std::string impedance_attribute);
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, std::shared_ptr<Geometry::Polyline>& out) override;
  void get_adjacent_info(int record, int adjacent, std::shared_ptr<Geometry::Polyline>& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  const std::shared_ptr<Geometry::Polyline>& get_shape_(int record, int position);
  double get_m_value_(int record);

  // Set by each update (and the constructor).
  bool with_measures_;
  std::string impedance_attribute_;
  // Per leg: (computed, measure at the record's end) and the cut shapes,
  // position 0 the record's edge, j + 1 adjacent j (empty: not cut yet).
  std::vector<std::pair<bool, double>> measures_;
  std::vector<std::vector<std::shared_ptr<Geometry::Polyline>>> shapes_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
