#include "routing/directions/recognition/evaluators_manager.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

Evaluators_manager::Observer_base::~Observer_base() = default;

void Evaluators_manager::Observer_base::update(const Evaluators_settings&) {}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
