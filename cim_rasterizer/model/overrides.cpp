/*
 * Deep-copies override lists; clone is copy_to applied to a new, empty list.
 */
#include "cim_rasterizer/model/overrides.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Overrides::copy_to(Overrides& target) const {
  // Appending a list to itself would grow the vector while the loop walks it, invalidating its
  // iterators.
  if (&target == this)
    return;
  for (const Override& record : overrides_) {
    target.overrides_.push_back(Override{record.identifier, record.property_code,
                                         std::unique_ptr<Property>(record.value ? record.value->clone() : nullptr)});
  }
}

Overrides* Overrides::clone() const {
  std::unique_ptr<Overrides> copy(new Overrides());
  copy_to(*copy);
  return copy.release();
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
