#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

Evaluator_observer::~Evaluator_observer() = default;

Traversal_result_access_evaluator::~Traversal_result_access_evaluator() = default;

void Traversal_result_access_evaluator::update(const Evaluators_manager::Evaluators_settings& settings) {
  traversal_ = &settings.traversal;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
