// Test support: the check every geodetic measure shares, that a reference
// without an ellipsoid is refused before anything else is looked at.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

// call(sr) with a null and with a local reference must each throw
// std::invalid_argument with the empty message.
template <class Call>
void expect_bad_references_refused(Call&& call) {
  for (const auto& sr : {std::shared_ptr<Spatial_reference>(), Spatial_reference::create_local()}) {
    try {
      call(sr);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "");
    }
  }
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
