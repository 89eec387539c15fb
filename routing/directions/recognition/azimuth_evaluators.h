// The evaluators of directions at junctions: FROMAZIMUTH and TOAZIMUTH
// (Azimuth_evaluator over the shared Azimuth_calculator), TURNANGLE and
// CURVE_ANGLE over those two. Owned by the evaluators manager; one thread.
// Angles are degrees in [0, 360), clockwise: 0 straight on, 90 right.
#pragma once

#include <memory>

#include "routing/directions/recognition/azimuth_calculator.h"
#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

/// FROMAZIMUTH (is_from) or TOAZIMUTH: the edge's azimuth at its start or
/// at its end, of a record's edge or of an edge adjacent at its end.
class Azimuth_evaluator : public Traversal_result_access_evaluator {
 public:
  Azimuth_evaluator(bool is_from, const std::shared_ptr<Azimuth_calculator>& calculator);
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;
  void get_adjacent_info(int record, int adjacent, double& out) override;

 private:
  // Set by the constructor.
  const bool is_from_;
  const std::shared_ptr<Azimuth_calculator> calculator_;
};

/// TURNANGLE: FROMAZIMUTH(r) - TOAZIMUTH(r - 1); for record 0 the turn from
/// the previous leg's exit azimuth (0 without one); for adjacent j the turn
/// from record r's edge into it.
class Turn_angle_evaluator : public Evaluator_observer {
 public:
  Turn_angle_evaluator(Evaluator_base& from_azimuth, Evaluator_base& to_azimuth);
  using Evaluator_base::get_adjacent_info;
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;
  void get_adjacent_info(int record, int adjacent, double& out) override;
  void update(const Evaluators_manager::Evaluators_settings& settings) override;

 private:
  Evaluator_base& from_azimuth_;
  Evaluator_base& to_azimuth_;
  // Set by each update.
  double previous_exit_azimuth_ = 0.0;
  bool has_previous_azimuth_ = false;
};

/// CURVE_ANGLE: TOAZIMUTH(r) - FROMAZIMUTH(r), how much the edge bends.
class Curve_angle_evaluator : public Evaluator_observer {
 public:
  Curve_angle_evaluator(Evaluator_base& from_azimuth, Evaluator_base& to_azimuth);
  using Evaluator_base::get_edge_info;
  void get_edge_info(int record, double& out) override;

 private:
  Evaluator_base& from_azimuth_;
  Evaluator_base& to_azimuth_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
