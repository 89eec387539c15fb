// Ruvalo::Evaluators_manager: the evaluators of one directions style over
// one network, owned here and brought up to date before each leg; with the
// interface through which every evaluator is updated and the settings one
// update hands them. One thread (the route task serializes directions).
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Traversal_result;
struct Route_settings;

class Evaluators_manager {
 public:
  /// What one update hands every evaluator. Built on the stack by update;
  /// valid only during that call (evaluators keep no reference to it, only
  /// to the traversal, which outlives the leg).
  struct Evaluators_settings {
    const Traversal_result& traversal;  // the leg's records
    const Route_settings& settings;     // the route settings of the solve
    unsigned first_stop;                // settings' stop index where the leg begins
    unsigned last_stop;                 // settings' stop index where the leg ends
    std::vector<int> stop_sequence;     // the route's stop indexes in visiting order
    double start_cumulative_length;     // length travelled before the leg
    double previous_exit_azimuth;       // degrees; meaningful when has_previous_azimuth
    bool has_previous_azimuth;
  };

  /// How the manager updates an evaluator; every evaluator derives from it
  /// through Evaluator_observer. The default update does nothing.
  class Observer_base {
   public:
    Observer_base() = default;
    Observer_base(const Observer_base&) = delete;
    Observer_base& operator=(const Observer_base&) = delete;
    virtual ~Observer_base();
    virtual void update(const Evaluators_settings& settings);
  };
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
