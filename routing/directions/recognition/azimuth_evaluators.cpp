// FROMAZIMUTH, TOAZIMUTH, TURNANGLE and CURVE_ANGLE.
#include "routing/directions/recognition/azimuth_evaluators.h"

#include <string>

namespace Kaldo_pelltide {
namespace Ruvalo {

// One class serves both evaluators: is_from picks the registered key here and the half of the pair
// in the getters. Two instances given the same calculator share its cached pairs, so asking for
// both azimuths of an edge computes them once.
Azimuth_evaluator::Azimuth_evaluator(bool is_from, const std::shared_ptr<Azimuth_calculator>& calculator)
    : Traversal_result_access_evaluator(
          std::string(is_from ? Recognition_data::s_from_azimuth_evaluator : Recognition_data::s_to_azimuth_evaluator),
          Geodatabase::Value_type::float64),
      is_from_(is_from),
      calculator_(calculator) {}

void Azimuth_evaluator::get_edge_info(int record, double& out) {
  const std::pair<double, double>& pair = calculator_->get_from_to_azimuth(record);
  out = is_from_ ? pair.first : pair.second;
}

void Azimuth_evaluator::get_adjacent_info(int record, int adjacent, double& out) {
  const std::pair<double, double>& pair = calculator_->get_from_to_azimuth(record, adjacent);
  out = is_from_ ? pair.first : pair.second;
}

Turn_angle_evaluator::Turn_angle_evaluator(Evaluator_base& from_azimuth, Evaluator_base& to_azimuth)
    : Evaluator_observer(std::string(Recognition_data::s_turn_angle_evaluator), Geodatabase::Value_type::float64),
      from_azimuth_(from_azimuth),
      to_azimuth_(to_azimuth) {}

// Kept for record 0 alone, which has no earlier record in its leg to turn from; until this is
// called the flag is false and that turn is 0.
void Turn_angle_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  previous_exit_azimuth_ = settings.previous_exit_azimuth;
  has_previous_azimuth_ = settings.has_previous_azimuth;
}

void Turn_angle_evaluator::get_edge_info(int record, double& out) {
  double leaving = 0.0;
  if (record >= 1) {
    double arriving = 0.0;
    from_azimuth_.get_edge_info(record, leaving);
    to_azimuth_.get_edge_info(record - 1, arriving);
    // Arriving at 350 and leaving at 10 gives -340, brought to 20: a slight right turn.
    out = normalize_angle_(leaving - arriving, 0.0);
  } else if (has_previous_azimuth_) {
    from_azimuth_.get_edge_info(0, leaving);
    out = normalize_angle_(leaving - previous_exit_azimuth_, 0.0);
  } else {
    out = 0.0;
  }
}

// The arriving azimuth is that of the record itself, not of the one before, because the adjacent
// edges leave from its end junction.
void Turn_angle_evaluator::get_adjacent_info(int record, int adjacent, double& out) {
  double leaving = 0.0, arriving = 0.0;
  from_azimuth_.get_adjacent_info(record, adjacent, leaving);
  to_azimuth_.get_edge_info(record, arriving);
  out = normalize_angle_(leaving - arriving, 0.0);
}

Curve_angle_evaluator::Curve_angle_evaluator(Evaluator_base& from_azimuth, Evaluator_base& to_azimuth)
    : Evaluator_observer(std::string(Recognition_data::s_curve_angle_evaluator), Geodatabase::Value_type::float64),
      from_azimuth_(from_azimuth),
      to_azimuth_(to_azimuth) {}

// Both azimuths belong to the same edge: starting at 80 and ending at 60 gives -20, brought to
// 340, a bend of 20 degrees to the left.
void Curve_angle_evaluator::get_edge_info(int record, double& out) {
  double start = 0.0, end = 0.0;
  from_azimuth_.get_edge_info(record, start);
  to_azimuth_.get_edge_info(record, end);
  out = normalize_angle_(end - start, 0.0);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
