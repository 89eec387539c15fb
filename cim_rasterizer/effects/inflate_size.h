// The one measure the inflate sizes of effects and placements share.
#pragma once

#include <cmath>

#include "cim_rasterizer/properties/property_set.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// The larger of |property 1| and |property 0|, compared in that order: when
/// either is NaN the comparison fails and the result is |property 0|.
inline double larger_absolute_(const Property_set& set) {
  const double first = std::fabs(set.get_as_double(1));
  const double second = std::fabs(set.get_as_double(0));
  return first > second ? first : second;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
