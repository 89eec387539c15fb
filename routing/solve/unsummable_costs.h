// Ruvalo::Unsummable_costs: a search's, the sequencing's or a route total's
// refusal of sums of costs that pass the largest finite double, in the
// network view's words (the weight file's code 93), with the attribute
// kept, so that the solve can tell whether the caller's own terms made the
// sums so (Route_task::solve). Plain value; any thread.
#pragma once

#include <cstdint>

#include "geodatabase/network/network_file_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Transportation_network_view;
}
namespace Ruvalo {

/// Caught as the Network_file_error it is by every caller outside a solve.
class Unsummable_costs : public Geodatabase::Network_file_error {
 public:
  Unsummable_costs(const Geodatabase::Network_file_error& refusal, std::int32_t attribute_id)
      : Network_file_error(refusal), attribute(attribute_id) {}

  std::int32_t attribute;  // the id of the cost attribute whose sums overflow
};

/// Throws the view's refusal of sums of `attribute`
/// (Transportation_network_view::refuse_unsummable_costs) as
/// Unsummable_costs. Out of line and cold: the searches call it where they
/// stop, and its handler would weigh on their loops.
[[noreturn, gnu::cold, gnu::noinline]] void refuse_unsummable_costs(
    const Geodatabase::Transportation_network_view& view, std::int32_t attribute);

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
