// Ruvalo::Outgoing_adjacents_access: what the ADJACENCIES evaluator answers
// beyond the evaluator interface, the outgoing edges at a record's end
// junction, for readers on floors below the evaluators (the text tokens),
// which reach it through the recognition data. One thread, like the
// evaluators.
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Outgoing_adjacents_access {
 public:
  /// The adjacent indexes (of `record`) that leave its end junction, allowed
  /// or restricted by the route's restrictions. Valid until the next query.
  virtual const std::vector<int>& get_outgoing_adjacents(int record, bool allowed) = 0;

 protected:
  ~Outgoing_adjacents_access() = default;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
