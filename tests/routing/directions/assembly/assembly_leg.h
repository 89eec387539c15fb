// A leg for the maneuver assembly tests: the fourteen required keys and
// STOP_STAY_TIME answered from tables (tests/routing/directions/recognition/
// recorded_evaluators.h), `count` edge records whose shapes run due east,
// 100 m and 60 s each, record r from (100 r, 0) to (100 r + 100, 0) through
// (100 r + 50, 10); and recognition results made in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"
#include "tests/routing/directions/recognition/recorded_evaluators.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Directions_test {

struct Assembly_leg {
  explicit Assembly_leg(int count) {
    for (const auto& key : Recognition_data::get_required_keys()) {
      evaluators.resize(std::max(evaluators.size(), static_cast<std::size_t>(key.second) + 1));
      evaluators[static_cast<std::size_t>(key.second)] =
          std::make_unique<Evaluator_test::Recorded_evaluator>(key.first);
    }
    evaluators.push_back(std::make_unique<Evaluator_test::Recorded_evaluator>(
        std::string(Recognition_data::s_stop_stay_time_evaluator)));
    for (const auto& e : evaluators) references.emplace_back(*e);
    data = std::make_unique<Recognition_data>(references, std::vector<std::string>{}, std::vector<std::string>{});
    key(0).count = count;
    for (int r = 0; r < count; ++r) set_edge(r, 100.0 * r, 100.0 * r + 100.0);
  }

  Evaluator_test::Recorded_evaluator& key(int index) { return *evaluators[static_cast<std::size_t>(index)]; }
  Evaluator_test::Recorded_evaluator& stay_time() { return *evaluators.back(); }

  /// Record r an edge along y 0 from x0 to x1 (100 m, 60 s per 100 m).
  void set_edge(int r, double x0, double x1) {
    key(9).edge_longs[r] = 1000 + r;
    key(12).edge_shapes[r] = Evaluator_test::polyline_of({{x0, 0.0}, {(x0 + x1) / 2, 10.0}, {x1, 0.0}});
    key(5).edge_doubles[r] = 100.0;
    key(6).edge_doubles[r] = 60.0;
  }
  /// Record r a junction: no edge, no shape, no cost.
  void set_junction(int r) {
    key(9).edge_longs[r] = -1;
    key(12).edge_shapes.erase(r);
    key(5).edge_doubles[r] = 0.0;
    key(6).edge_doubles[r] = 0.0;
  }

  std::vector<std::unique_ptr<Evaluator_test::Recorded_evaluator>> evaluators;
  std::vector<Recognition_data::Evaluator_reference> references;
  std::unique_ptr<Recognition_data> data;
};

inline std::unique_ptr<Recognition_result> make_result(
    int start_record, double start_fraction, int end_record, double end_fraction,
    Recognition_result::Result_type type = Recognition_result::Result_type::maneuver) {
  auto result = std::make_unique<Recognition_result>("Test", type);
  result->set_position({start_record, start_fraction}, {end_record, end_fraction});
  return result;
}

}  // namespace Directions_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
