/*
 * Finds the last run's reference; without runs it asks for -1, which yields empty.
 */
#include "map_renderer/pipeline/sequence_runs.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Sequence_runs::~Sequence_runs() = default;

Sequence::sptr Sequence_runs::current_reference_sequence() const { return reference_sequence(run_count() - 1); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
