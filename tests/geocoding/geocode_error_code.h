// Test support: the code of the Geocode_exception a call throws.
#pragma once

#include <functional>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace Test_codes {

// The code of the Geocode_exception `call` throws; -1 when it throws none.
inline int geocode_error_code(const std::function<void()>& call) {
  try {
    call();
  } catch (const Geocode_exception& e) {
    return e.code;
  }
  return -1;
}

}  // namespace Test_codes
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
