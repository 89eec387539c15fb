/*
 * Runs the view's cost check for one attribute and turns a Network_file_error into
 * Unsummable_costs, which carries that error and the attribute; other exceptions pass through.
 */
#include "routing/solve/unsummable_costs.h"

#include "geodatabase/network/transportation_network_view.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

void refuse_unsummable_costs(const Geodatabase::Transportation_network_view& view, std::int32_t attribute) {
  try {
    view.refuse_unsummable_costs(attribute);
  } catch (const Geodatabase::Network_file_error& refusal) {
    throw Unsummable_costs(refusal, attribute);
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
